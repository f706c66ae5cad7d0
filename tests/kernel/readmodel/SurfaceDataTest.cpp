// The surface adapters read back kernel surfaces exactly: the analytic kinds with their
// evaluated directions, singular ends, bounds and ids; B-spline nets from their cache;
// the cone's approximation over a box.
#include "ReadmodelFixture.h"

#include <cmath>

using namespace GVX;
using KRV::par_box;
using KRV::position;
using KRV::unit_vector;
using KRV::vector;

namespace {
// Gathers three output coordinates so that the length of an answered axis can be checked as well
// as its direction.
struct Point {
    double x = 0, y = 0, z = 0;
    double len() const { return std::hypot(x, y, z); }
};

// Takes ownership of the adapter the factory makes and checks that it is of the expected kind.
// Another kind fails the test, is deleted here and gives an empty pointer, so callers assert
// before using the result.
template <class Kind>
std::unique_ptr<Kind> Factory(surface const* s, IBaseData const* owner = nullptr, bool* reversed = nullptr) {
    ISurfaceData* made = KRVSurfaceDataFactory(s, owner, reversed);
    auto* kind = dynamic_cast<Kind*>(made);
    EXPECT_NE(kind, nullptr) << "another kind of adapter";
    if (!kind) delete made;
    return std::unique_ptr<Kind>(kind);
}

// A 4 x 3 net over [0, 3] x [0, 2] (degree 1 in u, 2 in v).
bs3_surf_def* Net(bool rational) {
    std::vector<position> pts;
    std::vector<double> w;
    for (int iu = 0; iu < 4; ++iu)
        for (int iv = 0; iv < 3; ++iv) {
            // The v index runs fastest, so point (iu, iv) is entry iu * 3 + iv. For (1, 2) that is
            // entry 5, with z = 0.1 * 1 * 2 = 0.2 and weight 1 + 1 + 0.2 = 2.2. The weights are
            // always built but passed on only for a rational net.
            pts.emplace_back(iu, iv, 0.1 * iu * iv);
            w.push_back(1.0 + iu + 0.1 * iv);
        }
    // Knot counts follow from points + degree + 1: 4 + 1 + 1 = 6 in u and 3 + 2 + 1 = 6 in v. End
    // knots are repeated degree + 1 times, so the net reaches its end points.
    double const ku[] = {0, 0, 1, 2, 3, 3};
    double const kv[] = {0, 0, 0, 2, 2, 2};
    return KRV::bs3_surface_xs::make(1, 2, rational, 4, 3, pts.data(), rational ? w.data() : nullptr, 6, ku, 6, kv);
}
}  // namespace

TEST_F(ReadModelTest, PlanesAnswerTheirAxesUnnormalised) {
    // The u direction has length 3 on purpose, so a normalised answer would be seen. The v axis is
    // normal cross u, (0, 0, 1) x (3, 0, 0) = (0, 3, 0), and has the same length.
    plane* p = Keep(KRV::plane_xs::make(position(1, 2, 3), unit_vector(0, 0, 1), vector(3, 0, 0)));
    auto data = Factory<KRVPlaneData>(p);
    ASSERT_NE(data, nullptr);
    Point c, n, u, v;
    data->Center(c.x, c.y, c.z);
    data->Normal(n.x, n.y, n.z);
    ASSERT_EQ(data->UAxis(u.x, u.y, u.z), kDataSuccess);
    ASSERT_EQ(data->VAxis_ex(v.x, v.y, v.z), kDataSuccess);
    EXPECT_DOUBLE_EQ(c.y, 2.0);
    EXPECT_DOUBLE_EQ(n.z, 1.0);
    EXPECT_NEAR(u.len(), 3.0, 1e-12) << "not normalised";
    EXPECT_NEAR(v.y, 3.0, 1e-12);
    bool closedU = true, closedV = true;
    data->IsClosed(closedU, closedV);
    EXPECT_FALSE(closedU || closedV) << "the framework's plane default";
    // The offset from the centre (1, 2, 3) is (6, 3, 0). Each axis is 3 long, so one unit of
    // parameter covers 3 units of space and the parameters are 6 / 3 = 2 and 3 / 3 = 1.
    double xyz[3] = {7, 5, 3}, uv[2] = {0, 0};
    ASSERT_EQ(data->Param_ex(xyz, uv), kDataSuccess);
    EXPECT_NEAR(uv[0], 2.0, 1e-12);
    EXPECT_NEAR(uv[1], 1.0, 1e-12);
    // The nines mark memory that must stay untouched when the range is unbounded.
    double b[4] = {9, 9, 9, 9};
    EXPECT_EQ(data->ParameterBounds(b[0], b[1], b[2], b[3]), kDataUnboundedOrDegenerate);
    EXPECT_EQ(b[0], 9) << "nothing written for an unbounded range";
    // Each failure is injected right before the call it is meant to break, after the ordinary
    // answers have been checked.
    KRV::testing::inject_failure(KRV::testing::points::evaluate_wrong_levels, 1);
    EXPECT_EQ(data->UAxis(u.x, u.y, u.z), kDataFailure) << "the kernel must evaluate exactly one level";
    KRV::testing::inject_failure(KRV::testing::points::param_not_found, 1);
    EXPECT_EQ(data->Param_ex(xyz, uv), kDataFailure);
}

TEST_F(ReadModelTest, ConesAnswerAngleRadiusAndDirections) {
    // The sign of the half angle tells whether the cone widens along its axis. An angle of 0 is
    // the cylinder, which counts as not expanding.
    struct cone_case {
        char const* name;
        double half_angle;
        bool expanding;
    } const cases[] = {{"expanding", 0.3, true}, {"narrowing", -0.3, false}, {"cylinder", 0.0, false}};
    for (auto const& cc : cases) {
        SCOPED_TRACE(cc.name);
        cone* k = Keep(KRV::cone_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0, cc.half_angle));
        auto data = Factory<KRVConeData>(k);
        ASSERT_NE(data, nullptr);
        double angle = 9, ratio = 0;
        // Expanding starts as the opposite of the expected value and hollow as true, so a getter
        // that leaves them alone fails.
        bool expanding = !cc.expanding, hollow = true, cylindrical = false;
        data->ConeAngle(angle);
        data->EllipticRatio(ratio);
        data->Expanding_ex(expanding);
        data->Hollow_ex(hollow);
        data->IsCylindrical_ex(cylindrical);
        EXPECT_NEAR(angle, cc.half_angle, 1e-12) << "negative when not expanding";
        EXPECT_EQ(expanding, cc.expanding);
        EXPECT_FALSE(hollow);
        EXPECT_EQ(cylindrical, cc.half_angle == 0.0);
        EXPECT_DOUBLE_EQ(ratio, 1.0);
        Point m, du, dv;
        data->MajorAxis(m.x, m.y, m.z);
        EXPECT_DOUBLE_EQ(m.len(), 2.0) << "the radius";
        ASSERT_EQ(data->OriginUDerivativeDirection_ex(du.x, du.y, du.z), kDataSuccess);
        ASSERT_EQ(data->OriginVDerivativeDirection_ex(dv.x, dv.y, dv.z), kDataSuccess);
        EXPECT_NEAR(du.len(), 1.0, 1e-12);
        // A unit step along the generator moves outward by the sine of the half angle: about 0.296
        // for 0.3, the same inward for -0.3, and 0 for the cylinder.
        EXPECT_NEAR(du.x, std::sin(cc.half_angle), 1e-12) << "along the generator";
        // At the origin of v the radius points along x, so turning about the z axis starts along
        // y.
        EXPECT_NEAR(dv.y, 1.0, 1e-12) << "about the axis";
        bool periodicU = true, periodicV = false;
        // u runs along the generator and never comes back, while v goes round the axis.
        data->IsPeriodic(periodicU, periodicV);
        EXPECT_FALSE(periodicU);
        EXPECT_TRUE(periodicV);
    }
}

TEST_F(ReadModelTest, SpheresAndToriAnswerTheirFrames) {
    // The centre lies away from the origin, so a pole or origin direction answered as a point in
    // space would not match the unit vectors expected below.
    sphere* s = Keep(KRV::sphere_xs::make(position(1, 1, 1), 2.0));
    auto sd = Factory<KRVSphereData>(s);
    ASSERT_NE(sd, nullptr);
    double radius = 0;
    Point pole, origin, vaxis;
    sd->Radius(radius);
    ASSERT_EQ(sd->PoleDirection(pole.x, pole.y, pole.z), kDataSuccess);
    ASSERT_EQ(sd->OriginDirection(origin.x, origin.y, origin.z), kDataSuccess);
    ASSERT_EQ(sd->VAxis_ex(vaxis.x, vaxis.y, vaxis.z), kDataSuccess);
    EXPECT_DOUBLE_EQ(radius, 2.0);
    EXPECT_NEAR(pole.z, 1.0, 1e-12) << "u = pi/2 is the pole";
    EXPECT_NEAR(origin.x, 1.0, 1e-12);
    EXPECT_NEAR(vaxis.y, 1.0, 1e-12);
    // Both ends in u are poles, where a whole v circle shrinks to a point. The ends in v are
    // ordinary meridians. The last row passes a raw 4 in place of a named end and still expects
    // success, with false as the answer.
    struct singular_case {
        SurfaceEndParamterValueTypeEnum end;
        bool singular;
    } const ends[] = {{kSurfaceEndLowU, true},
                      {kSurfaceEndHighU, true},
                      {kSurfaceEndLowV, false},
                      {kSurfaceEndHighV, false},
                      {static_cast<SurfaceEndParamterValueTypeEnum>(4), false}};
    for (auto const& e : ends) {
        // Preset to the wrong answer, so a call that reports success without writing is caught.
        bool singular = !e.singular;
        EXPECT_EQ(sd->IsSingular_ex(e.end, singular), kDataSuccess);
        EXPECT_EQ(singular, e.singular) << e.end;
    }
    bool closedU = true, closedV = false;
    sd->IsClosed(closedU, closedV);
    EXPECT_FALSE(closedU);
    EXPECT_TRUE(closedV);
    double b[4];
    ASSERT_EQ(sd->ParameterBounds(b[0], b[1], b[2], b[3]), kDataSuccess);
    // Latitude u stops at the pole, a quarter turn from the equator, and v spans a full turn. Only
    // the width of the v range is checked, not where it starts.
    EXPECT_NEAR(b[1], kPi / 2, 1e-12);
    EXPECT_NEAR(b[3] - b[2], 2 * kPi, 1e-12);

    torus* ring = Keep(KRV::torus_xs::make(position(0, 0, 1), unit_vector(0, 0, 1), 3.0, 1.0));
    // With the minor radius 2 larger than the major radius 1 the tube cuts through the axis, and
    // the last argument selects the lemon part. The ring, with 3 and 1, stays clear of its axis.
    torus* lemon = Keep(KRV::torus_xs::make(position(0, 0, 1), unit_vector(0, 0, 1), 1.0, 2.0, vector(), true));
    auto td = Factory<KRVTorusData>(ring);
    auto ld = Factory<KRVTorusData>(lemon);
    ASSERT_TRUE(td && ld);
    double major = 0, minor = 0;
    bool isLemon = true;
    td->MajorRadius(major);
    td->MinorRadius(minor);
    td->IsLemon(isLemon);
    EXPECT_DOUBLE_EQ(major, 3.0);
    EXPECT_DOUBLE_EQ(minor, 1.0);
    EXPECT_FALSE(isLemon);
    ld->IsLemon(isLemon);
    EXPECT_TRUE(isLemon);
    Point o, axis;
    td->OriginDirection(o.x, o.y, o.z);
    td->CenterAxis(axis.x, axis.y, axis.z);
    // From the centre, the outermost point lies 3 + 1 = 4 along x, and dividing by its length
    // leaves 1. The centre's height of 1 must not enter the direction.
    EXPECT_NEAR(o.x, 4.0 / std::hypot(4.0, 0.0), 1e-12);
    EXPECT_DOUBLE_EQ(axis.z, 1.0);
    int type = -1;
    ld->TorusType_ex(type);
    EXPECT_EQ(type, 2);

    // Every adapter over one surface answers its id.
    auto again = Factory<KRVSphereData>(s);
    EXPECT_EQ(again->SurfaceId(), sd->SurfaceId());
    // The id belongs to the kernel surface and not to the adapter, so it must also tell two
    // surfaces apart.
    EXPECT_NE(td->SurfaceId(), sd->SurfaceId());
}

TEST_F(ReadModelTest, SplineAdaptersAnswerTheNetFromTheirCache) {
    for (bool rational : {false, true}) {
        SCOPED_TRACE(rational ? "rational" : "non-rational");
        // Narrower than the net's own range of [0, 3] x [0, 2], so the checks below can tell the
        // box given from the range of the knots.
        par_box box(KRV::interval(0.5, 2.5), KRV::interval(0.0, 1.0));
        KRVSplineData data(Net(rational), nullptr, box);
        int nu = 0, nv = 0, du = 0, dv = 0, ku = 0, kv = 0;
        data.NumberOfUControlPts(nu);
        data.NumberOfVControlPts(nv);
        data.UDegree(du);
        data.VDegree(dv);
        data.NumberOfUKnots(ku);
        data.NumberOfVKnots(kv);
        // Packs the u and v answers into one number, so swapped directions fail: 4 and 3 give 43,
        // while 3 and 4 would give 34.
        EXPECT_EQ(nu * 10 + nv, 43);
        EXPECT_EQ(du * 10 + dv, 12);
        EXPECT_EQ(ku * 10 + kv, 66);
        double x, y, z, w;
        ASSERT_EQ(data.ControlPoint(1, 2, x, y, z, w), kDataSuccess);
        EXPECT_DOUBLE_EQ(x, 1.0);
        EXPECT_DOUBLE_EQ(y, 2.0);
        EXPECT_DOUBLE_EQ(z, 0.2);
        // A non-rational net has no weights, and the adapter answers 1 for each point.
        EXPECT_DOUBLE_EQ(w, rational ? 2.2 : 1.0) << "entry 1 * 3 + 2";
        // Four points in u and three in v make (4, 0) and (0, 3) the first indexes past the end.
        // Each direction has to be checked by itself: (0, 3) would otherwise land on entry 3,
        // which is the point (1, 0).
        EXPECT_EQ(data.ControlPoint(4, 0, x, y, z, w), kDataFailure);
        EXPECT_EQ(data.ControlPoint(0, 3, x, y, z, w), kDataFailure);
        double k = 0;
        EXPECT_EQ(data.UKnot(2, k), kDataSuccess);
        // Knots are indexed with their repeats: in 0, 0, 1, 2, 3, 3 the entry at index 2 is 1.
        EXPECT_DOUBLE_EQ(k, 1.0);
        EXPECT_EQ(data.VKnot(6, k), kDataFailure);
        ParameterBox range;
        data.ParameterRange(range);
        EXPECT_DOUBLE_EQ(range.URange().StartPt(), 0.5) << "the box given";
        double b[4];
        ASSERT_EQ(data.ParameterBounds(b[0], b[1], b[2], b[3]), kDataSuccess);
        EXPECT_DOUBLE_EQ(b[0], 0.0) << "the B-spline's own range";
        EXPECT_DOUBLE_EQ(b[1], 3.0);
        ASSERT_EQ(data.SplineParameterBounds(b[0], b[1], b[2], b[3]), kDataSuccess);
        EXPECT_DOUBLE_EQ(b[3], 2.0);
        // With degree 1, u = 1 falls on a knot, so the point is a blend of the row iu = 1 alone.
        // All points of that row have x = 1, so the weights cannot shift it and both nets answer
        // the same.
        double uv[2] = {1.0, 1.0}, p[3], dU[3], dV[3];
        ASSERT_EQ(data.Evaluate_ex(uv, p, dU, dV), kDataSuccess);
        EXPECT_NEAR(p[0], 1.0, 1e-12);
    }
}

TEST_F(ReadModelTest, ConeApproximationsWorkOnACopy) {
    cone* k = Keep(KRV::cone_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(1, 0, 0), 1.0, 0.2));
    auto data = Factory<KRVConeData>(k);
    par_box before = KRV::surface_const_xs(k).param_range();
    INurbsSurfaceData* nurbs = nullptr;
    // The u range runs from 2 down to 1, so it is refused before anything is made and the pointer
    // stays null.
    EXPECT_EQ(data->Approximated_ex(nurbs, 2.0, 1.0, 0.0, 1.0), kDataUnboundedOrDegenerate);
    EXPECT_EQ(nurbs, nullptr);
    for (bool leftHanded : {true, false}) {
        SCOPED_TRACE(leftHanded ? "left-handed" : "right-handed");
        // The same cone and adapter serve both rounds, so the handedness has to be read at each
        // call and not once when the adapter is made.
        KRV::testing::set_left_handed(k, leftHanded);
        ASSERT_EQ(data->Approximated_ex(nurbs, 0.0, 1.0, 0.0, kPi), kDataSuccess);
        ASSERT_NE(nurbs, nullptr);
        EXPECT_EQ(nurbs->Owner(), data.get());
        double p[3], du[3], dv[3];
        double uv[2] = {0.0, 0.0};
        ASSERT_EQ(nurbs->Evaluate_ex(uv, p, du, dv), kDataSuccess);
        // Reversed in u for a left-handed cone: u = 0 is then the far end of the box.
        KRV::position at;
        KRV::surface_const_xs(k).evaluate(KRV::par_pos(leftHanded ? 1.0 : 0.0, 0.0), at);
        // The looser bound allows for the fit, since a B-spline only approximates the cone here.
        EXPECT_NEAR(p[0], at.x(), 1e-3);
        EXPECT_NEAR(p[2], at.z(), 1e-3);
        // The surface refers to the adapter as its owner but is deleted by the caller. Clearing
        // the pointer makes the next round's null check depend on a new result.
        delete nurbs;
        nurbs = nullptr;
    }
    // Limiting the cone to the box must happen on a copy: the surface is shared with everything
    // else that uses it, so its range has to be of the same type as before the calls.
    EXPECT_EQ(KRV::surface_const_xs(k).param_range().u_range().type(), before.u_range().type())
        << "the cone itself stays unlimited";
    KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline, 1);
    EXPECT_EQ(data->Approximated_ex(nurbs, 0.0, 1.0, 0.0, 1.0), kDataFailure);
    EXPECT_EQ(nurbs, nullptr);
}

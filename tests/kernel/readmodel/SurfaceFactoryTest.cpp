// The surface factory: which adapter each kernel surface gets, the revolved and offset
// adapters with their getters, the approximation's tolerance, box and u reversal, the
// periodic range alignment, and that reading never changes the model.
#include "ReadmodelFixture.h"

#include <gvx/MathUtil.h>

#include <cmath>
#include <limits>

#include "kernel/readmodel/KRVSurfaceDataFactoryInternal.h"

using namespace GVX;
using KRV::interval;
using KRV::par_box;
using KRV::position;
using KRV::unit_vector;
using KRV::vector;

namespace {
// The factory hands back a raw pointer. Holding it in a unique_ptr frees the adapter even when an
// ASSERT leaves the test early, and a null result still compares equal to nullptr.
std::unique_ptr<ISurfaceData> Made(surface const* s, IBaseData const* owner = nullptr, bool* reversed = nullptr) {
    return std::unique_ptr<ISurfaceData>(KRVSurfaceDataFactory(s, owner, reversed));
}

// A surface's limits as the kernel reports them, compared as a whole.
struct Limits {
    // The box is stored by value, so a Limits taken before a read keeps the old ranges to compare
    // with what the surface reports afterwards.
    explicit Limits(surface const* s) : box(KRV::surface_const_xs(s).param_range()) {}
    par_box box;
    friend bool operator==(Limits const& a, Limits const& b) {
        return a.box.u_range() == b.box.u_range() && a.box.v_range() == b.box.v_range();
    }
};

// A quarter circle in the xz plane ending at (1, 0, 0), from the axis or short of it,
// revolved about z.
spline* Revolved(bool fromAxis, bool inU, ellipse*& arc) {
    // With normal y and major axis z the arc passes through (sin t, 0, cos t). From t = 0 its
    // first point is (0, 0, 1), on the axis, which gives a pole once revolved; from t = 0.3 it
    // starts at x = sin 0.3, about 0.296, clear of the axis. The arc goes out through the
    // reference parameter, and callers pass both it and the spline to Keep.
    arc = KRV::ellipse_xs::make(position(0, 0, 0), unit_vector(0, 1, 0), vector(0, 0, 1), 1.0);
    // This has to be EXPECT: a gtest ASSERT returns without a value and so compiles just in
    // functions returning void.
    EXPECT_TRUE(KRV::curve_xs(arc).limit(fromAxis ? interval(0.0, kPi / 2) : interval(0.3, kPi / 2)).ok());
    return KRV::spline_xs::make_revolved(arc, position(0, 0, 0), unit_vector(0, 0, 1), inU);
}

// A bilinear patch over [0, 10] x [0, 1].
bs3_surf_def* Patch() {
    // The points run through v first, so the patch maps (u, v) to (u, v, u / 10). Two points of
    // degree 1 need 2 + 1 + 1 = 4 knots in each direction. The caller destroys the returned
    // definition.
    position const pts[] = {position(0, 0, 0), position(0, 1, 0), position(10, 0, 1), position(10, 1, 1)};
    double const k[] = {0, 0, 10, 10};
    double const kv[] = {0, 0, 1, 1};
    return KRV::bs3_surface_xs::make(1, 1, false, 2, 2, pts, nullptr, 4, k, 4, kv);
}
}  // namespace

TEST_F(ReadModelTest, AnalyticSurfacesGetTheirOwnAdapters) {
    struct kind_case {
        char const* name;
        surface* s;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // carry its own dynamic_cast.
        bool (*is)(ISurfaceData*);
    };
    kind_case const cases[] = {
        {"plane", Keep(KRV::plane_xs::make(position(), unit_vector(0, 0, 1))),
         [](ISurfaceData* d) { return dynamic_cast<IPlaneData*>(d) != nullptr; }},
        {"cylinder", Keep(KRV::cone_xs::make(position(), unit_vector(0, 0, 1), vector(1, 0, 0), 1.0, 0.0)),
         [](ISurfaceData* d) { return dynamic_cast<IConeData*>(d) != nullptr; }},
        {"sphere", Keep(KRV::sphere_xs::make(position(), 1.0)),
         [](ISurfaceData* d) { return dynamic_cast<ISphereData*>(d) != nullptr; }},
        {"torus", Keep(KRV::torus_xs::make(position(), unit_vector(0, 0, 1), 2.0, 1.0)),
         [](ISurfaceData* d) { return dynamic_cast<ITorusData*>(d) != nullptr; }},
    };
    for (auto const& kc : cases) {
        SCOPED_TRACE(kc.name);
        // Starts as true so that the check below proves the factory wrote false, not that it left
        // the flag alone.
        bool reversed = true;
        auto data = Made(kc.s, nullptr, &reversed);
        EXPECT_TRUE(kc.is(data.get()));
        EXPECT_FALSE(reversed);
    }
    // Analytic surfaces are read directly, so the four calls above must not have reached the
    // approximation.
    EXPECT_EQ(KRV::testing::call_count("ZKI_APPROX_SURFACE::get_approx"), 0);
    EXPECT_EQ(Made(nullptr), nullptr);
}

TEST_F(ReadModelTest, RevolvedSplinesArePresentedAsRevolved) {
    for (bool inU : {true, false}) {
        SCOPED_TRACE(inU ? "revolves in u" : "revolves in v");
        ellipse* arc = nullptr;
        // The arc starts off the axis here, which keeps poles out of this test; they have their
        // own below.
        spline* rev = Keep(Revolved(false, inU, arc));
        Keep(arc);
        auto data = Made(rev);
        auto* revolved = dynamic_cast<KRVSurfOfRevData*>(data.get());
        ASSERT_NE(revolved, nullptr) << "without an owner no veto applies";
        double x, y, z;
        revolved->CenterAxis(x, y, z);
        EXPECT_DOUBLE_EQ(z, 1.0);
        ICurveData* profile = nullptr;
        // ASSERT rather than EXPECT, because the profile pointer is used from here on.
        ASSERT_EQ(revolved->Curve(profile), kDataSuccess);
        auto* ellipseData = dynamic_cast<IEllipseData*>(profile);
        ASSERT_NE(ellipseData, nullptr) << "the profile of a revolved arc is an arc";
        double ratio = 0;
        ellipseData->EllipticRatio(ratio);
        EXPECT_DOUBLE_EQ(ratio, 1.0);
        // On a left-handed surface the profile runs the other way.
        double e[3];
        profile->EndPoint_ex(e[0], e[1], e[2]);
        // The arc runs from t = 0.3 to pi/2. Kept in that direction it ends at x = sin(pi/2) = 1;
        // turned round, it ends where it began, at x = sin 0.3.
        bool leftHanded = KRV::surface_const_xs(rev).left_handed_uv();
        EXPECT_EQ(leftHanded, !inU) << "revolving in v swaps the engine's directions";
        EXPECT_NEAR(e[0], leftHanded ? std::sin(0.3) : 1.0, 1e-9);
    }
}

TEST_F(ReadModelTest, PolesAtTheProfileEndVetoTheRevolvedPresentation) {
    ellipse* arc = nullptr;
    spline* rev = Keep(Revolved(true, true, arc));
    Keep(arc);
    // The arc from t = 0 touches the axis at (0, 0, 1), and the second argument says that the
    // surface revolves in u.
    EXPECT_TRUE(readmodel::HasPoleAtProfileEnd(rev, true));
    TestBodyData body;
    // The face has no kernel FACE behind it, just a body, so what changes the outcome below is the
    // body's setting and not a seam.
    TestFaceData face(nullptr, &body);
    EXPECT_NE(dynamic_cast<KRVSurfOfRevData*>(Made(rev, &face).get()), nullptr) << "the default converts";
    body.SetConvertTorusWithPolesToRevolvedSurface(false);
    // Empties the log so that the single entry expected below can come from nowhere but the next
    // factory call.
    KRV::testing::clear_call_log();
    auto data = Made(rev, &face);
    EXPECT_NE(dynamic_cast<KRVSplineData*>(data.get()), nullptr) << "approximated instead";
    // The adapter is held as ISurfaceData, so its owner is reached by a dynamic_cast across to
    // IBaseData.
    EXPECT_EQ(dynamic_cast<IBaseData const*>(data.get())->Owner(), &face) << "owned by the face, not the body";
    auto args = ApproximationArguments("ZKI_APPROX_SURFACE::get_approx");
    ASSERT_EQ(args.size(), 1u);
    // The tolerance is searched for in the logged argument text. Without a body the same call logs
    // 0.001, as the test of left-handed splines shows.
    EXPECT_NE(args[0].find(", 1e-06"), std::string::npos) << "the body's tolerance: " << args[0];

    ellipse* off = nullptr;
    spline* away = Keep(Revolved(false, true, off));
    Keep(off);
    EXPECT_FALSE(readmodel::HasPoleAtProfileEnd(away, true));
    // The conversion is still switched off on the body, yet this surface stays revolved: the
    // setting matters for a profile that ends in a pole, and this one starts at x = sin 0.3.
    EXPECT_NE(dynamic_cast<KRVSurfOfRevData*>(Made(away, &face).get()), nullptr);
}

TEST_F(ReadModelTest, OffsetsOfNonRevolvedBasesArePresentedAsOffsets) {
    plane* base = Keep(KRV::plane_xs::make(position(0, 0, 0), unit_vector(0, 0, 1)));
    spline* off = Keep(KRV::spline_xs::make_offset(base, 0.25));
    auto data = Made(off);
    auto* offset = dynamic_cast<KRVOffsetSurfData*>(data.get());
    ASSERT_NE(offset, nullptr);
    double distance = 0;
    offset->OffsetDist(distance);
    EXPECT_DOUBLE_EQ(distance, 0.25);
    ISurfaceData* baseData = nullptr;
    ASSERT_EQ(offset->Surface(baseData), kDataSuccess);
    EXPECT_NE(dynamic_cast<IPlaneData*>(baseData), nullptr);
    // The base adapter is owned by the offset adapter that made it, not by the null owner the
    // factory was given.
    EXPECT_EQ(dynamic_cast<IBaseData*>(baseData)->Owner(), offset);

    ellipse* arc = nullptr;
    spline* rev = Keep(Revolved(false, true, arc));
    Keep(arc);
    // The base is cut to half a turn in u and to 0.3 to 1.5 along the profile, within the arc's
    // own range of 0.3 to pi/2, about 1.571.
    ASSERT_TRUE(KRV::surface_xs(rev).limit(par_box(interval(0.0, kPi), interval(0.3, 1.5))).ok());
    spline* offRev = Keep(KRV::spline_xs::make_offset(rev, 0.1));
    EXPECT_NE(dynamic_cast<KRVSplineData*>(Made(offRev).get()), nullptr) << "an offset of a revolved base is approximated";
}

TEST_F(ReadModelTest, GettersWithoutAnAdapterAnswerFailure) {
    // Over a spline that is neither revolved nor offset, the getters have nothing to give.
    bs3_surf_def* def = Patch();
    spline* plain = Keep(KRV::spline_xs::make(def));
    KRV::bs3_surface_xs::destroy(def);
    // The adapters are built directly, because the factory would give a plain spline a
    // KRVSplineData and never reach these getters.
    KRVSurfOfRevData revolved(plain, nullptr);
    // A made-up non-null address, never dereferenced: finding null afterwards proves that the
    // getter clears its output even when it fails.
    ICurveData* profile = reinterpret_cast<ICurveData*>(0x1);
    EXPECT_EQ(revolved.Curve(profile), kDataFailure);
    EXPECT_EQ(profile, nullptr);
    KRVOffsetSurfData offset(plain, nullptr);
    ISurfaceData* base = reinterpret_cast<ISurfaceData*>(0x1);
    EXPECT_EQ(offset.Surface(base), kDataFailure);
    EXPECT_EQ(base, nullptr);
}

TEST_F(ReadModelTest, LeftHandedSplinesAreReversedInU) {
    bs3_surf_def* def = Patch();
    spline* s = Keep(KRV::spline_xs::make(def));
    KRV::bs3_surface_xs::destroy(def);
    // The limits cover part of the u range and lie off its middle, so a reversal visibly moves
    // them; limits of 0 to 10 would map onto themselves.
    ASSERT_TRUE(KRV::surface_xs(s).limit(par_box(interval(2.0, 5.0), interval(0.0, 1.0))).ok());
    KRV::testing::set_left_handed(s, true);
    // Fixes the u range of the approximation at 0 to 10, the two numbers the reversal below is
    // worked out from.
    KRV::testing::script_approx_u_range(s, 0, 10);
    bool reversed = false;
    auto data = Made(s, nullptr, &reversed);
    auto* nurbs = dynamic_cast<KRVSplineData*>(data.get());
    ASSERT_NE(nurbs, nullptr);
    EXPECT_TRUE(reversed);
    ParameterBox box;
    // Reversing sends u to 10 - u + 0. The ends 2 and 5 become 8 and 5 and swap places, so the
    // range still increases: 5 to 8. The v range is left as it was.
    nurbs->ParameterRange(box);
    EXPECT_DOUBLE_EQ(box.URange().StartPt(), 5.0) << "10 - 5 + 0";
    EXPECT_DOUBLE_EQ(box.URange().EndPt(), 8.0) << "10 - 2 + 0";
    EXPECT_DOUBLE_EQ(box.VRange().EndPt(), 1.0);
    auto args = ApproximationArguments("ZKI_APPROX_SURFACE::get_approx");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_NE(args[0].find(", 0.001"), std::string::npos) << "no body: 0.001: " << args[0];
}

TEST_F(ReadModelTest, ReadingASurfaceLeavesItsLimitsAlone) {
    // A limited patch, periodic in neither direction: the factory unlimits a copy.
    bs3_surf_def* def = Patch();
    spline* patch = Keep(KRV::spline_xs::make(def));
    KRV::bs3_surface_xs::destroy(def);
    ASSERT_TRUE(KRV::surface_xs(patch).limit(par_box(interval(2.0, 5.0), interval(0.0, 0.5))).ok());
    // A revolved surface limited to part of a turn, offset so that it is approximated:
    // the copy is unlimited, realigned to a period and limited again.
    ellipse* arc = nullptr;
    spline* rev = Keep(Revolved(false, true, arc));
    Keep(arc);
    spline* ring = Keep(KRV::spline_xs::make_offset(rev, 0.1));
    // With a period of 2 pi, about 6.28, the window from 7 to 8 lies in the second turn, so
    // realigning has something to shift.
    ASSERT_TRUE(KRV::surface_xs(ring).limit(par_box(interval(7.0, 8.0), interval(0.3, 1.5))).ok());
    for (surface* s : std::initializer_list<surface*>{patch, ring}) {
        // Taken afresh for each surface, after it was limited and before the factory first sees
        // it.
        Limits before(s);
        auto data = Made(s);
        EXPECT_NE(dynamic_cast<KRVSplineData*>(data.get()), nullptr) << (s == patch ? "patch" : "ring");
        EXPECT_TRUE(Limits(s) == before) << "limits changed by a read";
        // And when the approximation fails.
        KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline, 1);
        // The failure is armed for one call, so each surface needs its own. The approximation then
        // reports success without a B-spline, which the factory must answer with null rather than
        // an empty adapter.
        EXPECT_EQ(Made(s), nullptr);
        EXPECT_TRUE(Limits(s) == before);
    }
}

TEST_F(ReadModelTest, PeriodicRangesAlignToTheWindowHoldingTheLimits) {
    double const tol = MathUtil::kPARAMTOLERANCE;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // With the period 0 to 6, limits of 13 to 15 fall into the window 12 to 18, two periods on.
    // Limits of 13 to 18.5 fit a period of 6 but overrun 18, so the window starts a tolerance
    // before 13 instead and ends just short of 19. Limits longer than the period, a zero period
    // and a NaN end leave the limits unchanged.
    struct align_case {
        char const* name;
        interval limited, period, expected;
    } const cases[] = {
        {"shifted by whole periods", interval(13, 15), interval(0, 6), interval(12, 18)},
        {"below the period", interval(-5, -4), interval(0, 6), interval(-6, 0)},
        {"longer than a period", interval(1, 9), interval(0, 6), interval(1, 9)},
        {"window ends too early", interval(13, 18.5), interval(0, 6), interval(13 - tol, 19 - tol)},
        {"zero period", interval(13, 15), interval(4, 4), interval(13, 15)},
        {"no finite end", interval(13, 15), interval(0, nan), interval(13, 15)},
    };
    for (auto const& ac : cases) {
        SCOPED_TRACE(ac.name);
        // Direction 0 is u and 1 is v. The other direction gets 0 to 1 in both boxes, so mixing
        // the two up would give the wrong range.
        for (int direction : {0, 1}) {
            par_box limited = direction == 0 ? par_box(ac.limited, interval(0, 1)) : par_box(interval(0, 1), ac.limited);
            par_box period = direction == 0 ? par_box(ac.period, interval(0, 1)) : par_box(interval(0, 1), ac.period);
            interval got = readmodel::AlignPeriodicRange(direction, limited, period);
            EXPECT_NEAR(got.start_pt(), ac.expected.start_pt(), 1e-12);
            EXPECT_NEAR(got.end_pt(), ac.expected.end_pt(), 1e-12);
        }
    }
}

TEST_F(ReadModelTest, SeamsOfTheOwningFaceAreFound) {
    BODY* sheet = KRV::testing::build_seam_sheet(1.0, 2.0);
    FACE* face = KRV::entity_iterator<BODY, FACE>(sheet)[0];
    TestFaceData data(face, nullptr);
    std::vector<EDGE*> seams;
    data.SeamEdges(seams);
    ASSERT_EQ(seams.size(), 1u);
    KRV::position a = seams[0]->start()->point(), b = seams[0]->end()->point();
    // The edge may run either way along z, hence the absolute value; 2.0 is the second argument of
    // build_seam_sheet.
    EXPECT_NEAR(std::fabs(a.z() - b.z()), 2.0, 1e-9) << "the seam runs along the cylinder";

    KRV::testing::body_builder bb;
    // The face gets no loop, so it has no edges that could be a seam.
    FACE* plain = bb.face(bb.shell(bb.lump()), KRV::testing::make_plane_surface(position(), unit_vector(0, 0, 1)));
    TestFaceData none(plain, nullptr);
    std::vector<EDGE*> nothing;
    none.SeamEdges(nothing);
    EXPECT_TRUE(nothing.empty());
    // A face owner without seams does not veto a revolved surface.
    ellipse* arc = nullptr;
    spline* rev = Keep(Revolved(false, true, arc));
    Keep(arc);
    EXPECT_FALSE(readmodel::HasMisplacedRevolveSeam(&none, rev, true));
}

TEST_F(ReadModelTest, SeamsOffTheRevolvedLayoutVetoTheRevolvedPresentation) {
    // A ring: a full circle about (3, 0, 0) in the xz plane revolved about z (in u).
    ellipse* circle = Keep(KRV::ellipse_xs::make(position(3, 0, 0), unit_vector(0, 1, 0), vector(1, 0, 0), 1.0));
    // The direction argument is left out and the surface revolves in u; v is then the circle's own
    // parameter, with v = 0 at (4, 0, 0).
    spline* ring = Keep(KRV::spline_xs::make_revolved(circle, position(0, 0, 0), unit_vector(0, 0, 1)));
    struct seam_case {
        char const* name;
        double v;       // the seam runs about the axis at this v
        bool revolved;  // presented as revolved
    } const cases[] = {{"seam where the layout puts it", 0.0, true}, {"seam elsewhere", 1.0, false}};
    for (auto const& sc : cases) {
        SCOPED_TRACE(sc.name);
        KRV::testing::body_builder b;
        surface* own = KRV::testing::registered_copy(ring);
        FACE* face = b.face(b.shell(b.lump()), own);
        curve* line = nullptr;
        // At v = 0 the line is the circle of radius 4 about z. At v = 1 its radius is 3 + cos 1,
        // about 3.54, away from where the profile starts and ends.
        ASSERT_TRUE(ZKI_MAKE_CURVE::u_param_line(own, sc.v, line).ok());
        position at;
        KRV::curve_const_xs(line).evaluate(KRV::curve_const_xs(line).param_range().start_pt(), at);
        // The line closes after a full turn, so one vertex at its start serves as both ends of the
        // edge.
        VERTEX* vertex = b.vertex(at);
        EDGE* seam = b.edge(vertex, vertex, KRV::testing::registered_copy(line));
        // The edge was given a registered copy, so the line itself can go.
        KRV::curve_xs::destroy(line);
        LOOP* loop = b.loop(face);
        // The same edge used twice by one loop, the second time reversed, is what SeamEdges must
        // recognise as a seam.
        b.coedge(loop, seam);
        b.coedge(loop, seam, true);
        TestFaceData owner(face, nullptr);
        std::vector<EDGE*> seams;
        owner.SeamEdges(seams);
        ASSERT_EQ(seams.size(), 1u);
        EXPECT_EQ(readmodel::HasMisplacedRevolveSeam(&owner, own, true), !sc.revolved);
        auto data = Made(own, &owner);
        // The two casts together show that the veto switches from one adapter to the other,
        // instead of leaving no adapter at all.
        EXPECT_EQ(dynamic_cast<KRVSurfOfRevData*>(data.get()) != nullptr, sc.revolved);
        EXPECT_EQ(dynamic_cast<KRVSplineData*>(data.get()) != nullptr, !sc.revolved);
    }
}

// KRVCoEdgeData: the p-curve tolerance ladder, the fitted curve kept, wire coedges, edges made per call,
// p-curves mirrored with a surface presented reversed in u.
#include "ReadmodelFixture.h"

#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVCoEdgeData.h>

#include <memory>
#include <optional>

namespace {

using namespace GVX;

// Exercises p-curve fitting through KRVCoEdgeData by scripting kernel failures and then reading
// back the tolerances logged for the fit calls. The main fixture puts one KRVBodyData over a
// block, and tests walk from body to face to loop to coedge, so coedges of one face meet in the
// state that face shares. Body settings are made before the first fit, because the face's fitter
// takes its tolerance when it is made. Faults and the call log are kernel-wide test state, hence
// the clearing right before the calls being measured. The mirrored cases use their own sheet and
// compare positions in space instead of tolerances.
struct LadderCase {
    char const* name;
    bool fit;               // FitPCurvesToSourceTolerance
    double linear;          // the body's linear tolerance
    std::optional<double> given;
    std::vector<double> attempts;  // tolerance of each get_approx, -1 the kernel default
};

// GoogleTest builds a new fixture object for each test, so body settings, cached curves and a
// tolerance left in a face's fitter do not carry over from one test to the next.
class CoEdgeTest : public ReadModelTest {
protected:
    void SetUp() override {
        ReadModelTest::SetUp();
        // The sides 1, 2 and 3 differ, but the tests address faces and coedges by index and do not
        // depend on which side an index lands on.
        ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 2, 3), m_block).ok());
        m_body = std::make_unique<KRVBodyData>(m_block);
    }
    // Coedge j of loop 0 of face i, as the framework reaches it.
    KRVCoEdgeData* CoEdge(int face, int index) {
        // ASSERT macros need a function returning void, so this helper checks with EXPECT. The
        // final cast gives null if the framework's coedge is not a KRVCoEdgeData.
        IFaceData* f = nullptr;
        ILoopData* l = nullptr;
        ICoEdgeData* c = nullptr;
        EXPECT_EQ(m_body->Face_ex(face, f), kDataSuccess);
        EXPECT_EQ(f->Loop(0, l), kDataSuccess);
        EXPECT_EQ(l->CoEdge(index, c), kDataSuccess);
        return dynamic_cast<KRVCoEdgeData*>(c);
    }
    BODY* m_block = nullptr;
    std::unique_ptr<KRVBodyData> m_body;
};

class ToleranceLadder : public CoEdgeTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(ToleranceLadder, EveryAttemptFailsAtTheExpectedTolerances) {
    // The fault has no count, so it hits every fit call and the ladder runs to its last step. The
    // logged tolerances are then the complete list of attempts for that setting.
    LadderCase const& c = GetParam();
    m_body->SetFitPCurvesToSourceTolerance(c.fit);
    m_body->SetLinearTolerance(c.linear);
    KRVCoEdgeData* coedge = CoEdge(0, 0);
    ASSERT_NE(coedge, nullptr);
    KRV::testing::inject_fault("ZKI_FACE_PARAM::get_approx");
    KRV::testing::clear_call_log();
    // The 0.0 is a placeholder that is never passed on: without a given tolerance the call gets a
    // null pointer. That differs from passing -1.0, which the last case shows cutting the ladder
    // down to the kernel default.
    double given = c.given.value_or(0.0);
    EXPECT_EQ(coedge->FitParameterSpaceCurve(c.given ? &given : nullptr), kDataFailure);
    std::vector<double> got = FitTolerances();
    // The sizes must match before the loop, since it indexes both vectors with the same counter.
    ASSERT_EQ(got.size(), c.attempts.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.attempts[i], 1e-9) << "attempt " << i;
    // A non-null marker that is never dereferenced. Finding null afterwards proves that the
    // failing call wrote the output.
    INurbsCurveData* pcurve = reinterpret_cast<INurbsCurveData*>(1);
    KRV::testing::clear_faults();
    KRV::testing::inject_fault("ZKI_FACE_PARAM::get_approx");
    EXPECT_EQ(coedge->ParameterSpaceCurve_ex(pcurve), kDataFailure);
    EXPECT_EQ(pcurve, nullptr);
}

// With linear tolerance 0.001 the first attempt is 0.000384, the next 0.000384 * 1.3020833 =
// 0.0005, then twice that, 0.001, then -1. With 0.002 the steps are 0.000768 and 0.001, and the
// doubled 0.002 is not tried. A given 0.0001 is smaller than 0.000384 and takes its place as the
// start: 0.0001, 0.00013, 0.00026, -1. A given 0.01 is larger and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Settings, ToleranceLadder,
    ::testing::Values(LadderCase{"off", false, 0.001, std::nullopt, {-1}},
                      LadderCase{"on_L0001", true, 0.001, std::nullopt, {0.000384, 0.0005, 0.001, -1}},
                      LadderCase{"on_L0002", true, 0.002, std::nullopt, {0.000768, 0.001, -1}},
                      // The face has no tolerance of its own: the caller's is used.
                      LadderCase{"off_given", false, 0.001, 0.0005, {0.0005, 0.0005 * 1.3020833333333333, -1}},
                      LadderCase{"on_given_smaller", true, 0.001, 0.0001,
                                 {0.0001, 0.0001 * 1.3020833333333333, 0.0001 * 1.3020833333333333 * 2, -1}},
                      LadderCase{"on_given_larger", true, 0.001, 0.01, {0.000384, 0.0005, 0.001, -1}},
                      LadderCase{"on_given_default", true, 0.001, -1.0, {-1}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(CoEdgeTest, WithoutAFaceAdapterOneAttemptAtTheKernelDefault) {
    COEDGE* kernelCoedge = m_block->lump()->shell()->face()->loop()->start();
    // The null second argument is the face adapter. Without it there are no body settings and no
    // shared fitter to draw on.
    KRVCoEdgeData loose(kernelCoedge, nullptr);
    KRV::testing::clear_call_log();
    // The given tolerance is deliberately not the default: the single logged -1 shows that it is
    // ignored here, where a coedge with a face adapter would start from it.
    double given = 0.0001;
    EXPECT_EQ(loose.FitParameterSpaceCurve(&given), kDataSuccess);
    ASSERT_EQ(FitTolerances().size(), 1u);
    EXPECT_EQ(FitTolerances()[0], -1.0);

    // A wire's coedge lies on no face: nothing to fit on.
    BODY* wire = KRV::testing::build_wire_body({KRV::position(0, 0, 0), KRV::position(1, 0, 0)}, false);
    KRVCoEdgeData onWire(wire->lump()->shell()->wire()->start(), nullptr);
    KRV::testing::clear_call_log();
    INurbsCurveData* pcurve = nullptr;
    EXPECT_EQ(onWire.ParameterSpaceCurve_ex(pcurve), kDataFailure);
    // The count of zero shows that the failure comes before the kernel is asked to fit, not from a
    // fit that was tried and refused.
    EXPECT_EQ(KRV::testing::call_count("ZKI_FACE_PARAM::get_approx"), 0);
}

TEST_F(CoEdgeTest, ARetrySucceedsAndTheFitIsKept) {
    m_body->SetFitPCurvesToSourceTolerance(true);
    m_body->SetLinearTolerance(0.001);
    KRVCoEdgeData* coedge = CoEdge(1, 2);
    // The last argument limits the fault to one call. The first attempt, at 0.000384, fails and
    // the second, at 0.0005, goes through, which gives the two logged tolerances below.
    KRV::testing::inject_fault("ZKI_FACE_PARAM::get_approx", KRV::err::approximation_failed, 1);
    KRV::testing::clear_call_log();
    INurbsCurveData* first = nullptr;
    ASSERT_EQ(coedge->ParameterSpaceCurve_ex(first), kDataSuccess);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FitTolerances().size(), 2u);
    INurbsCurveData* again = nullptr;
    ASSERT_EQ(coedge->ParameterSpaceCurve_ex(again), kDataSuccess);
    // Equal pointers alone could not rule out a second fit, so the log size is checked as well: it
    // has to stay at 2.
    EXPECT_EQ(again, first);
    EXPECT_EQ(FitTolerances().size(), 2u) << "answered from the cache";

    // An explicit fit request bypasses the kept curve, unlike ParameterSpaceCurve_ex, which fits
    // when nothing is kept. A pointer taken earlier should not be relied on after this call.
    ASSERT_EQ(coedge->FitParameterSpaceCurve(), kDataSuccess);
    ASSERT_EQ(coedge->ParameterSpaceCurve_ex(again), kDataSuccess);
    EXPECT_NE(again, first) << "a new fit replaces the kept one";
}

TEST_F(CoEdgeTest, AGivenSmallerToleranceStaysWithTheFacesSharedFitter) {
    m_body->SetFitPCurvesToSourceTolerance(true);
    m_body->SetLinearTolerance(0.001);
    double given = 0.0001;
    // Coedges 0 and 1 belong to the same face. The first one passes 0.0001, and the second passes
    // nothing yet starts at 0.0001 instead of the 0.000384 that the body settings give. The result
    // of a fit therefore depends on which coedges of the face were fitted before it.
    ASSERT_EQ(CoEdge(2, 0)->FitParameterSpaceCurve(&given), kDataSuccess);
    // Drops the first coedge's attempt, so the one remaining entry belongs to the second coedge.
    KRV::testing::clear_call_log();
    INurbsCurveData* pcurve = nullptr;
    ASSERT_EQ(CoEdge(2, 1)->ParameterSpaceCurve_ex(pcurve), kDataSuccess);
    ASSERT_EQ(FitTolerances().size(), 1u);
    EXPECT_NEAR(FitTolerances()[0], 0.0001, 1e-12);
}

TEST_F(CoEdgeTest, AFailedKnotCleanUpDoesNotFailTheFit) {
    // Knot removal only tidies a curve that has already been fitted. When it fails, the caller
    // still gets success and a usable pointer.
    KRV::testing::inject_fault("bs2_curve_xs::remove_redundant_knots");
    INurbsCurveData* pcurve = nullptr;
    EXPECT_EQ(CoEdge(0, 1)->ParameterSpaceCurve_ex(pcurve), kDataSuccess);
    EXPECT_NE(pcurve, nullptr);
}

// The point of the presented surface at (u, v).
KRV::position SurfacePoint(ISurfaceData const& surface, double u, double v) {
    // The derivatives are required outputs of the evaluation and are not used. The point is in
    // model space, so it can be compared directly with a vertex.
    double const uv[2] = {u, v};
    double p[3] = {0, 0, 0}, du[3], dv[3];
    EXPECT_EQ(surface.Evaluate_ex(uv, p, du, dv), kDataSuccess);
    return KRV::position(p[0], p[1], p[2]);
}

KRV::position VertexPoint(VERTEX* vertex) {
    KRV::position p;
    EXPECT_TRUE(ZKI_QUERY::get_point(vertex, p).ok());
    return p;
}

// A sheet of one face on a flat B-spline patch (x = u over [0, 4], y = v over [0, 2]),
// bounded by the square x in [1, 3], y in [0, 2]: four straight edges, the loop
// counter-clockwise. The patch's u range is not centred on the face, so a p-curve left
// unmirrored on a surface presented reversed in u lands on the wrong side.
BODY* SheetOnPatch(bool leftHanded) {
    // The v index runs fastest: both points at x = 0 come first, then both at x = 4. Swapping the
    // middle two would exchange u and v and break x = u, y = v.
    KRV::position const patch[] = {KRV::position(0, 0, 0), KRV::position(0, 2, 0), KRV::position(4, 0, 0),
                                   KRV::position(4, 2, 0)};
    // Degree 1 with each end knot doubled clamps the patch, so its corners are the four control
    // points.
    double const ku[] = {0, 0, 4, 4}, kv[] = {0, 0, 2, 2};
    bs3_surf_def* def = KRV::bs3_surface_xs::make(1, 1, false, 2, 2, patch, nullptr, 4, ku, 4, kv);
    spline* patchSurface = KRV::spline_xs::make(def);
    KRV::bs3_surface_xs::destroy(def);
    // The face gets the registered copy, so the definition and the first spline are temporaries
    // released here, each after the object built from it exists.
    surface* surface = KRV::testing::registered_copy(patchSurface);
    KRV::surface_xs::destroy(patchSurface);
    KRV::testing::set_left_handed(surface, leftHanded);
    KRV::testing::body_builder b;
    FACE* face = b.face(b.shell(b.lump()), surface);
    LOOP* loop = b.loop(face);
    KRV::position const corners[] = {KRV::position(1, 0, 0), KRV::position(3, 0, 0), KRV::position(3, 2, 0),
                                     KRV::position(1, 2, 0)};
    VERTEX* v[4];
    // The vertices are made once and shared between neighbouring edges. The index (i + 1) % 4
    // takes the last edge from corner 3 back to corner 0 and closes the loop.
    for (int i = 0; i < 4; ++i) v[i] = b.vertex(corners[i]);
    for (int i = 0; i < 4; ++i) {
        KRV::position const& from = corners[i];
        KRV::position const& to = corners[(i + 1) % 4];
        b.coedge(loop, b.edge(v[i], v[(i + 1) % 4], KRV::testing::make_straight_curve(from, to)));
    }
    return b.body();
}

// On a face whose presented surface runs the other way in u, the p-curves are mirrored with
// it: each coedge's p-curve starts and ends, on the presented surface, at the coedge's own
// vertices.
class UMirroredPCurves : public ReadModelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UMirroredPCurves, EndOnTheCoedgesVerticesOnThePresentedSurface) {
    bool const leftHanded = GetParam();
    BODY* sheet = SheetOnPatch(leftHanded);
    KRVBodyData body(sheet);
    IFaceData* face = nullptr;
    ASSERT_EQ(body.Face_ex(0, face), kDataSuccess);
    // Checks the precondition that gives the test its meaning: the left-handed sheet really is
    // presented reversed in u, and the right-handed one is not.
    ASSERT_EQ(dynamic_cast<KRVFaceData*>(face)->IsSurfaceUReversed(), leftHanded);
    ISurfaceData* surface = nullptr;
    ASSERT_EQ(face->Surface(surface), kDataSuccess);
    ILoopData* loop = nullptr;
    ASSERT_EQ(face->Loop(0, loop), kDataSuccess);

    // The kernel's coedges serve as the reference. Index j must mean the same coedge in both
    // lists, and the two size checks guard the indexing.
    KRV::krv_array<COEDGE*> coedges;
    ASSERT_TRUE(ZKI_QUERY::get_coedges(sheet->lump()->shell()->face()->loop(), coedges).ok());
    int count = 0;
    ASSERT_EQ(loop->NumberOfCoEdges(count), kDataSuccess);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(coedges.size(), 4u);
    for (int j = 0; j < count; ++j) {
        ICoEdgeData* coedge = nullptr;
        INurbsCurveData* pcurve = nullptr;
        ASSERT_EQ(loop->CoEdge(j, coedge), kDataSuccess);
        ASSERT_EQ(coedge->ParameterSpaceCurve_ex(pcurve), kDataSuccess);
        int n = 0;
        ASSERT_EQ(pcurve->NumberOfControlPts(n), kDataSuccess);
        ASSERT_GE(n, 2);
        // Clamped: the end control points are the curve's ends.
        double u0 = 0, v0 = 0, u1 = 0, v1 = 0, z = 0, w = 0;
        ASSERT_EQ(pcurve->ControlPoint(0, u0, v0, z, w), kDataSuccess);
        ASSERT_EQ(pcurve->ControlPoint(n - 1, u1, v1, z, w), kDataSuccess);
        COEDGE* kernel = coedges[static_cast<std::size_t>(j)];
        // Start and end are taken from the coedge and not from its edge, so they follow the
        // direction in which the loop runs.
        KRV::position const start = VertexPoint(kernel->start()), end = VertexPoint(kernel->end());
        KRV::position const a = SurfacePoint(*surface, u0, v0), b = SurfacePoint(*surface, u1, v1);
        EXPECT_LT((a - start).len(), 1e-6) << "coedge " << j << " starts at (" << a.x() << ", " << a.y() << ")";
        EXPECT_LT((b - end).len(), 1e-6) << "coedge " << j << " ends at (" << b.x() << ", " << b.y() << ")";
    }
}

// The right-handed case is the control: a p-curve mirrored without need would fail there, one left
// unmirrored fails in the left-handed case.
INSTANTIATE_TEST_SUITE_P(Handedness, UMirroredPCurves, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "left_handed" : "right_handed"; });

TEST_F(CoEdgeTest, EdgeIsANewAdapterOverTheSameEdgeEachTime) {
    KRVCoEdgeData* coedge = CoEdge(0, 0);
    IEdgeData* a = nullptr;
    IEdgeData* b = nullptr;
    ASSERT_EQ(coedge->Edge(a), kDataSuccess);
    ASSERT_EQ(coedge->Edge(b), kDataSuccess);
    // Pointers cannot tell whether two coedges share an edge, because each call makes a new
    // adapter. EdgeId is the value to compare.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->EdgeId(), b->EdgeId());
    KRVCoEdgeData none(nullptr, nullptr);
    // The variable still points to the adapter from above, so null afterwards shows that a failing
    // call clears it.
    EXPECT_EQ(none.Edge(a), kDataFailure);
    EXPECT_EQ(a, nullptr);
}

}  // namespace


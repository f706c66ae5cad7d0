// What the curve adapters add to the protocol: the conic type, the kernel defaults on 5
// where a kind has one (and no default where it has none), the transform conversion.
#include "ImportFixture.h"

#include <gvxkrv/KRVUtil.h>

#include <cmath>

namespace {

using namespace ImportTesting;
using GVX::Interval;
using GVX::Position;
using GVX::Vector;
using errCode = EntityDataInterface::errCode;

class CurveAdapters : public ImportTest {};

TEST_F(CurveAdapters, ConicTypeOutsideZeroToThreeIsZeroAndAlwaysWritten) {
    // Status and type go separate ways: the status comes back as given, while the type becomes 0
    // unless it lies in 0 to 3. So type 3 with status 1 still writes 3, and type 7 with status 5
    // writes 0.
    struct Case { int type; int status; int written; };
    for (Case c : {Case{0, 0, 0}, Case{2, 0, 2}, Case{3, 1, 3}, Case{4, 0, 0}, Case{7, 5, 0}, Case{-2, 0, 0}}) {
        SCOPED_TRACE(c.type);
        GVX::EditableConicData conic(c.type, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 0.5);
        conic.SetStatus("ConicType", static_cast<GVX::DataReturnCodeEnum>(c.status));
        auto* di = dynamic_cast<ConicDataInterface*>(Adapt(&conic));
        ASSERT_NE(di, nullptr);
        // The start value 9 is not among the expected results, so an output left unwritten fails
        // the check below.
        auto type = static_cast<ConicDataInterface::conicType>(9);
        EXPECT_EQ(di->ConicType(type), c.status);
        EXPECT_EQ(static_cast<int>(type), c.written);
    }
}

// Continuity of NURBS and power-basis curves and transition continuity of composites
// fall back to the kernel's answer on 5; knot tolerance, evaluated degree and transforms
// have no default and answer 5.
TEST_F(CurveAdapters, NotProvidedFallsBackOnlyWhereTheKernelAnswers) {
    // Degree 3 with six control points needs 6 + 3 + 1 = 10 knots. The one interior knot, 1,
    // appears twice, which leaves 3 - 2 = 1 continuous derivative, the value expected until a
    // continuity is set.
    GVX::EditableNurbsCurveData nurbs(3, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}});
    auto* n = dynamic_cast<NurbsCurveDataInterface*>(Adapt(&nurbs));
    int continuity = -7;
    EXPECT_EQ(n->CurveContinuity(continuity), EntityDataInterface::success);  // from the knots: a double knot
    EXPECT_EQ(continuity, 1);
    nurbs.SetContinuity(2);
    // A failure status does not call for the default, so value and status both pass through: 2
    // arrives, not the 1 worked out from the knots.
    nurbs.SetStatus("CurveContinuity", GVX::kDataFailure);
    EXPECT_EQ(n->CurveContinuity(continuity), EntityDataInterface::failure);
    EXPECT_EQ(continuity, 2);
    double tol = -1;
    EXPECT_EQ(n->KnotTolerance(tol), EntityDataInterface::not_provided);
    EXPECT_EQ(tol, -1);

    // One linear span from (0, 0, 0) to (1, 0, 0), with no continuity set. The expected 0 must
    // replace the -7, so the fallback has to write its output.
    GVX::EditablePowerBasisCurveData power({0, 1}, {{{0, 0, 0}, {1, 0, 0}}});
    auto* p = dynamic_cast<PowerBasisCurveDataInterface*>(Adapt(&power));
    continuity = -7;
    EXPECT_EQ(p->CurveContinuity(continuity), EntityDataInterface::success);
    EXPECT_EQ(continuity, 0);

    GVX::EditableStraightData a(Position(0, 0, 0), Vector(1, 0, 0));
    // The last number of the piece, 2, is its transition continuity. It is read back first; once
    // the status says not provided, the same question must give 0 with success.
    GVX::EditableCompositeCurveData composite({{&a, false, 0, 1, 2}});
    auto* c = dynamic_cast<CompositeCurveDataInterface*>(Adapt(&composite));
    EXPECT_EQ(c->TransitionContinuity(0, continuity), EntityDataInterface::success);
    EXPECT_EQ(continuity, 2);
    composite.SetStatus("TransitionContinuity", GVX::kDataNotProvided);
    continuity = -7;
    EXPECT_EQ(c->TransitionContinuity(0, continuity), EntityDataInterface::success);
    EXPECT_EQ(continuity, 0);

    GVX::EditableEvaluatedCurveData evaluated([](double, int, double*) { return 0; },
                                              Interval(Interval::kIntervalFinite, 0, 1));
    evaluated.SetStatus("Degree", GVX::kDataNotProvided);
    auto* e = dynamic_cast<EvaluatedCurveDataInterface*>(Adapt(&evaluated));
    int degree = -1;
    EXPECT_EQ(e->Degree(degree), EntityDataInterface::not_provided);
    evaluated.SetDiscontinuities(1, {0.25, 0.75});
    int count = 0;
    EXPECT_EQ(e->GetDiscontinuityInfo(1, count), EntityDataInterface::success);
    EXPECT_EQ(count, 2);
    // The array needs room for the number of values the count call reported, two here, since that
    // number is passed as its size.
    double at[2] = {};
    EXPECT_EQ(e->GetDiscontinuityInfo(1, 2, at), EntityDataInterface::success);
    EXPECT_EQ(at[1], 0.75);
}

TEST_F(CurveAdapters, TransformIsConvertedOnSuccessAndUntouchedOtherwise) {
    GVX::EditableStraightData a(Position(0, 0, 0), Vector(1, 0, 0));
    // The shift has parts across the z axis, so rotation and translation do not commute here, and
    // a conversion that swapped them would put the test point elsewhere.
    GVX::Transf const move = GVX::Transf::MakeRotation(Vector(0, 0, 1), 0.3) * GVX::Transf::MakeTranslation(Vector(1, 2, 3));
    GVX::EditableTransformedCurveData moved(&a, move);
    auto* t = dynamic_cast<TransformedCurveDataInterface*>(Adapt(&moved));
    // Starting from a scale of 5 makes a skipped write visible, because the converted transform
    // has no scaling.
    KRV::transf out = KRV::scale_transf(5.0);
    ASSERT_EQ(t->Transform(out), EntityDataInterface::success);
    KRV::transf expected;
    GVX::KRVUtil::ConvertGVXTransfToKRVTransf(move, expected);
    KRV::position const p = KRV::position(1, 1, 1) * out, q = KRV::position(1, 1, 1) * expected;
    EXPECT_NEAR(p.x(), q.x(), 1e-12);
    EXPECT_NEAR(p.y(), q.y(), 1e-12);
    EXPECT_NEAR(p.z(), q.z(), 1e-12);
    for (int status : {5, 1}) {
        moved.SetStatus("Transform", static_cast<GVX::DataReturnCodeEnum>(status));
        KRV::transf untouched = KRV::scale_transf(5.0);
        EXPECT_EQ(t->Transform(untouched), status);
        EXPECT_EQ(untouched.scaling(), 5.0);
    }
}

TEST_F(CurveAdapters, TrimReachesTheKernelOnlyThroughTheRange) {
    GVX::EditableEllipseData circle(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    GVX::EditableTrimmedCurveData trimmed(&circle, 0.5, 1.5, true);
    auto* s = dynamic_cast<SubsettedCurveDataInterface*>(Adapt(&trimmed));
    ASSERT_NE(s, nullptr);
    double start = 0, end = 0;
    EXPECT_EQ(s->ParameterRange(start, end), EntityDataInterface::success);
    EXPECT_EQ(end, 1.5);
    bool opposed = false;
    EXPECT_EQ(s->OpposeBaseCurveSense(opposed), EntityDataInterface::success);
    EXPECT_TRUE(opposed);
    double x, y, z;
    // pi / 2 is about 1.571, past the trim end of 1.5, and is still evaluated. The y of 1 also
    // shows that the opposed sense does not negate the parameter, since -pi / 2 would give -1.
    EXPECT_EQ(s->EvalPtOnCurve(kPi / 2, x, y, z), EntityDataInterface::success);  // the framework's own answer
    EXPECT_NEAR(y, 1.0, 1e-12);
    EXPECT_EQ(trimmed.CallCount("TrimStartPoint") + trimmed.CallCount("TrimEndPoint"), 0);
    // With a start but no end there is no pair of bounds to hand over, so the call reports that
    // and start keeps its -9.
    trimmed.SetRange(Interval(Interval::kIntervalStartOnly, 0.5));
    start = end = -9;
    EXPECT_EQ(s->ParameterRange(start, end), EntityDataInterface::unbounded_or_degenerate);
    EXPECT_EQ(start, -9);
}

}  // namespace

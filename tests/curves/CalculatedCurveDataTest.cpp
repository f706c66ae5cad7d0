// Calculated curve data (the approximation's data with the procedural data behind it),
// the clothoid, gradient and segmented-reference data, and the trimmed curve data.
#include "CurvesFixture.h"

#include <gvx/IProceduralCurveData.h>
#include <gvxkrv/GVXAlignmentCurveData.h>
#include <gvxkrv/GVXCalculatedCurveDataWithProceduralData.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXGradient.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <gvxkrv/GVXNurbsCurveData.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXPolylineData.h>
#include <gvxkrv/GVXSegmentedReferenceCurve.h>
#include <gvxkrv/GVXSpiral.h>
#include <gvxkrv/GVXSpiralData.h>

#include "curves/TrimmedCurveData.h"

using namespace GVX;

namespace {

// Builds a clothoid from the fixture's arch converted to NURBS data, with constant 2.5 and a
// placement 7 up in z. Both the arch and its data are destroyed on return, so tests that use the
// result also rely on the clothoid not pointing back into them.
std::unique_ptr<GVXClothoid> Clothoid() {
    GVXNurbsCurve approximation = Arch();
    std::unique_ptr<ICurveData> data(approximation.ConvertToDI(nullptr));
    return std::make_unique<GVXClothoid>(2.5, Translation(0, 0, 7), dynamic_cast<INurbsCurveData*>(data.get()));
}

// Builds either alignment curve type from one argument list, so both can go through the same
// checks. The leading nullptr leaves the gradient curve out, the three-point polyline is the
// approximation, and the absent optional is the start placement. Translation(5, 0, 0) is what the
// data later answers as its end point.
template <class Curve>
std::unique_ptr<Curve> Alignment() {
    // The objects made with new are handed on to the curve constructors and are not deleted by
    // this helper.
    std::vector<GVXCurve*> parts{new GVXLine(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0)};
    return std::make_unique<Curve>(nullptr, new GVXPolyline(PlanePoints({{0, 0}, {1, 0}, {2, 1}})),
                                   new GVXCompositeCurve(parts),
                                   new GVXLine(GVXPoint(0, 0, 0), GVXVector(0, 1, 0), true, 0.0, 1.0),
                                   std::nullopt, Translation(5, 0, 0), Translation(0, 0, 1));
}

}  // namespace

TEST_F(CurvesTest, ClothoidConvertsToItsApproximationWithTheClothoidBehind) {
    auto clothoid = Clothoid();
    ASSERT_TRUE(clothoid->IsValid());
    // The end point stays at z = 0 although the clothoid's position is 7 up. The geometry answers
    // come from the approximation, and the position is kept beside them without being applied.
    EXPECT_TRUE(SamePoint(clothoid->EndPoint(), {2, 0, 0})) << "geometry from the approximation";
    std::unique_ptr<ICurveData> data(clothoid->ConvertToDI(nullptr));
    ASSERT_NE(data, nullptr);
    auto* nurbs = dynamic_cast<INurbsCurveData*>(data.get());
    auto* procedural = dynamic_cast<IProceduralCurveData*>(data.get());
    ASSERT_NE(nurbs, nullptr) << "plain readers see the approximation";
    ASSERT_NE(procedural, nullptr);
    int degree = 0;
    nurbs->Degree(degree);
    EXPECT_EQ(degree, 2);
    // The test does not delete this pointer. Asking twice has to give the same object, which stays
    // reachable through the calculated data.
    ICurveData* first = procedural->ProceduralCurveData();
    EXPECT_EQ(procedural->ProceduralCurveData(), first) << "made once";
    auto* spiral = dynamic_cast<IClothoidData*>(first);
    ASSERT_NE(spiral, nullptr);
    EXPECT_EQ(spiral->Owner(), nullptr);
    double constant = 0;
    spiral->ClothoidConstant(constant);
    EXPECT_EQ(constant, 2.5);
    Interval range;
    EXPECT_EQ(spiral->ParameterRange(range), kDataSuccess);
    EXPECT_EQ(range, Interval(Interval::kIntervalFinite, 0.0, 1.0));
    // The spline answered here is again one object per clothoid data, with the three control
    // points that fit the degree 2 and the range 0 to 1 read above.
    INurbsCurveData* spline = spiral->ToSplineData();
    ASSERT_NE(spline, nullptr) << "the clothoid data answers its approximation";
    EXPECT_EQ(spiral->ToSplineData(), spline);
    int points = 0;
    spline->NumberOfControlPts(points);
    EXPECT_EQ(points, 3);
    Matrix3d position;
    EXPECT_EQ(procedural->Position(position), kDataSuccess);
    EXPECT_EQ(position, Translation(0, 0, 7));

    // The clone is taken before the original moves, so any state shared between the two would
    // show. The shift by 1 in x takes the original's position from (0, 0, 7) to (1, 0, 7) and its
    // end from x = 2 to x = 3, while the copy must keep the old values of both.
    std::unique_ptr<GVXCurve> clone(clothoid->Clone());
    auto* copy = dynamic_cast<GVXClothoid*>(clone.get());
    ASSERT_NE(copy, nullptr);
    clothoid->ApplyTransform(Translation(1, 0, 0));
    EXPECT_EQ(copy->ClothoidConstant(), 2.5);
    EXPECT_EQ(copy->Position(), Translation(0, 0, 7));
    EXPECT_TRUE(SamePoint(copy->EndPoint(), {2, 0, 0}));
    EXPECT_EQ(clothoid->Position(), Translation(1, 0, 7));
    EXPECT_TRUE(SamePoint(clothoid->EndPoint(), {3, 0, 0}));

    // The message names the NURBS implementation: a missing approximation is caught while that
    // part is built, not by a check of the clothoid's own.
    EXPECT_TRUE(ThrowsGeneral([] { GVXClothoid c(1.0, Matrix3d(), nullptr); },
                              "GVXNurbsCurveImpl::GVXNurbsCurveImpl: pCurveDI is null."));
    // A default-constructed clothoid has no approximation to convert, and it answers null instead
    // of throwing.
    EXPECT_EQ(GVXClothoid().ConvertToDI(nullptr), nullptr);
}

// Runs one set of checks for both alignment curve types. The data type is picked from the curve
// type at compile time, and the text of the null-curve exception is passed in because it names the
// implementation class.
template <class Curve>
void CheckAlignmentData(char const* nullText) {
    using Data = std::conditional_t<std::is_same_v<Curve, GVXGradient>, GVXGradientData, GVXSegmentedReferenceData>;
    auto curve = Alignment<Curve>();
    std::unique_ptr<ICurveData> calculated(curve->ConvertToDI(nullptr));
    ASSERT_NE(calculated, nullptr);
    Interval range;
    EXPECT_EQ(calculated->ParameterRange(range), kDataUnboundedOrDegenerate) << "the polyline side";
    auto* polyline = dynamic_cast<IPolyLineData*>(calculated.get());
    ASSERT_NE(polyline, nullptr);
    int n = 0;
    polyline->NumberOfPoints(n);
    EXPECT_EQ(n, 3);
    // The same object is read in two ways: the cast above shows it as a polyline, this one leads
    // to the alignment data behind it.
    auto* procedural = dynamic_cast<IProceduralCurveData*>(calculated.get());
    ASSERT_NE(procedural, nullptr);
    auto* data = dynamic_cast<Data*>(procedural->ProceduralCurveData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ParameterRange(range), kDataUnboundedOrDegenerate);
    // The placement starts with a value that neither end has. The missing start must return
    // kDataNotProvided and leave (9, 9, 9) untouched, and the end must then overwrite it with (5,
    // 0, 0).
    Matrix3d placement = Translation(9, 9, 9);
    EXPECT_EQ(data->StartPoint(placement), kDataNotProvided);
    EXPECT_EQ(placement, Translation(9, 9, 9));
    EXPECT_EQ(data->EndPoint(placement), kDataSuccess);
    EXPECT_EQ(placement, Translation(5, 0, 0));
    ICurveData* base = nullptr;
    ASSERT_EQ(data->BaseCurve(base), kDataSuccess);
    EXPECT_EQ(dynamic_cast<IBaseData*>(base)->Owner(), data) << "children have the data as parent";
    ICompositeCurveData* segment = nullptr;
    EXPECT_EQ(data->SegmentCurve(segment), kDataSuccess);
    ASSERT_NE(segment, nullptr);
    // Starts as true, so the false expected below must have been written by the call.
    bool closed = true;
    EXPECT_EQ(data->IsClosed(closed), kDataSuccess);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(ThrowsGeneral([] { Data bad(nullptr, nullptr); }, nullText));
}

TEST_F(CurvesTest, GradientAndSegmentedReferenceData) {
    CheckAlignmentData<GVXGradient>("GVXGradientDataImpl::GVXGradientDataImpl: curve is null.");
    CheckAlignmentData<GVXSegmentedReferenceCurve>(
        "GVXSegmentedReferenceDataImpl::GVXSegmentedReferenceDataImpl: curve is null.");
    auto gradient = Alignment<GVXGradient>();
    // Here the data is built directly on the curve, without the calculated wrapper, to read the
    // members that belong to the gradient alone.
    GVXGradientData data(gradient.get(), nullptr);
    // The curve was built with a null gradient curve, so asking for it fails. The tessellated form
    // below still succeeds, so a reader must not take one answer as a sign of the other.
    ICurveData* alignment = nullptr;
    EXPECT_EQ(data.GradientCurve(alignment), kDataFailure) << "no gradient curve";
    IPolyLineData* tessellated = nullptr;
    EXPECT_EQ(data.TessellatedGradientCurve(tessellated), kDataSuccess);
    EXPECT_NE(tessellated, nullptr);
    EXPECT_TRUE(ThrowsGeneral([] { GVXClothoidData bad(nullptr, nullptr); },
                              "GVXSpiralDataImpl::GVXSpiralDataImpl: curve is null."));
    EXPECT_TRUE(ThrowsGeneral(
        [] { GVXCalculatedGradientData bad(nullptr, nullptr, nullptr); },
        "GVXPolylineDataImpl::GVXPolylineDataImpl: curve is null."))
        << "the approximation side checks its curve first";
    // With a valid approximation the first check passes, and the null procedural curve is found by
    // the wrapper class, as its message shows. The two throws together pin the order:
    // approximation first, procedural curve second.
    GVXPolyline approximation(PlanePoints({{0, 0}, {1, 0}}));
    EXPECT_TRUE(ThrowsGeneral(
        [&] { GVXCalculatedGradientData bad(nullptr, &approximation, nullptr); },
        "GVXCalculatedCurveDataWithProceduralDataImpl::GVXCalculatedCurveDataWithProceduralDataImpl: curve is "
        "null."));
}

TEST_F(CurvesTest, TrimmedDataOverAPolylineKeepsItsIntervalAndGainsTrimPoints) {
    // A polyline's parameter counts its points, so these four cover 0 to 3 and fractions run along
    // a segment. Parameter 0.5 is halfway from (0, 0) to (2, 0), which is (1, 0). Parameter 2.25
    // is a quarter of the way from (2, 4) to (6, 4), which is (3, 4).
    GVXPolyline polyline(PlanePoints({{0, 0}, {2, 0}, {2, 4}, {6, 4}}));
    std::unique_ptr<ICurveData> basis(polyline.ConvertToDI(nullptr));
    // Each row gives a trim interval and which trim points must come back. An end at 4.0 lies past
    // the last parameter 3, so the end point is missing while the start is still given. A start at
    // -0.5 leaves out both points, even though its end at 2.0 lies on the polyline.
    struct Case {
        char const* name;
        double t0, t1;
        bool hasStart, hasEnd;
        GVXPoint start, end;
    } const cases[] = {
        {"inside", 0.5, 2.25, true, true, {1, 0, 0}, {3, 4, 0}},
        {"integer ends", 1.0, 3.0, true, true, {2, 0, 0}, {6, 4, 0}},
        {"end past the last point", 1.0, 4.0, true, false, {2, 0, 0}, {}},
        {"start below 0", -0.5, 2.0, false, false, {}, {}},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        Interval trim(Interval::kIntervalFinite, k.t0, k.t1);
        // Each round builds new trimmed data on the same basis and destroys it again. The basis
        // stays with its unique_ptr and must outlive all of them.
        TrimmedCurveData data(basis.get(), trim, nullptr);
        GVXPoint p;
        EXPECT_EQ(data.TrimStartPoint(p.x, p.y, p.z), k.hasStart ? kDataSuccess : kDataNotProvided);
        if (k.hasStart) {
            EXPECT_TRUE(SamePoint(p, k.start));
        }
        EXPECT_EQ(data.TrimEndPoint(p.x, p.y, p.z), k.hasEnd ? kDataSuccess : kDataNotProvided);
        if (k.hasEnd) {
            EXPECT_TRUE(SamePoint(p, k.end));
        }
        // The interval is answered unchanged in each case, also where a trim point was refused,
        // for example -0.5 to 2.0.
        Interval range;
        EXPECT_EQ(data.ParameterRange(range), kDataSuccess) << "the trim still reaches readers of the range";
        EXPECT_EQ(range, trim);
        bool opposed = true;
        data.SenseOpposed(opposed);
        EXPECT_FALSE(opposed);
    }

    // Over a basis that is not a polyline no trim points are worked out, although 2.0 and 5.0 lie
    // well inside the line. The interval is then the one way to learn about the trim.
    GVXLine line(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 10.0);
    std::unique_ptr<ICurveData> lineData(line.ConvertToDI(nullptr));
    TrimmedCurveData overLine(lineData.get(), Interval(Interval::kIntervalFinite, 2.0, 5.0), nullptr);
    double x, y, z;
    EXPECT_EQ(overLine.TrimStartPoint(x, y, z), kDataNotProvided);
    Interval range;
    EXPECT_EQ(overLine.ParameterRange(range), kDataSuccess);
    EXPECT_EQ(range.EndPt(), 5.0);
    // The interval runs backwards, from 5 to 2, and is therefore not offered as a range at all.
    TrimmedCurveData empty(lineData.get(), Interval(Interval::kIntervalFinite, 5.0, 2.0), nullptr);
    EXPECT_EQ(empty.ParameterRange(range), kDataNotProvided);
    bool closed = true;
    EXPECT_EQ(overLine.IsClosed(closed), kDataSuccess);
    EXPECT_FALSE(closed);

    TrimmedCurveData none(nullptr, Interval(Interval::kIntervalFinite, 0.0, 1.0), nullptr);
    // Set to a real pointer first, so the test can tell that a failed BasisCurve call clears its
    // output to null.
    ICurveData* b = lineData.get();
    EXPECT_EQ(none.BasisCurve(b), kDataFailure);
    EXPECT_EQ(b, nullptr);
    // Without a basis there is nothing to ask about closure or period, so the answer is "not
    // provided" and no guess of false.
    EXPECT_EQ(none.IsClosed(closed), kDataNotProvided);
    EXPECT_EQ(none.IsPeriodic(closed), kDataNotProvided);
    EXPECT_EQ(none.TrimEndPoint(x, y, z), kDataNotProvided);
}

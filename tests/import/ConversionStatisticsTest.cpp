// The factory's kinds and its statistics keys, and the work data's value semantics.
#include "ImportFixture.h"

#include <gvx/IGradientData.h>
#include <gvx/ISegmentedReferenceData.h>
#include <gvx/ISpiralData.h>

#include <map>
#include <string>

namespace {

using namespace ImportTesting;
using GVX::Interval;
using GVX::Position;
using GVX::Vector;
using Counts = std::map<std::string, std::uint64_t>;

class ConversionStatistics : public ImportTest {};

// One object of two kinds, as the factory's order sees it.
class EllipseAndConic : public GVX::EditableEllipseData, public GVX::IConicData {
public:
    EllipseAndConic() : EditableEllipseData(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0), IConicData(nullptr) {}
// Every query forwarded this way answers with the centre, axes and tangents included. That is
// enough to choose an adapter kind, but the object does not describe a usable conic.
#define FORWARD_XYZ(name) \
    GVX::DataReturnCodeEnum name(double& x, double& y, double& z) const override { return Center(x, y, z); }
    // Both bases ask for this method, and one override answers for both. The call must name the
    // base, since an unqualified one would come straight back here and recurse without end.
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String& i, GVX::UTF16String& n) const override {
        return EditableEllipseData::DataId(i, n);
    }
    GVX::DataReturnCodeEnum ConicType(int& type) const override {
        type = 0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum Center(double& x, double& y, double& z) const override {
        return EditableEllipseData::Center(x, y, z);
    }
    FORWARD_XYZ(CenterAxis)
    FORWARD_XYZ(MajorAxis)
    GVX::DataReturnCodeEnum EllipticRatio(double& r) const override { return EditableEllipseData::EllipticRatio(r); }
    FORWARD_XYZ(StartPt)
    FORWARD_XYZ(EndPt)
    FORWARD_XYZ(StartTgt)
    FORWARD_XYZ(EndTgt)
    FORWARD_XYZ(PtOnConic)
#undef FORWARD_XYZ
    void AcceptVisitor(GVX::CurveDataVisitor*) override {}

protected:
    char const* CurveKindName() const override { return "EllipseAndConic"; }
};

// The second pair of kinds, built like the first: the data comes from the editable base, and the
// other base only adds a kind the factory could pick instead.
class RayAndStraight : public GVX::EditableRayData, public GVX::IStraightData {
public:
    RayAndStraight() : EditableRayData(Position(0, 0, 0), Vector(1, 0, 0)), IStraightData(nullptr) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String& i, GVX::UTF16String& n) const override {
        return EditableRayData::DataId(i, n);
    }
    GVX::DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override {
        return EditableRayData::StartPoint(x, y, z);
    }
    GVX::DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override {
        return EditableRayData::Tangent(x, y, z);
    }
    GVX::DataReturnCodeEnum IsClosed(bool& c) const override { return EditableRayData::IsClosed(c); }
    GVX::DataReturnCodeEnum IsPeriodic(bool& p) const override { return EditableRayData::IsPeriodic(p); }
    void AcceptVisitor(GVX::CurveDataVisitor*) override {}

protected:
    char const* CurveKindName() const override { return "RayAndStraight"; }
};

// Each kind in turn, then the whole map: exactly the kinds met, each counted once a round.
TEST_F(ConversionStatistics, EveryKindIsCountedUnderItsKeyExactly) {
    // The line comes first because the composite, offset, transformed, trimmed and intcurve
    // objects below hold its address. Locals are destroyed in reverse order, so it also outlives
    // them.
    GVX::EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
    GVX::EditableRayData ray(Position(0, 0, 0), Vector(1, 0, 0));
    GVX::EditableEllipseData ellipse(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    GVX::EditableConicData conic(1, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    GVX::EditablePolyLineData polyline({{0, 0, 0}, {1, 0, 0}});
    GVX::EditablePowerBasisCurveData power({0, 1}, {{{0, 0, 0}, {1, 0, 0}}});
    // Degree 1 with two points needs 2 + 1 + 1 = 4 knots, and the doubled end knots make the curve
    // start and end on its points.
    GVX::EditableNurbsCurveData nurbs(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}});
    GVX::EditableHelixData helix(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 0, 1), 0.0);
    GVX::EditableCompositeCurveData composite({{&line}});
    GVX::EditableOffsetCurveData offset(&line, 1.0, Vector(0, 0, 1));
    GVX::EditableTransformedCurveData transformed(&line, GVX::Transf());
    GVX::EditableTrimmedCurveData trimmed(&line, 0, 1, false);
    // The null first argument is enough because the test only has the adapter made and never asks
    // it for a point.
    GVX::EditableEvaluatedCurveData evaluated(nullptr, Interval(Interval::kIntervalFinite, 0, 1));
    GVX::EditableIntCurveData intcurve(&line);
    struct Case { GVX::ICurveData* data; char const* key; };
    // The null row belongs to the rule too: it yields no adapter but is still counted, under the
    // unsupported key.
    Case const cases[] = {{&composite, "ICurve.Type.Composite.Count"}, {&conic, "ICurve.Type.Conic.Count"},
                          {&ellipse, "ICurve.Type.Ellipse.Count"}, {&evaluated, "ICurve.Type.Evaluated.Count"},
                          {&helix, "ICurve.Type.Helix.Count"}, {&intcurve, "ICurve.Type.IntCurve.Count"},
                          {&nurbs, "ICurve.Type.Nurbs.Count"}, {&offset, "ICurve.Type.Offset.Count"},
                          {&polyline, "ICurve.Type.PolyLine.Count"}, {&power, "ICurve.Type.PowerBasis.Count"},
                          {&ray, "ICurve.Type.Ray.Count"}, {&line, "ICurve.Type.Straight.Count"},
                          {&transformed, "ICurve.Type.Transformed.Count"}, {&trimmed, "ICurve.Type.Trimmed.Count"},
                          {nullptr, "ICurve.Type.Unsupported.Count"}};
    // One work data object serves both rounds, so the second round has to add to the counts of the
    // first.
    auto work = std::make_shared<GVX::KRVConvertWorkData>();
    Counts expected;
    // A second round meets every type again, now known to the factory.
    for (std::uint64_t round = 1; round <= 2; ++round) {
        for (Case const& c : cases) {
            SCOPED_TRACE(c.key);
            CurveDataInterface* di = Adapt(c.data, nullptr, work);
            EXPECT_EQ(di != nullptr, c.data != nullptr);
            // The first round inserts the key with 1 and the second overwrites it with 2. The
            // whole map is compared after each step, so after the first case of round two
            // Composite must be 2 while the other fourteen keys are still 1. A count landing under
            // a wrong key fails at the case that caused it.
            expected[c.key] = round;
            EXPECT_EQ(work->LocalEntityCountMap(), expected);
        }
    }
    // The children an adapter makes carry no work data: asking them counts nothing.
    CurveDataInterface* child = nullptr;
    dynamic_cast<OffsetCurveDataInterface*>(Adapt(&offset))->Curve(child);
    EXPECT_EQ(work->LocalEntityCountMap(), expected);
    EXPECT_EQ(work->LocalEntityCountMap().begin()->first, "ICurve.Type.Composite.Count");  // byte-wise order
    // Faces have a counter of their own outside the map, and making curve adapters must not move
    // it.
    EXPECT_EQ(work->FaceCount(), 0u);
}

TEST_F(ConversionStatistics, FactoryOrderDecidesForObjectsOfTwoKinds) {
    auto work = std::make_shared<GVX::KRVConvertWorkData>();
    EllipseAndConic both;
    RayAndStraight ray;
    GVX::EditableNurbsCurveData nurbs(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}});
    // The object is handed over as an ellipse, yet a conic adapter is expected. The factory
    // therefore has to go by what the object can be cast to, not by the pointer type it was given,
    // and must try conic before ellipse.
    EXPECT_NE(dynamic_cast<ConicDataInterface*>(Adapt(static_cast<GVX::IEllipseData*>(&both), nullptr, work)), nullptr);
    // Here ray must win over straight, although the object is both.
    Adapt(static_cast<GVX::EditableRayData*>(&ray), nullptr, work);
    // The same object is adapted twice and counts twice: the statistics count adaptations, not
    // distinct data objects.
    Adapt(&nurbs, nullptr, work);
    Adapt(&nurbs, nullptr, work);
    EXPECT_EQ(work->LocalEntityCountMap(),
              (Counts{{"ICurve.Type.Conic.Count", 1}, {"ICurve.Type.Nurbs.Count", 2}, {"ICurve.Type.Ray.Count", 1}}));
    // Without work data nothing is counted, and null data still reports.
    std::uint64_t const reports = GVX::AssertOption::ReportCount();
    EXPECT_EQ(Adapt(nullptr), nullptr);
    // The report counter is static and keeps running across calls, so only its growth since the
    // value read above means anything.
    EXPECT_EQ(GVX::AssertOption::ReportCount(), reports + 1);
}

// Walks one object through counting, copying and moving. Each step relies on the counts left by
// the step before, so the order of the statements matters.
TEST_F(ConversionStatistics, WorkDataCopiesMovesAndCounters) {
    GVX::KRVConvertWorkData first;
    first.IncreaseFaceCount();
    first.IncreaseLocalMap("ICurve.Type.Nurbs.Count");  // an absent key starts at 1
    // The first call creates the key at 1 and the other three raise it to 4. The extra call below
    // makes it 5, so the reset has something to undo.
    for (int i = 0; i < 4; ++i) first.IncreaseLocalMap("ICurve.Type.Conic.Count");
    EXPECT_EQ(first.LocalEntityCountMap().at("ICurve.Type.Conic.Count"), 4u);
    first.IncreaseLocalMap("ICurve.Type.Conic.Count");
    // A reset neither removes the key nor sets it to 0; the key counts as met once, just as after
    // its first increase.
    first.ResetLocalMap("ICurve.Type.Conic.Count");  // 5 back to 1
    EXPECT_EQ(first.LocalEntityCountMap().at("ICurve.Type.Conic.Count"), 1u);

    GVX::KRVConvertWorkData copy(first);
    copy.IncreaseFaceCount();
    copy.IncreaseLocalMap("ICurve.Type.Nurbs.Count");
    // Both the face counter and the map are checked in the source. A map shared between the copies
    // would show 2 for Nurbs here.
    EXPECT_EQ(first.FaceCount(), 1u);
    EXPECT_EQ(first.LocalEntityCountMap().at("ICurve.Type.Nurbs.Count"), 1u);
    EXPECT_EQ(copy.FaceCount(), 2u);

    GVX::KRVConvertWorkData moved(std::move(copy));
    EXPECT_EQ(moved.FaceCount(), 2u);
    copy = first;  // a moved-from object takes a fresh copy
    EXPECT_EQ(copy.FaceCount(), 1u);
    // Self-assignment must keep both keys, Nurbs and Conic. An assignment that cleared its target
    // before reading the source would leave none.
    copy = copy;
    EXPECT_EQ(copy.LocalEntityCountMap().size(), 2u);
    GVX::KRVConvertWorkData target;
    target = std::move(moved);
    EXPECT_EQ(target.FaceCount(), 2u);
    // Self-move must keep the count as well. Standard containers do not promise this for their own
    // contents, so the class has to see to it.
    target = std::move(target);
    EXPECT_EQ(target.FaceCount(), 2u);
}

// Surfaces are counted in the work data of the body adapter at the root of the chain.
TEST_F(ConversionStatistics, SurfacesCountAtTheRootBodyAdapter) {
    EmptyBody body;
    GVX::KRVConversionBodyData root(&body, nullptr);
    GVX::EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
    // This curve adapter stands between the sphere's adapter and the root, so the sphere's count
    // has to climb through an owner that is not a body.
    CurveDataInterface* child = Adapt(&line, &root);
    ScriptedSphere sphere(3);
    // With an owner the adapter goes with the owner's chain; a root one is the caller's.
    EXPECT_NE(dynamic_cast<SphereDataInterface*>(GVX::KRVConversionDataUtility::CreateSurfaceDI(&sphere, child)),
              nullptr);
    // Without an owner there is no root to count in, which is why the map below holds one sphere
    // although two sphere adapters are made. The smart pointer releases this one.
    std::unique_ptr<SurfaceDataInterface> loose(GVX::KRVConversionDataUtility::CreateSurfaceDI(&sphere, nullptr));
    EXPECT_NE(loose, nullptr);
    // No adapter comes back, but the owner still leads to the root, so the attempt is counted
    // there as unsupported.
    EXPECT_EQ(GVX::KRVConversionDataUtility::CreateSurfaceDI(nullptr, child), nullptr);
    // No curve key appears: the line's adapter was made without work data, and standing below the
    // root is not enough to count it.
    EXPECT_EQ(root.KRVConvertWorkDataResult()->LocalEntityCountMap(),
              (Counts{{"ISurface.Type.Sphere.Count", 1}, {"ISurface.Type.Unsupported.Count", 1}}));
    // Compares the shared pointers themselves: repeated calls must hand out the same object, or
    // counts would be split between several.
    EXPECT_EQ(root.KRVConvertWorkDataResult(), root.KRVConvertWorkDataResult());
    EXPECT_EQ(GVX::KRVConversionDataUtility::FindBody(child), &root);
    // A chain that ends without reaching a body adapter gives null, and so does a null start.
    EXPECT_EQ(GVX::KRVConversionDataUtility::FindBody(Adapt(&line)), nullptr);
    EXPECT_EQ(GVX::KRVConversionDataUtility::FindBody(nullptr), nullptr);
}

// A clothoid whose spline form is scripted.
class ScriptedClothoid : public GVX::IClothoidData {
public:
    // The spline is kept as a plain pointer and never deleted here, so the caller must keep it
    // alive. Null stands for a clothoid without a spline form.
    explicit ScriptedClothoid(GVX::INurbsCurveData* spline) : IClothoidData(nullptr), m_spline(spline) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum ClothoidConstant(double& a) const override {
        a = 1.0;
        return GVX::kDataSuccess;
    }
    GVX::INurbsCurveData* ToSplineData() const override { return m_spline; }
    GVX::INurbsCurveData* m_spline;
};

// An alignment curve (gradient or segmented reference) whose tessellation is scripted.
template <class Kind>
class ScriptedAlignment : public Kind {
public:
    // The status is an int so that a test can script values beyond the named return codes, such as
    // 7.
    ScriptedAlignment(GVX::IPolyLineData* polyline, int status) : Kind(nullptr), m_polyline(polyline), m_status(status) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum SegmentCurve(GVX::ICompositeCurveData*&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum BaseCurve(GVX::ICurveData*&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum StartPoint(GVX::Matrix3d&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum EndPoint(GVX::Matrix3d&) const override { return GVX::kDataNotProvided; }

protected:
    // The pointer is set even when the status reports failure. A reader that looked only at the
    // pointer would take a tessellation it was told not to use, and the failed cases catch that.
    GVX::DataReturnCodeEnum Tessellation(GVX::IPolyLineData*& polyline) const {
        polyline = m_polyline;
        return static_cast<GVX::DataReturnCodeEnum>(m_status);
    }
    GVX::IPolyLineData* m_polyline;
    int m_status;
};

class ScriptedGradient : public ScriptedAlignment<GVX::IGradientData> {
public:
    using ScriptedAlignment::ScriptedAlignment;
    GVX::DataReturnCodeEnum GradientCurve(GVX::ICurveData*&) const override { return GVX::kDataNotProvided; }
    // Each kind has its own name for the tessellation query; the derived classes only route that
    // name to the shared script.
    GVX::DataReturnCodeEnum TessellatedGradientCurve(GVX::IPolyLineData*& p) const override { return Tessellation(p); }
};

class ScriptedSegmentedReference : public ScriptedAlignment<GVX::ISegmentedReferenceData> {
public:
    using ScriptedAlignment::ScriptedAlignment;
    GVX::DataReturnCodeEnum SegmentedReferenceCurve(GVX::ICurveData*&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum TessellatedSegmentedReferenceCurve(GVX::IPolyLineData*& p) const override {
        return Tessellation(p);
    }
};

// Spirals go in through their spline form, alignment curves through their tessellation
// (raw status 0 only); either is counted whether or not an adapter is made.
TEST_F(ConversionStatistics, SpiralsAndAlignmentCurvesGoInThroughTheirApproximations) {
    // The spline runs straight from the origin to (3, 4, 0), so the middle parameter 0.5 checked
    // below is the point (1.5, 2, 0).
    GVX::EditableNurbsCurveData spline(1, {0, 0, 1, 1}, {{0, 0, 0}, {3, 4, 0}});
    GVX::EditablePolyLineData polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ScriptedClothoid withSpline(&spline), withoutSpline(nullptr);
    // The four gradients vary status and pointer separately: only status 0 together with a
    // polyline may give an adapter. Status 7 shows that anything but 0 is refused, not just the
    // code 1.
    ScriptedGradient tessellated(&polyline, 0), failed(&polyline, 1), oddStatus(&polyline, 7), missing(nullptr, 0);
    ScriptedSegmentedReference reference(&polyline, 0), referenceFailed(&polyline, 1);
    struct Case { std::string name; GVX::ICurveData* data; bool adapted; char const* key; };
    std::vector<Case> const cases = {
        {"clothoid", &withSpline, true, "ICurve.Type.Spiral.Count"},
        {"clothoid_without_spline", &withoutSpline, false, "ICurve.Type.Spiral.Count"},
        {"gradient", &tessellated, true, "ICurve.Type.PolyLine.Count"},
        {"gradient_failed", &failed, false, "ICurve.Type.PolyLine.Count"},
        {"gradient_status_7", &oddStatus, false, "ICurve.Type.PolyLine.Count"},
        {"gradient_without_polyline", &missing, false, "ICurve.Type.PolyLine.Count"},
        {"segmented_reference", &reference, true, "ICurve.Type.PolyLine.Count"},
        {"segmented_reference_failed", &referenceFailed, false, "ICurve.Type.PolyLine.Count"},
    };
    std::uint64_t const reports = GVX::AssertOption::ReportCount();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh work data for each case lets the map be compared whole: exactly one key with count
        // 1, also where no adapter is made.
        auto work = std::make_shared<GVX::KRVConvertWorkData>();
        CurveDataInterface* di = Adapt(c.data, nullptr, work);
        EXPECT_EQ(di != nullptr, c.adapted);
        EXPECT_EQ(work->LocalEntityCountMap(), (Counts{{c.key, 1}}));
        if (!di) continue;
        // The adapter reads the approximation: its points come out of the importer.
        std::vector<curve*> out = ImportAdapter(di);
        // A fatal check, because the comparisons below read the first element.
        ASSERT_EQ(out.size(), 1u);
        // Only the clothoid is measured against the spline, whose knots end at 1. The alignment
        // curves are measured against the polyline, up to parameter 2.
        if (c.data == &withSpline) ExpectMatches(out[0], spline, {0, 0.5, 1});
        else ExpectMatches(out[0], polyline, {0, 0.5, 1, 2});
    }
    // A refusal for want of an approximation is silent, unlike null data, which adds a report each
    // time it is adapted.
    EXPECT_EQ(GVX::AssertOption::ReportCount(), reports);  // no kind went unsupported
}

}  // namespace

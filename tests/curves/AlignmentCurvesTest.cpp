// Gradient and segmented reference curves: ownership of their parts, placements,
// geometry from the polyline, transforms and copies; one typed suite for both twins.
#include "CurvesFixture.h"

#include <gvx/Assert.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXGradient.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXSegmentedReferenceCurve.h>

using namespace GVX;

namespace {

// Runs one set of tests on two curve classes that take the same constructor arguments but name
// their accessors differently. A kind struct supplies the class, its expected error text and the
// two accessors, and the typed suite runs each test once per kind. The fixture's factories return
// raw pointers, which a curve takes over when its constructor succeeds and which stay with the
// caller when it throws. The tests cover geometry, rejected arguments, transforms and copies.
struct GradientKind {
    using Curve = GVXGradient;
    static constexpr char const* kNullMessage = "GVXGradientImpl::GVXGradientImpl: curve is null.";
    static GVXCurve* Alignment(Curve const& c) { return c.GradientCurve(); }
    static GVXPolyline* Tessellated(Curve const& c) { return c.TessellatedGradientCurve(); }
};

struct ReferenceKind {
    using Curve = GVXSegmentedReferenceCurve;
    static constexpr char const* kNullMessage =
        "GVXSegmentedReferenceCurveImpl::GVXSegmentedReferenceCurveImpl: curve is null.";
    static GVXCurve* Alignment(Curve const& c) { return c.SegmentedReferenceCurve(); }
    static GVXPolyline* Tessellated(Curve const& c) { return c.TessellatedSegmentedReferenceCurve(); }
};

template <class Kind>
class AlignmentCurveTest : public CurvesTest {
protected:
    using Curve = typename Kind::Curve;

    static GVXPolyline* Polyline(std::vector<std::pair<double, double>> xy) { return new GVXPolyline(PlanePoints(xy)); }
    static GVXCompositeCurve* Segments() {
        std::vector<GVXCurve*> parts{new GVXLine(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0)};
        return new GVXCompositeCurve(parts);
    }
    // Runs from the origin along y over parameters 0 to 2, so it ends at (0, 2, 0), the point the
    // transform and copy tests look for.
    static GVXCurve* Base() { return new GVXLine(GVXPoint(0, 0, 0), GVXVector(0, 1, 0), true, 0.0, 2.0); }

    // A valid curve without an alignment curve, with a start placement and no end placement.
    static std::unique_ptr<Curve> Make(GVXPolyline* tessellated) {
        // The arguments are the alignment, tessellated, segment and base curves, then the start
        // placement, the end placement and the curve's own position.
        return std::make_unique<Curve>(nullptr, tessellated, Segments(), Base(), Translation(1, 0, 0), std::nullopt,
                                       Translation(0, 0, 1));
    }
};

using Kinds = ::testing::Types<GradientKind, ReferenceKind>;
TYPED_TEST_SUITE(AlignmentCurveTest, Kinds);

}  // namespace

TYPED_TEST(AlignmentCurveTest, GeometryComesFromTheTessellatedPolyline) {
    // The fixture's base class depends on the type parameter, so its members have to be reached
    // through this->.
    auto c = this->Make(this->Polyline({{0, 0}, {3, 0}, {3, 4}}));
    ASSERT_TRUE(c->IsValid());
    EXPECT_EQ(TypeParam::Alignment(*c), nullptr) << "a null alignment curve is accepted";
    EXPECT_TRUE(SamePoint(c->StartPoint(), {0, 0, 0}));
    EXPECT_TRUE(SamePoint(c->EndPoint(), {3, 4, 0}));
    EXPECT_FALSE(c->Closed());
    // Both start at 1 so that the zeros below must have been written by the call.
    double t0 = 1, t1 = 1;
    c->ParameterRange(t0, t1);
    EXPECT_EQ(t0, 0.0);
    // Without an alignment curve the range is 0 to 0, although the polyline is 3 + 4 = 7 long.
    EXPECT_EQ(t1, 0.0);
    ASSERT_TRUE(c->StartPointMatrix().has_value());
    EXPECT_EQ(*c->StartPointMatrix(), Translation(1, 0, 0));
    EXPECT_FALSE(c->EndPointMatrix().has_value());

    // Too few points do not make the constructor throw: the object exists but is invalid, and
    // cloning or converting it gives null.
    auto one = this->Make(this->Polyline({{1, 1}}));
    EXPECT_FALSE(one->IsValid()) << "one tessellated point is not a curve";
    EXPECT_EQ(one->Clone(), nullptr);
    EXPECT_EQ(one->ConvertToDI(nullptr), nullptr);
    // A default-constructed curve can still be asked for its start point and answers the origin.
    typename TypeParam::Curve empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(SamePoint(empty.StartPoint(), {0, 0, 0}));
}

TYPED_TEST(AlignmentCurveTest, AMissingRequiredCurveThrowsAndTakesOverNothing) {
    // The parts are held by unique_ptr throughout, so a constructor that kept or deleted one
    // before throwing would cause a double delete.
    auto tessellated = std::unique_ptr<GVXPolyline>(this->Polyline({{0, 0}, {1, 0}}));
    auto segment = std::unique_ptr<GVXCompositeCurve>(this->Segments());
    auto base = std::unique_ptr<GVXCurve>(this->Base());
    using Curve = typename TypeParam::Curve;
    // Each row leaves out one required curve and supplies the other two; the same message is
    // expected for all three.
    struct Case {
        char const* name;
        GVXPolyline* t;
        GVXCompositeCurve* s;
        GVXCurve* b;
    } const cases[] = {{"no tessellated curve", nullptr, segment.get(), base.get()},
                       {"no segment curve", tessellated.get(), nullptr, base.get()},
                       {"no base curve", tessellated.get(), segment.get(), nullptr}};
    for (Case const& k : cases) {
        // Clears the count left by the previous row, so that each throw has to add exactly one
        // report.
        GVX::AssertOption::ResetReports();
        EXPECT_TRUE(ThrowsGeneral([&] { Curve(nullptr, k.t, k.s, k.b, std::nullopt, std::nullopt, Matrix3d()); },
                                  TypeParam::kNullMessage))
            << k.name;
        EXPECT_EQ(GVX::AssertOption::ReportCount(), 1u) << k.name;
    }
    // The caller still owns them: the unique_ptrs release them, sanitizers watch.
    EXPECT_TRUE(tessellated->IsValid());
    EXPECT_TRUE(base->IsValid());
}

TYPED_TEST(AlignmentCurveTest, TransformMovesPolylineAndPlacementsButNotSegmentAndBase) {
    auto c = this->Make(this->Polyline({{0, 0}, {1, 0}}));
    c->ApplyTransform(Translation(0, 5, 0));
    EXPECT_TRUE(SamePoint(c->StartPoint(), {0, 5, 0}));
    EXPECT_TRUE(SamePoint(TypeParam::Tessellated(*c)->EndPoint(), {1, 5, 0}));
    // The start placement moves with the curve: (1, 0, 0) plus (0, 5, 0) gives (1, 5, 0). The
    // position likewise goes from (0, 0, 1) to (0, 5, 1).
    EXPECT_EQ(*c->StartPointMatrix(), Translation(1, 5, 0));
    EXPECT_EQ(c->Position(), Translation(0, 5, 1));
    // An absent placement stays absent rather than becoming the transform itself.
    EXPECT_FALSE(c->EndPointMatrix().has_value());
    EXPECT_TRUE(SamePoint(c->SegmentCurve()->StartPoint(), {0, 0, 0})) << "segment curve untouched";
    EXPECT_TRUE(SamePoint(c->BaseCurve()->EndPoint(), {0, 2, 0})) << "base curve untouched";
}

TYPED_TEST(AlignmentCurveTest, ClonesOwnTheirPartsAndOutliveTheSource) {
    using Curve = typename TypeParam::Curve;
    // Unlike Make, this source has an alignment curve and an end placement but no start placement,
    // so the copies are checked with the other optional parts.
    auto source = std::make_unique<Curve>(new GVXLine(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), true, 0.0, 1.0),
                                          this->Polyline({{0, 0}, {2, 0}}), this->Segments(), this->Base(),
                                          std::nullopt, Translation(2, 0, 0), Matrix3d());
    std::unique_ptr<GVXCurve> clone(source->Clone());
    auto* copy = dynamic_cast<Curve*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(TypeParam::Alignment(*copy), TypeParam::Alignment(*source));
    EXPECT_NE(copy->BaseCurve(), source->BaseCurve());
    EXPECT_NE(copy->SegmentCurve(), source->SegmentCurve());
    // Assigning to an empty curve tests the assignment operator apart from Clone.
    Curve assigned;
    assigned = *source;
    // The source goes before the copies are read, so a part still shared with it would be a
    // dangling pointer.
    source.reset();
    EXPECT_TRUE(SamePoint(TypeParam::Alignment(*copy)->EndPoint(), {0, 0, 1}));
    EXPECT_TRUE(SamePoint(copy->EndPoint(), {2, 0, 0}));
    EXPECT_EQ(*assigned.EndPointMatrix(), Translation(2, 0, 0));
    EXPECT_TRUE(SamePoint(assigned.BaseCurve()->EndPoint(), {0, 2, 0}));
}

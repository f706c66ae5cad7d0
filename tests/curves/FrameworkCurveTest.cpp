// GVX::Curve: an empty object and its setters, copying another framework curve object
// with unit rescaling, the lazy curve data cache, transforms and releasing curves.
#include "CurvesFixture.h"

#include <gvx/ICurveData.h>
#include <gvx/MathUtil.h>
#include <gvx/TransformUtil.h>
#include <gvx/Units.h>
#include <gvxkrv/Curve.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXPolyline.h>

using namespace GVX;

namespace {

// A framework curve object whose every answer a test sets.
struct FakeCurveObject : ICurve {
    UTF8String Id() const override { return "source"; }
    UTF16String Label() const override { return UTF16String(); }
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override {
        // An empty id counts as not specified and leaves the output untouched.
        if (persistentId.Str().empty()) return kValueNotSpecified;
        id = persistentId;
        return kValueSpecified;
    }
    double AngularTolerance() const override { return angular; }
    double LinearTolerance() const override { return linear; }
    double ParamTolerance() const override { return param; }
    bool IsNetVisible() const override { return netVisible; }
    IdSet Styles() const override { return styles; }
    IdSet NetStyles() const override { return netStyles; }
    // Fixed and not empty, so that the copy test can tell that materials are left behind.
    IdSet Materials() const override { return IdSet{"steel"}; }
    std::size_t CurveDICount() const override { return data.size(); }
    ICurveData* CurveDI(std::size_t i) const override { return data.at(i); }
    // Points into this object's optional, so the pointer is good only while the object lives and
    // its transform is not reset. An empty optional answers null.
    Matrix3d const* Transform() const override { return transform ? &*transform : nullptr; }
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& u) const override {
        u = unit;
        return kValueSpecified;
    }
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& u) const override {
        u = kUnitDegree;
        return kValueSpecified;
    }
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& u) const override {
        u = kUnitFoot;
        return kValueSpecified;
    }
    bool IsVisible() const override { return visible; }

    std::vector<ICurveData*> data;
    UnitTypeEnum unit = kUnitMillimetre;
    double angular = 0.01;
    double linear = 0.1;
    double param = 0.001;
    // A new Curve starts visible, so false in a copy shows that the flag was really taken from the
    // source.
    bool visible = false;
    bool netVisible = false;
    IdSet styles{"red"};
    IdSet netStyles{"blue"};
    std::optional<Matrix3d> transform;
    UTF8String persistentId;
};

// Curve data of a kind the factory has no counterpart for.
struct UnknownKind : IBaseData, IDataResourceManager, ICurveData {
    UnknownKind() : IBaseData(nullptr) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataNotProvided; }
    void AcceptVisitor(CurveDataVisitor*) override {}

protected:
    char const* CurveKindName() const override { return "UnknownKind"; }
};

// A Curve is released through Destroy() and not by delete; this deleter lets unique_ptr do so,
// also when an ASSERT leaves the test early.
struct CurveDeleter {
    void operator()(Curve* c) const { c->Destroy(); }
};
using CurvePtr = std::unique_ptr<Curve, CurveDeleter>;

// A bounded line from (x, 0, 0) to (x + 1, 0, 0) over the parameters 0 to 1. It is allocated with
// new because SetCurves takes over the curves it is given.
GVXLine* Segment(double x) { return new GVXLine(GVXPoint(x, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0); }

}  // namespace

TEST_F(CurvesTest, EmptyCurveObjectAndItsSetters) {
    CurvePtr c(Curve::Create("id", UTF16String(u"label")));
    EXPECT_EQ(c->CurveDICount(), 0u);
    EXPECT_EQ(c->Id(), UTF8String("id"));
    EXPECT_EQ(c->Label(), UTF16String(u"label"));
    UnitTypeEnum unit = kUnitNone;
    EXPECT_EQ(c->LengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, kUnitKernelModel);
    // Preset to a unit that is not the expected one, so that kUnitNone below can only come from
    // the getter writing it.
    unit = kUnitInch;
    EXPECT_EQ(c->DisplayLengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, kUnitNone);
    // The preset text shows that the getter leaves its output alone when it answers
    // kValueNotSpecified.
    UTF8String persistent("untouched");
    EXPECT_EQ(c->VersionPersistentId(persistent), kValueNotSpecified);
    EXPECT_EQ(persistent, UTF8String("untouched"));
    EXPECT_EQ(c->LinearTolerance(), MathUtil::kLINEARTOLERANCE);
    EXPECT_TRUE(c->IsVisible());
    EXPECT_EQ(c->Transform(), nullptr);
    EXPECT_THROW(c->CurveDI(0), std::out_of_range);

    c->SetDisplayLengthUnit(kUnitMetre);
    c->SetParamTolerance(0.5);
    c->DisplayLengthUnit(unit);
    EXPECT_EQ(unit, kUnitMetre);
    EXPECT_EQ(c->ParamTolerance(), 0.5);
    c->SetVersionPersistentId("v1");
    EXPECT_EQ(c->VersionPersistentId(persistent), kValueSpecified);
    EXPECT_EQ(persistent, UTF8String("v1"));
    c->SetStyles(IdSet{"a", "b"});
    c->SetMaterials(IdSet{"m"});
    EXPECT_EQ(c->Styles().Size(), 2u);
    EXPECT_TRUE(c->Materials().Contains("m"));
    c->SetTransform(Matrix3d());
    EXPECT_EQ(c->Transform(), nullptr) << "the identity stores no transform";
    c->SetTransform(Translation(1, 0, 0));
    ASSERT_NE(c->Transform(), nullptr);
    EXPECT_EQ(*c->Transform(), Translation(1, 0, 0));
    // A translation is stored at this point, so null afterwards shows that setting an identity
    // clears an existing transform. The earlier identity was set while none was stored.
    c->SetTransform(Matrix3d(Transf()));
    EXPECT_EQ(c->Transform(), nullptr);
    c->SetId(UTF8String("renamed"));
    EXPECT_EQ(c->Id(), UTF8String("renamed"));
    // Asked last, after all the setters above have run.
    UnitTypeEnum length = kUnitNone;
    c->LengthUnit(length);
    EXPECT_EQ(length, kUnitKernelModel) << "no setter changes the length unit";
}

TEST_F(CurvesTest, CurveDataCacheIsBuiltOnceAndDroppedByTransformAndSetCurves) {
    CurvePtr c(Curve::Create("id", UTF16String()));
    // The polyline without points is invalid but keeps its place: the count is 3, index 1 answers
    // null and Segment(5) stays at index 2.
    c->SetCurves({Segment(0), new GVXPolyline(), Segment(5)});
    ASSERT_EQ(c->CurveDICount(), 3u);
    ICurveData* first = c->CurveDI(0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(c->CurveDI(0), first) << "the same adapter again";
    EXPECT_EQ(c->CurveDI(1), nullptr) << "an invalid curve has no adapter";
    EXPECT_THROW(c->CurveDI(3), std::out_of_range);
    // Moves the curves themselves: the start of the first goes from (0, 0, 0) to (0, 0, 1). The
    // cached adapters are dropped by this call, so the pointer in first must not be used after it.
    EXPECT_EQ(c->ApplyTransform(Translation(0, 0, 1)), kValueSpecified);
    EXPECT_EQ(c->Transform(), nullptr) << "the stored transform is not changed";
    ICurveData* moved = c->CurveDI(0);
    ASSERT_NE(moved, nullptr);
    double x, y, z;
    moved->StartPoint_ex(x, y, z);
    EXPECT_TRUE(SamePoint({x, y, z}, {0, 0, 1})) << "a new adapter over the moved curve";
    std::vector<GVXCurve*> curves;
    c->Curves(curves);
    EXPECT_EQ(curves.size(), 3u);
    // Releases the three earlier curves, which leaves the pointers in curves and moved dangling.
    // Nothing below may read them.
    c->SetCurves({Segment(9)});
    EXPECT_EQ(c->CurveDICount(), 1u) << "the old curves and adapters are released (sanitizers watch)";
}

TEST_F(CurvesTest, CopyFromAnotherCurveObjectRescalesToTheLibraryUnit) {
    GVXLine a(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0);
    GVXLine b(GVXPoint(0, 5, 0), GVXVector(1, 0, 0), true, 0.0, 1.0);
    // The adapters are declared after the lines and so are destroyed before them. The source
    // object only borrows the raw pointers.
    std::unique_ptr<ICurveData> da(a.ConvertToDI(nullptr)), db(b.ConvertToDI(nullptr));
    UnknownKind unknown;
    FakeCurveObject source;
    // The unknown kind stands in the middle on purpose: the line b has index 2 in the source and
    // index 1 in the copy.
    source.data = {da.get(), &unknown, db.get()};
    source.persistentId = "p7";
    CurvePtr copy(Curve::Create(&source, "copy"));
    ASSERT_EQ(copy->CurveDICount(), 2u) << "a kind without counterpart is dropped";
    double x, y, z;
    copy->CurveDI(1)->StartPoint_ex(x, y, z);
    EXPECT_TRUE(SamePoint({x, y, z}, {0, 5, 0})) << "indices shift past the dropped one";
    EXPECT_TRUE(copy->Label().Str().empty());
    EXPECT_EQ(copy->Id(), UTF8String("copy"));
    // A tolerance of 0.1 mm becomes 0.1 * 0.1 = 0.01 cm. The angular and parameter tolerances are
    // no lengths and are taken over unscaled.
    EXPECT_NEAR(copy->LinearTolerance(), 0.1 * UnitUtil::ScaleFactorToCM(kUnitMillimetre), 1e-15);
    EXPECT_EQ(copy->AngularTolerance(), 0.01);
    EXPECT_EQ(copy->ParamTolerance(), 0.001);
    ASSERT_NE(copy->Transform(), nullptr) << "millimetres to centimetres travel in the transform";
    // The source has no transform of its own, so the expected one is the bare unit scale, built on
    // a null base.
    EXPECT_EQ(*copy->Transform(), TransformUtil::UnitScaleTransform(nullptr, kUnitMillimetre, kUnitKernelModel));
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_FALSE(copy->IsNetVisible());
    EXPECT_TRUE(copy->Styles().Contains("red"));
    EXPECT_TRUE(copy->NetStyles().Contains("blue"));
    EXPECT_TRUE(copy->Materials().IsEmpty()) << "materials are not copied";
    UnitTypeEnum unit = kUnitNone;
    copy->DisplayAngleUnit(unit);
    EXPECT_EQ(unit, kUnitDegree);
    UTF8String persistent;
    EXPECT_EQ(copy->VersionPersistentId(persistent), kValueSpecified);
    EXPECT_EQ(persistent, UTF8String("p7"));

    // Each row gives the source's unit and linear tolerance and the tolerance expected in the
    // copy. For metres, 0.1 m becomes 0.1 * 100 = 10 cm, while a zero tolerance is replaced by the
    // default, which is not scaled.
    struct Case {
        char const* name;
        UnitTypeEnum unit;
        double linear;
        double expected;
    } const tolerances[] = {{"no unit keeps the value", kUnitNone, 0.1, 0.1},
                            {"zero falls back unscaled", kUnitMillimetre, 0.0, MathUtil::kLINEARTOLERANCE},
                            {"metres", kUnitMetre, 0.1, 0.1 * UnitUtil::ScaleFactorToCM(kUnitMetre)}};
    for (Case const& k : tolerances) {
        FakeCurveObject s;
        s.unit = k.unit;
        s.linear = k.linear;
        // A zero angular tolerance falls back to the library default in each row, whatever the
        // unit is.
        s.angular = 0.0;
        CurvePtr c(Curve::Create(&s, "t", UTF16String(u"l")));
        EXPECT_NEAR(c->LinearTolerance(), k.expected, 1e-15) << k.name;
        EXPECT_EQ(c->AngularTolerance(), MathUtil::kANGULARTOLERANCE) << k.name;
        // A transform is stored exactly when the unit needs scaling: the row without a unit has
        // none, the millimetre and metre rows have one.
        EXPECT_EQ(c->Transform() == nullptr, k.unit == kUnitNone || k.unit == kUnitKernelModel) << k.name;
    }
    // A null source is accepted and gives an empty curve object that still carries the id and
    // label passed in.
    CurvePtr empty(Curve::Create(nullptr, "none", UTF16String(u"x")));
    EXPECT_EQ(empty->CurveDICount(), 0u);
    EXPECT_EQ(empty->Label(), UTF16String(u"x"));
}

TEST_F(CurvesTest, CopyingACurveObjectKeepsProceduralKindsAndNeverSharesCurves) {
    CurvePtr original(Curve::Create("a", UTF16String()));
    original->SetCurves({Segment(1), new GVXPolyline(PlanePoints({{0, 0}, {1, 1}, {2, 0}}))});
    CurvePtr copy(Curve::Create(original.get(), "b"));
    // Both vectors receive pointers that remain owned by their curve objects, so the entries of
    // mine die with the original.
    std::vector<GVXCurve*> mine, theirs;
    original->Curves(mine);
    copy->Curves(theirs);
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_NE(theirs[0], mine[0]);
    EXPECT_NE(dynamic_cast<GVXPolyline*>(theirs[1]), nullptr);
    EXPECT_EQ(copy->Transform(), nullptr) << "unit 13 to unit 13 needs no transform";
    // Destroying the original first makes the next read fail under a sanitizer if the copy shared
    // its curves. Segment(1) runs from x = 1 to x = 2, hence the end (2, 0, 0).
    original.reset();
    EXPECT_TRUE(SamePoint(theirs[0]->EndPoint(), {2, 0, 0})) << "the copy outlives the original";
}

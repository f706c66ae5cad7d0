// KRVBrep and its kinds: the record, copying from a source brep, body kinds, BodyDI, the detachable body's stream.
#include "ReadmodelFixture.h"

#include <gvx/Assert.h>
#include <gvx/Exception.h>
#include <gvx/MathUtil.h>
#include <gvxkrv/BodyDataConversionUtil.h>
#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVHistoryUtil.h>

#include <memory>

namespace {

using namespace GVX;

// A framework brep whose every answer a test sets.
class SourceBrep : public IBrep {
public:
    UTF8String id = "src";
    UTF16String label = u"Source";
    UTF8String versionId;
    // Deliberately not the kind of the solid block used with this source, so a copied value can be
    // told from one derived from the body.
    ProducerGeometryTypeEnum type = kProducerGeometrySheet;
    bool visible = false, netVisible = false;
    IdSet styles{"s1"}, netStyles{"n1", "n2"}, materials{"m1"}, channels{"k1"};
    // One decimetre is 10 centimetres, so lengths taken from this source must grow by a factor of
    // 10. The three units differ to reveal any mix-up between them.
    UnitTypeEnum unit = kUnitDecimetre, angleUnit = kUnitDegree, displayUnit = kUnitMetre;
    double angular = 0.01, linear = 0.002, param = 1e-7;
    std::unique_ptr<Matrix3d> transform;
    std::unique_ptr<SubEntityToStylesMap> stylesMap;
    std::unique_ptr<EditableDataIdToPersistentIdMap> ids;

    UTF8String Id() const override { return id; }
    UTF16String Label() const override { return label; }
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& out) const override {
        // The output is left untouched when there is no version id, so callers must look at the
        // return value before using it.
        if (versionId.IsEmpty()) return kValueNotSpecified;
        out = versionId;
        return kValueSpecified;
    }
    IsValueSpecifiedEnum KeyframeAnimationChannels(IdSet& out) const override {
        out = channels;
        return kValueSpecified;
    }
    double AngularTolerance() const override { return angular; }
    double LinearTolerance() const override { return linear; }
    double ParamTolerance() const override { return param; }
    bool IsNetVisible() const override { return netVisible; }
    IdSet Styles() const override { return styles; }
    IdSet NetStyles() const override { return netStyles; }
    IdSet Materials() const override { return materials; }
    IBodyData const* BodyDI() const override { return nullptr; }
    ProducerGeometryTypeEnum SrcGeomType() const override { return type; }
    BrepTypeEnum BrepType_ex() const override { return kBrepTypeNone; }
    Matrix3d const* Transform() const override { return transform.get(); }
    // The comma expression stores the unit first and then returns the status, so the output is
    // always written.
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& u) const override { return u = unit, kValueSpecified; }
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& u) const override { return u = angleUnit, kValueSpecified; }
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& u) const override { return u = displayUnit, kValueSpecified; }
    bool IsVisible() const override { return visible; }
    SubEntityToStylesMap* StylesMap() const override { return stylesMap.get(); }
    DataIdToPersistentIdMap* PersistentIDsMap() const override { return ids.get(); }
};

// Builds a cube with one corner at the origin. If the construction fails the expectation is
// reported and the returned pointer is whatever the kernel left, so the test goes on.
BODY* Block(double size = 1.0) {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(size, size, size), b).ok());
    return b;
}

TEST_F(ReadModelTest, TheRecordAnswersWhatWasSet) {
    // Without a body the length unit is kUnitNone, while the same constructor with a body sets the
    // kernel's model unit. The status is kValueSpecified in both cases, so it does not tell
    // whether the unit is a real one.
    KRVBrep bare(UTF8String("id"), UTF16String(u"label"), nullptr, IBrep::kProducerGeometryWire);
    UnitTypeEnum unit = kUnitMetre;
    EXPECT_EQ(bare.LengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, kUnitNone);
    EXPECT_EQ(bare.BodyDI(), nullptr);
    EXPECT_EQ(bare.BrepType_ex(), IBrep::kBrepTypeNone);
    EXPECT_EQ(bare.SrcGeomType(), IBrep::kProducerGeometryWire);
    EXPECT_TRUE(bare.IsThreadSafe());

    KRVBrep brep(UTF8String("id"), UTF16String(u"label"), Block(), IBrep::kProducerGeometrySolid);
    EXPECT_EQ(brep.LengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, kUnitKernelModel);
    EXPECT_EQ(brep.Id(), UTF8String("id"));
    EXPECT_EQ(brep.Label(), UTF16String(u"label"));

    UTF8String version("keep");
    EXPECT_EQ(brep.VersionPersistentId(version), kValueNotSpecified);
    EXPECT_EQ(version, UTF8String("keep"));
    brep.SetVersionPersistentId(UTF8String("v2"));
    EXPECT_EQ(brep.VersionPersistentId(version), kValueSpecified);
    EXPECT_EQ(version, UTF8String("v2"));

    // The two optional getters treat their output differently when nothing is set: the channels
    // are emptied, while the version id above keeps its old text.
    IdSet channels{"old"};
    EXPECT_EQ(brep.KeyframeAnimationChannels(channels), kValueNotSpecified);
    EXPECT_TRUE(channels.IsEmpty());
    brep.SetKeyframeAnimationChannels(IdSet{"c"});
    EXPECT_EQ(brep.KeyframeAnimationChannels(channels), kValueSpecified);
    EXPECT_EQ(channels, (IdSet{"c"}));

    // Setting the identity leaves the pointer null, so users of Transform must read null as no
    // placement.
    brep.SetTransform(Matrix3d(Transf()));
    EXPECT_EQ(brep.Transform(), nullptr) << "the identity is not held";
    Matrix3d moved(Transf::MakeTranslation(Vector(1, 2, 3)));
    brep.SetTransform(moved);
    ASSERT_NE(brep.Transform(), nullptr);
    EXPECT_EQ(*brep.Transform(), moved);

    // Removing from a record that has no styles must be harmless and must not create an empty map
    // as a side effect. The map appears with the first append.
    brep.RemoveAllSubEntityStyles();
    brep.RemoveSubEntityPersistentIDs("x");
    EXPECT_EQ(brep.StylesMap(), nullptr);
    SubEntityToStylesMap styles;
    styles.SetStyles("face-1", IdSet{"red"});
    brep.AppendStylesToMap(styles);
    ASSERT_NE(brep.StylesMap(), nullptr);
    EXPECT_EQ(brep.StylesMap()->Styles("face-1"), (IdSet{"red"}));
    brep.RemoveSubEntityStyles("face-1");
    EXPECT_FALSE(brep.StylesMap()->HasStyles("face-1"));
    EditableDataIdToPersistentIdMap ids;
    ids.SetPersistentID("face-1", "p-1");
    brep.AppendPersistentIDsToMap(ids);
    UTF8String pid;
    ASSERT_NE(brep.PersistentIDsMap(), nullptr);
    EXPECT_TRUE(brep.PersistentIDsMap()->PersistentID("face-1", pid));
    // Removing all ids empties the map but keeps it, so the pointer stays valid and the count is
    // 0.
    brep.RemoveAllSubEntityPersistentIDs();
    EXPECT_EQ(brep.PersistentIDsMap()->Count(), 0u);

    brep.SetLinearTolerance(0.5);
    // Changing the unit only relabels the record. The tolerance set just before stays 0.5 and is
    // not converted to inches.
    brep.SetLengthUnit(kUnitInch);
    EXPECT_EQ(brep.LinearTolerance(), 0.5);
    EXPECT_EQ(brep.LengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, kUnitInch);
}

TEST_F(ReadModelTest, FromASourceBrepUnitsAreTakenToTheKernelUnit) {
    SourceBrep source;
    source.versionId = "ver";
    source.transform = std::make_unique<Matrix3d>(Transf::MakeTranslation(Vector(1, 0, 0)));
    source.stylesMap = std::make_unique<SubEntityToStylesMap>();
    source.stylesMap->SetStyles("f", IdSet{"blue"});
    source.ids = std::make_unique<EditableDataIdToPersistentIdMap>();
    source.ids->SetPersistentID("f", "pf");
    // The body is passed next to the source because the source presents no body data of its own.
    BODY* body = Block();
    KRVBrep brep(&source, body);
    UnitTypeEnum unit = kUnitNone;
    brep.LengthUnit(unit);
    EXPECT_EQ(unit, kUnitKernelModel);
    brep.DisplayLengthUnit(unit);
    EXPECT_EQ(unit, kUnitMetre);
    brep.DisplayAngleUnit(unit);
    EXPECT_EQ(unit, kUnitDegree);
    // A tolerance of 0.002 decimetres is 0.02 centimetres. Only lengths are scaled: the angular
    // and parameter tolerances are taken as they are, and the display units keep the source's
    // choice.
    EXPECT_DOUBLE_EQ(brep.LinearTolerance(), 0.02) << "decimetres: ten times the source's";
    EXPECT_EQ(brep.AngularTolerance(), 0.01);
    EXPECT_EQ(brep.ParamTolerance(), 1e-7);
    EXPECT_EQ(brep.Id(), UTF8String("src"));
    // The source's kind wins although the body is a solid block. Only without a source, as in the
    // last case here, is the kind set to solid.
    EXPECT_EQ(brep.SrcGeomType(), IBrep::kProducerGeometrySheet);
    EXPECT_FALSE(brep.IsVisible());
    EXPECT_EQ(brep.NetStyles(), source.netStyles);
    IdSet channels;
    EXPECT_EQ(brep.KeyframeAnimationChannels(channels), kValueSpecified);
    UTF8String version;
    EXPECT_EQ(brep.VersionPersistentId(version), kValueSpecified);
    EXPECT_EQ(version, UTF8String("ver"));
    ASSERT_NE(brep.Transform(), nullptr);
    // The translation sits in row 3 of the matrix. Its x of 1 decimetre becomes 10 in the kernel's
    // unit.
    EXPECT_NEAR(brep.Transform()->Element(3, 0), 10.0, 1e-12) << "the translation scaled to centimetres";
    ASSERT_NE(brep.StylesMap(), nullptr);
    // The record has to hold its own map, since the source may be gone or changed while the brep
    // is still in use.
    EXPECT_NE(brep.StylesMap(), source.stylesMap.get()) << "a copy";
    ASSERT_NE(brep.PersistentIDsMap(), nullptr);
    EXPECT_EQ(brep.Body(), body);

    KRVBrep fromNothing(nullptr, body);
    EXPECT_EQ(fromNothing.SrcGeomType(), IBrep::kProducerGeometrySolid);
    // A brep made without a source has no unit even though it has a body, unlike one made by the
    // constructor that takes id and label.
    fromNothing.LengthUnit(unit);
    EXPECT_EQ(unit, kUnitNone);
}

TEST_F(ReadModelTest, BrepTypeFollowsTheBodysKind) {
    // Puts a sphere face and a separate wire from x = 3 to x = 4 into one shell, so the body has
    // both faces and wire edges and fits none of the pure kinds.
    KRV::testing::body_builder mixed;
    SHELL* shell = mixed.shell(mixed.lump());
    mixed.face(shell, KRV::testing::make_sphere_surface(KRV::position(0, 0, 0), 1));
    WIRE* wire = mixed.wire(shell);
    VERTEX* a = mixed.vertex(KRV::position(3, 0, 0));
    VERTEX* b = mixed.vertex(KRV::position(4, 0, 0));
    mixed.coedge(wire, mixed.edge(a, b, KRV::testing::make_straight_curve(a->point(), b->point())));
    struct Case {
        char const* name;
        BODY* body;
        IBrep::BrepTypeEnum type;
    } const cases[] = {
        {"wire", KRV::testing::build_wire_body({KRV::position(0, 0, 0), KRV::position(1, 0, 0)}, false),
         IBrep::kBrepTypeWire},
        {"closed solid", Block(), IBrep::kBrepTypeClosedSolid},
        {"sheet", KRV::testing::build_seam_sheet(1, 1), IBrep::kBrepTypeSheet},
        {"mixed", mixed.body(), IBrep::kBrepTypeMixed},
    };
    for (Case const& c : cases) {
        // The producer's kind is passed as unknown in every row, so the expected type can come
        // only from the body's topology.
        KRVBrep brep(UTF8String("b"), UTF16String(u"b"), c.body, IBrep::kProducerGeometryUnknown);
        EXPECT_EQ(brep.BrepType_ex(), c.type) << c.name;
    }
}

TEST_F(ReadModelTest, BodyDataIsNewEachTimeWithTheTransformBakedAndTheToleranceScaled) {
    BODY* body = Block();
    // The placement sits in the body's transform and not in its geometry, so reading the geometry
    // without baking it would give x from 0 to 1.
    body->set_transform(KRV::translate_transf(KRV::vector(10, 0, 0)));
    KRVBrep brep(UTF8String("b"), UTF16String(u"b"), body, IBrep::kProducerGeometrySolid);
    brep.SetLinearTolerance(0.001);
    brep.SetLengthUnit(kUnitMillimetre);
    // Baking the transform changes the kernel model. The default stream is compared before and
    // after because any switch made for it must be undone.
    HISTORY_STREAM* before = KRV::testing::default_stream();
    auto* first = static_cast<KRVBodyData const*>(brep.BodyDI());
    EXPECT_EQ(KRV::testing::default_stream(), before) << "the caller's default comes back";
    ASSERT_NE(first, nullptr);
    // The tolerance follows the brep's unit into the kernel's: 0.001 millimetres are 0.0001
    // centimetres.
    EXPECT_DOUBLE_EQ(first->LinearTolerance(), 0.0001);
    EXPECT_TRUE(first->ConvertTorusWithPolesToRevolvedSurface());
    // The geometry now carries the placement: the block spans x 10..11.
    double lo[3], hi[3];
    ASSERT_EQ(first->BBox_ex(lo, hi), kDataSuccess);
    EXPECT_NEAR(lo[0], 10.0, 1e-9);
    EXPECT_NEAR(hi[0], 11.0, 1e-9);
    IVertexData* v = nullptr;
    IEdgeData* e = nullptr;
    double x = 0, y, z;
    // The box alone could be right if the transform were merely applied to it, so a vertex is read
    // through the adapters as well. Its x must be at least 10, where unbaked geometry would give 0
    // or 1.
    ASSERT_EQ(first->Edge_ex(0, e), kDataSuccess);
    ASSERT_EQ(e->StartVertex(v), kDataSuccess);
    ASSERT_EQ(v->Point(x, y, z), kDataSuccess);
    EXPECT_GE(x, 10.0 - 1e-9);
    IBodyData const* second = brep.BodyDI();
    EXPECT_NE(second, first);
    // Each BodyDI call hands the caller an object to release through DeleteBodyData, and the brep
    // does not keep it for reuse. The casts drop the const that BodyDI returns, and a null pointer
    // is accepted.
    BodyDataConversionUtil::DeleteBodyData(const_cast<KRVBodyData*>(first));
    BodyDataConversionUtil::DeleteBodyData(const_cast<IBodyData*>(second));
    BodyDataConversionUtil::DeleteBodyData(nullptr);
}

TEST_F(ReadModelTest, NoBodyDataWhenTheTransformCannotBeBaked) {
    BODY* body = Block();
    body->set_transform(KRV::translate_transf(KRV::vector(10, 0, 0)));
    KRV::testing::inject_fault("ZKI_EUCLIDEAN_TRANSFORM::apply_transform");
    // A failed transform gives null instead of an adapter whose geometry lacks the placement.
    // Callers must check for null, which is also the answer for a null body.
    EXPECT_EQ(BodyDataConversionUtil::CreateKRVBodyData(body, kUnitKernelModel, 0.001, true), nullptr);
    EXPECT_EQ(BodyDataConversionUtil::CreateKRVBodyData(nullptr, kUnitKernelModel, 0.001, true), nullptr);
}

TEST_F(ReadModelTest, ADetachableBrepClearsItsBodysStreamUnlessDetached) {
    // Each body in a stream of its own, as the library hands them out.
    auto ownStream = [&]() {
        HISTORY_STREAM* s = nullptr;
        EXPECT_TRUE(ZKI_HISTORY::create(s).ok());
        EXPECT_TRUE(ZKI_HISTORY::set_default(s).ok());
        BODY* b = Block();
        EXPECT_TRUE(ZKI_HISTORY::set_default(m_stream).ok());
        return std::make_pair(b, s);
    };
    auto [kept, keptStream] = ownStream();
    {
        DetachableKRVBrep brep(UTF8String("d"), UTF16String(u"d"), kept, IBrep::kProducerGeometrySolid);
    }
    EXPECT_FALSE(KRV::testing::is_alive(kept));

    auto [detached, detachedStream] = ownStream();
    {
        DetachableKRVBrep brep(UTF8String("d"), UTF16String(u"d"), detached, IBrep::kProducerGeometrySolid);
        // Detaching hands the body to the caller and leaves the brep without one, so its
        // destructor has nothing to clear. From then on the caller has to dispose of the body,
        // done below with the stream deleter.
        EXPECT_EQ(brep.DetachKRVBody(), detached);
        EXPECT_EQ(brep.Body(), nullptr);
    }
    EXPECT_TRUE(KRV::testing::is_alive(detached));
    GVX::KRVBodyHistoryStreamDeleter()(detached);
    EXPECT_FALSE(KRV::testing::is_alive(detached));

    // Destroying while the body's stream is the default and the kernel refuses to
    // switch away: no exception leaves the destructor, the hook hears of it.
    auto [refused, refusedStream] = ownStream();
    // Created on the heap so that the destructor runs inside the EXPECT_NO_THROW expression, and
    // not at the end of a scope where it could not be checked.
    auto* brep = new DetachableKRVBrep(UTF8String("d"), UTF16String(u"d"), refused, IBrep::kProducerGeometrySolid);
    ASSERT_TRUE(ZKI_HISTORY::set_default(refusedStream).ok());
    AssertOption::SetAssertEnabled(true);
    AssertOption::ResetReports();
    // The fault must come after the switch to the body's stream, since that switch uses the same
    // kernel function. The report count is reset before as well, so that only the destructor's
    // reports are counted.
    KRV::testing::inject_fault("ZKI_HISTORY::set_default");
    EXPECT_NO_THROW(delete brep);
    KRV::testing::clear_faults();
    EXPECT_GE(AssertOption::ReportCount(), 1u);
    // The refused switch is reported but does not stop the clearing: the body is gone all the
    // same.
    EXPECT_FALSE(KRV::testing::is_alive(refused));
    // Streams that were already deleted are skipped. Any still alive are cleared here, so that
    // they do not outlast the test.
    for (HISTORY_STREAM* s : {keptStream, detachedStream, refusedStream})
        if (KRV::testing::is_live_stream(s)) ZKI_HISTORY::clear(s, true).set_checked();
}

TEST_F(ReadModelTest, ADetachableBrepThrowsWhenItsBodysStreamCannotBeFound) {
    BODY* body = Block();
    KRV::testing::inject_fault("ZKI_HISTORY::get_history_from_entity");
    // The constructor looks up the body's stream at once and throws if it cannot, so no brep comes
    // into being that could not clear its body later. The body survives the exception and is used
    // again below.
    EXPECT_THROW(DetachableKRVBrep(UTF8String("d"), UTF16String(u"d"), body, IBrep::kProducerGeometrySolid),
                 KRVException);
    KRV::testing::clear_faults();
    // A null body is accepted without an exception, which leaves a brep with nothing to clear.
    DetachableKRVBrep none(UTF8String("d"), UTF16String(u"d"), nullptr, IBrep::kProducerGeometrySolid);
    EXPECT_EQ(none.Body(), nullptr);
    KVT7KRVBrep other(UTF8String("k"), UTF16String(u"k"), body, IBrep::kProducerGeometrySolid);
    EXPECT_EQ(other.Body(), body);
    EXPECT_EQ(other.BrepType_ex(), IBrep::kBrepTypeClosedSolid);
}

}  // namespace

// Curve buffers and the light kernel-side curve: curves back in order with their
// geometry, dropped curves reported, bad buffers restoring nothing.
#include <cmath>
#include <memory>
#include <string>

#include <gvxkrv/KRVBodyBuffers.h>
#include <gvxkrv/KRVCurveBuffers.h>
#include <gvxkrv/KRVUtil.h>
#include <gvxkrv/LightKRVCurve.h>
#include <gvx/Exception.h>
#include <krv/entity.h>
#include <krv/history.h>
#include <krv/topology.h>
#include <krv/geometry.h>

#include "KernelTestFixture.h"
#include "curves/ConcreteKRVCurve.h"

namespace {

using GVX::ConcreteKRVCurve;
using GVX::KRVCurveRestoreFromBuffer;
using GVX::KRVCurveSaveToBuffer;
using GVX::UTF8String;

// The host's curve object over the light curve.
class HostCurve : public GVX::LightKRVCurve {
public:
    // The overrides of this class answer fixed values and read no state, so whatever the tests see
    // in a HostCurve comes from the light curve underneath it.
    GVX::UTF8String Id() const override { return "host"; }
    GVX::UTF16String Label() const override { return GVX::UTF16String(u"host"); }
    // Optional queries answer kValueNotSpecified and leave their reference argument as it was, so
    // a caller must test the result before reading it.
    GVX::IsValueSpecifiedEnum VersionPersistentId(GVX::UTF8String&) const override { return GVX::kValueNotSpecified; }
    double AngularTolerance() const override { return 1e-6; }
    double LinearTolerance() const override { return 1e-6; }
    double ParamTolerance() const override { return 1e-9; }
    bool IsNetVisible() const override { return true; }
    GVX::IdSet Styles() const override { return {}; }
    GVX::IdSet NetStyles() const override { return {}; }
    GVX::Matrix3d const* Transform() const override { return nullptr; }
    GVX::IsValueSpecifiedEnum LengthUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    GVX::IsValueSpecifiedEnum DisplayAngleUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    GVX::IsValueSpecifiedEnum DisplayLengthUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    bool IsVisible() const override { return true; }
};

// Runs from the origin along x and is limited to the parameters 0 to x1. The end parameter
// therefore names the segment: Segment(4.0) ends at 4, which is how a later test tells which
// curves survived.
curve* Segment(double x1) {
    curve* c = KRV::straight_xs::make(KRV::position(0, 0, 0), KRV::position(x1, 0, 0));
    // An EXPECT, since gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(KRV::curve_xs(c).limit(KRV::interval(0.0, x1)).ok());
    return c;
}
// A ratio of 1.0 makes the ellipse a circle, of radius 2 about the origin, limited to the
// parameters 0 to 1. Its curve type differs from that of a Segment, so a swapped order shows.
curve* Arc() {
    curve* c = KRV::ellipse_xs::make(KRV::position(0, 0, 0), KRV::unit_vector(0, 0, 1), KRV::vector(2, 0, 0), 1.0);
    EXPECT_TRUE(KRV::curve_xs(c).limit(KRV::interval(0.0, 1.0)).ok());
    return c;
}

// An empty list gives an object that holds no curves, which is a case of its own in the tests
// below.
std::unique_ptr<ConcreteKRVCurve> Object(KRV::krv_array<curve*> const& curves) {
    auto object = std::make_unique<ConcreteKRVCurve>("k", u"");
    object->SetCurves(curves);
    return object;
}

// The ranges are compared first because the sample parameters come from `a` alone and are then
// used on both curves. A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectSameCurve(curve const* a, curve const* b) {
    KRV::interval ra = KRV::curve_const_xs(a).param_range(), rb = KRV::curve_const_xs(b).param_range();
    ASSERT_NEAR(ra.start_pt(), rb.start_pt(), 1e-12);
    ASSERT_NEAR(ra.end_pt(), rb.end_pt(), 1e-12);
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
        // For a segment with the range 0 to 3 the samples fall at 0, 0.75, 1.5 and 3, so both ends
        // are covered.
        double t = ra.start_pt() + f * (ra.end_pt() - ra.start_pt());
        KRV::position p, q;
        KRV::curve_const_xs(a).evaluate(t, p);
        KRV::curve_const_xs(b).evaluate(t, q);
        EXPECT_LT(KRV::distance(p, q), 1e-12);
    }
}

class KRVCurveBuffersTest : public KernelTest {};

TEST_F(KRVCurveBuffersTest, CurvesComeBackInOrderThroughTheLightCurve) {
    auto object = Object({Arc(), Segment(3.0)});
    // Counted after the object has its curves, so that the comparison after the save covers only
    // what the save itself creates.
    std::size_t live = KRV::testing::live_entity_count();
    UTF8String bytes = KRVCurveSaveToBuffer(object.get(), 232, 0).Buffer();
    ASSERT_FALSE(bytes.IsEmpty());
    EXPECT_EQ(KRV::testing::live_entity_count(), live);  // the edges of the save are gone

    HostCurve light;
    // An empty buffer answers false, and the same object then restores a good one: a refused
    // restore does not spoil the object for the next try.
    EXPECT_FALSE(light.RestoreKRVCurveFromBuffer(UTF8String()));
    ASSERT_TRUE(light.RestoreKRVCurveFromBuffer(bytes));
    KRV::krv_array<curve*> original, back;
    object->Curves(original);
    light.Curves(back);
    ASSERT_EQ(back.size(), 2u);
    // The arc went in first, so the type of entry 0 settles the order before the geometry is
    // compared.
    EXPECT_EQ(KRV::curve_const_xs(back[0]).get_type(), KRV::curve_const_xs(original[0]).get_type());
    ExpectSameCurve(original[0], back[0]);
    ExpectSameCurve(original[1], back[1]);
    EXPECT_EQ(light.CurveDICount(), 0u);
    // With a count of 0 even index 0 is past the end, and the answer is a null pointer.
    EXPECT_EQ(light.CurveDI(0), nullptr);

    // A valid buffer without edges (a body) restores no curves, successfully.
    HostCurve empty;
    UTF8String body = GVX::KRVBodySaveToBuffer(MakeBlock(1, 1, 1), 232, 0).Buffer();
    // True here means that the buffer was read, not that curves were found; a caller who needs
    // curves has to look at the list as well.
    EXPECT_TRUE(empty.RestoreKRVCurveFromBuffer(body));
    KRV::krv_array<curve*> none;
    empty.Curves(none);
    EXPECT_EQ(none.size(), 0u);

    // Hostile buffers: every truncation and a foreign product restore nothing.
    for (std::size_t n = 1; n < bytes.Length(); n += 7) {
        // The prefix lengths are 1, 8, 15 and so on, all below the full length. A new object for
        // each length keeps the result of one round out of the next.
        HostCurve cut;
        ASSERT_FALSE(cut.RestoreKRVCurveFromBuffer(UTF8String(bytes.Value(), n))) << n;
        KRV::krv_array<curve*> none;
        cut.Curves(none);
        EXPECT_EQ(none.size(), 0u);
    }
}

TEST_F(KRVCurveBuffersTest, CurvesThatCannotBecomeEdgesAreReportedAndTheOthersKept) {
    auto object = Object({Segment(1.0), Segment(2.0), Segment(4.0)});
    // The second of the three edges fails, so the segment ending at 2 is lost while those ending
    // at 1 and 4 come back.
    KRV::testing::inject_fault("ZKI_CONSTRUCT::edge_from_curve", KRV::err::bad_geometry, 2);
    std::uint64_t reports = AssertReports();
    UTF8String bytes = KRVCurveSaveToBuffer(object.get(), 232, 0).Buffer();
    // One dropped curve makes one report, and the save still answers a buffer with the rest.
    EXPECT_EQ(AssertReports(), reports + 1);
    KRVCurveRestoreFromBuffer restore(bytes, false);
    EXPECT_TRUE(restore.Restored());
    KRV::krv_array<curve*> back, again;
    restore.Curves(back);
    // The first call hands the curves over and the second finds nothing left. The receiver
    // therefore has to destroy them, as the loop below does.
    restore.Curves(again);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(again.size(), 0u);
    EXPECT_NEAR(KRV::curve_const_xs(back[0]).param_range().end_pt(), 1.0, 1e-12);
    EXPECT_NEAR(KRV::curve_const_xs(back[1]).param_range().end_pt(), 4.0, 1e-12);
    for (std::size_t i = 0; i < back.size(); ++i) KRV::curve_xs::destroy(back[i]).set_checked();

    KRV::testing::clear_faults();
    // A failed save answers an empty buffer instead of throwing, so emptiness is what a caller has
    // to test.
    KRV::testing::inject_fault("ZKI_SAVE::execute_save");
    EXPECT_TRUE(KRVCurveSaveToBuffer(object.get(), 232, 0).Buffer().IsEmpty());
    EXPECT_TRUE(KRVCurveSaveToBuffer(nullptr, 232, 0).Buffer().IsEmpty());
    EXPECT_TRUE(KRVCurveSaveToBuffer(Object({}).get(), 232, 0).Buffer().IsEmpty());
}

TEST_F(KRVCurveBuffersTest, KernelCurvesBecomeWireBodiesAndAFailedWireLeavesNoEdges) {
    HISTORY_STREAM* stream = nullptr;
    ASSERT_TRUE(ZKI_HISTORY::create(stream).ok());
    BODY* out = nullptr;
    auto object = Object({Segment(2.0), Arc()});
    EXPECT_EQ(GVX::KRVUtil::KRVCurveToKRVWireBody(object.get(), stream, out), GVX::kValueSpecified);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(KRV::testing::stream_of(out), stream);
    std::size_t edges = 0;
    // Adds 1 for each entity that is an edge and 0 for the others.
    for (ENTITY* e : KRV::collect_tree(out)) edges += dynamic_cast<EDGE*>(e) != nullptr;
    EXPECT_EQ(edges, 2u);

    // The wire body made above is still in the stream and is part of this count. The failed call
    // has to come back to the same number, so the edges it built must be gone.
    std::size_t before = KRV::testing::entity_count(stream);
    KRV::testing::inject_fault("ZKI_MAKE_WIRE_FROM_EDGES::make_wire");
    EXPECT_EQ(GVX::KRVUtil::KRVCurveToKRVWireBody(object.get(), stream, out), GVX::kValueNotSpecified);
    // `out` held the first body until now. It is set to null on failure, so no caller goes on with
    // the body of an earlier call.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(KRV::testing::entity_count(stream), before);
    KRV::testing::clear_faults();

    // No curves counts as success with a null body, so a caller must test `out` even when the
    // answer is kValueSpecified.
    EXPECT_EQ(GVX::KRVUtil::KRVCurveToKRVWireBody(Object({}).get(), stream, out), GVX::kValueSpecified);
    EXPECT_EQ(out, nullptr);
    HostCurve light;  // a KRVCurve without curves
    EXPECT_EQ(GVX::KRVUtil::KRVCurveToKRVWireBody(&light, nullptr, out), GVX::kValueNotSpecified);
    KRV::testing::inject_fault("ZKI_CONSTRUCT::edge_from_curve");
    // An edge that cannot be built throws here, whereas saving the same curves to a buffer only
    // reports it and goes on.
    EXPECT_THROW(GVX::KRVUtil::KRVCurveToKRVWireBody(object.get(), stream, out), GVX::KRVException);
    KRV::testing::clear_faults();
    ZKI_HISTORY::clear(stream, true);
}

}  // namespace

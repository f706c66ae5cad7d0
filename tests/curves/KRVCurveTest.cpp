// Kernel-side curve objects: ownership of kernel curves, the adapter cache (also under
// concurrent first readers), the maker setters and the getters' answers.
#include "CurvesFixture.h"

#include <gvx/ICurveData.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/testing.h>

#include <atomic>
#include <set>
#include <thread>

#include "curves/ConcreteKRVCurve.h"

namespace {

using GVX::ConcreteKRVCurve;

class ConcreteKRVCurveTest : public CurvesTest {};

// Makes a straight kernel curve along the x axis from x0 to x1 and returns it as a raw pointer.
// The tests pass it straight into SetCurves, which makes the object its owner, so the tests do not
// delete it.
curve* Segment(double x0, double x1) {
    return KRV::straight_xs::make(KRV::position(x0, 0, 0), KRV::position(x1, 0, 0));
}


TEST_F(ConcreteKRVCurveTest, CacheHoldsOneAdapterPerCurveInOrderAndNullWhereNoneCanBeMade) {
    // The baseline is taken before the object exists, so the later counts are relative and do not
    // depend on what else is alive in the kernel.
    std::size_t const before = KRV::testing::live_entity_count();
    {
        ConcreteKRVCurve object("id", u"label");
        EXPECT_EQ(object.CurveDICount(), 0u);
        EXPECT_TRUE(ThrowsOutOfRange([&] { object.CurveDI(0); }));

        // The curve that needs a B-spline approximation sits between two straight ones, so a
        // failed adapter in the middle would show up as a shift of the third entry if failures
        // were dropped.
        object.SetCurves({Segment(0, 2), KernelCubicArch(), Segment(5, 6)});
        EXPECT_EQ(KRV::testing::live_entity_count(), before + 3);
        // The fault is armed after SetCurves and before the first CurveDICount, because that call
        // is what builds the adapters. It is cleared again before the entries are read, so the
        // null at index 1 also shows that a failure is remembered and not tried again.
        KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline);
        ASSERT_EQ(object.CurveDICount(), 3u);
        KRV::testing::clear_faults();
        EXPECT_NE(dynamic_cast<GVX::IStraightData*>(object.CurveDI(0)), nullptr);
        EXPECT_EQ(object.CurveDI(1), nullptr) << "a failed adapter keeps its place";
        auto* third = dynamic_cast<GVX::IStraightData*>(object.CurveDI(2));
        ASSERT_NE(third, nullptr);
        double xyz[3] = {};
        // On the segment from 5 to 6, parameter 0.5 gives x = 5.5. The first segment would give a
        // value between 0 and 2, so the result tells the two apart.
        ASSERT_EQ(third->Evaluate_ex(0.5, xyz), GVX::kDataSuccess);
        EXPECT_NEAR(xyz[0], 5.5, 1e-12) << "entry i reads curve i";
        EXPECT_EQ(object.CurveDI(2), third) << "the cache is kept between calls";
        EXPECT_TRUE(ThrowsOutOfRange([&] { object.CurveDI(3); }));

        KRV::krv_array<curve*> out;
        // Curves hands out the kernel curves themselves, so the middle one is present although its
        // adapter is null.
        object.Curves(out);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[1]->type(), KRV::curve_intcurve);

        // Replacing the curves destroys the old ones and refills the cache for the new.
        object.SetCurves({Segment(10, 11)});
        EXPECT_EQ(KRV::testing::live_entity_count(), before + 1);
        ASSERT_EQ(object.CurveDICount(), 1u);
        ASSERT_EQ(object.CurveDI(0)->Evaluate_ex(0.0, xyz), GVX::kDataSuccess);
        EXPECT_NEAR(xyz[0], 10.0, 1e-12);
    }
    EXPECT_EQ(KRV::testing::live_entity_count(), before) << "the object destroys its curves";
}

TEST_F(ConcreteKRVCurveTest, ConcurrentFirstReadersFillTheCacheOnce) {
    ConcreteKRVCurve object("id", u"");
    KRV::krv_array<curve*> curves;
    for (int i = 0; i < 64; ++i) curves.push_back(Segment(i, i + 0.5));
    object.SetCurves(curves);
    // The readers spin on this flag until all the threads have been created, so that their first
    // reads of the still empty cache overlap as much as possible.
    std::atomic<bool> go{false};
    // One set per reader, sized before the threads start. Each thread inserts only into its own
    // set, so the recording needs no lock.
    std::vector<std::set<GVX::ICurveData*>> seen(8);
    std::vector<std::thread> readers;
    for (std::size_t r = 0; r < seen.size(); ++r)
        readers.emplace_back([&, r] {
            while (!go.load()) std::this_thread::yield();
            // Odd readers reach the cache through CurveDICount first and even ones go directly to
            // CurveDI, so both ways of triggering the first fill race with each other.
            std::size_t const n = (r % 2) ? object.CurveDICount() : 64;
            for (std::size_t i = 0; i < n; ++i) seen[r].insert(object.CurveDI(i));
        });
    go = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(object.CurveDICount(), 64u);
    for (auto const& s : seen) EXPECT_EQ(s, seen[0]) << "every reader sees the same 64 adapters";
    // A set drops duplicates, so 64 entries mean that each index gave a different pointer.
    EXPECT_EQ(seen[0].size(), 64u);
}

TEST_F(ConcreteKRVCurveTest, GettersAnswerTheFieldsAndTheSetters) {
    ConcreteKRVCurve object("the id", u"the label");
    EXPECT_TRUE(object.IsThreadSafe());
    EXPECT_EQ(object.Id(), "the id");
    EXPECT_EQ(object.Label().Str(), u"the label");

    // The preset text shows that an unspecified id leaves the caller's argument untouched.
    GVX::UTF8String persistent("kept");
    EXPECT_EQ(object.VersionPersistentId(persistent), GVX::kValueNotSpecified);
    EXPECT_EQ(persistent, "kept");
    object.persistentId = "p-1";
    EXPECT_EQ(object.VersionPersistentId(persistent), GVX::kValueSpecified);
    EXPECT_EQ(persistent, "p-1");

    // Starts from a unit other than the expected one, so that kUnitNone afterwards proves the
    // getter wrote its answer.
    GVX::UnitTypeEnum unit = GVX::kUnitMetre;
    EXPECT_EQ(object.LengthUnit(unit), GVX::kValueSpecified) << "specified also for unit 0";
    EXPECT_EQ(unit, GVX::kUnitNone);
    unit = GVX::kUnitMetre;
    EXPECT_EQ(object.DisplayAngleUnit(unit), GVX::kValueSpecified);
    EXPECT_EQ(unit, GVX::kUnitNone);
    object.displayLengthUnit = GVX::kUnitInch;
    EXPECT_EQ(object.DisplayLengthUnit(unit), GVX::kValueSpecified);
    EXPECT_EQ(unit, GVX::kUnitInch);

    EXPECT_EQ(object.LinearTolerance(), GVX::MathUtil::kLINEARTOLERANCE);
    EXPECT_EQ(object.AngularTolerance(), GVX::MathUtil::kANGULARTOLERANCE);
    EXPECT_EQ(object.ParamTolerance(), GVX::MathUtil::kPARAMTOLERANCE);
    EXPECT_TRUE(object.IsVisible());
    EXPECT_TRUE(object.IsNetVisible());
    EXPECT_TRUE(object.Materials().IsEmpty());

    object.SetStyles(GVX::IdSet{"s1", "s2"});
    object.SetNetStyles(GVX::IdSet{"n1"});
    EXPECT_EQ(object.Styles().Size(), 2u);
    EXPECT_EQ(object.NetStyles().At(0), "n1");

    EXPECT_EQ(object.Transform(), nullptr);
    object.SetTransform(Translation(1, 2, 3));
    ASSERT_NE(object.Transform(), nullptr);
    EXPECT_EQ(*object.Transform(), Translation(1, 2, 3));
    // A default Matrix3d is the identity. Setting it must also remove the translation stored
    // before, not merely be ignored.
    object.SetTransform(GVX::Matrix3d());
    EXPECT_EQ(object.Transform(), nullptr) << "the identity leaves no transform";
}

}  // namespace

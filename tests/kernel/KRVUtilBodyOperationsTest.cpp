// KRVUtil body transforms: which kernel form runs, with which flag, and what the body
// becomes.
#include <cmath>
#include <string>

#include <gvx/Matrix3d.h>
#include <gvx/Transf.h>
#include <gvx/Units.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/testing_geometry.h>
#include <krv/topology.h>

#include "KernelTestFixture.h"
#include "support/RecordingEventManager.h"

namespace {

using GVX::KRVUtil;
using GVX::Matrix;
using GVX::Matrix3d;
using GVX::Transf;
using GVX::Vector;

class KRVUtilBodyOperationsTest : public KernelTest {
protected:
    GVXTest::RecordingEventManager m_manager;
};

TEST_F(KRVUtilBodyOperationsTest, PlacementsChooseTheRigidOrTheGeneralForm) {
    double c = std::cos(0.5), s = std::sin(0.5);
    Matrix rotation(Vector(c, s, 0), Vector(-s, c, 0), Vector(0, 0, 1));
    struct placement_case {
        char const* name;
        Matrix3d placement;
        bool flag;
        char const* operation;  // null: nothing runs
        double volume;
        char const* flagArgument;
    };
    placement_case cases[] = {
        {"identity", Matrix3d(), false, nullptr, 8.0, nullptr},
        {"rotation and move", Matrix3d(Transf(rotation, Vector(1, 2, 3), 1.0, true, false, false)), false,
         "ZKI_EUCLIDEAN_TRANSFORM::apply_transform", 8.0, nullptr},
        {"scale within zero tolerance", Matrix3d(Transf(Matrix(), Vector(1, 0, 0), 1.0 + 1e-12, false, false, false)),
         false, "ZKI_EUCLIDEAN_TRANSFORM::apply_transform", 8.0, nullptr},
        {"uniform scale 2", Matrix3d(Transf(Matrix(), Vector(0, 0, 0), 2.0, false, false, false)), false,
         "ZKI_AFFINE_TRANSFORM::apply_transform", 64.0, "true"},
        {"shear", Matrix3d(Transf(Matrix(Vector(1, 0.5, 0), Vector(0, 1, 0), Vector(0, 0, 1)), Vector(0, 0, 0), 1.0,
                                  false, false, true)),
         true, "ZKI_AFFINE_TRANSFORM::apply_transform", 8.0, "false"},
    };
    for (placement_case const& k : cases) {
        SCOPED_TRACE(k.name);
        BODY* body = MakeBlock(2, 2, 2);
        KRV::testing::clear_call_log();
        KRVUtil::ApplyTransformToBody(body, k.placement, &m_manager, k.flag);
        int rigid = KRV::testing::call_count("ZKI_EUCLIDEAN_TRANSFORM::apply_transform");
        auto affine = KRV::testing::calls_of("ZKI_AFFINE_TRANSFORM::apply_transform");
        EXPECT_EQ(rigid + static_cast<int>(affine.size()), k.operation ? 1 : 0);
        if (k.operation) {
            EXPECT_EQ(KRV::testing::call_count(k.operation), 1);
        }
        if (k.flagArgument) {
            ASSERT_EQ(affine.size(), 1u);
            EXPECT_NE(affine[0].args.find(k.flagArgument), std::string::npos) << affine[0].args;
        }
        EXPECT_NEAR(KRV::testing::volume(body), k.volume, 1e-9);
        EXPECT_TRUE(m_manager.WarningTexts().empty());
    }
}

TEST_F(KRVUtilBodyOperationsTest, FailuresWarnOrThrowAsEachMemberPromises) {
    BODY* body = MakeBlock(1, 1, 1);
    KRV::testing::inject_fault("ZKI_AFFINE_TRANSFORM::apply_transform");
    KRVUtil::ApplyTransformToBody(body, Matrix3d(Transf(Matrix(), Vector(0, 0, 0), 3.0, false, false, false)),
                                  &m_manager, false);
    KRVUtil::UnitScaleKRVBodyToTargetUnit(GVX::kUnitMetre, GVX::kUnitMillimetre, body, &m_manager);
    EXPECT_EQ(m_manager.WarningTexts(),
              (std::vector<std::string>{"apply_transform failed in KRVUtil::ApplyTransformToBody!",
                                        "ZKI_AFFINE_TRANSFORM::apply_transform failed!"}));
    KRV::testing::clear_faults();

    KRV::testing::inject_fault("ZKI_EUCLIDEAN_TRANSFORM::apply_transform");
    EXPECT_THROW(KRVUtil::ApplyEuclideanTransformToBody(body, KRV::translate_transf(KRV::vector(1, 0, 0))),
                 GVX::KRVException);
    KRVUtil::ApplyEuclideanTransformToBody(body, KRV::transf());  // the identity is not applied
    KRVUtil::ApplyEuclideanTransformToBody(nullptr, KRV::translate_transf(KRV::vector(1, 0, 0)));
    EXPECT_EQ(KRV::testing::call_count("ZKI_EUCLIDEAN_TRANSFORM::apply_transform"), 1);
}

TEST_F(KRVUtilBodyOperationsTest, UnitScalingRescalesTheBody) {
    struct unit_case {
        GVX::UnitTypeEnum from, to;
        double volume;
    };
    double cube = std::pow(GVX::UnitUtil::ScaleFactorToCM(GVX::kUnitMetre) /
                               GVX::UnitUtil::ScaleFactorToCM(GVX::kUnitMillimetre), 3);
    unit_case cases[] = {
        {GVX::kUnitNone, GVX::kUnitMetre, 1.0},
        {GVX::kUnitMetre, GVX::kUnitMetre, 1.0},
        {GVX::kUnitCentimetre, GVX::kUnitKernelModel, 1.0},  // equal factors: the identity
        {GVX::kUnitMetre, GVX::kUnitMillimetre, cube},
    };
    for (unit_case const& k : cases) {
        BODY* body = MakeBlock(1, 1, 1);
        KRV::testing::clear_call_log();
        KRVUtil::UnitScaleKRVBodyToTargetUnit(k.from, k.to, body, &m_manager);
        EXPECT_EQ(KRV::testing::call_count("ZKI_AFFINE_TRANSFORM::apply_transform"), k.volume == 1.0 ? 0 : 1);
        EXPECT_NEAR(KRV::testing::volume(body), k.volume, 1e-6 * k.volume);
    }
}

TEST_F(KRVUtilBodyOperationsTest, SliverLumpsAreRemovedAndFailuresWarn) {
    BODY* body = MakeBlock(1, 1, 1);
    BODY* thin = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(3, 0, 0), KRV::position(4, 1, 0.001), thin).ok());
    LUMP* sliver = thin->lumps().front();
    thin->remove_lump(sliver);
    body->add_lump(sliver);
    ASSERT_EQ(body->lumps().size(), 2u);
    EXPECT_FALSE(KRVUtil::RepairSliverVolumes(body, 1e-4, &m_manager));  // thicker than that: kept
    EXPECT_EQ(body->lumps().size(), 2u);
    EXPECT_TRUE(KRVUtil::RepairSliverVolumes(body, 0.01, &m_manager));
    EXPECT_EQ(body->lumps().size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(body), 1.0, 1e-9);
    EXPECT_TRUE(m_manager.WarningTexts().empty());

    KRV::testing::inject_fault("ZKI_HEAL::repair_sliver_volumes");
    EXPECT_FALSE(KRVUtil::RepairSliverVolumes(body, 0.01, &m_manager));
    EXPECT_EQ(m_manager.WarningTexts(),
              std::vector<std::string>{"KRVUtil::RepairSliverVolumes: ZKI_HEAL::repair_sliver_volumes failed!"});
    EXPECT_FALSE(KRVUtil::RepairSliverVolumes(nullptr, 0.01, &m_manager));
}

}  // namespace

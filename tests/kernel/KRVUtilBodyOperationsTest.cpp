// KRVUtil body operations: which kernel transform form runs, with which flag, and what
// the body becomes; approximation of a body's geometry by B-splines.
#include <cmath>
#include <string>

#include <map>
#include <optional>

#include <gvx/Exception.h>
#include <gvx/KRVApproximationSettings.h>
#include <gvx/Matrix3d.h>
#include <gvx/Transf.h>
#include <gvx/Units.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/approx_body.h>
#include <krv/boolean.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/modeler.h>
#include <krv/testing_geometry.h>
#include <krv/topology.h>
#include <krv/transform.h>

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
    // Collects the warnings of one test. They add up within it, so a check inside a loop also
    // covers the rounds before.
    GVXTest::RecordingEventManager m_manager;
};

TEST_F(KRVUtilBodyOperationsTest, PlacementsChooseTheRigidOrTheGeneralForm) {
    double c = std::cos(0.5), s = std::sin(0.5);
    // The three vectors have length 1 and stand at right angles, so the placement is rigid and the
    // volume stays at 8.
    Matrix rotation(Vector(c, s, 0), Vector(-s, c, 0), Vector(0, 0, 1));
    struct placement_case {
        char const* name;
        Matrix3d placement;
        bool flag;
        // Names the one kernel call that is expected for the row.
        char const* operation;  // null: nothing runs
        double volume;
        // The text to look for in the logged arguments of the general transform; null skips that
        // check.
        char const* flagArgument;
    };
    // The volumes follow from the 2 x 2 x 2 block. A scale of 2 gives 8 * 2 * 2 * 2 = 64, and the
    // shear has determinant 1 and keeps 8. A scale that is off by 1e-12 still counts as rigid.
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
        // Cleared after the block is built, so the log holds only what the transform does in this
        // round.
        KRV::testing::clear_call_log();
        KRVUtil::ApplyTransformToBody(body, k.placement, &m_manager, k.flag);
        int rigid = KRV::testing::call_count("ZKI_EUCLIDEAN_TRANSFORM::apply_transform");
        auto affine = KRV::testing::calls_of("ZKI_AFFINE_TRANSFORM::apply_transform");
        // Checks the sum, so a placement that ran both forms would fail even though the expected
        // one was among them.
        EXPECT_EQ(rigid + static_cast<int>(affine.size()), k.operation ? 1 : 0);
        if (k.operation) {
            EXPECT_EQ(KRV::testing::call_count(k.operation), 1);
        }
        if (k.flagArgument) {
            ASSERT_EQ(affine.size(), 1u);
            // The kernel gets the opposite of the flag passed in: false arrives as "true" in the
            // scaling row and true as "false" in the shear row.
            EXPECT_NE(affine[0].args.find(k.flagArgument), std::string::npos) << affine[0].args;
        }
        EXPECT_NEAR(KRV::testing::volume(body), k.volume, 1e-9);
        EXPECT_TRUE(m_manager.WarningTexts().empty());
    }
}

TEST_F(KRVUtilBodyOperationsTest, FailuresWarnOrThrowAsEachMemberPromises) {
    BODY* body = MakeBlock(1, 1, 1);
    KRV::testing::inject_fault("ZKI_AFFINE_TRANSFORM::apply_transform");
    // A scale of 3 is not rigid, so this takes the general form and meets the injected fault.
    KRVUtil::ApplyTransformToBody(body, Matrix3d(Transf(Matrix(), Vector(0, 0, 0), 3.0, false, false, false)),
                                  &m_manager, false);
    // Runs into the same fault. Both members swallow the error and leave a warning, each with its
    // own text, in the order of the calls.
    KRVUtil::UnitScaleKRVBodyToTargetUnit(GVX::kUnitMetre, GVX::kUnitMillimetre, body, &m_manager);
    EXPECT_EQ(m_manager.WarningTexts(),
              (std::vector<std::string>{"apply_transform failed in KRVUtil::ApplyTransformToBody!",
                                        "ZKI_AFFINE_TRANSFORM::apply_transform failed!"}));
    KRV::testing::clear_faults();

    KRV::testing::inject_fault("ZKI_EUCLIDEAN_TRANSFORM::apply_transform");
    // This member takes no event manager, so its failure can only leave as an exception.
    EXPECT_THROW(KRVUtil::ApplyEuclideanTransformToBody(body, KRV::translate_transf(KRV::vector(1, 0, 0))),
                 GVX::KRVException);
    KRVUtil::ApplyEuclideanTransformToBody(body, KRV::transf());  // the identity is not applied
    KRVUtil::ApplyEuclideanTransformToBody(nullptr, KRV::translate_transf(KRV::vector(1, 0, 0)));
    // Only the throwing call reached the kernel; the identity and the null body returned before
    // it.
    EXPECT_EQ(KRV::testing::call_count("ZKI_EUCLIDEAN_TRANSFORM::apply_transform"), 1);
}

TEST_F(KRVUtilBodyOperationsTest, UnitScalingRescalesTheBody) {
    struct unit_case {
        GVX::UnitTypeEnum from, to;
        double volume;
    };
    // The ratio of the two factors is a length scale, so the volume grows with its cube. With 100
    // cm for a metre and 0.1 cm for a millimetre that is 1000 cubed, or 1e9.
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
        // A volume of exactly 1.0 in the table also marks the rows where no transform may run. The
        // exact comparison works because those rows hold the literal 1.0.
        EXPECT_EQ(KRV::testing::call_count("ZKI_AFFINE_TRANSFORM::apply_transform"), k.volume == 1.0 ? 0 : 1);
        // The tolerance grows with the volume, since a fixed 1e-6 would be too strict for a volume
        // near 1e9.
        EXPECT_NEAR(KRV::testing::volume(body), k.volume, 1e-6 * k.volume);
    }
}

TEST_F(KRVUtilBodyOperationsTest, SliverLumpsAreRemovedAndFailuresWarn) {
    BODY* body = MakeBlock(1, 1, 1);
    BODY* thin = nullptr;
    // A slab of 1 x 1 with a thickness of 0.001, to serve as the sliver.
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(3, 0, 0), KRV::position(4, 1, 0.001), thin).ok());
    LUMP* sliver = thin->lumps().front();
    // Taken out of its own body before it is added to the other, so the lump never belongs to two
    // bodies.
    thin->remove_lump(sliver);
    body->add_lump(sliver);
    ASSERT_EQ(body->lumps().size(), 2u);
    // The limit of 0.0001 is below the thickness of 0.001, so nothing is removed and the answer is
    // false. The limit of 0.01 below is above it, and the slab goes.
    EXPECT_FALSE(KRVUtil::RepairSliverVolumes(body, 1e-4, &m_manager));  // thicker than that: kept
    EXPECT_EQ(body->lumps().size(), 2u);
    EXPECT_TRUE(KRVUtil::RepairSliverVolumes(body, 0.01, &m_manager));
    EXPECT_EQ(body->lumps().size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(body), 1.0, 1e-9);
    EXPECT_TRUE(m_manager.WarningTexts().empty());

    KRV::testing::inject_fault("ZKI_HEAL::repair_sliver_volumes");
    // The answer is false as in the case with nothing to remove; only the warning tells a failure
    // from that.
    EXPECT_FALSE(KRVUtil::RepairSliverVolumes(body, 0.01, &m_manager));
    EXPECT_EQ(m_manager.WarningTexts(),
              std::vector<std::string>{"KRVUtil::RepairSliverVolumes: ZKI_HEAL::repair_sliver_volumes failed!"});
    EXPECT_FALSE(KRVUtil::RepairSliverVolumes(nullptr, 0.01, &m_manager));
}

// A 4 x 4 x 2 block with a through hole of radius 1, an id on every face and edge, a
// named attribute on every face and the shell, and an id on the body.
BODY* TaggedBlockWithHole() {
    BODY* body = nullptr;
    BODY* drill = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(4, 4, 2), body).ok());
    // The drill runs from z = -1 to 3 and so sticks out of the block by 1 at both ends. Its end
    // faces do not lie on the block's faces, and the hole goes right through.
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(KRV::position(2, 2, -1), KRV::position(2, 2, 3), 1, 1, 1, nullptr,
                                                   drill)
                    .ok());
    // The tool comes first and the result stays in `body`, which is why the ids are attached only
    // after this call.
    EXPECT_TRUE(ZKI_BOOLEAN::do_full_boolean(drill, body, BOOL_SUBTRACT).ok());
    KRVUtil::AttachDxidToKRVEntity(body, "B", "body");
    int i = 0;
    for (ENTITY* e : KRV::collect_tree(body)) {
        // Counts every entity, tagged or not, so the ids are unique but have gaps. The tests rely
        // on this to find a face again by its id.
        std::string id = std::to_string(i++);
        if (dynamic_cast<FACE*>(e) || dynamic_cast<EDGE*>(e)) KRVUtil::AttachDxidToKRVEntity(e, id.c_str(), "n");
        if (dynamic_cast<FACE*>(e) || dynamic_cast<SHELL*>(e))
            KRVUtil::AttachGenericAttributeToKRVEntity(e, "colour", ("c" + id).c_str());
    }
    return body;
}

// Per face id: its area and its outward normal at its first vertex.
struct face_print {
    double area;
    KRV::unit_vector normal;
};
std::map<std::string, face_print> FacePrints(BODY* body) {
    std::map<std::string, face_print> out;
    for (ENTITY* e : KRV::collect_tree(body)) {
        auto* face = dynamic_cast<FACE*>(e);
        if (!face) continue;
        // The start of the first edge of the first loop, a point that is sure to lie on the face.
        KRV::position p = face->loops().front()->start()->edge()->start()->point();
        KRV::surface_const_xs s(face->geometry());
        KRV::par_pos uv;
        EXPECT_TRUE(s.param(p, uv));
        KRV::unit_vector n = s.eval_normal(uv);
        // The surface normal points out of the body only when the face is not reversed, so it is
        // flipped for the others.
        if (face->reversed()) n = KRV::unit_vector(-n);
        // Faces with equal ids would overwrite each other; the caller compares the map's size with
        // the face count to rule that out.
        out[KRVUtil::EntityDxid(face).Str()] = {KRV::testing::area(face), n};
    }
    return out;
}

// Asks the kernel for the B-spline form of the face's surface and reads whether it is rational.
// The returned definition belongs to this function and is destroyed before it returns.
bool Rational(FACE const* face) {
    bs3_surf_def* def = nullptr;
    double achieved = 0;
    EXPECT_TRUE(ZKI_APPROX_SURFACE(face->geometry()).get_approx(def, achieved).ok());
    bool rational = KRV::bs3_surface_const_xs(def).rational();
    KRV::bs3_surface_xs::destroy(def);
    return rational;
}

TEST_F(KRVUtilBodyOperationsTest, ApproximationMakesEveryFaceAndEdgeABsplineAndKeepsTheBody) {
    struct version_case {
        char const* name;
        // Without a value the settings keep their initial state, and no save version may be passed
        // to the kernel.
        std::optional<int> version;
        bool rationalHole;  // the hole's side keeps its exact rational form
        bool placed;        // the body has a transform of its own
    };
    version_case cases[] = {
        {"no version", std::nullopt, true, false},
        {"current version", KRV::get_major_version(), true, false},
        {"version without rational splines", ZKI_APPROX_BODY::first_rational_save_version - 10, false, false},
        {"placed body", std::nullopt, true, true},
    };
    // The block has 4 * 4 * 2 = 32 and the hole takes pi * 1 * 1 * 2 out of it, which leaves about
    // 25.717.
    double exact = 32.0 - 2.0 * M_PI;
    for (version_case const& k : cases) {
        SCOPED_TRACE(k.name);
        BODY* body = TaggedBlockWithHole();
        KRV::transf placement = KRV::translate_transf(KRV::vector(10, 0, 0));
        if (k.placed) {
            // Gives the body a transform of its own and leaves the geometry where it was, so the
            // approximation has to work beside it.
            ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::set_transform(body, placement, 1).ok());
        }
        HISTORY_STREAM* stream = KRV::testing::stream_of(body);
        std::vector<std::string> attributes = attributes_of(body);
        // Everything to be compared is read before the approximation, since the body is changed in
        // place.
        std::map<std::string, face_print> before = FacePrints(body);
        std::size_t faces = count_of<FACE>(body), edges = count_of<EDGE>(body), vertices = count_of<VERTEX>(body);
        // Six faces of the block and the side of the hole.
        ASSERT_EQ(faces, 7u);
        ASSERT_EQ(before.size(), faces);

        GVX::EditableKRVApproximationSettings settings;
        if (k.version) settings.SetApproxForKVTVersion(*k.version);
        KRV::testing::clear_call_log();
        KRVUtil::ApproximateKRVBODY(body, &settings);
        EXPECT_EQ(KRV::testing::call_count("ZKI_APPROX_BODY::set_approx_for_save_version"), k.version ? 1 : 0);
        EXPECT_EQ(KRV::testing::call_count("ZKI_APPROX_BODY::approx"), 1);

        // The caller's pointer must stay valid: the geometry is replaced, not the body.
        ASSERT_TRUE(KRV::is_alive(body));
        EXPECT_EQ(KRV::testing::stream_of(body), stream);
        // A body transform stays apart from the geometry.
        ASSERT_EQ(body->transform() != nullptr, k.placed);
        if (k.placed) {
            EXPECT_DOUBLE_EQ(body->transform()->translation().x(), 10.0);
        }
        EXPECT_TRUE(KRV::testing::is_valid(body));
        EXPECT_NEAR(KRV::testing::volume(body), exact, 1e-6 * exact);
        EXPECT_EQ(count_of<FACE>(body), faces);
        // The hole's side, a spline face now, keeps a seam as spline faces do.
        EXPECT_EQ(count_of<EDGE>(body), edges + 1);
        // One more edge but no new vertex, so the seam runs between vertices that were there
        // before.
        EXPECT_EQ(count_of<VERTEX>(body), vertices);
        EXPECT_EQ(attributes_of(body), attributes);
        int rationalFaces = 0;
        for (ENTITY* e : KRV::collect_tree(body)) {
            // Covers replaced geometry as well: anything created in another stream would not be
            // cleared together with the body.
            EXPECT_EQ(KRV::testing::stream_of(e), stream) << e->type_name();
            if (auto* face = dynamic_cast<FACE*>(e)) {
                EXPECT_EQ(KRV::surface_const_xs(face->geometry()).get_type(), KRV::surface_spline);
                rationalFaces += Rational(face);
            }
            if (auto* edge = dynamic_cast<EDGE*>(e)) {
                EXPECT_EQ(KRV::curve_const_xs(edge->geometry()).get_type(), KRV::curve_intcurve);
            }
        }
        // At most the side of the hole can be rational. The planes are not, and for a save version
        // below the rational limit the hole is not either.
        EXPECT_EQ(rationalFaces, k.rationalHole ? 1 : 0);
        // Each face, found by its id, keeps its area and faces the same way.
        std::map<std::string, face_print> after = FacePrints(body);
        ASSERT_EQ(after.size(), before.size());
        for (auto const& [id, print] : before) {
            SCOPED_TRACE("face " + id);
            ASSERT_EQ(after.count(id), 1u);
            EXPECT_NEAR(after[id].area, print.area, 1e-6 * print.area);
            // For unit vectors the product is 1 when they agree and -1 when a face is turned
            // inside out; 0.999 allows about 2.6 degrees.
            EXPECT_GT(after[id].normal % print.normal, 0.999);
        }
    }
}

TEST_F(KRVUtilBodyOperationsTest, ApproximationFailuresReachTheCallerAsKernelErrors) {
    BODY* body = MakeBlock(1, 2, 3);
    GVX::EditableKRVApproximationSettings settings;
    // Answers 0 when nothing is thrown. It captures by reference, so each call uses the settings
    // and faults of that moment.
    auto errorOf = [&]() {
        try {
            KRVUtil::ApproximateKRVBODY(body, &settings);
        } catch (GVX::KRVException const& e) {
            return e.KRVErrorNumber();
        }
        return 0;
    };
    KRV::testing::inject_fault("ZKI_APPROX_BODY::approx", 123456);
    // The kernel's number arrives unchanged in the exception, even one that is made up for the
    // test.
    EXPECT_EQ(errorOf(), 123456);
    KRV::testing::clear_faults();
    settings.SetApproxForKVTVersion(KRV::get_major_version() + 1);  // a version the kernel cannot save
    EXPECT_EQ(errorOf(), KRV::err::restore_version);
    // The body is left as it was; null arguments do nothing.
    EXPECT_EQ(KRV::surface_const_xs(body->lumps().front()->shells().front()->faces().front()->geometry()).get_type(),
              KRV::surface_plane);
    // The block of 1 x 2 x 3 still has volume 6 after both failures.
    EXPECT_NEAR(KRV::testing::volume(body), 6.0, 1e-9);
    KRV::testing::clear_call_log();
    // The settings still hold the version refused above, yet nothing throws: the null body is
    // noticed before they are used.
    KRVUtil::ApproximateKRVBODY(nullptr, &settings);
    KRVUtil::ApproximateKRVBODY(body, nullptr);
    EXPECT_EQ(KRV::testing::call_count("ZKI_APPROX_BODY::approx"), 0);
}

}  // namespace

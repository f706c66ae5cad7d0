// Booleans, extrusion and transforms through the engine: exact volumes, the result in
// the blank, attributes carried through the history.
#include <algorithm>
#include <string>

#include "geometry_fixture.h"
#include "krv/boolean.h"
#include "krv/extrude.h"
#include "krv/transform.h"

using KRV::position;

namespace {



// All three radii passed are r, which keeps the wall straight. A failed construction only records
// a test failure here, and the caller still gets b, which starts as null.
BODY* cylinder(position const& bottom, position const& top, double r) {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(bottom, top, r, r, r, nullptr, b).ok());
    return b;
}

// The planar face of a sheet: a w x h rectangle on z = 0 (normal +z), from the engine.
FACE* rectangle_face(double w, double h) {
    BODY* block = nullptr;
    // The block hangs below the plane, from z = -1 to z = 0, so its upper face lies on z = 0 and
    // its outward normal is +z.
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(position(0, 0, -1), position(w, h, 0), block).ok());
    for (FACE* f : KRV::entity_iterator<BODY, FACE>(block)) {
        bool top = true;
        // A side face has two corners at z = -1 and the lower face has four, so just the upper
        // face keeps the flag true. The face handed back still belongs to its block.
        for (VERTEX* v : KRV::entity_iterator<FACE, VERTEX>(f)) top = top && std::fabs(v->point().z()) < 1e-9;
        if (top) return f;
    }
    // Reached when no face lies on z = 0; the caller has to check for null.
    return nullptr;
}

}  // namespace

TEST_F(KrvGeometry, BooleansOfBlocksHaveExactVolumes) {
    struct row {
        char const* what;
        BOOL_TYPE type;
        position tool_lo, tool_hi;
        // The blank has volume 8 and each tool here but the last also has 8. The shifted pairs
        // overlap in a unit cube, so unite gives 8 + 8 - 1 = 15 and either subtraction 8 - 1 = 7;
        // the touching pair overlaps in nothing and gives 16.
        double volume;
        // The touching unite loses the shared face from both blocks and does not merge the
        // coplanar sides: 5 + 5 = 10. A corner subtraction keeps six cut or whole faces and gains
        // three from the other block, which makes 9.
        std::size_t faces;
    } const rows[] = {
        {"unite with a touching block", BOOL_UNITE, position(2, 0, 0), position(4, 2, 2), 16.0, 10},
        {"unite with a shifted block", BOOL_UNITE, position(1, 1, 1), position(3, 3, 3), 15.0, 12},
        {"intersect", BOOL_INTERSECT, position(1, 1, 1), position(3, 3, 3), 1.0, 6},
        {"subtract", BOOL_SUBTRACT, position(1, 1, 1), position(3, 3, 3), 7.0, 9},
        {"tool minus blank", BOOL_REVERSE_SUBTRACT, position(1, 1, 1), position(3, 3, 3), 7.0, 9},
        {"intersect with a block apart: nothing left", BOOL_INTERSECT, position(5, 5, 5), position(6, 6, 6), 0.0, 0},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        // Both bodies are made anew for each row, because the call changes the blank and uses up
        // the tool.
        BODY* blank = block(position(0, 0, 0), position(2, 2, 2));
        BODY* tool = block(r.tool_lo, r.tool_hi);
        // The tool comes first and the blank second, and the result is read from the blank. The
        // order matters for the two subtractions.
        ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(tool, blank, r.type).ok());
        EXPECT_FALSE(KRV::is_alive(tool)) << "the tool is consumed";
        EXPECT_NEAR(KRV::testing::volume(blank), r.volume, 1e-9);
        EXPECT_EQ(count_topology(blank).faces, r.faces);
        // An empty body is no closed solid, so this row must leave before the two checks below.
        if (r.faces == 0) {
            EXPECT_TRUE(blank->lumps().empty()) << "an empty result leaves the blank empty";
            continue;
        }
        EXPECT_TRUE(KRV::testing::is_valid(blank));
        EXPECT_TRUE(KRV::BODY_const_xs(blank).is_closed_solid());
    }
    // The section: where the two boundaries cross, a closed hexagon of unit edges.
    BODY* blank = block(position(0, 0, 0), position(2, 2, 2));
    // Each of the tool's faces x = 1, y = 1 and z = 1 crosses two faces of the blank in a segment
    // of length 1. For x = 1 these lie on y = 2 and z = 2, and the three faces together give six
    // edges.
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(block(position(1, 1, 1), position(3, 3, 3)), blank, BOOL_SECTION).ok());
    EXPECT_TRUE(KRV::BODY_const_xs(blank).is_wire_body());
    std::vector<EDGE*> edges = all<EDGE>(blank);
    EXPECT_EQ(edges.size(), 6u);
    for (EDGE* e : edges) EXPECT_NEAR((e->end()->point() - e->start()->point()).len(), 1.0, 1e-9);
}

TEST_F(KrvGeometry, BlockMinusCylinderLosesTheCylindersVolume) {
    // h is the length of the tool, not the depth of the hole: the cylinder runs from z = -1 to z =
    // 3 and passes right through the plate, which fills z = 0 to 2.
    double r = 0.5, h = 4.0;
    BODY* blank = block(position(0, 0, 0), position(4, 4, 2));
    BODY* tool = cylinder(position(2, 2, -1), position(2, 2, h - 1), r);
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(tool, blank, BOOL_SUBTRACT).ok());
    // The removed height is the plate's thickness of 2, so about 1.571 of the 32 goes.
    EXPECT_NEAR(KRV::testing::volume(blank), 32.0 - kPi * r * r * 2.0, 1e-9);
    EXPECT_TRUE(KRV::testing::is_valid(blank));
    // The hole's side: a cylinder face with two circular loops, as the kernel keeps it.
    int hole_faces = 0;
    // A cylinder reports the type surface_cone, so this test picks out the hole's side and passes
    // over the planar faces. Its two loops are the rims at z = 0 and z = 2.
    for (FACE* f : all<FACE>(blank))
        if (KRV::surface_const_xs(f->geometry()).get_type() == KRV::surface_cone) {
            ++hole_faces;
            EXPECT_EQ(f->loops().size(), 2u);
        }
    EXPECT_EQ(hole_faces, 1);
}

TEST_F(KrvGeometry, BooleanAnswersInTheBlankAndCarriesAttributes) {
    BODY* blank = block(position(0, 0, 0), position(2, 2, 2));
    BODY* tool = block(position(1, 1, 1), position(3, 3, 3));
    name(blank, "blank");
    name(blank->lump(), "blank lump");
    name(blank->lump()->shell(), "blank shell");
    int i = 0;
    for (FACE* f : all<FACE>(blank)) name(f, "blank face " + std::to_string(i++));
    // The tool's faces share one name, since the check at the end needs just their number.
    for (FACE* f : all<FACE>(tool)) name(f, "tool face");
    // Both bodies get the same shift, so their position relative to each other and the volume of 7
    // stay as without it. The names are set before this and must survive it too.
    blank->set_transform(KRV::translate_transf(KRV::vector(10, 0, 0)));
    tool->set_transform(KRV::translate_transf(KRV::vector(10, 0, 0)));
    // Noted before the call, because the result has to stay in the blank's own stream.
    HISTORY_STREAM* before = KRV::testing::stream_of(blank);

    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(tool, blank, BOOL_SUBTRACT).ok());
    EXPECT_EQ(KRV::testing::stream_of(blank), before);
    EXPECT_EQ(name_of(blank), "blank");
    EXPECT_EQ(name_of(blank->lump()), "blank lump");
    EXPECT_EQ(name_of(blank->lump()->shell()), "blank shell");
    ASSERT_NE(blank->transform(), nullptr) << "the blank keeps its transform";
    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(blank, box).ok());
    // The box includes the body's transform: the blank's own lowest x is 0, and the shift of 10
    // brings it to 10.
    EXPECT_NEAR(box.low().x(), 10.0, 1e-9);
    EXPECT_NEAR(KRV::testing::volume(blank), 7.0, 1e-9);
    // Six faces of the blank survive (three whole, three cut), three come from the tool.
    int from_blank = 0, from_tool = 0;
    for (FACE* f : all<FACE>(blank)) {
        std::string n = name_of(f);
        // rfind with position 0 tests for a prefix, so "blank face 3" counts whatever its index.
        if (n.rfind("blank face", 0) == 0) ++from_blank;
        if (n == "tool face") ++from_tool;
    }
    EXPECT_EQ(from_blank, 6);
    EXPECT_EQ(from_tool, 3);
}

TEST_F(KrvGeometry, BooleanRefusalsLeaveBothBodies) {
    BODY* blank = block(position(0, 0, 0), position(2, 2, 2));
    BODY* tool = block(position(1, 1, 1), position(3, 3, 3));
    struct row {
        char const* what;
        BODY* tool;
        BODY* blank;
        // Held as an int so that the table can also carry 9, which lies outside the enumeration;
        // the cast is made at the call.
        int type;
        int error;
    } const rows[] = {
        {"null tool", nullptr, blank, BOOL_UNITE, KRV::err::null_argument},
        {"same body", blank, blank, BOOL_UNITE, KRV::err::bad_argument},
        {"unsupported type", tool, blank, BOOL_UNSUPPORTED, KRV::err::bad_argument},
        {"type out of range", tool, blank, 9, KRV::err::bad_argument},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ZKI_BOOLEAN::do_full_boolean(r.tool, r.blank, static_cast<BOOL_TYPE>(r.type)).error_number(),
                  r.error);
        // The tool is checked in the rows that pass another body as well, so it must outlive all
        // four refusals and is still there for the fault test below.
        EXPECT_TRUE(KRV::is_alive(tool));
        // Still 2 x 2 x 2 = 8: a refused call must not have touched the blank.
        EXPECT_NEAR(KRV::testing::volume(blank), 8.0, 1e-9);
    }
    // The count of 1 makes just the next call fail. The call after it works on the same two
    // bodies, which shows that the failed one left them usable.
    KRV::testing::inject_fault("ZKI_BOOLEAN::do_full_boolean", KRV::err::injected_fault, 1);
    EXPECT_EQ(ZKI_BOOLEAN::do_full_boolean(tool, blank, BOOL_UNITE).error_number(), KRV::err::injected_fault);
    EXPECT_TRUE(KRV::is_alive(tool));
    // This call succeeds and uses up the tool, so nothing after it may touch that body.
    EXPECT_TRUE(ZKI_BOOLEAN::do_full_boolean(tool, blank, BOOL_UNITE).ok()) << "only the first call fails";
    EXPECT_NEAR(KRV::testing::volume(blank), 15.0, 1e-9);
}

TEST_F(KrvGeometry, HundredHolesKeepEveryFaceAttribute) {
    BODY* plate = block(position(0, 0, 0), position(20, 10, 1));
    int i = 0;
    for (FACE* f : all<FACE>(plate)) name(f, "plate " + std::to_string(i++));
    double r = 0.3;
    for (int k = 0; k < 100; ++k) {
        // Ten columns 2 apart and ten rows 1 apart; k / 10 is an integer division. Hole 37 sits at
        // x = 1 + 7 * 2 = 15 and y = 0.5 + 3 = 3.5. With radius 0.3 neighbours stay at least 0.4
        // apart and 0.2 inside the rim, so no hole cuts another.
        double x = 1.0 + (k % 10) * 2.0, y = 0.5 + (k / 10) * 1.0;
        // The drill sticks out of the plate by 1 on both sides, so its end caps leave no face
        // behind and each hole adds just its side face.
        BODY* drill = cylinder(position(x, y, -1), position(x, y, 2), r);
        for (FACE* f : all<FACE>(drill)) name(f, "hole " + std::to_string(k));
        ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(drill, plate, BOOL_SUBTRACT).ok()) << "hole " << k;
    }
    // Each hole removes pi * 0.09 * 1, together about 28.27 of the 200.
    EXPECT_NEAR(KRV::testing::volume(plate), 200.0 - 100 * kPi * r * r, 1e-6);
    EXPECT_TRUE(KRV::testing::is_valid(plate));
    std::vector<int> holes(100, 0);
    int plate_faces = 0, unnamed = 0;
    for (FACE* f : all<FACE>(plate)) {
        std::string n = name_of(f);
        if (n.rfind("plate ", 0) == 0)
            ++plate_faces;
        else if (n.rfind("hole ", 0) == 0)
            ++holes[std::stoi(n.substr(5))];
        else
            ++unnamed;
    }
    // The upper and lower faces are cut a hundred times, yet each stays one face and keeps its
    // name.
    EXPECT_EQ(plate_faces, 6);
    EXPECT_EQ(unnamed, 0);
    // A count of 0 would mean a lost name or face, a count of 2 a side face split in two.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(holes[k], 1) << "hole " << k << " has its side face";
}

TEST_F(KrvGeometry, ExtrusionSidesCarryTheirProfileEdges) {
    FACE* face = rectangle_face(3, 2);
    ASSERT_NE(face, nullptr);
    name(face, "profile");
    int i = 0;
    for (EDGE* e : KRV::entity_iterator<FACE, EDGE>(face)) name(e, "edge " + std::to_string(i++));
    struct row {
        char const* what;
        // The volume is the profile's area times the rise along its normal, 6 * 4 = 24 in both
        // rows; the sideways part of the oblique direction adds nothing.
        KRV::vector direction;
    } const rows[] = {{"straight up", KRV::vector(0, 0, 4)}, {"oblique", KRV::vector(1, 1, 4)}};
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        ZKI_EXTRUDE extrude;
        // set has to succeed before compute, which works on the face and direction given here.
        ASSERT_TRUE(extrude.set(face, r.direction).ok());
        BODY* prism = nullptr;
        ASSERT_TRUE(extrude.compute(prism).ok());
        EXPECT_NEAR(KRV::testing::volume(prism), 24.0, 1e-9);
        EXPECT_TRUE(KRV::BODY_const_xs(prism).is_closed_solid());
        // The two end faces carry the name of the profile face, and each side face that of the
        // edge it was swept from.
        std::vector<std::string> sides, ends;
        for (FACE* f : all<FACE>(prism)) {
            std::string n = name_of(f);
            (n == "profile" ? ends : sides).push_back(n);
        }
        EXPECT_EQ(ends.size(), 2u);
        // Sorted because the order of the faces in the prism is not part of the check.
        std::sort(sides.begin(), sides.end());
        EXPECT_EQ(sides, (std::vector<std::string>{"edge 0", "edge 1", "edge 2", "edge 3"}));
        EXPECT_TRUE(KRV::is_alive(face)) << "the profile stays";
    }
    ZKI_EXTRUDE bad;
    // The direction is at right angles to the profile's normal +z, so the sweep would enclose no
    // volume.
    EXPECT_EQ(bad.set(face, KRV::vector(1, 0, 0)).error_number(), KRV::err::bad_argument) << "in the plane";
    BODY* none = nullptr;
    // After a refused set, compute refuses as well and leaves the result pointer null.
    EXPECT_EQ(bad.compute(none).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(none, nullptr);
}

TEST_F(KrvGeometry, TransformsComposeBakeAndMoveInPlace) {
    struct row {
        char const* what;
        KRV::transf t;
        double volume;
        // The lowest x of the moved block, which spans 0 to 1 before. Half a turn about z and the
        // reflection in x both take this to -1 to 0.
        double low_x;
    } const rows[] = {
        {"translation", KRV::translate_transf(KRV::vector(5, 0, 0)), 6.0, 5.0},
        {"rotation", KRV::rotate_transf(kPi, KRV::vector(0, 0, 1)), 6.0, -1.0},
        {"reflection", KRV::reflect_transf(KRV::vector(1, 0, 0)), 6.0, -1.0},
        {"scale", KRV::scale_transf(2.0), 48.0, 0.0},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        BODY* b = block(position(0, 0, 0), position(1, 2, 3));
        name(all<FACE>(b).front(), "first");
        ASSERT_TRUE(ZKI_AFFINE_TRANSFORM::apply_transform(b, r.t, false).ok());
        // The volume is taken before and after the bake, so a transform held on the body and one
        // worked into its geometry must agree.
        EXPECT_NEAR(KRV::testing::volume(b), r.volume, 1e-9);
        BODY* before = b;
        ASSERT_TRUE(ZKI_AFFINE_TRANSFORM::apply_transform(b).ok());
        EXPECT_EQ(b, before);
        EXPECT_EQ(b->transform(), nullptr) << "baked";
        EXPECT_NEAR(KRV::testing::volume(b), r.volume, 1e-9);
        EXPECT_TRUE(KRV::testing::is_valid(b));
        KRV::box box;
        ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
        EXPECT_NEAR(box.low().x(), r.low_x, 1e-9);
        // Adds 1 for each face that bears the name. The total must be 1: the name is neither lost
        // nor spread to other faces.
        int named = 0;
        for (FACE* f : all<FACE>(b)) named += name_of(f) == "first";
        EXPECT_EQ(named, 1);
    }
    // A rigid bake moves the body's own entities: curved faces, seams and their
    // parameter curves stay usable, as a boolean on the moved body shows.
    {
        BODY* c = cylinder(position(0, 0, 0), position(0, 0, 2), 1.0);
        // The pointers are kept so that the bake can be shown to leave the same faces in the same
        // order.
        std::vector<FACE*> faces = all<FACE>(c);
        // A quarter turn about x takes the far end (0, 0, 2) of the axis to (0, -2, 0), and the
        // shift then moves it along x. That gives a box of 9 to 11 in x and -2 to 0 in y.
        KRV::transf t = KRV::rotate_transf(kPi / 2, KRV::vector(1, 0, 0)) *
                        KRV::translate_transf(KRV::vector(10, 0, 0));
        ASSERT_TRUE(ZKI_AFFINE_TRANSFORM::apply_transform(c, t, false).ok());
        // The 1 asks for the check that the transform is rigid; the turn and shift pass it.
        ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(c, 1).ok());
        EXPECT_EQ(c->transform(), nullptr);
        EXPECT_EQ(all<FACE>(c), faces);
        EXPECT_TRUE(KRV::testing::is_valid(c));
        EXPECT_NEAR(KRV::testing::volume(c), 2 * kPi, 1e-6);
        KRV::box box;
        ASSERT_TRUE(ZKI_BBOX::get_box(c, box).ok());
        EXPECT_NEAR(box.low().x(), 9.0, 1e-6);
        EXPECT_NEAR(box.low().y(), -2.0, 1e-6);
        EXPECT_NEAR(box.high().y(), 0.0, 1e-6);
        // The axis of the moved cylinder lies at x = 10 and the tool covers all of it with x above
        // 10. Half of the volume 2 * pi goes and pi stays.
        ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(block(position(10, -3, -2), position(12, 1, 2)), c, BOOL_SUBTRACT).ok());
        EXPECT_NEAR(KRV::testing::volume(c), kPi, 1e-6);
    }

    // Rigid moves only where the check asks, and for entities in place.
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    EXPECT_EQ(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(b, KRV::scale_transf(2.0), 1).error_number(),
              KRV::err::bad_argument);
    // Setting the transform takes the scale even with the last argument 1; the refusal comes with
    // the bake below.
    ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::set_transform(b, KRV::scale_transf(2.0), 1).ok());
    EXPECT_NEAR(KRV::testing::volume(b), 8.0, 1e-9);
    EXPECT_EQ(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(b, 1).error_number(), KRV::err::bad_argument)
        << "baking a scale is not a rigid move";
    // With 0 the same scale is baked. The volume stays 2 * 2 * 2 = 8 once the transform is gone.
    ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(b, 0).ok());
    EXPECT_EQ(b->transform(), nullptr);
    EXPECT_NEAR(KRV::testing::volume(b), 8.0, 1e-9);

    FACE* face = rectangle_face(3, 2);
    // A single face is moved in place: its corners go from z = 0 to z = 7 while its area stays 3 *
    // 2 = 6.
    ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(face, KRV::translate_transf(KRV::vector(0, 0, 7)), 1).ok());
    for (VERTEX* v : KRV::entity_iterator<FACE, VERTEX>(face)) EXPECT_NEAR(v->point().z(), 7.0, 1e-12);
    EXPECT_NEAR(KRV::testing::area(face), 6.0, 1e-9);
    // For a single face a scale is refused even with the check argument 0, unlike the body above.
    EXPECT_EQ(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(face, KRV::scale_transf(3.0), 0).error_number(),
              KRV::err::bad_argument);
}

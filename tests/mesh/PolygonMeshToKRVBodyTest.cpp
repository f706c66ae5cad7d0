// Kernel bodies and breps from framework polygon meshes: solids, sheets, holes, units,
// face names with styles, and the warnings of bad input.
#include "mesh/TessellationFixture.h"
#include "mesh/meshbody/SegmentIndexFromPolygonMeshWithInnerLoops.h"
#include "support/RecordingEventManager.h"

#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>
#include <gvxkrv/PolygonMeshToKRVBodyUtil.h>
#include <gvxkrv/TessellationUtil.h>

#include <gvx/MathUtil.h>
#include <gvx/Polygon.h>
#include <gvx/PolygonMesh.h>

#include <krv/accessors.h>
#include <krv/construct.h>
#include <krv/geometry.h>
#include <krv/history.h>
#include <krv/operations.h>
#include <krv/testing.h>
#include <krv/testing_geometry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using GVX::PolygonMeshToKRVBodyUtil;
using BodyPtr = std::unique_ptr<BODY, GVX::KRVBodyHistoryStreamDeleter>;

using tesstest::MeshPtr;

// An empty optional leaves the unit unset, which is a different case from setting kUnitNone: the
// conversion refuses the first and takes the second without scaling.
MeshPtr NewMesh(std::optional<GVX::UnitTypeEnum> unit = GVX::kUnitKernelModel) {
    MeshPtr mesh(GVX::PolygonMesh::Create("mesh-1", u"Mesh"));
    if (unit) mesh->SetLengthUnit(*unit);
    return mesh;
}

// The cube 0..size as six quads (or twelve triangles), outward; side s gets the style
// set {"+x"} ... {"-z"} naming its outward normal.
MeshPtr Cube(double size, bool triangles, std::optional<GVX::UnitTypeEnum> unit = GVX::kUnitKernelModel,
             bool styles = true) {
    MeshPtr mesh = NewMesh(unit);
    // The bits of the index are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z. Vertex 5 is
    // binary 101 and lies at (size, 0, size).
    for (int i = 0; i < 8; ++i)
        mesh->AddVertex({i & 1 ? size : 0.0, i & 2 ? size : 0.0, i & 4 ? size : 0.0});
    // Corners run counter-clockwise seen from outside, so the right-hand normal of the ring points
    // along name. For "+z", 4, 5, 7, 6 goes (0,0), (1,0), (1,1), (0,1) in units of size at the
    // top.
    struct Side {
        std::uint32_t c[4];
        char const* name;
    } const sides[] = {{{0, 2, 3, 1}, "-z"}, {{4, 5, 7, 6}, "+z"}, {{0, 1, 5, 4}, "-y"},
                       {{2, 6, 7, 3}, "+y"}, {{0, 4, 6, 2}, "-x"}, {{1, 3, 7, 5}, "+x"}};
    for (Side const& s : sides) {
        std::uint32_t const style =
            styles ? mesh->PolygonStyleIndexFor(GVX::IdSet{s.name}) : GVX::PolygonMesh::kNoPolygonStyle;
        if (triangles) {
            // Both triangles share the diagonal from c[0] to c[2] and keep the direction of the
            // ring. Side s therefore becomes polygons 2s and 2s + 1, an order on which the
            // merged-polygon test relies.
            std::uint32_t const a[3] = {s.c[0], s.c[1], s.c[2]}, b[3] = {s.c[0], s.c[2], s.c[3]};
            mesh->AddPolygon(3, a, nullptr, 0, nullptr, nullptr, style);
            mesh->AddPolygon(3, b, nullptr, 0, nullptr, nullptr, style);
        } else {
            mesh->AddPolygon(4, s.c, nullptr, 0, nullptr, nullptr, style);
        }
    }
    return mesh;
}

// The outward axis of a planar face, as "+x" ... "-z".
std::string FaceAxis(FACE* face) {
    // On a plane the normal is the same at any parameter, so (0, 0) will do. It belongs to the
    // surface; a reversed face points the other way, hence the sign below.
    KRV::unit_vector n = KRV::surface_const_xs(face->geometry()).eval_normal(KRV::par_pos(0, 0));
    double const s = face->reversed() ? -1.0 : 1.0;
    double const c[3] = {s * n.x(), s * n.y(), s * n.z()};
    // A unit normal has at most one component beyond 0.99, so the first hit decides. A tilted face
    // falls through to "?", which matches no style name.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(c[i]) > 0.99) return std::string(c[i] > 0 ? "+" : "-") + "xyz"[i];
    return "?";
}

// The faces come in the kernel's iteration order. The tests on names depend on it, as they expect
// face i of this list to be called "Face" followed by i.
std::vector<FACE*> Faces(BODY* body) {
    KRV::entity_iterator<BODY, FACE> it(body);
    return {it.begin(), it.end()};
}

// Guards each test against leaked entities and a changed default history stream. Bodies held by
// locals of a test are gone before TearDown runs, so the entity count has to be back at the value
// taken in SetUp.
class MeshToBody : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the count is taken, so that m_base describes the state in which
        // the test starts.
        KRV::testing::reset();
        ZKI_HISTORY::get_default(m_saved, false);
        m_base = KRV::testing::live_entity_count();
    }
    void TearDown() override {
        // Bodies go with their streams; the default comes back unchanged.
        HISTORY_STREAM* now = nullptr;
        ZKI_HISTORY::get_default(now, false);
        EXPECT_EQ(now, m_saved);
        EXPECT_EQ(KRV::testing::live_entity_count(), m_base) << "entities left behind";
        // Resets last, after the checks have read the kernel's state, so a fault injected by a
        // test does not reach the next one.
        KRV::testing::reset();
    }
    GVXTest::RecordingEventManager events;

private:
    HISTORY_STREAM* m_saved = nullptr;
    std::size_t m_base = 0;
};

// The target unit has to act on the geometry and on the placement alike, and a mesh without a
// usable unit or already in the target unit must come through unscaled.
TEST_F(MeshToBody, ClosedCubeBecomesASolidScaledToTheTargetUnit) {
    struct Case {
        GVX::UnitTypeEnum meshUnit, target;
        double volume, translation;
    } const cases[] = {
        {GVX::kUnitMillimetre, GVX::kUnitKernelModel, 1.0, 0.5},  // 10 mm cube -> 1 cm^3
        {GVX::kUnitMetre, GVX::kUnitMetre, 1000.0, 5.0},           // same unit: untouched
        {GVX::kUnitNone, GVX::kUnitKernelModel, 1000.0, 5.0},      // no unit: untouched
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.meshUnit);
        MeshPtr mesh = Cube(10, false, c.meshUnit);
        // The shift is given in mesh units and is scaled like the vertices: 5 mm becomes 0.5 in
        // the first case and stays 5 in the other two.
        mesh->SetTransform(GVX::Matrix3d(GVX::Transf::MakeTranslation({5, 0, 0})));
        auto [raw, placement] = PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody(mesh.get(), &events, c.target);
        // The owner takes the raw pointer before the first assertion, because a failing ASSERT
        // returns from the test at once and the body would be left behind.
        BodyPtr body(raw);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(KRV::BODY_const_xs(body.get()).is_closed_solid());
        EXPECT_NEAR(KRV::testing::volume(body.get()), c.volume, 1e-9 * c.volume);
        EXPECT_EQ(Faces(body.get()).size(), 6u);
        ASSERT_NE(placement.GVXTransf(), nullptr);
        EXPECT_NEAR(placement.GVXTransf()->Translation().X(), c.translation, 1e-12);
        // Without styles no face gets a name.
        for (FACE* f : Faces(body.get())) EXPECT_TRUE(GVX::KRVUtil::EntityDxid(f).IsEmpty());
        EXPECT_TRUE(events.Warnings().empty());
    }
}

// Ties three things together: the name on the kernel face, the key in the styles map, and the side
// of the cube the face really lies on.
TEST_F(MeshToBody, FacesAreNamedWithTheStylesOfTheirPolygons) {
    MeshPtr mesh = Cube(10, false);
    auto [raw, placement, styles] =
        PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBodyWithStyles(mesh.get(), &events, GVX::kUnitKernelModel);
    BodyPtr body(raw);
    ASSERT_NE(body, nullptr);
    std::vector<FACE*> faces = Faces(body.get());
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_EQ(styles.SubEntityCount(), 6u);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::string const id = "Face" + std::to_string(i);
        EXPECT_EQ(std::string(GVX::KRVUtil::EntityDxid(faces[i]).Value()), id);
        // The expected style is read from the geometry of the face, so the test does not depend on
        // the order in which the kernel lists the sides.
        EXPECT_EQ(styles.Styles(id.c_str()), GVX::IdSet{FaceAxis(faces[i]).c_str()}) << id;
    }
    EXPECT_TRUE(events.Warnings().empty());
}

// The twelve triangles merge into six faces with two source polygons apiece. A face can carry one
// style set, and the one from the lower polygon index is kept.
TEST_F(MeshToBody, MergedPolygonsGiveTheFirstPolygonsStylesAndAWarning) {
    MeshPtr mesh = Cube(10, true);
    // The second triangle of the top side carries another style: it is lost.
    MeshPtr mixed = NewMesh();
    // Vertices are copied in order, so the indices of the old polygons remain valid in the new
    // mesh.
    for (std::uint32_t i = 0; i < mesh->VertexCount(); ++i) {
        GVX::PolygonVertex v;
        mesh->Vertex(i, v);
        mixed->AddVertex(v);
    }
    for (std::uint32_t p = 0; p < mesh->PolygonCount(); ++p) {
        GVX::IPolygon const* polygon = nullptr;
        mesh->Polygon(p, polygon);
        std::uint32_t style = 0;
        mesh->PolygonStyleIndex(p, style);
        GVX::IdSetSet sets;
        mesh->PolygonStyles(sets);
        // Polygon 3 is the second triangle of side 1, "+z", as each side adds two in turn. Polygon
        // 2 keeps "+z", so that is the style the merged face should show.
        GVX::IdSet const set = p == 3 ? GVX::IdSet{"lost"} : sets.At(style);
        // The style set is registered again with the new mesh, since the index read above refers
        // to the table of the old one.
        mixed->AddPolygon(3, polygon->VertexIndices(), nullptr, 0, nullptr, nullptr,
                          mixed->PolygonStyleIndexFor(set));
    }
    auto [raw, placement, styles] =
        PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBodyWithStyles(mixed.get(), &events, GVX::kUnitKernelModel);
    BodyPtr body(raw);
    ASSERT_NE(body, nullptr);
    std::vector<FACE*> faces = Faces(body.get());
    ASSERT_EQ(faces.size(), 6u);
    // No face may show "lost"; the top face still has to answer "+z".
    for (std::size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(styles.Styles(("Face" + std::to_string(i)).c_str()), GVX::IdSet{FaceAxis(faces[i]).c_str()});
    std::vector<std::string> const warnings = events.WarningTexts();
    // One warning per merged face, including the five whose two triangles agree on their style:
    // merging alone triggers it, not a real loss.
    ASSERT_EQ(warnings.size(), 6u);
    for (std::string const& w : warnings)
        EXPECT_EQ(w, "ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH: KRV face corresponds to more than 1 source polygon. "
                     "Some source face styles may be lost!");
}

// The styles map has to be empty and the faces unnamed when the polygons carry kNoPolygonStyle.
// The same must hold on the way through PolygonMeshToBRep.
TEST_F(MeshToBody, WithoutPolygonStylesNoFaceIsNamed) {
    MeshPtr mesh = Cube(10, false, GVX::kUnitKernelModel, false);
    auto [raw, placement, styles] =
        PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBodyWithStyles(mesh.get(), &events, GVX::kUnitKernelModel);
    BodyPtr body(raw);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(styles.SubEntityCount(), 0u);
    for (FACE* f : Faces(body.get())) EXPECT_TRUE(GVX::KRVUtil::EntityDxid(f).IsEmpty());
    std::unique_ptr<GVX::DetachableKRVBrep> brep =
        PolygonMeshToKRVBodyUtil::PolygonMeshToBRep(mesh.get(), &events, true, GVX::kUnitKernelModel);
    ASSERT_NE(brep, nullptr);
    // A brep without a map and a brep with an empty one are both accepted.
    EXPECT_EQ(brep->StylesMap() == nullptr || brep->StylesMap()->SubEntityCount() == 0, true);
}

// A round trip from cylinder to mesh to body. The result is a faceted solid, so it is measured
// closely against the mesh and loosely against the true cylinder.
TEST_F(MeshToBody, TessellatedCylinderComesBackAsASolid) {
    double const r = 2, h = 5;
    BODY* cylinder = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone({0, 0, 0}, {0, 0, h}, r, r, r, nullptr, cylinder).ok());
    // Deletes the cylinder also when an assertion leaves the test early. It is declared before
    // brep and tessellation, so it is destroyed after them and the body outlives its users.
    struct Release {
        BODY* body;
        ~Release() { ZKI_DELETE::delete_all(body); }
    } const source{cylinder};
    GVX::KRVBrep brep("cyl", u"Cylinder", cylinder, GVX::IBrep::kProducerGeometrySolid);
    GVX::TessellationUtil tessellation;
    auto* mesh = dynamic_cast<GVX::PolygonMesh*>(tessellation.TessellateBrep(&brep));
    ASSERT_NE(mesh, nullptr);
    tesstest::MeshMeasures const measures = tesstest::Measure(*mesh);
    // Side polygons lie on as many planes as the side has facets round.
    std::set<std::pair<long, long>> sidePlanes;
    // Counts the distinct side planes by their normals, because the kernel merges coplanar
    // triangles and the number of faces cannot be taken from the number of polygons.
    for (std::uint32_t p = 0; p < mesh->PolygonCount(); ++p) {
        GVX::IPolygon const* polygon = nullptr;
        mesh->Polygon(p, polygon);
        GVX::Position a, b, c;
        mesh->VertexPosition(polygon->VertexIndices()[0], a);
        mesh->VertexPosition(polygon->VertexIndices()[1], b);
        mesh->VertexPosition(polygon->VertexIndices()[2], c);
        double const ux = b.X() - a.X(), uy = b.Y() - a.Y(), uz = b.Z() - a.Z();
        double const vx = c.X() - a.X(), vy = c.Y() - a.Y(), vz = c.Z() - a.Z();
        // The cross product of two edges from the first corner is normal to the polygon; its
        // length depends on the size of the polygon and is divided out below.
        double const nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        double const len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Caps have a normal along z and fail the test. Unit normals are rounded to a millionth,
        // so triangles of one facet meet in one key: (1, 0) gives {1000000, 0}. Opposite facets
        // differ in sign and stay apart. For three corners on a line len is 0, the comparison is
        // false and nothing is divided by it.
        if (std::fabs(nz) < 0.5 * len) sidePlanes.insert({std::lround(1e6 * nx / len), std::lround(1e6 * ny / len)});
    }

    auto [raw, placement] = PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody(mesh, &events, GVX::kUnitKernelModel);
    BodyPtr body(raw);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(KRV::BODY_const_xs(body.get()).is_closed_solid());
    EXPECT_TRUE(KRV::testing::is_valid(body.get()));
    EXPECT_NEAR(KRV::testing::volume(body.get()), measures.volume, 1e-9 * measures.volume);
    // The facets cut inside the round wall, so this bound is wide: 5 percent of about 62.8, or
    // roughly 3.1.
    EXPECT_NEAR(KRV::testing::volume(body.get()), M_PI * r * r * h, 0.05 * M_PI * r * r * h);
    // The two caps are added to the side planes, each cap merged to a single face.
    EXPECT_EQ(Faces(body.get()).size(), sidePlanes.size() + 2);
}

// Covers inner loops, open meshes and merging across a shared edge in one body.
TEST_F(MeshToBody, OpenMeshesWithHolesBecomeSheets) {
    // A 10 x 10 plate with a 2 x 2 hole, and a triangle beside it on the plate's edge.
    MeshPtr mesh = NewMesh();
    // Vertices 0 to 3 are the plate, 4 to 7 the hole, and 8 the tip of the triangle.
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 4}, {6, 4}, {6, 6}, {4, 6}, {20, 0}})
        mesh->AddVertex({double(x), double(y), 0});
    auto* plate = GVX::PolygonFactory::CreateWithInnerLoops(4);
    // The hole runs counter-clockwise like the outline, so its direction is not what marks it as a
    // hole; being an inner loop is.
    std::uint32_t const outer[4] = {0, 1, 2, 3}, hole[4] = {4, 5, 6, 7};
    plate->SetVertexIndices(4, outer);
    auto* loop = GVX::PolygonFactory::Create(4);
    loop->SetVertexIndices(4, hole);
    plate->AddInnerLoop(loop);
    mesh->AddIPolygon(plate, {});
    // The triangle uses edge 1-2 of the plate in the opposite direction, 2 to 1, so both polygons
    // face +z.
    std::uint32_t const beside[3] = {1, 8, 2};
    mesh->AddPolygon(3, beside, nullptr, 0, nullptr, nullptr, GVX::PolygonMesh::kNoPolygonStyle);

    auto [raw, placement] = PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody(mesh.get(), &events, GVX::kUnitKernelModel);
    BodyPtr body(raw);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(KRV::BODY_const_xs(body.get()).is_sheet_body());
    // The plate gives 100 - 4 = 96, the triangle 10 * 10 / 2 = 50.
    EXPECT_NEAR(KRV::testing::area(body.get()), 96.0 + 50.0, 1e-9);
    // Coplanar neighbours are merged: one face, its outline and the hole.
    ASSERT_EQ(Faces(body.get()).size(), 1u);
    EXPECT_EQ(FaceAxis(Faces(body.get())[0]), "+z");
    EXPECT_EQ((KRV::entity_iterator<BODY, LOOP>(body.get()).count()), 2u);
    // The shared edge 1-2 is gone. The outline runs 0, 1, 8, 2, 3 and has five edges: 0-1 and 1-8
    // lie on one line but remain two. The hole adds four.
    EXPECT_EQ((KRV::entity_iterator<BODY, EDGE>(body.get()).count()), 5u + 4u);
}

// Checks the table that the kernel reads in place of the mesh. Vertex indices beyond the mesh have
// to come out as valid ones, and loops must keep their numbers.
TEST_F(MeshToBody, IndexTableKeepsTheKernelInsideTheMesh) {
    MeshPtr mesh = NewMesh();
    for (int i = 0; i < 4; ++i) mesh->AddVertex({double(i & 1), double(i >> 1), 0});
    std::uint32_t const quad[4] = {0, 1, 3, 4};  // 4 is the vertex count
    mesh->AddPolygon(4, quad, nullptr, 0, nullptr, nullptr, GVX::PolygonMesh::kNoPolygonStyle);
    auto* holed = GVX::PolygonFactory::CreateWithInnerLoops(3);
    // The 7 is beyond the four vertices and stands in an inner loop, so the index check is tried
    // there as well as on an outer one.
    std::uint32_t const tri[3] = {0, 1, 2}, inner[3] = {2, 1, 7};
    holed->SetVertexIndices(3, tri);
    holed->AddInnerLoop(static_cast<GVX::IPolygon*>(nullptr));
    auto* loop = GVX::PolygonFactory::Create(3);
    loop->SetVertexIndices(3, inner);
    holed->AddInnerLoop(loop);
    mesh->AddIPolygon(holed, {});

    GVX::SegmentIndexFromPolygonMeshWithInnerLoops table(mesh.get(), &events);
    EXPECT_EQ(table.get_num_vertices(), 4u);
    EXPECT_EQ(table.get_num_polygons(), 2u);
    EXPECT_EQ(table.get_vertex_position(3).x(), 1.0);
    EXPECT_EQ(table.get_vertex_position(3).y(), 1.0);
    ASSERT_EQ(table.get_num_loops(0), 1u);
    std::vector<std::size_t> corners;
    for (std::size_t k = 0; k < table.get_num_loop_vertices(0, 0); ++k) corners.push_back(table.get_vertex_index(0, 0, k));
    // The index 4 is replaced by 0 and the corner count stays four, so later corners do not move
    // up.
    EXPECT_EQ(corners, (std::vector<std::size_t>{0, 1, 3, 0}));
    // Loop 0 is the outline. The null loop keeps its place as an empty loop 1, which leaves the
    // real inner loop at number 2.
    ASSERT_EQ(table.get_num_loops(1), 3u);
    EXPECT_EQ(table.get_num_loop_vertices(1, 1), 0u);  // the missing loop
    EXPECT_EQ(table.get_vertex_index(1, 2, 2), 0u);
    // The replaced indices add no warning; the null loop is the single thing reported.
    EXPECT_EQ(events.WarningTexts(),
              std::vector<std::string>{
                  "PolygonMeshToKRVBodyUtil::SegmentIndexFromPolygonMeshWithInnerLoops inner loop is nullptr!"});
    EXPECT_EQ(table.size_to_int(7), 7);
}

// Runs each bad input through KRVUtil with a recording event manager, then, where no body is
// expected, through PolygonMeshToBRep without one. The exact number of warnings is checked, so an
// extra report fails too.
TEST_F(MeshToBody, BadInputIsReportedAndGivesNoBody) {
    auto bent = [] {
        MeshPtr mesh = NewMesh();
        // The third corner is lifted by 0.3 off the plane z = 0 of the other three, so no single
        // plane holds the quad.
        for (auto [x, y, z] : {std::tuple{0, 0, 0.0}, {1, 0, 0.0}, {1, 1, 0.3}, {0, 1, 0.0}}) mesh->AddVertex({double(x), double(y), z});
        std::uint32_t const q[4] = {0, 1, 2, 3};
        mesh->AddPolygon(4, q, nullptr, 0, nullptr, nullptr, GVX::PolygonMesh::kNoPolygonStyle);
        return mesh;
    };
    auto missingLoop = [] {
        MeshPtr mesh = NewMesh();
        for (int i = 0; i < 3; ++i) mesh->AddVertex({double(i & 1), double(i >> 1), 0});
        auto* holed = GVX::PolygonFactory::CreateWithInnerLoops(3);
        std::uint32_t const c[3] = {0, 1, 2};
        holed->SetVertexIndices(3, c);
        // The polygon itself is a valid triangle, which is why this input still gives a body and
        // just a warning.
        holed->AddInnerLoop(static_cast<GVX::IPolygon*>(nullptr));
        mesh->AddIPolygon(holed, {});
        return mesh;
    };
    std::string const failed =
        "MakeBrepFromMeshWithInnerLoop: ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::compute() failed!";
    struct Case {
        char const* name;
        MeshPtr mesh;
        bool body;
        std::vector<std::string> warnings;  // prefixes
    };
    // Filled by push_back because Case holds a MeshPtr and can be moved but not copied, which
    // rules out an initializer list.
    std::vector<Case> cases;
    cases.push_back({"null mesh", nullptr, false,
                     {"PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody no source polygon mesh being provided!"}});
    cases.push_back({"no length unit", Cube(10, false, std::nullopt), false,
                     {"PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody no source length unit being provided!"}});
    cases.push_back({"not planar", bent(), false, {failed + " KRV outcome error code 102004: "}});
    cases.push_back({"missing inner loop", missingLoop(), true,
                     {"PolygonMeshToKRVBodyUtil::SegmentIndexFromPolygonMeshWithInnerLoops inner loop is nullptr!"}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases; without this the warnings of earlier ones would be
        // counted again.
        events.Clear();
        // Starts from a placement that is not the default, so the check below can tell a reset
        // placement from one left alone.
        GVX::Matrix3d placement(GVX::Transf::MakeTranslation({1, 2, 3}));
        BodyPtr body(GVX::KRVUtil::PolygonMeshToKRVBody(c.mesh.get(), &events, placement, GVX::kUnitKernelModel));
        EXPECT_EQ(body != nullptr, c.body);
        if (!c.body) {
            EXPECT_EQ(placement.GVXTransf(), nullptr) << "the default placement";
        }
        std::vector<std::string> const texts = events.WarningTexts();
        ASSERT_EQ(texts.size(), c.warnings.size());
        // rfind with start position 0 can match at the front alone, which makes it a prefix test.
        // The text after the code number is left open.
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.warnings[i], 0), 0u) << texts[i];
        if (!c.body) {
            // A null event manager must be accepted: the failure then shows in the null result.
            EXPECT_EQ(PolygonMeshToKRVBodyUtil::PolygonMeshToBRep(c.mesh.get(), nullptr, true, GVX::kUnitKernelModel),
                      nullptr);
        }
    }
    // The kernel's failure comes with its number even when injected.
    events.Clear();
    // The cube is a valid mesh that converts elsewhere in this suite, so the failure can come from
    // the injected fault alone.
    KRV::testing::inject_fault("ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::compute");
    MeshPtr cube = Cube(10, false);
    EXPECT_EQ(GVX::KRVUtil::PolygonMeshToKRVBody(cube.get(), &events, GVX::kUnitKernelModel), nullptr);
    ASSERT_EQ(events.WarningTexts().size(), 1u);
    EXPECT_EQ(events.WarningTexts()[0].rfind(failed + " KRV outcome error code 100007: ", 0), 0u);
}

// Lengths are converted to the target unit, while names, styles, visibility, the display unit and
// the parameter tolerance are carried over as they are.
TEST_F(MeshToBody, BrepCarriesTheMeshsProperties) {
    struct Case {
        GVX::UnitTypeEnum unit;
        // The tolerance scales with the unit: 0.01 mm is 0.001 cm and 0.01 m is 1 cm. A tolerance
        // of zero is replaced by the default and not scaled.
        double meshTolerance, expected;
    } const cases[] = {{GVX::kUnitMillimetre, 0.01, 0.001}, {GVX::kUnitMillimetre, 0.0, GVX::MathUtil::kLINEARTOLERANCE},
                       {GVX::kUnitMetre, 0.01, 1.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.meshTolerance);
        MeshPtr mesh = Cube(10, false, c.unit);
        mesh->SetLinearTolerance(c.meshTolerance);
        // Zero stands for a missing value here as well, and the default angular tolerance is
        // expected below.
        mesh->SetAngularTolerance(0);
        mesh->SetParamTolerance(1e-5);
        mesh->SetStyles({"red"});
        mesh->SetNetStyles({"net"});
        mesh->SetMaterials({"steel"});
        mesh->SetVisible(false);
        mesh->SetNetVisible(false);
        mesh->SetDisplayLengthUnit(GVX::kUnitInch);
        mesh->SetTransform(GVX::Matrix3d(GVX::Transf::MakeTranslation({10, 0, 0})));
        std::unique_ptr<GVX::DetachableKRVBrep> brep =
            PolygonMeshToKRVBodyUtil::PolygonMeshToBRep(mesh.get(), &events, true, GVX::kUnitKernelModel);
        ASSERT_NE(brep, nullptr);
        EXPECT_EQ(brep->Id(), "mesh-1");
        EXPECT_EQ(brep->Label(), u"Mesh");
        EXPECT_DOUBLE_EQ(brep->LinearTolerance(), c.expected);
        EXPECT_DOUBLE_EQ(brep->AngularTolerance(), GVX::MathUtil::kANGULARTOLERANCE);
        EXPECT_DOUBLE_EQ(brep->ParamTolerance(), 1e-5);
        EXPECT_EQ(brep->Styles(), GVX::IdSet{"red"});
        EXPECT_EQ(brep->NetStyles(), GVX::IdSet{"net"});
        EXPECT_EQ(brep->Materials(), GVX::IdSet{"steel"});
        EXPECT_FALSE(brep->IsVisible());
        EXPECT_FALSE(brep->IsNetVisible());
        GVX::UnitTypeEnum unit = GVX::kUnitNone;
        EXPECT_EQ(brep->DisplayLengthUnit(unit), GVX::kValueSpecified);
        EXPECT_EQ(unit, GVX::kUnitInch);
        // The variable still holds inches from the call before, so this check also fails if
        // LengthUnit writes nothing.
        brep->LengthUnit(unit);
        EXPECT_EQ(unit, GVX::kUnitKernelModel);
        ASSERT_NE(brep->Transform(), nullptr);
        // The shift of 10 mesh units becomes 1 for millimetres and 1000 for metres.
        EXPECT_NEAR(brep->Transform()->GVXTransf()->Translation().X(),
                    10 * GVX::UnitUtil::ScaleFactorToCM(c.unit), 1e-9);
        ASSERT_NE(brep->StylesMap(), nullptr);
        EXPECT_EQ(brep->StylesMap()->SubEntityCount(), 6u);
        // The edge is scaled before it is cubed, so the volume ranges from 1 to 1e9; the tolerance
        // is relative for that reason.
        EXPECT_NEAR(KRV::testing::volume(brep->Body()), std::pow(10 * GVX::UnitUtil::ScaleFactorToCM(c.unit), 3),
                    1e-6 * std::pow(10 * GVX::UnitUtil::ScaleFactorToCM(c.unit), 3));
    }
}

}  // namespace

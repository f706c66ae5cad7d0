// Breps without a kernel body faceted through solid definitions: framework boxes and
// cylinders become closed meshes of their volume in unit 13, segments named after the
// source faces and edges, the faceter's tolerances, failures with partial meshes, and
// the boundary loops of planar faces.
#include "TessellationFixture.h"
#include "support/RecordingEventManager.h"

#include <gvxkrv/TessellationUtil.h>

#include <gvx/EditableBodyData.h>
#include <gvx/EditableCurveData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/KRVTessellationSettings.h>
#include <gvx/Polygon.h>
#include <gvx/SubEntityMaps.h>
#include <gvx/TextureVertexSet.h>
#include <gvx/Transf.h>
#include <gvx/TransformUtil.h>

#include <krv/testing.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tesstest {
namespace {

// Builds boxes, cylinders and a holed plate as framework bodies and checks the meshes that
// TessellateBrep makes from them. The builders fill a SourceBody, which records faces and edges in
// building order, so a test can match a mesh segment with its source by index or by the number in
// its id. The fixture hangs the body on its brep and passes an event recorder; both keep their
// state within a test, so later steps see what earlier ones set or posted. Kernel faults are
// injected around single calls and cleared before the results are checked.
constexpr double kPi = 3.14159265358979323846;

using GVX::Position;
using GVX::Vector;

// A framework body with its faces and edges in building order, each face and edge
// carrying the data id "F<n>" or "E<n>".
struct SourceBody {
    std::unique_ptr<GVX::EditableBodyData> body = std::make_unique<GVX::EditableBodyData>();
    // Initialised from body, so body must stay declared above it.
    GVX::EditableShellData* shell = body->AddLump()->AddShell();
    // Position n in these lists is the n of the data id, which lets tests go from an id back to
    // its source object.
    std::vector<GVX::EditableFaceData*> faces;
    std::vector<GVX::EditableEdgeData*> edges;
    // The exact volume of the solid, set by the builder as the expected value. It stays 0 for the
    // sheet plate.
    double volume = 0;

    GVX::EditableVertexData* Vertex(Position const& p) { return body->AddVertex(p); }
    // The two vertices must lie apart, because the direction is divided by their distance.
    GVX::EditableEdgeData* Line(GVX::EditableVertexData* a, GVX::EditableVertexData* b) {
        GVX::EditableEdgeData* e = body->AddEdge(a, b);
        Vector d = b->Location() - a->Location();
        double const len = d.Length();
        auto* line = e->MakeCurve<GVX::EditableStraightData>(a->Location(), d * (1.0 / len));
        // The direction has unit length, so the parameter is a distance and the range ends exactly
        // at b. From x = 0 to x = 4 the direction is (1, 0, 0) and the range is 0 to 4.
        line->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, len));
        return Named(e);
    }
    // A closed edge uses one vertex for both ends, so v must lie on the circle. The axis vector
    // carries the radius, and the ratio 1.0 makes the ellipse a circle.
    GVX::EditableEdgeData* Circle(GVX::EditableVertexData* v, Position const& centre, double r) {
        GVX::EditableEdgeData* e = body->AddEdge(v, v);
        e->MakeCurve<GVX::EditableEllipseData>(centre, Vector(0, 0, 1), Vector(r, 0, 0), 1.0);
        return Named(e);
    }
    GVX::EditableEdgeData* Named(GVX::EditableEdgeData* e) {
        // The id is taken before the edge is appended, so the first edge is E0 and its number
        // equals its index.
        e->SetDataId(GVX::UTF8String(std::string("E").append(std::to_string(edges.size())).c_str()));
        edges.push_back(e);
        return e;
    }
    // The arguments go straight to the constructor of the surface type S, so one helper serves
    // planes and cones alike.
    template <class S, class... Args>
    GVX::EditableFaceData* Face(Args&&... args) {
        GVX::EditableFaceData* f = shell->AddFace();
        S* s = f->MakeSurface<S>(std::forward<Args>(args)...);
        // Surface ids start at 1 while data ids start at 0: the first face gets surface id 1 and
        // data id F0.
        s->SetSurfaceId(static_cast<std::uint32_t>(faces.size() + 1));
        f->SetDataId(GVX::UTF8String(std::string("F").append(std::to_string(faces.size())).c_str()));
        faces.push_back(f);
        return f;
    }
};

// A box [0, a] x [0, b] x [0, c] whose faces' loops run counter-clockwise from outside.
std::unique_ptr<SourceBody> Box(double a, double b, double c) {
    auto s = std::make_unique<SourceBody>();
    // Each index picks the low or high end of one axis: v[1][0][1] is the corner (a, 0, c).
    GVX::EditableVertexData* v[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) v[i][j][k] = s->Vertex(Position(i * a, j * b, k * c));
    // Keyed by the vertex pair in the direction in which the edge was first made.
    std::map<std::pair<void*, void*>, GVX::EditableEdgeData*> edges;
    auto use = [&](GVX::EditableLoopData* loop, GVX::EditableVertexData* p, GVX::EditableVertexData* q) {
        // Two neighbouring faces run along their common side in opposite directions, so the second
        // one finds the edge under the swapped pair and uses it reversed. The 24 uses thus make 12
        // edges, each with one forward and one reversed coedge. A loop that ran the wrong way
        // round would miss the lookup and create a second edge on the same side.
        if (auto it = edges.find({q, p}); it != edges.end()) {
            loop->AddCoEdge(it->second, true);
            return;
        }
        GVX::EditableEdgeData* e = s->Line(p, q);
        edges[{p, q}] = e;
        loop->AddCoEdge(e, false);
    };
    // The corners must run counter-clockwise when seen from the side that n points to; nothing
    // here checks this.
    auto quad = [&](Position root, Vector n, Vector u, GVX::EditableVertexData* p0, GVX::EditableVertexData* p1,
                    GVX::EditableVertexData* p2, GVX::EditableVertexData* p3) {
        GVX::EditableFaceData* f = s->Face<GVX::EditablePlaneData>(root, n, u);
        GVX::EditableLoopData* loop = f->AddLoop();
        use(loop, p0, p1);
        use(loop, p1, p2);
        use(loop, p2, p3);
        use(loop, p3, p0);
    };
    // The first two sides run along y and then x, and (0, 1, 0) x (1, 0, 0) = (0, 0, -1) is the
    // outward normal. The order of the six calls matters as well: the texture test expects the two
    // a by b faces first, then the a by c pair, then the b by c pair.
    quad({0, 0, 0}, {0, 0, -1}, {1, 0, 0}, v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]);
    quad({0, 0, c}, {0, 0, 1}, {1, 0, 0}, v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]);
    quad({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]);
    quad({0, b, 0}, {0, 1, 0}, {1, 0, 0}, v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]);
    quad({0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]);
    quad({a, 0, 0}, {1, 0, 0}, {0, 1, 0}, v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]);
    s->volume = a * b * c;
    return s;
}

// A cylinder of radius r from z = 0 to h on the z axis: the side between two circles and
// two planar caps.
std::unique_ptr<SourceBody> Cylinder(double r, double h) {
    auto s = std::make_unique<SourceBody>();
    // Both vertices sit at the point where their circle starts, the centre plus (r, 0, 0).
    GVX::EditableVertexData* v0 = s->Vertex(Position(r, 0, 0));
    GVX::EditableVertexData* v1 = s->Vertex(Position(r, 0, h));
    GVX::EditableEdgeData* bottom = s->Circle(v0, Position(0, 0, 0), r);
    GVX::EditableEdgeData* top = s->Circle(v1, Position(0, 0, h), r);
    // The side is F0, the bottom cap F1 and the top cap F2; the boundary test reads its records in
    // that order.
    GVX::EditableFaceData* side =
        s->Face<GVX::EditableConeData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(r, 0, 0), 1.0, 0.0);
    // The side has one loop for each circle and no seam edge. Both circles run counter-clockwise
    // about +z. The bottom cap faces -z and needs its circle reversed, so the side takes it
    // forward; at the top it is the other way round. Each edge is then used once in each
    // direction, as a closed solid needs.
    side->AddLoop()->AddCoEdge(bottom, false);
    side->AddLoop()->AddCoEdge(top, true);
    s->Face<GVX::EditablePlaneData>(Position(0, 0, 0), Vector(0, 0, -1), Vector(1, 0, 0))->AddLoop()->AddCoEdge(bottom,
                                                                                                             true);
    s->Face<GVX::EditablePlaneData>(Position(0, 0, h), Vector(0, 0, 1), Vector(1, 0, 0))->AddLoop()->AddCoEdge(top,
                                                                                                            false);
    s->volume = kPi * r * r * h;
    return s;
}

// Selects the route through the body data, without which TessellateBrep returns null for these
// breps. The tolerance is given as absolute.
GVX::EditableKRVTessellationSettings ThroughData(double tol) {
    GVX::EditableKRVTessellationSettings s;
    s.SetUseGVXBrep(true);
    s.SetSurfaceTolerance(tol, false);
    return s;
}

class SolidDefinitionTessellation : public Tessellation {
protected:
    // The brep over the source body, tessellated through the entry.
    MeshPtr Tessellate(SourceBody const& source, GVX::KRVTessellationSettings const& settings,
                       bool planarFaceBoundaries = false) {
        // The brep holds only a raw pointer, so the source must live at least until the call
        // returns. The next call in the same test replaces it.
        brep.bodyData = source.body.get();
        GVX::IGeometry* g =
            GVX::TessellationUtilInternal::TessellateBrep(&brep, &settings, &events, planarFaceBoundaries);
        auto* mesh = dynamic_cast<GVX::PolygonMesh*>(g);
        // The cast turns geometry of another type into null as well. This check keeps that case
        // apart from a call that really returned nothing.
        EXPECT_TRUE(g == nullptr || mesh != nullptr);
        return MeshPtr(mesh);
    }
    GVXTest::RecordingEventManager events;
};

Position VertexAt(GVX::PolygonMesh const& mesh, std::uint32_t i) {
    GVX::PolygonVertex v;
    mesh.Vertex(i, v);
    return Position(v.X(), v.Y(), v.Z());
}

struct SolidCase {
    std::string name;
    // A function rather than a finished body, so each case builds its own solid when its turn
    // comes.
    std::function<std::unique_ptr<SourceBody>()> make;
    double tol;
};

TEST_F(SolidDefinitionTessellation, FrameworkSolidsBecomeClosedMeshesNamedAfterTheirSource) {
    std::vector<SolidCase> const cases = {
        {"box", [] { return Box(4, 3, 2); }, 0.01},
        {"cylinder", [] { return Cylinder(2, 5); }, 0.01},
        {"coarse cylinder", [] { return Cylinder(2, 5); }, 0.1},
    };
    for (SolidCase const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SourceBody> source = c.make();
        GVX::EditableKRVTessellationSettings settings = ThroughData(c.tol);
        MeshPtr mesh = Tessellate(*source, settings);
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(events.Records().empty());
        MeshMeasures m = Measure(*mesh);
        EXPECT_TRUE(m.closed);
        // Measure splits a polygon of n corners into n - 2 triangles, so equal counts mean that
        // the polygons are triangles already.
        EXPECT_EQ(m.triangles, mesh->PolygonCount());
        // Chords lie inside the circles: a little less volume, within the tolerance.
        EXPECT_LE(m.volume, source->volume * (1 + 1e-9));
        // The factor 2 * kPi * 2 * 5 is the side area of the cylinder, about 62.8. A side that lay
        // a full tolerance too far in would lose about that area times the tolerance, and the
        // bound allows twice as much: about 1.26 for 0.01 and 12.6 for 0.1. The box has no curved
        // face and needs none of this room.
        EXPECT_NEAR(m.volume, source->volume, 2 * c.tol * 2 * kPi * 2 * 5);
        GVX::UnitTypeEnum unit{};
        mesh->LengthUnit(unit);
        EXPECT_EQ(unit, GVX::kUnitKernelModel);
        EXPECT_EQ(mesh->MeshType(), GVX::IPolygonMesh::kMeshTriangles);
        // One face segment per source face, in order, with the face's data id; every
        // polygon in exactly one.
        ASSERT_EQ(mesh->FaceSegments().size(), source->faces.size());
        std::size_t polygons = 0;
        for (std::size_t f = 0; f < source->faces.size(); ++f) {
            // The segment at position f must carry the id of source face f, so this checks the
            // order as well as the names.
            EXPECT_EQ(mesh->FaceSegments()[f].FaceSegmentId(), GVX::UTF8String(std::string("F").append(std::to_string(f)).c_str()));
            polygons += mesh->FaceSegments()[f].Polygons().Size();
        }
        EXPECT_EQ(polygons, mesh->PolygonCount());
        // One edge segment per source edge with its data id, running between the
        // edge's vertices.
        ASSERT_EQ(mesh->EdgeSegments().size(), source->edges.size());
        for (GVX::EdgeSegmentInfo const& e : mesh->EdgeSegments()) {
            std::string const id = e.EdgeSegmentId().Str();
            ASSERT_EQ(id[0], 'E');
            // Edge segments are matched by the number in their id, not by their position: E7
            // belongs to source->edges[7]. The check of the leading letter comes first because
            // stoul throws when no digits follow.
            GVX::EditableEdgeData* edge = source->edges[std::stoul(id.substr(1))];
            GVX::IVertexData *start = nullptr, *end = nullptr;
            edge->StartVertex(start);
            edge->EndVertex(end);
            auto const& vs = e.Vertices().Indices();
            ASSERT_GE(vs.size(), 2u);
            auto at = [](GVX::IVertexData* v) {
                double x = 0, y = 0, z = 0;
                v->Point(x, y, z);
                return Position(x, y, z);
            };
            // A circle edge has the same vertex at both ends, so its first and last mesh vertices
            // must both lie at that one point.
            EXPECT_LT((VertexAt(*mesh, vs.front()) - at(start)).Length(), 1e-9);
            EXPECT_LT((VertexAt(*mesh, vs.back()) - at(end)).Length(), 1e-9);
        }
    }
}

TEST_F(SolidDefinitionTessellation, ABrepInAnotherUnitGivesVerticesAndTransformInUnit13) {
    std::unique_ptr<SourceBody> source = Box(40, 30, 20);  // millimetres
    GVX::EditableKRVTessellationSettings settings = ThroughData(0.01);
    brep.unit = GVX::kUnitMillimetre;
    // The transform is given in the brep's own unit, so these 100 millimetres must come out as 10
    // model units.
    brep.transform = GVX::Matrix3d(GVX::Transf::MakeTranslation(Vector(100, 0, 0)));
    MeshPtr mesh = Tessellate(*source, settings);
    ASSERT_TRUE(mesh);
    GVX::UnitTypeEnum unit{};
    mesh->LengthUnit(unit);
    EXPECT_EQ(unit, GVX::kUnitKernelModel);
    // One model unit is 10 millimetres: 40 x 30 x 20 becomes 4 x 3 x 2, and the volume falls from
    // 24000 to 24.
    EXPECT_NEAR(Measure(*mesh).volume, 4 * 3 * 2, 1e-9);
    // The box lies in the non-negative octant, so the origin is a valid start for the running
    // maximum.
    Position high(0, 0, 0);
    for (std::uint32_t i = 0; i < mesh->VertexCount(); ++i) {
        Position p = VertexAt(*mesh, i);
        high = Position(std::max(high.X(), p.X()), std::max(high.Y(), p.Y()), std::max(high.Z(), p.Z()));
    }
    // The highest corner is (4, 3, 2) and not (14, 3, 2): vertices are scaled, but the translation
    // stays in the mesh's transform.
    EXPECT_LT((high - Position(4, 3, 2)).Length(), 1e-12);
    ASSERT_NE(mesh->Transform(), nullptr);
    EXPECT_EQ(*mesh->Transform(), GVX::TransformUtil::UnitScaleTranslate(&*brep.transform, GVX::kUnitMillimetre,
                                                                           GVX::kUnitKernelModel));
    // The translation sits in one of these two elements, depending on the row or column
    // convention, and the other is 0. Their sum is 10 either way.
    EXPECT_NEAR(mesh->Transform()->Element(3, 0) + mesh->Transform()->Element(0, 3), 10.0, 1e-12);

    // Unit 13 (or none) with an identity transform: no transform at all.
    for (GVX::UnitTypeEnum u : {GVX::kUnitKernelModel, GVX::kUnitNone}) {
        brep.unit = u;
        brep.transform = GVX::Matrix3d(GVX::Transf());
        MeshPtr plain = Tessellate(*source, settings);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->Transform(), nullptr);
        // Here the coordinates pass through unscaled, so the volume is the full 24000.
        EXPECT_NEAR(Measure(*plain).volume, 40 * 30 * 20, 1e-6);
    }
}

// The tolerances the faceter was given (first logged argument of each setter).
std::vector<double> Logged(char const* operation) {
    std::vector<double> out;
    // stod reads the number at the start of the argument text and ignores the rest. The result has
    // one entry per call, so comparing it with a one-element vector also checks that the setter
    // ran exactly once.
    for (auto const& call : KRV::testing::calls_of(operation)) out.push_back(std::stod(call.args));
    return out;
}

TEST_F(SolidDefinitionTessellation, ToleranceValuesReachTheFaceterAsGiven) {
    // The first three fields go into the settings; the last two are the values expected at the
    // faceter.
    struct ToleranceCase {
        double surface;
        bool relative;
        double normal;
        double faceterSurface;
        double faceterNormal;
    };
    std::unique_ptr<SourceBody> source = Cylinder(2, 5);
    // A value of -1 reaches the faceter as 0.005 or 15, while 0 is passed on as 0 and does not
    // select those defaults. The 0.2 marked relative arrives as 0.2, not scaled by the size of the
    // body.
    for (ToleranceCase const& c : std::vector<ToleranceCase>{
             {-1, false, -1, 0.005, 15.0}, {0, false, 10, 0, 10}, {0.2, true, 0, 0.2, 0}, {0.05, false, 20, 0.05, 20}}) {
        SCOPED_TRACE(c.surface);
        GVX::EditableKRVTessellationSettings settings = ThroughData(c.surface);
        settings.SetSurfaceTolerance(c.surface, c.relative);
        settings.SetNormalTolerance(c.normal);
        // The comparisons below expect one logged call per setter, so each case starts with a
        // reset, and logging is switched on after it.
        KRV::testing::reset();
        KRV::testing::set_call_log_enabled(true);
        MeshPtr mesh = Tessellate(*source, settings);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(Logged("ZKI_EXT_FACET_ENTITY::set_tol"), std::vector<double>{c.faceterSurface});
        EXPECT_EQ(Logged("ZKI_EXT_FACET_ENTITY::set_normal_tol"), std::vector<double>{c.faceterNormal});
        // At most three edges per facet, which is why only triangles come out.
        EXPECT_EQ(Logged("ZKI_EXT_FACET_ENTITY::set_max_facet_edge_count"), std::vector<double>{3});
        EXPECT_EQ(Logged("ZKI_EXT_FACET_ENTITY::set_index_mode"), std::vector<double>{2});
        EXPECT_TRUE(Measure(*mesh).closed);
        KRV::testing::reset();
    }
    // Quad-dominant output: mesh type 0, and still triangles only.
    GVX::EditableKRVTessellationSettings quads = ThroughData(0.01);
    quads.SetQuadDominant(true);
    // The temporary box lives until the end of this full expression, so the brep's pointer to it
    // is valid throughout the call.
    MeshPtr mesh = Tessellate(*Box(4, 3, 2), quads);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->MeshType(), GVX::IPolygonMesh::kMeshQuadDominant);
    EXPECT_EQ(Measure(*mesh).triangles, mesh->PolygonCount());
}

TEST_F(SolidDefinitionTessellation, FaceterFailuresPostOneEventAndKeepThePartialMesh) {
    std::unique_ptr<SourceBody> source = Box(4, 3, 2);
    GVX::EditableKRVTessellationSettings settings = ThroughData(0.01);
    // The delivery fails at the third face: the first two faces' polygons stay.
    MeshPtr full = Tessellate(*source, settings);
    KRV::testing::inject_failure(KRV::testing::points::ext_facet_face_fails, 3);
    MeshPtr partial = Tessellate(*source, settings);
    // Cleared before the assertions, because a failed ASSERT leaves the test at once and would
    // skip a later clear.
    KRV::testing::clear_faults();
    ASSERT_TRUE(partial);
    ASSERT_EQ(events.Exceptions().size(), 1u);
    EXPECT_EQ(events.Exceptions()[0].type, 2);
    EXPECT_EQ(events.Exceptions()[0].krvErrorNumber, KRV::err::faceting_failed);
    std::uint32_t const twoFaces = static_cast<std::uint32_t>(full->FaceSegments()[0].Polygons().Size() +
                                                              full->FaceSegments()[1].Polygons().Size());
    EXPECT_EQ(partial->PolygonCount(), twoFaces);
    EXPECT_GT(partial->VertexCount(), 0u);
    // The partial mesh has polygons and vertices but no face segments, so code that indexes
    // segments by face must check their count first.
    EXPECT_TRUE(partial->FaceSegments().empty());

    // compute failing: the mesh keeps its attributes and has no geometry; without an
    // event manager nothing is posted.
    events.Clear();
    // The fault has to hold for both calls below, so it is cleared only after the second.
    KRV::testing::inject_fault("ZKI_EXT_FACET_ENTITY::compute");
    MeshPtr empty = Tessellate(*source, settings);
    brep.bodyData = source->body.get();
    // The entry is called directly because the fixture's helper always passes the event recorder.
    MeshPtr silent(dynamic_cast<GVX::PolygonMesh*>(
        GVX::TessellationUtilInternal::TessellateBrep(&brep, &settings, nullptr, false)));
    KRV::testing::clear_faults();
    ASSERT_TRUE(empty);
    ASSERT_TRUE(silent);
    // Still one after two failing calls: the recorded one comes from the first, and the call
    // without a manager added none.
    EXPECT_EQ(events.Exceptions().size(), 1u);
    EXPECT_EQ(empty->VertexCount(), 0u);
    EXPECT_EQ(silent->VertexCount(), 0u);
    EXPECT_EQ(empty->Id(), brep.id);
}

TEST_F(SolidDefinitionTessellation, BrepsWithoutASolidDefinitionGiveAnEmptyMeshSilently) {
    GVX::EditableKRVTessellationSettings settings = ThroughData(0.01);
    // Set so that the check below can tell that even a mesh without geometry takes over the brep's
    // styles.
    brep.styles = GVX::IdSet{GVX::UTF8String("style-7")};
    // No body data at all.
    GVX::IGeometry* g = GVX::TessellationUtilInternal::TessellateBrep(&brep, &settings, &events, false);
    MeshPtr none(dynamic_cast<GVX::PolygonMesh*>(g));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->VertexCount(), 0u);
    EXPECT_EQ(none->Styles(), brep.styles);
    // A body whose build fails (its lump count cannot be read).
    std::unique_ptr<SourceBody> source = Box(1, 1, 1);
    source->body->SetStatus("NumLumps", GVX::kDataFailure);
    MeshPtr failed = Tessellate(*source, settings);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->VertexCount(), 0u);
    // Neither a missing body nor a failed build posts anything, unlike a failure in the faceter,
    // which posts one event.
    EXPECT_TRUE(events.Records().empty());
    // Without UseGVXBrep the brep is not tessellated at all.
    GVX::EditableKRVTessellationSettings kernelOnly;
    std::unique_ptr<SourceBody> box = Box(1, 1, 1);
    brep.bodyData = box->body.get();
    // The result here is null, not an empty mesh, so callers have to tell the two apart.
    EXPECT_EQ(GVX::TessellationUtilInternal::TessellateBrep(&brep, &kernelOnly, &events, false), nullptr);
}

TEST_F(SolidDefinitionTessellation, FaceStylesAndIdsComeFromTheSourceFacesDataIds) {
    std::unique_ptr<SourceBody> source = Box(4, 3, 2);
    // Only reading the id of face 1 fails; its geometry is intact, so the mesh still gets all six
    // segments.
    source->faces[1]->SetStatus("DataId", GVX::kDataFailure);
    GVX::SubEntityToStylesMap styles;
    GVX::IdSet red{GVX::UTF8String("red")};
    styles.SetStyles(GVX::UTF8String("F2"), red);
    brep.stylesMap = &styles;
    brep.styles = GVX::IdSet{GVX::UTF8String("brep")};
    GVX::EditableKRVTessellationSettings settings = ThroughData(0.01);
    MeshPtr mesh = Tessellate(*source, settings);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->FaceSegments().size(), 6u);
    EXPECT_TRUE(mesh->FaceSegments()[1].FaceSegmentId().IsEmpty());
    EXPECT_EQ(mesh->FaceSegments()[2].FaceSegmentId(), GVX::UTF8String("F2"));
    GVX::IdSetSet sets;
    mesh->PolygonStyles(sets);
    // Looks up the style of the face's first polygon and lets it stand for the whole face. A
    // polygon without a style index gives an empty set.
    auto stylesOf = [&](std::size_t face) {
        std::uint32_t index = 0;
        if (!mesh->PolygonStyleIndex(mesh->FaceSegments()[face].Polygons().At(0), index)) return GVX::IdSet();
        return sets.At(index);
    };
    // By the face's data id; a face without a readable one takes the brep's styles.
    EXPECT_EQ(stylesOf(2), red);
    // F0 has a readable id that the map does not list. It gets no styles of its own and does not
    // fall back to the brep's, unlike face 1.
    EXPECT_TRUE(stylesOf(0).IsEmpty());
    EXPECT_EQ(stylesOf(1), brep.styles);
}

TEST_F(SolidDefinitionTessellation, TextureCoordinatesAreModelLengthsOnEveryFaceUpToTheLast) {
    std::unique_ptr<SourceBody> source = Box(4, 3, 2);
    GVX::EditableKRVTessellationSettings settings = ThroughData(0.01);
    MeshPtr mesh = Tessellate(*source, settings);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->TextureVertexSetCount(), 1u);
    auto const* set = dynamic_cast<GVX::TextureVertexSet2D const*>(mesh->TextureVertexSetAt(0u));
    ASSERT_NE(set, nullptr);
    // Each face's texture vertices span its sides' lengths, the last face's too (they
    // reach the mesh when the callbacks are done).
    double const sides[6][2] = {{4, 3}, {4, 3}, {4, 2}, {4, 2}, {3, 2}, {3, 2}};
    for (std::size_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        // The start values lie far outside the box's lengths, so the first texture vertex replaces
        // them.
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (std::uint32_t p : mesh->FaceSegments()[f].Polygons().Indices()) {
            GVX::IPolygon const* poly = nullptr;
            ASSERT_TRUE(mesh->Polygon(p, poly));
            ASSERT_NE(poly->TextureIndices(), nullptr);
            for (std::uint32_t k = 0; k < poly->CornerCount(); ++k) {
                GVX::MeshTextureVertex2D tv;
                // The texture indices run parallel to the polygon's corners: entry k belongs to
                // corner k.
                ASSERT_TRUE(set->VertexAt(poly->TextureIndices()[k], tv));
                double const uv[2] = {tv.U(), tv.V()};
                for (int i = 0; i < 2; ++i) {
                    lo[i] = std::min(lo[i], uv[i]);
                    hi[i] = std::max(hi[i], uv[i]);
                }
            }
        }
        double const span[2] = {hi[0] - lo[0], hi[1] - lo[1]};
        // The longer span is compared with the longer side, so the check holds whichever of u and
        // v runs along it.
        EXPECT_NEAR(std::max(span[0], span[1]), sides[f][0], 1e-6);
        EXPECT_NEAR(std::min(span[0], span[1]), sides[f][1], 1e-6);
    }
}

// A square plate with a square hole, the hole's loop given first.
std::unique_ptr<SourceBody> PlateWithHole() {
    auto s = std::make_unique<SourceBody>();
    // Adds four new vertices and four edges to the loop. The two squares share nothing, and each
    // edge is used by one coedge only, so all of them are open boundaries of the sheet.
    auto square = [&](GVX::EditableLoopData* loop, double lo, double hi, bool inner) {
        Position p[4] = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}};
        GVX::EditableVertexData* v[4];
        for (int i = 0; i < 4; ++i) v[i] = s->Vertex(p[i]);
        for (int i = 0; i < 4; ++i) {
            // The outer loop visits the corners 0, 1, 2, 3 and is counter-clockwise about +z. The
            // inner one pairs 0-3, 3-2, 2-1 and 1-0 and is clockwise, which keeps the material on
            // the left of both.
            int const a = inner ? (4 - i) % 4 : i, b = inner ? (3 - i) % 4 : (i + 1) % 4;
            loop->AddCoEdge(s->Line(v[a], v[b]), false);
        }
    };
    GVX::EditableFaceData* f = s->Face<GVX::EditablePlaneData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    // The hole spans 4 to 6 and the plate 0 to 10, both centred on (5, 5). The boundary test uses
    // this centre to tell the loops apart.
    square(f->AddLoop(), 4, 6, true);
    square(f->AddLoop(), 0, 10, false);
    s->shell->SetSheet(true);
    return s;
}

TEST_F(SolidDefinitionTessellation, PlanarFaceBoundariesTypeTheFirstLoopWithVerticesExternal) {
    GVX::EditableKRVTessellationSettings settings = ThroughData(0.01);
    brep.srcType = GVX::IBrep::kProducerGeometrySheet;
    brep.brepType = GVX::IBrep::kBrepTypeSheet;
    std::unique_ptr<SourceBody> plate = PlateWithHole();
    MeshPtr mesh = Tessellate(*plate, settings, true);
    ASSERT_TRUE(mesh);
    double area = 0;
    for (std::uint32_t p = 0; p < mesh->PolygonCount(); ++p) {
        GVX::IPolygon const* poly = nullptr;
        mesh->Polygon(p, poly);
        std::uint32_t const* c = poly->VertexIndices();
        Position a = VertexAt(*mesh, c[0]), b = VertexAt(*mesh, c[1]), d = VertexAt(*mesh, c[2]);
        // The area is signed: a triangle facing -z would be subtracted. A total of 96 therefore
        // shows that the hole stays open and that the triangles face +z.
        area += 0.5 * ((b.X() - a.X()) * (d.Y() - a.Y()) - (b.Y() - a.Y()) * (d.X() - a.X()));
    }
    EXPECT_NEAR(area, 100 - 4, 1e-9);
    ASSERT_EQ(mesh->FaceSegmentBoundaryInfos().size(), 1u);
    GVX::FaceSegmentBoundaryInfo const& b = mesh->FaceSegmentBoundaryInfos()[0];
    ASSERT_EQ(b.LoopCount(), 2u);
    // The hole comes first in the face's order, so it is the one typed external.
    EXPECT_EQ(b.LoopTypeAt(0), GVX::kFaceSegmentLoopExternal);
    EXPECT_EQ(b.LoopTypeAt(1), GVX::kFaceSegmentLoopInternal);
    for (std::uint32_t loop = 0; loop < 2; ++loop) {
        ASSERT_EQ(b.VertexCountAt(loop), 4u);  // each corner once, no closing repeat
        // Half the side length of each square. The larger of the x and y distances from the centre
        // equals it at every corner: (4, 6) gives 1 and (0, 10) gives 5.
        double const half = loop == 0 ? 1.0 : 5.0;
        for (std::uint32_t i = 0; i < 4; ++i) {
            std::uint32_t index = 0;
            b.GlobalVertexIndexAt(loop, i, index);
            Position p = VertexAt(*mesh, index);
            EXPECT_NEAR(std::max(std::abs(p.X() - 5), std::abs(p.Y() - 5)), half, 1e-12);
        }
    }
    // Without the request, or on a curved face, the records stay empty.
    MeshPtr plain = Tessellate(*plate, settings, false);
    ASSERT_TRUE(plain);
    // The face still has its record; only the loops are missing.
    EXPECT_EQ(plain->FaceSegmentBoundaryInfos()[0].LoopCount(), 0u);
    // The sheet types set above would still apply to the cylinder, so the brep is made a closed
    // solid again.
    brep.srcType = GVX::IBrep::kProducerGeometrySolid;
    brep.brepType = GVX::IBrep::kBrepTypeClosedSolid;
    MeshPtr cylinder = Tessellate(*Cylinder(2, 5), settings, true);
    ASSERT_TRUE(cylinder);
    ASSERT_EQ(cylinder->FaceSegmentBoundaryInfos().size(), 3u);
    // The side face has two loops in the source, but it is curved and its record stays empty. The
    // planar cap after it has its single loop.
    EXPECT_EQ(cylinder->FaceSegmentBoundaryInfos()[0].LoopCount(), 0u);
    EXPECT_EQ(cylinder->FaceSegmentBoundaryInfos()[1].LoopCount(), 1u);
    EXPECT_EQ(cylinder->FaceSegmentBoundaryInfos()[1].LoopTypeAt(0), GVX::kFaceSegmentLoopExternal);
}

}  // namespace
}  // namespace tesstest

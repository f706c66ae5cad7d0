// Kernel bodies tessellated into polygon meshes: closed meshes of the bodies' volumes,
// face and edge segments, shared normals, per-face texture vertices, relative
// tolerances, ids, failures, planar boundaries and the per-lump path.
#include "TessellationFixture.h"
#include "support/RecordingEventManager.h"
#include "curves/ConcreteKRVCurve.h"

#include <gvxkrv/Curve.h>
#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/TessellationUtil.h>

#include <gvx/KRVTessellationSettings.h>
#include <gvx/Polygon.h>
#include <gvx/PolygonMeshWithSrcBrepInfo.h>

#include <krv/accessors.h>
#include <krv/attributes.h>
#include <krv/boolean.h>
#include <krv/bspline.h>
#include <krv/construct.h>
#include <krv/geometry.h>
#include <krv/intersect.h>
#include <krv/operations.h>
#include <krv/testing.h>
#include <krv/testing_geometry.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace tesstest {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A failed build is recorded with EXPECT, since a fatal ASSERT cannot be used in a function that
// returns a value. The caller then gets whatever the constructor left in body, which starts as
// null. No test deletes a body built here; each leaves it behind when it ends.
BODY* Block(KRV::position a, KRV::position b) {
    BODY* body = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(a, b, body).ok());
    return body;
}

// The same r is passed for the three radii, so the solid is a straight circular cylinder with its
// base centre at the origin and its axis along +z. With r = 1 and h = 3 the volume is 3 pi and the
// total area 2 pi * 1 * (1 + 3) = 8 pi, the figures in the case table below.
BODY* Cylinder(double r, double h) {
    BODY* body = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone({0, 0, 0}, {0, 0, h}, r, r, r, nullptr, body).ok());
    return body;
}

// The member pointer picks one of the polygon's parallel index arrays: vertex, normal or texture.
// Entry k of each array belongs to corner k, so the copies can be compared position by position. A
// polygon without that array gives an empty vector, which callers notice by comparing sizes. The
// index p has to be below PolygonCount(), as the polygon is used without a test for null.
std::vector<std::uint32_t> Corners(GVX::PolygonMesh const& mesh, std::uint32_t p, std::uint32_t const* (GVX::IPolygon::*which)() const) {
    GVX::IPolygon const* poly = nullptr;
    mesh.Polygon(p, poly);
    std::uint32_t const* c = (poly->*which)();
    return c ? std::vector<std::uint32_t>(c, c + poly->CornerCount()) : std::vector<std::uint32_t>{};
}

// The false makes tol a plain model length; with true it would be a fraction of the body's
// diagonal. Tests that compare against a fixed geometric error need the plain length, because the
// bound must not change with the size of the body.
GVX::EditableKRVTessellationSettings Absolute(double tol) {
    GVX::EditableKRVTessellationSettings s;
    s.SetSurfaceTolerance(tol, false);
    return s;
}

// The exact volume and surface area of a body, worked out by formula. The area is there to bound
// the volume error: moving a surface by at most t changes the enclosed volume by about area * t.
struct BodyCase {
    char const* name;
    // Bodies are made inside the loop, when a case's turn comes, and not while the table is being
    // filled.
    std::function<BODY*()> make;
    double volume;
    double area;
};

TEST_F(Tessellation, SolidsBecomeClosedMeshesWithSegmentsNormalsAndTextures) {
    std::vector<BodyCase> cases = {
        {"block", [] { return Block({0, 0, 0}, {4, 3, 2}); }, 24.0, 52.0},
        {"cylinder", [] { return Cylinder(1.0, 3.0); }, kPi * 3, 2 * kPi * 4},
        {"sphere", [] { return KRV::testing::build_sphere_without_loops({0, 0, 0}, 2.0); }, 4.0 / 3 * kPi * 8, 16 * kPi},
        {"torus", [] { return KRV::testing::build_torus_without_loops({0, 0, 0}, KRV::unit_vector(0, 0, 1), 3, 1); },
         2 * kPi * kPi * 3, 4 * kPi * kPi * 3},
        // More lumps than the face walk looks ahead by.
        {"twenty blocks in one body",
         [] {
             BODY* body = Block({0, 0, 0}, {4, 3, 2});
             for (int i = 1; i < 20; ++i) {
                 // Blocks are 4 wide and start 6 apart, so a gap of 2 keeps neighbours from
                 // touching: block 1 spans x from 6 to 10 and block 19 from 114 to 118. Twenty
                 // separate lumps therefore add up to exactly twenty times one block's volume and
                 // area.
                 BODY* b = Block({6.0 * i, 0, 0}, {6.0 * i + 4, 3, 2});
                 while (!b->lumps().empty()) body->add_lump(b->lumps().front());
                 // The loop above ends because add_lump takes the lump out of b. By this point b
                 // is an empty shell of a body, so deleting it does not touch the lumps that now
                 // belong to the combined body.
                 static_cast<void>(ZKI_DELETE::delete_all(b));
             }
             return body;
         },
         20 * 24.0, 20 * 52.0},
    };
    // The 0.01 here and the 0.01 in the volume check below are the same tolerance and have to be
    // changed together.
    GVX::EditableKRVTessellationSettings settings = Absolute(0.01);
    for (auto const& c : cases) {
        BODY* body = c.make();
        MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
        ASSERT_TRUE(mesh) << c.name;
        MeshMeasures m = Measure(*mesh);
        EXPECT_TRUE(m.closed) << c.name;
        // For the cylinder the bound is 8 pi * 0.01, about 0.25, on a volume of about 9.42. Bodies
        // with flat faces lose nothing to faceting and pass with room to spare.
        EXPECT_NEAR(m.volume, c.volume, c.area * 0.01) << c.name;
        EXPECT_EQ(mesh->MeshType(), GVX::IPolygonMesh::kMeshTriangles) << c.name;
        EXPECT_TRUE(mesh->IsSingleSided()) << c.name;

        // Face segments: one per face, together every polygon exactly once, in order.
        auto faces = KRV::entity_iterator<BODY, FACE>(body);
        // This is fatal because the loop below indexes the segments by face number. Segment s is
        // taken to belong to face s of the iterator, so the two orders have to agree.
        ASSERT_EQ(mesh->FaceSegments().size(), faces.count()) << c.name;
        EXPECT_EQ(mesh->FaceSegmentBoundaryInfos().size(), faces.count()) << c.name;
        // Maps a polygon to the face segment that holds it. It is filled while the segments are
        // walked and read again in the texture check further down, where -1 would mean a polygon
        // that no segment claimed.
        std::vector<int> segmentOf(mesh->PolygonCount(), -1);
        std::uint32_t next = 0;
        for (std::size_t s = 0; s < faces.count(); ++s) {
            EXPECT_EQ(mesh->FaceSegments()[s].FaceSegmentId().Str(), std::to_string(s)) << c.name;
            EXPECT_FALSE(mesh->FaceSegments()[s].Polygons().IsEmpty()) << c.name;
            for (std::uint32_t p : mesh->FaceSegments()[s].Polygons().Indices()) {
                // The running counter makes one comparison cover order, gaps and repeats: if
                // segment 0 holds polygons 0 and 1, segment 1 has to begin with 2. The check after
                // the loop adds that no polygon is left over at the end.
                EXPECT_EQ(p, next++) << c.name;
                segmentOf[p] = static_cast<int>(s);
            }
        }
        EXPECT_EQ(next, mesh->PolygonCount()) << c.name;

        // Edge segments follow their edges from start to end vertex.
        auto edges = KRV::entity_iterator<BODY, EDGE>(body);
        ASSERT_EQ(mesh->EdgeSegments().size(), edges.count()) << c.name;
        for (std::size_t e = 0; e < edges.count(); ++e) {
            auto const& vs = mesh->EdgeSegments()[e].Vertices();
            // Two entries are required even for a closed edge, whose first and last vertices lie
            // at the same point. A body without edges has no segments, and the loop does not run
            // for it.
            ASSERT_GE(vs.Size(), 2u) << c.name;
            GVX::PolygonVertex first, last;
            mesh->Vertex(vs[0], first);
            mesh->Vertex(vs[vs.Size() - 1], last);
            KRV::position s = edges[e]->start()->point(), t = edges[e]->end()->point();
            // The bound is far tighter than the surface tolerance of 0.01: the ends of a segment
            // must be the edge's own vertex points, not points that are merely close to the
            // surface.
            EXPECT_NEAR(first.X(), s.x(), 1e-12) << c.name;
            EXPECT_NEAR(first.Z(), s.z(), 1e-12) << c.name;
            EXPECT_NEAR(last.X(), t.x(), 1e-12) << c.name;
            EXPECT_NEAR(last.Z(), t.z(), 1e-12) << c.name;
            EXPECT_EQ(mesh->EdgeSegments()[e].EdgeSegmentId().Str(), std::to_string(e)) << c.name;
        }

        // Normals: corners of one vertex share a normal index exactly when their
        // normals agree; texture vertices never serve two faces.
        std::map<std::uint32_t, std::map<std::uint32_t, std::uint32_t>> normalOfVertex;  // vertex -> normal -> 1
        std::map<std::uint32_t, int> faceOfTexture;
        for (std::uint32_t p = 0; p < mesh->PolygonCount(); ++p) {
            auto vs = Corners(*mesh, p, &GVX::IPolygon::VertexIndices);
            auto ns = Corners(*mesh, p, &GVX::IPolygon::NormalIndices);
            auto ts = Corners(*mesh, p, &GVX::IPolygon::TextureIndices);
            // Corners answers an empty vector when a polygon carries no such indices, so these two
            // checks also prove that normals and texture vertices exist before ns[k] and ts[k] are
            // read.
            ASSERT_EQ(ns.size(), vs.size());
            ASSERT_EQ(ts.size(), vs.size());
            for (std::size_t k = 0; k < vs.size(); ++k) {
                normalOfVertex[vs[k]][ns[k]] = 1;
                // emplace leaves an existing entry alone, so the iterator gives the face that used
                // this texture vertex first. On a first use the comparison holds trivially; on
                // later uses it fails as soon as another face turns up.
                auto [it, added] = faceOfTexture.emplace(ts[k], segmentOf[p]);
                EXPECT_EQ(it->second, segmentOf[p]) << c.name << ": texture vertex across faces";
            }
        }
        for (auto const& [v, normals] : normalOfVertex) {
            std::vector<GVX::Normal> seen;
            for (auto const& [n, one] : normals) {
                GVX::Normal x;
                mesh->NormalAt(n, x);
                // Normals are compared within one mesh vertex, not across the mesh. Two different
                // vertices may hold equal normals under different indices without failing here, as
                // the four vertices of a flat block face do.
                for (GVX::Normal const& y : seen) EXPECT_NE(x, y) << c.name << ": equal normals not shared";
                seen.push_back(x);
            }
        }
        ASSERT_EQ(mesh->TextureVertexSetCount(), 1u);
    }
}

TEST_F(Tessellation, CornersOfOneVertexShareNormalsAcrossFacesOnlyWhenEqual) {
    // A block's corner vertex has three faces and three normals; the faceter gives
    // each face its own vertices, so normals are shared within a face.
    BODY* body = Block({0, 0, 0}, {1, 1, 1});
    // The default tolerances are enough, because the faces are flat and the counts come from the
    // topology: 6 faces * 4 vertices = 24, and 6 faces * 2 triangles * 3 corners = 36.
    GVX::EditableKRVTessellationSettings settings;
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->VertexCount(), 24u);
    EXPECT_EQ(mesh->NormalCount(), 24u);  // one per face vertex, shared by its corners
    std::size_t corners = 0;
    for (std::uint32_t p = 0; p < mesh->PolygonCount(); ++p) corners += Corners(*mesh, p, &GVX::IPolygon::VertexIndices).size();
    EXPECT_EQ(corners, 36u);
}

TEST_F(Tessellation, RelativeToleranceIsClampedAndScaledByTheBodyDiagonal) {
    // The sides are chosen to give a round diagonal: sqrt(50 + 25 + 25) = 10. A relative value of
    // 0.01 then means 0.1, and the relative edge length of 0.5 means 5.
    BODY* body = Block({0, 0, 0}, {std::sqrt(50.0), 5, 5});  // diagonal 10
    struct Case {
        double relative;
        // A relative value above 1 is cut to 1, so 2.5 asks for 1 * 10 = 10 and not for 25. The
        // value 0.01 is within range and is scaled to 0.1.
        double expected;
    } cases[] = {{2.5, 10.0}, {0.01, 0.1}};
    for (auto const& c : cases) {
        GVX::EditableKRVTessellationSettings settings;
        settings.SetSurfaceTolerance(c.relative, true);
        settings.SetMaxEdgeLength(0.5, true);
        KRV::testing::set_call_log_enabled(true);
        // The log gathers calls until it is cleared. Without this the second case would also find
        // the first case's set_tol, and the count of exactly one would fail.
        KRV::testing::clear_call_log();
        MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
        ASSERT_TRUE(mesh);
        auto calls = KRV::testing::calls_of("ZKI_FACET_ENTITY::set_tol");
        ASSERT_EQ(calls.size(), 1u);
        // The log keeps arguments as text, so the number is parsed back before it is compared.
        // What is checked is the value that reached the kernel, after clamping and scaling, and
        // not the value stored in the settings.
        EXPECT_NEAR(std::stod(calls[0].args), c.expected, 1e-4) << c.relative;
        auto lengths = KRV::testing::calls_of("ZKI_FACET_ENTITY::set_max_edge_length");
        ASSERT_EQ(lengths.size(), 1u);
        EXPECT_NEAR(std::stod(lengths[0].args), 5.0, 1e-4);
        KRV::testing::set_call_log_enabled(false);
    }
    // Not a number, and values at or below 0, are not passed.
    GVX::EditableKRVTessellationSettings none;
    none.SetSurfaceTolerance(std::nan(""), true);
    none.SetNormalTolerance(-1);
    none.SetGridAspectRatio(-1);
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::clear_call_log();
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &none), &brep, body, &none, false));
    ASSERT_TRUE(mesh);
    // No call at all is expected, not a call with a replacement value: the faceter then keeps its
    // own default for these three.
    EXPECT_EQ(KRV::testing::call_count("ZKI_FACET_ENTITY::set_tol"), 0);
    EXPECT_EQ(KRV::testing::call_count("ZKI_FACET_ENTITY::set_normal_tol"), 0);
    EXPECT_EQ(KRV::testing::call_count("ZKI_FACET_ENTITY::set_grid_aspect_ratio"), 0);
    // This is the control for the zero counts above. A call that is made whatever the tolerances
    // are shows that the log was recording during this run.
    EXPECT_EQ(KRV::testing::call_count("ZKI_FACET_ENTITY::set_index_mode"), 1);
}

TEST_F(Tessellation, QuadDominantAndSegmentSwitches) {
    BODY* body = Block({0, 0, 0}, {2, 2, 2});
    GVX::EditableKRVTessellationSettings quads;
    quads.SetQuadDominant(true);
    MeshPtr q(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &quads), &brep, body, &quads, false));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->MeshType(), GVX::IPolygonMesh::kMeshQuadDominant);
    // One quad for each of the six faces, where the triangle mesh of the same block has twelve
    // polygons.
    EXPECT_EQ(q->PolygonCount(), 6u);
    EXPECT_TRUE(Measure(*q).closed);

    GVX::EditableKRVTessellationSettings bare;
    bare.SetFaceMeshSegment(false);
    bare.SetEdgeSegment(false);
    // The last argument asks for planar face boundaries. The list still has to be empty, because
    // boundary records go with face segments and those are switched off.
    MeshPtr b(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &bare), &brep, body, &bare, true));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->PolygonCount(), 12u);
    EXPECT_TRUE(b->FaceSegments().empty());
    EXPECT_TRUE(b->FaceSegmentBoundaryInfos().empty());
    EXPECT_TRUE(b->EdgeSegments().empty());
    // Normals and texture vertices do not depend on the segment switches, so they must be there
    // even in a mesh without segments.
    EXPECT_GT(b->NormalCount(), 0u);
    EXPECT_EQ(b->TextureVertexSetCount(), 1u);

    // Without settings: no segments either, triangles, the kernel's own tolerances.
    MeshPtr d(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, nullptr), &brep, body, nullptr, false));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->FaceSegments().empty());
    // The volume is exact although the tolerance is the kernel's own, since a block's flat faces
    // are met exactly by triangles of any size.
    EXPECT_NEAR(Measure(*d).volume, 8.0, 1e-9);
}

// A host's settings derived from the framework's: its own readers decide, not the
// values the base class holds.
class HostSettings : public GVX::EditableKRVTessellationSettings {
public:
    // These three readers are overridden without calling the matching setters, so the stored
    // values stay at their defaults. Code that copied the stored values, or converted the object
    // to its base class, would give twelve triangles and edge segments.
    bool QuadDominant() const override { return true; }
    bool EdgeSegment() const override { return false; }
    double NormalTolerance() const override { return 5.0; }
};

TEST_F(Tessellation, DerivedSettingsAreReadThroughTheirOwnReaders) {
    BODY* body = Block({0, 0, 0}, {2, 2, 2});
    HostSettings host;
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::clear_call_log();
    MeshPtr q(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &host), &brep, body, &host, false));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->MeshType(), GVX::IPolygonMesh::kMeshQuadDominant);
    EXPECT_EQ(q->PolygonCount(), 6u);
    EXPECT_TRUE(q->EdgeSegments().empty());
    // FaceMeshSegment is not overridden, so this value comes from the base class and stays on.
    // Overridden and inherited readers have to work side by side in one settings object.
    EXPECT_FALSE(q->FaceSegments().empty());
    auto normals = KRV::testing::calls_of("ZKI_FACET_ENTITY::set_normal_tol");
    ASSERT_EQ(normals.size(), 1u);
    EXPECT_NEAR(std::stod(normals[0].args), 5.0, 1e-9);
    KRV::testing::set_call_log_enabled(false);
}

TEST_F(Tessellation, SegmentIdsAreDataIdsWhenTheFirstFaceOrEdgeHasOne) {
    // Lets one test body run for faces and for edges. The entities function lists them in iterator
    // order, which is also the order of the segments, so index i means the same item in the list
    // and in the mesh. The name is both the trace text and the first argument of the data id.
    struct Kind {
        char const* name;
        std::function<std::vector<ENTITY*>(BODY*)> entities;
        std::function<GVX::UTF8String(GVX::PolygonMesh const&, std::size_t)> id;
    };
    std::vector<Kind> kinds = {
        {"face",
         [](BODY* b) {
             auto l = KRV::entity_iterator<BODY, FACE>(b);
             return std::vector<ENTITY*>(l.begin(), l.end());
         },
         [](GVX::PolygonMesh const& m, std::size_t i) { return m.FaceSegments().at(i).FaceSegmentId(); }},
        {"edge",
         [](BODY* b) {
             auto l = KRV::entity_iterator<BODY, EDGE>(b);
             return std::vector<ENTITY*>(l.begin(), l.end());
         },
         [](GVX::PolygonMesh const& m, std::size_t i) { return m.EdgeSegments().at(i).EdgeSegmentId(); }},
    };
    for (Kind const& k : kinds) {
        // A new block for each kind, so that ids put on faces in the first round are absent when
        // the edges are tested.
        BODY* body = Block({0, 0, 0}, {1, 1, 1});
        std::vector<ENTITY*> items = k.entities(body);
        std::size_t const last = items.size() - 1;
        GVX::EditableKRVTessellationSettings settings;
        // The first without id: numbers throughout, even where later ones have ids.
        ASSERT_TRUE(zki_set_datax_id(items[2], DXID_DATA(k.name, "X2")).ok());
        MeshPtr numbers(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
        ASSERT_TRUE(numbers) << k.name;
        // Item 2 carries the id X2 at this point, yet its number is expected: the first item alone
        // decides which scheme the whole mesh uses. Mixing the two could let a number collide with
        // a data id.
        EXPECT_EQ(k.id(*numbers, 2).Str(), "2") << k.name;
        EXPECT_EQ(k.id(*numbers, last).Str(), std::to_string(last)) << k.name;
        // The first with an id: data ids, and none for one without.
        ASSERT_TRUE(zki_set_datax_id(items[0], DXID_DATA(k.name, "X0")).ok());
        MeshPtr ids(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
        ASSERT_TRUE(ids) << k.name;
        EXPECT_EQ(k.id(*ids, 0).Str(), "X0") << k.name;
        // Item 1 has no data id. It gets an empty id and does not fall back to "1", so a reader
        // can tell that the entity was not named.
        EXPECT_TRUE(k.id(*ids, 1).IsEmpty()) << k.name;
        EXPECT_EQ(k.id(*ids, 2).Str(), "X2") << k.name;
    }
}

TEST_F(Tessellation, SheetEdgeSegmentsRunAlongTheirEdges) {
    // A sheet's edges have one coedge each; those that run against their edge (the
    // holes') are read backwards.
    BODY* sheet = KRV::testing::build_plate_with_holes(6.0);
    GVX::EditableKRVTessellationSettings settings = Absolute(0.01);
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(sheet, &settings), &brep, sheet, &settings, false));
    ASSERT_TRUE(mesh);
    auto edges = KRV::entity_iterator<BODY, EDGE>(sheet);
    ASSERT_EQ(mesh->EdgeSegments().size(), edges.count());
    int against = 0;
    for (std::size_t e = 0; e < edges.count(); ++e) {
        // With no partner, this coedge is the sole source of the edge's points. The faceter hands
        // them over in the coedge's direction, so for a reversed coedge they have to be turned
        // round before they become the segment.
        COEDGE* c = edges[e]->coedge();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->partner(), nullptr);
        against += c->reversed() ? 1 : 0;
        auto const& vs = mesh->EdgeSegments()[e].Vertices();
        ASSERT_GE(vs.Size(), 2u);
        GVX::PolygonVertex first, last;
        mesh->Vertex(vs[0], first);
        mesh->Vertex(vs[vs.Size() - 1], last);
        KRV::position s = edges[e]->start()->point(), t = edges[e]->end()->point();
        // If a reversed coedge were read forwards, first would land on the edge's end point and
        // last on its start. The segment would hold the right vertices and still fail here.
        EXPECT_NEAR(first.X(), s.x(), 1e-12) << e;
        EXPECT_NEAR(first.Y(), s.y(), 1e-12) << e;
        EXPECT_NEAR(last.X(), t.x(), 1e-12) << e;
        EXPECT_NEAR(last.Y(), t.y(), 1e-12) << e;
    }
    EXPECT_GT(against, 0);  // the case of a reversed coedge without a partner is met
}

TEST_F(Tessellation, FaceStylesComeFromTheStylesMapByDataId) {
    BODY* body = Block({0, 0, 0}, {1, 1, 1});
    auto faces = KRV::entity_iterator<BODY, FACE>(body);
    // The id links two separate structures: the face carries "red face", and the styles map is
    // keyed by the same text. Face 1 gets the id and not face 0, so a style applied by position or
    // to the whole mesh would be noticed.
    ASSERT_TRUE(zki_set_datax_id(faces[1], DXID_DATA("face", "red face")).ok());
    GVX::SubEntityToStylesMap map;
    GVX::IdSet red;
    red.Add("red");
    map.SetStyles("red face", red);
    // The brep keeps a plain pointer to this local map, so the map has to live until the faceting
    // below is done.
    brep.stylesMap = &map;
    GVX::EditableKRVTessellationSettings settings;
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
    ASSERT_TRUE(mesh);
    std::uint32_t styleIndex = 99;
    std::uint32_t inRed = mesh->FaceSegments()[1].Polygons().At(0);
    EXPECT_EQ(mesh->PolygonStyleIndex(inRed, styleIndex), GVX::kValueSpecified);
    // Face 0 has no data id and so nothing to look up. Its polygons have to report that no style
    // is given, and not inherit the style of face 1.
    EXPECT_EQ(mesh->PolygonStyleIndex(mesh->FaceSegments()[0].Polygons().At(0), styleIndex), GVX::kValueNotSpecified);
}

TEST_F(Tessellation, KernelFailurePostsOneEventAndAnswersNull) {
    BODY* body = Block({0, 0, 0}, {1, 1, 1});
    GVX::EditableKRVTessellationSettings settings;
    GVXTest::RecordingEventManager events;
    KRV::testing::inject_fault("ZKI_FACET_ENTITY::compute", KRV::err::faceting_failed);
    // Remembered so that the check after the failure can show that the error path, too, leaves the
    // caller's default stream in place.
    HISTORY_STREAM* before = KRV::testing::default_stream();
    EXPECT_EQ(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings, &events), &brep, body, &settings, false),
              nullptr);
    ASSERT_EQ(events.Exceptions().size(), 1u);
    EXPECT_EQ(events.Exceptions()[0].type, 2);
    EXPECT_EQ(events.Exceptions()[0].krvErrorNumber, KRV::err::faceting_failed);
    EXPECT_EQ(KRV::testing::default_stream(), before);
    // The fault is armed again for a second run without an event manager. The failure then has
    // nowhere to be posted and still has to end in a null answer, not in an exception or a call
    // through a null pointer.
    KRV::testing::inject_fault("ZKI_FACET_ENTITY::compute", KRV::err::faceting_failed);
    EXPECT_EQ(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false), nullptr);
}

TEST_F(Tessellation, PlanarFaceBoundariesListEachLoopOnceWithItsType) {
    BODY* plate = KRV::testing::build_plate_with_holes(6.0);  // loops: hole, hole, outer
    brep.srcType = GVX::IBrep::kProducerGeometrySheet;
    brep.brepType = GVX::IBrep::kBrepTypeSheet;
    GVX::EditableKRVTessellationSettings settings;
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(plate, &settings), &brep, plate, &settings, true));
    ASSERT_TRUE(mesh);
    // A sheet has no inside, so both sides of its mesh count as visible. The solids in the first
    // test expect the opposite.
    EXPECT_FALSE(mesh->IsSingleSided());
    ASSERT_EQ(mesh->FaceSegmentBoundaryInfos().size(), 1u);
    GVX::FaceSegmentBoundaryInfo const& b = mesh->FaceSegmentBoundaryInfos()[0];
    ASSERT_EQ(b.LoopCount(), 3u);
    ASSERT_EQ(b.LoopTypeCount(), 3u);
    EXPECT_EQ(b.LoopTypeAt(0), GVX::kFaceSegmentLoopInternal);
    EXPECT_EQ(b.LoopTypeAt(1), GVX::kFaceSegmentLoopInternal);
    EXPECT_EQ(b.LoopTypeAt(2), GVX::kFaceSegmentLoopExternal);
    for (std::uint32_t loop = 0; loop < 3; ++loop) {
        // The count is four because the closing vertex is not listed again. A walk that came back
        // to its starting point would give five, and the set of distinct indices below rules out a
        // repeat in any other place.
        EXPECT_EQ(b.VertexCountAt(loop), 4u);  // squares: four corners, none repeated
        std::set<std::uint32_t> distinct;
        for (std::uint32_t i = 0; i < b.VertexCountAt(loop); ++i) {
            std::uint32_t index = 0;
            b.GlobalVertexIndexAt(loop, i, index);
            distinct.insert(index);
        }
        EXPECT_EQ(distinct.size(), 4u);
    }
    // Without the request, or on a curved face, the record stays empty.
    MeshPtr plain(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(plate, &settings), &brep, plate, &settings, false));
    EXPECT_TRUE(plain->FaceSegmentBoundaryInfos()[0].IsEmpty());
    BODY* cylinder = Cylinder(1, 1);
    MeshPtr curved(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(cylinder, &settings), &brep, cylinder, &settings, true));
    std::size_t empty = 0;
    // IsEmpty is added as 0 or 1. Of the cylinder's three faces the curved side counts 1 and the
    // two flat ends 0, because each of those has its circle as a boundary.
    for (auto const& info : curved->FaceSegmentBoundaryInfos()) empty += info.IsEmpty();
    EXPECT_EQ(curved->FaceSegmentBoundaryInfos().size(), 3u);
    EXPECT_EQ(empty, 1u);  // the side; the planar ends have their circle
}

TEST_F(Tessellation, TextureCoordinatesAreModelLengthsPerFace) {
    // A cylinder of radius 3 and height 2: a turn spans 6 pi, the axis 2.
    BODY* body = Cylinder(3.0, 2.0);
    GVX::EditableKRVTessellationSettings settings = Absolute(0.05);
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
    ASSERT_TRUE(mesh);
    auto const* set = dynamic_cast<GVX::TextureVertexSet2D const*>(mesh->TextureVertexSetAt(0u));
    ASSERT_NE(set, nullptr);
    // The side face: its texture vertices span 2 pi r in one direction and the height in the other.
    FACE* side = nullptr;
    std::size_t sideIndex = 0, i = 0;
    // The faces are counted along with the search, because the position in this iterator is also
    // the number of the face segment that holds the side's polygons.
    for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) {
        if (!KRV::FACE_const_xs(f).is_planar()) {
            side = f;
            sideIndex = i;
        }
        ++i;
    }
    ASSERT_NE(side, nullptr);
    // The bounds start inverted, so the first texture vertex replaces both the low and the high
    // value.
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (std::uint32_t p : mesh->FaceSegments()[sideIndex].Polygons().Indices())
        for (std::uint32_t t : Corners(*mesh, p, &GVX::IPolygon::TextureIndices)) {
            GVX::MeshTextureVertex2D tv;
            ASSERT_TRUE(set->VertexAt(t, tv));
            u0 = std::min(u0, tv.U());
            u1 = std::max(u1, tv.U());
            v0 = std::min(v0, tv.V());
            v1 = std::max(v1, tv.V());
        }
    // The kernel runs u along the axis and v around it.
    EXPECT_NEAR(u1 - u0, 2.0, 1e-3);
    // 2 pi * 3 is about 18.85. At a tolerance of 0.05 a chord may span about 0.37 radians, and
    // adding up such chords could fall short by about 0.1, so 1e-3 passes only for lengths taken
    // from the surface parameters. The full span also needs texture vertices on both sides of the
    // seam, at angle 0 and at 2 pi.
    EXPECT_NEAR(v1 - v0, 2 * kPi * 3, 1e-3);
}

TEST_F(Tessellation, LumpsBecomeOneMeshEachMarkedSheetOrSolid) {
    BODY* body = Block({0, 0, 0}, {1, 1, 1});
    BODY* second = Block({3, 0, 0}, {4, 1, 1});
    BODY* sheet = KRV::testing::build_plate_with_holes(1.0);
    for (BODY* b : {second, sheet}) {
        while (!b->lumps().empty()) body->add_lump(b->lumps().front());
        // Both bodies have handed over their lumps in the loop above and are empty now, so
        // deleting them leaves the combined body with its three lumps intact.
        ASSERT_TRUE(ZKI_DELETE::delete_all(b).ok());
    }
    brep.srcType = GVX::IBrep::kProducerGeometryMixed;
    brep.brepType = GVX::IBrep::kBrepTypeMixed;
    GVX::EditableKRVTessellationSettings settings;
    settings.SetSurfaceTolerance(0.5, true);
    KRV::testing::set_call_log_enabled(true);
    auto meshes = GVX::TessellateLumps(Context(body, &settings), false);
    ASSERT_EQ(meshes.size(), 3u);
    // The expected source geometry type and brep type for each lump, in lump order. The brep
    // itself says mixed, but each mesh has to carry the kind of its own lump: the two blocks agree
    // and the sheet differs.
    int kinds[3][2] = {{2, 2}, {2, 2}, {3, 3}};
    for (int i = 0; i < 3; ++i) {
        auto* m = dynamic_cast<GVX::PolygonMeshWithSrcBrepInfo*>(meshes[i].get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->SourceIBrepGeomType(), kinds[i][0]);
        EXPECT_EQ(m->SourceIBrepType(), kinds[i][1]);
        EXPECT_EQ(m->Id().Str(), "brep-1");
        ASSERT_EQ(m->Shells().size(), 1u);
        EXPECT_EQ(m->FindPolygonsInfo(m->Shells()[0])->polygons.size(), m->PolygonCount());
        EXPECT_EQ(m->FindPolygonsInfo(m->Shells()[0])->external, i < 2);  // the sheet's shell is no lump's outer shell
    }
    EXPECT_NEAR(Measure(*static_cast<GVX::PolygonMesh*>(meshes[1].get())).volume, 1.0, 1e-9);
    // Relative tolerances come from the whole body's diagonal, for every lump.
    auto tols = KRV::testing::calls_of("ZKI_FACET_ENTITY::set_tol");
    ASSERT_EQ(tols.size(), 3u);
    for (auto const& call : tols) EXPECT_NEAR(std::stod(call.args), tols[0].args.empty() ? 0 : std::stod(tols[0].args), 1e-12);
    // One unit block alone would give 0.5 * sqrt(3), about 0.87. The two blocks together reach
    // from x = 0 to x = 4, so the whole body's diagonal is at least sqrt(16 + 1 + 1), about 4.24,
    // and the tolerance at least 2.12. A tolerance taken per lump would fail here.
    EXPECT_GT(std::stod(tols[0].args), 0.5 * std::sqrt(3.0));
    // The caller's body is left whole.
    EXPECT_EQ(body->lumps().size(), 3u);

    // A lump that fails leaves a null entry in its place.
    GVXTest::RecordingEventManager events;
    KRV::testing::inject_fault("ZKI_FACET_ENTITY::compute", KRV::err::faceting_failed, 2);
    auto partial = GVX::TessellateLumps(Context(body, &settings, &events), false);
    // The result keeps its length, so index i still means lump i. The fault is set for the second
    // compute call, which is why the null stands in the middle and the lumps before and after it
    // are still meshed.
    ASSERT_EQ(partial.size(), 3u);
    EXPECT_NE(partial[0], nullptr);
    EXPECT_EQ(partial[1], nullptr);
    EXPECT_NE(partial[2], nullptr);
    EXPECT_EQ(events.Exceptions().size(), 1u);
}

TEST_F(Tessellation, BodyIsFacetedInItsOwnStreamAndTheCallersDefaultComesBack) {
    BODY* body = Block({0, 0, 0}, {1, 1, 1});
    GVX::EditableKRVTessellationSettings settings;
    // The body's stream is the default already: nothing is switched.
    KRV::testing::inject_fault("ZKI_HISTORY::set_default", KRV::err::injected_fault);
    // With the fault armed, any call to set_default would fail the run. A mesh therefore proves
    // that the call was not made, which an unchanged default stream alone could not show.
    EXPECT_NE(MeshPtr(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false)),
              nullptr);
    // The fault has not been used up. Left in place, it would hit the test's own set_default a few
    // lines below.
    KRV::testing::clear_faults();

    HISTORY_STREAM* const own = KRV::testing::default_stream();
    HISTORY_STREAM* other = nullptr;
    ASSERT_TRUE(ZKI_HISTORY::create(other).ok());
    ASSERT_TRUE(ZKI_HISTORY::set_default(other).ok());
    // Another default: the body's stream while it is faceted, the caller's again after.
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->PolygonCount(), 12u);
    // The default must be the stream the caller had chosen, not the body's stream that was in use
    // during the faceting.
    EXPECT_EQ(KRV::testing::default_stream(), other);
    // A switch that fails is posted; nothing is answered and the caller's default stays.
    GVXTest::RecordingEventManager events;
    KRV::testing::inject_fault("ZKI_HISTORY::set_default", KRV::err::injected_fault, 1);
    EXPECT_EQ(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings, &events), &brep, body, &settings, false),
              nullptr);
    EXPECT_EQ(events.Exceptions().size(), 1u);
    EXPECT_EQ(KRV::testing::default_stream(), other);
    KRV::testing::clear_faults();
    // The first stream becomes the default again before the other one is cleared, so the default
    // never refers to a stream that is gone and the fixture finds its own stream when it tears
    // down.
    ASSERT_TRUE(ZKI_HISTORY::set_default(own).ok());
    ZKI_HISTORY::clear(other, true).set_checked();
}

TEST_F(Tessellation, PerLumpPathKeepsSplitFailuresInside) {
    BODY* body = Block({0, 0, 0}, {1, 1, 1});
    GVX::EditableKRVTessellationSettings settings;
    GVXTest::RecordingEventManager events;
    // The switch to the body's stream fails: the entry posts it and answers nothing.
    KRV::testing::inject_fault("ZKI_HISTORY::set_default", KRV::err::injected_fault, 1);
    std::vector<std::unique_ptr<GVX::IGeometry>> meshes;
    // The fault is expected to fire although the body's stream is already the default: the
    // per-lump path reaches set_default where FacetKRVBody in the same situation does not. The
    // error has to be caught inside and become one event.
    EXPECT_NO_THROW(meshes = GVX::TessellateLumps(Context(body, &settings, &events), false));
    // The vector is empty and not filled with nulls, because the failure comes before any lump is
    // handled. A null entry stands for a lump that was tried and failed.
    EXPECT_TRUE(meshes.empty());
    EXPECT_EQ(events.Exceptions().size(), 1u);
    KRV::testing::clear_faults();
    // A wire brep and a brep without kernel body give nothing.
    brep.srcType = GVX::IBrep::kProducerGeometryWire;
    // The body is still a solid block, so it is the brep's source type that decides here and not
    // the topology of the body.
    EXPECT_TRUE(GVX::TessellateLumps(Context(body, &settings), false).empty());
    // Set back to solid so that the missing body is the one reason left for the empty answer
    // below.
    brep.srcType = GVX::IBrep::kProducerGeometrySolid;
    EXPECT_TRUE(GVX::TessellateLumps(Context(nullptr, &settings), false).empty());
}

TEST_F(Tessellation, EntriesAnswerNullForWhatTheyCannotTessellate) {
    GVX::EditableKRVTessellationSettings useData;
    useData.SetUseGVXBrep(true);
    {
        GVX::TessellationUtil util;  // its own default settings
        EXPECT_EQ(util.TessellateBrep(nullptr), nullptr);
        EXPECT_EQ(util.TessellateBrep(&brep), nullptr);  // not kernel-backed
        EXPECT_EQ(util.TessellateCurve(nullptr), nullptr);
    }
    brep.srcType = GVX::IBrep::kProducerGeometryUnknown;
    // The internal entries are tried with a brep that has no kernel body, an unknown source and a
    // wire type. They have to answer null or an empty vector, the same as for a null brep, so
    // callers need one check for both.
    brep.brepType = GVX::IBrep::kBrepTypeWire;
    EXPECT_EQ(GVX::TessellationUtilInternal::TessellateBrep(&brep, &useData, nullptr, false), nullptr);
    EXPECT_TRUE(GVX::TessellationUtilInternal::TessellateKrvBrepForEachLump(nullptr, &useData, nullptr, false).empty());
    EXPECT_TRUE(GVX::TessellationUtilInternal::TessellateKrvBrepForEachLump(&brep, &useData, nullptr, false).empty());
}

// ---- wire breps to polylines ----------------------------------------------------

std::vector<GVX::GVXPolyline const*> Polylines(GVX::Curve const& c) {
    std::vector<GVX::GVXCurve*> curves;
    c.Curves(curves);
    std::vector<GVX::GVXPolyline const*> out;
    for (GVX::GVXCurve* k : curves) out.push_back(dynamic_cast<GVX::GVXPolyline const*>(k));
    return out;
}

// Curves are given back through Destroy() and not through delete, so unique_ptr needs a deleter of
// its own. Without one, a test that leaves early at an ASSERT would have to release the curve by
// hand.
struct CurveDestroyer {
    void operator()(GVX::Curve* c) const {
        if (c) c->Destroy();
    }
};
using CurvePtr = std::unique_ptr<GVX::Curve, CurveDestroyer>;

// The tolerance each approximation was asked for (second logged argument).
std::vector<double> ApproximationTolerances() {
    std::vector<double> out;
    for (auto const& call : KRV::testing::calls_of("ZKI_APPROX_CURVE::get_approx")) {
        std::string args = call.args;
        std::size_t a = args.find(", ");
        // Skips the comma and the blank to reach the second argument. stod stops at the first
        // character that is not part of the number, so arguments that follow do no harm: "x, 0.5,
        // y" gives 0.5.
        out.push_back(std::stod(args.substr(a + 2)));
    }
    return out;
}

TEST_F(Tessellation, WireBodyBecomesPolylinesWithinTheCurveTolerance) {
    // A quarter circle of radius 5 and a straight, one wire.
    KRV::testing::body_builder b;
    WIRE* wire = b.wire(b.shell(b.lump()));
    VERTEX* v0 = b.vertex({5, 0, 0});
    VERTEX* v1 = b.vertex({0, 5, 0});
    VERTEX* v2 = b.vertex({0, 9, 0});
    EDGE* arc = b.edge(v0, v1, KRV::testing::make_circle_curve({0, 0, 0}, KRV::unit_vector(0, 0, 1), KRV::vector(5, 0, 0)));
    EDGE* line = b.edge(v1, v2, KRV::testing::make_straight_curve({0, 5, 0}, {0, 9, 0}));
    b.coedge(wire, arc);
    b.coedge(wire, line);
    brep.srcType = GVX::IBrep::kProducerGeometryWire;
    brep.brepType = GVX::IBrep::kBrepTypeWire;
    brep.styles.Add("blue");
    brep.materials.Add("steel");
    brep.visible = false;
    GVX::EditableKRVTessellationSettings settings;
    settings.SetCurveTolerance(0.01, false);
    GVX::IGeometry* result = GVX::DispatchTessellation(Context(b.body(), &settings), false);
    auto* curve = dynamic_cast<GVX::Curve*>(result);
    ASSERT_NE(curve, nullptr);
    // Holds the curve while the ASSERT checks below may leave the test early. It is released at
    // the end, because the result is then given back through ReleaseTessellationResult and must
    // not be freed twice.
    CurvePtr owner(curve);
    auto lines = Polylines(*curve);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_NE(lines[0], nullptr);
    int n = lines[0]->NumberOfPoints();
    ASSERT_GT(n, 3);
    for (int i = 0; i < n; ++i) {
        GVX::GVXPoint p = lines[0]->PointAt(i);
        EXPECT_NEAR(std::hypot(p.x, p.y), 5.0, 1e-6);
        if (i + 1 < n) {
            GVX::GVXPoint q = lines[0]->PointAt(i + 1);
            // The distance between the middle of a chord and the circle is the largest error of
            // that chord. For radius 5 and 0.01 a chord may span 2 * acos(0.998), about 0.1265
            // radians, so the quarter circle takes at least 13 chords.
            double sagitta = 5.0 - std::hypot((p.x + q.x) / 2, (p.y + q.y) / 2);
            EXPECT_LE(sagitta, 0.01 + 1e-9);
        }
    }
    EXPECT_NEAR(lines[0]->StartPoint().x, 5.0, 1e-9);
    EXPECT_NEAR(lines[0]->EndPoint().y, 5.0, 1e-9);
    // A straight is met exactly by its two end points, so the tolerance must not add any points
    // between them.
    EXPECT_EQ(lines[1]->NumberOfPoints(), 2);
    EXPECT_NEAR(lines[1]->EndPoint().y, 9.0, 1e-9);
    // What the curve object takes from the brep.
    EXPECT_EQ(curve->Id().Str(), "brep-1");
    EXPECT_EQ(curve->Label(), GVX::UTF16String(u"Brep"));
    EXPECT_FALSE(curve->IsVisible());
    EXPECT_TRUE(curve->Styles().Contains("blue"));
    EXPECT_TRUE(curve->Materials().Contains("steel"));
    owner.release();
    GVX::ReleaseTessellationResult(result);
}

TEST_F(Tessellation, CurveToleranceIsRelativeToEachCurvesOwnSize) {
    KRV::testing::body_builder b;
    WIRE* wire = b.wire(b.shell(b.lump()));
    VERTEX* v0 = b.vertex({0, 0, 0});
    VERTEX* v1 = b.vertex({30, 40, 0});  // box diagonal 50
    b.coedge(wire, b.edge(v0, v1, KRV::testing::make_straight_curve({0, 0, 0}, {30, 40, 0})));
    brep.srcType = GVX::IBrep::kProducerGeometryCurves;
    struct Case {
        double value;
        bool relative;
        double expected;
    } cases[] = {{0.01, true, 0.5}, {3.0, true, 150.0}, {0.2, false, 0.2}, {-1.0, false, ZKI_APPROX_CURVE::kDefaultTolerance}};
    for (auto const& c : cases) {
        GVX::EditableKRVTessellationSettings settings;
        settings.SetCurveTolerance(c.value, c.relative);
        KRV::testing::set_call_log_enabled(true);
        KRV::testing::clear_call_log();
        CurvePtr curve(GVX::TessellateWireBody(&brep, b.body(), &settings));
        ASSERT_TRUE(curve);
        auto tolerances = ApproximationTolerances();
        // The wire has one edge, so one approximation is made, and its tolerance rests on that
        // curve's own box.
        ASSERT_EQ(tolerances.size(), 1u);
        EXPECT_NEAR(tolerances[0], c.expected, 1e-9 * c.expected) << c.value;
    }
    // No settings: the kernel's default.
    KRV::testing::clear_call_log();
    CurvePtr curve(GVX::TessellateWireBody(&brep, b.body(), nullptr));
    ASSERT_EQ(ApproximationTolerances().size(), 1u);
    EXPECT_DOUBLE_EQ(ApproximationTolerances()[0], ZKI_APPROX_CURVE::kDefaultTolerance);
}

TEST_F(Tessellation, EdgesWithoutCurveAndApproximationsWithoutPointsAreLeftOut) {
    KRV::testing::body_builder b;
    WIRE* wire = b.wire(b.shell(b.lump()));
    VERTEX* v[4] = {b.vertex({0, 0, 0}), b.vertex({1, 0, 0}), b.vertex({1, 1, 0}), b.vertex({0, 1, 0})};
    b.coedge(wire, b.edge(v[0], v[1], KRV::testing::make_straight_curve({0, 0, 0}, {1, 0, 0})));
    // The edge in the middle has no curve. It has to be skipped without ending the walk, so that
    // the third edge becomes the second polyline, which starts at y = 1.
    b.coedge(wire, b.edge(v[1], v[2], nullptr));
    b.coedge(wire, b.edge(v[2], v[3], KRV::testing::make_straight_curve({1, 1, 0}, {0, 1, 0})));
    brep.srcType = GVX::IBrep::kProducerGeometryWire;
    CurvePtr curve(GVX::TessellateWireBody(&brep, b.body(), nullptr));
    ASSERT_TRUE(curve);
    auto lines = Polylines(*curve);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1]->StartPoint().y, 1.0, 1e-12);  // edge order kept
    // An approximation answering no B-spline gives no polyline; the curve object stays.
    KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline, 1);
    CurvePtr fewer(GVX::TessellateWireBody(&brep, b.body(), nullptr));
    ASSERT_TRUE(fewer);
    // Two edges have a curve and the first approximation is made to fail, which leaves one
    // polyline. A failed curve costs its own polyline and not the whole result.
    EXPECT_EQ(Polylines(*fewer).size(), 1u);
    KRV::testing::clear_faults();
    // A wire without any usable edge gives nothing.
    BODY* bare = KRV::testing::build_curveless_edge_body({0, 0, 0});
    EXPECT_EQ(GVX::TessellateWireBody(&brep, bare, nullptr), nullptr);
}

// ---- the public entries over kernel-backed breps -----------------------------------

TEST_F(Tessellation, KernelBackedBrepsThroughTheEntries) {
    BODY* block = Block({0, 0, 0}, {std::sqrt(50.0), 5, 5});  // diagonal 10
    GVX::KRVBrep solid("solid", u"Solid", block, GVX::IBrep::kProducerGeometrySolid);
    GVX::EditableKRVTessellationSettings settings;
    settings.SetSurfaceTolerance(2.5, true);
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::clear_call_log();
    {
        GVX::TessellationUtil util(&settings);
        auto* mesh = dynamic_cast<GVX::PolygonMesh*>(util.TessellateBrep(&solid));
        ASSERT_NE(mesh, nullptr);  // owned by util
        EXPECT_EQ(mesh->Id().Str(), "solid");
        EXPECT_TRUE(Measure(*mesh).closed);
        // The tolerance of 10 is as large as the body's diagonal, yet the volume is exact, because
        // the block's faces are flat.
        EXPECT_NEAR(Measure(*mesh).volume, std::sqrt(50.0) * 25, 1e-9);
        EXPECT_EQ(mesh->FaceSegments().size(), 6u);
        auto tols = KRV::testing::calls_of("ZKI_FACET_ENTITY::set_tol");
        ASSERT_EQ(tols.size(), 1u);
        // The 2.5 is cut to 1 and scaled by the diagonal of 10, so the public entry has to follow
        // the same rule as a direct call of FacetKRVBody.
        EXPECT_NEAR(std::stod(tols[0].args), 10.0, 1e-4);
        EXPECT_EQ(util.TessellateBrep(nullptr), nullptr);
    }
    // Owned by the caller, with planar boundaries.
    GVX::IGeometry* own = GVX::TessellationUtilInternal::TessellateBrep(&solid, &settings, nullptr, true);
    ASSERT_NE(dynamic_cast<GVX::PolygonMesh*>(own), nullptr);
    // A block's face has no holes, so its boundary is one loop. The plain cast is sound because
    // the line before has checked the type.
    EXPECT_EQ(static_cast<GVX::PolygonMesh*>(own)->FaceSegmentBoundaryInfos()[0].LoopCount(), 1u);
    GVX::ReleaseTessellationResult(own);

    // A wire brep becomes a polyline curve.
    BODY* wire = KRV::testing::build_wire_body({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
    GVX::KRVBrep path("path", u"Path", wire, GVX::IBrep::kProducerGeometryWire);
    {
        GVX::TessellationUtil util;
        auto* curve = dynamic_cast<GVX::Curve*>(util.TessellateBrep(&path));
        ASSERT_NE(curve, nullptr);
        // Three points make two edges, and each edge gives a polyline of its own; the pieces are
        // not joined into one.
        EXPECT_EQ(Polylines(*curve).size(), 2u);
    }
    // One mesh per lump.
    auto lumps = GVX::TessellationUtilInternal::TessellateKrvBrepForEachLump(&solid, &settings, nullptr, false);
    ASSERT_EQ(lumps.size(), 1u);
    EXPECT_EQ(dynamic_cast<GVX::PolygonMeshWithSrcBrepInfo*>(lumps[0].get())->SourceIBrepType(),
              GVX::IBrep::kBrepTypeClosedSolid);
    EXPECT_TRUE(GVX::TessellationUtilInternal::TessellateKrvBrepForEachLump(&path, &settings, nullptr, false).empty());
}

TEST_F(Tessellation, KernelBackedCurveBecomesPolylinesWithinTheCurveTolerance) {
    // A full circle of radius 2 held by a kernel-backed curve.
    KRV::krv_array<curve*> curves;
    // The centre is (1, 1, 0), the major axis has length 2 and the ratio is 1, so the ellipse is a
    // full circle. It is placed away from the origin, so the distances below have to be measured
    // from (1, 1).
    curves.push_back(KRV::ellipse_xs::make({1, 1, 0}, KRV::unit_vector(0, 0, 1), KRV::vector(2, 0, 0), 1.0));
    ASSERT_NE(curves[0], nullptr);
    GVX::ConcreteKRVCurve source("circle", u"Circle");
    source.SetCurves(curves);
    GVX::EditableKRVTessellationSettings settings;
    settings.SetCurveTolerance(0.005, false);
    GVX::TessellationUtil util(&settings);
    auto* polyline = dynamic_cast<GVX::Curve*>(util.TessellateCurve(&source));
    ASSERT_NE(polyline, nullptr);  // owned by util
    EXPECT_EQ(polyline->Id().Str(), "circle");
    auto lines = Polylines(*polyline);
    ASSERT_EQ(lines.size(), 1u);
    int n = lines[0]->NumberOfPoints();
    ASSERT_GT(n, 8);
    for (int i = 0; i + 1 < n; ++i) {
        GVX::GVXPoint p = lines[0]->PointAt(i), q = lines[0]->PointAt(i + 1);
        EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 2.0, 1e-6);
        // For radius 2 and 0.005 a chord may span 2 * acos(0.9975), about 0.1415 radians, so a
        // full turn takes at least 45 chords. The check on the number of points above is a much
        // looser one.
        EXPECT_LE(2.0 - std::hypot((p.x + q.x) / 2 - 1, (p.y + q.y) / 2 - 1), 0.005 + 1e-9);
    }
    // Curves that are not kernel-backed, and a kernel-backed one without curves, give null.
    GVX::Curve* plain = GVX::Curve::Create("plain", u"Plain");
    EXPECT_EQ(util.TessellateCurve(plain), nullptr);
    plain->Destroy();
    GVX::ConcreteKRVCurve empty("empty", u"Empty");
    EXPECT_EQ(GVX::TessellationUtilInternal::TessellateCurve(&empty, &settings, nullptr), nullptr);
    EXPECT_EQ(GVX::TessellationUtilInternal::TessellateCurve(nullptr, &settings, nullptr), nullptr);
}

// Every corner of the face segment with its mesh position and texture vertex.
struct TexturedCorner {
    KRV::position point;
    std::uint32_t index;  // of the texture vertex
    double u, v;          // the texture vertex
};
// Joins the two index arrays of a polygon corner by corner, which ties a place in the model to its
// texture coordinates. A texture vertex used by several polygons appears once for each use. A mesh
// without a 2D texture set gives an empty list, so callers check for that first.
std::vector<TexturedCorner> TexturedCorners(GVX::PolygonMesh const& mesh, std::size_t segment) {
    auto const* set = dynamic_cast<GVX::TextureVertexSet2D const*>(mesh.TextureVertexSetAt(0u));
    std::vector<TexturedCorner> out;
    if (!set) return out;
    for (std::uint32_t p : mesh.FaceSegments()[segment].Polygons().Indices()) {
        auto vs = Corners(mesh, p, &GVX::IPolygon::VertexIndices);
        auto ts = Corners(mesh, p, &GVX::IPolygon::TextureIndices);
        for (std::size_t k = 0; k < vs.size() && k < ts.size(); ++k) {
            GVX::PolygonVertex pv;
            GVX::MeshTextureVertex2D tv;
            mesh.Vertex(vs[k], pv);
            set->VertexAt(ts[k], tv);
            out.push_back({KRV::position(pv.X(), pv.Y(), pv.Z()), ts[k], tv.U(), tv.V()});
        }
    }
    return out;
}

TEST_F(Tessellation, TextureUIsNegatedWhereTheParametersRunAgainstTheOutwardNormal) {
    // Convex bodies: the outward normal at a point of a face points away from the centre.
    struct texture_case {
        char const* name;
        std::function<BODY*()> make;
        KRV::position centre;
        int leftHandedFaces;  // faces whose surface is left-handed
    };
    texture_case cases[] = {
        {"block", [] { return Block({0, 0, 0}, {4, 3, 2}); }, {2, 1.5, 1}, 0},
        {"cylinder", [] { return Cylinder(1.5, 3.0); }, {0, 0, 1.5}, 1},
    };
    GVX::EditableKRVTessellationSettings settings = Absolute(0.01);
    for (texture_case const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* body = c.make();
        MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
        ASSERT_TRUE(mesh);
        auto faces = KRV::entity_iterator<BODY, FACE>(body);
        int leftHanded = 0, negated = 0;
        for (std::size_t f = 0; f < faces.count(); ++f) {
            KRV::surface_const_xs s(KRV::FACE_const_xs(faces[f]).geometry());
            leftHanded += s.left_handed_uv();
            std::vector<TexturedCorner> corners = TexturedCorners(*mesh, f);
            ASSERT_FALSE(corners.empty());
            int faceSign = 0;
            for (TexturedCorner const& k : corners) {
                // The raw parameters of the point (u is never periodic on these faces).
                KRV::par_pos uv;
                // Projects the mesh point back to the surface's own parameters, so the expected
                // texture values are worked out without using anything the tessellation stored.
                ASSERT_TRUE(s.param(k.point, uv));
                KRV::position p;
                KRV::vector d[2];
                ASSERT_GE(s.evaluate(uv, p, d, 1), 1);
                // The cross product of the two derivatives is the normal that the parameters
                // imply. On the cylinder's side at (1.5, 0, z), u along +z and v along +y give a
                // normal along -x, while the outward direction is +x: the product is negative and
                // the sign is -1.
                int sign = KRV::dot(KRV::cross(d[0], d[1]), k.point - c.centre) > 0 ? 1 : -1;
                if (faceSign == 0) faceSign = sign;
                EXPECT_EQ(sign, faceSign) << "face " << f;
                // The derivative's length turns a parameter step into a model length. The mesh
                // uses one scale for a whole face, and the derivative may be taken at any corner
                // here because its length is constant on planes and cylinders. On a torus it is
                // not, so this check would not carry over.
                EXPECT_NEAR(k.u, sign * d[0].len() * uv.u(), 1e-6) << "face " << f;
                // On a periodic v a point on the seam has two valid parameters, one turn apart.
                // The projection returns one of them and the texture vertex may hold the other, so
                // v is compared only where there is no seam.
                if (!s.periodic_v()) {
                    EXPECT_NEAR(k.v, d[1].len() * uv.v(), 1e-6) << "face " << f;
                }
            }
            negated += faceSign < 0;
        }
        EXPECT_EQ(leftHanded, c.leftHandedFaces);
        // An outward left-handed face runs against its normal.
        EXPECT_GE(negated, c.leftHandedFaces);
    }
}

TEST_F(Tessellation, TorusFaceWithItsParameterCentreOffTheFaceTakesItsScaleOnTheFace) {
    // A torus (major radius 3, tube 1) drilled along -x through its tube: the torus face
    // keeps its whole parameter box, whose middle (tube angle pi, turn pi) is the inner
    // equator at (-2, 0, 0), inside the drilled hole. A turn about the axis measures 2
    // per radian there; the scale must come from a point of the face instead.
    BODY* body = KRV::testing::build_torus({0, 0, 0}, 3.0, 1.0);
    BODY* drill = nullptr;
    // The tube crosses the -x axis from x = -2 to x = -4. The drill runs from -1 to -5 and so
    // passes through both walls of the tube, cutting away the inner equator point as well as the
    // outer one.
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone({-1, 0, 0}, {-5, 0, 0}, 0.4, 0.4, 0.4, nullptr, drill).ok());
    // The drill is passed first and the body second, and the result of the subtraction is in body,
    // which is what gets faceted below.
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(drill, body, BOOL_SUBTRACT).ok());
    GVX::EditableKRVTessellationSettings settings = Absolute(0.01);
    MeshPtr mesh(GVX::FacetKRVBody<GVX::PolygonMesh>(Context(body, &settings), &brep, body, &settings, false));
    ASSERT_TRUE(mesh);
    auto faces = KRV::entity_iterator<BODY, FACE>(body);
    // The face count stands for "not found", as it is no valid index. The check for exactly one
    // toroidal face makes sure it has been replaced before it is used.
    std::size_t toroidal = faces.count();
    int toroidalFaces = 0;
    for (std::size_t f = 0; f < faces.count(); ++f)
        if (KRV::surface_const_xs(KRV::FACE_const_xs(faces[f]).geometry()).get_type() == KRV::surface_torus) {
            toroidal = f;
            ++toroidalFaces;
        }
    ASSERT_EQ(toroidalFaces, 1);
    std::vector<TexturedCorner> corners = TexturedCorners(*mesh, toroidal);
    ASSERT_FALSE(corners.empty());
    // The box's middle is off the face.
    KRV::point_containment containment = KRV::point_unknown;
    ASSERT_TRUE(ZKI_INTERSECT_TEST::point_test(KRV::position(-2, 0, 0), faces[toroidal], containment).ok());
    EXPECT_NE(containment, KRV::point_on);

    // The scales are those at the face's first texture vertex: the tube angle 1 per
    // radian (against the outward normal, so negated), the turn its distance from the axis.
    TexturedCorner first = *std::min_element(corners.begin(), corners.end(),
                                             [](auto const& a, auto const& b) { return a.index < b.index; });
    // One radian of turn measures as much as the distance from the axis, which ranges from 2 on
    // the inner equator to 4 on the outer. This is the length that the whole face should have
    // taken as its scale for v.
    double scale = std::hypot(first.point.x(), first.point.y());
    EXPECT_GT(scale, 2.5);  // not the middle's 2
    double lowU = 1e300, highU = -1e300, lowV = 1e300, highV = -1e300;
    for (TexturedCorner const& k : corners) {
        double rho = std::hypot(k.point.x(), k.point.y());
        // The angle around the tube, 0 on the outer equator and pi on the inner: at (-2, 0, 0) rho
        // is 2, so atan2(0, -1) gives pi.
        double tube = std::atan2(k.point.z(), rho - 3.0);
        double turn = std::atan2(k.point.y(), k.point.x());
        // atan2 answers between -pi and pi while the texture runs over a whole turn from 0. A
        // point at 3 pi / 2 gives -pi / 2, which differs by 2 pi, and the remainder drops such
        // whole turns. The minus undoes the negated u.
        EXPECT_NEAR(std::remainder(-k.u - tube, 2 * kPi), 0.0, 1e-6);
        // Dividing by one scale has to give back the turn at every corner. If the scale had been
        // taken at each corner, points nearer to the axis or farther from it than the first would
        // miss their angle.
        EXPECT_NEAR(std::remainder(k.v / scale - turn, 2 * kPi), 0.0, 1e-6);
        lowU = std::min(lowU, -k.u);
        highU = std::max(highU, -k.u);
        lowV = std::min(lowV, k.v / scale);
        highV = std::max(highV, k.v / scale);
    }
    // The parameter box is whole in both directions, so its middle is (pi, pi): (-2, 0, 0).
    EXPECT_NEAR(lowU, 0.0, 1e-6);
    EXPECT_NEAR(highU, 2 * kPi, 1e-6);
    EXPECT_NEAR(lowV, 0.0, 1e-6);
    EXPECT_NEAR(highV, 2 * kPi, 1e-6);
}

}  // namespace
}  // namespace tesstest

// The faceting callbacks' corner path: vertex handles laid out otherwise than the
// faceter lays them out, or handed out afresh for every corner, give the mesh the
// faceter's own delivery gives.
#include "TessellationFixture.h"

#include "mesh/tessellation/IndexedMeshOutput.h"

#include <krv/construct.h>
#include <krv/facet.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tesstest {
namespace {

using Vertex = ZKI_FACET_ENTITY::facet_vertex;
using Outcome = ZKI_FACET_ENTITY::callback_outcome;

// The callbacks' common part, every polygon without styles.
class MeshOutput : public GVX::IndexedMeshOutput<GVX::PolygonMesh, FACE, ZKI_FACET_ENTITY::face_output> {
public:
    explicit MeshOutput(GVX::PolygonMesh* mesh) : IndexedMeshOutput(mesh, true) {}
    // Nothing in this class adds to m_styles, so BeginFace is handed an empty set for each face.
    // Answering go_on lets the faceter carry on with the face's vertices and facets.
    Outcome start_face(FACE* face) override {
        BeginFace(face, &m_styles);
        return ZKI_FACET_ENTITY::go_on;
    }

private:
    // A member rather than a local of start_face, so the address given to BeginFace stays valid as
    // long as this output does.
    GVX::IdSet m_styles;
};

// One face of a delivery: its vertex handles, and its facets as positions among them.
struct RecordedFace {
    // Not owned: it points into the body that was faceted, so that body must outlive the
    // recording.
    FACE* face = nullptr;
    std::vector<Vertex> vertices;
    // Positions instead of pointers, because a replay puts the handles at new addresses and has to
    // find each corner's handle again from its place in `vertices`.
    std::vector<std::vector<std::size_t>> facets;
};

// Relies on the order start_face, output_facet_vertices, output_facet for each face: the later two
// write to faces.back(), which needs a face already opened.
class Recorder : public ZKI_FACET_ENTITY::face_output {
public:
    std::vector<RecordedFace> faces;
    Outcome start_face(FACE* face) override {
        faces.push_back({face, {}, {}});
        return ZKI_FACET_ENTITY::go_on;
    }
    // Copies the handles by value for the replay and keeps their addresses for matching corners.
    // Positions found in m_delivered hold for `vertices` too because one call per face fills both
    // from the start.
    Outcome output_facet_vertices(int n, Vertex* const* vs) override {
        m_delivered.assign(vs, vs + n);
        for (int i = 0; i < n; ++i) faces.back().vertices.push_back(*vs[i]);
        return ZKI_FACET_ENTITY::go_on;
    }
    Outcome output_facet(int n, Vertex** corners) override {
        std::vector<std::size_t> facet;
        // A corner is matched by address, not by what the handle holds. It must be one of the
        // pointers just delivered; an unknown one would give the position one past the last
        // vertex.
        for (int i = 0; i < n; ++i)
            facet.push_back(static_cast<std::size_t>(std::find(m_delivered.begin(), m_delivered.end(), corners[i]) -
                                                     m_delivered.begin()));
        faces.back().facets.push_back(std::move(facet));
        return ZKI_FACET_ENTITY::go_on;
    }

private:
    // The current face's handle addresses, replaced at each vertex delivery. They are compared in
    // output_facet but not followed there.
    std::vector<Vertex*> m_delivered;
};

// Delivers the recorded faces again. Each face's handles lie every other slot of an
// array (so not one after the other), or with `inRow` one after the other as the
// faceter lays them out; every `freshEvery`-th corner (0: none) gets a handle of its
// own, a copy of its vertex's.
void Replay(std::vector<RecordedFace> const& faces, bool inRow, std::size_t freshEvery,
            ZKI_FACET_ENTITY::face_output& out) {
    // Counts corners across facets and faces without starting over, so with freshEvery 5 the fresh
    // ones are the 5th, 10th, 15th corner of the whole replay, wherever these fall in a facet.
    std::size_t corner = 0;
    for (RecordedFace const& f : faces) {
        // A failed ASSERT returns from Replay alone. The calling test goes on to compare the
        // meshes, with the failure already recorded.
        ASSERT_EQ(out.start_face(f.face), ZKI_FACET_ENTITY::go_on);
        std::size_t const step = inRow ? 1 : 2;
        // Sized in full before addresses are taken, since growing would move the handles. Three
        // vertices with step 2 take six slots and lie in slots 1, 3 and 5; with step 1 they lie in
        // slots 0, 1 and 2.
        std::vector<Vertex> spaced(step * f.vertices.size());
        std::vector<Vertex*> delivered;
        for (std::size_t i = 0; i < f.vertices.size(); ++i) {
            spaced[step * i + step - 1] = f.vertices[i];
            delivered.push_back(&spaced[step * i + step - 1]);
        }
        ASSERT_EQ(out.output_facet_vertices(static_cast<int>(delivered.size()), delivered.data()),
                  ZKI_FACET_ENTITY::go_on);
        for (std::vector<std::size_t> const& facet : f.facets) {
            // Holding each copy through its own pointer keeps its address fixed while the vector
            // grows. The copies live until output_facet has returned for this facet, then go, so a
            // later copy may turn up at an address used before.
            std::vector<std::unique_ptr<Vertex>> copies;
            std::vector<Vertex*> corners;
            for (std::size_t k : facet) {
                // With freshEvery 0 the first test stops the expression, so there is neither a
                // count nor a division by zero. With 1 each corner gets a copy.
                if (freshEvery > 0 && ++corner % freshEvery == 0) {
                    copies.push_back(std::make_unique<Vertex>(f.vertices[k]));
                    corners.push_back(copies.back().get());
                } else {
                    corners.push_back(delivered[k]);
                }
            }
            ASSERT_EQ(out.output_facet(static_cast<int>(corners.size()), corners.data()), ZKI_FACET_ENTITY::go_on);
        }
    }
}

// Null becomes an empty list, so two polygons that both lack an index array compare equal, while
// one with indices and one without differ.
std::vector<std::uint32_t> Indices(std::uint32_t const* at, std::uint32_t count) {
    return at ? std::vector<std::uint32_t>(at, at + count) : std::vector<std::uint32_t>{};
}

// Every point (vertex or normal) of the two meshes, read by `at`, equal in place.
template <class Point>
void ExpectSamePoints(GVX::PolygonMesh const& a, GVX::PolygonMesh const& b, std::uint32_t count,
                      bool (GVX::PolygonMesh::*at)(std::uint32_t, Point&) const, char const* what) {
    // The count serves both meshes, so the caller must have checked that theirs agree.
    for (std::uint32_t i = 0; i < count; ++i) {
        Point p, q;
        (a.*at)(i, p);
        (b.*at)(i, q);
        // Exact equality without a tolerance: both meshes come from the same faceting, so even a
        // last-digit difference means that a corner was resolved differently.
        EXPECT_TRUE(p.X() == q.X() && p.Y() == q.Y() && p.Z() == q.Z()) << what << " " << i;
    }
}

// Each count is asserted before the loop that depends on it, so a mismatch ends the comparison
// instead of reading past the shorter mesh. Indices are compared as well as points, so the same
// shape with its vertices in another order fails.
void ExpectSameMesh(GVX::PolygonMesh const& a, GVX::PolygonMesh const& b) {
    ASSERT_EQ(a.VertexCount(), b.VertexCount());
    ExpectSamePoints<GVX::PolygonVertex>(a, b, a.VertexCount(), &GVX::PolygonMesh::Vertex, "vertex");
    ASSERT_EQ(a.NormalCount(), b.NormalCount());
    ExpectSamePoints<GVX::Normal>(a, b, a.NormalCount(), &GVX::PolygonMesh::NormalAt, "normal");
    ASSERT_EQ(a.PolygonCount(), b.PolygonCount());
    for (std::uint32_t i = 0; i < a.PolygonCount(); ++i) {
        GVX::IPolygon const *p = nullptr, *q = nullptr;
        a.Polygon(i, p);
        b.Polygon(i, q);
        std::uint32_t const n = p->CornerCount();
        ASSERT_EQ(n, q->CornerCount());
        EXPECT_EQ(Indices(p->VertexIndices(), n), Indices(q->VertexIndices(), n)) << "polygon " << i;
        EXPECT_EQ(Indices(p->NormalIndices(), n), Indices(q->NormalIndices(), n)) << "polygon " << i;
        ASSERT_EQ(p->TextureSetCount(), q->TextureSetCount());
        // The array holds one index per corner for each texture set: a triangle with one set gives
        // three.
        EXPECT_EQ(Indices(p->TextureIndices(), n * p->TextureSetCount()),
                  Indices(q->TextureIndices(), n * q->TextureSetCount()))
            << "polygon " << i;
    }
    ASSERT_EQ(a.TextureVertexSetCount(), 1u);
    ASSERT_EQ(b.TextureVertexSetCount(), 1u);
    // The cast gives null for a set of another kind, which the assertion below turns into a
    // failure before either pointer is used.
    auto const* ta = dynamic_cast<GVX::TextureVertexSet2D const*>(a.TextureVertexSetAt(0));
    auto const* tb = dynamic_cast<GVX::TextureVertexSet2D const*>(b.TextureVertexSetAt(0));
    ASSERT_TRUE(ta && tb);
    ASSERT_EQ(ta->VertexCount(), tb->VertexCount());
    for (std::uint32_t i = 0; i < ta->VertexCount(); ++i) {
        GVX::MeshTextureVertex2D s, t;
        ta->VertexAt(i, s);
        tb->VertexAt(i, t);
        EXPECT_TRUE(s.U() == t.U() && s.V() == t.V()) << "texture vertex " << i;
    }
}

struct LayoutCase {
    char const* name;
    // A function rather than a body, so each case builds its own solid when its turn comes.
    std::function<BODY*()> make;
    bool inRow;
    std::size_t freshEvery;
};

// One faceting feeds both meshes: first straight from the faceter, then through a recording
// replayed with other handle addresses. Any difference between them therefore comes from how the
// output finds a corner's vertex.
TEST_F(Tessellation, CornerHandlesLaidOutOtherwiseGiveTheSameMesh) {
    auto cylinder = [] {
        BODY* body = nullptr;
        // EXPECT, because ASSERT cannot return from a lambda that yields a value. The null check
        // after make() stops the case instead.
        EXPECT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone({0, 0, 0}, {0, 0, 3}, 1.5, 1.5, 1.5, nullptr, body).ok());
        return body;
    };
    auto block = [] {
        BODY* body = nullptr;
        EXPECT_TRUE(ZKI_CONSTRUCT::solid_block({0, 0, 0}, {4, 3, 2}, body).ok());
        return body;
    };
    LayoutCase const cases[] = {
        {"cylinder, handles apart", cylinder, false, 0},
        {"cylinder, a fresh handle per corner", cylinder, false, 1},
        {"block, a fresh handle per corner", block, false, 1},
        // Faces found by address until a corner's handle is not one of theirs.
        {"cylinder, handles in a row, every fifth corner a fresh handle", cylinder, true, 5},
        {"block, handles in a row, every seventh corner a fresh handle", block, true, 7},
    };
    for (LayoutCase const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* body = c.make();
        ASSERT_NE(body, nullptr);
        ZKI_FACET_ENTITY facet(1, &body);
        ASSERT_TRUE(facet.set_tol(0.01).ok());
        ASSERT_TRUE(facet.compute().ok());

        MeshPtr reference(GVX::PolygonMesh::Create("a", u"a"));
        {
            MeshOutput out(reference.get());
            ASSERT_TRUE(facet.get_face_results(nullptr, out).ok());
            GVX::AddFaceTextureCoordinates(out.texture());
        }
        // Two equally broken meshes would compare equal, so the reference must first prove to be a
        // closed solid with positive volume.
        MeshMeasures const measures = Measure(*reference);
        EXPECT_TRUE(measures.closed);
        EXPECT_GT(measures.volume, 0.0);

        Recorder recorder;
        // Asks for the results of the same compute() again, so the recording holds the facets the
        // reference was built from.
        ASSERT_TRUE(facet.get_face_results(nullptr, recorder).ok());
        MeshPtr replayed(GVX::PolygonMesh::Create("b", u"b"));
        {
            MeshOutput out(replayed.get());
            Replay(recorder.faces, c.inRow, c.freshEvery, out);
            GVX::AddFaceTextureCoordinates(out.texture());
        }
        ExpectSameMesh(*reference, *replayed);
    }
}

// A face whose first corner lies on a vertex of the face before, with the same raw
// (u, v), still makes a texture vertex of its own: texture vertices are never shared
// across faces, also before the face has made any.
TEST_F(Tessellation, AFaceOpeningOnTheFaceBeforesVertexMakesItsOwnTextureVertex) {
    BODY* body = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block({0, 0, 0}, {4, 3, 2}, body).ok());
    ZKI_FACET_ENTITY facet(1, &body);
    ASSERT_TRUE(facet.compute().ok());
    Recorder recorder;
    ASSERT_TRUE(facet.get_face_results(nullptr, recorder).ok());
    ASSERT_GE(recorder.faces.size(), 2u);

    MeshPtr mesh(GVX::PolygonMesh::Create("m", u"m"));
    std::vector<GVX::FaceSegmentRecordOf<FACE>> records;
    {
        MeshOutput out(mesh.get());
        // Growing the outer vector moves the inner ones without moving their elements, so pointers
        // to the first face's handles stay good. As none is freed, no handle of the second face
        // can take an address of the first.
        std::vector<std::vector<Vertex>> kept;  // every face's handles, alive to the end
        for (std::size_t f = 0; f < 2; ++f) {
            RecordedFace const& face = recorder.faces[f];
            ASSERT_EQ(out.start_face(face.face), ZKI_FACET_ENTITY::go_on);
            kept.push_back(face.vertices);
            std::vector<Vertex*> delivered;
            for (Vertex& v : kept.back()) delivered.push_back(&v);
            ASSERT_EQ(out.output_facet_vertices(static_cast<int>(delivered.size()), delivered.data()),
                      ZKI_FACET_ENTITY::go_on);
            if (f == 1) {
                // Opens on the first face's first vertex, as that face answered it.
                Vertex* corners[3] = {&kept[0][0], delivered[0], delivered[1]};
                // An extra triangle, sent before the second face's own facets so that the foreign
                // handle is the first corner this face resolves. It is no part of the block, which
                // does not matter as the mesh is not measured here.
                ASSERT_EQ(out.output_facet(3, corners), ZKI_FACET_ENTITY::go_on);
            }
            for (std::vector<std::size_t> const& facet : face.facets) {
                std::vector<Vertex*> corners;
                for (std::size_t k : facet) corners.push_back(delivered[k]);
                ASSERT_EQ(out.output_facet(static_cast<int>(corners.size()), corners.data()), ZKI_FACET_ENTITY::go_on);
            }
        }
        GVX::AddFaceTextureCoordinates(out.texture());
        // Copied out while the output still exists; the checks below run after it is gone.
        records = out.FaceRecords();
    }
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::uint32_t> used[2];
    // Gathers the texture indices of each face's polygons. The record's range is half open:
    // endPolygon is one past the face's last polygon.
    for (std::size_t f = 0; f < 2; ++f)
        for (std::uint32_t p = records[f].firstPolygon; p < records[f].endPolygon; ++p) {
            GVX::IPolygon const* polygon = nullptr;
            ASSERT_TRUE(mesh->Polygon(p, polygon));
            ASSERT_EQ(polygon->TextureSetCount(), 1u);
            std::vector<std::uint32_t> t = Indices(polygon->TextureIndices(), polygon->CornerCount());
            used[f].insert(used[f].end(), t.begin(), t.end());
        }
    for (std::uint32_t t : used[1])
        EXPECT_EQ(std::count(used[0].begin(), used[0].end(), t), 0) << "texture vertex " << t << " of both faces";
}

}  // namespace
}  // namespace tesstest

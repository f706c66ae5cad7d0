// Kernel body faceting into polygon meshes: the faceter's callbacks write vertices,
// shared normals, per-face texture vertices and polygons into the mesh; face segments
// (with ids and planar boundaries) and edge segments follow.
#include "mesh/tessellation/BodyMeshOutput.h"
#include "mesh/tessellation/TessellationContext.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/MathUtil.h>
#include <gvx/PolygonMeshWithSrcBrepInfo.h>

#include <krv/accessors.h>
#include <krv/facet.h>
#include <krv/operations.h>
#include <krv/transform.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

namespace GVX {

namespace {

constexpr ComponentRoleEnum kFacetRole = kComponentRoleReader;  // reporting role 1

constexpr std::uint32_t kNoIndex = 0xffffffffu;

// Segment ids by number: the decimal digits "%lu" gives, written without parsing a format.
UTF8String NumberId(unsigned long n) {
    char digits[24];
    auto const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return UTF8String(digits, static_cast<std::size_t>(end - digits));
}

// The indices made for each vertex so far: the first inline, further ones chained in
// one shared list (most vertices get one normal and one texture vertex).
class VertexIndexLists {
public:
    void Resize(std::size_t vertices) { m_heads.resize(vertices); }
    void Clear() {
        m_heads.clear();
        m_more.clear();
    }
    std::size_t Capacity() const { return m_heads.capacity(); }
    void Reserve(std::size_t vertices) { m_heads.reserve(vertices); }
    template <class F>
    [[gnu::always_inline]] bool Any(std::size_t vertex, F&& f) const {
        Head const& h = m_heads[vertex];
        if (h.first == kNoIndex) return false;
        if (f(h.first)) return true;
        for (std::uint32_t at = h.more; at != kNoIndex; at = m_more[at].next)
            if (f(m_more[at].index)) return true;
        return false;
    }
    [[gnu::always_inline]] void Add(std::size_t vertex, std::uint32_t index) {
        Head& h = m_heads[vertex];
        if (h.first == kNoIndex) {
            h.first = index;
            return;
        }
        m_more.push_back({index, h.more});
        h.more = static_cast<std::uint32_t>(m_more.size() - 1);
    }

private:
    struct Head {
        std::uint32_t first = kNoIndex;
        std::uint32_t more = kNoIndex;
    };
    struct Link {
        std::uint32_t index;
        std::uint32_t next;
    };
    std::vector<Head> m_heads;
    std::vector<Link> m_more;
};

// A face's polygons: always the consecutive run made while it was delivered.
struct FaceSegmentRecord {
    FACE* face = nullptr;
    std::uint32_t firstPolygon = 0;
    std::uint32_t endPolygon = 0;
};

// Face segment ids in kernel face order; the faces are delivered in that order, so a
// record finds its id at its own position (a search is the fallback).
class FaceSegmentIds {
public:
    void Reserve(std::size_t faces) {
        m_faces.reserve(faces);
        m_ids.reserve(faces);
    }
    void Add(FACE* face, UTF8String id) {
        m_faces.push_back(face);
        m_ids.push_back(std::move(id));
    }
    void Clear() {
        m_faces.clear();
        m_ids.clear();
    }
    // The face's id (empty: none); the caller may take it.
    UTF8String* Find(FACE* face, std::size_t position) {
        if (position < m_faces.size() && m_faces[position] == face) return &m_ids[position];
        auto it = std::find(m_faces.begin(), m_faces.end(), face);
        return it == m_faces.end() ? nullptr : &m_ids[static_cast<std::size_t>(it - m_faces.begin())];
    }

private:
    std::vector<FACE*> m_faces;
    std::vector<UTF8String> m_ids;
};

// Per vertex of the face being delivered: the handle of its last resolved corner and
// the indices it got.
struct LastCorner {
    ZKI_FACET_ENTITY::facet_vertex const* handle = nullptr;
    std::uint32_t normal = kNoIndex;
    std::uint32_t texture = kNoIndex;
};

// The working arrays of one delivery, kept for the thread's next body: a large body's
// arrays then need no fresh memory each time.
struct DeliveryScratch {
    VertexIndexLists vertexNormals;
    VertexIndexLists vertexTextures;
    std::vector<LastCorner> faceCorners;
    std::vector<std::pair<double, double>> faceParameters;
    std::vector<FaceSegmentRecord> faceRecords;
    FaceSegmentIds faceIds;
};

// Bodies of up to this many vertices leave their arrays for the next (some 50 MB at most).
constexpr std::size_t kKeptScratchVertices = std::size_t(1) << 20;

struct ScratchSlot {
    DeliveryScratch scratch;
    bool taken = false;
};
thread_local ScratchSlot t_scratch;

// The thread's kept arrays, emptied (fresh ones while another delivery holds them).
DeliveryScratch TakeScratch() {
    if (t_scratch.taken) return {};
    t_scratch.taken = true;
    return std::move(t_scratch.scratch);
}

void GiveBackScratch(DeliveryScratch&& scratch) {
    t_scratch.taken = false;
    if (scratch.vertexNormals.Capacity() > kKeptScratchVertices) return;
    scratch.vertexNormals.Clear();
    scratch.vertexTextures.Clear();
    scratch.faceCorners.clear();
    scratch.faceParameters.clear();
    scratch.faceRecords.clear();
    scratch.faceIds.Clear();
    t_scratch.scratch = std::move(scratch);
}

template <class M>
class body_mesh_indexed_output : public ZKI_FACET_ENTITY::face_output {
public:
    body_mesh_indexed_output(M* mesh, IBrep const* brep, bool faceMeshSegment)
        : m_mesh(mesh), m_brep(brep), m_faceMeshSegment(faceMeshSegment) {
        DeliveryScratch scratch = TakeScratch();
        m_ownsScratch = true;
        m_vertexNormals = std::move(scratch.vertexNormals);
        m_vertexTextures = std::move(scratch.vertexTextures);
        m_faceCorners = std::move(scratch.faceCorners);
        m_texture.pendingFaceParameters = std::move(scratch.faceParameters);
        faceRecords = std::move(scratch.faceRecords);
        faceIds = std::move(scratch.faceIds);
        m_texture.mesh = mesh;
        m_vertexCount = mesh->VertexCount();
        m_polygonCount = mesh->PolygonCount();
    }
    ~body_mesh_indexed_output() override {
        if (!m_ownsScratch) return;
        GiveBackScratch({std::move(m_vertexNormals), std::move(m_vertexTextures), std::move(m_faceCorners),
                         std::move(m_texture.pendingFaceParameters), std::move(faceRecords), std::move(faceIds)});
    }
    body_mesh_indexed_output(body_mesh_indexed_output const&) = delete;
    body_mesh_indexed_output& operator=(body_mesh_indexed_output const&) = delete;

    ZKI_FACET_ENTITY::callback_outcome start_face(FACE* face) override {
        m_texture.currentFace = face;
        if (!m_stylesRead) {
            // The brep's styles do not change while its body is delivered: read once.
            m_stylesRead = true;
            m_styles = m_brep ? m_brep->StylesMap() : nullptr;
            if (!m_styles && m_brep) m_brepStyles = m_brep->Styles();
        }
        if (m_styles) {
            m_faceStyles = m_styles->Styles(KRVUtil::EntityDxid(face));
            m_faceStyleSet = &m_faceStyles;
        } else {
            m_faceStyleSet = &m_brepStyles;
        }
        // The style set and the shell record are taken at the face's first polygon.
        m_faceHasPolygons = false;
        if (m_faceMeshSegment) faceRecords.push_back({face, m_polygonCount, m_polygonCount});
        return ZKI_FACET_ENTITY::go_on;
    }

    ZKI_FACET_ENTITY::callback_outcome output_facet_vertices(int n, ZKI_FACET_ENTITY::facet_vertex* const* vs) override {
        std::uint32_t const count = n > 0 ? static_cast<std::uint32_t>(n) : 0u;
        m_faceFirstVertex = m_vertexCount;
        PolygonVertex* at = m_mesh->AppendVertices(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            KRV::position const& p = vs[i]->point();
            at[i] = PolygonVertex(p.x(), p.y(), p.z());
        }
        m_vertexCount += count;
        m_vertexNormals.Resize(m_vertexCount);
        m_vertexTextures.Resize(m_vertexCount);
        m_faceCorners.assign(m_vertexCount - m_faceFirstVertex, LastCorner());
        return ZKI_FACET_ENTITY::go_on;
    }

    ZKI_FACET_ENTITY::callback_outcome output_facet(int n, ZKI_FACET_ENTITY::facet_vertex** corners) override {
        if (n < 0) return ZKI_FACET_ENTITY::abort;
        std::uint32_t const count = static_cast<std::uint32_t>(n);
        if (count <= 4) {
            std::uint32_t v[4], nn[4], t[4];
            return OutputFacet(count, corners, v, nn, t);
        }
        for (auto& indices : m_largeFacet) indices.resize(count);
        return OutputFacet(count, corners, m_largeFacet[0].data(), m_largeFacet[1].data(), m_largeFacet[2].data());
    }

    // Room for the faceter's whole result, counted after compute.
    void Reserve(int vertices, int facets, int corners) {
        auto const v = static_cast<std::uint32_t>(std::max(vertices, 0));
        auto const c = static_cast<std::uint32_t>(std::max(corners, 0));
        // Texture indices: none, as long as they equal the normal indices (the mesh then
        // keeps none).
        m_mesh->Reserve(v, v, static_cast<std::uint32_t>(std::max(facets, 0)), c, 0);
        m_vertexNormals.Reserve(v);
        m_vertexTextures.Reserve(v);
        m_texture.expectedTextureVertices = v;
    }

    FaceTextureState& texture() { return m_texture; }
    std::vector<FaceSegmentRecord> faceRecords;
    FaceSegmentIds faceIds;  // filled after delivery (CollectFaceSegmentIds)

private:
    void StartFacePolygons() {
        m_faceHasPolygons = true;
        m_faceStyleIndex = m_mesh->PolygonStyleIndexFor(*m_faceStyleSet);
        if constexpr (std::is_same_v<M, PolygonMeshWithSrcBrepInfo>) {
            SHELL* shell = m_texture.currentFace ? m_texture.currentFace->shell() : nullptr;
            m_shellInfo = &m_mesh->PolygonsInfoFor(shell);
            if (!m_shellInfo->externalSet) {
                int type = 0;
                ZKI_QUERY::is_shell_external(shell, type);
                m_shellInfo->external = type == 1;
                m_shellInfo->externalSet = true;
            }
        }
    }

    [[gnu::always_inline]] ZKI_FACET_ENTITY::callback_outcome OutputFacet(std::uint32_t count,
                                                                          ZKI_FACET_ENTITY::facet_vertex** corners,
                                                                          std::uint32_t* vertexIdx,
                                                                          std::uint32_t* normalIdx,
                                                                          std::uint32_t* textureIdx) {
        // The corners first: an abort then leaves no polygon behind.
        for (std::uint32_t i = 0; i < count; ++i) {
            ZKI_FACET_ENTITY::facet_vertex const& fv = *corners[i];
            int const v = fv.index();
            if (v < 0 || static_cast<std::size_t>(v) >= m_vertexCount) return ZKI_FACET_ENTITY::abort;
            vertexIdx[i] = static_cast<std::uint32_t>(v);
            // The same vertex handle answers the same normal and (u, v): a corner of a
            // vertex of this face met before takes that corner's indices.
            std::size_t const local = static_cast<std::size_t>(v) - m_faceFirstVertex;
            if (local < m_faceCorners.size() && m_faceCorners[local].handle == &fv) {
                normalIdx[i] = m_faceCorners[local].normal;
                textureIdx[i] = m_faceCorners[local].texture;
                continue;
            }
            if (ResolveCornerIndices(fv, static_cast<std::size_t>(v), normalIdx[i], textureIdx[i]) ==
                ZKI_FACET_ENTITY::abort)
                return ZKI_FACET_ENTITY::abort;
            if (local < m_faceCorners.size()) m_faceCorners[local] = {&fv, normalIdx[i], textureIdx[i]};
        }
        if (!m_faceHasPolygons) StartFacePolygons();
        std::uint32_t const set = 0;
        bool const textured = m_texture.textureCount > 0;
        std::uint32_t const polygon = m_polygonCount;
        if (!m_mesh->AddPolygon(count, vertexIdx, !m_mesh->Normals().empty() ? normalIdx : nullptr, textured ? 1u : 0u,
                                &set, textureIdx, m_faceStyleIndex))
            return ZKI_FACET_ENTITY::abort;
        ++m_polygonCount;
        if (m_faceMeshSegment) faceRecords.back().endPolygon = polygon + 1;
        if constexpr (std::is_same_v<M, PolygonMeshWithSrcBrepInfo>) m_shellInfo->polygons.push_back(polygon);
        return ZKI_FACET_ENTITY::go_on;
    }

    // A corner's normal and texture vertex, found among those of its vertex or made.
    ZKI_FACET_ENTITY::callback_outcome ResolveCornerIndices(ZKI_FACET_ENTITY::facet_vertex const& fv, std::size_t v,
                                                            std::uint32_t& normalIdx, std::uint32_t& textureIdx) {
        // Normals: shared by every corner of the vertex (any face) with the same normal.
        double x = 0, y = 0, z = 0;
        if (!fv.get_normal(x, y, z).ok()) return ZKI_FACET_ENTITY::abort;
        std::span<Normal const> const normals = m_mesh->Normals();
        bool found = m_vertexNormals.Any(v, [&](std::uint32_t k) {
            Normal const& nk = normals[k];
            if (!MathUtil::IsEqual(nk.X(), x, MathUtil::kZEROTOLERANCE) ||
                !MathUtil::IsEqual(nk.Y(), y, MathUtil::kZEROTOLERANCE) ||
                !MathUtil::IsEqual(nk.Z(), z, MathUtil::kZEROTOLERANCE))
                return false;
            normalIdx = k;
            return true;
        });
        if (!found) {
            normalIdx = m_mesh->AddNormal(Normal(x, y, z));
            m_vertexNormals.Add(v, normalIdx);
        }
        // Texture vertices: shared only between corners of the same face.
        double u = 0, w = 0;
        if (!fv.get_uv(u, w).ok()) return ZKI_FACET_ENTITY::abort;
        // The face's own texture vertices are the pending ones (raw (u, v), in order).
        FaceTextureIndices const& mine = m_texture.faceTextureIndices;
        found = m_vertexTextures.Any(v, [&](std::uint32_t t) {
            if (!mine.count(t)) return false;
            std::pair<double, double> const& tv = m_texture.pendingFaceParameters[t - mine.first()];
            if (!MathUtil::IsEqual(tv.first, u, MathUtil::kPARAMTOLERANCE) ||
                !MathUtil::IsEqual(tv.second, w, MathUtil::kPARAMTOLERANCE))
                return false;
            textureIdx = t;
            return true;
        });
        if (!found) {
            textureIdx = m_texture.textureCount++;
            RecordFaceTextureParameter(m_texture, u, w);
            m_texture.faceTextureIndices.insert(textureIdx);
            m_vertexTextures.Add(v, textureIdx);
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    M* m_mesh;
    IBrep const* m_brep;
    bool m_faceMeshSegment;
    bool m_stylesRead = false;
    SubEntityToStylesMap const* m_styles = nullptr;
    IdSet m_brepStyles;
    IdSet m_faceStyles;
    IdSet const* m_faceStyleSet = &m_brepStyles;
    bool m_faceHasPolygons = false;
    std::uint32_t m_faceStyleIndex = PolygonMesh::kNoPolygonStyle;
    PolygonsInfo* m_shellInfo = nullptr;  // the face's shell (PolygonMeshWithSrcBrepInfo)
    // The mesh's counts, kept here while only these callbacks add to it.
    std::size_t m_vertexCount = 0;
    std::size_t m_faceFirstVertex = 0;  // the face being delivered: its first vertex
    std::uint32_t m_polygonCount = 0;
    std::vector<std::uint32_t> m_largeFacet[3];  // corner indices of facets beyond four corners
    // Per vertex index: the mesh normals and texture vertices made for it so far.
    VertexIndexLists m_vertexNormals;
    VertexIndexLists m_vertexTextures;
    std::vector<LastCorner> m_faceCorners;  // per vertex of the face being delivered
    bool m_ownsScratch = false;
    FaceTextureState m_texture;
};

template <class M>
void CopyBrepAttributesToMesh(M* mesh, IBrep const* brep, bool quadDominant) {
    UnitTypeEnum unit = static_cast<UnitTypeEnum>(0);
    brep->DisplayLengthUnit(unit);
    mesh->SetDisplayLengthUnit(unit);
    unit = static_cast<UnitTypeEnum>(0);
    brep->LengthUnit(unit);
    mesh->SetLengthUnit(unit);
    mesh->SetVisible(brep->IsVisible());
    mesh->SetNetVisible(brep->IsNetVisible());
    IdSet channels;
    brep->KeyframeAnimationChannels(channels);
    if (!channels.IsEmpty()) mesh->SetKeyframeAnimationChannels(channels);
    mesh->SetStyles(brep->Styles());
    mesh->SetNetStyles(brep->NetStyles());
    mesh->SetMeshType(quadDominant ? IPolygonMesh::kMeshQuadDominant : IPolygonMesh::kMeshTriangles);
    mesh->SetMeshOrientation(0);
    mesh->SetMaterials(brep->Materials());
    mesh->SetIsSingleSided(brep->SrcGeomType() == IBrep::kProducerGeometrySolid ||
                           brep->BrepType_ex() == IBrep::kBrepTypeClosedSolid);
    if (Matrix3d const* t = brep->Transform()) mesh->SetTransform(*t);
}

double BodyDiagonal(BODY* body) {
    KRV::box box;
    outcome o = ZKI_BBOX::get_box(body, box);
    o.set_checked();
    return std::sqrt(box.diameter_sq());
}

void ApplyFacetOptions(TessellationContext const& context, ZKI_FACET_ENTITY& facet) {
    KRVTessellationSettings const* settings = context.settings;
    if (!settings || !context.body) return;
    KRVErrorChecker checker(kFacetRole);
    double diagonal = -1.0;
    bool relative = false;
    double st = settings->SurfaceTolerance(relative);
    if (st > 0) {
        if (relative) {
            diagonal = BodyDiagonal(context.body);
            st = std::min(st, 1.0) * diagonal;
        }
        checker = facet.set_tol(st, nullptr);
    }
    double nt = settings->NormalTolerance();
    if (nt >= 0) checker = facet.set_normal_tol(nt, nullptr);
    double ml = settings->MaxEdgeLength(relative);
    if (ml > 0) {
        if (relative) {
            ml = std::min(ml, 1.0);
            if (diagonal < 0) diagonal = BodyDiagonal(context.body);
            ml *= diagonal;
        }
        checker = facet.set_max_edge_length(ml, nullptr);
    }
    double ga = settings->GridAspectRatio();
    if (ga >= 0) checker = facet.set_grid_aspect_ratio(ga, nullptr);
    checker = facet.set_index_mode(2);
    checker = facet.set_smoothing(static_cast<int>(settings->Smoothing()));
}

// Edge segments as the faceter delivers every edge's vertices, in kernel edge order.
template <class M>
class edge_segment_output : public ZKI_FACET_ENTITY::edge_output {
public:
    explicit edge_segment_output(M* mesh) : m_mesh(mesh) {}

    ZKI_FACET_ENTITY::callback_outcome start_edges(int count) override {
        m_mesh->ReserveSegments(0, count > 0 ? static_cast<std::size_t>(count) : 0u);
        return ZKI_FACET_ENTITY::go_on;
    }

    ZKI_FACET_ENTITY::callback_outcome output_edge(EDGE* edge, COEDGE* coedge, int count,
                                                   int const* indices) override {
        unsigned long const n = m_number++;
        if (!coedge) return ZKI_FACET_ENTITY::go_on;
        if (n == 0) {
            m_decided = true;
            m_dataIds = !KRVUtil::EntityDxid(edge).IsEmpty();
        }
        // The faceter gives the edge's first coedge, or its partner when the first runs
        // against the edge; a reversed coedge without one is read backwards.
        bool const reverse = KRV::COEDGE_const_xs(coedge).reversed() && !KRV::COEDGE_const_xs(coedge).partner();
        VertexIndexSet set;
        set.Reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
        if (reverse)
            for (int i = count - 1; i >= 0; --i) set.Append(static_cast<std::uint32_t>(indices[i]));
        else
            for (int i = 0; i < count; ++i) set.Append(static_cast<std::uint32_t>(indices[i]));
        EdgeSegmentInfo info;
        info.SetVertexIndexSet(std::move(set));
        if (m_decided && m_dataIds) {
            UTF8String id = KRVUtil::EntityDxid(edge);
            if (!id.IsEmpty()) info.SetEdgeSegmentId(id);
        } else {
            info.SetEdgeSegmentId(NumberId(n));
        }
        m_mesh->AddEdgeSegment(std::move(info));
        return ZKI_FACET_ENTITY::go_on;
    }

private:
    M* m_mesh;
    unsigned long m_number = 0;
    bool m_decided = false;
    bool m_dataIds = false;
};

template <class M>
void AddEdgeSegments(ZKI_FACET_ENTITY& facet, M* mesh) {
    KRVErrorChecker checker(kFacetRole);
    edge_segment_output<M> output(mesh);
    checker = facet.get_edge_results(output);
}

// Ids are data ids when the first face has one, else numbers ("%lu"); edges follow the
// same rule (edge_segment_output).
void CollectFaceSegmentIds(BODY* body, FaceSegmentIds& ids) {
    KRV::entity_iterator<BODY, FACE> faces(body);
    bool const dataIds = faces.count() > 0 && faces[0] && !KRVUtil::EntityDxid(faces[0]).IsEmpty();
    unsigned long number = 0;
    ids.Reserve(faces.count());
    for (FACE* face : faces) {
        if (dataIds) ids.Add(face, KRVUtil::EntityDxid(face));
        else ids.Add(face, NumberId(number));
        ++number;
    }
}

}  // namespace

template <class M>
M* FacetKRVBody(TessellationContext const& context, IBrep const* brep, BODY* body,
                KRVTessellationSettings const* settings, bool planarFaceBoundaries) {
    if (!brep || !body) return nullptr;
    bool const faceMeshSegment = settings && settings->FaceMeshSegment();
    bool const edgeSegment = settings && settings->EdgeSegment();
    bool const quadDominant = settings && settings->QuadDominant();
    M* mesh = M::Create(brep->Id(), brep->Label());
    try {
        {
            KRVErrorChecker checker(kFacetRole);
            CopyBrepAttributesToMesh(mesh, context.brep ? context.brep : brep, quadDominant);
            KRVGlobalDataSaveRestore scope;
            KRVHistoryUtil::SetActiveHistoryStream(KRVUtil::BodyToEntity(body));
            // The body's own transform goes into its geometry (the caller's body, in place).
            checker = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(body, 1);
            ZKI_FACET_ENTITY facet(1, &body);
            facet.set_quad_dominant(quadDominant).set_checked();
            ApplyFacetOptions(context, facet);
            facet.set_max_facet_edge_count(quadDominant ? 4 : 3).set_checked();
            checker = facet.compute();
            body_mesh_indexed_output<M> output(mesh, context.brep ? context.brep : brep, faceMeshSegment);
            int vertexCount = 0, facetCount = 0, cornerCount = 0;
            facet.get_result_counts(vertexCount, facetCount, cornerCount);
            output.Reserve(vertexCount, facetCount, cornerCount);
            checker = facet.get_face_results(nullptr, output);
            if (edgeSegment) AddEdgeSegments(facet, mesh);
            AddFaceTextureCoordinates(output.texture());
            FaceSegmentIds& ids = output.faceIds;
            CollectFaceSegmentIds(body, ids);
            mesh->ReserveSegments(output.faceRecords.size(), 0);
            for (std::size_t k = 0; k < output.faceRecords.size(); ++k) {
                FaceSegmentRecord& record = output.faceRecords[k];
                PolygonIndexSet polygons;
                polygons.Reserve(record.endPolygon - record.firstPolygon);
                for (std::uint32_t p = record.firstPolygon; p < record.endPolygon; ++p) polygons.Add(p);
                FaceSegmentInfo info;
                info.SetPolygonIndexSet(std::move(polygons));
                info.SetVisible(true);
                UTF8String* id = ids.Find(record.face, k);
                if (id && !id->IsEmpty()) info.SetFaceSegmentId(std::move(*id));
                mesh->AddFaceSegment(std::move(info));
                FaceSegmentBoundaryInfo boundary;
                FillPlanarFaceBoundaries(record.face, &facet, planarFaceBoundaries, boundary);
                mesh->AddFaceSegmentBoundaryInfo(std::move(boundary));
            }
        }
        return mesh;
    } catch (KRVException const& failure) {
        // The scope has restored the default stream by now.
        mesh->Destroy();
        PostTessellationFailure(context.eventManager, failure);
        return nullptr;
    }
}

template PolygonMesh* FacetKRVBody<PolygonMesh>(TessellationContext const&, IBrep const*, BODY*,
                                                KRVTessellationSettings const*, bool);
template PolygonMeshWithSrcBrepInfo* FacetKRVBody<PolygonMeshWithSrcBrepInfo>(TessellationContext const&,
                                                                              IBrep const*, BODY*,
                                                                              KRVTessellationSettings const*, bool);

}  // namespace GVX

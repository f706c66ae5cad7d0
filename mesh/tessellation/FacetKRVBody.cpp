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
#include <gvx/Polygon.h>
#include <gvx/PolygonMeshWithSrcBrepInfo.h>
#include <gvx/StringUtil.h>

#include <krv/accessors.h>
#include <krv/facet.h>
#include <krv/operations.h>
#include <krv/transform.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>
#include <unordered_map>

namespace GVX {

namespace {

constexpr ComponentRoleEnum kFacetRole = kComponentRoleReader;  // reporting role 1

// The indices made for one vertex so far: the first inline, further ones on the heap
// (most vertices have one normal and one texture vertex).
class IndexList {
public:
    template <class F>
    bool Any(F&& f) const {
        if (m_count > 0 && f(m_first)) return true;
        for (std::uint32_t i : m_more)
            if (f(i)) return true;
        return false;
    }
    void Add(std::uint32_t i) {
        if (m_count++ == 0) m_first = i;
        else m_more.push_back(i);
    }

private:
    std::uint32_t m_count = 0;
    std::uint32_t m_first = 0;
    std::vector<std::uint32_t> m_more;
};

struct FaceSegmentRecord {
    PolygonIndexSet* polygons = nullptr;
    FACE* face = nullptr;
};
using FaceSegmentIds = std::unordered_map<FACE*, UTF8String>;

template <class M>
class body_mesh_indexed_output : public ZKI_FACET_ENTITY::face_output {
public:
    body_mesh_indexed_output(M* mesh, IBrep const* brep, bool faceMeshSegment)
        : m_mesh(mesh), m_brep(brep), m_faceMeshSegment(faceMeshSegment) {
        m_texture.mesh = mesh;
    }
    ~body_mesh_indexed_output() override {
        for (FaceSegmentRecord& r : faceRecords) delete r.polygons;
    }

    ZKI_FACET_ENTITY::callback_outcome start_face(FACE* face) override {
        m_texture.currentFace = face;
        SubEntityToStylesMap const* styles = m_brep ? m_brep->StylesMap() : nullptr;
        if (styles) m_faceStyles = styles->Styles(KRVUtil::EntityDxid(face));
        else m_faceStyles = m_brep ? m_brep->Styles() : IdSet();
        if (m_faceMeshSegment) {
            m_currentPolygonSet = new PolygonIndexSet();
            faceRecords.push_back({m_currentPolygonSet, face});
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    ZKI_FACET_ENTITY::callback_outcome output_facet_vertices(int n, ZKI_FACET_ENTITY::facet_vertex* const* vs) override {
        for (int i = 0; i < n; ++i) {
            KRV::position const& p = vs[i]->point();
            m_mesh->AddVertex(PolygonVertex(p.x(), p.y(), p.z()));
        }
        m_vertexNormals.resize(m_mesh->VertexCount());
        m_vertexTextures.resize(m_mesh->VertexCount());
        return ZKI_FACET_ENTITY::go_on;
    }

    ZKI_FACET_ENTITY::callback_outcome output_facet(int n, ZKI_FACET_ENTITY::facet_vertex** corners) override {
        std::uint32_t fixed[3][4];
        std::vector<std::uint32_t> grown[3];
        std::uint32_t* idx[3];
        for (int k = 0; k < 3; ++k) {
            if (n <= 4) idx[k] = fixed[k];
            else {
                grown[k].resize(static_cast<std::size_t>(n));
                idx[k] = grown[k].data();
            }
        }
        // The corners first: an abort then leaves no polygon behind.
        for (int i = 0; i < n; ++i)
            if (ResolveCornerIndices(*corners[i], i, idx[0], idx[1], idx[2]) == ZKI_FACET_ENTITY::abort)
                return ZKI_FACET_ENTITY::abort;
        std::uint32_t const count = static_cast<std::uint32_t>(n);
        EditablePolygon* polygon = PolygonFactory::Create(count);
        polygon->SetVertexIndices(count, idx[0]);
        if (m_mesh->NormalCount() != 0) polygon->SetNormalIndices(count, idx[1]);
        if (m_texture.rawTextureSet && m_texture.rawTextureSet->VertexCount() > 0) {
            std::uint32_t const set = 0;
            polygon->SetTextureIndices(1, 1, &set, count, idx[2]);
        }
        if (m_faceMeshSegment) m_currentPolygonSet->Add(m_mesh->PolygonCount());
        m_mesh->AddIPolygon(polygon, m_faceStyles);
        if constexpr (std::is_same_v<M, PolygonMeshWithSrcBrepInfo>) {
            SHELL* shell = m_texture.currentFace ? m_texture.currentFace->shell() : nullptr;
            PolygonsInfo& info = m_mesh->PolygonsInfoFor(shell);
            info.polygons.push_back(m_mesh->PolygonCount() - 1);
            if (!info.externalSet) {
                int type = 0;
                ZKI_QUERY::is_shell_external(shell, type);
                info.external = type == 1;
                info.externalSet = true;
            }
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    FaceTextureState& texture() { return m_texture; }
    std::vector<FaceSegmentRecord> faceRecords;

private:
    ZKI_FACET_ENTITY::callback_outcome ResolveCornerIndices(ZKI_FACET_ENTITY::facet_vertex const& fv, int i,
                                                            std::uint32_t* vertexIdx, std::uint32_t* normalIdx,
                                                            std::uint32_t* textureIdx) {
        int const v = fv.index();
        if (v < 0 || static_cast<std::size_t>(v) >= m_vertexNormals.size()) return ZKI_FACET_ENTITY::abort;
        vertexIdx[i] = static_cast<std::uint32_t>(v);
        // Normals: shared by every corner of the vertex (any face) with the same normal.
        double x = 0, y = 0, z = 0;
        if (!fv.get_normal(x, y, z).ok()) return ZKI_FACET_ENTITY::abort;
        bool found = m_vertexNormals[v].Any([&](std::uint32_t k) {
            Normal nk;
            m_mesh->NormalAt(k, nk);
            if (!MathUtil::IsEqual(nk.X(), x, MathUtil::kZEROTOLERANCE) ||
                !MathUtil::IsEqual(nk.Y(), y, MathUtil::kZEROTOLERANCE) ||
                !MathUtil::IsEqual(nk.Z(), z, MathUtil::kZEROTOLERANCE))
                return false;
            normalIdx[i] = k;
            return true;
        });
        if (!found) {
            normalIdx[i] = m_mesh->NormalCount();
            m_mesh->AddNormal(Normal(x, y, z));
            m_vertexNormals[v].Add(normalIdx[i]);
        }
        // Texture vertices: shared only between corners of the same face.
        double u = 0, w = 0;
        if (!fv.get_uv(u, w).ok()) return ZKI_FACET_ENTITY::abort;
        TextureVertexSet2D* raw = m_texture.rawTextureSet.get();
        if (!raw) {
            textureIdx[i] = 0;
            return ZKI_FACET_ENTITY::go_on;
        }
        found = m_vertexTextures[v].Any([&](std::uint32_t t) {
            if (!m_texture.faceTextureIndices.count(t)) return false;
            MeshTextureVertex2D tv;
            raw->VertexAt(t, tv);
            if (!MathUtil::IsEqual(tv.U(), u, MathUtil::kPARAMTOLERANCE) ||
                !MathUtil::IsEqual(tv.V(), w, MathUtil::kPARAMTOLERANCE))
                return false;
            textureIdx[i] = t;
            return true;
        });
        if (!found) {
            textureIdx[i] = raw->VertexCount();
            RecordFaceTextureParameter(m_texture, u, w);
            raw->AddVertex(MeshTextureVertex2D(u, w), false);
            m_texture.faceTextureIndices.insert(textureIdx[i]);
            m_vertexTextures[v].Add(textureIdx[i]);
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    M* m_mesh;
    IBrep const* m_brep;
    bool m_faceMeshSegment;
    IdSet m_faceStyles;
    PolygonIndexSet* m_currentPolygonSet = nullptr;
    // Per vertex index: the mesh normals and texture vertices made for it so far.
    std::vector<IndexList> m_vertexNormals;
    std::vector<IndexList> m_vertexTextures;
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

// Ids are data ids when the first face (edge) has one, else numbers ("%lu").
template <class Kind>
bool FirstHasDxid(std::vector<Kind*> const& items) {
    return !items.empty() && items.front() && !KRVUtil::EntityDxid(items.front()).IsEmpty();
}

template <class M>
void AddEdgeSegments(ZKI_FACET_ENTITY& facet, BODY* body, M* mesh) {
    KRVErrorChecker checker(kFacetRole);
    KRV::entity_iterator<BODY, EDGE> edges(body);
    bool decided = false, dataIds = false;
    unsigned long number = 0;
    VertexIndexSet set;
    for (EDGE* edge : edges) {
        unsigned long const n = number++;
        COEDGE* coedge = edge ? KRV::EDGE_const_xs(edge).coedge() : nullptr;
        if (!coedge) continue;
        if (n == 0) {
            decided = true;
            dataIds = !KRVUtil::EntityDxid(edge).IsEmpty();
        }
        bool reverse = false;
        if (KRV::COEDGE_const_xs(coedge).reversed()) {
            if (COEDGE* partner = KRV::COEDGE_const_xs(coedge).partner()) coedge = partner;
            else reverse = true;
        }
        KRV::krv_array<ZKI_FACET_ENTITY::facet_vertex> vertices;
        checker = facet.get_coedge_results(coedge, vertices);
        set.Clear();
        for (std::size_t i = 0; i < vertices.size(); ++i) set.Append(static_cast<std::uint32_t>(vertices[i].index()));
        if (reverse) set.Reverse();
        EdgeSegmentInfo info;
        info.SetVertexIndexSet(set);
        if (decided && dataIds) {
            UTF8String id = KRVUtil::EntityDxid(edge);
            if (!id.IsEmpty()) info.SetEdgeSegmentId(id);
        } else {
            info.SetEdgeSegmentId(StringUtil::FromUnsignedlong(n, "%lu"));
        }
        mesh->AddEdgeSegment(info);
    }
}

void CollectFaceSegmentIds(BODY* body, FaceSegmentIds& ids) {
    KRV::entity_iterator<BODY, FACE> faces(body);
    std::vector<FACE*> list(faces.begin(), faces.end());
    bool dataIds = FirstHasDxid(list);
    unsigned long number = 0;
    for (FACE* face : list) {
        if (dataIds) {
            UTF8String id = KRVUtil::EntityDxid(face);
            if (!id.IsEmpty()) ids[face] = id;
        } else {
            ids[face] = StringUtil::FromUnsignedlong(number, "%lu");
        }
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
            output.texture().rawTextureSet = std::make_unique<TextureVertexSet2D>();
            checker = facet.get_face_results(nullptr, output);
            if (edgeSegment) AddEdgeSegments(facet, body, mesh);
            AddFaceTextureCoordinates(output.texture());
            FaceSegmentIds ids;
            CollectFaceSegmentIds(body, ids);
            for (FaceSegmentRecord& record : output.faceRecords) {
                if (!record.polygons) continue;
                FaceSegmentInfo info;
                info.SetPolygonIndexSet(*record.polygons);
                info.SetVisible(true);
                auto id = ids.find(record.face);
                if (id != ids.end()) info.SetFaceSegmentId(id->second);
                mesh->AddFaceSegment(info);
                delete record.polygons;
                record.polygons = nullptr;
                FaceSegmentBoundaryInfo boundary;
                FillPlanarFaceBoundaries(record.face, &facet, planarFaceBoundaries, boundary);
                mesh->AddFaceSegmentBoundaryInfo(boundary);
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

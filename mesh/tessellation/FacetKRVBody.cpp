// Kernel body faceting into polygon meshes: the faceter's callbacks write vertices,
// shared normals, per-face texture vertices and polygons into the mesh; face segments
// (with ids and planar boundaries) and edge segments follow.
#include "mesh/tessellation/IndexedMeshOutput.h"
#include "mesh/tessellation/TessellationContext.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/MathUtil.h>
#include <gvx/PolygonMeshWithSrcBrepInfo.h>

#include <krv/accessors.h>
#include <krv/facet.h>
#include <krv/history.h>
#include <krv/operations.h>
#include <krv/transform.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace GVX {

namespace {

constexpr ComponentRoleEnum kFacetRole = kComponentRoleReader;  // reporting role 1

// Segment ids by number: the decimal digits "%lu" gives, written without parsing a format.
void WriteNumberId(UTF8String& id, unsigned long n) {
    char digits[24];
    auto const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    id.Assign(digits, static_cast<std::size_t>(end - digits));
}

UTF8String NumberId(unsigned long n) {
    UTF8String id;
    WriteNumberId(id, n);
    return id;
}

using FaceSegmentRecord = FaceSegmentRecordOf<FACE>;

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

// The working arrays of one delivery, kept for the thread's next body: a large body's
// arrays then need no fresh memory each time.
struct DeliveryScratch {
    DeliveryArrays arrays;
    std::vector<FaceSegmentRecord> faceRecords;
    FaceSegmentIds faceIds;

    void Clear() {
        arrays.Clear();
        faceRecords.clear();
        faceIds.Clear();
    }
};

// Bodies of up to this many vertices leave their arrays for the next (some 50 MB at most).
constexpr std::size_t kKeptScratchVertices = std::size_t(1) << 20;

struct ScratchSlot {
    DeliveryScratch scratch;
    bool taken = false;
};
// The thread's slot, reached from the initial thread-local block in one instruction
// (a plain pointer: no guard of a destructor to check first); null until the thread's
// first delivery, and again once the thread's end has released it.
__attribute__((tls_model("initial-exec"))) constinit thread_local ScratchSlot* t_scratch = nullptr;
__attribute__((tls_model("initial-exec"))) constinit thread_local bool t_scratchReleased = false;

// Owns the thread's slot and releases it at the thread's end.
struct ThreadScratch {
    std::unique_ptr<ScratchSlot> slot;
    ~ThreadScratch() {
        t_scratch = nullptr;
        t_scratchReleased = true;
    }
};
thread_local ThreadScratch t_threadScratch;

ScratchSlot* ThreadScratchSlot() {
    if (ScratchSlot* slot = t_scratch) return slot;
    if (t_scratchReleased) return nullptr;
    ThreadScratch& owner = t_threadScratch;
    owner.slot = std::make_unique<ScratchSlot>();
    return t_scratch = owner.slot.get();
}

// The thread's kept arrays for one delivery, emptied (arrays of its own while another
// delivery of the thread holds them, or once the thread's end has released them); a
// huge body's are not kept.
class ScratchLease {
public:
    ScratchLease() {
        ScratchSlot* slot = ThreadScratchSlot();
        if (!slot || slot->taken) {
            m_own = std::make_unique<DeliveryScratch>();
            m_scratch = m_own.get();
            return;
        }
        slot->taken = true;
        m_slot = slot;
        m_scratch = &slot->scratch;
        m_scratch->Clear();
    }
    ~ScratchLease() {
        if (!m_slot) return;
        m_slot->taken = false;
        if (m_scratch->arrays.vertices.Capacity() > kKeptScratchVertices) m_slot->scratch = DeliveryScratch();
    }
    ScratchLease(ScratchLease const&) = delete;
    ScratchLease& operator=(ScratchLease const&) = delete;
    DeliveryScratch& Scratch() { return *m_scratch; }

private:
    ScratchSlot* m_slot = nullptr;
    std::unique_ptr<DeliveryScratch> m_own;
    DeliveryScratch* m_scratch = nullptr;
};

template <class M>
class body_mesh_indexed_output : public IndexedMeshOutput<M, FACE, ZKI_FACET_ENTITY::face_output> {
    using Core = IndexedMeshOutput<M, FACE, ZKI_FACET_ENTITY::face_output>;

public:
    // `scratch`: emptied working arrays that outlive the delivery.
    body_mesh_indexed_output(M* mesh, IBrep const* brep, bool faceMeshSegment, DeliveryScratch& scratch)
        : Core(mesh, faceMeshSegment, scratch.arrays, scratch.faceRecords), faceIds(scratch.faceIds), m_brep(brep) {}

    ZKI_FACET_ENTITY::callback_outcome start_face(FACE* face) override {
        if (!m_stylesRead) {
            // The brep's styles do not change while its body is delivered: read once.
            m_stylesRead = true;
            m_styles = m_brep ? m_brep->StylesMap() : nullptr;
            if (!m_styles && m_brep) m_brepStyles = m_brep->Styles();
        }
        if (m_styles) {
            m_faceStyles = m_styles->Styles(KRVUtil::EntityDxid(face));
            this->BeginFace(face, &m_faceStyles);
        } else {
            // Every face has the brep's styles.
            this->BeginFace(face, &m_brepStyles, m_facesBegun);
            m_facesBegun = true;
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    FaceSegmentIds& faceIds;  // filled after delivery when needed (CollectFaceSegmentIds)

private:
    IBrep const* m_brep;
    bool m_stylesRead = false;
    bool m_facesBegun = false;  // a face with the brep's styles has begun
    SubEntityToStylesMap const* m_styles = nullptr;
    IdSet m_brepStyles;
    IdSet m_faceStyles;
};

// The body's history stream as the default while the body is faceted, the caller's
// default back after; nothing to switch (or restore) when the body's stream already is
// the default.
class BodyStreamScope {
public:
    explicit BodyStreamScope(BODY* body) {
        HISTORY_STREAM* current = nullptr;
        HISTORY_STREAM* own = nullptr;
        if (ZKI_HISTORY::get_default(current, false).ok() && current &&
            ZKI_HISTORY::get_history_from_entity(body, own).ok() && own == current)
            return;
        m_scope.emplace();
        KRVHistoryUtil::SetActiveHistoryStream(KRVUtil::BodyToEntity(body));
    }

private:
    std::optional<KRVGlobalDataSaveRestore> m_scope;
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

void ApplyFacetOptions(TessellationContext const& context, ZKI_FACET_ENTITY& facet, KRVErrorChecker& checker) {
    KRVTessellationSettings const* settings = context.settings;
    if (!settings || !context.body) return;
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
    // `faceSegments`: the face segments the mesh will get (room made with the edges').
    edge_segment_output(M* mesh, std::size_t faceSegments) : m_mesh(mesh), m_faceSegments(faceSegments) {}

    ZKI_FACET_ENTITY::callback_outcome start_edges(int count) override {
        m_mesh->ReserveSegments(m_faceSegments, count > 0 ? static_cast<std::size_t>(count) : 0u);
        return ZKI_FACET_ENTITY::go_on;
    }

    ZKI_FACET_ENTITY::callback_outcome output_edge(EDGE* edge, COEDGE* coedge, int count, int const* indices,
                                                   bool againstAlone) override {
        unsigned long const number = m_number++;
        if (!coedge) return ZKI_FACET_ENTITY::go_on;
        if (number == 0) {
            m_decided = true;
            m_dataIds = !KRVUtil::EntityDxid(edge).IsEmpty();
        }
        std::size_t const n = count > 0 ? static_cast<std::size_t>(count) : 0u;
        EdgeSegmentInfo& info = m_mesh->AddEdgeSegment();
        std::uint32_t* at = info.Vertices().AppendRoom(n);
        // The faceter gives the edge's first coedge, or its partner when the first runs
        // against the edge; a reversed coedge without one is read backwards (the faceter
        // tells which, so that the coedge itself need not be read again).
        if (againstAlone) {
            for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<std::uint32_t>(indices[n - 1 - i]);
        } else {
            for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<std::uint32_t>(indices[i]);
        }
        if (m_decided && m_dataIds) {
            UTF8String id = KRVUtil::EntityDxid(edge);
            if (!id.IsEmpty()) info.SetEdgeSegmentId(std::move(id));
        } else {
            WriteNumberId(info.EdgeSegmentId(), number);
        }
        return ZKI_FACET_ENTITY::go_on;
    }

private:
    M* m_mesh;
    std::size_t m_faceSegments;
    unsigned long m_number = 0;
    bool m_decided = false;
    bool m_dataIds = false;
};

template <class M>
void AddEdgeSegments(ZKI_FACET_ENTITY& facet, M* mesh, std::size_t faceSegments, KRVErrorChecker& checker) {
    edge_segment_output<M> output(mesh, faceSegments);
    checker = facet.get_edge_results(output);
}

// Every face's segment id in kernel face order (AddFaceSegments' rule).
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

// The record's face segment (its id left to the caller) and boundary info.
template <class M>
FaceSegmentInfo& AddFaceSegment(M* mesh, FaceSegmentRecord const& record, ZKI_FACET_ENTITY& facet,
                                bool planarFaceBoundaries) {
    FaceSegmentInfo& info = AddFaceSegmentOfPolygons(mesh, record.firstPolygon, record.endPolygon, UTF8String());
    FaceSegmentBoundaryInfo& boundary = mesh->AddFaceSegmentBoundaryInfo();
    // Without planar boundaries asked for, every boundary info stays empty: no call.
    if (planarFaceBoundaries) FillPlanarFaceBoundaries(record.face, &facet, planarFaceBoundaries, boundary);
    return info;
}

void SetFaceSegmentId(FaceSegmentInfo& info, UTF8String&& id) {
    if (!id.IsEmpty()) info.SetFaceSegmentId(std::move(id));
}

// The body's faces in kernel order. A body of many lumps is read again long after the
// faceter walked it: each step asks for what a few steps later reads (a lump, its shell
// list, its first shell, that shell's face list), so that their misses overlap.
template <class F>
void ForEachFaceAskingAhead(BODY* body, F&& f) {
    auto const& lumps = body->lumps();
    std::size_t const n = lumps.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 16 < n) __builtin_prefetch(&lumps[i + 16]->shells());
        if (i + 11 < n) __builtin_prefetch(lumps[i + 11]->shells().data());
        if (i + 6 < n && !lumps[i + 6]->shells().empty()) __builtin_prefetch(&lumps[i + 6]->shells().front()->faces());
        if (i + 3 < n && !lumps[i + 3]->shells().empty())
            __builtin_prefetch(lumps[i + 3]->shells().front()->faces().data());
        for (SHELL* shell : lumps[i]->shells())
            for (FACE* face : shell->faces()) f(face);
    }
}

// Face segments in delivery order. Ids are data ids when the body's first face has one,
// else numbers ("%lu") in kernel face order; edges follow the same rule
// (edge_segment_output).
template <class M>
void AddFaceSegments(M* mesh, BODY* body, std::vector<FaceSegmentRecord> const& records, FaceSegmentIds& ids,
                     ZKI_FACET_ENTITY& facet, bool planarFaceBoundaries) {
    mesh->ReserveSegments(records.size(), 0);
    if (records.empty()) return;
    FACE* first = nullptr;
    for (LUMP* lump : body->lumps()) {
        for (SHELL* shell : lump->shells())
            if (!shell->faces().empty()) {
                first = shell->faces().front();
                break;
            }
        if (first) break;
    }
    bool const dataIds = first && !KRVUtil::EntityDxid(first).IsEmpty();
    // The faces are delivered in kernel order, so one walk over the body's faces meets
    // the records in turn.
    std::size_t r = 0;
    unsigned long number = 0;
    ForEachFaceAskingAhead(body, [&](FACE* face) {
        if (r < records.size() && records[r].face == face) {
            FaceSegmentInfo& info = AddFaceSegment(mesh, records[r], facet, planarFaceBoundaries);
            if (dataIds) SetFaceSegmentId(info, KRVUtil::EntityDxid(face));
            else WriteNumberId(info.FaceSegmentId(), number);
            ++r;
        }
        ++number;
    });
    if (r == records.size()) return;
    // A record out of that order (or of a face the walk did not meet) finds its face's
    // number among all of them.
    ids.Clear();
    CollectFaceSegmentIds(body, ids);
    for (; r < records.size(); ++r) {
        UTF8String* id = ids.Find(records[r].face, r);
        FaceSegmentInfo& info = AddFaceSegment(mesh, records[r], facet, planarFaceBoundaries);
        if (id) SetFaceSegmentId(info, std::move(*id));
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
            BodyStreamScope scope(body);
            // The body's own transform goes into its geometry (the caller's body, in place).
            checker = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(body, 1);
            ZKI_FACET_ENTITY facet(1, &body);
            facet.set_quad_dominant(quadDominant).set_checked();
            ApplyFacetOptions(context, facet, checker);
            facet.set_max_facet_edge_count(quadDominant ? 4 : 3).set_checked();
            checker = facet.compute();
            ScratchLease scratch;
            body_mesh_indexed_output<M> output(mesh, context.brep ? context.brep : brep, faceMeshSegment,
                                               scratch.Scratch());
            int vertexCount = 0, facetCount = 0, cornerCount = 0;
            facet.get_result_counts(vertexCount, facetCount, cornerCount);
            output.Reserve(vertexCount, facetCount, cornerCount);
            checker = facet.get_face_results(nullptr, output);
            if (edgeSegment) AddEdgeSegments(facet, mesh, output.FaceRecords().size(), checker);
            AddFaceTextureCoordinates(output.texture());
            AddFaceSegments(mesh, body, output.FaceRecords(), output.faceIds, facet, planarFaceBoundaries);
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

// Kernel body faceting into polygon meshes: the faceter's callbacks write vertices,
// shared normals, per-face texture vertices and polygons into the mesh; face segments
// (with ids and planar boundaries) and edge segments follow (KRVBodySegments.cpp).
#include "kernel/readmodel/KRVBrepImpl.h"
#include "mesh/tessellation/IndexedMeshOutput.h"
#include "mesh/tessellation/KRVBodySegments.h"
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
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace GVX {

namespace {

constexpr ComponentRoleEnum kFacetRole = kComponentRoleReader;  // reporting role 1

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
        : Core(mesh, faceMeshSegment, scratch.arrays, scratch.faceRecords), faceIds(scratch.faceIds), m_brep(brep) {
        // The brep's styles do not change while its body is delivered: read once.
        if (KRVBrep const* plain = PlainKRVBrep(m_brep)) {
            // A plain kernel brep's own map and set, in place.
            m_styles = plain->Held().stylesMap.get();
            m_brepStyleSet = &plain->Held().styles;
        } else if (m_brep) {
            m_styles = m_brep->StylesMap();
            if (!m_styles) m_brepStyles = m_brep->Styles();
        }
    }

    ZKI_FACET_ENTITY::callback_outcome start_face(FACE* face) override {
        if (m_styles) [[unlikely]]
            return StartFaceOfMappedStyles(face);
        // Every face has the brep's styles.
        bool const sameStyles = m_facesBegun;
        m_facesBegun = true;
        return this->BeginFace(face, m_brepStyleSet, sameStyles);
    }

    FaceSegmentIds& faceIds;  // filled after delivery when needed (CollectFaceSegmentIds)

private:
    [[gnu::noinline]] ZKI_FACET_ENTITY::callback_outcome StartFaceOfMappedStyles(FACE* face) {
        m_faceStyles = m_styles->Styles(KRVUtil::EntityDxid(face));
        return this->BeginFace(face, &m_faceStyles);
    }

    IBrep const* m_brep;
    bool m_facesBegun = false;  // a face with the brep's styles has begun
    SubEntityToStylesMap const* m_styles = nullptr;
    IdSet m_brepStyles;
    IdSet const* m_brepStyleSet = &m_brepStyles;  // the brep's styles, kept while it is delivered
    IdSet m_faceStyles;
};

// The body's history stream as the default while the body is faceted, the caller's
// default back after; nothing to switch (or restore) when the body's stream already is
// the default.
class BodyStreamScope {
public:
    explicit BodyStreamScope(BODY* body) {
        HISTORY_STREAM* current = nullptr;
        // The body's own stream as the entity keeps it (null outside a user stream).
        if (ZKI_HISTORY::get_default(current, false).ok() && current && body->history() == current) return;
        m_scope.emplace();
        KRVHistoryUtil::SetActiveHistoryStream(KRVUtil::BodyToEntity(body));
    }

private:
    std::optional<KRVGlobalDataSaveRestore> m_scope;
};

template <class M>
void CopyBrepAttributesToMesh(M* mesh, IBrep const* brep, bool quadDominant) {
    if (KRVBrep const* plain = PlainKRVBrep(brep)) {
        // A plain kernel brep's held values read in place; the fresh mesh's own sets are
        // empty, so an empty one needs no copy.
        KRVBrepImpl const& held = plain->Held();
        mesh->SetDisplayLengthUnit(held.displayLengthUnit);
        mesh->SetLengthUnit(held.lengthUnit);
        mesh->SetVisible(held.visible);
        mesh->SetNetVisible(held.netVisible);
        if (!held.keyframeAnimationChannels.IsEmpty()) mesh->SetKeyframeAnimationChannels(held.keyframeAnimationChannels);
        if (!held.styles.IsEmpty()) mesh->SetStyles(held.styles);
        if (!held.netStyles.IsEmpty()) mesh->SetNetStyles(held.netStyles);
        mesh->SetMeshType(quadDominant ? IPolygonMesh::kMeshQuadDominant : IPolygonMesh::kMeshTriangles);
        mesh->SetMeshOrientation(0);
        if (!held.materials.IsEmpty()) mesh->SetMaterials(held.materials);
        mesh->SetIsSingleSided(held.srcGeomType == IBrep::kProducerGeometrySolid ||
                               plain->BrepType_ex() == IBrep::kBrepTypeClosedSolid);
        if (held.transform) mesh->SetTransform(*held.transform);
        return;
    }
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

// A framework settings object (the common case) told by its type alone: its values are
// then read by its own inline readers, without a virtual call each.
inline EditableKRVTessellationSettings const* PlainSettings(KRVTessellationSettings const* settings) {
    return typeid(*settings) == typeid(EditableKRVTessellationSettings)
               ? static_cast<EditableKRVTessellationSettings const*>(settings)
               : nullptr;
}

// What the faceting's outputs follow (all off without settings).
struct FacetFlags {
    bool faceMeshSegment = false;
    bool edgeSegment = false;
    bool quadDominant = false;
};

[[gnu::always_inline]] inline FacetFlags ReadFacetFlags(KRVTessellationSettings const* settings) {
    if (!settings) return {};
    using Plain = EditableKRVTessellationSettings;
    if (Plain const* plain = PlainSettings(settings))
        return {plain->Plain::FaceMeshSegment(), plain->Plain::EdgeSegment(), plain->Plain::QuadDominant()};
    return {settings->FaceMeshSegment(), settings->EdgeSegment(), settings->QuadDominant()};
}

// The faceter's tolerances as the settings give them.
struct FacetTolerances {
    double surface;
    bool surfaceRelative = false;
    double normal;
    double maxEdgeLength;
    bool maxEdgeRelative = false;
    double gridAspectRatio;
    int smoothing;
};

[[gnu::always_inline]] inline FacetTolerances ReadFacetTolerances(KRVTessellationSettings const& settings) {
    FacetTolerances t;
    using Plain = EditableKRVTessellationSettings;
    if (Plain const* plain = PlainSettings(&settings)) {
        t.surface = plain->Plain::SurfaceTolerance(t.surfaceRelative);
        t.normal = plain->Plain::NormalTolerance();
        t.maxEdgeLength = plain->Plain::MaxEdgeLength(t.maxEdgeRelative);
        t.gridAspectRatio = plain->Plain::GridAspectRatio();
        t.smoothing = static_cast<int>(plain->Plain::Smoothing());
        return t;
    }
    t.surface = settings.SurfaceTolerance(t.surfaceRelative);
    t.normal = settings.NormalTolerance();
    t.maxEdgeLength = settings.MaxEdgeLength(t.maxEdgeRelative);
    t.gridAspectRatio = settings.GridAspectRatio();
    t.smoothing = static_cast<int>(settings.Smoothing());
    return t;
}

[[gnu::always_inline]] inline void ApplyFacetOptions(TessellationContext const& context, ZKI_FACET_ENTITY& facet,
                                                 KRVErrorChecker& checker) {
    if (!context.settings || !context.body) return;
    FacetTolerances const t = ReadFacetTolerances(*context.settings);
    double diagonal = -1.0;
    double st = t.surface;
    if (st > 0) {
        if (t.surfaceRelative) {
            diagonal = BodyDiagonal(context.body);
            st = std::min(st, 1.0) * diagonal;
        }
        checker = facet.set_tol(st, nullptr);
    }
    if (t.normal >= 0) checker = facet.set_normal_tol(t.normal, nullptr);
    double ml = t.maxEdgeLength;
    if (ml > 0) {
        if (t.maxEdgeRelative) {
            ml = std::min(ml, 1.0);
            if (diagonal < 0) diagonal = BodyDiagonal(context.body);
            ml *= diagonal;
        }
        checker = facet.set_max_edge_length(ml, nullptr);
    }
    if (t.gridAspectRatio >= 0) checker = facet.set_grid_aspect_ratio(t.gridAspectRatio, nullptr);
    checker = facet.set_index_mode(2);
    checker = facet.set_smoothing(t.smoothing);
}

}  // namespace

template <class M>
M* FacetKRVBody(TessellationContext const& context, IBrep const* brep, BODY* body,
                KRVTessellationSettings const* settings, bool planarFaceBoundaries) {
    if (!brep || !body) return nullptr;
    FacetFlags const flags = ReadFacetFlags(settings);
    bool const faceMeshSegment = flags.faceMeshSegment;
    bool const edgeSegment = flags.edgeSegment;
    bool const quadDominant = flags.quadDominant;
    KRVBrep const* plain = PlainKRVBrep(brep);
    M* mesh = plain ? M::Create(plain->Held().id, plain->Held().label) : M::Create(brep->Id(), brep->Label());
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

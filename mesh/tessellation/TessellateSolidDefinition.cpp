// Breps without a kernel body faceted through a solid definition: the brep's body data
// becomes a solid definition in unit 13, the kernel's solid-definition faceter meshes it,
// and the mesh gets face and edge segments named after the source faces and edges.
#include "mesh/tessellation/IndexedMeshOutput.h"
#include "mesh/tessellation/TessellationContext.h"

#include "soliddef/SoliddefBody.h"

#include <gvx/Exception.h>
#include <gvx/ITopologyData.h>
#include <gvx/PolygonMesh.h>
#include <gvx/SubEntityMaps.h>
#include <gvx/TransformUtil.h>
#include <gvx/Units.h>
#include <gvxkrv/SoliddefConversion.h>
#include <gvxkrv/SoliddefSettings.h>

#include <krv/ext_facet.h>
#include <krv/soliddef.h>

#include <algorithm>

namespace GVX {

using KRV::soliddef::scoedge;
using KRV::soliddef::sedge;
using KRV::soliddef::sface;
using KRV::soliddef::sloop;

void ThrowOnKernelError(outcome const& result) {
    result.set_checked();
    if (result.error_number() == 0) return;
    KRVException failure;
    failure.SetKRVErrorNumber(result.error_number());
    throw failure;
}

// The callbacks of the solid-definition faceter: the kernel path's rules, with styles
// and ids from the source faces; the last face's texture vertices go into the mesh
// when the object is destroyed.
class BodyMeshIndexedOutput : public IndexedMeshOutput<PolygonMesh, sface, ZKI_EXT_FACET_ENTITY::ext_face_output> {
    using Core = IndexedMeshOutput<PolygonMesh, sface, ZKI_EXT_FACET_ENTITY::ext_face_output>;

public:
    BodyMeshIndexedOutput(PolygonMesh* mesh, IBrep const* brep, bool faceMeshSegment,
                          SoliddefConversion const* conversion)
        : Core(mesh, faceMeshSegment), m_conversion(conversion) {
        m_styles = brep ? brep->StylesMap() : nullptr;
        if (brep) m_brepStyles = brep->Styles();
    }
    ~BodyMeshIndexedOutput() override { AddFaceTextureCoordinates(texture()); }

    ZKI_EXT_FACET_ENTITY::callback_outcome start_face(sface* face) override {
        IFaceData const* data = m_conversion ? m_conversion->FaceData(face) : nullptr;
        UTF8String id;
        UTF16String name;
        if (m_styles && data && data->DataId(id, name) == kDataSuccess) {
            m_faceStyles = m_styles->Styles(id);
            BeginFace(face, &m_faceStyles);
        } else {
            BeginFace(face, &m_brepStyles);
        }
        return ZKI_EXT_FACET_ENTITY::go_on;
    }

private:
    SoliddefConversion const* m_conversion;
    SubEntityToStylesMap const* m_styles = nullptr;
    IdSet m_brepStyles;
    IdSet m_faceStyles;
};

namespace {

// The source object's data id; empty when there is none or it cannot be read.
UTF8String SourceDataId(IBaseData const* data) {
    UTF8String id;
    UTF16String name;
    if (!data || data->DataId(id, name) != kDataSuccess) return UTF8String();
    return id;
}

}  // namespace

void ApplyExtFacetOptions(TessellationContext const& context, ZKI_EXT_FACET_ENTITY& facet) {
    KRVTessellationSettings const* settings = context.settings;
    if (!settings) return;
    // The relative flag is read, but the value goes to the faceter as it is.
    bool relative = false;
    double const st = settings->SurfaceTolerance(relative);
    ThrowOnKernelError(facet.set_tol(st >= 0 ? st : 0.005));
    double const nt = settings->NormalTolerance();
    ThrowOnKernelError(facet.set_normal_tol(nt >= 0 ? nt : 15.0));
    ThrowOnKernelError(facet.set_max_facet_edge_count(3));
    ThrowOnKernelError(facet.set_index_mode(2));
}

// One edge segment per edge of the solid definition's edge list that has a coedge, in
// list order, along the edge (a reversed coedge's partner, or its vertices reversed).
void AddSolidDefinitionEdgeSegments(ZKI_EXT_FACET_ENTITY& facet, KRV::soliddef::sbody const* sbody, PolygonMesh* mesh,
                                    SoliddefConversion const& conversion) {
    auto const* body = dynamic_cast<SoliddefBody const*>(sbody);
    if (!body) return;
    KRV::krv_array<ZKI_EXT_FACET_ENTITY::facet_vertex> vertices;
    for (KRV::soliddef::stopology* entry : body->EdgeList()) {
        auto* edge = dynamic_cast<sedge*>(entry);
        scoedge* coedge = edge ? edge->coedge() : nullptr;
        if (!coedge) continue;
        bool reverse = false;
        if (coedge->sense()) {
            if (scoedge* partner = coedge->partner()) coedge = partner;
            else reverse = true;
        }
        outcome o = facet.get_coedge_results(coedge, vertices);
        o.set_checked();
        if (!o.ok()) continue;  // that edge gets no segment
        VertexIndexSet set;
        set.Reserve(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            std::size_t const at = reverse ? vertices.size() - 1 - i : i;
            set.Append(static_cast<std::uint32_t>(vertices[at].index()));
        }
        EdgeSegmentInfo info;
        info.SetVertexIndexSet(std::move(set));
        UTF8String id = SourceDataId(conversion.EdgeData(edge));
        if (!id.IsEmpty()) info.SetEdgeSegmentId(std::move(id));
        mesh->AddEdgeSegment(std::move(info));
    }
}

// The boundary loops of a planar face (surface kind 0) in the face's loop and coedge
// order: the first loop that yields vertices is external, every later one internal.
void FillSolidDefinitionFaceBoundaries(sface* face, ZKI_EXT_FACET_ENTITY* facet, bool planarFaceBoundaries,
                                       FaceSegmentBoundaryInfo& boundary) {
    if (!face || !facet || !planarFaceBoundaries) return;
    KRV::soliddef::ssurface const* surface = face->surface();
    if (!surface || surface->kind() != 0) return;
    int loopCount = 0;
    sloop* const* loops = nullptr;
    face->loops(loopCount, loops);
    std::uint32_t k = 0;
    KRV::krv_array<ZKI_EXT_FACET_ENTITY::facet_vertex> vertices;
    for (int l = 0; loops && l < loopCount; ++l) {
        if (!loops[l]) continue;
        int coedgeCount = 0;
        scoedge* const* coedges = nullptr;
        loops[l]->coedges(coedgeCount, coedges);
        bool hasVertices = false;
        for (int c = 0; coedges && c < coedgeCount; ++c) {
            if (!coedges[c]) continue;
            outcome o = facet->get_coedge_results(coedges[c], vertices);
            o.set_checked();
            if (!o.ok()) continue;  // that coedge adds nothing
            if (vertices.size() > 0) hasVertices = true;
            AppendBoundaryVertices(boundary, k, vertices);
        }
        if (hasVertices) {
            boundary.AddLoopType(k == 0 ? kFaceSegmentLoopExternal : kFaceSegmentLoopInternal);
            ++k;
        }
    }
}

void FacetSolidDefinitionBody(TessellationContext const& context, IBodyData const* bodyData, IBrep const* brep,
                              KRVTessellationSettings const* settings, double scale, bool planarFaceBoundaries,
                              PolygonMesh* mesh) {
    bool const faceMeshSegment = settings && settings->FaceMeshSegment();
    bool const edgeSegment = settings && settings->EdgeSegment();
    SoliddefSettings soliddefSettings;
    soliddefSettings.SetScaleFactor(scale);
    // No event manager: the conversion's own failures are not reported.
    SoliddefConversion conversion(&soliddefSettings, nullptr);
    KRV::soliddef::sbody const* sbody = bodyData ? conversion.ConvertIBrepBody(bodyData) : nullptr;
    if (!sbody) return;
    ZKI_EXT_FACET_ENTITY facet(1, &sbody);
    ApplyExtFacetOptions(context, facet);
    ThrowOnKernelError(facet.compute());
    BodyMeshIndexedOutput output(mesh, brep, faceMeshSegment, &conversion);
    int vertexCount = 0, facetCount = 0, cornerCount = 0;
    facet.get_result_counts(vertexCount, facetCount, cornerCount);
    output.Reserve(vertexCount, facetCount, cornerCount);
    ThrowOnKernelError(facet.get_face_results(nullptr, output));
    if (edgeSegment) AddSolidDefinitionEdgeSegments(facet, sbody, mesh, conversion);
    mesh->ReserveSegments(output.FaceRecords().size(), 0);
    for (FaceSegmentRecordOf<sface> const& record : output.FaceRecords()) {
        AddFaceSegmentOfPolygons(mesh, record.firstPolygon, record.endPolygon,
                                 SourceDataId(conversion.FaceData(record.face)));
        FaceSegmentBoundaryInfo boundary;
        FillSolidDefinitionFaceBoundaries(record.face, &facet, planarFaceBoundaries, boundary);
        mesh->AddFaceSegmentBoundaryInfo(std::move(boundary));
    }
    // Leaving: the output object flushes the last face's texture vertices, then the
    // faceter, the conversion (with the solid definition) and the settings go.
}

PolygonMesh* TessellateSolidDefinition(TessellationContext const& context, IBrep const* brep,
                                       KRVTessellationSettings const* settings, bool planarFaceBoundaries) {
    if (!brep) return nullptr;
    bool const quadDominant = settings ? settings->QuadDominant() : false;
    PolygonMesh* mesh = PolygonMesh::Create(brep->Id(), brep->Label());
    UnitTypeEnum displayUnit = static_cast<UnitTypeEnum>(0);
    brep->DisplayLengthUnit(displayUnit);
    mesh->SetDisplayLengthUnit(displayUnit);
    mesh->SetLengthUnit(static_cast<UnitTypeEnum>(13));
    mesh->SetVisible(brep->IsVisible());
    mesh->SetNetVisible(brep->IsNetVisible());
    mesh->SetStyles(brep->Styles());
    mesh->SetNetStyles(brep->NetStyles());
    // The type follows the settings, although this faceter makes triangles only.
    mesh->SetMeshType(quadDominant ? IPolygonMesh::kMeshQuadDominant : IPolygonMesh::kMeshTriangles);
    mesh->SetMeshOrientation(0);
    mesh->SetIsSingleSided(brep->SrcGeomType() == IBrep::kProducerGeometrySolid ||
                           brep->BrepType_ex() == IBrep::kBrepTypeClosedSolid);
    UnitTypeEnum unit = static_cast<UnitTypeEnum>(0);
    brep->LengthUnit(unit);
    bool const otherUnit = unit != static_cast<UnitTypeEnum>(0) && unit != static_cast<UnitTypeEnum>(13);
    if (Matrix3d const* t = brep->Transform()) {
        if (otherUnit) {
            Matrix3d m = TransformUtil::UnitScaleTranslate(t, unit, static_cast<UnitTypeEnum>(13));
            if (!m.IsIdentity()) mesh->SetTransform(m);
        } else if (!t->IsIdentity()) {
            mesh->SetTransform(*t);
        }
    }
    double const scale = otherUnit ? UnitUtil::ScaleFactorToCM(unit) : 1.0;
    try {
        FacetSolidDefinitionBody(context, brep->BodyDI(), brep, settings, scale, planarFaceBoundaries, mesh);
    } catch (KRVException const& failure) {
        // The partial mesh is the answer.
        PostTessellationFailure(context.eventManager, failure);
    }
    return mesh;
}

}  // namespace GVX

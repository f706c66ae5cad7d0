// PolygonMeshToKRVBodyUtil's mesh-to-body entries and the KRVUtil forwards to them.
#include <gvxkrv/PolygonMeshToKRVBodyUtil.h>

#include "kernel/KRVHistoryCleanup.h"
#include "kernel/KRVWarnings.h"
#include "mesh/meshbody/SegmentIndexFromPolygonMeshWithInnerLoops.h"

#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/IPolygonMesh.h>
#include <gvx/MathUtil.h>
#include <gvx/StringUtil.h>
#include <gvx/TransformUtil.h>

#include <krv/mesh_body.h>
#include <krv/operations.h>

#include <optional>

namespace GVX {

namespace {

// A null `body` is the sign of failure. `styles` is also unset after a success in which no styles
// were wanted or no face received any.
struct MeshBodyResult {
    BODY* body = nullptr;
    Matrix3d placement;
    std::optional<SubEntityToStylesMap> styles;
};

// The body's new stream: freed again on every way out unless the body keeps it.
class BodyStream {
public:
    // Creating the stream does not select it; Activate must run before the kernel operation so
    // that the body is built in it.
    BodyStream() { KRVHistoryUtil::CreateHistoryStream(m_stream); }
    ~BodyStream() {
        // Uses the non-throwing form because this may run while another exception is unwinding.
        if (!m_kept) ClearHistoryStreamNoThrow(m_stream, true);
    }
    // A copy would hold the same stream pointer and clear the stream a second time.
    BodyStream(BodyStream const&) = delete;
    BodyStream& operator=(BodyStream const&) = delete;
    void Activate() { KRVHistoryUtil::SetActiveHistoryStream(m_stream); }
    void Keep() { m_kept = true; }

private:
    HISTORY_STREAM* m_stream = nullptr;
    bool m_kept = false;
};

// Runs the kernel operation; its failure is reported, never thrown.
void MakeBrepFromMeshWithInnerLoop(ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH& operation,
                                   EventManager const* eventManager) {
    try {
        KRVErrorChecker checker(kComponentRoleUnspecified);
        operation.enable_face_merging(false, true);
        operation.set_check_for_intersections(false);
        checker = operation.compute();
        // The operation can end without an exception and still have no body, so this case has its
        // own warning. The caller judges success by get_body() alone.
        if (operation.get_body() == nullptr)
            ReportWarning("MakeBrepFromMeshWithInnerLoop: no body returned by "
                          "ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::get_body()!",
                          eventManager, kComponentRoleUnspecified);
    } catch (KRVException const& failure) {
        // Only KRVException is turned into a warning. Any other exception passes on, and the
        // caller's stream and global data guards then unwind.
        ReportKRVExceptionWarning("MakeBrepFromMeshWithInnerLoop: "
                                  "ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::compute() failed!",
                                  eventManager, failure, kComponentRoleUnspecified);
    }
}

// Names every face "Face<i>" and gives it the styles of its first source polygon.
std::optional<SubEntityToStylesMap> NameFacesWithStyles(BODY* body,
                                                        ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH const& operation,
                                                        IPolygonMesh const& mesh, IdSetSet const& styles,
                                                        EventManager const* eventManager) {
    SubEntityToStylesMap map;
    KRV::krv_array<FACE*> faces;
    ZKI_QUERY::get_faces(body, faces);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        FACE* face = faces[i];
        if (face == nullptr) continue;
        // The number is the position in the kernel's face list, and null entries use one up: face,
        // null, face gives Face0 and Face2. The name is attached before the polygon lookup, so a
        // face without a source polygon is named too.
        UTF8String const id = StringUtil::FromSizet(i, "Face%lu");
        KRVUtil::AttachDxidToKRVEntity(face, id, UTF8String());
        KRV::krv_array<int> polygons;
        operation.get_polygon_indices(face, polygons);
        if (polygons.empty()) continue;
        std::uint32_t styleIndex = 0;
        // The index must lie inside the style list: with three style sets, index 3 is skipped and
        // the face gets no entry in the map.
        if (mesh.PolygonStyleIndex(static_cast<std::uint32_t>(polygons[0]), styleIndex) == kValueSpecified &&
            styleIndex < styles.Size())
            map.SetStyles(id, styles.At(styleIndex));
        // For source polygons 4 and 9, the styles of 4 are used and 9 only causes this warning,
        // which is given even if both have the same style.
        if (polygons.size() > 1)
            ReportWarning("ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH: KRV face corresponds to more than 1 source "
                          "polygon. Some source face styles may be lost!",
                          eventManager, kComponentRoleUnspecified);
    }
    if (map.SubEntityCount() == 0) return std::nullopt;
    return map;
}

// The common path of the public entries below. It checks mesh and unit, builds the body in a
// history stream of its own, optionally names and styles the faces, and then brings body and
// placement to the target unit. Each failure it detects returns a result with a null body.
MeshBodyResult ConvertPolygonMeshToKRVBody(IPolygonMesh const* mesh, EventManager const* eventManager,
                                           bool withStyles, UnitTypeEnum targetUnit) {
    MeshBodyResult result;
    if (mesh == nullptr) {
        ReportWarning("PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody no source polygon mesh being provided!",
                      eventManager, kComponentRoleUnspecified);
        return result;
    }
    UnitTypeEnum unit = kUnitNone;
    // Without a source unit neither the body nor the placement could be scaled, so this stops
    // before any kernel state is touched.
    if (mesh->LengthUnit(unit) != kValueSpecified) {
        ReportWarning("PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody no source length unit being provided!",
                      eventManager, kComponentRoleUnspecified);
        return result;
    }

    // Declared before the stream so that it is destroyed after it: on failure the new stream is
    // cleared first and the saved global data is restored last.
    KRVGlobalDataSaveRestore scope;
    BodyStream stream;
    stream.Activate();
    SegmentIndexFromPolygonMeshWithInnerLoops index(mesh, eventManager);
    // Declared after the index it is built from, so it is also destroyed before it.
    ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH operation(index);
    MakeBrepFromMeshWithInnerLoop(operation, eventManager);
    BODY* body = operation.get_body();
    if (body == nullptr) return result;
    stream.Keep();

    IdSetSet styles;
    // Must happen while the operation is alive, because only the operation can map a face back to
    // its source polygons. In all other cases this code attaches no face names.
    if (withStyles && mesh->PolygonStyles(styles) == kValueSpecified && !styles.IsEmpty())
        result.styles = NameFacesWithStyles(body, operation, *mesh, styles, eventManager);
    // Body and placement are converted between the same two units. Converting only one of them
    // would leave the body's size and its position in different units.
    KRVUtil::UnitScaleKRVBodyToTargetUnit(unit, targetUnit, body, eventManager);
    result.placement = TransformUtil::UnitScaleTranslate(mesh->Transform(), unit, targetUnit);
    result.body = body;
    return result;
}

}  // namespace

std::pair<BODY*, Matrix3d> PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody(IPolygonMesh const* mesh,
                                                                          EventManager const* eventManager,
                                                                          UnitTypeEnum targetUnit) {
    MeshBodyResult r = ConvertPolygonMeshToKRVBody(mesh, eventManager, false, targetUnit);
    return {r.body, r.placement};
}

std::tuple<BODY*, Matrix3d, SubEntityToStylesMap> PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBodyWithStyles(
    IPolygonMesh const* mesh, EventManager const* eventManager, UnitTypeEnum targetUnit) {
    MeshBodyResult r = ConvertPolygonMeshToKRVBody(mesh, eventManager, true, targetUnit);
    // An unset map becomes an empty one, so the caller cannot tell styles that were missing from
    // styles that matched no face.
    return {r.body, r.placement, r.styles ? *r.styles : SubEntityToStylesMap()};
}

std::unique_ptr<DetachableKRVBrep> PolygonMeshToKRVBodyUtil::PolygonMeshToBRep(IPolygonMesh const* mesh,
                                                                               EventManager const* eventManager,
                                                                               bool withStyles,
                                                                               UnitTypeEnum targetUnit) {
    MeshBodyResult r = ConvertPolygonMeshToKRVBody(mesh, eventManager, withStyles, targetUnit);
    // A null mesh also ends here, since it yields no body; the code below can therefore use `mesh`
    // without a check of its own.
    if (r.body == nullptr) return {};

    UnitTypeEnum unit = kUnitNone;
    // A body exists only if the conversion found a length unit, so the factor 1.0 is a mere
    // fallback.
    double const scale = mesh->LengthUnit(unit) == kValueSpecified ? UnitUtil::ScaleFactorToCM(unit) : 1.0;
    // A tolerance given by the mesh is a length in the mesh's unit and is converted to
    // centimetres: 0.001 in a mesh in metres becomes 0.1. Zero or a negative value selects the
    // default, which is not scaled.
    double const linear = mesh->LinearTolerance() > 0 ? scale * mesh->LinearTolerance() : MathUtil::kLINEARTOLERANCE;
    // Angles do not depend on the length unit, so no factor is applied.
    double const angular = mesh->AngularTolerance() > 0 ? mesh->AngularTolerance() : MathUtil::kANGULARTOLERANCE;
    double const param = mesh->ParamTolerance() > 0 ? mesh->ParamTolerance() : MathUtil::kPARAMTOLERANCE;

    auto brep = std::make_unique<DetachableKRVBrep>(mesh->Id(), mesh->Label(), r.body, IBrep::kProducerGeometryUnknown);
    // The conversion scales the body but does not apply the placement to it, so the brep has to
    // carry it as its transform.
    brep->SetTransform(r.placement);
    brep->SetAngularTolerance(angular);
    brep->SetLinearTolerance(linear);
    brep->SetParamTolerance(param);
    brep->SetStyles(mesh->Styles());
    brep->SetNetStyles(mesh->NetStyles());
    brep->SetMaterials(mesh->Materials());
    brep->SetVisible(mesh->IsVisible());
    brep->SetNetVisibility(mesh->IsNetVisible());
    // One variable serves both queries; each value is used only if its own query reports it as
    // specified, so a length unit is not taken for an angle unit.
    UnitTypeEnum display = kUnitNone;
    if (mesh->DisplayLengthUnit(display) == kValueSpecified) brep->SetDisplayLengthUnit(display);
    if (mesh->DisplayAngleUnit(display) == kValueSpecified) brep->SetDisplayAngleUnit(display);
    // The map is keyed by the same "Face0" style names that were attached to the body's faces,
    // which is how an entry finds its face.
    if (r.styles && r.styles->SubEntityCount() != 0) brep->AppendStylesToMap(*r.styles);
    return brep;
}

BODY* KRVUtil::PolygonMeshToKRVBody(IPolygonMesh const* mesh, EventManager const* eventManager, Matrix3d& placement,
                                    UnitTypeEnum targetUnit) {
    MeshBodyResult r = ConvertPolygonMeshToKRVBody(mesh, eventManager, false, targetUnit);
    // Written on failure too, so the caller's earlier matrix is lost even when null is returned.
    placement = r.placement;
    return r.body;
}

BODY* KRVUtil::PolygonMeshToKRVBody(IPolygonMesh const* mesh, EventManager const* eventManager,
                                    UnitTypeEnum targetUnit) {
    // The placement is dropped here, so a caller that needs the mesh's transform must use the
    // overload that returns it.
    return ConvertPolygonMeshToKRVBody(mesh, eventManager, false, targetUnit).body;
}

}  // namespace GVX

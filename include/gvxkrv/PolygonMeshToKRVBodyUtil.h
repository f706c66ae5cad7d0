#pragma once
// PolygonMeshToKRVBodyUtil: kernel bodies and breps from framework polygon meshes
// (mesh/meshbody/PolygonMeshToKRVBodyUtil.cpp) and the splitting of mesh polygons into
// triangles (mesh/meshbody/PolygonTriangulation.cpp).

#include <gvxkrv/Export.h>

#include <gvx/Matrix3d.h>
#include <gvx/MeshUtil.h>
#include <gvx/SubEntityMaps.h>
#include <gvx/Units.h>

#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class BODY;

namespace GVX {

class DetachableKRVBrep;
class EventManager;
class IPolygon;
class IPolygonMesh;

class GVXKRV_EXPORT PolygonMeshToKRVBodyUtil {
public:
    // ---- mesh to body -------------------------------------------------------------------
    // One planar face per polygon (holes as inner loops), joined along shared edges;
    // closed meshes give solids, open ones sheets. The body, alone in a new history
    // stream of its own that the caller releases (KRVBodyHistoryStreamDeleter), is scaled
    // from the mesh's length unit to `targetUnit`; the placement is the mesh's, its
    // translation scaled the same way. A null mesh, a mesh without a length unit or a
    // kernel failure gives a null body and a default placement, after a warning.

    static std::pair<BODY*, Matrix3d> PolygonMeshToKRVBody(IPolygonMesh const* mesh, EventManager const* eventManager,
                                                           UnitTypeEnum targetUnit);
    // As above; when the mesh has polygon styles, face i of the body is named "Face<i>"
    // and the map gives it the styles of the first polygon it was made from.
    static std::tuple<BODY*, Matrix3d, SubEntityToStylesMap> PolygonMeshToKRVBodyWithStyles(
        IPolygonMesh const* mesh, EventManager const* eventManager, UnitTypeEnum targetUnit);
    // The body in a brep that owns its stream, carrying the mesh's id, label, placement,
    // tolerances, styles, materials, visibility and display units (its length unit stays
    // the brep's default); empty when no body was made.
    static std::unique_ptr<DetachableKRVBrep> PolygonMeshToBRep(IPolygonMesh const* mesh,
                                                                EventManager const* eventManager, bool withStyles,
                                                                UnitTypeEnum targetUnit);

    // ---- triangulation ----------------------------------------------------------------
    // The triangles of a polygon with holes or with more than three corners (none for a
    // plain triangle or less), new EditablePolygons owned by the caller. Each carries the
    // mesh vertex indices of its corners and, where every one of its corners has them,
    // their normal indices and texture indices (inner-loop corners take theirs from the
    // inner loop's own data when it has as many texture sets as the polygon). Corners
    // naming a vertex outside the mesh take no part. A polygon the triangulator cannot
    // split gives none.
    static std::vector<IPolygon*> DoTriangulationForPolygon(IPolygon const* polygon, IPolygonMesh const* mesh);
    // The triangles of the mesh's polygons under their index: every polygon, only those
    // with inner loops (option 1), or none (option 2, or a null mesh). An index already
    // in the map keeps its entry (the new triangles are deleted).
    static void DoTriangulationForPolygonMesh(IPolygonMesh const* mesh, TriangulatePolygonMeshOptionEnum const& option,
                                              std::unordered_map<unsigned long, std::vector<IPolygon*>>& triangles);
};

}  // namespace GVX

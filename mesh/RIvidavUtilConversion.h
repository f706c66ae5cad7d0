#pragma once

// The working steps of the mesh-to-T-spline conversion behind
// GVX::RIvidavUtil::MeshConverter.

#include "mesh/gridform/ContainerAdapter.h"
#include "mesh/gridform/Handles.h"

#include <gvxkrv/RIvidavUtil.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace GVX {
namespace RIvidavUtil {

class MeshConverterImpl {
public:
    MeshConverterImpl(IPolygonMesh const* mesh, EventManager const* eventManager);
    ~MeshConverterImpl();
    MeshConverterImpl(MeshConverterImpl const&) = delete;
    MeshConverterImpl& operator=(MeshConverterImpl const&) = delete;

    // Converts on the first call only; answers the kept surface or null.
    gridform::Surface* ToRIvidav();

private:
    IPolygonMesh const* m_mesh;
    EventManager const* m_eventManager;
    std::unique_ptr<gridform::Surface> m_surface;  // set only after a conversion answering exactly 1
    bool m_done = false;
};

// Corner index lists of the polygons handed to the construction, in order.
using SimpleMeshFaces = std::vector<std::vector<std::int32_t>>;

// Builds the surface of `mesh` into `holder` and, for a subdivision mesh,
// creases its vertices and then its edges of weight 1.0. Answers the folded
// outcome: 6 for a null mesh, 23 without points or faces, else the
// construction's code folded with both crease steps.
gridform::Outcome ConvertMeshToRIvidav(IPolygonMesh const* mesh, gridform::Surface* holder);

// Makes a raw surface from the control points and faces, hands it to a new
// chain of the group and prepares it; the holder then holds the prepared
// instance. Answers 23 without points or faces, 39 when the library made no
// surface, the construction's code otherwise; on failure the holder holds the
// null instance.
gridform::Outcome ConstructFromSimpleMesh(gridform::ContainerAdapter const& points, SimpleMeshFaces const& faces,
                                          gridform_ChainGroup* group, gridform::Surface* holder,
                                          std::uint32_t versionTag);

}  // namespace RIvidavUtil
}  // namespace GVX

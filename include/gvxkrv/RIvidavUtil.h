#pragma once

#include <gvxkrv/Export.h>

#include <memory>

namespace GVX {
class IPolygonMesh;
class EventManager;
}  // namespace GVX

#include <gvxkrv/RIvidavSurface.h>

namespace GVX {
namespace RIvidavUtil {

class MeshConverterImpl;

// Turns a polygon mesh into a T-spline surface: every vertex becomes a control
// point, every polygon a face; the surface is prepared for hand-out, and on a
// subdivision mesh (GVX::ISubdivMesh) the vertices and edges of crease weight
// 1.0 are creased fully. Polygons that the mesh does not answer, or whose
// corners name a vertex the mesh does not have, are left out.
//
// The first ToRIvidav converts; later calls answer the same result without
// converting again. Failures answer null; an exception during the conversion
// is posted to the event manager (when given) as an ExceptionEvent of type 2
// and never reaches the caller.
class GVXKRV_EXPORT MeshConverter {
public:
    // Both borrowed, both may be null; the mesh must outlive the first ToRIvidav.
    MeshConverter(IPolygonMesh const* mesh, EventManager const* eventManager);
    ~MeshConverter();
    MeshConverter(MeshConverter const&) = delete;
    MeshConverter& operator=(MeshConverter const&) = delete;

    // The surface, owned by the converter and valid until its destruction; null
    // when the conversion failed.
    gridform::Surface* ToRIvidav() const;

private:
    std::unique_ptr<MeshConverterImpl> m_impl;
};

}  // namespace RIvidavUtil
}  // namespace GVX

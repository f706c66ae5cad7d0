#pragma once
// KRVFaceData: a kernel FACE as framework face data.
// So far only the entity and the seam edges are built here (kernel/readmodel/KRVFaceData.cpp),
// as the surface factory needs them; the face's loops, surface and ranges (the IFaceData
// getters) come with the topology read model, so the class is abstract until then.

#include <gvx/ITopologyData.h>

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <krv/topology.h>

#include <vector>

namespace GVX {

class GVXKRV_EXPORT KRVFaceData : public KRVEntityData<IFaceData> {
public:
    KRVFaceData(FACE* face, IBaseData const* owner);
    ~KRVFaceData() override;

    // Appends the face's seam edges: edges whose coedge and partner both lie on this
    // face, in the kernel's edge order. The vector is not cleared first.
    void SeamEdges(std::vector<EDGE*>& edges) const;

protected:
    ENTITY* GetEntity() const override { return m_face; }

private:
    FACE* m_face;
};

}  // namespace GVX

#pragma once
// KRVEdgeData and KRVVertexData: a kernel EDGE and VERTEX as framework edge and vertex data
// (kernel/readmodel/KRVEdgeData.cpp).
//
// Both read the kernel entity at every call and keep no geometry. Their ids are the
// low 32 bits of the entity's address: equal for adapters over one entity.

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <gvx/ITopologyData.h>

class EDGE;
class VERTEX;

namespace GVX {

// Vertices and the curve are new adapters on every request, owned by this one.
class GVXKRV_EXPORT KRVEdgeData : public KRVEntityData<IEdgeData> {
public:
    KRVEdgeData(EDGE* edge, IBaseData const* owner);
    ~KRVEdgeData() override;

    bool Reversed() const override;
    DataReturnCodeEnum StartVertex(IVertexData*& vertex) const override;
    DataReturnCodeEnum EndVertex(IVertexData*& vertex) const override;
    // The curve through a KRVIntCurveData, whatever its kind.
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    unsigned long EdgeId() const override;
    // The edge's range in the kernel convention: a reversed edge negates both ends
    // (start then above end). Always kDataSuccess.
    DataReturnCodeEnum EdgeRange_ex(double& start, double& end) const override;
    DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const override;
    // True for an edge used by exactly one coedge.
    DataReturnCodeEnum IsFree_ex(bool& isFree) const override;

protected:
    ENTITY* GetEntity() const override;

private:
    EDGE* m_edge;
};

class GVXKRV_EXPORT KRVVertexData : public KRVEntityData<IVertexData> {
public:
    KRVVertexData(VERTEX* vertex, IBaseData const* owner);
    ~KRVVertexData() override;

    DataReturnCodeEnum Point(double& x, double& y, double& z) const override;
    unsigned long VertexId() const override;
    DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const override;

protected:
    ENTITY* GetEntity() const override;

private:
    VERTEX* m_vertex;
};

}  // namespace GVX

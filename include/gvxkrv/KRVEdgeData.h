#pragma once
// KRVEdgeData and KRVVertexData: a kernel EDGE and VERTEX as framework edge and
// vertex data. Source: kernel/readmodel/KRVEdgeData.cpp.

#include <gvx/ITopologyData.h>

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <krv/topology.h>

namespace GVX {

class GVXKRV_EXPORT KRVEdgeData : public KRVEntityData<IEdgeData> {
public:
    KRVEdgeData(EDGE* edge, IBaseData const* owner);
    bool Reversed() const override;
    // New vertex and curve adapters owned through this adapter's resource chain.
    DataReturnCodeEnum StartVertex(IVertexData*& vertex) const override;
    DataReturnCodeEnum EndVertex(IVertexData*& vertex) const override;
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    unsigned long EdgeId() const override;
    // The kernel range, both ends negated for a reversed edge.
    DataReturnCodeEnum EdgeRange_ex(double& start, double& end) const override;
    DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const override;
    DataReturnCodeEnum IsFree_ex(bool& isFree) const override;

protected:
    ENTITY* GetEntity() const override { return m_edge; }

private:
    EDGE* m_edge;
};

class GVXKRV_EXPORT KRVVertexData : public KRVEntityData<IVertexData> {
public:
    KRVVertexData(VERTEX* vertex, IBaseData const* owner);
    DataReturnCodeEnum Point(double& x, double& y, double& z) const override;
    unsigned long VertexId() const override;
    DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const override;

protected:
    ENTITY* GetEntity() const override { return m_vertex; }

private:
    VERTEX* m_vertex;
};

}  // namespace GVX

// KRVEdgeData and KRVVertexData: ends, curve, range, tolerance and freedom of an edge; position of a vertex.
#include <gvxkrv/KRVEdgeData.h>

#include <gvxkrv/KRVCurveData.h>
#include <krv/krv.h>

namespace GVX {

namespace {
// The tolerance queries answer 0 and kDataFailure when the kernel refuses.
DataReturnCodeEnum Checked(outcome const& o) {
    o.set_checked();
    return o.ok() ? kDataSuccess : kDataFailure;
}
}  // namespace

// Keeps a plain pointer to the edge and never deletes it, so the edge must outlive this adapter.
KRVEdgeData::KRVEdgeData(EDGE* edge, IBaseData const* owner) : KRVEntityData<IEdgeData>(owner), m_edge(edge) {}

KRVEdgeData::~KRVEdgeData() = default;

ENTITY* KRVEdgeData::GetEntity() const { return m_edge; }

bool KRVEdgeData::Reversed() const { return KRV::EDGE_const_xs(m_edge).reversed(); }

DataReturnCodeEnum KRVEdgeData::StartVertex(IVertexData*& vertex) const {
    VERTEX* v = KRV::EDGE_const_xs(m_edge).start();
    // On failure the caller's pointer is left as it was, so test the return code before using it.
    if (!v) return kDataFailure;
    // Each call makes a new adapter with this edge as its owner, which is the link the owner-chain
    // searches follow.
    vertex = new KRVVertexData(v, this);
    return kDataSuccess;
}

DataReturnCodeEnum KRVEdgeData::EndVertex(IVertexData*& vertex) const {
    VERTEX* v = KRV::EDGE_const_xs(m_edge).end();
    if (!v) return kDataFailure;
    vertex = new KRVVertexData(v, this);
    return kDataSuccess;
}

DataReturnCodeEnum KRVEdgeData::Curve(ICurveData*& curve) const {
    ::curve* c = KRV::EDGE_const_xs(m_edge).geometry();
    if (!c) return kDataFailure;
    // Wrapped as KRVIntCurveData whatever the kernel curve type, without the choice by type that
    // KRVCurveDataFactory::Make performs.
    curve = new KRVIntCurveData(c, this);
    return kDataSuccess;
}

// The id derives from the kernel entity rather than the adapter, so two adapters over one edge
// agree.
unsigned long KRVEdgeData::EdgeId() const { return LowBits(GetEntity()); }

DataReturnCodeEnum KRVEdgeData::EdgeRange_ex(double& start, double& end) const {
    KRV::interval range;
    KRV::EDGE_const_xs(m_edge).param_range(range).set_checked();
    // For a reversed edge both ends are negated but not swapped: a kernel range of -5 to -2 gives
    // start 5 and end 2. Callers must therefore accept a start greater than the end.
    double sign = Reversed() ? -1.0 : 1.0;
    start = sign * range.start_pt();
    end = sign * range.end_pt();
    return kDataSuccess;
}

DataReturnCodeEnum KRVEdgeData::LocalTolerance_ex(double& tolerance) const {
    tolerance = 0.0;
    return Checked(KRV::EDGE_const_xs(m_edge).get_tolerance(tolerance));
}

DataReturnCodeEnum KRVEdgeData::IsFree_ex(bool& isFree) const {
    isFree = false;
    KRV::krv_array<COEDGE*> coedges;
    outcome o = ZKI_QUERY::get_coedges(m_edge, coedges);
    o.set_checked();
    if (!o.ok()) return kDataFailure;
    // Free means used by exactly one coedge. An edge shared by two, or one with no coedge at all,
    // is not free.
    isFree = coedges.size() == 1;
    return kDataSuccess;
}

KRVVertexData::KRVVertexData(VERTEX* vertex, IBaseData const* owner)
    : KRVEntityData<IVertexData>(owner), m_vertex(vertex) {}

KRVVertexData::~KRVVertexData() = default;

ENTITY* KRVVertexData::GetEntity() const { return m_vertex; }

DataReturnCodeEnum KRVVertexData::Point(double& x, double& y, double& z) const {
    // A null vertex is turned away here, before the kernel is queried.
    if (!m_vertex) return kDataFailure;
    // The point goes into a local first, so x, y and z change only on success, unlike the
    // tolerance in LocalTolerance_ex, which is zeroed at the start.
    KRV::position p;
    outcome o = ZKI_QUERY::get_point(m_vertex, p);
    o.set_checked();
    if (!o.ok()) return kDataFailure;
    x = p.x();
    y = p.y();
    z = p.z();
    return kDataSuccess;
}

unsigned long KRVVertexData::VertexId() const { return LowBits(GetEntity()); }

DataReturnCodeEnum KRVVertexData::LocalTolerance_ex(double& tolerance) const {
    tolerance = 0.0;
    return Checked(KRV::VERTEX_const_xs(m_vertex).get_tolerance(tolerance));
}

}  // namespace GVX

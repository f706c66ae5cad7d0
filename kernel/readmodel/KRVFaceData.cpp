// KRVFaceData and KRVLoopData: loops in outer-first order, surface, range, shared p-curve fitting, seams.
#include <gvxkrv/KRVFaceData.h>

#include <gvx/NumericConverter.h>
#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVCoEdgeData.h>
#include <gvxkrv/KRVCurveData.h>
#include <gvxkrv/KRVSurfaceData.h>
#include <krv/face_param.h>
#include <krv/krv.h>

#include "kernel/readmodel/KRVLoopData.h"

namespace GVX {

// Presents a kernel face and its loops as framework data, building the costly parts on first
// request and keeping them in this shared state. Methods that deal with loops call PrepareLoops
// first, which fixes the loop order and sizes the adapter slots to match; Loop then fills one slot
// per index. The surface adapter and the p-curve fitting object are likewise made once and handed
// out again. Each loop adapter lists its coedges at construction and creates coedge adapters by
// index in the same way.
class KRVFaceDataImpl {
public:
    FACE* face = nullptr;
    KRV::krv_array<LOOP*> loops;  // outer first once prepared
    ISurfaceData* surface = nullptr;
    bool uReversed = false;
    // False also when no loop could be identified as outer; index 0 is then simply the first loop
    // the kernel listed.
    bool firstLoopIsOuter = false;
    std::unique_ptr<ZKI_FACE_PARAM> faceParam;
    // Stays at -1 unless FaceParam derives a fitting tolerance from the owning body.
    double faceParamTolerance = -1.0;
    // Runs parallel to loops: slot i belongs to loops[i] and is null until Loop(i) is called.
    std::vector<ILoopData*> loopData;
    bool loopsPrepared = false;
};

KRVFaceData::KRVFaceData(FACE* face, IBaseData const* owner)
    : KRVEntityData<IFaceData>(owner), m_impl(std::make_unique<KRVFaceDataImpl>()) {
    m_impl->face = face;
}

// The loop and surface adapters are children released by the resource chain.
KRVFaceData::~KRVFaceData() = default;

ENTITY* KRVFaceData::GetEntity() const { return m_impl->face; }

// Const because it only fills lazily built state behind m_impl. Without a face it returns before
// setting loopsPrepared, so the loop list stays empty and the methods that use it see zero loops.
void KRVFaceData::PrepareLoops() const {
    KRVFaceDataImpl& d = *m_impl;
    if (d.loopsPrepared || !d.face) return;
    KRV::krv_array<LOOP*> listed;
    ZKI_QUERY::get_loops(d.face, listed).set_checked();
    std::size_t const n = listed.size();
    if (n > 0) {
        KRV::FACE_const_xs face(d.face);
        std::size_t outer = 0;
        // Take loops A, B, C on a planar face. If B is external, the search stops at index 1 and
        // the final order is B, A, C. If neither A nor B is, C is taken without a query and the
        // order is C, A, B. On a face that is neither planar nor spline, C is queried too, and if
        // that fails the order stays A, B, C with the flag false.
        for (std::size_t i = 0; i < n && !d.firstLoopIsOuter; ++i) {
            if (i == n - 1 && (face.is_spline() || face.is_planar())) {
                // The kernel lists the outer loop of such faces last.
                outer = i;
                d.firstLoopIsOuter = true;
                break;
            }
            bool external = false;
            outcome o = ZKI_QUERY::is_loop_external(listed[i], external);
            o.set_checked();
            if (o.ok() && external) {
                outer = i;
                d.firstLoopIsOuter = true;
            }
        }
        d.loops.reserve(n);
        d.loops.push_back(listed[outer]);
        // The remaining loops keep their kernel order, so indices stay stable for callers.
        for (std::size_t i = 0; i < n; ++i)
            if (i != outer) d.loops.push_back(listed[i]);
    }
    // Must follow the reordering, since the slots are addressed by final loop index.
    d.loopData.assign(d.loops.size(), nullptr);
    d.loopsPrepared = true;
}

DataReturnCodeEnum KRVFaceData::Loop(int index, ILoopData*& loop) const {
    PrepareLoops();
    if (index < 0 || static_cast<std::size_t>(index) >= m_impl->loops.size()) return kDataFailure;
    // A reference into the vector, so the adapter created below is stored and later calls return
    // the same pointer. On a bad index the caller's loop pointer is left unchanged.
    ILoopData*& slot = m_impl->loopData[static_cast<std::size_t>(index)];
    if (!slot) slot = new KRVLoopData(m_impl->loops[static_cast<std::size_t>(index)], this);
    loop = slot;
    return kDataSuccess;
}

void KRVFaceData::MakeSurfaceData() const {
    KRVFaceDataImpl& d = *m_impl;
    // Only success is remembered: without geometry, or when the factory yields nothing, the next
    // call tries again.
    if (d.surface) return;
    surface const* s = KRV::FACE_const_xs(d.face).geometry();
    if (!s) return;
    bool uReversed = false;
    d.surface = KRVSurfaceDataFactory(s, this, &uReversed);
    // The flag counts only together with a surface adapter, so it cannot be true while surface is
    // null.
    d.uReversed = d.surface && uReversed;
}

DataReturnCodeEnum KRVFaceData::Surface(ISurfaceData*& surface) const {
    MakeSurfaceData();
    if (!m_impl->surface) return kDataFailure;
    surface = m_impl->surface;
    return kDataSuccess;
}

bool KRVFaceData::Reversed() const { return KRV::FACE_const_xs(m_impl->face).reversed(); }

DataReturnCodeEnum KRVFaceData::NumberOfLoops(int& count) const {
    PrepareLoops();
    count = NumericConverter::SizeToInt(m_impl->loops.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVFaceData::IsOuterLoopNaturalBoundary(bool& natural) const {
    PrepareLoops();
    // Any loop at all rules out a natural boundary. A face without loops qualifies only if its
    // surface closes in both directions, as a torus does.
    if (!m_impl->loops.empty()) {
        natural = false;
        return kDataSuccess;
    }
    surface const* s = KRV::FACE_const_xs(m_impl->face).geometry();
    if (!s) return kDataFailure;
    KRV::surface_const_xs xs(s);
    natural = xs.closed_u() && xs.closed_v();
    return kDataSuccess;
}

// Reports no box for any index and leaves the four range arguments unwritten, so callers must test
// isBox before reading them.
DataReturnCodeEnum KRVFaceData::ParBoxLoop(bool& isBox, double&, double&, double&, double&) const {
    isBox = false;
    return kDataSuccess;
}

DataReturnCodeEnum KRVFaceData::IsFirstLoopIsOuter(bool& outerFirst) const {
    PrepareLoops();
    if (m_impl->loops.empty()) return kDataFailure;
    outerFirst = m_impl->firstLoopIsOuter;
    return kDataSuccess;
}

DataReturnCodeEnum KRVFaceData::IsLoopReversed(int, bool& reversed) const {
    reversed = false;
    return kDataSuccess;
}

// The outputs are zeroed first, so after kDataFailure the caller holds an empty range at 0 and not
// stale values.
DataReturnCodeEnum KRVFaceData::ParameterRange_ex(double& u0, double& u1, double& v0, double& v1) const {
    u0 = u1 = v0 = v1 = 0.0;
    KRV::par_box box;
    outcome o = ZKI_QUERY::param_range(m_impl->face, box);
    o.set_checked();
    if (!o.ok()) return kDataFailure;
    u0 = box.u_range().start_pt();
    u1 = box.u_range().end_pt();
    v0 = box.v_range().start_pt();
    v1 = box.v_range().end_pt();
    return kDataSuccess;
}

// Builds the fitting object once and returns the same pointer afterwards. This adapter keeps
// ownership through faceParam, so callers must not delete it or use it after the adapter is gone.
// Without a face the pointer is null and the tolerance -1, still with kDataSuccess.
DataReturnCodeEnum KRVFaceData::FaceParam(ZKI_FACE_PARAM*& faceParam, double& tolerance) const {
    KRVFaceDataImpl& d = *m_impl;
    if (d.face && !d.faceParam) {
        d.faceParam.reset(new ZKI_FACE_PARAM(d.face));
        double t = -1.0;
        KRVBodyData const* body = FindOwnerBodyData(Owner());
        if (body && body->FitPCurvesToSourceTolerance()) {
            double l = body->LinearTolerance();
            // The body's tolerance is raised to the floor, then scaled, then dropped if it exceeds
            // the default. With an assumed floor of 0.001, factor 0.5 and default 0.01, a body
            // value of 0.0002 gives 0.0005, while 0.03 gives 0.015 and falls back to -1.
            if (l < kKRVPCurveFitTolerance) l = kKRVPCurveFitTolerance;
            t = l * kKRVPCurveFitToleranceAdjustFactor;
            if (t > kDefaultKRVPCurveFitTolerance) t = -1.0;
        }
        if (d.faceParam) {
            // The tolerance goes in before prepare_data, so that the preparation runs with it.
            d.faceParam->set_tolerance(t).set_checked();
            d.faceParam->prepare_data().set_checked();
        }
        d.faceParamTolerance = t;
    }
    faceParam = d.faceParam.get();
    tolerance = d.faceParamTolerance;
    return kDataSuccess;
}

// Creates the surface adapter if needed, because the flag is a by-product of the factory call and
// would read false before it.
bool KRVFaceData::IsSurfaceUReversed() const {
    if (KRV::FACE_const_xs(m_impl->face).geometry()) MakeSurfaceData();
    return m_impl->uReversed;
}

// An edge counts as a seam when its coedge and that coedge's partner both lie on this face, as on
// the closing line of a full cylinder. Results are appended; the vector is not cleared.
void KRVFaceData::SeamEdges(std::vector<EDGE*>& seams) const {
    FACE* face = m_impl->face;
    for (EDGE* edge : KRV::entity_iterator<FACE, EDGE>(face)) {
        if (!edge) continue;
        COEDGE* coedge = KRV::EDGE_const_xs(edge).coedge();
        COEDGE* partner = coedge ? KRV::COEDGE_const_xs(coedge).partner() : nullptr;
        if (!coedge || !partner) continue;
        auto faceOf = [](COEDGE* c) {
            LOOP* loop = KRV::COEDGE_const_xs(c).loop();
            return loop ? KRV::LOOP_const_xs(loop).face() : nullptr;
        };
        if (faceOf(coedge) == face && faceOf(partner) == face) seams.push_back(edge);
    }
}

// ---- loops -------------------------------------------------------------------------------

KRVLoopData::KRVLoopData(LOOP* loop, IBaseData const* owner) : KRVEntityData<ILoopData>(owner), m_loop(loop) {
    // A null loop yields an empty coedge list, so the count is 0 and every index fails.
    if (loop) ZKI_QUERY::get_coedges(loop, m_coedges).set_checked();
    m_coedgeData.assign(m_coedges.size(), nullptr);
}

KRVLoopData::~KRVLoopData() = default;

ENTITY* KRVLoopData::GetEntity() const { return m_loop; }

DataReturnCodeEnum KRVLoopData::NumberOfCoEdges(int& count) const {
    count = NumericConverter::SizeToInt(m_coedges.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVLoopData::CoEdge(int index, ICoEdgeData*& coedge) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_coedges.size()) return kDataFailure;
    ICoEdgeData*& slot = m_coedgeData[static_cast<std::size_t>(index)];
    if (!slot) slot = new KRVCoEdgeData(m_coedges[static_cast<std::size_t>(index)], this);
    coedge = slot;
    return kDataSuccess;
}

DataReturnCodeEnum KRVLoopData::IsOuter(bool& outer) const {
    // A failed query must not pass for an answer.
    outer = false;
    outcome o = ZKI_QUERY::is_loop_external(m_loop, outer);
    o.set_checked();
    if (!o.ok()) {
        outer = false;
        return kDataFailure;
    }
    return kDataSuccess;
}

}  // namespace GVX

#pragma once
// KRVCoEdgeData: a kernel COEDGE as framework coedge data, with its p-curve fitted on its face.

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <gvx/ITopologyData.h>

#include <memory>

class COEDGE;

namespace GVX {

class KRVCoEdgeDataImpl;

// The p-curve is fitted with the face's shared fitter first (at the face's tolerance,
// or a smaller one given), then with fresh fitters up a ladder of tolerances (x
// 1.3020833333333333, x 2.0, each above 0.001 replaced by the kernel's default),
// last at the kernel's own tolerance; -1 ends the ladder. A coedge whose owner chain
// has no face adapter two steps up (a wire's coedge) gets one attempt at the
// kernel's default. The fitted curve is mirrored in u when the face's surface adapter
// presents u reversed.
class GVXKRV_EXPORT KRVCoEdgeData : public KRVEntityData<ICoEdgeData> {
public:
    KRVCoEdgeData(COEDGE* coedge, IBaseData const* owner);
    ~KRVCoEdgeData() override;
    KRVCoEdgeData(KRVCoEdgeData const&) = delete;
    KRVCoEdgeData& operator=(KRVCoEdgeData const&) = delete;

    // A new edge adapter on every call.
    DataReturnCodeEnum Edge(IEdgeData*& edge) const override;
    bool Reversed() const override;
    // The last fitted p-curve, fitting one (no tolerance given) when there is none.
    DataReturnCodeEnum ParameterSpaceCurve_ex(INurbsCurveData*& pcurve) const override;

    // Fits anew and keeps the result for ParameterSpaceCurve_ex; kDataFailure leaves the
    // previous one. A tolerance (above 0) bounds the face's fit tolerance from above;
    // on a face without a fit tolerance of its own it is used as given.
    DataReturnCodeEnum FitParameterSpaceCurve();
    DataReturnCodeEnum FitParameterSpaceCurve(double* tolerance);

protected:
    ENTITY* GetEntity() const override;
    // The fitting core: a new p-curve adapter with the given owner in out.
    DataReturnCodeEnum GetParameterSpaceCurve(IBaseData const* owner, INurbsCurveData*& out, double* tolerance) const;

private:
    std::unique_ptr<KRVCoEdgeDataImpl> m_impl;
};

}  // namespace GVX

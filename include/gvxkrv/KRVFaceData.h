#pragma once
// KRVFaceData: a kernel FACE as framework face data (loops outer first, surface, sense, range),
// and the face's shared p-curve fitting for its coedges.

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <gvx/ITopologyData.h>

#include <memory>
#include <vector>

class FACE;
class EDGE;
class ZKI_FACE_PARAM;

namespace GVX {

class KRVFaceDataImpl;

class GVXKRV_EXPORT KRVFaceData : public KRVEntityData<IFaceData> {
public:
    // Lower bound of the body tolerance used for p-curve fitting.
    static constexpr double kKRVPCurveFitTolerance = 0.00025;
    // Factor applied to it.
    static constexpr double kKRVPCurveFitToleranceAdjustFactor = 0.384;
    // Upper bound: a larger fit tolerance becomes -1, the kernel's default.
    static constexpr double kDefaultKRVPCurveFitTolerance = 0.001;

    KRVFaceData(FACE* face, IBaseData const* owner);
    ~KRVFaceData() override;
    KRVFaceData(KRVFaceData const&) = delete;
    KRVFaceData& operator=(KRVFaceData const&) = delete;

    // Loop 0 is the outer loop when the face has one (IsFirstLoopIsOuter): on a planar
    // or spline face the last loop is taken as outer when no earlier one is external;
    // on other faces the kernel must confirm it. One adapter kept per index.
    DataReturnCodeEnum Loop(int index, ILoopData*& loop) const override;
    // Made once through the surface factory; a failure is retried at the next call.
    DataReturnCodeEnum Surface(ISurfaceData*& surface) const override;
    bool Reversed() const override;
    DataReturnCodeEnum NumberOfLoops(int& count) const override;
    DataReturnCodeEnum IsOuterLoopNaturalBoundary(bool& natural) const override;
    // Never a parameter box: the flag false, the values untouched.
    DataReturnCodeEnum ParBoxLoop(bool& isBox, double& u0, double& u1, double& v0, double& v1) const override;
    DataReturnCodeEnum IsFirstLoopIsOuter(bool& outerFirst) const override;
    DataReturnCodeEnum IsLoopReversed(int index, bool& reversed) const override;
    DataReturnCodeEnum ParameterRange_ex(double& u0, double& u1, double& v0, double& v1) const override;

    // The face's shared p-curve fitter (made on the first call, kept with the adapter;
    // null for a null face) and its fit tolerance (-1: the kernel's default). Always
    // kDataSuccess.
    DataReturnCodeEnum FaceParam(ZKI_FACE_PARAM*& faceParam, double& tolerance) const;
    // Whether the surface adapter presents the surface with u reversed.
    bool IsSurfaceUReversed() const;
    // Appends the face's seam edges (an edge whose coedge and partner both lie on it).
    void SeamEdges(std::vector<EDGE*>& seams) const;

protected:
    ENTITY* GetEntity() const override;
    // Makes and keeps the surface adapter unless it is made already.
    virtual void MakeSurfaceData() const;

private:
    void PrepareLoops() const;
    std::unique_ptr<KRVFaceDataImpl> m_impl;
};

}  // namespace GVX

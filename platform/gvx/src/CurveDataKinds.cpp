// Framework defaults of the curve kinds IRayData, IConicData, IPolyLineData,
// IPowerBasisCurveData, IHelixData, ICompositeCurveData, IOffsetCurveData,
// ITransformedCurveData, ITrimmedCurveData and IEvaluatedCurveData.
#include <gvx/ICompositeCurveData.h>
#include <gvx/IConicData.h>
#include <gvx/IEvaluatedCurveData.h>
#include <gvx/IHelixData.h>
#include <gvx/IOffsetCurveData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/IPowerBasisCurveData.h>
#include <gvx/IRayData.h>
#include <gvx/ITransformedCurveData.h>
#include <gvx/ITrimmedCurveData.h>

namespace GVX {

// Defines the constructor, the destructor and an AcceptVisitor that ignores its visitor, null
// included, for one curve kind. A kind listed below cannot also define one of these by hand, as
// that would be a second definition.
#define GVX_CURVE_KIND_BASICS(Kind)                                                      \
    Kind::Kind(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); } \
    Kind::~Kind() = default;                                                             \
    void Kind::AcceptVisitor(CurveDataVisitor*) {}

GVX_CURVE_KIND_BASICS(IRayData)
GVX_CURVE_KIND_BASICS(IConicData)
GVX_CURVE_KIND_BASICS(IPolyLineData)
GVX_CURVE_KIND_BASICS(IPowerBasisCurveData)
GVX_CURVE_KIND_BASICS(IHelixData)
GVX_CURVE_KIND_BASICS(ICompositeCurveData)
GVX_CURVE_KIND_BASICS(IOffsetCurveData)
GVX_CURVE_KIND_BASICS(ITransformedCurveData)
GVX_CURVE_KIND_BASICS(ITrimmedCurveData)
GVX_CURVE_KIND_BASICS(IEvaluatedCurveData)
#undef GVX_CURVE_KIND_BASICS

DataReturnCodeEnum IRayData::IsClosed(bool& closed) const {
    // Written whatever the status is, so the caller's flag is never left unset; m_closureStatus is
    // the status that goes with it.
    closed = false;
    return m_closureStatus;
}

DataReturnCodeEnum IRayData::IsPeriodic(bool& periodic) const {
    periodic = false;
    return m_closureStatus;
}

bool IPolyLineData::IsPlanar_ex(Matrix3d&) const { return false; }
bool IPolyLineData::IsSelfIntersect_ex() const { return false; }

DataReturnCodeEnum IPowerBasisCurveData::CurveContinuity(int&) const { return kDataNotProvided; }

// Evaluates the basis curve at t, which is handed on unchanged and so is read as a parameter of
// that curve.
DataReturnCodeEnum ITrimmedCurveData::EvalPointOnCurve(double t, double& x, double& y, double& z) const {
    ICurveData* basis = nullptr;
    // A failed call and a success with a null curve both end as kDataFailure; the status
    // BasisCurve gave is not passed on.
    if (BasisCurve(basis) != kDataSuccess || !basis) return kDataFailure;
    // The local buffer keeps x, y and z untouched unless the evaluation succeeds.
    double p[3];
    DataReturnCodeEnum status = basis->Evaluate_ex(t, p);
    if (status == kDataSuccess) {
        x = p[0];
        y = p[1];
        z = p[2];
    }
    return status;
}

}  // namespace GVX

#pragma once
// The read model's curve adapters: KRVCurveDataBase and KRVCurveData (templates over a
// kernel accessor), KRVStraightData, KRVEllipseData, KRVIntCurveData, KRVNurbsCurveData,
// KRVNurbsPSCurveData, CurveDataHolder, KRVCurveDataFactory, and the owner-chain
// searches FindOwnerBodyData and FindOwnerEdgeData.
// Sources: kernel/readmodel/KRVStraightData.cpp, KRVEllipseData.cpp, KRVIntCurveData.cpp,
// KRVNurbsCurveData.cpp (both NURBS adapters), KRVCurveDataFactory.cpp (factory, holder,
// owner searches).

#include <gvx/ICurveData.h>
#include <gvx/Interval.h>

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>
#include <gvxkrv/KRVUtil.h>

#include <krv/bspline.h>
#include <krv/geometry.h>

#include <memory>

namespace GVX {

class ICurve;
class KRVBodyData;
class KRVEdgeData;

namespace krv_detail {
inline ENTITY* AsEntity(curve const* c) { return const_cast<curve*>(c); }
inline ENTITY* AsEntity(bs3_curve_def const*) { return nullptr; }
}  // namespace krv_detail

// The part every curve adapter shares: the kernel accessor, range and evaluation.
template <class I, class XS>
class KRVCurveDataBase : public KRVEntityData<I> {
public:
    template <class Object>
    KRVCurveDataBase(Object* object, IBaseData const* owner) : KRVEntityData<I>(owner), m_xs(object) {}

    DataReturnCodeEnum ParameterRange(Interval& range) const override {
        range = KRVUtil::ConvertKRVInvertalToGVXInvertal(m_xs.param_range());
        return kDataSuccess;
    }
    DataReturnCodeEnum Evaluate_ex(double t, double* xyz) const override {
        KRV::position p;
        if (m_xs.evaluate(t, p) == -1) return kDataFailure;
        xyz[0] = p.x();
        xyz[1] = p.y();
        xyz[2] = p.z();
        return kDataSuccess;
    }
    // The ends of the kernel parameter range.
    virtual DataReturnCodeEnum ParameterBounds(double& start, double& end) const {
        KRV::interval r = m_xs.param_range();
        start = r.start_pt();
        end = r.end_pt();
        return kDataSuccess;
    }

protected:
    ENTITY* GetEntity() const override { return krv_detail::AsEntity(m_xs.get()); }
    void const* PresentedObject() const override { return m_xs.get(); }
    XS m_xs;
};

// Adds closure and periodicity from the kernel.
template <class I, class XS>
class KRVCurveData : public KRVCurveDataBase<I, XS> {
public:
    using KRVCurveDataBase<I, XS>::KRVCurveDataBase;
    DataReturnCodeEnum IsClosed(bool& closed) const override {
        closed = this->m_xs.closed();
        return kDataSuccess;
    }
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override {
        periodic = this->m_xs.periodic();
        return kDataSuccess;
    }
};

// A kernel ellipse (or circle).
class GVXKRV_EXPORT KRVEllipseData : public KRVCurveData<IEllipseData, KRV::ellipse_const_xs> {
public:
    KRVEllipseData(curve const* c, IBaseData const* owner);
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EllipticRatio(double& ratio) const override;
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Param_ex(double const* xyz, double& t) const override;
    // The curve point at the start (atStart) or end of its range; always 0.
    virtual DataReturnCodeEnum CurveEndPoint(bool atStart, double& x, double& y, double& z) const;
};

// A kernel straight; an unbounded one takes its range and ends from its edge.
class GVXKRV_EXPORT KRVStraightData : public KRVCurveDataBase<IStraightData, KRV::straight_const_xs> {
public:
    KRVStraightData(curve const* c, IBaseData const* owner);
    DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override;
    DataReturnCodeEnum ParameterRange(Interval& range) const override;
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Param_ex(double const* xyz, double& t) const override;
    virtual DataReturnCodeEnum CurveEndPoint(bool atStart, double& x, double& y, double& z) const;

private:
    KRVEdgeData const* m_edge = nullptr;  // borrowed; only for an unbounded line
};

// Any kernel curve presented as an intersection curve whose model-space curve is
// the adapter KRVCurveDataFactory::Make picks.
class GVXKRV_EXPORT KRVIntCurveData : public KRVCurveData<IIntCurveData, KRV::curve_const_xs> {
public:
    KRVIntCurveData(curve const* c, IBaseData const* owner);
    DataReturnCodeEnum ModelSpaceCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum ParameterSpaceCurves(ICurveData*& first, ICurveData*& second) const override;
    DataReturnCodeEnum FirstOwningSurface(ISurfaceData*& surface) const override;
    DataReturnCodeEnum SecondOwningSurface(ISurfaceData*& surface) const override;
    std::uint32_t FirstOwningSurfaceId() const override;
    std::uint32_t SecondOwningSurfaceId() const override;
    DataReturnCodeEnum ParameterSpaceCurvesReversed(bool& first, bool& second) const override;
};

// A 3-D B-spline (owned) as NURBS data; control points, knots and weights cached.
class GVXKRV_EXPORT KRVNurbsCurveData : public KRVCurveData<INurbsCurveData, KRV::bs3_curve_xs> {
public:
    KRVNurbsCurveData(bs3_curve_def* bspline, IBaseData const* owner);
    ~KRVNurbsCurveData() override;
    KRVNurbsCurveData(KRVNurbsCurveData const&) = delete;
    KRVNurbsCurveData& operator=(KRVNurbsCurveData const&) = delete;

    DataReturnCodeEnum Degree(int& degree) const override;
    DataReturnCodeEnum NumberOfKnots(int& count) const override;
    DataReturnCodeEnum NumberOfControlPts(int& count) const override;
    DataReturnCodeEnum IsRational(bool& rational) const override;
    DataReturnCodeEnum Knot(int i, double& value) const override;
    DataReturnCodeEnum ControlPoint(int i, double& x, double& y, double& z, double& w) const override;
    DataReturnCodeEnum KnotTolerance(double& tolerance) const override;
    DataReturnCodeEnum Negate_ex() override;
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override;
    virtual bool IsNegated_ex() const;
    virtual DataReturnCodeEnum CurveEndPoint(bool atStart, double& x, double& y, double& z) const;

private:
    void FillCaches();
    void FreeCaches();
    bool m_negated = false;
    KRV::position* m_points = nullptr;
    double* m_weights = nullptr;
    double* m_knots = nullptr;
};

// A 2-D B-spline (owned) as NURBS data (x = u, y = v, z = 0).
class GVXKRV_EXPORT KRVNurbsPSCurveData : public KRVEntityData<INurbsCurveData> {
public:
    KRVNurbsPSCurveData(bs2_curve_def* bspline, IBaseData const* owner);
    ~KRVNurbsPSCurveData() override;
    KRVNurbsPSCurveData(KRVNurbsPSCurveData const&) = delete;
    KRVNurbsPSCurveData& operator=(KRVNurbsPSCurveData const&) = delete;

    DataReturnCodeEnum Degree(int& degree) const override;
    DataReturnCodeEnum NumberOfKnots(int& count) const override;
    DataReturnCodeEnum NumberOfControlPts(int& count) const override;
    DataReturnCodeEnum IsRational(bool& rational) const override;
    DataReturnCodeEnum Knot(int i, double& value) const override;
    // w is 1 for a non-rational curve, as for the 3-D adapter (never 0: readers
    // divide by it).
    DataReturnCodeEnum ControlPoint(int i, double& x, double& y, double& z, double& w) const override;
    DataReturnCodeEnum KnotTolerance(double& tolerance) const override;
    DataReturnCodeEnum Negate_ex() override;
    DataReturnCodeEnum ParameterRange(Interval& range) const override;
    DataReturnCodeEnum IsClosed(bool& closed) const override;
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override;
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override;

protected:
    ENTITY* GetEntity() const override { return nullptr; }
    void const* PresentedObject() const override { return m_bspline; }

private:
    void FillCaches();
    void FreeCaches();
    DataReturnCodeEnum EndPoint(bool atStart, double& x, double& y, double& z) const;
    bool m_negated = false;
    bs2_curve_def* m_bspline;
    KRV::par_pos* m_points = nullptr;
    double* m_weights = nullptr;
    double* m_knots = nullptr;
};

// A curve adapter together with the kernel curve it reads; frees both.
struct GVXKRV_EXPORT CurveDataHolder {
    CurveDataHolder(ICurveData* data, curve* kernelCurve) : m_data(data), m_curve(kernelCurve) {}
    ~CurveDataHolder();
    CurveDataHolder(CurveDataHolder const&) = delete;
    CurveDataHolder& operator=(CurveDataHolder const&) = delete;
    ICurveData* m_data;
    curve* m_curve;
};

class GVXKRV_EXPORT KRVCurveDataFactory {
public:
    // A new adapter for the kernel curve (straight, ellipse, or a NURBS approximation),
    // owned by the caller; null for a null curve or a failed approximation.
    static ICurveData* Make(curve const* c, IBaseData const* owner);
    // The reverse of framework curve data as kernel-backed curve data: the data imported
    // with the tolerances and length unit of `curve`, its first kernel curve reversed and
    // copied. Null when either argument is null, the kind has no import adapter, the import
    // fails or yields nothing, or no data can be made over the copy.
    // Implemented in import/KRVCurveDataFactoryNegation.cpp.
    static std::unique_ptr<CurveDataHolder> NegateCurveData(ICurve const* curve, ICurveData* data);
};

// The first body (edge) adapter on the owner chain starting at data itself.
GVXKRV_EXPORT KRVBodyData const* FindOwnerBodyData(IBaseData const* data);
GVXKRV_EXPORT KRVEdgeData const* FindOwnerEdgeData(IBaseData const* data);

}  // namespace GVX

#pragma once
// The read model's surface adapters: KRVSurfaceDataBase and KRVSurfaceData (templates
// over a kernel accessor: a kernel surface's or a B-spline definition's), KRVSplineData,
// KRVPlaneData, KRVConeData, KRVSphereData, KRVTorusData, KRVSurfOfRevData,
// KRVOffsetSurfData and KRVSurfaceDataFactory.
// Sources: kernel/readmodel/KRVSplineData.cpp, KRVPlaneData.cpp, KRVConeData.cpp,
// KRVSphereData.cpp, KRVTorusData.cpp, KRVSurfOfRevData.cpp, KRVOffsetSurfData.cpp,
// KRVSurfaceDataFactory.cpp.

#include <gvx/ISurfaceData.h>
#include <gvx/Interval.h>

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>
#include <gvxkrv/KRVUtil.h>

#include <krv/bspline.h>
#include <krv/geometry.h>

namespace GVX {

namespace krv_detail {
inline ENTITY* AsEntity(surface const* s) { return const_cast<surface*>(s); }
inline ENTITY* AsEntity(bs3_surf_def const*) { return nullptr; }
}  // namespace krv_detail

// The part every surface adapter shares: range, id, evaluation and singular ends.
template <class I, class XS>
class KRVSurfaceDataBase : public KRVEntityData<I> {
public:
    template <class Object>
    KRVSurfaceDataBase(Object* object, IBaseData const* owner) : KRVEntityData<I>(owner), m_xs(object) {}

    DataReturnCodeEnum ParameterRange(ParameterBox& box) const override {
        KRV::par_box r = m_xs.param_range();
        box = ParameterBox(KRVUtil::ConvertKRVInvertalToGVXInvertal(r.u_range()),
                           KRVUtil::ConvertKRVInvertalToGVXInvertal(r.v_range()));
        return kDataSuccess;
    }
    // Equal for adapters over the same surface: the low 32 bits of its address.
    std::uint32_t SurfaceId() const override { return KRVEntityData<I>::LowBits(m_xs.get()); }
    bool IsSurfaceSelfIntersect() const override { return false; }
    DataReturnCodeEnum Evaluate_ex(double const* uv, double* point, double* du, double* dv) const override {
        KRV::position p;
        KRV::vector d[2];
        if (m_xs.evaluate(KRV::par_pos(uv[0], uv[1]), p, d, 1, 4) == -1) return kDataFailure;
        point[0] = p.x();
        point[1] = p.y();
        point[2] = p.z();
        du[0] = d[0].x();
        du[1] = d[0].y();
        du[2] = d[0].z();
        dv[0] = d[1].x();
        dv[1] = d[1].y();
        dv[2] = d[1].z();
        return kDataSuccess;
    }
    DataReturnCodeEnum IsSingular_ex(SurfaceEndParamterValueTypeEnum end, bool& singular) const override {
        singular = false;
        switch (end) {
            case kSurfaceEndLowU: singular = m_xs.singular_low_u(); break;
            case kSurfaceEndHighU: singular = m_xs.singular_high_u(); break;
            case kSurfaceEndLowV: singular = m_xs.singular_low_v(); break;
            case kSurfaceEndHighV: singular = m_xs.singular_high_v(); break;
            default: break;
        }
        return kDataSuccess;
    }
    // The four ends of the range; 2 (nothing written) when a direction is unbounded
    // both ways.
    virtual DataReturnCodeEnum ParameterBounds(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
        return BoundsOf(m_xs.param_range(), uStart, uEnd, vStart, vEnd);
    }

protected:
    static DataReturnCodeEnum BoundsOf(KRV::par_box const& r, double& uStart, double& uEnd, double& vStart,
                                       double& vEnd) {
        if (r.u_range().type() == KRV::interval_infinite || r.v_range().type() == KRV::interval_infinite)
            return kDataUnboundedOrDegenerate;
        uStart = r.u_range().start_pt();
        uEnd = r.u_range().end_pt();
        vStart = r.v_range().start_pt();
        vEnd = r.v_range().end_pt();
        return kDataSuccess;
    }
    // Writes the direction getters' answer: the kernel must evaluate exactly one level.
    DataReturnCodeEnum EvaluatedDirection(double u, double v, int which, bool normalised, double& x, double& y,
                                          double& z) const;
    ENTITY* GetEntity() const override { return krv_detail::AsEntity(m_xs.get()); }
    void const* PresentedObject() const override { return m_xs.get(); }
    XS m_xs;
};

// Adds closure and periodicity.
template <class I, class XS>
class KRVSurfaceData : public KRVSurfaceDataBase<I, XS> {
public:
    using KRVSurfaceDataBase<I, XS>::KRVSurfaceDataBase;
    DataReturnCodeEnum IsClosed(bool& u, bool& v) const override {
        u = this->m_xs.closed_u();
        v = this->m_xs.closed_v();
        return kDataSuccess;
    }
    DataReturnCodeEnum IsPeriodic(bool& u, bool& v) const override {
        u = this->m_xs.periodic_u();
        v = this->m_xs.periodic_v();
        return kDataSuccess;
    }
};

// What the direction getters evaluate: 0 the point, 1 the u derivative, 2 the v one.
template <class I, class XS>
DataReturnCodeEnum KRVSurfaceDataBase<I, XS>::EvaluatedDirection(double u, double v, int which, bool normalised,
                                                                 double& x, double& y, double& z) const {
    KRV::position p;
    KRV::vector d[2];
    if (m_xs.evaluate(KRV::par_pos(u, v), p, d, 1, 4) != 1) return kDataFailure;
    KRV::vector out = which == 1 ? d[0] : d[1];
    if (normalised) out = KRV::normalise(out);
    x = out.x();
    y = out.y();
    z = out.z();
    return kDataSuccess;
}

// A B-spline surface (owned) as NURBS data; the net and weights cached; its parameter
// box given by its maker.
class GVXKRV_EXPORT KRVSplineData : public KRVSurfaceData<INurbsSurfaceData, KRV::bs3_surface_xs> {
public:
    KRVSplineData(bs3_surf_def* bspline, IBaseData const* owner, KRV::par_box const& box);
    ~KRVSplineData() override;
    KRVSplineData(KRVSplineData const&) = delete;
    KRVSplineData& operator=(KRVSplineData const&) = delete;

    DataReturnCodeEnum UDegree(int& degree) const override;
    DataReturnCodeEnum VDegree(int& degree) const override;
    DataReturnCodeEnum NumberOfUKnots(int& count) const override;
    DataReturnCodeEnum NumberOfVKnots(int& count) const override;
    DataReturnCodeEnum NumberOfUControlPts(int& count) const override;
    DataReturnCodeEnum NumberOfVControlPts(int& count) const override;
    DataReturnCodeEnum IsRational(bool& rational) const override;
    DataReturnCodeEnum UKnot(int i, double& value) const override;
    DataReturnCodeEnum VKnot(int i, double& value) const override;
    DataReturnCodeEnum ControlPoint(int iu, int iv, double& x, double& y, double& z, double& w) const override;
    DataReturnCodeEnum KnotTolerance(double& tolerance) const override;
    // The box given at construction.
    DataReturnCodeEnum ParameterRange(ParameterBox& box) const override;
    // The B-spline's own range (as ParameterBounds).
    virtual DataReturnCodeEnum SplineParameterBounds(double& uStart, double& uEnd, double& vStart,
                                                     double& vEnd) const;

private:
    KRV::par_box m_box;
    KRV::position* m_points = nullptr;
    double* m_weights = nullptr;
};

class GVXKRV_EXPORT KRVPlaneData : public KRVSurfaceDataBase<IPlaneData, KRV::plane_const_xs> {
public:
    KRVPlaneData(surface const* s, IBaseData const* owner);
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Normal(double& x, double& y, double& z) const override;
    // The derivatives at (1, 0), not normalised.
    DataReturnCodeEnum UAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Param_ex(double const* xyz, double* uv) const override;
};

class GVXKRV_EXPORT KRVConeData : public KRVSurfaceData<IConeData, KRV::cone_const_xs> {
public:
    KRVConeData(surface const* s, IBaseData const* owner);
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EllipticRatio(double& ratio) const override;
    // asin of the kernel's sine, negative when the cone is not expanding.
    DataReturnCodeEnum ConeAngle(double& angle) const override;
    DataReturnCodeEnum Expanding_ex(bool& expanding) const override;
    DataReturnCodeEnum Hollow_ex(bool& hollow) const override;
    // A new NURBS adapter over an approximation of a limited copy of the cone.
    DataReturnCodeEnum Approximated_ex(INurbsSurfaceData*& nurbs, double uStart, double uEnd, double vStart,
                                       double vEnd) const override;
    DataReturnCodeEnum OriginUDerivativeDirection_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum OriginVDerivativeDirection_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Param_ex(double const* xyz, double* uv) const override;
};

class GVXKRV_EXPORT KRVSphereData : public KRVSurfaceData<ISphereData, KRV::sphere_const_xs> {
public:
    KRVSphereData(surface const* s, IBaseData const* owner);
    DataReturnCodeEnum Radius(double& radius) const override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum OriginDirection(double& x, double& y, double& z) const override;
    DataReturnCodeEnum PoleDirection(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Hollow_ex(bool& hollow) const override;
    DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Param_ex(double const* xyz, double* uv) const override;
};

class GVXKRV_EXPORT KRVTorusData : public KRVSurfaceData<ITorusData, KRV::torus_const_xs> {
public:
    KRVTorusData(surface const* s, IBaseData const* owner);
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum MajorRadius(double& radius) const override;
    DataReturnCodeEnum MinorRadius(double& radius) const override;
    DataReturnCodeEnum OriginDirection(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Hollow_ex(bool& hollow) const override;
    DataReturnCodeEnum IsLemon(bool& lemon) const override;
    DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Param_ex(double const* xyz, double* uv) const override;
};

// A revolved spline surface: its profile (a new kernel curve, owned) and axis.
class GVXKRV_EXPORT KRVSurfOfRevData : public KRVSurfaceData<IRevolvedSurfaceData, KRV::spline_const_xs> {
public:
    KRVSurfOfRevData(surface const* s, IBaseData const* owner);
    ~KRVSurfOfRevData() override;
    KRVSurfOfRevData(KRVSurfOfRevData const&) = delete;
    KRVSurfOfRevData& operator=(KRVSurfOfRevData const&) = delete;
    // A new curve adapter over the profile; 1 (null written) when there is none.
    DataReturnCodeEnum Curve(ICurveData*& profile) const override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;

private:
    curve* m_profile = nullptr;
    KRV::position m_axisPoint;
    KRV::unit_vector m_axisDirection = KRV::unit_vector(0, 0, 0);
};

// An offset spline surface: its base (borrowed) and distance.
class GVXKRV_EXPORT KRVOffsetSurfData : public KRVSurfaceData<IOffsetSurfaceData, KRV::spline_const_xs> {
public:
    KRVOffsetSurfData(surface const* s, IBaseData const* owner);
    // A new surface adapter over the base; 1 (null written) when there is none.
    DataReturnCodeEnum Surface(ISurfaceData*& base) const override;
    DataReturnCodeEnum OffsetDist(double& distance) const override;

private:
    surface const* m_base = nullptr;
    double m_distance = 0.0;
};

// A new adapter for the kernel surface, owned by the caller: analytic, revolved,
// offset or a B-spline approximation; null for a null surface or a failed
// approximation. uReversed (may be null) tells whether the approximation's u runs
// against the surface's. The surface is left as it was found.
GVXKRV_EXPORT ISurfaceData* KRVSurfaceDataFactory(surface const* s, IBaseData const* owner, bool* uReversed);

}  // namespace GVX

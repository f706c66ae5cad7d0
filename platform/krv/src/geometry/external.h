#pragma once
// Private: the engine curve and surface over a host evaluator (external geometry), read
// by the kernel's evaluation for one-sided derivatives.

#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Trsf.hxx>

#include "krv/evaluator.h"

namespace KRV::detail {

// An engine curve calling back a curve evaluator. Engine parameter u is the
// evaluator's t (-t once reversed); a transform applies to the answers.
class external_engine_curve : public Geom_Curve {
public:
    explicit external_engine_curve(curve_evaluator_interface const* evaluator);

    // Point and up to three derivatives at engine u; side below (< 0) or above (> 0) u,
    // 0 either. Answers the derivatives the evaluator gave; throws Standard_Failure
    // when it failed.
    int evaluate(double u, int nd, int side, gp_Pnt& p, gp_Vec* d) const;
    // A B-spline over the whole domain within 1e-6, in the same parameters, for copies
    // that must not call the evaluator back; null when none is found.
    Handle(Geom_BSplineCurve) fitted() const;

    void Reverse() override;
    Standard_Real ReversedParameter(const Standard_Real u) const override { return -u; }
    Standard_Real FirstParameter() const override;
    Standard_Real LastParameter() const override;
    Standard_Boolean IsClosed() const override;
    Standard_Boolean IsPeriodic() const override { return periodic_; }
    Standard_Real Period() const override;
    GeomAbs_Shape Continuity() const override;
    Standard_Boolean IsCN(const Standard_Integer n) const override;
    void D0(const Standard_Real u, gp_Pnt& p) const override;
    void D1(const Standard_Real u, gp_Pnt& p, gp_Vec& v1) const override;
    void D2(const Standard_Real u, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2) const override;
    void D3(const Standard_Real u, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2, gp_Vec& v3) const override;
    gp_Vec DN(const Standard_Real u, const Standard_Integer n) const override;
    void Transform(const gp_Trsf& t) override;
    Handle(Geom_Geometry) Copy() const override;

    DEFINE_STANDARD_RTTI_INLINE(external_engine_curve, Geom_Curve)

private:
    void exactly(double u, int nd, gp_Pnt& p, gp_Vec* d) const;

    curve_evaluator_interface const* evaluator_;
    double first_ = 0.0;  // evaluator domain
    double last_ = 0.0;
    bool periodic_ = false;
    bool broken_ = false;  // some derivative is discontinuous
    bool reversed_ = false;
    gp_Trsf trsf_;
};

// An engine surface calling back a surface evaluator, as external_engine_curve.
class external_engine_surface : public Geom_Surface {
public:
    explicit external_engine_surface(surface_evaluator_interface const* evaluator);

    // Point and up to two derivative levels (d: U, V, UU, UV, VV) at engine (U, V), on
    // the sides asked; answers the levels the evaluator gave, throws when it failed.
    int evaluate(double U, double V, int levels, bool u_below, bool v_below, bool sided, gp_Pnt& p,
                 gp_Vec* d) const;
    // As external_engine_curve::fitted.
    Handle(Geom_BSplineSurface) fitted() const;

    void UReverse() override { reversed_u_ = !reversed_u_; }
    Standard_Real UReversedParameter(const Standard_Real u) const override { return -u; }
    void VReverse() override { reversed_v_ = !reversed_v_; }
    Standard_Real VReversedParameter(const Standard_Real v) const override { return -v; }
    void Bounds(Standard_Real& u1, Standard_Real& u2, Standard_Real& v1, Standard_Real& v2) const override;
    Standard_Boolean IsUClosed() const override { return periodic_u_; }
    Standard_Boolean IsVClosed() const override { return periodic_v_; }
    Standard_Boolean IsUPeriodic() const override { return periodic_u_; }
    Standard_Boolean IsVPeriodic() const override { return periodic_v_; }
    Standard_Real UPeriod() const override;
    Standard_Real VPeriod() const override;
    Handle(Geom_Curve) UIso(const Standard_Real u) const override;
    Handle(Geom_Curve) VIso(const Standard_Real v) const override;
    GeomAbs_Shape Continuity() const override;
    Standard_Boolean IsCNu(const Standard_Integer n) const override;
    Standard_Boolean IsCNv(const Standard_Integer n) const override;
    void D0(const Standard_Real u, const Standard_Real v, gp_Pnt& p) const override;
    void D1(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv) const override;
    void D2(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv, gp_Vec& duu,
            gp_Vec& dvv, gp_Vec& duv) const override;
    void D3(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv, gp_Vec& duu,
            gp_Vec& dvv, gp_Vec& duv, gp_Vec& duuu, gp_Vec& dvvv, gp_Vec& duuv, gp_Vec& duvv) const override;
    gp_Vec DN(const Standard_Real u, const Standard_Real v, const Standard_Integer nu,
              const Standard_Integer nv) const override;
    void Transform(const gp_Trsf& t) override;
    Handle(Geom_Geometry) Copy() const override;

    DEFINE_STANDARD_RTTI_INLINE(external_engine_surface, Geom_Surface)

private:
    void exactly(double U, double V, int levels, gp_Pnt& p, gp_Vec* d) const;

    surface_evaluator_interface const* evaluator_;
    double u0_ = 0.0, u1_ = 0.0, v0_ = 0.0, v1_ = 0.0;  // evaluator box
    bool periodic_u_ = false;
    bool periodic_v_ = false;
    bool broken_u_ = false;
    bool broken_v_ = false;
    bool reversed_u_ = false;
    bool reversed_v_ = false;
    gp_Trsf trsf_;
};

// A B-spline within 1e-6 of engine geometry that calls a host's evaluator back (an
// external curve or surface, or an iso line of an external surface), in the same
// parameters, for copies that must outlive the evaluator; null for any other geometry
// and when no fit is found.
Handle(Geom_BSplineCurve) fitted_copy(Handle(Geom_Curve) const& g);
Handle(Geom_BSplineSurface) fitted_copy(Handle(Geom_Surface) const& g);

}  // namespace KRV::detail

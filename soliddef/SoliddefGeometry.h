#pragma once
// SoliddefCurve, SoliddefSurface: the kernel curves and surfaces of a solid definition,
// with the kind codes the faceter reads, the evaluators behind external geometry kept
// alive, and B-spline approximation on request; GVXKRVCurveDataInterface and
// GVXKRVSurfaceDataInterface, import data interfaces over ready kernel geometry.
// Implemented in SoliddefGeometry.cpp; MakeCurveDataInterface and
// MakeSurfaceDataInterface in SoliddefGeometryPass.cpp.

#include <krv/evaluator.h>
#include <krv/import_data.h>
#include <krv/soliddef.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class curve;
class surface;

namespace GVX {

class ICurveData;
class ISurfaceData;

class SoliddefCurve : public KRV::soliddef::scurve {
public:
    // Takes `c` (may be null: a curve without geometry, the evaluator is then not taken).
    // With `approximate`, a curve that is not straight is replaced by its B-spline
    // approximation ("Curve approximation fails." when that is impossible).
    SoliddefCurve(::curve* c, std::unique_ptr<curve_evaluator_interface> evaluator, bool approximate);
    // Made from framework curve data on its own (not used by the build): kind from the
    // data ("Unknown curve type." when a conic cannot tell its type); intersection curves
    // imported over their owning surfaces made first, evaluated curves over an
    // evaluator, the others through their import adapter ("Curve creation fails.").
    SoliddefCurve(ICurveData const* data, double scale, bool approximate);
    // Destroys the curve, then every piece after the first, then the evaluator.
    ~SoliddefCurve() override;
    SoliddefCurve(SoliddefCurve const&) = delete;
    SoliddefCurve& operator=(SoliddefCurve const&) = delete;

    void* user_ptr() const override;  // null
    ::curve* geometry() const override;
    int kind() const override;  // 0 straight, 1 ellipse, 2 other; 0 without curve

    // The pieces when the importer answered two or more (the first is geometry());
    // entries after the first are owned by this object.
    std::vector<::curve*> const& Pieces() const { return pieces_; }
    void SetPieces(std::vector<::curve*> pieces) { pieces_ = std::move(pieces); }
    // Hands the list on (ownership of the entries after the first goes with it).
    std::vector<::curve*> TakePieces();
    bool Approximate() const { return approximate_; }

    // A new B-spline curve over `c` (destroying `c`), or null (c kept).
    static ::curve* ApproximateCurve(::curve* c);

private:
    std::vector<::curve*> pieces_;
    ::curve* curve_ = nullptr;
    std::unique_ptr<curve_evaluator_interface> evaluator_;
    int kind_ = 0;
    bool approximate_ = false;
};

class SoliddefSurface : public KRV::soliddef::ssurface {
public:
    // Takes `s`; with `approximate` it is replaced by its approximation when one is made.
    SoliddefSurface(::surface* s, std::unique_ptr<surface_evaluator_interface> evaluator, bool approximate);
    // Made again from the source data (kind from the data).
    SoliddefSurface(ISurfaceData const* data, double scale, bool approximate);
    // Over a limited copy of an imported surface (kind from the data).
    SoliddefSurface(ISurfaceData const* data, ::surface* copy);
    // Destroys the surface, then the evaluator.
    ~SoliddefSurface() override;
    SoliddefSurface(SoliddefSurface const&) = delete;
    SoliddefSurface& operator=(SoliddefSurface const&) = delete;

    void* user_ptr() const override;  // null
    ::surface* geometry() const override;  // may be null
    int kind() const override;  // 0 plane, 1 sphere, 2 cone, 3 torus, 4 other
    bool Approximate() const { return approximate_; }

    static int KindFromSurfaceData(ISurfaceData const* data);
    // A new spline over `s` (destroying `s`), or null (s kept).
    static ::surface* ApproximateSurface(::surface* s);

private:
    ::surface* surface_ = nullptr;
    std::unique_ptr<surface_evaluator_interface> evaluator_;
    int kind_ = 0;
    bool approximate_ = false;
};

// An import data interface over a kernel curve that exists already (the importer takes it
// as it is); never destroys the curve.
class GVXKRVCurveDataInterface : public KRVCurveDataInterface {
public:
    explicit GVXKRVCurveDataInterface(::curve* c);
    ~GVXKRVCurveDataInterface() override;
    errCode IsClosed(bool& closed) const override;
    errCode IsPeriodic(bool& periodic) const override;
    ::curve* get_curve() const override { return curve_; }

private:
    ::curve* curve_;
};

// The same over a kernel surface, with surface id 0.
class GVXKRVSurfaceDataInterface : public KRVSurfaceDataInterface {
public:
    GVXKRVSurfaceDataInterface(::surface* s, std::uint32_t id = 0);
    ~GVXKRVSurfaceDataInterface() override;
    errCode ParameterRange(double& u0, double& u1, double& v0, double& v1) const override;
    errCode IsPeriodic(bool& u, bool& v) const override;
    unsigned long surfaceId() const override { return id_; }
    ::surface* get_surface() const override { return surface_; }

private:
    ::surface* surface_;
    std::uint32_t id_;
};

// The geometry pass's choice of import data interface for a curve (null data: null):
// an intersection curve by its replacement or model-space curve ("Curve creation from
// pcurve fails." without one), an evaluated curve over a new SoliddefEvaluatedCurve put
// into `slot`, any other through its import adapter. The caller owns the result.
CurveDataInterface* MakeCurveDataInterface(ICurveData const* data, double scale,
                                           std::unique_ptr<curve_evaluator_interface>& slot);
// The same for a surface: without approximation an evaluated or blend surface over a
// new SoliddefEvaluatedSurface in `slot` ("Surface creation fails." when a blend gives
// none), else through its import adapter.
SurfaceDataInterface* MakeSurfaceDataInterface(ISurfaceData const* data, double scale,
                                               std::unique_ptr<surface_evaluator_interface>& slot, bool approximate);

}  // namespace GVX

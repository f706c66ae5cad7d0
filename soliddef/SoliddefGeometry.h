#pragma once
// SoliddefCurve, SoliddefSurface: the kernel curves and surfaces of a solid definition,
// with the kind codes the faceter reads, the evaluators behind external geometry kept
// alive, and B-spline approximation on request. Implemented in SoliddefGeometry.cpp.

#include <krv/soliddef.h>

#include <memory>
#include <utility>
#include <vector>

class curve;
class surface;
class curve_evaluator_interface;    // krv/evaluator.h
class surface_evaluator_interface;  // krv/evaluator.h

namespace GVX {

class ISurfaceData;

class SoliddefCurve : public KRV::soliddef::scurve {
public:
    // Takes `c` (may be null: a curve without geometry, the evaluator is then not taken).
    // With `approximate`, a curve that is not straight is replaced by its B-spline
    // approximation ("Curve approximation fails." when that is impossible).
    SoliddefCurve(::curve* c, std::unique_ptr<curve_evaluator_interface> evaluator, bool approximate);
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

}  // namespace GVX

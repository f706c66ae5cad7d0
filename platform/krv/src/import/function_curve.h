#pragma once
// Private: an engine curve adaptor over an evaluator function (point and up to three
// derivatives at t), and its approximation by a B-spline that keeps the parameters.

#include <functional>
#include <memory>
#include <vector>

#include <Adaptor3d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

class IntCurveDataInterface;
namespace Import {
class ImportSettings;
}

namespace KRV::detail {

// Writes the point and n derivatives (n <= 3) at t; false when the evaluator failed.
using curve_evaluator = std::function<bool(double t, int n, gp_Pnt& p, gp_Vec* d)>;

// Approximates the evaluator over [first, last] within tol, split at `breaks` (interior
// parameters where a derivative jumps). Null when no approximation exists or an
// evaluation failed; `evaluation_failed` tells the second case.
Handle(Geom_BSplineCurve) approximate_evaluator(curve_evaluator const& f, double first, double last,
                                                std::vector<double> const& breaks, double tol,
                                                bool& evaluation_failed);

// The model-space curve of an intersection curve that gives none, from its first
// parameter-space curve (imported unscaled, as (u, v, 0)) on its first owning surface,
// approximated within the point tolerance over the curve's own finite range (else the
// parameter-space curve's). Null when either is missing or cannot be imported
// (src/import/curve_on_surface.cpp).
Handle(Geom_BSplineCurve) curve_on_surface(IntCurveDataInterface const& di, Import::ImportSettings const& s);

}  // namespace KRV::detail

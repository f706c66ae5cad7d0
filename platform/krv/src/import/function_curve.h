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

namespace KRV::detail {

// Writes the point and n derivatives (n <= 3) at t; false when the evaluator failed.
using curve_evaluator = std::function<bool(double t, int n, gp_Pnt& p, gp_Vec* d)>;

// Approximates the evaluator over [first, last] within tol, split at `breaks` (interior
// parameters where a derivative jumps). Null when no approximation exists or an
// evaluation failed; `evaluation_failed` tells the second case.
Handle(Geom_BSplineCurve) approximate_evaluator(curve_evaluator const& f, double first, double last,
                                                std::vector<double> const& breaks, double tol,
                                                bool& evaluation_failed);

}  // namespace KRV::detail

// The bare engine side of bench/CurveEvaluationBench.cpp: engine curves and their D1 timing.
#pragma once

#include <memory>
#include <vector>

#include "krv/values.h"

namespace bare_engine {

struct bare_curve;
struct bare_curve_deleter {
    void operator()(bare_curve* c) const;
};
using bare_curve_ptr = std::unique_ptr<bare_curve, bare_curve_deleter>;

// An engine line through `origin` along `direction`.
bare_curve_ptr make_engine_line(KRV::position const& origin, KRV::unit_vector const& direction);
// An engine circle about `centre`, normal `normal`, x axis `x_axis`, radius `radius`.
bare_curve_ptr make_engine_circle(KRV::position const& centre, KRV::unit_vector const& normal,
                                  KRV::unit_vector const& x_axis, double radius);

// Seconds to evaluate the point and first derivative of `c` at every parameter.
double evaluate_d1(bare_curve const& c, std::vector<double> const& params);

}  // namespace bare_engine

#pragma once
// The pair intersection and derivative evaluation both curve-curve intersection
// utilities share. Implemented in curves/CurveCurveHits.cpp.

#include <gvx/Vector.h>
#include <krv/intersect.h>

#include <cstddef>
#include <functional>
#include <vector>

class curve;

namespace GVX {

class EventManager;

// The warning texts of one utility.
struct CurveCurveHitTexts {
    char const* computeFailed;
    char const* derivatives1Failed;
    char const* derivatives2Failed;
};

// Position and up to three derivatives (n asked) of the curve at t; false for a null
// curve or a failed evaluation (the list then stays empty).
bool EvaluateCurveDerivatives(curve const* c, double t, std::size_t n, Position& position,
                              std::vector<Vector>& derivatives);

using CurveCurveHitSink =
    std::function<void(KRV::curve_curve_int const& hit, std::vector<Vector>&& on1, std::vector<Vector>&& on2)>;

// ZKI_ICC over the pair within the tolerance; every hit in the kernel's order goes to
// `sink` with the derivatives asked. Kernel failures become warnings (role 0).
void IntersectCurvePair(curve const* first, curve const* second, double tolerance, std::size_t derivatives,
                        EventManager const* eventManager, CurveCurveHitTexts const& texts,
                        CurveCurveHitSink const& sink);

}  // namespace GVX

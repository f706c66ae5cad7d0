#pragma once
// Private: the surface factory's tests of revolved surfaces and its periodic-range
// alignment (kernel/readmodel/KRVSurfaceDataFactory.cpp), reachable from tests.

#include <gvx/IBaseData.h>

#include <krv/geometry.h>
#include <krv/topology.h>

namespace GVX::readmodel {

// Two points coincide within kLINEARTOLERANCE per coordinate and in distance.
bool SamePoints(KRV::position const& a, KRV::position const& b);
// The profile of a revolved surface: the v line at the start of u when it revolves in
// u (revolvesInU), else the u line at the start of v. The caller destroys it.
curve* MakeProfileLine(surface const* s, bool revolvesInU);
// Whether the profile's start or end lies on the axis.
bool HasPoleAtProfileEnd(surface const* s, bool revolvesInU);
// Whether a seam edge of the owning face is not where a revolved presentation puts it.
bool HasMisplacedRevolveSeam(IBaseData const* owner, surface const* s, bool revolvesInU);
bool IsEdgeOnCurve(EDGE const* edge, curve const* c);
bool HasEdgeEndOffCurveEnds(EDGE const* edge, curve const* c);
// The period window of `period` (direction 0 u, 1 v) that holds the limited range,
// shifted by whole periods; the limited range itself when it is longer than a period,
// and unchanged when the period is not above kPARAMTOLERANCE or an end is not finite.
KRV::interval AlignPeriodicRange(int direction, KRV::par_box const& limited, KRV::par_box const& period);

}  // namespace GVX::readmodel

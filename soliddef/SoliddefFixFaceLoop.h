#pragma once
// SoliddefFixFaceLoop, SoliddefFixPeriodicSeparationLoop, SoliddefFixDoublePeriodicSeparationLoop:
// the loop orientation fixers that run over the finished faces of a solid definition when
// the source body asks for it. Implemented in SoliddefFixFaceLoop.cpp (with
// SoliddefBody::FixFaceLoops).

#include <krv/values.h>

#include <vector>

class curve;
class surface;

namespace GVX {

class SoliddefCoedge;
class SoliddefFace;
class SoliddefLoop;

// One fixer for one face, made on the stack and used once.
class SoliddefFixFaceLoop {
public:
    // The deviation allowed when a loop becomes a polyline (model length units).
    static constexpr double kPolylineTolerance = 0.05;

    explicit SoliddefFixFaceLoop(SoliddefFace* face) : face_(face) {}
    virtual ~SoliddefFixFaceLoop();
    // Does nothing in the base.
    virtual void Fix();

    // The loop's coedge curves, each bounded to its coedge and running its way, as one
    // polyline (joints once; a closed loop ends with its first point again). False when a
    // coedge has no curve or a curve cannot be approximated.
    static bool LoopPolyline(SoliddefLoop const* loop, double tolerance, std::vector<KRV::position>& out);
    // The control points of the curve's degree-1 approximation, appended without repeating
    // the point the output ends with.
    static bool CurvePolyline(::curve const* c, double tolerance, std::vector<KRV::position>& out);
    // The (u, v) of every position on the surface; false at the first that has none.
    static bool ToParameterSpace(std::vector<KRV::position> const& points, ::surface const* s,
                                 std::vector<KRV::par_pos>& out);
    // x moved by one period towards r when that brings it nearer.
    static double NearestPeriodicValue(double x, double r, double period);
    // A free-standing copy of the coedge's edge curve running the coedge's way, limited to
    // the coedge's part; null without curve. The caller destroys it.
    static ::curve* BoundedCoedgeCurve(SoliddefCoedge const* coedge);

protected:
    SoliddefFace* face_;
};

// A band on a surface periodic in one direction between two loops that go once around:
// the loops are made to run opposite ways, ordered by where they cross the seam.
class SoliddefFixPeriodicSeparationLoop : public SoliddefFixFaceLoop {
public:
    // Where a loop crosses the seam: the other parameter there, and whether it crosses
    // in increasing periodic parameter.
    struct SeamCrossing {
        double height = 0.0;
        bool increasing = false;
    };

    using SoliddefFixFaceLoop::SoliddefFixFaceLoop;
    void Fix() override;

    // The loop's one crossing of the seam of the periodic direction; false when it has
    // none or more than one, or its polyline or parameters cannot be formed.
    static bool FindSeamCrossing(SoliddefLoop const* loop, ::surface const* s, double& height, bool& increasing);
    // The walk over the loop's parameter points (p the periodic coordinate: u when
    // `periodicInU`, else v); true for exactly one crossing.
    static bool WalkSeamCrossings(std::vector<KRV::par_pos> const& points, bool periodicInU, double base,
                                  double period, SeamCrossing& crossing);
    // A parameter on the seam (at base or base + period); `inclusive` takes the tolerance
    // itself as on the seam.
    static bool OnSeam(double p, double base, double period, bool inclusive);
    // Whether the step from a to b (periodic coordinates ap, bp, other coordinates aq, bq)
    // crosses the seam away from both ends, and where.
    static bool StepCrossing(double ap, double aq, double bp, double bq, double base, double period,
                             SeamCrossing& crossing);
};

// A band on a surface periodic in both directions: the single loop of a neighbouring
// face on a surface periodic in neither is made to run counterclockwise.
class SoliddefFixDoublePeriodicSeparationLoop : public SoliddefFixFaceLoop {
public:
    using SoliddefFixFaceLoop::SoliddefFixFaceLoop;
    void Fix() override;

    // Orients the first single-loop neighbour met across the loop's edges.
    static void FixNeighbourLoop(SoliddefLoop const* loop);
    // Whether the loop runs counterclockwise in its surface's parameters; false for a
    // loop on a periodic surface or whose polyline or parameters cannot be formed.
    static bool IsLoopCounterClockwise(SoliddefLoop const* loop);
    // Twice the signed area of the closed parameter polygon (last point = first point).
    static double SignedAreaSum(std::vector<KRV::par_pos> const& points);
};

}  // namespace GVX

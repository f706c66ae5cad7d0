#pragma once
// Private: KRVShapeCurveGenerator, a list of 2-D corners with fillet radii as one placed
// outline curve (a polyline, or lines and tangent arcs), with ShapeVertex and FilletVertex.

#include <gvx/String.h>
#include <gvx/Vector2d.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace GVX {

class GVXCurve;
class IBaseData;
class ICurveData;
class Matrix3d;

// One corner of an outline; a radius not above MathUtil::kLINEARTOLERANCE is a sharp corner.
struct ShapeVertex {
    Position2d Point;
    double FilletRadius = 0.0;
};

// The generator's working copy of a corner, with its fillet once computed.
struct FilletVertex {
    struct FilletArc {
        Position2d Centre;
        Position2d StartPoint;  // tangent point on the segment from the previous corner
        Position2d EndPoint;    // tangent point on the segment to the next corner
        bool CounterClockwise = true;  // the path turns left here
        double Setback = 0.0;   // corner to each tangent point
    };
    Position2d Point;
    double FilletRadius = 0.0;
    std::optional<FilletArc> Fillet;
};

class KRVShapeCurveGenerator {
public:
    explicit KRVShapeCurveGenerator(double tolerance) : Tolerance(tolerance) {}

    // A new GVXPolyline (no corner rounded) or GVXCompositeCurve in the XY plane, placed;
    // owned by the caller. Null with `error` set when the corners cannot make the outline.
    GVXCurve* BuildCurve(std::vector<ShapeVertex> const& vertices, Matrix3d const& placement, bool closed,
                         UTF8String& error) const;
    // BuildCurve wrapped in curve data that owns the curve; null with `error` set.
    ICurveData* MakeCurveData(std::vector<ShapeVertex> const& vertices, Matrix3d const& placement, bool closed,
                              IBaseData const* owner, UTF8String& error) const;
    // The fillet of one corner between its neighbours (indices wrap around).
    static bool ComputeFillet(std::vector<FilletVertex>& vertices, std::size_t index, double tolerance,
                              UTF8String& error);

    double Tolerance;
};

}  // namespace GVX

// KRVShapeCurveGenerator: fillets of outline corners, then the polyline or the composite of
// lines and arcs, placed and wrapped as curve data that owns the curve.
#include "procedural/KRVShapeCurveGenerator.h"

#include <gvxkrv/GVXLine.h>

#include <gvx/MathUtil.h>
#include <gvx/Matrix3d.h>

#include "kernel/KRVAssertionHook.h"
#include "procedural/GVXCurveDataStandAlone.h"

#include <memory>

namespace GVX {

namespace {

constexpr char kNotEnoughSpace[] = "KRVShapeCurveGenerator: There is not enough space for fillet.";
constexpr char kColinear[] = "KRVShapeCurveGenerator: Fillet cannot be applied to colinear segments.";

bool Rounded(double radius) { return radius > MathUtil::kLINEARTOLERANCE; }

GVXPoint Point3d(Position2d const& p) { return GVXPoint(p.X(), p.Y(), 0.0); }

// Where the straight part of the segment from `from` to `to` starts and ends.
Position2d LineStart(FilletVertex const& from) { return from.Fillet ? from.Fillet->EndPoint : from.Point; }
Position2d LineEnd(FilletVertex const& to) { return to.Fillet ? to.Fillet->StartPoint : to.Point; }

// Every segment must hold the setbacks of both its ends. The fillet of a corner tests
// only the segment from its previous corner; a segment towards a sharp corner would go
// unchecked, and a setback longer than it folds the outline back over itself.
bool SegmentsHoldTheirSetbacks(std::vector<FilletVertex> const& vertices, bool closed, double tolerance) {
    std::size_t n = vertices.size();
    std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        FilletVertex const& cur = vertices[i];
        FilletVertex const& next = vertices[(i + 1) % n];
        double room = (next.Point - cur.Point).Length();
        if (cur.Fillet) room -= cur.Fillet->Setback;
        if (next.Fillet) room -= next.Fillet->Setback;
        if (room < -tolerance) return false;
    }
    return true;
}

void Place(GVXCurve& curve, Matrix3d const& placement) {
    if (!placement.IsIdentity()) curve.ApplyTransform(placement);
}

GVXCurve* MakePolyline(std::vector<FilletVertex> const& vertices, Matrix3d const& placement, bool closed) {
    std::vector<GVXPoint> points;
    points.reserve(vertices.size() + 1);
    for (FilletVertex const& v : vertices) points.push_back(Point3d(v.Point));
    if (closed) points.push_back(points.front());
    auto polyline = std::make_unique<GVXPolyline>(std::move(points));
    polyline->SetClosed(closed);
    Place(*polyline, placement);
    return polyline.release();
}

GVXCurve* MakeComposite(std::vector<FilletVertex> const& vertices, Matrix3d const& placement, bool closed,
                        double tolerance) {
    std::size_t n = vertices.size();
    std::size_t segments = closed ? n : n - 1;
    std::vector<GVXCurve*> components;
    std::vector<int> continuity;
    for (std::size_t i = 0; i < segments; ++i) {
        FilletVertex const& cur = vertices[i];
        FilletVertex const& next = vertices[(i + 1) % n];
        if (cur.Fillet) {
            RunAssertionHook("");
            FilletVertex::FilletArc const& arc = *cur.Fillet;
            components.push_back(new GVXEllipse(Point3d(arc.Centre), GVXVector(0, 0, arc.CounterClockwise ? 1 : -1),
                                                GVXVector(cur.FilletRadius, 0, 0), 1.0, Point3d(arc.StartPoint),
                                                Point3d(arc.EndPoint)));
            continuity.push_back(2);
        }
        Position2d start = LineStart(cur);
        Position2d end = LineEnd(next);
        // Shorter lines are left out: the two fillets meet directly.
        if ((end - start).SquaredLength() > tolerance * tolerance) {
            // Bounded from start to end (the kernel's straight through two points is not).
            components.push_back(new GVXLine(Point3d(start), GVXVector(end.X() - start.X(), end.Y() - start.Y(), 0),
                                             true, 0.0, 1.0));
            continuity.push_back(next.Fillet ? 2 : 1);
        }
    }
    auto composite = std::make_unique<GVXCompositeCurve>(components);
    composite->SetClosed(closed);
    Place(*composite, placement);
    composite->SetTransitionContinuity(continuity);
    return composite.release();
}

}  // namespace

bool KRVShapeCurveGenerator::ComputeFillet(std::vector<FilletVertex>& vertices, std::size_t index, double tolerance,
                                           UTF8String& error) {
    std::size_t n = vertices.size();
    FilletVertex& v = vertices[index];
    FilletVertex const& previous = vertices[(index + n - 1) % n];
    FilletVertex const& next = vertices[(index + 1) % n];
    Vector2d a = previous.Point - v.Point;
    Vector2d b = next.Point - v.Point;
    if (a.IsZero() || b.IsZero()) {
        error = "KRVShapeCurveGenerator: Vertices are coincident.";
        return false;
    }
    UnitVector2d ua = UnitVector2d::Normalise(a);
    UnitVector2d ub = UnitVector2d::Normalise(b);
    Vector2d s = ua + ub;
    if (s.IsZero()) {
        // The path runs straight through the corner.
        if (Rounded(v.FilletRadius)) {
            error = kColinear;
            return false;
        }
        return true;
    }
    UnitVector2d bis = UnitVector2d::Normalise(s);
    double c = ua.X() * bis.Y() - ua.Y() * bis.X();  // sine of half the corner angle
    double k = ua % bis;                              // its cosine
    if (std::fabs(c) < MathUtil::kZEROTOLERANCE) {
        // The path folds back on itself.
        error = kColinear;
        return false;
    }
    double d = std::fabs(v.FilletRadius / c);
    double t = d * k;
    double room = a.Length() - t;
    if (previous.Fillet) room -= previous.Fillet->Setback;
    if (room < -tolerance) {
        error = kNotEnoughSpace;
        return false;
    }
    v.Fillet = FilletVertex::FilletArc{v.Point + bis * d, v.Point + ua * t, v.Point + ub * t, c < 0.0, t};
    return true;
}

GVXCurve* KRVShapeCurveGenerator::BuildCurve(std::vector<ShapeVertex> const& vertices, Matrix3d const& placement,
                                             bool closed, UTF8String& error) const {
    std::size_t n = vertices.size();
    if (closed && n < 3) {
        error = "KRVShapeCurveGenerator: At least 3 vertices are required for close profile.";
        return nullptr;
    }
    if (!closed && n < 2) {
        error = "KRVShapeCurveGenerator: At least 2 vertices are required for open profile.";
        return nullptr;
    }
    std::vector<FilletVertex> work;
    work.reserve(n);
    for (ShapeVertex const& v : vertices) work.push_back(FilletVertex{v.Point, v.FilletRadius, std::nullopt});

    // Inner corners first; a closed outline then rounds its last and first corner, and
    // corner 1 once more now that corner 0's setback is known.
    std::vector<std::size_t> order;
    for (std::size_t i = 1; i + 1 < n; ++i) order.push_back(i);
    if (closed) order.insert(order.end(), {n - 1, 0, 1});
    for (std::size_t i : order)
        if (Rounded(work[i].FilletRadius) && !ComputeFillet(work, i, Tolerance, error)) return nullptr;

    bool anyFillet = false;
    for (FilletVertex const& v : work) anyFillet = anyFillet || v.Fillet.has_value();
    if (!anyFillet) return MakePolyline(work, placement, closed);
    if (!SegmentsHoldTheirSetbacks(work, closed, Tolerance)) {
        error = kNotEnoughSpace;
        return nullptr;
    }
    return MakeComposite(work, placement, closed, Tolerance);
}

ICurveData* KRVShapeCurveGenerator::MakeCurveData(std::vector<ShapeVertex> const& vertices, Matrix3d const& placement,
                                                  bool closed, IBaseData const* owner, UTF8String& error) const {
    std::unique_ptr<GVXCurve> curve(BuildCurve(vertices, placement, closed, error));
    if (!curve) return nullptr;
    if (auto* composite = dynamic_cast<GVXCompositeCurve*>(curve.get())) {
        curve.release();
        return new GVXCompositeCurveDataStandAlone(composite, owner);
    }
    if (auto* polyline = dynamic_cast<GVXPolyline*>(curve.get())) {
        curve.release();
        return new GVXPolylineDataStandAlone(polyline, owner);
    }
    error = "KRVShapeCurveGenerator: Unexpected sub-class of GVXCurve";
    return nullptr;
}

}  // namespace GVX

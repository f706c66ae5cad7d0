// Trimming and reversing lines, ellipses, NURBS curves and polylines; the factory's
// trimmed branch.
#include "curves/CurveTrim.h"

#include <gvx/ITrimmedCurveData.h>
#include <gvxkrv/GVXCurveFactory.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <gvxkrv/GVXPolyline.h>

namespace GVX {

namespace {

// Builds trimmed and reversed curves as new objects and leaves the input curve as it was.
// CreateTrimmedCurve gets the basis from the factory, replaces it with the result of
// TrimByParameters or TrimByPoints, and last with that of Reversed. Each of the three finds the
// curve's kind by dynamic_cast and answers null for a kind it has no branch for, and a null from
// trimming skips the reversal.
GVXVector Minus(GVXPoint const& a, GVXPoint const& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
GVXVector Negated(GVXVector const& v) { return {-v.x, -v.y, -v.z}; }

// The point at parameter 0 of a line (a bounded line starts at its range start).
GVXPoint Root(GVXLine const& line) {
    // Stepping back from the start by t0 keeps the basis parameters valid for the trimmed line:
    // start (5,0,0), direction (1,0,0) and t0 = 2 give the root (3,0,0).
    double t0 = 0.0, t1 = 0.0;
    line.ParameterRange(t0, t1);
    GVXPoint s = line.StartPoint();
    GVXVector d = line.StartDirection();
    return {s.x - t0 * d.x, s.y - t0 * d.y, s.z - t0 * d.z};
}

std::unique_ptr<GVXCurve> Valid(GVXCurve* c) {
    // Ownership is taken before the check, so an invalid curve is deleted here and the caller gets
    // null.
    std::unique_ptr<GVXCurve> made(c);
    if (made && !made->IsValid()) made.reset();
    return made;
}

}  // namespace

std::unique_ptr<GVXCurve> TrimByParameters(GVXCurve const& curve, double t0, double t1) {
    // Written as a negation so that NaN ends are refused along with equal and reversed ones.
    if (!(t1 > t0)) return nullptr;
    if (auto* line = dynamic_cast<GVXLine const*>(&curve))
        return Valid(new GVXLine(Root(*line), line->StartDirection(), true, t0, t1));
    if (auto* e = dynamic_cast<GVXEllipse const*>(&curve))
        return Valid(new GVXEllipse(e->Center(), e->CenterAxis(), e->MajorAxis(), e->EllipticRatio(), t0, t1));
    if (auto* nurbs = dynamic_cast<GVXNurbsCurve const*>(&curve)) {
        auto copy = std::make_unique<GVXNurbsCurve>(*nurbs);
        copy->SetParameterRange(t0, t1);
        return copy;
    }
    if (auto* polyline = dynamic_cast<GVXPolyline const*>(&curve)) {
        int last = polyline->NumberOfPoints() - 1;
        // Point i sits at parameter i, so four points allow 0 to 3. An empty polyline has last =
        // -1 and is refused here too.
        if (t0 < 0.0 || t1 > last) return nullptr;
        auto at = [&](int i) { return polyline->PointAt(i); };
        std::vector<GVXPoint> points{PolylinePointAt(at, t0)};
        // Adds the whole-number points strictly between the ends, so neither end appears twice: t0
        // = 0.5 and t1 = 2 give the points at 0.5, 1 and 2.
        for (int i = static_cast<int>(std::floor(t0)) + 1; i < t1; ++i) points.push_back(polyline->PointAt(i));
        points.push_back(PolylinePointAt(at, t1));
        return Valid(new GVXPolyline(std::move(points)));
    }
    return nullptr;
}

std::unique_ptr<GVXCurve> TrimByPoints(GVXCurve const& curve, GVXPoint const& start, GVXPoint const& end) {
    // The direction is the full difference of the points, so the range 0 to 1 runs exactly from
    // start to end; the basis parameters are not kept.
    if (dynamic_cast<GVXLine const*>(&curve)) return Valid(new GVXLine(start, Minus(end, start), true, 0.0, 1.0));
    if (auto* e = dynamic_cast<GVXEllipse const*>(&curve))
        return Valid(new GVXEllipse(e->Center(), e->CenterAxis(), e->MajorAxis(), e->EllipticRatio(), start, end));
    return nullptr;
}

std::unique_ptr<GVXCurve> Reversed(GVXCurve const& curve) {
    if (auto* line = dynamic_cast<GVXLine const*>(&curve)) {
        double t0 = 0.0, t1 = 0.0;
        line->ParameterRange(t0, t1);
        GVXVector back = Negated(line->StartDirection());
        // Equal range ends mark an unbounded line, which only needs its direction turned about the
        // same point.
        if (t0 == t1) return Valid(new GVXLine(line->StartPoint(), back, false, 0.0, 0.0));
        // The new line starts at the old end and its range starts at 0 again: [2, 5] becomes [0,
        // 3].
        return Valid(new GVXLine(line->EndPoint(), back, true, 0.0, t1 - t0));
    }
    if (auto* e = dynamic_cast<GVXEllipse const*>(&curve)) {
        // The same points run the other way about the flipped normal.
        GVXVector axis = Negated(e->CenterAxis());
        // A closed ellipse has no ends to swap, so the flipped axis is enough.
        if (e->Closed()) return Valid(new GVXEllipse(e->Center(), axis, e->MajorAxis(), e->EllipticRatio()));
        return Valid(
            new GVXEllipse(e->Center(), axis, e->MajorAxis(), e->EllipticRatio(), e->EndPoint(), e->StartPoint()));
    }
    if (auto* nurbs = dynamic_cast<GVXNurbsCurve const*>(&curve)) {
        auto copy = std::make_unique<GVXNurbsCurve>(*nurbs);
        copy->Reverse();
        return Valid(copy.release());
    }
    if (auto* polyline = dynamic_cast<GVXPolyline const*>(&curve)) {
        std::vector<GVXPoint> points;
        for (int i = polyline->NumberOfPoints() - 1; i >= 0; --i) points.push_back(polyline->PointAt(i));
        return Valid(new GVXPolyline(std::move(points)));
    }
    return nullptr;
}

GVXCurve* CreateTrimmedCurve(ITrimmedCurveData const& data) {
    ICurveData* basisData = nullptr;
    data.BasisCurve(basisData);
    std::unique_ptr<GVXCurve> curve(GVXCurveFactory::Create(basisData));
    if (!curve) return nullptr;
    Interval range;
    GVXPoint start, end;
    // A finite range wins over the trim points, and if it cannot be applied the result is null,
    // with no second try by points. The trimmed curve is complete before the assignment deletes
    // the basis it was read from.
    if (data.ParameterRange(range) == kDataSuccess && range.Type() == Interval::kIntervalFinite)
        curve = TrimByParameters(*curve, range.StartPt(), range.EndPt());
    else if (data.TrimStartPoint(start.x, start.y, start.z) == kDataSuccess &&
             data.TrimEndPoint(end.x, end.y, end.z) == kDataSuccess)
        curve = TrimByPoints(*curve, start, end);
    bool opposed = false;
    data.SenseOpposed(opposed);
    // Reversal comes last because the range and the trim points refer to the basis in its own
    // direction.
    if (curve && opposed) curve = Reversed(*curve);
    return curve.release();
}

}  // namespace GVX

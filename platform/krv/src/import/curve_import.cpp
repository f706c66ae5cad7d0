// The curve importer: pulls a curve through the import data interfaces (by dynamic
// type, recursing into children) and builds free-standing kernel curves on the engine.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_Parabola.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "import/function_curve.h"
#include "import/import_internal.h"
#include "import/kind_cache.h"
#include "krv/import.h"
#include "krv/import_data.h"
#include "krv/testing.h"
#include "krv/testing_import.h"

using namespace KRV;
using namespace KRV::detail;

namespace {

using errCode = EntityDataInterface::errCode;
// The one answer that counts as success; not_provided and unbounded_or_degenerate are told apart
// from it wherever an answer is optional.
constexpr errCode ok = EntityDataInterface::success;
constexpr double two_pi = 6.283185307179586476925286766559;
// Children nested deeper than this are taken for a cycle in the host's data.
constexpr int max_depth = 64;

// One curve in the making: an unbounded engine curve, the kernel's negated flag and
// limits in kernel parameters (as curve::impl keeps them).
struct piece {
    Handle(Geom_Curve) geom;
    // When set, the kernel runs the curve backwards: the kernel parameter is minus the engine
    // parameter. The engine geometry itself is left as built.
    bool negated = false;
    // Empty means the piece covers the whole engine curve. When the piece is negated these are
    // still kernel values, so engine parameters 2 to 5 are stored here as -5 to -2.
    std::optional<interval> limits;
    // Kernel parameter per framework parameter (a straight's kernel parameter is its length).
    double speed = 1.0;
};
using pieces = std::vector<piece, KRV::detail::pool_allocator<piece>>;  // mostly one, from the pool

// The piece alone, moved in: a braced list would copy its handle (two atomic counts more).
pieces one(piece&& p) {
    pieces out;
    out.push_back(std::move(p));
    return out;
}

struct bad_data {};  // thrown inside the importer only: bad or missing data

[[noreturn]] void fail() { throw bad_data{}; }
void require(bool condition) {
    if (!condition) fail();
}
// Treats an answer other than success as bad data, not_provided included. Where a missing answer
// is acceptable, the caller has to test for it before coming here.
void require(errCode answer) { require(answer == ok); }

double length(gp_Vec const& v) { return v.Magnitude(); }

// Turns one interface object into a list of pieces by recursion from pull. Leaf kinds build engine
// geometry directly, while wrapping kinds pull their child and then change its geometry, limits or
// direction. Failure travels as one of three exception types, which import_curves maps to error
// codes. The object keeps a reference to the settings, so they must outlive it.
class importer {
public:
    explicit importer(Import::ImportSettings const& s) : s_(s), scale_(s.get_scale_factor()) {}

    // Finds the kind of the object and hands it to the matching builder. Most leaf kinds go
    // through ranged, which applies the curve's own range. Straight, helix and evaluated curves
    // read the range themselves, because they need it in scaled form or to know what to
    // approximate. Children come back here with depth + 1.
    pieces pull(CurveDataInterface const* di, int depth) {
        // The top call has depth 0, so 64 levels (0 to 63) are accepted and the next one is
        // refused. Without this limit an object that reaches itself through its children would
        // recurse until the stack ran out.
        require(di != nullptr && depth < max_depth);
        // The kinds in the order they are tried: the first whose interface the object has.
        using Import::detail::kind_cast;
        using cache = Import::detail::kind_cache<CurveDataInterface, 13>;
        // The position in this table is the case number in the switch below. Adding or moving an
        // entry means changing the case labels and the table size given to the cache with it.
        static constexpr cache::cast casts[] = {
            &kind_cast<StraightDataInterface>,     &kind_cast<EllipseDataInterface>,
            &kind_cast<ConicDataInterface>,        &kind_cast<PolyLineDataInterface>,
            &kind_cast<PowerBasisCurveDataInterface>, &kind_cast<NurbsCurveDataInterface>,
            &kind_cast<HelixDataInterface>,        &kind_cast<CompositeCurveDataInterface>,
            &kind_cast<OffsetCurveDataInterface>,  &kind_cast<TransformedCurveDataInterface>,
            &kind_cast<SubsettedCurveDataInterface>, &kind_cast<EvaluatedCurveDataInterface>,
            &kind_cast<IntCurveDataInterface>};
        // Static, so what it holds is shared by the importers that run in this process and
        // outlives a single import.
        static cache kinds;
        auto const [kind, at] = kinds.find(di, casts);
        switch (kind) {
            case 0: return one(straight(*static_cast<StraightDataInterface const*>(at)));
            case 1: return ranged(*di, ellipse(*static_cast<EllipseDataInterface const*>(at)));
            case 2: return ranged(*di, conic(*static_cast<ConicDataInterface const*>(at)));
            case 3: return ranged(*di, polyline(*static_cast<PolyLineDataInterface const*>(at)));
            case 4: return ranged(*di, power_basis(*static_cast<PowerBasisCurveDataInterface const*>(at)));
            case 5: return ranged(*di, nurbs(*static_cast<NurbsCurveDataInterface const*>(at)));
            case 6: return one(helix(*static_cast<HelixDataInterface const*>(at)));
            case 7: return composite(*static_cast<CompositeCurveDataInterface const*>(at), depth);
            case 8: return ranged(*di, offset(*static_cast<OffsetCurveDataInterface const*>(at), depth));
            case 9: return transformed(*static_cast<TransformedCurveDataInterface const*>(at), depth);
            case 10: return subsetted(*static_cast<SubsettedCurveDataInterface const*>(at), depth);
            case 11: return one(evaluated(*static_cast<EvaluatedCurveDataInterface const*>(at)));
            case 12: return int_curve(*static_cast<IntCurveDataInterface const*>(at), depth);
            default: throw unknown_kind{};
        }
    }

    struct unknown_kind {};

private:
    // Applies the import scale to positions. Directions and ratios must not come through here, and
    // lengths are multiplied by scale_ where they are used.
    gp_Pnt point(double x, double y, double z) const { return gp_Pnt(x * scale_, y * scale_, z * scale_); }

    // The curve-level range: a finite [a, b] (a < b), or nothing for an unbounded or
    // not provided answer; any other answer is bad data.
    static std::optional<interval> range_of(CurveDataInterface const& di) {
        double a = 0.0, b = 0.0;
        errCode answer = di.ParameterRange(a, b);
        if (answer == EntityDataInterface::unbounded_or_degenerate || answer == EntityDataInterface::not_provided)
            return std::nullopt;
        require(answer);
        require(std::isfinite(a) && std::isfinite(b) && a < b);
        return interval(a, b);
    }

    // Limits a single piece to the interface's own range.
    pieces ranged(CurveDataInterface const& di, piece p) const {
        // No range leaves the piece unlimited, so it keeps the full extent of its engine curve.
        if (auto r = range_of(di)) limit(p, *r);
        return one(std::move(p));
    }

    // Limits to a range in framework parameters.
    void limit(piece& p, interval const& framework) const {
        // For most curves speed is 1 and the range passes unchanged. With a speed of 2000, a range
        // of 0 to 0.5 becomes 0 to 1000.
        interval const r(framework.start_pt() * p.speed, framework.end_pt() * p.speed);
        Handle(Geom_Curve) const& g = p.geom;
        if (!g->IsPeriodic()) {
            // Limits must lie on the engine curve (engine parameters of the kernel range).
            double lo = p.negated ? -r.end_pt() : r.start_pt();
            // Negation swaps the ends as well as the signs: kernel limits -5 to -2 on a negated
            // piece are engine parameters 2 to 5.
            double hi = p.negated ? -r.start_pt() : r.end_pt();
            // The slack grows with the length of the range, since rounding does too: a span of 1e6
            // allows at least 0.001, a span of 1 or less at least 1e-9.
            double tol = std::max(s_.get_param_tol(), 1e-9 * std::max(1.0, std::fabs(hi - lo)));
            require(lo >= g->FirstParameter() - tol && hi <= g->LastParameter() + tol);
        } else {
            // A closed periodic curve may start anywhere, so just the length of the range is
            // tested. An arc from 5 to 8 on a circle crosses the seam and is accepted, but a range
            // of more than one turn is not.
            require(r.end_pt() - r.start_pt() <= g->Period() + s_.get_param_tol());
        }
        // Replaces limits set earlier rather than intersecting with them; the test above looks at
        // the extent of the engine curve, not at the old limits.
        p.limits = r;
    }

    // Reverses the direction without touching the geometry. Flag and limits must change together,
    // or the limits would select a different stretch of the curve: 2 to 5 becomes -5 to -2, which
    // is the same engine range.
    static void negate(piece& p) {
        p.negated = !p.negated;
        if (p.limits) p.limits->negate();
    }

    // Builds an unbounded line whose engine parameter is a length, while the framework parameter
    // counts multiples of the tangent vector. The ratio of the two is kept as speed, so that
    // ranges given later by an enclosing curve can be converted as well.
    piece straight(StraightDataInterface const& di) const {
        double x, y, z, tx, ty, tz;
        require(di.StartPoint(x, y, z));
        require(di.Tangent(tx, ty, tz));
        gp_Vec t(tx, ty, tz);
        // A tangent of length 2 at scale 1000 gives a speed of 2000, so the range 0 to 1 turns
        // into limits 0 to 2000.
        double speed = length(t) * scale_;
        // Both values are tested because a small scale can shrink a usable tangent to nothing. A
        // NaN component fails too, as comparisons with NaN are false.
        require(length(t) > gp::Resolution() && speed > gp::Resolution());
        piece p{new pooled_engine<Geom_Line>(point(x, y, z), gp_Dir(t)), false, std::nullopt, speed};
        // The engine's parameter is the length along the line.
        if (auto r = range_of(di)) p.limits = interval(r->start_pt() * speed, r->end_pt() * speed);
        return p;
    }

    // Places the local axes of a conic: the main direction along the normal and the X direction
    // along the major axis, which is where parameter 0 is measured from. The lengths of the two
    // vectors are dropped here; callers take the size from the major axis themselves.
    gp_Ax2 frame(double cx, double cy, double cz, gp_Vec const& normal, gp_Vec const& major) const {
        require(length(normal) > gp::Resolution() && length(major) > gp::Resolution());
        // The dot product of unit vectors is the cosine of their angle, so the axes may be about
        // 1e-6 radians off square. gp_Ax2 then makes the X direction exactly perpendicular to the
        // normal.
        require(std::fabs(normal.Normalized().Dot(major.Normalized())) <= 1e-6);
        return gp_Ax2(point(cx, cy, cz), gp_Dir(normal), gp_Dir(major));
    }

    Handle(Geom_Curve) ellipse_geom(gp_Ax2 const& ax, double major, double ratio) const {
        // The ratio is minor to major, so it may not exceed 1 beyond rounding. The small excess
        // that is let through falls into the circle case below, so the engine ellipse is not given
        // a minor radius larger than its major one.
        require(std::isfinite(ratio) && ratio > 0.0 && ratio <= 1.0 + 1e-12 && major > 0.0);
        if (std::fabs(ratio - 1.0) <= 1e-12) return new Geom_Circle(ax, major);
        return new Geom_Ellipse(ax, major, major * ratio);
    }

    piece ellipse(EllipseDataInterface const& di) const {
        double cx, cy, cz, nx, ny, nz, mx, my, mz, ratio;
        require(di.Center(cx, cy, cz));
        require(di.CenterAxis(nx, ny, nz));
        require(di.MajorAxis(mx, my, mz));
        require(di.EllipticRatio(ratio));
        gp_Vec major(mx, my, mz);
        gp_Ax2 ax = frame(cx, cy, cz, gp_Vec(nx, ny, nz), major);
        // The length of the major axis vector is the major radius. The parameter is an angle,
        // which does not change with scale, so speed stays 1.
        return {ellipse_geom(ax, length(major) * scale_, ratio), false, std::nullopt};
    }

    piece conic(ConicDataInterface const& di) const {
        // Starting values cover an interface that reports success without writing the type or the
        // ratio.
        ConicDataInterface::conicType type = ConicDataInterface::conic_ellipse;
        double cx, cy, cz, nx, ny, nz, mx, my, mz, ratio = 1.0;
        require(di.ConicType(type));
        require(di.Center(cx, cy, cz));
        require(di.CenterAxis(nx, ny, nz));
        require(di.MajorAxis(mx, my, mz));
        gp_Vec major(mx, my, mz);
        gp_Ax2 ax = frame(cx, cy, cz, gp_Vec(nx, ny, nz), major);
        double size = length(major) * scale_;
        switch (type) {
        case ConicDataInterface::conic_circle: return {new Geom_Circle(ax, size), false, std::nullopt};
        // The engine's parabola parameter is a length: it scales with the curve.
        case ConicDataInterface::conic_parabola: return {new Geom_Parabola(ax, size), false, std::nullopt, scale_};
        case ConicDataInterface::conic_hyperbola:
            // The ratio is asked for in the hyperbola and ellipse cases alone, so a circle or
            // parabola does not fail for lacking one. For a hyperbola it may be above 1, unlike
            // for an ellipse.
            require(di.EllipticRatio(ratio));
            require(std::isfinite(ratio) && ratio > 0.0);
            return {new Geom_Hyperbola(ax, size, size * ratio), false, std::nullopt};
        case ConicDataInterface::conic_ellipse:
            require(di.EllipticRatio(ratio));
            return {ellipse_geom(ax, size, ratio), false, std::nullopt};
        }
        // Reached when the type holds a value outside the four cases.
        fail();
    }

    // Builds one curve through the points with point i at parameter i, counted from 0. Both forms
    // below share this numbering, so a range means the same points whether the polyline is
    // interpolated or kept straight. For example, 1 to 2.5 runs from the second point to halfway
    // through the third span's parameters.
    piece polyline(PolyLineDataInterface const& di) const {
        int n = 0;
        require(di.NumberOfPoints(n));
        require(n >= 2);
        TColgp_Array1OfPnt poles(1, n);
        for (int i = 0; i < n; ++i) {
            double x, y, z;
            require(di.Point(i, x, y, z));
            poles(i + 1) = point(x, y, z);
        }
        // The smooth form: a non-periodic spline through the points, which leaves the straight
        // segments between them.
        if (s_.get_interpolate_polylines()) {
            Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n);
            Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n);
            for (int i = 1; i <= n; ++i) {
                pts->SetValue(i, poles(i));
                params->SetValue(i, i - 1);
            }
            GeomAPI_Interpolate fit(pts, params, Standard_False, engine_tolerance(s_.get_point_tol()));
            fit.Perform();
            require(fit.IsDone());
            return {Handle(Geom_Curve)(fit.Curve()), false, std::nullopt};
        }
        TColStd_Array1OfReal knots(1, n);
        TColStd_Array1OfInteger mults(1, n);
        for (int i = 1; i <= n; ++i) {
            knots(i) = i - 1;
            // A degree 1 spline needs as many flat knots as poles plus 2. End knots count twice
            // and inner ones once: 4 points give 2 + 1 + 1 + 2 = 6.
            mults(i) = (i == 1 || i == n) ? 2 : 1;
        }
        return {new Geom_BSplineCurve(poles, knots, mults, 1), false, std::nullopt};
    }

    // Converts piecewise polynomials to a single B-spline. Segments are brought to one common
    // degree, turned into Bezier poles and joined end to end at the original knots, so the
    // framework parameter is kept and the conversion needs no approximation.
    piece power_basis(PowerBasisCurveDataInterface const& di) const {
        int segments = 0, knot_count = 0;
        require(di.NumberOfSegments(segments));
        require(di.NumberOfKnots(knot_count));
        // Segment s runs from knot s to knot s + 1, so there is one knot more than there are
        // segments. The strict increase required below keeps the width h from being zero.
        require(segments >= 1 && knot_count == segments + 1);
        std::vector<double> k(knot_count);
        for (int i = 0; i < knot_count; ++i) {
            require(di.Knot(i, k[i]));
            require(std::isfinite(k[i]) && (i == 0 || k[i] > k[i - 1]));
        }
        std::vector<int> degrees(segments);
        // Starts at 1 because the engine spline needs at least degree 1; a segment of degree 0
        // becomes a degree 1 piece with equal poles.
        int top = 1;
        for (int s = 0; s < segments; ++s) {
            require(di.Degree(s, degrees[s]));
            require(degrees[s] >= 0 && degrees[s] <= 25);
            top = std::max(top, degrees[s]);
        }
        // Each segment as a Bezier piece of the top degree over w = (t - k_s) / h in
        // [0, 1]: power coefficients a_i = c_i h^i (zero above the segment's degree),
        // poles P_j = sum_{i <= j} C(j, i) / C(top, i) a_i.
        auto binomial = [](int n, int r) {
            double b = 1.0;
            // Multiplying before dividing keeps the intermediate values whole: for 4 over 2, b
            // goes 1, 3, 6.
            for (int i = 1; i <= r; ++i) b = b * (n - r + i) / i;
            return b;
        };
        // Neighbouring segments share their joint pole. Two segments of degree 3 need 2 * 3 + 1 =
        // 7 poles rather than 8.
        int pole_count = segments * top + 1;
        TColgp_Array1OfPnt poles(1, pole_count);
        for (int s = 0; s < segments; ++s) {
            double h = k[s + 1] - k[s];
            std::vector<gp_XYZ> a(top + 1, gp_XYZ(0, 0, 0));
            for (int i = 0; i <= degrees[s]; ++i) {
                double x, y, z;
                require(di.Coefficient(s, i, x, y, z));
                // Substituting t = k_s + h w moves a factor h^i into coefficient i. With h = 2 the
                // quadratic coefficient is multiplied by 4.
                a[i] = gp_XYZ(x, y, z) * (scale_ * std::pow(h, i));
            }
            for (int j = 0; j <= top; ++j) {
                gp_XYZ pj(0, 0, 0);
                // Raises lower degrees on the way. A linear segment a0 + a1 w at top degree 2 gets
                // the poles a0, a0 + a1 / 2 and a0 + a1, still a straight line at even speed.
                for (int i = 0; i <= j; ++i) pj += a[i] * (binomial(j, i) / binomial(top, i));
                // With top = 3 the first pole of segment 1 has index 4, which segment 0 wrote as
                // its last. That pole is therefore compared and not overwritten, and a gap wider
                // than the tolerance is bad data.
                int index = s * top + j + 1;
                if (j == 0 && s > 0)  // segments must meet
                    require(poles(index).Distance(gp_Pnt(pj)) <= engine_tolerance(s_.get_point_tol()));
                else
                    poles(index) = gp_Pnt(pj);
            }
        }
        TColStd_Array1OfReal knots(1, knot_count);
        TColStd_Array1OfInteger mults(1, knot_count);
        for (int i = 0; i < knot_count; ++i) {
            knots(i + 1) = k[i];
            // Inner knots of multiplicity top separate the Bezier pieces and promise no more than
            // a continuous position. The multiplicities add up to the pole count plus top + 1, as
            // the engine requires.
            mults(i + 1) = (i == 0 || i == knot_count - 1) ? top + 1 : top;
        }
        return {new Geom_BSplineCurve(poles, knots, mults, top), false, std::nullopt};
    }

    // Takes over degree, poles and weights and turns the flat knot list, where repeated knots are
    // listed one by one, into the engine's distinct knots with multiplicities.
    piece nurbs(NurbsCurveDataInterface const& di) const {
        int degree = 0, knot_count = 0, pole_count = 0;
        bool rational = false;
        require(di.Degree(degree));
        require(di.NumberOfKnots(knot_count));
        require(di.NumberOfControlPts(pole_count));
        require(di.IsRational(rational));
        require(degree >= 1 && degree <= Geom_BSplineCurve::MaxDegree() && pole_count >= degree + 1 &&
                knot_count == pole_count + degree + 1);
        double tol = 0.0;
        // The interface's tolerance is optional, so a failed, negative or non-finite answer falls
        // back to the setting. Writing the test as !(tol >= 0.0) catches NaN as well.
        if (di.KnotTolerance(tol) != ok || !(tol >= 0.0) || !std::isfinite(tol)) tol = s_.get_param_tol();
        std::vector<double> flat(knot_count);
        for (int i = 0; i < knot_count; ++i) {
            require(di.Knot(i, flat[i]));
            // Equal neighbours are allowed, as they express multiplicity; a decreasing knot is bad
            // data.
            require(std::isfinite(flat[i]) && (i == 0 || flat[i] >= flat[i - 1]));
        }
        std::vector<double> knots;
        std::vector<int> mults;
        for (double v : flat) {
            // Compares with the first knot of the group, not the previous one, so a group cannot
            // creep along: at tolerance 0.1 the knots 0, 0.08, 0.16 give 0 twice and then a new
            // knot 0.16.
            if (!knots.empty() && v - knots.back() <= tol) ++mults.back();
            else {
                knots.push_back(v);
                mults.push_back(1);
            }
        }
        // Merging may leave a single knot when the whole range is within the tolerance, and such a
        // curve would have no length.
        require(knots.size() >= 2);
        for (int m : mults) require(m <= degree + 1);
        TColgp_Array1OfPnt poles(1, pole_count);
        TColStd_Array1OfReal weights(1, pole_count);
        for (int i = 0; i < pole_count; ++i) {
            double x, y, z, w = 1.0;
            require(di.ControlPoint(i, x, y, z, w));
            // A weight is checked only for a rational curve. Otherwise whatever the interface
            // wrote to w is ignored and 1 is used.
            if (rational) require(std::isfinite(w) && w > 0.0);
            poles(i + 1) = point(x, y, z);
            weights(i + 1) = rational ? w : 1.0;
        }
        TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
        TColStd_Array1OfInteger m(1, static_cast<int>(knots.size()));
        for (std::size_t i = 0; i < knots.size(); ++i) {
            k(static_cast<int>(i) + 1) = knots[i];
            m(static_cast<int>(i) + 1) = mults[i];
        }
        if (rational) return {new Geom_BSplineCurve(poles, weights, k, m, degree), false, std::nullopt};
        return {new Geom_BSplineCurve(poles, k, m, degree), false, std::nullopt};
    }

    // An approximation of an evaluator over a finite range, with the approximation's
    // own failure kept apart from bad data.
    // `fit_tol` above 0 replaces the point tolerance.
    piece approximated(curve_evaluator const& f, interval const& r, std::vector<double> const& breaks,
                       double fit_tol = 0.0) const {
        bool evaluation_failed = false;
        double const tol = fit_tol > 0.0 ? fit_tol : s_.get_point_tol();
        Handle(Geom_BSplineCurve) g =
            approximate_evaluator(f, r.start_pt(), r.end_pt(), breaks, engine_tolerance(tol), evaluation_failed);
        // Tested before the null check, so that a failing evaluator is reported as bad geometry,
        // and a null result without such a failure as a failed approximation.
        if (evaluation_failed) fail();
        if (g.IsNull()) throw no_approximation{};
        return {g, false, std::nullopt};
    }

public:
    struct no_approximation {};

private:
    // The engine curve is a spline fitted to the exact formula of the helix. The parameter is the
    // angle in radians; pitch and taper are given per full turn and are divided by two pi.
    piece helix(HelixDataInterface const& di) const {
        double cx, cy, cz, px, py, pz, rx, ry, rz, dx, dy, dz, taper;
        require(di.Center(cx, cy, cz));
        require(di.Pitch(px, py, pz));
        require(di.Radial(rx, ry, rz));
        require(di.Direction(dx, dy, dz));
        require(di.Taper(taper));
        auto r = range_of(di);
        // A helix has no natural ends, and the fit needs a finite stretch.
        require(r.has_value());
        gp_Vec radial(rx, ry, rz), axis(dx, dy, dz);
        require(length(radial) > gp::Resolution() && length(axis) > gp::Resolution() && std::isfinite(taper));
        gp_Vec X = radial.Normalized(), Z = axis.Normalized();
        gp_Vec Y = Z.Crossed(X);
        // Rejects a radial direction parallel to the axis, for which no plane of rotation can be
        // found.
        require(length(Y) > 1e-9);
        Y.Normalize();
        gp_Pnt c = point(cx, cy, cz);
        gp_Vec pitch = gp_Vec(px, py, pz) * (scale_ / two_pi);
        // The radius at angle t is r0 + dr * t. With radius 10, taper 2 and scale 1, one full turn
        // brings it to 12.
        double r0 = length(radial) * scale_, dr = taper * scale_ / two_pi;
        curve_evaluator f = [=](double t, int n, gp_Pnt& p, gp_Vec* d) {
            double co = std::cos(t), si = std::sin(t), rad = r0 + dr * t;
            gp_Vec u = X * co + Y * si, du = X * -si + Y * co;  // d(du)/dt = -u
            p = c.Translated(pitch * t + u * rad);
            // The derivatives follow from the product rule on u * rad, where rad has the constant
            // slope dr. A change to the position formula has to be carried through the three
            // lines.
            if (n >= 1) d[0] = pitch + u * dr + du * rad;
            if (n >= 2) d[1] = du * (2.0 * dr) - u * rad;
            if (n >= 3) d[2] = u * (-3.0 * dr) - du * rad;
            return true;
        };
        return approximated(f, *r, {});
    }

    // Fits a spline to a curve that can only be evaluated point by point. The reported
    // discontinuities are passed along as breaks, so that the fit is told where the curve is not
    // smooth.
    piece evaluated(EvaluatedCurveDataInterface const& di) const {
        auto r = range_of(di);
        require(r.has_value());
        // The discontinuity questions are not const in the kernel interface.
        auto& mutable_di = const_cast<EvaluatedCurveDataInterface&>(di);
        std::vector<double> breaks;
        for (int order = 1; order <= 3; ++order) {
            int count = 0;
            // Discontinuity data is optional: when the count is refused or zero, this order is
            // skipped. Once a count has been given, though, failing to deliver the values is an
            // error.
            if (mutable_di.GetDiscontinuityInfo(order, count) != ok || count <= 0) continue;
            require(count <= 100000);
            std::vector<double> values(count);
            require(mutable_di.GetDiscontinuityInfo(order, count, values.data()));
            for (double v : values) require(std::isfinite(v));
            breaks.insert(breaks.end(), values.begin(), values.end());
        }
        double s = scale_;
        curve_evaluator f = [&di, s](double t, int n, gp_Pnt& p, gp_Vec* d) {
            // Room for the point and three derivatives, three numbers apiece. The point comes
            // first, then the derivatives in rising order.
            double values[12] = {};
            int count = -1;
            // Fewer derivatives than asked for count as a failed evaluation, because the remaining
            // zeros would otherwise pass for real derivatives.
            if (di.Evaluate(t, n, 2, count, values) != EntityDataInterface::success || count < n) return false;
            p.SetCoord(values[0] * s, values[1] * s, values[2] * s);
            // Derivatives take the same factor as the point: scaling changes lengths but leaves
            // the parameter as it was.
            for (int i = 0; i < n; ++i)
                d[i].SetCoord(values[3 * (i + 1)] * s, values[3 * (i + 1) + 1] * s, values[3 * (i + 1) + 2] * s);
            return true;
        };
        return approximated(f, *r, breaks, s_.get_evaluated_curve_fit_tol());
    }

    // A child asked with `ask` (answering success and a non-null child).
    template <class Ask>
    pieces child(Ask ask, int depth) {
        CurveDataInterface* c = nullptr;
        require(ask(c));
        require(c != nullptr);
        return pull(c, depth + 1);
    }

    // For wrappers that make sense on one curve only: a child that yields several pieces is bad
    // data here.
    static piece single(pieces p) {
        require(p.size() == 1);
        return p.front();
    }

    // Joins the pieces of the components in order, without checking that they meet. The range is
    // applied before the reversal, so it is read in the component's own direction.
    pieces composite(CompositeCurveDataInterface const& di, int depth) {
        int count = 0;
        require(di.NumComponents(count));
        require(count > 0);
        pieces all;
        for (int i = 0; i < count; ++i) {
            CurveDataInterface* c = nullptr;
            require(di.ComponentCurve(i, c));
            if (!c) continue;  // a component without geometry
            pieces part = pull(c, depth + 1);
            double a = 0.0, b = 0.0;
            errCode range = di.ComponentRange(i, a, b);
            if (range == ok) {
                // A component range needs a single piece to apply to, since there is no common
                // parameter across several.
                require(part.size() == 1 && std::isfinite(a) && std::isfinite(b) && a < b);
                limit(part.front(), interval(a, b));
            } else {
                require(range == EntityDataInterface::not_provided ||
                        range == EntityDataInterface::unbounded_or_degenerate);
            }
            bool negated = false;
            errCode sense = di.ComponentNegated(i, negated);
            // 4: orientation undecided, taken as given; 5: not negated.
            require(sense == ok || sense == EntityDataInterface::code_4 || sense == EntityDataInterface::not_provided);
            if (sense == ok && negated) {
                // Walking a chain backwards reverses the order as well as each direction: pieces
                // A, B become reversed B, then reversed A.
                std::reverse(part.begin(), part.end());
                for (piece& p : part) negate(p);
            }
            all.insert(all.end(), part.begin(), part.end());
        }
        // Components without geometry are skipped above, so a composite made up of nothing else
        // ends here as bad data.
        require(!all.empty());
        return all;
    }

    // Replaces the geometry of the base and keeps its flag, limits and speed, which stay valid
    // because an offset curve uses the parameters of its basis.
    piece offset(OffsetCurveDataInterface const& di, int depth) {
        piece base = single(child([&](CurveDataInterface*& c) { return di.Curve(c); }, depth));
        double distance = 0.0, nx, ny, nz;
        require(di.OffsetDist(distance));
        require(di.PlaneNormal(nx, ny, nz));
        gp_Vec normal(nx, ny, nz);
        require(std::isfinite(distance) && length(normal) > gp::Resolution());
        // On a reversed base the tangent is reversed, and so is the side.
        double d = (base.negated ? -distance : distance) * scale_;
        base.geom = new Geom_OffsetCurve(base.geom, d, gp_Dir(normal));
        return base;
    }

    pieces transformed(TransformedCurveDataInterface const& di, int depth) {
        pieces part = child([&](CurveDataInterface*& c) { return di.Curve(c); }, depth);
        transf t;
        errCode answer = di.Transform(t);
        // Without a transform the child passes through unchanged, and the range of this object is
        // not read.
        if (answer == EntityDataInterface::not_provided) return part;
        require(answer);
        for (piece& p : part) transform(p, t);
        if (part.size() == 1)
            if (auto r = range_of(di)) limit(part.front(), *r);
        return part;
    }

    // Kernel transform (p' = s (p A) + T, row vectors) on a piece.
    void transform(piece& p, transf const& t) const {
        gp_Mat m;
        // The indices are swapped because the kernel multiplies row vectors from the left and the
        // engine column vectors from the right. The uniform scaling is folded into the matrix.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.SetValue(j + 1, i + 1, t.affine().element(i, j) * t.scaling());
        // The translation is a length in the host's units and takes the import scale. The matrix
        // must not, because the child's geometry was already scaled when it was built.
        gp_XYZ shift(t.translation().x() * scale_, t.translation().y() * scale_, t.translation().z() * scale_);
        gp_Vec c1(m.Column(1)), c2(m.Column(2)), c3(m.Column(3));
        double n1 = c1.Magnitude(), n2 = c2.Magnitude(), n3 = c3.Magnitude();
        require(std::fabs(m.Determinant()) > 1e-14);
        double tol = 1e-9 * std::max({n1, n2, n3});
        // Columns of equal length at right angles mean rotation, mirroring and uniform scaling,
        // which keep a circle a circle. Factors 2, 2, 2 qualify; factors 1, 1, 2 do not and take
        // the paths below.
        bool similarity = std::fabs(n1 - n2) <= tol && std::fabs(n1 - n3) <= tol && std::fabs(c1.Dot(c2)) <= tol * n1 &&
                          std::fabs(c1.Dot(c3)) <= tol * n1 && std::fabs(c2.Dot(c3)) <= tol * n1;
        // Its own inverse, so the same call converts kernel to engine parameters and back.
        auto to_engine = [&](double k) { return p.negated ? -k : k; };
        if (similarity) {
            gp_Trsf trsf;
            trsf.SetValues(m(1, 1), m(1, 2), m(1, 3), shift.X(), m(2, 1), m(2, 2), m(2, 3), shift.Y(), m(3, 1),
                           m(3, 2), m(3, 3), shift.Z());
            Handle(Geom_Curve) g = Handle(Geom_Curve)::DownCast(p.geom->Transformed(trsf));
            if (p.limits) {
                // Some engine curves change parameters under scaling. For a negated line with
                // limits 2 to 5 and a factor of 2, the engine values -2 and -5 become -4 and -10,
                // and the limits 4 to 10. This reads the old geometry, so it must come before
                // p.geom is replaced.
                double a = p.geom->TransformedParameter(to_engine(p.limits->start_pt()), trsf);
                double b = p.geom->TransformedParameter(to_engine(p.limits->end_pt()), trsf);
                p.limits = interval(std::min(to_engine(a), to_engine(b)), std::max(to_engine(a), to_engine(b)));
            }
            p.geom = g;
            return;
        }
        gp_GTrsf g;
        g.SetVectorialPart(m);
        g.SetTranslationPart(shift);
        // A line stays a line under a general affine map, so it is transformed exactly and needs
        // no approximation. That also covers unbounded lines, which the path below would refuse.
        if (auto line = Handle(Geom_Line)::DownCast(p.geom)) {
            gp_XYZ root = line->Position().Location().XYZ(), dir = line->Position().Direction().XYZ();
            g.Transforms(root);
            gp_XYZ image = m * dir;
            double speed = image.Modulus();
            require(speed > gp::Resolution());
            p.geom = new Geom_Line(gp_Pnt(root), gp_Dir(image));
            // The engine direction has unit length again, so the stretch moves into the limits: if
            // the line's direction is stretched by 2, the limits 0 to 3 become 0 to 6.
            if (p.limits) p.limits = interval(p.limits->start_pt() * speed, p.limits->end_pt() * speed);
            return;
        }
        // A sheared curve: approximated over its engine range, parameters kept.
        interval r = p.limits ? *p.limits : interval();
        if (!p.limits) {
            r = engine_interval(p.geom->FirstParameter(), p.geom->LastParameter());
            // A curve without limits is taken over its full engine range, which must be finite: a
            // whole circle passes, an unlimited parabola does not.
            require(r.finite());
            if (p.negated) r.negate();
        }
        double lo = std::min(to_engine(r.start_pt()), to_engine(r.end_pt()));
        double hi = std::max(to_engine(r.start_pt()), to_engine(r.end_pt()));
        Handle(Geom_Curve) source = p.geom;
        // Captures by value, with source holding its own handle to the old geometry. Points get
        // the full map, derivatives the matrix alone, as a translation has no effect on them.
        curve_evaluator f = [source, g, m](double u, int n, gp_Pnt& q, gp_Vec* d) {
            gp_Vec v[3];
            if (n == 0) source->D0(u, q);
            else if (n == 1) source->D1(u, q, v[0]);
            else if (n == 2) source->D2(u, q, v[0], v[1]);
            else source->D3(u, q, v[0], v[1], v[2]);
            gp_XYZ x = q.XYZ();
            g.Transforms(x);
            q.SetXYZ(x);
            for (int i = 0; i < n; ++i) d[i] = gp_Vec(m * v[i].XYZ());
            return true;
        };
        piece out = approximated(f, interval(lo, hi), {});
        // The fit ran over engine parameters in the engine's direction, so flag, limits and speed
        // carry over from the old piece unchanged.
        out.negated = p.negated;
        out.limits = p.limits;
        out.speed = p.speed;
        p = out;
    }

    // The range is read in the direction of the base, so it has to be applied before the sense is
    // reversed. Both the range and the sense are optional.
    pieces subsetted(SubsettedCurveDataInterface const& di, int depth) {
        piece base = single(child([&](CurveDataInterface*& c) { return di.Curve(c); }, depth));
        if (auto r = range_of(di)) limit(base, *r);
        bool opposed = false;
        errCode sense = di.OpposeBaseCurveSense(opposed);
        require(sense == ok || sense == EntityDataInterface::not_provided);
        if (sense == ok && opposed) negate(base);
        return one(std::move(base));
    }

    pieces int_curve(IntCurveDataInterface const& di, int depth) {
        // Without a model-space curve: the parameter-space curve on its surface.
        CurveDataInterface* model = nullptr;
        if (di.ModelSpaceCurve(model) != ok || !model) {
            Handle(Geom_BSplineCurve) g = curve_on_surface(di, s_);
            if (g.IsNull()) fail();
            return {piece{g, false, std::nullopt}};
        }
        // The model-space curve is already at hand, so the callback just passes it on; going
        // through child keeps the null check and the depth count.
        pieces part = child([&](CurveDataInterface*& c) {
            c = model;
            return ok;
        }, depth);
        if (part.size() == 1)
            if (auto r = range_of(di)) limit(part.front(), *r);
        return part;
    }

    Import::ImportSettings const& s_;
    double scale_;
};

}  // namespace

namespace Import {

// The public entry. Missing settings are replaced by defaults held on this stack frame, which
// lasts for the whole import.
outcome make_curves_from_data_interface(CurveDataInterface const* di, KRV::krv_array<curve*>& out,
                                        ImportSettings* settings) {
    KRV_ENTRY("Import::make_curves_from_data_interface", static_cast<void const*>(di));
    ImportSettings defaults;
    ImportSettings const& s = settings ? *settings : defaults;
    KRV::testing::detail::record_import_settings(s);
    return import_curves(di, s, out, true);
}

// Runs in two stages: pieces are built inside the engine guard, and kernel curves are made from
// them once the whole import has succeeded. A failure halfway through a composite therefore adds
// none of its curves to out.
outcome import_curves(CurveDataInterface const* di, ImportSettings const& s, KRV::krv_array<curve*>& out,
                      bool free_standing) {
    if (!di) return outcome(err::null_argument);
    // A zero, negative or non-finite scale would spoil every length computed later, so it is
    // refused before work starts.
    if (!std::isfinite(s.get_scale_factor()) || s.get_scale_factor() <= 0.0) return outcome(err::bad_argument);
    // A value here means the object was dealt with directly, and its outcome is final; otherwise
    // the importer takes over.
    if (auto ready = detail::import_ready_curve(di, out, free_standing)) return *ready;
    pieces made;
    outcome result = occt_guarded([&]() -> outcome {
        // The importer's own exceptions are translated here, inside the guard, so that each keeps
        // its specific error code.
        try {
            made = importer(s).pull(di, 0);
        } catch (bad_data const&) {
            return outcome(err::bad_geometry);
        } catch (importer::unknown_kind const&) {
            return outcome(err::wrong_entity_type);
        } catch (importer::no_approximation const&) {
            return outcome(err::approximation_failed);
        }
        return outcome();
    });
    if (!result.ok()) return result;
    // Curves are appended, so what the caller already had in out stays in front.
    out.reserve(out.size() + made.size());
    for (piece& p : made) {
        curve* c = new_curve(std::move(p.geom), p.negated, free_standing);
        // Limits and flag are both kept in kernel terms, so they pass to the curve without
        // conversion. The speed is dropped, as it served only to convert ranges during the import.
        c->data().limits = p.limits;
        out.push_back(c);
    }
    return outcome();
}

}  // namespace Import

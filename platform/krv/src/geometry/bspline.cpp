// B-spline definitions: makers from flat knots, the accessors, kernel-convention
// negation, u reversal, parameter-plane transforms and knot clean-up.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <BSplCLib.hxx>
#include <GeomConvert.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

namespace {

// A buffer of n values, on the stack when short: the engine's arrays wrap it in place.
template <class T, std::size_t N = 16>
class small_buffer {
public:
    // The heap is used only above N values, so an empty heap_ is what tells data() to hand out the
    // local array.
    explicit small_buffer(std::size_t n) {
        if (n > N) heap_.resize(n);
    }
    // The pointer leads into this object when the values are local, so the buffer must stay in
    // place and outlive any engine array wrapped around it.
    T* data() { return heap_.empty() ? local_.data() : heap_.data(); }

private:
    std::array<T, N> local_{};
    std::vector<T> heap_;
};

// Distinct knots and multiplicities of a flat knot list, as engine arrays over buffers of
// their own; ok() is false when the list decreases, has a multiplicity above degree + 1, or
// does not fit the control-point count.
class split_knots {
public:
    // Collapses the flat list in one pass. Degree 2 with four points needs 4 + 2 + 1 = 7 knots: 0
    // 0 0 1 2 2 2 becomes knots 0, 1, 2 with multiplicities 3, 1, 3. Every early return leaves the
    // optional arrays empty, which is how ok() reports a rejected list.
    split_knots(int degree, int num_points, int num_knots, double const* flat)
        : k_(num_knots > 0 ? static_cast<std::size_t>(num_knots) : 0),
          m_(num_knots > 0 ? static_cast<std::size_t>(num_knots) : 0) {
        if (degree < 1 || num_points < degree + 1 || num_knots != num_points + degree + 1 || !flat) return;
        double* k = k_.data();
        int* m = m_.data();
        int n = 0;
        for (int i = 0; i < num_knots; ++i) {
            if (!std::isfinite(flat[i])) return;
            if (i > 0 && flat[i] < flat[i - 1]) return;
            // The comparison is with the first value of the current group, not with the previous
            // flat knot, so a run of tiny steps cannot drift into one long group. A value merged
            // here takes the group's first value.
            if (n > 0 && flat[i] - k[n - 1] <= Precision::PConfusion()) {
                if (++m[n - 1] > degree + 1) return;
            } else {
                k[n] = flat[i];
                m[n++] = 1;
            }
        }
        // A single distinct knot would leave a parameter range of zero length.
        if (n < 2) return;
        knots_.emplace(k[0], 1, n);
        mults_.emplace(m[0], 1, n);
    }
    // Both arrays are set together after the last check, so testing one covers both. knots() and
    // mults() may be called only when this is true.
    bool ok() const { return knots_.has_value(); }
    TColStd_Array1OfReal const& knots() const { return *knots_; }
    TColStd_Array1OfInteger const& mults() const { return *mults_; }

private:
    // Declared ahead of the arrays that wrap them, so the buffers are built first and destroyed
    // last.
    small_buffer<double> k_;
    small_buffer<int> m_;
    std::optional<TColStd_Array1OfReal> knots_;
    std::optional<TColStd_Array1OfInteger> mults_;
};

// Weights are ignored for a non-rational spline and may then be null. The negated comparison
// rejects NaN along with zero and negative values.
bool weights_ok(bool rational, int n, double const* w) {
    if (!rational) return true;
    if (!w) return false;
    for (int i = 0; i < n; ++i)
        if (!(w[i] > 0.0)) return false;
    return true;
}

template <class Spline>
int flat_knot_count(Spline const& g) {
    // Sums the multiplicities, so knots 0, 1, 2 with multiplicities 3, 1, 3 count as 7. This is
    // the length flat_knots writes, so both must be given the same form of the spline.
    int n = 0;
    for (int i = 1; i <= g->NbKnots(); ++i) n += g->Multiplicity(i);
    return n;
}

template <class Spline>
void flat_knots(Spline const& g, double* out) {
    int k = 0;
    for (int i = 1; i <= g->NbKnots(); ++i)
        for (int j = 0; j < g->Multiplicity(i); ++j) out[k++] = g->Knot(i);
}

// The B-spline read back as flat data, non-periodic form.
template <class Spline>
Spline nonperiodic(Spline const& g) {
    // A spline that is not periodic comes back as the same object, not a copy, so callers must
    // treat the result as read-only unless they already own the geometry.
    if (!g->IsPeriodic()) return g;
    // SetNotPeriodic edits in place; working on a copy keeps the caller's spline periodic.
    Spline copy = Spline::DownCast(g->Copy());
    copy->SetNotPeriodic();
    return copy;
}

// t -> -t: poles and weights reversed, knots negated and reversed.
template <class Curve, class Poles>
Handle(Curve) negated(Handle(Curve) const& src) {
    // Builds a new curve and leaves src alone. The point the source has at t is found at -t in the
    // result.
    Handle(Curve) g = nonperiodic(src);
    int n = g->NbPoles(), nk = g->NbKnots();
    Poles poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 1; i <= n; ++i) {
        poles.SetValue(i, g->Pole(n + 1 - i));
        weights.SetValue(i, g->Weight(n + 1 - i));
    }
    TColStd_Array1OfReal knots(1, nk);
    TColStd_Array1OfInteger mults(1, nk);
    for (int i = 1; i <= nk; ++i) {
        // Reversing the order as well as the sign keeps the knots increasing: 0, 1, 3 become -3,
        // -1, 0. The multiplicities are reversed along with them.
        knots.SetValue(i, -g->Knot(nk + 1 - i));
        mults.SetValue(i, g->Multiplicity(nk + 1 - i));
    }
    // Weights were collected in either case, but passing them only for a rational source keeps a
    // polynomial curve polynomial.
    if (g->IsRational()) return new Curve(poles, weights, knots, mults, g->Degree());
    return new Curve(poles, knots, mults, g->Degree());
}

// A curve from flat data (null for inconsistent input); engine_point converts a point.
template <class Curve, class Poles, class Point, class ToEngine>
Handle(Curve) made(int degree, bool rational, int n, Point const* points, double const* weights, int num_knots,
                   double const* flat, ToEngine engine_point) {
    // At least one point is required before engine[0] is taken below; the remaining size checks
    // are left to split_knots.
    if (!points || n < 1 || !weights_ok(rational, n, weights)) return {};
    split_knots split(degree, n, num_knots, flat);
    if (!split.ok()) return {};
    try {
        using Engine = typename Poles::value_type;
        small_buffer<Engine> buffer(static_cast<std::size_t>(n));
        Engine* engine = buffer.data();
        for (int i = 0; i < n; ++i) engine[i] = engine_point(points[i]);
        // The pole array is a view of the local buffer. That is enough because the curve
        // constructor copies its poles, and the buffer lives until the constructor has returned.
        Poles poles(engine[0], 1, n);
        if (!rational) return new Curve(poles, split.knots(), split.mults(), degree);
        // Wraps the caller's weights directly, without a copy.
        TColStd_Array1OfReal w(weights[0], 1, n);
        return new Curve(poles, w, split.knots(), split.mults(), degree);
    } catch (Standard_Failure const&) {
        // Data that passes the checks here can still be refused by the engine's constructor; that
        // too ends as a null handle.
        return {};
    }
}

Handle(Geom_BSplineCurve) negated(Handle(Geom_BSplineCurve) const& g) {
    return negated<Geom_BSplineCurve, TColgp_Array1OfPnt>(g);
}
Handle(Geom2d_BSplineCurve) negated(Handle(Geom2d_BSplineCurve) const& g) {
    return negated<Geom2d_BSplineCurve, TColgp_Array1OfPnt2d>(g);
}

}  // namespace

// ---- bs3_curve ---------------------------------------------------------------------------

int bs3_curve_const_xs::degree() const { return bs_ ? bs_->geom->Degree() : 0; }
// Counts come from the non-periodic form, the same one the array accessors write. A caller can
// therefore size its buffers from them and pass the data back to make, which expects knots =
// points + degree + 1.
int bs3_curve_const_xs::num_knots() const { return bs_ ? flat_knot_count(nonperiodic(bs_->geom)) : 0; }
int bs3_curve_const_xs::num_control_points() const { return bs_ ? nonperiodic(bs_->geom)->NbPoles() : 0; }
bool bs3_curve_const_xs::rational() const { return bs_ && bs_->geom->IsRational(); }

// out must have room for num_control_points() entries.
void bs3_curve_const_xs::control_points(position* out) const {
    if (!bs_ || !out) return;
    auto g = nonperiodic(bs_->geom);
    for (int i = 1; i <= g->NbPoles(); ++i) out[i - 1] = to_krv(g->Pole(i));
}

void bs3_curve_const_xs::knots(double* out) const {
    if (bs_ && out) flat_knots(nonperiodic(bs_->geom), out);
}

// Writes nothing for a non-rational curve, so callers must check rational() before reading out.
void bs3_curve_const_xs::weights(double* out) const {
    if (!bs_ || !out || !bs_->geom->IsRational()) return;
    auto g = nonperiodic(bs_->geom);
    for (int i = 1; i <= g->NbPoles(); ++i) out[i - 1] = g->Weight(i);
}

bool bs3_curve_const_xs::closed() const { return bs_ && bs_->geom->IsClosed(); }
bool bs3_curve_const_xs::periodic() const { return bs_ && bs_->geom->IsPeriodic(); }

interval bs3_curve_const_xs::param_range() const {
    return bs_ ? interval(bs_->geom->FirstParameter(), bs_->geom->LastParameter()) : interval();
}

// Returns the number of derivative levels written to derivs, or -1 on bad arguments or an engine
// failure. Outputs are assigned only after the engine call has succeeded, so a failure leaves pos
// and derivs as they were.
int bs3_curve_const_xs::evaluate(double t, position& pos, vector* derivs, int nd, int side) const {
    if (!bs_ || nd < 0 || (nd > 0 && !derivs)) return -1;
    if (testing::failure_injected(testing::points::evaluate_minus_one)) return -1;
    try {
        gp_Pnt p;
        gp_Vec v[3];
        int levels = engine_curve_derivs(bs_->geom, t, nd, side, p, v);
        pos = to_krv(p);
        for (int k = 0; k < levels; ++k) derivs[k] = to_krv(v[k]);
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}

// Returns null when the data is inconsistent. On success the caller owns the definition and
// releases it with destroy.
bs3_curve_def* bs3_curve_xs::make(int degree, bool rational, int num_control_points, position const* control_points,
                                  double const* weights, int num_knots, double const* knots) {
    Handle(Geom_BSplineCurve) g = made<Geom_BSplineCurve, TColgp_Array1OfPnt>(
        degree, rational, num_control_points, control_points, weights, num_knots, knots,
        [](position const& p) { return to_gp(p); });
    if (g.IsNull()) return nullptr;
    auto* def = new bs3_curve_def;
    def->geom = g;
    return def;
}

// Converts the curve over its engine range, then applies the kernel's negation. Only some kinds of
// geometry keep their parameter through this conversion, which is why ZKI_APPROX_CURVE tests
// keeps_parameter before calling it.
bs3_curve_def* bs3_curve_xs::make_from_curve(curve const* c) {
    if (!c) return nullptr;
    curve::impl const& d = c->data();
    interval r = d.engine_range();
    if (!r.finite() || r.length() <= Precision::PConfusion()) return nullptr;
    try {
        Handle(Geom_BSplineCurve) g;
        if (auto bs = Handle(Geom_BSplineCurve)::DownCast(d.geom)) {
            // Opening and segmenting both edit in place, so they work on a copy and not on the
            // geometry the curve is using.
            g = Handle(Geom_BSplineCurve)::DownCast(bs->Copy());
            g = nonperiodic(g);
            // The spline is cut only when the range falls short of one of its ends by more than
            // the parametric tolerance; otherwise its knots and poles are kept exactly.
            if (r.start_pt() > g->FirstParameter() + Precision::PConfusion() ||
                r.end_pt() < g->LastParameter() - Precision::PConfusion())
                g->Segment(r.start_pt(), r.end_pt());
        } else {
            g = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(d.geom, r.start_pt(), r.end_pt()));
        }
        if (g.IsNull()) return nullptr;
        auto* def = new bs3_curve_def;
        // Trimming used engine parameters, so the negation has to come last: an engine range of
        // [2, 5] ends up as [-5, -2].
        def->geom = d.negated ? negated(g) : g;
        return def;
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

void bs3_curve_xs::destroy(bs3_curve_def* bs) { delete bs; }

// Clearing the pointer makes a second call harmless, since deleting null does nothing. Another
// wrapper on the same definition is not told that it has gone.
void bs3_curve_xs::destroy() {
    destroy(get());
    bs_ = nullptr;
}

void bs3_curve_xs::negate() {
    if (!get()) return;
    // The negated curve is a new object, assigned only once it is complete. If the engine throws,
    // the definition keeps its old geometry and direction.
    try {
        get()->geom = negated(get()->geom);
    } catch (Standard_Failure const&) {
    }
}

// ---- bs2_curve ---------------------------------------------------------------------------

int bs2_curve_const_xs::degree() const { return bs_ ? bs_->geom->Degree() : 0; }
// As for bs3_curve, sizes describe the non-periodic form so that they match what the array
// accessors write.
int bs2_curve_const_xs::num_knots() const { return bs_ ? flat_knot_count(nonperiodic(bs_->geom)) : 0; }
int bs2_curve_const_xs::num_control_points() const { return bs_ ? nonperiodic(bs_->geom)->NbPoles() : 0; }
bool bs2_curve_const_xs::rational() const { return bs_ && bs_->geom->IsRational(); }

void bs2_curve_const_xs::control_points(par_pos* out) const {
    if (!bs_ || !out) return;
    auto g = nonperiodic(bs_->geom);
    for (int i = 1; i <= g->NbPoles(); ++i) out[i - 1] = par_pos(g->Pole(i).X(), g->Pole(i).Y());
}

void bs2_curve_const_xs::knots(double* out) const {
    if (bs_ && out) flat_knots(nonperiodic(bs_->geom), out);
}

// As in 3D, out is left untouched when the curve has no weights.
void bs2_curve_const_xs::weights(double* out) const {
    if (!bs_ || !out || !bs_->geom->IsRational()) return;
    auto g = nonperiodic(bs_->geom);
    for (int i = 1; i <= g->NbPoles(); ++i) out[i - 1] = g->Weight(i);
}

bool bs2_curve_const_xs::closed() const { return bs_ && bs_->geom->IsClosed(); }

interval bs2_curve_const_xs::param_range() const {
    return bs_ ? interval(bs_->geom->FirstParameter(), bs_->geom->LastParameter()) : interval();
}

int bs2_curve_const_xs::evaluate(double t, par_pos& pos, par_pos* derivs, int nd, int side) const {
    if (!bs_ || nd < 0 || (nd > 0 && !derivs)) return -1;
    if (testing::failure_injected(testing::points::evaluate_minus_one)) return -1;
    try {
        // At most two levels are computed: a request for five returns 2, and only derivs[0] and
        // derivs[1] are written.
        int levels = nd > 2 ? 2 : nd;
        gp_Pnt2d p;
        gp_Vec2d v1, v2;
        if (levels == 0) {
            bs_->geom->D0(t, p);
        } else {
            int from = 0, to = 0;
            // At a knot the derivatives can differ between the two neighbouring spans. Choosing
            // the span from side and evaluating that span's polynomial gives the one-sided values;
            // the position-only branch above does not use side.
            bspline_span(bs_->geom, t, side, from, to);
            if (levels == 1)
                bs_->geom->LocalD1(t, from, to, p, v1);
            else
                bs_->geom->LocalD2(t, from, to, p, v1, v2);
        }
        pos = par_pos(p.X(), p.Y());
        if (levels >= 1) derivs[0] = par_pos(v1.X(), v1.Y());
        if (levels >= 2) derivs[1] = par_pos(v2.X(), v2.Y());
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}

// Follows the same rules as the 3D maker, with each control point's u and v taken as the engine's
// x and y.
bs2_curve_def* bs2_curve_xs::make(int degree, bool rational, int num_control_points, par_pos const* control_points,
                                  double const* weights, int num_knots, double const* knots) {
    Handle(Geom2d_BSplineCurve) g = made<Geom2d_BSplineCurve, TColgp_Array1OfPnt2d>(
        degree, rational, num_control_points, control_points, weights, num_knots, knots,
        [](par_pos const& p) { return gp_Pnt2d(p.u(), p.v()); });
    if (g.IsNull()) return nullptr;
    auto* def = new bs2_curve_def;
    def->geom = g;
    return def;
}

void bs2_curve_xs::destroy(bs2_curve_def* bs) { delete bs; }

void bs2_curve_xs::destroy() {
    destroy(get());
    bs_ = nullptr;
}

void bs2_curve_xs::negate() {
    if (!get()) return;
    // As in 3D, an engine failure leaves the existing geometry in place.
    try {
        get()->geom = negated(get()->geom);
    } catch (Standard_Failure const&) {
    }
}

bs2_curve_xs& bs2_curve_xs::operator*=(par_transf const& t) {
    if (!get() || t.identity()) return *this;
    // Poles are edited in place, unlike negate, which installs a new curve, so anything sharing
    // this geometry handle sees the change. Transforming the poles alone transforms the whole
    // curve as long as the map is affine; knots and weights stay valid.
    Handle(Geom2d_BSplineCurve)& g = get()->geom;
    for (int i = 1; i <= g->NbPoles(); ++i) {
        par_pos p = par_pos(g->Pole(i).X(), g->Pole(i).Y()) * t;
        g->SetPole(i, gp_Pnt2d(p.u(), p.v()));
    }
    return *this;
}

outcome bs2_curve_xs::remove_redundant_knots() {
    KRV_ENTRY("bs2_curve_xs::remove_redundant_knots", get());
    if (!get()) return outcome(err::null_argument);
    if (get()->geom->NbKnots() <= 2) return {};  // no interior knot: nothing to copy or remove
    return occt_guarded([&]() -> outcome {
        // Removal works on a copy that replaces the geometry only at the end, so an exception
        // part-way leaves the original curve intact.
        Handle(Geom2d_BSplineCurve) g = Handle(Geom2d_BSplineCurve)::DownCast(get()->geom->Copy());
        // A knot is redundant when removing it moves the curve by nothing.
        double tol = Precision::PConfusion();
        // Runs from the last interior knot down, because removing a knot entirely shifts the
        // indices above it but not those still to be visited. The two end knots are skipped, as
        // they define the parameter range.
        for (int i = g->NbKnots() - 1; i >= 2; --i) {
            int mult = g->Multiplicity(i);
            // m is the multiplicity to be left, so full removal is tried first and the first
            // success is the largest reduction possible. A triple knot is tried at 0, 1 and 2, and
            // stays triple if all three would move the curve by more than tol.
            for (int m = 0; m < mult; ++m)
                if (g->RemoveKnot(i, m, tol)) break;
        }
        get()->geom = g;
        return {};
    });
}

// ---- bs3_surface ---------------------------------------------------------------------------

namespace {
int flat_count_u(Handle(Geom_BSplineSurface) const& g) {
    int n = 0;
    for (int i = 1; i <= g->NbUKnots(); ++i) n += g->UMultiplicity(i);
    return n;
}
int flat_count_v(Handle(Geom_BSplineSurface) const& g) {
    int n = 0;
    for (int i = 1; i <= g->NbVKnots(); ++i) n += g->VMultiplicity(i);
    return n;
}
// index counts from zero over the flat list. With multiplicities 3, 1, 3, index 3 passes the first
// knot's entries 0 to 2 and lands on the second knot. An index past the end gives 0.0, which can
// also be a real knot value, so callers should stay below the flat count.
double flat_knot(Handle(Geom_BSplineSurface) const& g, bool in_u, int index) {
    int k = 0;
    int count = in_u ? g->NbUKnots() : g->NbVKnots();
    for (int i = 1; i <= count; ++i) {
        int m = in_u ? g->UMultiplicity(i) : g->VMultiplicity(i);
        if (index < k + m) return in_u ? g->UKnot(i) : g->VKnot(i);
        k += m;
    }
    return 0.0;
}
// The surface counterpart of nonperiodic: a surface with no periodic direction is returned as the
// same object, otherwise a copy is opened in whichever directions need it.
Handle(Geom_BSplineSurface) open_form(Handle(Geom_BSplineSurface) const& g) {
    if (!g->IsUPeriodic() && !g->IsVPeriodic()) return g;
    Handle(Geom_BSplineSurface) c = Handle(Geom_BSplineSurface)::DownCast(g->Copy());
    if (c->IsUPeriodic()) c->SetUNotPeriodic();
    if (c->IsVPeriodic()) c->SetVNotPeriodic();
    return c;
}
}  // namespace

int bs3_surface_const_xs::degree_u() const { return bs_ ? bs_->geom->UDegree() : 0; }
int bs3_surface_const_xs::degree_v() const { return bs_ ? bs_->geom->VDegree() : 0; }
int bs3_surface_const_xs::num_knots_u() const { return bs_ ? flat_count_u(open_form(bs_->geom)) : 0; }
int bs3_surface_const_xs::num_knots_v() const { return bs_ ? flat_count_v(open_form(bs_->geom)) : 0; }
int bs3_surface_const_xs::num_control_points_u() const { return bs_ ? open_form(bs_->geom)->NbUPoles() : 0; }
int bs3_surface_const_xs::num_control_points_v() const { return bs_ ? open_form(bs_->geom)->NbVPoles() : 0; }
bool bs3_surface_const_xs::rational() const {
    // One rational direction is enough, because the weights form a single grid shared by both.
    return bs_ && (bs_->geom->IsURational() || bs_->geom->IsVRational());
}
// On a periodic surface each call copies and opens the whole surface, so reading the knots one by
// one repeats that work.
double bs3_surface_const_xs::knot_u(int i) const { return bs_ ? flat_knot(open_form(bs_->geom), true, i) : 0.0; }
double bs3_surface_const_xs::knot_v(int i) const { return bs_ ? flat_knot(open_form(bs_->geom), false, i) : 0.0; }

// Points are written row by row with v running fastest, the layout make reads. With four poles in
// v, pole (2, 3) goes to index 1 * 4 + 2 = 6.
void bs3_surface_const_xs::control_points(position* out) const {
    if (!bs_ || !out) return;
    auto g = open_form(bs_->geom);
    int nv = g->NbVPoles();
    for (int i = 1; i <= g->NbUPoles(); ++i)
        for (int j = 1; j <= nv; ++j) out[(i - 1) * nv + (j - 1)] = to_krv(g->Pole(i, j));
}

// Uses the same v-fastest layout as control_points, and writes nothing when neither direction is
// rational.
void bs3_surface_const_xs::weights(double* out) const {
    if (!bs_ || !out || !rational()) return;
    auto g = open_form(bs_->geom);
    int nv = g->NbVPoles();
    for (int i = 1; i <= g->NbUPoles(); ++i)
        for (int j = 1; j <= nv; ++j) out[(i - 1) * nv + (j - 1)] = g->Weight(i, j);
}

par_box bs3_surface_const_xs::param_range() const {
    if (!bs_) return par_box();
    double u1, u2, v1, v2;
    bs_->geom->Bounds(u1, u2, v1, v2);
    return par_box(interval(u1, u2), interval(v1, v2));
}

bool bs3_surface_const_xs::closed_u() const { return bs_ && bs_->geom->IsUClosed(); }
bool bs3_surface_const_xs::closed_v() const { return bs_ && bs_->geom->IsVClosed(); }
bool bs3_surface_const_xs::periodic_u() const { return bs_ && bs_->geom->IsUPeriodic(); }
bool bs3_surface_const_xs::periodic_v() const { return bs_ && bs_->geom->IsVPeriodic(); }

int bs3_surface_const_xs::evaluate(par_pos const& uv, position& pos, vector* derivs, int level, int quadrant) const {
    if (!bs_ || level < 0 || (level > 0 && !derivs)) return -1;
    if (testing::failure_injected(testing::points::evaluate_minus_one)) return -1;
    try {
        gp_Pnt p;
        gp_Vec e[5];
        // Quadrants follow the usual numbering of the plane: 2 and 3 are the low-u half and set
        // the first flag, 3 and 4 are the low-v half and set the second. Any other value, 0
        // included, sets neither.
        int levels = engine_surface_derivs(bs_->geom, uv.u(), uv.v(), level, quadrant == 2 || quadrant == 3,
                                           quadrant == 3 || quadrant == 4, p, e);
        pos = to_krv(p);
        // Level 1 has two first derivatives and level 2 adds three second ones, so derivs needs
        // room for five vectors at level 2. The return value is the level, not this count.
        int n = levels == 1 ? 2 : levels == 2 ? 5 : 0;
        for (int i = 0; i < n; ++i) derivs[i] = to_krv(e[i]);
        // Test hook: reports one level more than was written, so that callers' handling of a wrong
        // count can be exercised.
        if (testing::failure_injected(testing::points::evaluate_wrong_levels)) return levels + 1;
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}

namespace {
// Checks one edge of the parameter rectangle: the u or v coordinate is fixed at its low or high
// bound, and the edge runs over the full range of the other. A missing definition counts as not
// singular.
bool bs_singular(bs3_surf_def const* bs, bool in_u, bool high) {
    if (!bs) return false;
    double u1, u2, v1, v2;
    bs->geom->Bounds(u1, u2, v1, v2);
    if (in_u) return engine_boundary_degenerate(bs->geom, 0, high ? u2 : u1, v1, v2);
    return engine_boundary_degenerate(bs->geom, 1, high ? v2 : v1, u1, u2);
}
}  // namespace

bool bs3_surface_const_xs::singular_low_u() const { return bs_singular(bs_, true, false); }
bool bs3_surface_const_xs::singular_high_u() const { return bs_singular(bs_, true, true); }
bool bs3_surface_const_xs::singular_low_v() const { return bs_singular(bs_, false, false); }
bool bs3_surface_const_xs::singular_high_v() const { return bs_singular(bs_, false, true); }

bs3_surf_def* bs3_surface_xs::make(int degree_u, int degree_v, bool rational, int num_u, int num_v,
                                   position const* control_points, double const* weights, int num_knots_u,
                                   double const* knots_u, int num_knots_v, double const* knots_v) {
    // The weights are checked over the whole grid of num_u * num_v values, so both counts are
    // tested first.
    if (!control_points || num_u < 1 || num_v < 1 || !weights_ok(rational, num_u * num_v, weights)) return nullptr;
    // Each direction is validated on its own, with its own degree, point count and flat knots, so
    // a fault in either one rejects the surface.
    split_knots su(degree_u, num_u, num_knots_u, knots_u);
    if (!su.ok()) return nullptr;
    split_knots sv(degree_v, num_v, num_knots_v, knots_v);
    if (!sv.ok()) return nullptr;
    try {
        TColgp_Array2OfPnt poles(1, num_u, 1, num_v);
        TColStd_Array2OfReal w(1, num_u, 1, num_v);
        for (int i = 0; i < num_u; ++i)
            for (int j = 0; j < num_v; ++j) {
                // Input index i * num_v + j is the v-fastest order that control_points writes, so
                // data read from a non-periodic surface can be passed straight back.
                poles.SetValue(i + 1, j + 1, to_gp(control_points[i * num_v + j]));
                w.SetValue(i + 1, j + 1, rational ? weights[i * num_v + j] : 1.0);
            }
        auto* def = new bs3_surf_def;
        if (rational)
            def->geom = new Geom_BSplineSurface(poles, w, su.knots(), sv.knots(), su.mults(), sv.mults(), degree_u,
                                                degree_v);
        else
            def->geom = new Geom_BSplineSurface(poles, su.knots(), sv.knots(), su.mults(), sv.mults(), degree_u, degree_v);
        return def;
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

void bs3_surface_xs::destroy(bs3_surf_def* bs) { delete bs; }

// Frees the definition and clears this wrapper's pointer, so calling it again does nothing.
void bs3_surface_xs::destroy() {
    destroy(get());
    bs_ = nullptr;
}

// Reverses in place and keeps the parameter range, unlike curve negation, which maps t to -t. On a
// u range of [2, 5], the point that was at 2 is afterwards at 5.
void bs3_surface_xs::reverse_u() {
    if (!get()) return;
    try {
        get()->geom->UReverse();
    } catch (Standard_Failure const&) {
    }
}

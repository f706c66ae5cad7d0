// The surface importer: pulls a surface through the surface kind interfaces (by dynamic
// type, recursing into base surfaces and child curves) and builds a kernel surface.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <BSplCLib.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "import/import_internal.h"
#include "import/kind_cache.h"
#include "kernel_state.h"
#include "krv/geometry.h"
#include "krv/import.h"
#include "krv/import_data.h"
#include "krv/testing.h"
#include "krv/testing_import.h"

using namespace KRV;
using namespace KRV::detail;

namespace {

using errCode = EntityDataInterface::errCode;
constexpr errCode ok = EntityDataInterface::success;
// pull accepts depths 0 to 63 and calls 64 bad data. Base surfaces and blend evaluators are pulled
// recursively, so an interface that names itself as its own base ends here instead of exhausting
// the stack.
constexpr int max_depth = 64;

// These three are thrown from whatever depth the trouble is met at, so the kind methods can return
// surfaces instead of outcomes. import_surface turns bad_data into err::bad_geometry, unknown_kind
// into err::wrong_entity_type and no_approximation into err::approximation_failed; a further type
// of this sort needs its own catch there.
struct bad_data {};
struct unknown_kind {};
struct no_approximation {};

[[noreturn]] void fail() { throw bad_data{}; }
void require(bool condition) {
    if (!condition) fail();
}
// Any answer but success counts as bad data here, not_provided included. A question that may go
// unanswered has to be tested before its answer reaches this, as range_of and transformed do.
void require(errCode answer) { require(answer == ok); }

// A free-standing surface that is destroyed unless released.
struct held {
    // Null after a move or a release, and then the destructor has nothing to do.
    surface* s = nullptr;
    held() = default;
    // A null from a make function becomes bad_data here, so the kind methods wrap its result
    // directly without a test of their own.
    explicit held(surface* p) : s(p) { require(p != nullptr); }
    held(held&& o) noexcept : s(o.s) { o.s = nullptr; }
    // The swap hands the surface held before to o, which destroys it at the end of its own life.
    held& operator=(held&& o) noexcept {
        std::swap(s, o.s);
        return *this;
    }
    ~held() {
        if (s) surface_xs::destroy(s);
    }
    // From here on the caller owns the surface. import_surface does this as the last step of the
    // build, when nothing more in it can throw.
    surface* release() {
        surface* r = s;
        s = nullptr;
        return r;
    }
};

// Free-standing kernel curves that are destroyed with this.
struct held_curves {
    krv_array<curve*> c;
    ~held_curves() {
        for (curve* p : c) curve_xs::destroy(p);
    }
};

// Builds one kernel surface from an interface that may nest others. pull finds the kind, lets that
// kind's method question the interface and make the surface, then narrows it to the interface's
// range; kinds with a base surface or an evaluator call pull again one level deeper. Lengths are
// multiplied by the scale factor as they are read, so a pulled base is already scaled and must not
// be scaled again. Trouble leaves as an exception, and held destroys the surfaces made up to then.
class surface_importer {
public:
    // Keeps a reference to the settings, which must outlive the importer. The scale factor is not
    // checked here: import_surface has already refused zero, negative and non-finite ones.
    explicit surface_importer(Import::ImportSettings const& s) : s_(s), scale_(s.get_scale_factor()) {}

    held pull(SurfaceDataInterface const* di, int depth) {
        require(di != nullptr && depth < max_depth);
        // The full surface comes first and its range second, because the kind methods do not look
        // at the range unless they need it to build. The result is owned from here, so a refused
        // range still destroys it.
        held made = kind(di, depth);
        // The subsetted kind reads its range as the subset itself.
        using subset_cache = Import::detail::kind_cache<SurfaceDataInterface, 1>;
        static constexpr subset_cache::cast subset[] = {&Import::detail::kind_cast<SubsettedSurfDataInterface>};
        // One cache serves all importers and threads: the answer depends on the object's type and
        // not on the settings.
        static subset_cache subsets;
        if (!subsets.find(di, subset).at) limit_to_range(*di, made);
        return made;
    }

private:
    // An object that offers several of these interfaces is read as the one listed first, so moving
    // an entry changes how such an object is imported.
    held kind(SurfaceDataInterface const* di, int depth) {
        // The kinds in the order they are tried: the first whose interface the object has.
        using Import::detail::kind_cast;
        using cache = Import::detail::kind_cache<SurfaceDataInterface, 15>;
        // An entry's index is its case number in the switch below, so the two must change
        // together, along with the 15 of the cache type: find takes an array of exactly that
        // length, and a list of another length does not compile.
        static constexpr cache::cast casts[] = {
            &kind_cast<PlaneDataInterface>,          &kind_cast<ConeDataInterface>,
            &kind_cast<SphereDataInterface>,         &kind_cast<TorusDataInterface>,
            &kind_cast<SplineDataInterface>,         &kind_cast<PowerBasisSurfaceDataInterface>,
            &kind_cast<SurfOfRevDataInterface>,      &kind_cast<RuledSurfDataInterface>,
            &kind_cast<ExtrudeSurfDataInterface>,    &kind_cast<BlendSurfaceDataInterface>,
            &kind_cast<OffsetSurfaceDataInterface>,  &kind_cast<SubsettedSurfDataInterface>,
            &kind_cast<TransformedSurfaceDataInterface>, &kind_cast<EvaluatedSurfaceDataInterface>,
            &kind_cast<PlaneToCylinderDeformedSurfaceDataInterface>};
        static cache kinds;
        auto const [found, at] = kinds.find(di, casts);
        // The address was taken from a pointer to the kind's own interface and then lost its type.
        // Each case must therefore cast to exactly the type at its index in the list; a cast to a
        // base or a sibling could point at the wrong subobject.
        switch (found) {
            case 0: return plane(*static_cast<PlaneDataInterface const*>(at));
            case 1: return cone(*static_cast<ConeDataInterface const*>(at));
            case 2: return sphere(*static_cast<SphereDataInterface const*>(at));
            case 3: return torus(*static_cast<TorusDataInterface const*>(at));
            case 4: return nurbs(*static_cast<SplineDataInterface const*>(at));
            case 5: return power_basis(*static_cast<PowerBasisSurfaceDataInterface const*>(at));
            case 6: return revolved(*static_cast<SurfOfRevDataInterface const*>(at), depth);
            case 7: return ruled(*static_cast<RuledSurfDataInterface const*>(at), depth);
            case 8: return extruded(*static_cast<ExtrudeSurfDataInterface const*>(at), depth);
            case 9: return blend(*static_cast<BlendSurfaceDataInterface const*>(at), depth);
            case 10: return offset(*static_cast<OffsetSurfaceDataInterface const*>(at), depth);
            case 11: return subsetted(*static_cast<SubsettedSurfDataInterface const*>(at), depth);
            case 12: return transformed(*static_cast<TransformedSurfaceDataInterface const*>(at), depth);
            case 13: return evaluated(*static_cast<EvaluatedSurfaceDataInterface const*>(at));
            case 14: return deformed(*static_cast<PlaneToCylinderDeformedSurfaceDataInterface const*>(at));
            // Reached with found equal to 15, the cache's answer when no cast succeeded.
            default: throw unknown_kind{};
        }
    }

    // Positions and lengths are scaled, pure directions are not: at scale 1000 the point (1, 2, 0)
    // becomes (1000, 2000, 0).
    position point(double x, double y, double z) const { return position(x * scale_, y * scale_, z * scale_); }
    static vector direction(double x, double y, double z) {
        vector v(x, y, z);
        // A zero vector has no direction and could not be normalised. The length is left as given,
        // so that callers can either normalise the vector or keep its length.
        require(!v.is_zero(1e-14));
        return v;
    }
    double length(double l) const { return l * scale_; }

    // A finite range answered with success narrows the surface; anything but success,
    // 2 and 5 is bad data.
    static bool range_of(SurfaceDataInterface const& di, par_box& box) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        errCode answer = di.ParameterRange(u0, u1, v0, v1);
        // Neither answer is an error here; both mean that there is no range to apply, and the
        // caller decides what follows. limit_to_range and subsetted leave the surface as it is,
        // while from_evaluator refuses, since its grid needs bounds.
        if (answer == EntityDataInterface::unbounded_or_degenerate || answer == EntityDataInterface::not_provided)
            return false;
        require(answer);
        // A success has to come with a finite box that has room in both directions: u from 2 to 2,
        // or from 5 to 2, is bad data. A NaN fails too.
        require(std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1) && u0 < u1 &&
                v0 < v1);
        box = par_box(interval(u0, u1), interval(v0, v1));
        return true;
    }
    static void limit_to_range(SurfaceDataInterface const& di, held& s) {
        par_box box;
        // A range that the surface cannot be limited to fails the import instead of being dropped.
        if (range_of(di, box)) require(surface_xs(s.s).limit(box).ok());
    }

    held plane(PlaneDataInterface const& di) const {
        double x, y, z, nx, ny, nz, ux, uy, uz;
        require(di.Center(x, y, z));
        require(di.Normal(nx, ny, nz));
        require(di.UAxis(ux, uy, uz));
        // The normal serves as a direction and is normalised. The u axis keeps its own length and
        // is scaled like one: (0, 2, 0) at scale 10 is passed on as (0, 20, 0).
        vector n = direction(nx, ny, nz);
        vector u = direction(ux, uy, uz) * scale_;
        return held(plane_xs::make(point(x, y, z), normalise(n), u));
    }

    held cone(ConeDataInterface const& di) const {
        double x, y, z, ax, ay, az, mx, my, mz, ratio, angle;
        require(di.Center(x, y, z));
        require(di.CenterAxis(ax, ay, az));
        require(di.MajorAxis(mx, my, mz));
        require(di.EllipticRatio(ratio));
        require(di.ConeAngle(angle));
        // A ratio may exceed 1 by rounding, up to 1e-12, and is then passed on as exactly 1. The
        // half angle is in radians, may be negative or zero, and has to stay short of a right
        // angle. A NaN in either fails the comparisons.
        require(ratio > 0.0 && ratio <= 1.0 + 1e-12 && std::fabs(angle) < M_PI / 2);
        // The major axis is a length as well as a direction, so it is scaled and not normalised;
        // ratio and angle have no unit and stay as they are.
        return held(cone_xs::make(point(x, y, z), normalise(direction(ax, ay, az)), direction(mx, my, mz) * scale_,
                                  std::min(ratio, 1.0), angle));
    }

    held sphere(SphereDataInterface const& di) const {
        double r, x, y, z, ox, oy, oz, px, py, pz;
        require(di.Radius(r));
        require(di.Center(x, y, z));
        require(di.OriginDir(ox, oy, oz));
        require(di.PoleDir(px, py, pz));
        // Written so that a NaN radius fails as well as a zero or negative one.
        require(r > 0.0);
        return held(sphere_xs::make(point(x, y, z), length(r), normalise(direction(px, py, pz)),
                                    direction(ox, oy, oz)));
    }

    held torus(TorusDataInterface const& di) const {
        double x, y, z, ax, ay, az, major, minor, ox, oy, oz;
        require(di.Center(x, y, z));
        require(di.CenterAxis(ax, ay, az));
        require(di.MajorRadius(major));
        require(di.MinorRadius(minor));
        require(di.OriginDir(ox, oy, oz));
        // The radii are passed on without a test of sign or proportion; a null answer from make is
        // bad data through held.
        return held(torus_xs::make(point(x, y, z), normalise(direction(ax, ay, az)), length(major), length(minor),
                                   direction(ox, oy, oz)));
    }

    held nurbs(SplineDataInterface const& di) const {
        int du, dv, nku, nkv, npu, npv;
        bool rational = false;
        require(di.UDegree(du));
        require(di.VDegree(dv));
        require(di.NumberOfUKnots(nku));
        require(di.NumberOfVKnots(nkv));
        require(di.NumberOfUControlPts(npu));
        require(di.NumberOfVControlPts(npv));
        require(di.IsRational(rational));
        // Knots are counted with their repetitions: degree 3 with 4 control points needs 4 + 3 + 1
        // = 8. This must stand before the vectors below, whose sizes come from these counts.
        require(du >= 1 && dv >= 1 && npu > du && npv > dv && nku == npu + du + 1 && nkv == npv + dv + 1);
        std::vector<double> ku(nku), kv(nkv);
        for (int i = 0; i < nku; ++i) require(di.UKnot(i, ku[i]));
        for (int i = 0; i < nkv; ++i) require(di.VKnot(i, kv[i]));
        std::vector<position> pts(static_cast<std::size_t>(npu) * npv);
        // The weights stay at 1 unless the surface is rational; the weight that ControlPoint
        // answers otherwise is ignored, not checked.
        std::vector<double> w(pts.size(), 1.0);
        for (int i = 0; i < npu; ++i)
            for (int j = 0; j < npv; ++j) {
                double x, y, z, wt;
                require(di.ControlPoint(i, j, x, y, z, wt));
                // v runs fastest: with 5 points in v, control point (2, 3) is stored at 2 * 5 + 3
                // = 13. The weights use the same index.
                pts[i * npv + j] = point(x, y, z);
                if (rational) {
                    require(wt > 0.0);
                    w[i * npv + j] = wt;
                }
            }
        // Equal neighbours are allowed, being repeated knots; a decrease or a NaN is bad data.
        for (int i = 1; i < nku; ++i) require(ku[i] >= ku[i - 1]);
        for (int i = 1; i < nkv; ++i) require(kv[i] >= kv[i - 1]);
        bs3_surf_def* def = bs3_surface_xs::make(du, dv, rational, npu, npv, pts.data(), rational ? w.data() : nullptr,
                                                 nku, ku.data(), nkv, kv.data());
        require(def != nullptr);
        held s(spline_xs::make(def));
        bs3_surface_xs::destroy(def);
        return s;
    }

    // Monomial patches turned into Bezier patches and joined into one B-spline.
    held power_basis(PowerBasisSurfaceDataInterface const& di) const {
        // Here a knot is listed once and bounds a patch, unlike the knots of nurbs, so n knots
        // mean n - 1 patches and have to increase strictly.
        int nku, nkv;
        require(di.NumberOfKnots_U(nku));
        require(di.NumberOfKnots_V(nkv));
        require(nku >= 2 && nkv >= 2);
        std::vector<double> ku(nku), kv(nkv);
        for (int i = 0; i < nku; ++i) require(di.Knot_U(i, ku[i]));
        for (int i = 0; i < nkv; ++i) require(di.Knot_V(i, kv[i]));
        for (int i = 1; i < nku; ++i) require(ku[i] > ku[i - 1]);
        for (int i = 1; i < nkv; ++i) require(kv[i] > kv[i - 1]);
        int const pu = nku - 1, pv = nkv - 1;
        std::vector<int> degu(pu * pv), degv(pu * pv);
        // The common degree starts at 1, so patches that are constant in a direction still give a
        // valid B-spline. Patches may differ in degree; all are raised to the largest one found.
        int Du = 1, Dv = 1;
        for (int i = 0; i < pu; ++i)
            for (int j = 0; j < pv; ++j) {
                require(di.Patch_Degree(i, j, degu[i * pv + j], degv[i * pv + j]));
                // 25 is the highest degree that Geom_BSplineSurface accepts. The bound also keeps
                // the binomials below exact in double.
                require(degu[i * pv + j] >= 0 && degv[i * pv + j] >= 0 && degu[i * pv + j] <= 25 &&
                        degv[i * pv + j] <= 25);
                Du = std::max(Du, degu[i * pv + j]);
                Dv = std::max(Dv, degv[i * pv + j]);
            }
        // Neighbouring patches share a row of poles: two patches of degree 3 need 2 * 3 + 1 = 7,
        // not 8.
        int const nu = pu * Du + 1, nv = pv * Dv + 1;
        TColgp_Array2OfPnt poles(1, nu, 1, nv);
        std::vector<gp_XYZ> a((Du + 1) * (Dv + 1)), b(a.size());
        for (int i = 0; i < pu; ++i)
            for (int j = 0; j < pv; ++j) {
                double const hu = ku[i + 1] - ku[i], hv = kv[j + 1] - kv[j];
                for (int k = 0; k <= Du; ++k)
                    for (int l = 0; l <= Dv; ++l) {
                        gp_XYZ c(0, 0, 0);
                        // Terms above the patch's own degree are zero and are not asked for. This
                        // padding is what raises the patch to the common degree without changing
                        // its shape.
                        if (k <= degu[i * pv + j] && l <= degv[i * pv + j]) {
                            double x, y, z;
                            require(di.Coefficient(i, j, k, l, x, y, z));
                            // The patch parameter is stretched to run from 0 to 1, so the term of
                            // power k takes a factor hu to the k. On a patch of width 2 a
                            // coefficient 3 of the square becomes 3 * 4 = 12.
                            c = gp_XYZ(x, y, z) * scale_ * std::pow(hu, k) * std::pow(hv, l);
                        }
                        a[k * (Dv + 1) + l] = c;
                    }
                // Monomial to Bernstein, in u then in v: b_m = sum_{k<=m} C(m,k)/C(n,k) a_k.
                for (int l = 0; l <= Dv; ++l)
                    for (int m = 0; m <= Du; ++m) {
                        gp_XYZ sum(0, 0, 0);
                        // For degree 2, the monomials 1, 2, 0 give 1, then 1 + 2 * 1/2 = 2, then 1
                        // + 2 * 2/2 + 0 = 3: the line from 1 to 3 with its middle pole halfway.
                        for (int k = 0; k <= m; ++k) sum += a[k * (Dv + 1) + l] * (binomial(m, k) / binomial(Du, k));
                        b[m * (Dv + 1) + l] = sum;
                    }
                for (int m = 0; m <= Du; ++m)
                    for (int n = 0; n <= Dv; ++n) {
                        gp_XYZ sum(0, 0, 0);
                        for (int l = 0; l <= n; ++l) sum += b[m * (Dv + 1) + l] * (binomial(n, l) / binomial(Dv, l));
                        // The last row of one patch and the first of the next fall on the same
                        // index: with Du = 3, both i = 0, m = 3 and i = 1, m = 0 give r = 4.
                        int const r = i * Du + m + 1, c = j * Dv + n + 1;
                        // Patches must meet where they share poles.
                        if ((m == 0 && i > 0) || (n == 0 && j > 0))
                            require(poles(r, c).Distance(gp_Pnt(sum)) <= 1e3 * s_.get_point_tol() + 1e-9);
                        poles(r, c) = gp_Pnt(sum);
                    }
            }
        TColStd_Array1OfReal uk(1, nku), vk(1, nkv);
        TColStd_Array1OfInteger um(1, nku), vm(1, nkv);
        for (int i = 0; i < nku; ++i) {
            uk(i + 1) = ku[i];
            // Inner knots repeated as often as the degree make the patches join in position
            // without promising a common tangent. Two patches of degree 3 have multiplicities 4,
            // 3, 4, in sum 11 = 7 poles + 3 + 1.
            um(i + 1) = (i == 0 || i == nku - 1) ? Du + 1 : Du;
        }
        for (int i = 0; i < nkv; ++i) {
            vk(i + 1) = kv[i];
            vm(i + 1) = (i == 0 || i == nkv - 1) ? Dv + 1 : Dv;
        }
        Handle(Geom_BSplineSurface) g = new Geom_BSplineSurface(poles, uk, vk, um, vm, Du, Dv);
        return wrap(g);
    }

    static double binomial(int n, int k) {
        double r = 1.0;
        // After step i the value is itself a binomial, so the division leaves no remainder: for 5
        // over 2 it goes 1, 4, then 4 * 5 / 2 = 10. With k = 0 the loop does not run and the
        // answer is 1.
        for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
        return r;
    }

    static held wrap(Handle(Geom_BSplineSurface) const& g) {
        // The definition lives on the stack and ends with this call, so spline_xs::make must not
        // keep its address.
        bs3_surf_def def;
        def.geom = g;
        return held(spline_xs::make(&def));
    }

    // The one kernel curve of a child curve interface (its range kept).
    void child_curve(CurveDataInterface const* di, held_curves& out) const {
        require(di != nullptr);
        // The importer's settings go along, and no method here scales the curve afterwards. The
        // curve importer's own error code is lost: any failure surfaces as bad_data.
        require(Import::import_curves(di, s_, out.c, true).ok());
        // A curve that comes in several pieces cannot serve as a profile or a rail, and an empty
        // answer would leave c[0] without an element.
        require(out.c.size() == 1);
    }
    template <class Ask>
    CurveDataInterface const* ask_curve(Ask const& ask) const {
        // Starts as null so that an interface which answers success without setting the pointer is
        // caught below. The pointer is borrowed; nothing here deletes it.
        CurveDataInterface* c = nullptr;
        require(ask(c));
        require(c != nullptr);
        return c;
    }
    template <class Ask>
    SurfaceDataInterface const* ask_surface(Ask const& ask) const {
        SurfaceDataInterface* c = nullptr;
        require(ask(c));
        require(c != nullptr);
        return c;
    }

    held revolved(SurfOfRevDataInterface const& di, int) const {
        held_curves profile;
        child_curve(ask_curve([&](CurveDataInterface*& c) { return di.Curve(c); }), profile);
        double x, y, z, ax, ay, az;
        require(di.Center(x, y, z));
        require(di.CenterAxis(ax, ay, az));
        // The axis is given by a point, which is scaled, and a direction, which is not. The
        // profile curve ends with this call.
        return held(spline_xs::make_revolved(profile.c[0], point(x, y, z), normalise(direction(ax, ay, az))));
    }

    // The kernel curve as an engine B-spline over its kernel range, in kernel parameters.
    static Handle(Geom_BSplineCurve) as_bspline(curve const* c) {
        curve::impl const& d = c->data();
        interval r = d.engine_range();
        // An unbounded child curve has no B-spline form, so ruled and extruded refuse one here.
        require(r.finite() && r.length() > 0.0);
        Handle(Geom_Curve) basis = Handle(Geom_Curve)::DownCast(d.geom->Copy());
        Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(basis, r.start_pt(), r.end_pt()));
        if (d.negated) {
            // Kernel t = -engine t: reversing maps the engine range [a, b] to [-b, -a].
            b->Reverse();
            TColStd_Array1OfReal k(1, b->NbKnots());
            b->Knots(k);
            double const lo = k(1), hi = k(k.Upper());
            for (int i = 1; i <= k.Upper(); ++i) k(i) = k(i) - lo - hi;  // [lo, hi] -> [-hi, -lo]
            b->SetKnots(k);
        }
        return b;
    }

    // The surface linear in v between two compatible curves (v = 0 on the first, 1 on the second).
    static held linear_between(Handle(Geom_BSplineCurve) const& first, Handle(Geom_BSplineCurve) const& second,
                               double v0, double v1) {
        // Poles are paired by index, so counts and degrees must match. The knots in u are taken
        // from the first curve and the second's are not compared, so making them agree is the
        // caller's part.
        require(first->NbPoles() == second->NbPoles() && first->Degree() == second->Degree());
        int const n = first->NbPoles();
        TColgp_Array2OfPnt poles(1, n, 1, 2);
        TColStd_Array2OfReal weights(1, n, 1, 2);
        for (int i = 1; i <= n; ++i) {
            gp_XYZ const a = first->Pole(i).XYZ(), b = second->Pole(i).XYZ();
            // The rows lie at v0 and v1 on the line through the paired poles, beyond them if need
            // be. For poles at 0 and 10, v0 = -0.5 and v1 = 1.5 give -5 and 15, so v = 0 and v = 1
            // still meet the two curves when there are no weights.
            poles(i, 1) = gp_Pnt(a + (b - a) * v0);
            poles(i, 2) = gp_Pnt(a + (b - a) * v1);
            weights(i, 1) = first->Weight(i);
            weights(i, 2) = second->Weight(i);
        }
        TColStd_Array1OfReal uk(1, first->NbKnots());
        TColStd_Array1OfInteger um(1, first->NbKnots());
        first->Knots(uk);
        first->Multiplicities(um);
        TColStd_Array1OfReal vk(1, 2);
        TColStd_Array1OfInteger vm(1, 2);
        vk(1) = v0;
        vk(2) = v1;
        // Degree 1 in v with two poles: each end knot is repeated twice, which makes the 2 + 1 + 1
        // = 4 knots required.
        vm(1) = vm(2) = 2;
        bool const rational = first->IsRational() || second->IsRational();
        Handle(Geom_BSplineSurface) g =
            rational ? new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, first->Degree(), 1)
                     : new Geom_BSplineSurface(poles, uk, vk, um, vm, first->Degree(), 1);
        return wrap(g);
    }

    held ruled(RuledSurfDataInterface const& di, int) const {
        int to_point = 0;
        double px = 0, py = 0, pz = 0;
        require(di.RuledSurfToPoint(to_point, px, py, pz));
        held_curves first;
        child_curve(ask_curve([&](CurveDataInterface*& c) { return di.FirstCurve(c); }), first);
        Handle(Geom_BSplineCurve) a = as_bspline(first.c[0]);
        // Turned round before the apex curve is copied from it or the second curve is fitted to
        // it. Reverse keeps the parameter range, so u still runs over the same interval.
        if (di.IsFirstCurveReversed() != 0) a->Reverse();
        Handle(Geom_BSplineCurve) b;
        if (to_point != 0) {
            // The second rail is a copy of the first with its poles moved to the apex. Degree,
            // knots and weights thus agree from the start, and none of the matching below is
            // needed.
            b = Handle(Geom_BSplineCurve)::DownCast(a->Copy());
            gp_Pnt apex = to_gp(point(px, py, pz));
            for (int i = 1; i <= b->NbPoles(); ++i) b->SetPole(i, apex);
        } else {
            held_curves second;
            child_curve(ask_curve([&](CurveDataInterface*& c) { return di.SecondCurve(c); }), second);
            b = as_bspline(second.c[0]);
            // Both on the first curve's parameters, with the same knots.
            TColStd_Array1OfReal ka(1, a->NbKnots());
            a->Knots(ka);
            TColStd_Array1OfReal kb(1, b->NbKnots());
            b->Knots(kb);
            // The two curves may have different ranges, so the second's knots are mapped linearly
            // onto the first's: from 0..2 to 0..10 the knot 1 goes to 5.
            BSplCLib::Reparametrize(ka(1), ka(ka.Upper()), kb);
            b->SetKnots(kb);
            // Raising the degree does not change a curve's shape, so the lower one goes up to the
            // higher.
            int const degree = std::max(a->Degree(), b->Degree());
            a->IncreaseDegree(degree);
            b->IncreaseDegree(degree);
            for (Handle(Geom_BSplineCurve) const& from : {a, b}) {
                Handle(Geom_BSplineCurve) const& to = from == a ? b : a;
                TColStd_Array1OfReal k(1, from->NbKnots());
                TColStd_Array1OfInteger m(1, from->NbKnots());
                from->Knots(k);
                from->Multiplicities(m);
                for (int i = 1; i <= k.Upper(); ++i) to->InsertKnot(k(i), m(i), Precision::PConfusion());
            }
        }
        double before = 0, after = 0;
        require(di.RuledDirectionExtension(before, after));
        require(std::isfinite(before) && std::isfinite(after) && before >= 0.0 && after >= 0.0);
        // The extensions are fractions of the way between the curves, not lengths, and so are not
        // scaled: 0.25 before and 0.5 after give v from -0.25 to 1.5.
        return linear_between(a, b, -before, 1.0 + after);
    }

    held extruded(ExtrudeSurfDataInterface const& di, int) const {
        held_curves profile;
        child_curve(ask_curve([&](CurveDataInterface*& c) { return di.Curve(c); }), profile);
        double x, y, z, v0, v1;
        require(di.ExtrusionVector(x, y, z));
        require(di.ExtrusionRange(v0, v1));
        require(std::isfinite(v0) && std::isfinite(v1) && v0 < v1);
        // The vector's length counts: it is the way travelled for one unit of v. Hence it is
        // scaled but not normalised, and the range below stays as given.
        gp_Vec const step = to_gp(direction(x, y, z) * scale_);
        Handle(Geom_BSplineCurve) a = as_bspline(profile.c[0]);
        Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(a->Copy());
        b->Translate(step);
        held s = linear_between(a, b, 0.0, 1.0);
        // v from the unit step to the extrusion's own parameter.
        auto g = Handle(Geom_BSplineSurface)::DownCast(s.s->data().geom);
        TColStd_Array1OfReal vk(1, 2);
        Handle(Geom_BSplineSurface) h = Handle(Geom_BSplineSurface)::DownCast(g->Copy());
        // Rows at v0 and v1 along the step.
        for (int i = 1; i <= h->NbUPoles(); ++i) {
            // With poles at v0 and v1 steps and the same two values as knots, the surface at v is
            // the profile moved by v steps. For a range from 2 to 5 the rows lie 2 and 5 steps
            // out, and v = 3 is 3 steps out.
            h->SetPole(i, 1, a->Pole(i).Translated(step * v0));
            h->SetPole(i, 2, a->Pole(i).Translated(step * v1));
        }
        vk(1) = v0;
        vk(2) = v1;
        // Both end knots change in one call and the multiplicities stay at 2 as linear_between set
        // them.
        h->SetVKnots(vk);
        return wrap(h);
    }

    held blend(BlendSurfaceDataInterface const& di, int depth) {
        EvaluatedSurfaceDataInterface* e = nullptr;
        bool flag = false;
        require(di.Evaluator(e, flag));
        require(e != nullptr);
        // The evaluator goes through the full kind search and is narrowed to its own range. The
        // blend's range is then applied on top by the outer pull.
        return pull(e, depth + 1);
    }

    held offset(OffsetSurfaceDataInterface const& di, int depth) {
        held base = pull(ask_surface([&](SurfaceDataInterface*& c) { return di.Surface(c); }), depth + 1);
        double d;
        require(di.OffsetDist(d));
        require(std::isfinite(d));
        // The distance keeps its sign and is scaled as a length. The base is already scaled, and
        // it is destroyed when this returns.
        return held(spline_xs::make_offset(base.s, length(d)));
    }

    held subsetted(SubsettedSurfDataInterface const& di, int depth) {
        held base = pull(ask_surface([&](SurfaceDataInterface*& c) { return di.Surface(c); }), depth + 1);
        bool ur = false, vr = false;
        require(di.IsUReversed(ur));
        require(di.IsVReversed(vr));
        par_box box;
        // Limited before any reversal, because the range is given in the base's parameters and the
        // reversal mirrors within what is left.
        if (range_of(di, box)) require(surface_xs(base.s).limit(box).ok());
        if (!ur && !vr) return base;
        // Reversal re-parameterises: the subset as a B-spline, turned round in kernel parameters.
        surface::impl const& d = base.s->data();
        par_box const k = d.kernel_range();
        // A reversal is built by sampling, so it needs bounds in u and v even if only one of them
        // is turned round.
        require(k.u_range().finite() && k.v_range().finite());
        auto eval = [&](double u, double v, gp_Pnt& p) {
            // Mirrors about the middle of the range: in 2 to 5, u = 3 is read from the base at 2 +
            // 5 - 3 = 4. The result covers the same range as before.
            double const uu = ur ? k.u_range().start_pt() + k.u_range().end_pt() - u : u;
            double const vv = vr ? k.v_range().start_pt() + k.v_range().end_pt() - v : v;
            position q;
            // A negative answer means that the evaluation failed; fit then gives up with bad_data.
            if (surface_const_xs(base.s).evaluate(par_pos(uu, vv), q) < 0) return false;
            p = to_gp(q);
            return true;
        };
        return fit(eval, k);
    }

    held transformed(TransformedSurfaceDataInterface const& di, int depth) {
        held base = pull(ask_surface([&](SurfaceDataInterface*& c) { return di.Surface(c); }), depth + 1);
        transf t;
        errCode answer = di.Transform(t);
        // No transform at all is allowed and leaves the base as it is; other failures are bad
        // data.
        if (answer == EntityDataInterface::not_provided) return base;
        require(answer);
        // Translations are lengths: scaled as every other length.
        transf scaled(t.affine(), t.translation() * scale_, t.scaling(), t.rotate(), t.reflect(), t.shear());
        gp_Trsf trsf;
        gp_GTrsf general;
        surface::impl& d = base.s->data();
        // When the engine can carry out the transform itself, the geometry keeps its type and is
        // replaced inside the base, which this import made. Otherwise, or when the surface has an
        // offset base, it becomes a B-spline below.
        if (bridge::engine_transform(scaled, trsf, general) && !d.offset_base.s) {
            d.geom = Handle(Geom_Surface)::DownCast(d.geom->Transformed(trsf));
            // A reflection turns the engine normal round; the kernel normal follows the image.
            return base;
        }
        // The conversion needs a bounded surface, so the geometry is trimmed to its range first.
        Handle(Geom_BSplineSurface) b = GeomConvert::SurfaceToBSplineSurface(
            new Geom_RectangularTrimmedSurface(d.geom, d.range().u_range().start_pt(), d.range().u_range().end_pt(),
                                               d.range().v_range().start_pt(), d.range().v_range().end_pt()));
        for (int i = 1; i <= b->NbUPoles(); ++i)
            for (int j = 1; j <= b->NbVPoles(); ++j) {
                gp_XYZ p = b->Pole(i, j).XYZ();
                // Moving the poles moves the whole surface, since a B-spline point is a weighted
                // mean of its poles and an affine map keeps such means. The weights stay the same.
                general.Transforms(p);
                b->SetPole(i, j, gp_Pnt(p));
            }
        return wrap(b);
    }

    template <class Evaluated>
    held from_evaluator(Evaluated& di) const {
        par_box box;
        // Unlike for other kinds, a missing range is bad data here: the sampling grid has no other
        // source for its bounds.
        require(range_of(di, box));
        auto eval = [&](double u, double v, gp_Pnt& p) {
            double values[18] = {};
            int count = -1;
            // A failed evaluation, or a count left at its starting -1, stops the fit. The first
            // three values are the point, which is scaled here because the evaluator works in its
            // own units.
            if (di.Evaluate(u, v, 0, 0, count, values) != ok || count < 0) return false;
            p = gp_Pnt(values[0] * scale_, values[1] * scale_, values[2] * scale_);
            return true;
        };
        // The evaluator's own parameters are kept, so the range that pull applies afterwards means
        // the same on the fitted surface.
        return fit(eval, box, s_.get_evaluated_surface_fit_tol());
    }

    held evaluated(EvaluatedSurfaceDataInterface const& di) const { return from_evaluator(di); }

    held deformed(PlaneToCylinderDeformedSurfaceDataInterface const& di) const {
        bool provided = false;
        require(di.EvaluatorProvided(provided));
        // Without an evaluator there is nothing to sample, and the surface is refused even though
        // its kind is known.
        require(provided);
        return from_evaluator(di);
    }

    // A bicubic B-spline interpolating the evaluator on a grid in its own parameters,
    // refined until the midpoints lie within the point tolerance.
    // `fit_tol` above 0 replaces the point tolerance.
    held fit(std::function<bool(double, double, gp_Pnt&)> const& eval, par_box const& box,
             double fit_tol = 0.0) const {
        double const u0 = box.u_range().start_pt(), u1 = box.u_range().end_pt();
        double const v0 = box.v_range().start_pt(), v1 = box.v_range().end_pt();
        // Below 1e-7 the tolerance is raised to that value, so a setting of zero does not force
        // refinement to the end and then a failure.
        double const tol = std::max(fit_tol > 0.0 ? fit_tol : s_.get_point_tol(), 1e-7);
        // The grids have 9, 17, 33, 65 and 129 points a side. 2n - 1 halves the spacing and keeps
        // the old nodes, though they are evaluated anew.
        for (int n = 9; n <= 129; n = 2 * n - 1) {
            Handle(TColStd_HArray1OfReal) up = new TColStd_HArray1OfReal(1, n), vp = new TColStd_HArray1OfReal(1, n);
            for (int i = 1; i <= n; ++i) {
                up->SetValue(i, u0 + (u1 - u0) * (i - 1) / (n - 1));
                vp->SetValue(i, v0 + (v1 - v0) * (i - 1) / (n - 1));
            }
            // Columns along u at each v, then the columns' poles along v.
            std::vector<Handle(Geom_BSplineCurve)> rows;
            // An interpolation in two passes. Curves through the samples along u share the
            // parameters up and hence their knots, so their poles of equal index can in turn be
            // interpolated along v. The poles of that second pass are the poles of the surface.
            for (int j = 1; j <= n; ++j) {
                Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n);
                for (int i = 1; i <= n; ++i) {
                    gp_Pnt p;
                    require(eval(up->Value(i), vp->Value(j), p));
                    pts->SetValue(i, p);
                }
                GeomAPI_Interpolate in(pts, up, false, Precision::Confusion());
                in.Perform();
                require(in.IsDone());
                rows.push_back(in.Curve());
            }
            // The first curve of each pass speaks for the rest in pole count, knots and degree, as
            // they share one set of parameters.
            int const np = rows[0]->NbPoles();
            std::vector<Handle(Geom_BSplineCurve)> cols;
            for (int k = 1; k <= np; ++k) {
                Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n);
                for (int j = 1; j <= n; ++j) pts->SetValue(j, rows[j - 1]->Pole(k));
                GeomAPI_Interpolate in(pts, vp, false, Precision::Confusion());
                in.Perform();
                require(in.IsDone());
                cols.push_back(in.Curve());
            }
            int const nq = cols[0]->NbPoles();
            TColgp_Array2OfPnt poles(1, np, 1, nq);
            for (int k = 1; k <= np; ++k)
                for (int l = 1; l <= nq; ++l) poles(k, l) = cols[k - 1]->Pole(l);
            TColStd_Array1OfReal uk(1, rows[0]->NbKnots()), vk(1, cols[0]->NbKnots());
            TColStd_Array1OfInteger um(1, rows[0]->NbKnots()), vm(1, cols[0]->NbKnots());
            rows[0]->Knots(uk);
            rows[0]->Multiplicities(um);
            cols[0]->Knots(vk);
            cols[0]->Multiplicities(vm);
            Handle(Geom_BSplineSurface) g =
                new Geom_BSplineSurface(poles, uk, vk, um, vm, rows[0]->Degree(), cols[0]->Degree());
            double worst = 0.0;
            for (int i = 1; i < n; ++i)
                for (int j = 1; j < n; ++j) {
                    // The grid nodes are met by construction, so the error is measured at the
                    // centre of each cell, away from the nodes: 64 extra evaluations for the 9 by
                    // 9 grid. The distance is between points at equal parameters, so a drift in
                    // parameters counts as error too.
                    double const u = 0.5 * (up->Value(i) + up->Value(i + 1)), v = 0.5 * (vp->Value(j) + vp->Value(j + 1));
                    gp_Pnt p;
                    require(eval(u, v, p));
                    worst = std::max(worst, p.Distance(g->Value(u, v)));
                }
            if (worst <= tol) return wrap(g);
        }
        // Even the 129 grid misses the tolerance; the import fails rather than return a surface
        // outside it.
        throw no_approximation{};
    }

    // Also passed on to the curve importer, so child curves follow the same settings.
    Import::ImportSettings const& s_;
    double scale_;
};

}  // namespace

namespace Import {

// Ready kernel geometry is answered first, without a build; anything else goes through
// surface_importer. A built surface reaches out only on success, so a failed build leaves the
// caller's pointer as it was.
outcome import_surface(SurfaceDataInterface const* di, ImportSettings const& s, surface*& out, bool free_standing) {
    if (!di) return outcome(err::null_argument);
    // Checked before the ready path too, so a bad scale factor is refused even where nothing would
    // be scaled.
    if (!std::isfinite(s.get_scale_factor()) || s.get_scale_factor() <= 0.0) return outcome(err::bad_argument);
    if (auto ready = detail::import_ready_surface(di, out, free_standing)) return *ready;
    surface* made = nullptr;
    outcome result = occt_guarded([&]() -> outcome {
        try {
            // The release comes last: an exception during pull leaves made null and the partial
            // surfaces to their holders.
            made = surface_importer(s).pull(di, 0).release();
        } catch (bad_data const&) {
            return outcome(err::bad_geometry);
        } catch (unknown_kind const&) {
            return outcome(err::wrong_entity_type);
        } catch (no_approximation const&) {
            return outcome(err::approximation_failed);
        }
        return outcome();
    });
    if (!result.ok()) return result;
    if (!free_standing) {
        // Made free-standing while it could still fail; registered as it is, not copied.
        lock guard(state().mutex);
        registry::make_registered(made);
    }
    out = made;
    return outcome();
}

// The public entry for one surface. Null settings mean the defaults, which live on this stack
// frame for the length of the call, and the result is free-standing.
outcome make_surface_from_data_interface(SurfaceDataInterface const* di, surface*& out, ImportSettings* settings) {
    KRV_ENTRY("Import::make_surface_from_data_interface", static_cast<void const*>(di));
    ImportSettings defaults;
    ImportSettings const& s = settings ? *settings : defaults;
    KRV::testing::detail::record_import_settings(s);
    return import_surface(di, s, out, true);
}

// Results run parallel to the inputs, one curve and one surface per entry. A null surface entry
// fails the whole call with err::null_argument, unlike in the overload that returns curves in
// pieces, which answers it with a null surface.
outcome make_curves_surfaces_from_data_interfaces(KRV::krv_array<CurveDataInterface const*> const& curves,
                                                 KRV::krv_array<SurfaceDataInterface const*> const& surfaces,
                                                 KRV::krv_array<curve*>& curves_out,
                                                 KRV::krv_array<surface*>& surfaces_out, ImportSettings* settings) {
    KRV_ENTRY("Import::make_curves_surfaces_from_data_interfaces", static_cast<void const*>(&curves));
    ImportSettings defaults;
    ImportSettings const& s = settings ? *settings : defaults;
    KRV::testing::detail::record_import_settings(s);
    krv_array<curve*> made_curves;
    krv_array<surface*> made_surfaces;
    auto discard = [&] {
        for (curve* c : made_curves) curve_xs::destroy(c);
        for (surface* f : made_surfaces) surface_xs::destroy(f);
    };
    for (CurveDataInterface const* di : curves) {
        krv_array<curve*> one;
        outcome r = import_curves(di, s, one, true);
        if (r.ok() && one.size() != 1) {
            // These pieces have not been added to made_curves, so discard would not reach them.
            for (curve* c : one) curve_xs::destroy(c);
            r = outcome(err::bad_geometry);  // a result array parallel to the input needs one curve each
        }
        if (!r.ok()) {
            discard();
            return r;
        }
        made_curves.push_back(one[0]);
    }
    for (SurfaceDataInterface const* di : surfaces) {
        surface* one = nullptr;
        outcome r = import_surface(di, s, one, true);
        if (!r.ok()) {
            discard();
            return r;
        }
        made_surfaces.push_back(one);
    }
    // Both outputs are replaced together once everything has succeeded; after a failure they still
    // hold what the caller put in them.
    curves_out = std::move(made_curves);
    surfaces_out = std::move(made_surfaces);
    return outcome();
}

}  // namespace Import

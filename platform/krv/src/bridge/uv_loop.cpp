// A face's loops laid out in parameter space: p-curves, period shifts, poles, winding
// and signed area (see uv_loop.h).
#include <cmath>

#include <GeomProjLib.hxx>
#include <Precision.hxx>
#include <TColStd_HArray1OfReal.hxx>  // before the projector, whose header needs it
#include <ShapeConstruct_ProjectCurveOnSurface.hxx>
#include <Geom_Surface.hxx>

#include "bridge/uv_loop.h"
#include "geometry/geometry_impl.h"

namespace KRV::bridge {

namespace {
constexpr double uv_tol = 1e-6;
constexpr int samples = 8;  // per use, for the area

// Whole periods that bring `from` nearest to `to`.
gp_Vec2d period_shift(gp_Pnt2d const& from, gp_Pnt2d const& to, Handle(Geom_Surface) const& s) {
    double pu = closing_period(s, 0), pv = closing_period(s, 1);
    double ku = pu > 0 ? std::round((to.X() - from.X()) / pu) : 0.0;
    double kv = pv > 0 ? std::round((to.Y() - from.Y()) / pv) : 0.0;
    return gp_Vec2d(ku * pu, kv * pv);
}

// The p-curve of a 3-D curve over [f, l]. The plain projection gives up on some curves
// along the end of a closed spline's range (a fitted circle on a fitted cylinder);
// the point-by-point projection then finds it.
Handle(Geom2d_Curve) projected(Handle(Geom_Curve) const& c, double f, double l, Handle(Geom_Surface) const& s) {
    Handle(Geom2d_Curve) c2d = GeomProjLib::Curve2d(c, f, l, s);
    if (!c2d.IsNull()) return c2d;
    ShapeConstruct_ProjectCurveOnSurface by_points;
    by_points.Init(s, Precision::Confusion());
    Handle(Geom_Curve) c3d = c;
    if (!by_points.Perform(c3d, f, l, c2d) || c2d.IsNull()) return {};
    return c2d;
}

bool same_3d(Handle(Geom_Surface) const& s, gp_Pnt2d const& a, gp_Pnt2d const& b) {
    return s->Value(a.X(), a.Y()).Distance(s->Value(b.X(), b.Y())) <= pole_tolerance;
}
}  // namespace

double closing_period(Handle(Geom_Surface) const& s, int dir) {
    if (dir == 0 ? s->IsUPeriodic() : s->IsVPeriodic()) return dir == 0 ? s->UPeriod() : s->VPeriod();
    if (!(dir == 0 ? s->IsUClosed() : s->IsVClosed())) return 0.0;
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    double length = dir == 0 ? u1 - u0 : v1 - v0;
    return std::isfinite(length) && length > 0 ? length : 0.0;
}

gp_Pnt2d uv_use::start() const { return c2d->Value(along ? first : last).Translated(shift); }
gp_Pnt2d uv_use::end() const { return c2d->Value(along ? last : first).Translated(shift); }

bool engine_range(EDGE const* e, double& first, double& last, bool& flipped) {
    curve const* c = e->geometry();
    if (!c) return false;
    curve::impl const& d = c->data();
    interval r = e->bounds();
    if (!r.finite() || r.empty()) return false;
    first = d.negated ? -r.end_pt() : r.start_pt();
    last = d.negated ? -r.start_pt() : r.end_pt();
    flipped = e->reversed() != d.negated;
    return last > first;
}

std::vector<uv_use> uv_uses(LOOP const* loop, Handle(Geom_Surface) const& s) {
    std::vector<uv_use> out;
    for (COEDGE const* c : loop->coedges()) {
        uv_use u;
        u.coedge = c;
        EDGE const* e = c->edge();
        double f = 0, l = 0;
        bool flipped = false;
        bool has_curve = e && engine_range(e, f, l, flipped);
        u.along = c->reversed() == flipped;
        if (auto p = c->pcurve()) {
            u.c2d = p->c2d;
            u.first = p->first;
            u.last = p->last;
        } else if (has_curve) {
            u.c2d = projected(e->geometry()->data().geom, f, l, s);
            u.first = f;
            u.last = l;
        }
        if (!e || (!has_curve && u.c2d.IsNull())) continue;  // a pole without p-curve: the walk finds it
        out.push_back(u);
    }
    return out;
}

uv_loop walk(std::vector<uv_use> uses, Handle(Geom_Surface) const& s) {
    uv_loop out;
    out.uses = std::move(uses);
    if (out.uses.empty()) {
        out.complete = false;
        return out;
    }
    for (uv_use const& u : out.uses)
        if (u.c2d.IsNull()) {
            out.complete = false;
            return out;
        }
    std::size_t n = out.uses.size();
    out.uses[0].shift = gp_Vec2d(0, 0);
    for (std::size_t i = 1; i < n; ++i) {
        gp_Pnt2d prev = out.uses[i - 1].end();
        uv_use& u = out.uses[i];
        u.shift = gp_Vec2d(0, 0);
        u.shift = period_shift(u.start(), prev, s);
        if (u.start().Distance(prev) > uv_tol) {
            if (same_3d(s, u.start(), prev))
                out.poles.push_back(i);
            else
                out.complete = false;
        }
    }
    gp_Pnt2d a = out.uses.front().start(), b = out.uses.back().end();
    gp_Vec2d back = period_shift(a, b, s);  // a + back is nearest to b
    if (a.Translated(back).Distance(b) <= uv_tol)
        out.winding = back;
    else if (same_3d(s, a, b))
        out.poles.push_back(0);  // a pole closes the loop
    else
        out.complete = false;
    out.area = signed_area(out.uses);
    return out;
}

double signed_area(std::vector<uv_use> const& uses) {
    // Shoelace over samples of every use; pole jumps and the closing jump are edges of
    // the polygon (a loop round a period is closed straight back to its start).
    std::vector<gp_Pnt2d> pts;
    for (uv_use const& u : uses)
        for (int k = 0; k < samples; ++k) {
            double t = u.along ? u.first + (u.last - u.first) * k / samples : u.last - (u.last - u.first) * k / samples;
            pts.push_back(u.c2d->Value(t).Translated(u.shift));
        }
    double area = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        gp_Pnt2d const& p = pts[i];
        gp_Pnt2d const& q = pts[(i + 1) % pts.size()];
        area += p.X() * q.Y() - q.X() * p.Y();
    }
    return area / 2.0;
}

bool lay_out_along_seam(uv_loop& l, Handle(Geom_Surface) const& s, double sense) {
    if (!l.complete || l.wraps() || !l.poles.empty() || l.uses.size() < 2) return false;
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    for (int dir : {0, 1}) {
        double const period = closing_period(s, dir);
        if (period <= 0) continue;
        double const low = dir == 0 ? u0 : v0;
        auto along = [dir](gp_Pnt2d const& p) { return dir == 0 ? p.X() : p.Y(); };
        auto across = [dir](gp_Pnt2d const& p) { return dir == 0 ? p.Y() : p.X(); };
        // Every use on the line where the direction closes, running across it.
        bool on_line = true;
        for (std::size_t i = 0; i < l.uses.size() && on_line; ++i) {
            uv_use const& u = l.uses[i];
            for (double t : {u.first, 0.5 * (u.first + u.last), u.last}) {
                double const at = along(u.c2d->Value(t).Translated(u.shift)) - low;
                on_line = on_line && std::fabs(at - period * std::round(at / period)) <= uv_tol;
            }
            on_line = on_line && std::fabs(across(u.end()) - across(u.start())) > uv_tol;
        }
        if (!on_line) continue;
        // Runs one way at the low end of the range and back at the high end, or the
        // other way round: the layout whose area has the sign asked for.
        for (bool up_low : {true, false}) {
            uv_loop trial = l;
            for (uv_use& u : trial.uses) {
                bool const up = across(u.end()) > across(u.start());
                double const target = low + (up == up_low ? 0.0 : period);
                double const at = along(u.start());
                gp_Vec2d const by = dir == 0 ? gp_Vec2d(target - at, 0) : gp_Vec2d(0, target - at);
                u.shift += by;
            }
            trial.area = signed_area(trial.uses);
            if (trial.area * sense <= 0) continue;
            // The jumps between the runs must be poles: points the whole closed
            // direction shrinks into.
            trial.poles.clear();
            bool poles = true;
            std::size_t const n = trial.uses.size();
            for (std::size_t i = 0; i < n && poles; ++i) {
                gp_Pnt2d const from = trial.uses[(i + n - 1) % n].end(), to = trial.uses[i].start();
                if (from.Distance(to) <= uv_tol) continue;
                gp_Vec2d const half = dir == 0 ? gp_Vec2d(0.5 * period, 0) : gp_Vec2d(0, 0.5 * period);
                poles = same_3d(s, from, to) && same_3d(s, from, from.Translated(half));
                trial.poles.push_back(i);
            }
            if (!poles || trial.poles.empty()) return false;
            l = std::move(trial);
            return true;
        }
    }
    return false;
}

}  // namespace KRV::bridge

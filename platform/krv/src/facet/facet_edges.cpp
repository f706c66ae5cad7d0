// Shared edge points of the faceter: each edge discretised once, by chord, angle and
// length, so that every face using it meets its neighbours at the same points.
#include <algorithm>
#include <cmath>

#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>

#include "facet/facet_impl.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"

namespace KRV::detail {

namespace {

position eval(curve const& c, double t) {
    gp_Pnt p;
    c.data().geom->D0(c.data().to_engine(t), p);
    return to_krv(p);
}

// Angular step of a circular arc of radius r within chord tolerance and angle.
double arc_step(double r, facet_params const& prm) {
    double step = M_PI / 2;
    if (r > prm.tol) step = std::min(step, 2.0 * std::acos(1.0 - prm.tol / r));
    if (prm.angle > 0) step = std::min(step, prm.angle);
    return std::max(step, 1e-3);
}

// Splits the points [from, end) of ts / ps where they are further apart than the
// longest facet edge allows.
void split_long(curve const& c, facet_params const& prm, std::vector<double>& ts, std::vector<position>& ps,
                std::size_t from) {
    if (prm.max_edge <= 0) return;
    std::vector<double> t(ts.begin() + static_cast<long>(from), ts.end());
    std::vector<position> p(ps.begin() + static_cast<long>(from), ps.end());
    ts.resize(from);
    ps.resize(from);
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        ts.push_back(t[i]);
        ps.push_back(p[i]);
        double len = (p[i + 1] - p[i]).len();
        int k = static_cast<int>(std::ceil(len / prm.max_edge - 1e-9));
        for (int j = 1; j < k; ++j) {
            double tj = t[i] + (t[i + 1] - t[i]) * j / k;
            ts.push_back(tj);
            ps.push_back(eval(c, tj));
        }
    }
    ts.push_back(t.back());
    ps.push_back(p.back());
}

// Appends the edge's points to ts / ps (nothing on failure).
bool discretise(EDGE const* e, facet_params const& prm, std::vector<double>& ts, std::vector<position>& ps) {
    curve const* c = e->geometry();
    if (!c || !e->start() || !e->end()) return false;
    interval b = e->bounds();
    if (!b.finite() || b.length() <= 0) return false;
    double t0 = b.start_pt(), t1 = b.end_pt();
    curve::impl const& d = c->data();
    std::size_t const from = ts.size();
    // The ends are the vertices themselves, so that edges meeting there share the point.
    VERTEX const* low = e->reversed() ? e->end() : e->start();
    VERTEX const* high = e->reversed() ? e->start() : e->end();
    switch (c->type()) {
    case curve_straight:
        ts.insert(ts.end(), {t0, t1});
        ps.insert(ps.end(), {low->point(), high->point()});
        break;
    case curve_ellipse: {
        int n = 0;
        if (auto circ = exactly<Geom_Circle>(d.geom)) {
            // Evaluated here: centre + r (cos X + sin Y) in the engine's frame.
            gp_Ax2 const& ax = circ->Position();
            double r = circ->Radius();
            gp_Pnt const& o = ax.Location();
            gp_Dir const &x = ax.XDirection(), &y = ax.YDirection();
            n = std::max(1, static_cast<int>(std::ceil((t1 - t0) / arc_step(r, prm) - 1e-9)));
            if (e->start() == e->end()) n = std::max(n, 3);
            for (int i = 0; i <= n; ++i) {
                double t = i == n ? t1 : t0 + (t1 - t0) * i / n;
                double u = d.to_engine(t);
                double cu = r * std::cos(u), su = r * std::sin(u);
                ts.push_back(t);
                ps.emplace_back(o.X() + cu * x.X() + su * y.X(), o.Y() + cu * x.Y() + su * y.Y(),
                                o.Z() + cu * x.Z() + su * y.Z());
            }
        } else {
            double r = 0;
            if (auto el = Handle(Geom_Ellipse)::DownCast(d.geom)) r = el->MajorRadius();
            n = std::max(1, static_cast<int>(std::ceil((t1 - t0) / arc_step(r, prm) - 1e-9)));
            if (e->start() == e->end()) n = std::max(n, 3);
            for (int i = 0; i <= n; ++i) {
                double t = i == n ? t1 : t0 + (t1 - t0) * i / n;
                ts.push_back(t);
                ps.push_back(eval(*c, t));
            }
        }
        break;
    }
    default: {
        double e0 = d.to_engine(t0), e1 = d.to_engine(t1);
        if (e0 > e1) std::swap(e0, e1);
        GeomAdaptor_Curve ad(d.geom, e0, e1);
        GCPnts_TangentialDeflection td(ad, prm.angle > 0 ? prm.angle : 0.5, prm.tol, e->start() == e->end() ? 4 : 2);
        for (int i = 1; i <= td.NbPoints(); ++i) ts.push_back(d.to_kernel(td.Parameter(i)));
        std::sort(ts.begin() + static_cast<long>(from), ts.end());
        ts[from] = t0;
        ts.back() = t1;
        for (std::size_t i = from; i < ts.size(); ++i) ps.push_back(eval(*c, ts[i]));
        break;
    }
    }
    ps[from] = low->point();
    ps.back() = high->point();
    split_long(*c, prm, ts, ps, from);
    if (ts.size() - from < 2) {
        ts.resize(from);
        ps.resize(from);
        return false;
    }
    return true;
}

}  // namespace

bool edge_cache::of(EDGE* e, edge_points& out) {
    auto it = index_.find(e);
    if (it != index_.end()) {
        out = view(it->second);
        return it->second.count > 0;
    }
    std::size_t const from = t_.size();
    bool ok = false;
    try {
        ok = discretise(e, params_, t_, p_);
    } catch (Standard_Failure const&) {
        ok = false;
    }
    if (!ok) {
        t_.resize(from);
        p_.resize(from);
    }
    range r{static_cast<int>(from), ok ? static_cast<int>(t_.size() - from) : 0};
    r.id = add(e, r);
    out = view(r);
    return ok;
}

void edge_cache::seed(EDGE* e, std::vector<double> const& t, std::vector<position> const& p) {
    if (has(e) || t.size() != p.size() || t.empty()) return;
    range r{static_cast<int>(t_.size()), static_cast<int>(t.size())};
    t_.insert(t_.end(), t.begin(), t.end());
    p_.insert(p_.end(), p.begin(), p.end());
    add(e, r);
}

void edge_cache::keep_runs(facet_face& f) {
    if (!recording_) return;
    f.kept_begin = static_cast<int>(record_.runs.size());
    f.kept_count = static_cast<int>(f.coedge_runs.size());
    int const face = f.kept_face = record_.faces++;
    // The runs' ids lie one after the other in the face's list: copied at once.
    int const ids = static_cast<int>(record_.ids.size());
    record_.ids.insert(record_.ids.end(), f.coedge_ids.begin(), f.coedge_ids.end());
    std::size_t const edge_count = record_.edges.size();
    edge_entry* const edges = record_.edges.data();
    int k = f.kept_begin;
    for (facet_face::coedge_run const& r : f.coedge_runs) {
        if (static_cast<std::size_t>(r.edge) < edge_count) {
            edge_entry& en = edges[r.edge];
            if (en.kept < 0 && en.results == r.coedge) en.kept = k;
        }
        record_.runs.push_back({r.edge, ids + r.begin, r.count, face});
        ++k;
    }
}

bool edge_cache::coedge_points(COEDGE const* c, edge_points& out, bool& along) {
    EDGE* e = c ? c->edge() : nullptr;
    if (!e || !of(e, out)) return false;
    // The coedge runs along the curve unless exactly one of it and its edge is reversed.
    along = c->reversed() == e->reversed();
    return true;
}

}  // namespace KRV::detail

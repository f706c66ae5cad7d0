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

void split_long(curve const& c, facet_params const& prm, edge_points& pts) {
    if (prm.max_edge <= 0) return;
    edge_points out;
    for (std::size_t i = 0; i + 1 < pts.t.size(); ++i) {
        out.t.push_back(pts.t[i]);
        out.p.push_back(pts.p[i]);
        double len = (pts.p[i + 1] - pts.p[i]).len();
        int k = static_cast<int>(std::ceil(len / prm.max_edge - 1e-9));
        for (int j = 1; j < k; ++j) {
            double t = pts.t[i] + (pts.t[i + 1] - pts.t[i]) * j / k;
            out.t.push_back(t);
            out.p.push_back(eval(c, t));
        }
    }
    out.t.push_back(pts.t.back());
    out.p.push_back(pts.p.back());
    pts = std::move(out);
}

bool discretise(EDGE const* e, facet_params const& prm, edge_points& pts) {
    curve const* c = e->geometry();
    if (!c || !e->start() || !e->end()) return false;
    interval b = e->bounds();
    if (!b.finite() || b.length() <= 0) return false;
    double t0 = b.start_pt(), t1 = b.end_pt();
    curve::impl const& d = c->data();
    std::vector<double> ts;
    switch (c->type()) {
    case curve_straight:
        ts = {t0, t1};
        break;
    case curve_ellipse: {
        double r = 0;
        if (auto circ = Handle(Geom_Circle)::DownCast(d.geom)) r = circ->Radius();
        else if (auto el = Handle(Geom_Ellipse)::DownCast(d.geom)) r = el->MajorRadius();
        int n = std::max(1, static_cast<int>(std::ceil((t1 - t0) / arc_step(r, prm) - 1e-9)));
        if (e->start() == e->end()) n = std::max(n, 3);
        for (int i = 0; i <= n; ++i) ts.push_back(i == n ? t1 : t0 + (t1 - t0) * i / n);
        break;
    }
    default: {
        double e0 = d.to_engine(t0), e1 = d.to_engine(t1);
        if (e0 > e1) std::swap(e0, e1);
        GeomAdaptor_Curve ad(d.geom, e0, e1);
        GCPnts_TangentialDeflection td(ad, prm.angle > 0 ? prm.angle : 0.5, prm.tol, e->start() == e->end() ? 4 : 2);
        for (int i = 1; i <= td.NbPoints(); ++i) ts.push_back(d.to_kernel(td.Parameter(i)));
        std::sort(ts.begin(), ts.end());
        ts.front() = t0;
        ts.back() = t1;
        break;
    }
    }
    pts.t = ts;
    pts.p.clear();
    for (double t : ts) pts.p.push_back(eval(*c, t));
    // The ends are the vertices themselves, so that edges meeting there share the point.
    VERTEX const* low = e->reversed() ? e->end() : e->start();
    VERTEX const* high = e->reversed() ? e->start() : e->end();
    pts.p.front() = low->point();
    pts.p.back() = high->point();
    split_long(*c, prm, pts);
    return pts.t.size() >= 2;
}

}  // namespace

edge_points const* edge_cache::of(EDGE const* e) {
    auto it = cache_.find(e);
    if (it != cache_.end()) return &it->second;
    if (failed_.count(e)) return nullptr;
    edge_points pts;
    bool ok = false;
    try {
        ok = discretise(e, params_, pts);
    } catch (Standard_Failure const&) {
        ok = false;
    }
    if (!ok) {
        failed_.insert(e);
        return nullptr;
    }
    return &cache_.emplace(e, std::move(pts)).first->second;
}

bool edge_cache::coedge_points(COEDGE const* c, std::vector<position>& out) {
    out.clear();
    EDGE const* e = c ? c->edge() : nullptr;
    edge_points const* pts = e ? of(e) : nullptr;
    if (!pts) return false;
    // The coedge runs along the curve unless exactly one of it and its edge is reversed.
    bool along = c->reversed() == e->reversed();
    out = pts->p;
    if (!along) std::reverse(out.begin(), out.end());
    return true;
}

}  // namespace KRV::detail

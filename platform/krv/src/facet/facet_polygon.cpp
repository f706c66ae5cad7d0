// Facet work in a face's parameter plane: polygons with holes cut into triangles (holes
// bridged to the outer loop, then ears clipped), long interior edges split, triangle
// pairs joined into convex quads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "facet/facet_impl.h"

namespace KRV::detail {

namespace {

// Twice the signed area of the triangle o, a, b: positive when it turns counter-clockwise in uv,
// zero when the three are in line. With o (0,0), a (1,0), b (0,1) it gives 1. The orientation
// tests below rest on this sign.
double cross2(par_pos const& o, par_pos const& a, par_pos const& b) {
    return (a.u() - o.u()) * (b.v() - o.v()) - (a.v() - o.v()) * (b.u() - o.u());
}

// Shoelace sum, positive for a counter-clockwise loop. The modulo adds the closing edge, so the
// first point must not be repeated at the end for closure; an empty loop gives 0.
double signed_area(std::vector<int> const& loop, std::vector<par_pos> const& uv) {
    double a = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        par_pos const& p = uv[loop[i]];
        par_pos const& q = uv[loop[(i + 1) % loop.size()]];
        a += p.u() * q.v() - q.u() * p.v();
    }
    return 0.5 * a;
}

// Exact comparison is enough for its use in clip_ears: the two ends of a bridge are repeated by
// index, so their copies read the same uv entry.
bool same(par_pos const& a, par_pos const& b) { return a.u() == b.u() && a.v() == b.v(); }

// Expects a, b, c counter-clockwise. Points on the border count as inside, which is why callers
// have to order the corners and deal with coinciding points themselves.
bool inside_triangle(par_pos const& a, par_pos const& b, par_pos const& c, par_pos const& p) {
    return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
}

// Joins the hole to the outer ring by a bridge from the hole's rightmost vertex to a
// visible outer vertex (the two bridge ends appear twice in the result).
bool bridge_hole(std::vector<int>& outer, std::vector<int> const& hole, std::vector<par_pos> const& uv,
                 std::vector<int>& merged) {
    std::size_t hm = 0;
    for (std::size_t i = 1; i < hole.size(); ++i)
        if (uv[hole[i]].u() > uv[hole[hm]].u()) hm = i;
    par_pos const m = uv[hole[hm]];
    // Nearest crossing of the ray to +u with an outer edge.
    double best_u = INFINITY;
    std::size_t best = outer.size();
    for (std::size_t i = 0; i < outer.size(); ++i) {
        par_pos const& a = uv[outer[i]];
        par_pos const& b = uv[outer[(i + 1) % outer.size()]];
        // One end must be strictly above the ray and the other not. That drops horizontal edges,
        // so the division below has a nonzero divisor, and it treats a vertex lying on the ray the
        // same way for both its edges.
        if ((a.v() > m.v()) == (b.v() > m.v())) continue;
        // Where the edge meets the ray's height: from a (4,0) to b (6,2) with m at v = 1 this is 4
        // + 1 * 2 / 2 = 5.
        double u = a.u() + (m.v() - a.v()) * (b.u() - a.u()) / (b.v() - a.v());
        if (u < m.u() || u >= best_u) continue;
        best_u = u;
        // Of the crossed edge's two ends the one further right is taken, so the candidate is not
        // behind m. In the example above that is b, hence i + 1.
        best = a.u() > b.u() ? i : (i + 1) % outer.size();
    }
    // No edge lies to the right at this height, so the hole is not enclosed by the ring and the
    // triangulation gives up.
    if (best == outer.size()) return false;
    // A reflex outer vertex inside the triangle (m, crossing, candidate) hides the
    // candidate: take the one of smallest angle to the ray instead.
    par_pos const cand = uv[outer[best]];
    par_pos const hit(best_u, m.v());
    double best_tan = INFINITY;
    std::size_t chosen = best;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        par_pos const& p = uv[outer[i]];
        if (i == best || p.u() < m.u()) continue;
        // inside_triangle needs counter-clockwise corners: m, hit, cand turn that way when the
        // candidate is above the ray, and the last two swap when it is below.
        bool in = cand.v() >= m.v() ? inside_triangle(m, hit, cand, p) : inside_triangle(m, cand, hit, p);
        if (!in) continue;
        // Tangent of the angle to the ray: a point 1 up and 4 along gives 0.25 and beats one at
        // 0.5. The floor avoids dividing by zero for a point straight above or below m.
        double t = std::abs(p.v() - m.v()) / std::max(p.u() - m.u(), 1e-300);
        if (t < best_tan) {
            best_tan = t;
            chosen = i;
        }
    }
    // Outer up to the chosen vertex, once round the hole back to its start, then the chosen vertex
    // again and the rest. Outer 0 1 2 3 with 1 chosen and hole 4 5 6 entered at 5 gives 0 1 5 6 4
    // 5 1 2 3: the sizes add up plus two.
    merged.assign(outer.begin(), outer.begin() + static_cast<long>(chosen) + 1);
    for (std::size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(hm + k) % hole.size()]);
    merged.insert(merged.end(), outer.begin() + static_cast<long>(chosen), outer.end());
    outer.swap(merged);
    return true;
}

// Expects the ring counter-clockwise and appends to `out`. On false, the triangles cut so far stay
// in `out`.
bool clip_ears(std::vector<int> const& ring, std::vector<par_pos> const& uv, std::vector<int>& out,
               facet_scratch& sc) {
    std::size_t n = ring.size();
    // The ring's points side by side, with links to the neighbours still in the ring.
    std::vector<par_pos>& pt = sc.pt;
    std::vector<std::size_t>&prev = sc.prev, &next = sc.next;
    pt.resize(n);
    prev.resize(n);
    next.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        pt[i] = uv[ring[i]];
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    // A ring of n corners yields at most n - 2 triangles, so three indices per corner is room
    // enough.
    out.reserve(out.size() + 3 * n);
    std::size_t left = n, i = 0, stall = 0;
    while (left > 3) {
        std::size_t a = prev[i], c = next[i];
        par_pos const &pa = pt[a], &pb = pt[i], &pc = pt[c];
        bool ear = cross2(pa, pb, pc) > 0;
        if (ear) {
            double const u0 = std::min({pa.u(), pb.u(), pc.u()}), u1 = std::max({pa.u(), pb.u(), pc.u()});
            double const v0 = std::min({pa.v(), pb.v(), pc.v()}), v1 = std::max({pa.v(), pb.v(), pc.v()});
            // Walks the corners still linked, from after c to before a; clipped ones no longer
            // matter. The box test spares most of the cross products.
            for (std::size_t k = next[c]; k != a; k = next[k]) {
                par_pos const& p = pt[k];
                if (p.u() < u0 || p.u() > u1 || p.v() < v0 || p.v() > v1) continue;
                // A bridge puts the same point in the ring twice. Since the border counts as
                // inside, the other copy of a triangle corner would otherwise block ears next to
                // the bridge.
                if (same(p, pa) || same(p, pb) || same(p, pc)) continue;
                if (inside_triangle(pa, pb, pc, p)) {
                    ear = false;
                    break;
                }
            }
        }
        if (ear) {
            out.insert(out.end(), {ring[a], ring[i], ring[c]});
            // Unlinks corner i and goes on at c. On a convex ring 0 to 4 this gives 4 0 1, then 4
            // 1 2, and the closing step adds 4 2 3.
            next[a] = c;
            prev[c] = a;
            --left;
            i = c;
            stall = 0;
        } else {
            i = next[i];
            // `stall` counts failures since the last removal, so this is reached after two full
            // turns without an ear; with 4 corners left, at the ninth failure.
            if (++stall > 2 * left) {
                // Only collinear or degenerate corners left: drop a flat one.
                if (std::abs(cross2(pa, pb, pc)) > 1e-14 * (std::abs(pa.u()) + std::abs(pa.v()) + 1)) return false;
                next[a] = c;
                prev[c] = a;
                --left;
                i = c;
                stall = 0;
            }
        }
    }
    std::size_t a = prev[i], c = next[i];
    // The last three corners may be in line after flat ones were dropped; then no triangle is
    // added and the result is still true.
    if (cross2(pt[a], pt[i], pt[c]) > 0) out.insert(out.end(), {ring[a], ring[i], ring[c]});
    return true;
}

// One key for an edge whichever way a facet runs along it: the smaller index goes in the high
// half, so (7, 3) and (3, 7) meet. refine_long_edges unpacks it again, so both must change
// together.
std::uint64_t key(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

// Takes the loops in any order and direction: the one of largest area becomes the outer ring, the
// others are holes. Works on copies in the scratch, leaving the caller's loops as they are.
bool triangulate_polygon(std::vector<int> const* loops, std::size_t count, std::vector<par_pos> const& uv,
                         std::vector<int>& triangles, facet_scratch& sc) {
    if (count == 0) return false;
    std::size_t outer = 0;
    double best = -1;
    for (std::size_t i = 0; i < count; ++i) {
        double a = std::abs(signed_area(loops[i], uv));
        if (a > best) {
            best = a;
            outer = i;
        }
    }
    std::vector<int>& ring = sc.ring;
    ring.assign(loops[outer].begin(), loops[outer].end());
    if (signed_area(ring, uv) < 0) std::reverse(ring.begin(), ring.end());
    // Holes run the other way; the rightmost first, so that later bridges never cross
    // earlier ones.
    std::size_t const nh = count - 1;
    // Grows but does not shrink, so the inner buffers keep their capacity. Entries left from a
    // former face are not read, because `order` lists just the holes filled below.
    if (sc.holes.size() < nh) sc.holes.resize(nh);
    sc.order.clear();
    for (std::size_t i = 0, k = 0; i < count; ++i) {
        if (i == outer) continue;
        std::vector<int>& h = sc.holes[k];
        h.assign(loops[i].begin(), loops[i].end());
        if (signed_area(h, uv) > 0) std::reverse(h.begin(), h.end());
        double m = -INFINITY;
        for (int id : h) m = std::max(m, uv[id].u());
        // Negated so that the ascending sort puts the rightmost hole first: rightmost u of 7 and 4
        // become -7 and -4. Equal values fall back to the hole's number, which keeps the order
        // fixed.
        sc.order.push_back({-m, k++});
    }
    std::sort(sc.order.begin(), sc.order.end());
    // Each hole is bridged to the ring as grown so far, so it may attach to a hole merged before
    // it.
    for (auto const& [key, k] : sc.order)
        if (!bridge_hole(ring, sc.holes[k], uv, sc.merged)) return false;
    return clip_ears(ring, uv, triangles, sc);
}

// Halves shared edges pass by pass until none is too long. max_edge must be positive, since with 0
// every shared edge of some length would qualify. No normals are worked out for the added
// vertices.
void refine_long_edges(facet_face& f, face_surface const& s, double max_edge) {
    double lim2 = max_edge * max_edge;
    for (int pass = 0; pass < 64; ++pass) {
        // Every facet here is a triangle.
        std::size_t nt = f.counts.size();
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> users;
        users.reserve(nt * 3);
        for (std::size_t t = 0; t < nt; ++t)
            for (int k = 0; k < 3; ++k) users[key(f.corners[3 * t + k], f.corners[3 * t + (k + 1) % 3])].push_back(t);
        struct cand {
            double len2;
            int a, b;
        };
        std::vector<cand> long_edges;
        for (auto const& [k, ts] : users) {
            if (ts.size() != 2) continue;  // the face's border keeps its points
            int a = static_cast<int>(k >> 32), b = static_cast<int>(k & 0xffffffffu);
            double l2 = (f.points[a] - f.points[b]).len_sq();
            // Lengths are measured between the points in space, not in uv. The small margin keeps
            // rounding from splitting an edge that is just at the limit.
            if (l2 > lim2 * (1 + 1e-9)) long_edges.push_back({l2, a, b});
        }
        // The vertex limit is looked at between passes, so a pass that has begun is carried
        // through and may end above it.
        if (long_edges.empty() || f.points.size() > 4000000) return;
        // Longest first; the index tie-break makes the result independent of the hash map's order.
        std::sort(long_edges.begin(), long_edges.end(), [](cand const& x, cand const& y) {
            return x.len2 != y.len2 ? x.len2 > y.len2 : std::make_pair(x.a, x.b) < std::make_pair(y.a, y.b);
        });
        std::vector<char> touched(nt, 0);
        for (cand const& e : long_edges) {
            auto const& ts = users[key(e.a, e.b)];
            // A triangle is split at most once per pass, because `users` describes the triangles
            // as they were when the pass began. Edges passed over here are met again in the next
            // pass.
            if (touched[ts[0]] || touched[ts[1]]) continue;
            par_pos mid(0.5 * (f.uv[e.a].u() + f.uv[e.b].u()), 0.5 * (f.uv[e.a].v() + f.uv[e.b].v()));
            // The new vertex is evaluated on the surface at the uv midpoint, so it does not stay
            // on the chord. Both triangles share it, which leaves no crack between them.
            int m = f.add_vertex(s.point(mid), mid, vector());
            for (std::size_t t : ts) {
                touched[t] = 1;
                int* c = &f.corners[3 * t];
                int k = 0;
                while (!((c[k] == e.a && c[(k + 1) % 3] == e.b) || (c[k] == e.b && c[(k + 1) % 3] == e.a))) ++k;
                // p to q follows this triangle's own direction, so p, m, r and m, q, r both keep
                // its orientation. The corners are copied and written back before add_triangle,
                // which may reallocate `corners` and leave `c` dangling.
                int p = c[k], q = c[(k + 1) % 3], r = c[(k + 2) % 3];
                c[0] = p;
                c[1] = m;
                c[2] = r;
                f.add_triangle(m, q, r);
            }
        }
    }
}

void fix_singular_normals(facet_face& f, std::function<vector(par_pos const&)> const& normal) {
    std::vector<char> seen(f.points.size(), 0);
    std::size_t at = 0;
    for (unsigned char c : f.counts) {
        for (int k = 0; k < c; ++k) {
            int id = f.corners[at + k];
            // Takes vertices with no usable normal, and those already mended here: their normal is
            // no longer zero, but it belongs to the first facet that met them.
            if (id >= static_cast<int>(seen.size()) || (!seen[id] && !f.normals[id].is_zero(1e-300))) continue;
            double cu = 0, cv = 0;
            for (int j = 0; j < c; ++j) {
                cu += f.uv[f.corners[at + j]].u() / c;
                cv += f.uv[f.corners[at + j]].v() / c;
            }
            par_pos const p = f.uv[id];
            vector n(0, 0, 0);
            // At an apex or pole one parameter runs round the point: take the facet's
            // own value of it and step a little along the other.
            for (double t : {1e-6, 1e-4, 1e-2}) {
                // With the point at (0,0) and the facet's mean at (2,3), the first tries are (2,
                // 3e-6) and then (2e-6, 3). Larger steps follow while the normal stays zero.
                n = normal(par_pos(cu, p.v() + t * (cv - p.v())));
                if (n.is_zero(1e-300)) n = normal(par_pos(p.u() + t * (cu - p.u()), cv));
                if (!n.is_zero(1e-300)) break;
            }
            // The normal there depends on the facet: each further facet gets its own copy.
            if (!seen[id]) {
                seen[id] = 1;
                f.normals[id] = n;
            } else {
                // An apex shared by 8 triangles ends as 8 vertices at one point, 7 of them new.
                // The coedge ids are not changed and go on naming the original.
                f.corners[at + k] = f.add_vertex(f.points[id], p, n);
            }
        }
        at += c;
    }
}

// Greedy: each triangle in turn joins the first free neighbour that makes a convex quad. If any
// facet is not a triangle, the face is left unchanged.
void join_quads(facet_face& f) {
    std::size_t nt = f.counts.size();
    for (unsigned char c : f.counts)
        if (c != 3) return;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> users;
    for (std::size_t t = 0; t < nt; ++t)
        for (int k = 0; k < 3; ++k) users[key(f.corners[3 * t + k], f.corners[3 * t + (k + 1) % 3])].push_back(t);
    std::vector<char> used(nt, 0);
    std::vector<int> corners;
    std::vector<unsigned char> counts;
    for (std::size_t t = 0; t < nt; ++t) {
        if (used[t]) continue;
        int const* c = &f.corners[3 * t];
        bool joined = false;
        for (int k = 0; k < 3 && !joined; ++k) {
            int a = c[k], b = c[(k + 1) % 3], r = c[(k + 2) % 3];
            auto const& ts = users[key(a, b)];
            if (ts.size() != 2) continue;
            std::size_t o = ts[0] == t ? ts[1] : ts[0];
            if (used[o]) continue;
            int const* d = &f.corners[3 * o];
            // Taking the shared corners from the sum leaves the third: 4 + 7 + 9 - 4 - 7 = 9.
            int s = d[0] + d[1] + d[2] - a - b;  // the other triangle's far corner
            // Quad r, a, s, b (counter-clockwise when the triangle a, b, r is): convex
            // when every corner turns the same way as the triangles.
            int q[4] = {a, s, b, r};
            double turn = cross2(f.uv[a], f.uv[b], f.uv[r]);
            bool convex = true;
            for (int i = 0; i < 4 && convex; ++i) {
                double x = cross2(f.uv[q[i]], f.uv[q[(i + 1) % 4]], f.uv[q[(i + 2) % 4]]);
                // Multiplying by `turn` makes the test work for either orientation. Flat corners
                // fail, and so does a first triangle of zero area, since 0 > 0 is false.
                convex = x * turn > 1e-18 * std::abs(turn);
            }
            if (!convex) continue;
            used[t] = used[o] = 1;
            corners.insert(corners.end(), q, q + 4);
            counts.push_back(4);
            joined = true;
        }
        if (!joined) {
            used[t] = 1;
            corners.insert(corners.end(), c, c + 3);
            counts.push_back(3);
        }
    }
    // Swapped in at the end because `c` and `d` point into the old corners during the loop. The
    // vertices and their numbers stay as they were.
    f.corners.swap(corners);
    f.counts.swap(counts);
}

}  // namespace KRV::detail

// The faceter's direct path: planar faces as polygons with holes, cylinders and cones
// bounded by circles and rulings as strips, full spheres and tori as grids.
#include <algorithm>
#include <cmath>

#include <ElSLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>

#include "facet/facet_impl.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"

namespace KRV::detail {

// ---- surface in the face's sense ------------------------------------------------------

face_surface surface_of(FACE const* face) {
    face_surface fs;
    // Without geometry the default value goes back; mesh_direct tests it with ok().
    if (!face || !face->geometry()) return fs;
    fs.s = face->geometry();
    fs.kind = fs.s->type();
    // The two flags cancel: a left-handed surface on a reversed face gives sign +1, and just one
    // of them set gives -1.
    bool flip = fs.s->data().left_handed != face->reversed();
    fs.sign = flip ? -1.0 : 1.0;
    Handle(Geom_Surface) const& g = fs.s->data().geom;
    auto frame = [&](gp_Ax3 const& ax) {
        fs.o = to_krv(ax.Location());
        fs.dx = to_krv(gp_Vec(ax.XDirection()));
        fs.dy = to_krv(gp_Vec(ax.YDirection()));
        fs.dz = to_krv(gp_Vec(ax.Direction()));
        // Records whether the frame is right-handed (+1) or mirrored (-1). normal_at needs it
        // because du x dv of a cylinder points inward in a mirrored frame.
        fs.turn = ax.Direct() ? 1.0 : -1.0;
    };
    // analytic picks the closed formulas used below: 1 plane, 2 cylinder, 3 cone. Cylinders and
    // cones share the kind surface_cone, so the geometry class tells them apart. Other surfaces
    // keep the default and are evaluated through the geometry itself.
    if (fs.kind == surface_plane) {
        if (auto pl = exactly<Geom_Plane>(g)) {
            fs.analytic = 1;
            frame(pl->Position());
            // du x dv of o + u x + v y.
            fs.plane_normal = cross(fs.dx, fs.dy) * fs.sign;
        }
    } else if (fs.kind == surface_cone) {
        if (auto cy = exactly<Geom_CylindricalSurface>(g)) {
            fs.analytic = 2;
            frame(cy->Position());
            fs.radius = cy->Radius();
        } else if (auto co = exactly<Geom_ConicalSurface>(g)) {
            fs.analytic = 3;
            // The frame fields stay unset for a cone: param hands the cone to ElSLib, while point
            // and normal evaluate the geometry.
            fs.cone = co->Cone();
        }
    }
    return fs;
}

position face_surface::point(par_pos const& uv) const {
    double u = uv.u(), v = uv.v();
    if (analytic == 1)
        return position(o.x() + u * dx.x() + v * dy.x(), o.y() + u * dx.y() + v * dy.y(),
                        o.z() + u * dx.z() + v * dy.z());
    if (analytic == 2) {
        // Cylinder: o + r cos u dx + r sin u dy + v dz. With r = 2, u = pi/2 and v = 3 the point
        // is o + 2 dy + 3 dz.
        double cu = radius * std::cos(u), su = radius * std::sin(u);
        return position(o.x() + cu * dx.x() + su * dy.x() + v * dz.x(), o.y() + cu * dx.y() + su * dy.y() + v * dz.y(),
                        o.z() + cu * dx.z() + su * dy.z() + v * dz.z());
    }
    gp_Pnt p;
    s->data().geom->D0(u, v, p);
    return to_krv(p);
}

// A zero vector means that no normal can be had at this uv; fill_normals looks for it and has such
// vertices repaired.
vector face_surface::normal(par_pos const& uv) const {
    if (analytic == 1) return plane_normal;
    if (analytic == 2) {
        // du = r (-sin u x + cos u y), dv = axis.
        double c = std::cos(uv.u()), sn = std::sin(uv.u());
        double ux = -sn * dx.x() + c * dy.x(), uy = -sn * dx.y() + c * dy.y(), uz = -sn * dx.z() + c * dy.z();
        double nx = uy * dz.z() - uz * dz.y(), ny = uz * dz.x() - ux * dz.z(), nz = ux * dz.y() - uy * dz.x();
        double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (!(radius > 0) || len <= 1e-300) return vector(0, 0, 0);
        return vector(nx * sign / len, ny * sign / len, nz * sign / len);
    }
    gp_Pnt p;
    gp_Vec du, dv;
    s->data().geom->D1(uv.u(), uv.v(), p, du, dv);
    gp_Vec n = du.Crossed(dv);
    double len = n.Magnitude();
    double a = du.Magnitude(), b = dv.Magnitude();
    // The ratio catches points where one derivative collapses. On a unit sphere |du| is cos v and
    // |dv| is 1, so closer to a pole than cos v = 1e-7 the answer is zero.
    if (len <= 1e-300 || std::min(a, b) < 1e-7 * std::max(a, b)) return vector(0, 0, 0);
    return vector(n.X(), n.Y(), n.Z()) * (sign / len);
}

// Works for a cylinder from the vertex position instead of its u, so the normal belongs to the
// point actually stored in the mesh; other surfaces use uv.
vector face_surface::normal_at(position const& p, par_pos const& uv) const {
    if (analytic != 2) return normal(uv);
    // du x dv points away from the axis in a right-handed frame.
    double px = p.x() - o.x(), py = p.y() - o.y(), pz = p.z() - o.z();
    // Taking away the part along the axis leaves the radial vector, whose direction is the normal
    // up to turn and sign.
    double h = px * dz.x() + py * dz.y() + pz * dz.z();
    px -= h * dz.x();
    py -= h * dz.y();
    pz -= h * dz.z();
    double len = std::sqrt(px * px + py * py + pz * pz);
    // A point almost on the axis has no usable radial direction, so uv decides.
    if (!(len > 1e-9 * radius) || !(radius > 0)) return normal(uv);
    double k = turn * sign / len;
    return vector(px * k, py * k, pz * k);
}

// Inverts point() by projecting on the frame, without checking that p lies on the surface. False
// for spheres, tori and everything else without a closed form, which makes loop_vertices fail.
bool face_surface::param(position const& p, par_pos& uv) const {
    double px = p.x() - o.x(), py = p.y() - o.y(), pz = p.z() - o.z();
    switch (analytic) {
    case 1:
        uv = par_pos(px * dx.x() + py * dx.y() + pz * dx.z(), px * dy.x() + py * dy.y() + pz * dy.z());
        return true;
    case 2: {
        // The engine's convention: u in [0, 2 pi).
        double u = std::atan2(px * dy.x() + py * dy.y() + pz * dy.z(), px * dx.x() + py * dx.y() + pz * dx.z());
        // A quarter turn back, -pi/2, becomes 3 pi/2. A rounding residue such as -1e-17 becomes 0
        // instead of jumping to the far side of the seam.
        if (u < -1e-16) u += 2 * M_PI;
        else if (u < 0) u = 0;
        uv = par_pos(u, px * dz.x() + py * dz.y() + pz * dz.z());
        return true;
    }
    case 3: {
        double u = 0, v = 0;
        ElSLib::Parameters(cone, to_gp(p), u, v);
        uv = par_pos(u, v);
        return true;
    }
    default:
        return false;
    }
}

namespace {

// ---- classification ---------------------------------------------------------------------

gp_Ax1 axis_of(Handle(Geom_Surface) const& g) {
    // Expects a cylinder or a cone; the cone handle is dereferenced unchecked. classify_band sorts
    // out other surfaces first.
    if (auto cy = exactly<Geom_CylindricalSurface>(g)) return cy->Axis();
    return exactly<Geom_ConicalSurface>(g)->Axis();
}

// A circle around the surface's axis in a plane across it: a line of constant v.
bool is_iso_arc(EDGE const* e, gp_Ax1 const& axis) {
    curve const* c = e->geometry();
    if (!c || c->type() != curve_ellipse) return false;
    auto circ = exactly<Geom_Circle>(c->data().geom);
    if (!circ) return false;
    gp_Ax1 ca = circ->Axis();
    // An axis pointing the opposite way counts as parallel too, so circles of either sense pass.
    if (!ca.IsParallel(axis, 1e-9)) return false;
    gp_Lin line(axis);
    // The allowed offset of the centre grows with the circle: 5e-6 at radius 50, but no less than
    // 1e-7 for small ones.
    return line.Distance(ca.Location()) <= 1e-7 * std::max(1.0, circ->Radius());
}

// A straight along the surface's generator (parallel to a cylinder's axis, through a
// cone's apex in a plane of the axis).
bool is_ruling(EDGE const* e, Handle(Geom_Surface) const& g) {
    curve const* c = e->geometry();
    if (!c || c->type() != curve_straight || !e->start() || !e->end()) return false;
    auto line = exactly<Geom_Line>(c->data().geom);
    if (!line) return false;
    gp_Ax1 ax = axis_of(g);
    if (exactly<Geom_CylindricalSurface>(g)) return line->Lin().Direction().IsParallel(ax.Direction(), 1e-9);
    gp_Pnt apex = exactly<Geom_ConicalSurface>(g)->Apex();
    // The tolerance scales with the distance from the apex to the edge's start. The test looks at
    // the line alone and takes for granted that the edge lies on the cone.
    return line->Lin().Distance(apex) <= 1e-7 * std::max(1.0, apex.Distance(to_gp(e->start()->point())));
}

// Walks the loop's ring without copying it; stops when f answers false.
template <class F>
bool all_coedges(LOOP const* loop, F&& f) {
    // A loop without a start gives false, since the first step meets a null coedge. The guard
    // bounds the walk when the ring never comes back to its start.
    COEDGE* first = loop->start();
    COEDGE* c = first;
    std::size_t guard = 0;
    do {
        if (!c || !f(c)) return false;
        c = c->next();
    } while (c != first && ++guard < 1000000);
    return true;
}

// Everything later steps dereference is required here: edge, curve and both vertices. Finite
// bounds are needed because arc_span adds up their lengths.
bool edges_usable(LOOP const* loop) {
    return loop->start() && all_coedges(loop, [](COEDGE* c) {
               EDGE* e = c->edge();
               return e && e->geometry() && e->start() && e->end() && e->bounds().finite();
           });
}

// Total turn of a loop of arcs about the axis (2 pi when it runs once around).
double arc_span(LOOP const* loop) {
    // The parameter of a circle is its angle, so bound lengths add up in radians: two half circles
    // give pi + pi. Meaningful just for loops already known to consist of arcs.
    double span = 0;
    all_coedges(loop, [&](COEDGE* c) {
        span += c->edge()->bounds().length();
        return true;
    });
    return span;
}

// rings: two full circles; apex: a cone closed by one full circle; ruled: a single loop of arcs
// with exactly two rulings; none: not for the strip meshers.
enum class band_kind { none, rings, apex, ruled };

band_kind classify_band(FACE const* face) {
    Handle(Geom_Surface) const& g = face->geometry()->data().geom;
    if (!exactly<Geom_CylindricalSurface>(g) && !exactly<Geom_ConicalSurface>(g))
        return band_kind::none;
    gp_Ax1 axis = axis_of(g);
    auto const& loops = face->loops();
    for (LOOP* l : loops)
        if (!edges_usable(l)) return band_kind::none;
    // The arc test comes first, so arc_span is not applied to straight edges. The span test then
    // demands one full turn, which keeps out loops that run along an arc and back.
    auto all_arcs = [&](LOOP const* l) {
        return all_coedges(l, [&](COEDGE* c) { return is_iso_arc(c->edge(), axis); }) &&
               std::abs(arc_span(l) - 2 * M_PI) < 1e-9;
    };
    if (loops.size() == 2 && all_arcs(loops[0]) && all_arcs(loops[1])) return band_kind::rings;
    bool cone = exactly<Geom_ConicalSurface>(g) != nullptr;
    // One full circle on a cylinder does not qualify, since there is no apex to close it. It falls
    // through, finds no ruling and ends as none.
    if (loops.size() == 1 && cone && all_arcs(loops[0])) return band_kind::apex;
    if (loops.size() == 1) {
        // Counted per coedge: a full cylinder wall cut by a seam (circle, seam, circle, seam) uses
        // the seam edge twice, counts two rulings and is ruled. A seam split into two edges counts
        // four and is refused.
        int rulings = 0;
        for (COEDGE* c : loops[0]->coedges()) {
            if (is_ruling(c->edge(), g)) ++rulings;
            else if (!is_iso_arc(c->edge(), axis)) return band_kind::none;
        }
        if (rulings == 2) return band_kind::ruled;
    }
    return band_kind::none;
}

// Needs both no loops and no limits on the surface, because mesh_full covers the whole natural
// parameter range.
bool full_surface(FACE const* face) {
    if (!face->loops().empty()) return false;
    surface const* s = face->geometry();
    return !s->data().limits && (s->type() == surface_sphere || s->type() == surface_torus);
}

// ---- loop vertices --------------------------------------------------------------------------

// One vertex per joint of consecutive coedges and per inner coedge point; records the
// coedge's vertex list. Answers the loop's vertices in loop order (each once).
bool loop_vertices(LOOP const* loop, face_surface const& fs, edge_cache& edges, facet_face& out,
                   std::vector<int>& ring) {
    ring.clear();
    COEDGE* const first_coedge = loop->start();
    if (!first_coedge) return false;
    // first is the vertex that closes the loop, previous_end the joint that the next coedge starts
    // from; -1 means none yet.
    int first = -1;
    int previous_end = -1;
    par_pos uv;
    COEDGE* c = first_coedge;
    std::size_t guard = 0;
    do {
        edge_points pts;
        bool along = true;
        if (!c || !edges.coedge_points(c, pts, along)) return false;
        std::size_t const n = pts.n;
        // Edge points are stored in the edge's own direction; this reads them in the coedge's.
        auto at = [&](std::size_t k) -> position const& { return pts.p[along ? k : n - 1 - k]; };
        COEDGE* next = c->next();
        bool const last = next == first_coedge;
        out.begin_coedge(c, pts.id);
        edges.met(pts.id);
        int start;
        // The joint keeps the vertex made by the previous coedge, so neighbours share an id and
        // not just a position.
        if (previous_end >= 0) start = previous_end;
        else {
            if (!fs.param(at(0), uv)) return false;
            start = out.add_vertex(at(0), uv, vector());
            first = start;
        }
        out.add_coedge_id(start);
        ring.push_back(start);
        // Inner points only; both ends are joints and are handled apart.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            if (!fs.param(at(i), uv)) return false;
            int k = out.add_vertex(at(i), uv, vector());
            out.add_coedge_id(k);
            ring.push_back(k);
        }
        // The last coedge ends on the first vertex instead of a new one. Four coedges of two
        // points each give a ring of 4 ids, while each coedge's own run still lists 2.
        if (last) previous_end = first;
        else {
            if (!fs.param(at(n - 1), uv)) return false;
            previous_end = out.add_vertex(at(n - 1), uv, vector());
        }
        out.add_coedge_id(previous_end);
        c = next;
    } while (c != first_coedge && ++guard < 1000000);
    // False when the guard, not the return to the start, ended the walk.
    return c == first_coedge;
}

// Vertices were added with empty normals. Those that stay zero, at a cone's apex or a sphere's
// pole for example, are handled together afterwards because the repair needs the whole mesh.
void fill_normals(facet_face& f, face_surface const& fs) {
    bool singular = false;
    for (std::size_t i = 0; i < f.points.size(); ++i) {
        f.normals[i] = fs.normal_at(f.points[i], f.uv[i]);
        singular = singular || f.normals[i].is_zero(1e-300);
    }
    if (singular) fix_singular_normals(f, [&](par_pos const& uv) { return fs.normal(uv); });
}

// Orients each triangle counter-clockwise in (u, v) and then outward.
void orient(facet_face& f, std::size_t from_facet, double sign) {
    // Facets have varying corner counts and corners lie end to end, so the offset of the first
    // facet is the sum of the counts before it.
    std::size_t at = 0;
    for (std::size_t k = 0; k < from_facet; ++k) at += f.counts[k];
    for (std::size_t k = from_facet; k < f.counts.size(); ++k) {
        int* c = &f.corners[at];
        par_pos a = f.uv[c[0]], b = f.uv[c[1]], d = f.uv[c[2]];
        double area = (b.u() - a.u()) * (d.v() - a.v()) - (b.v() - a.v()) * (d.u() - a.u());
        // Works on three corners. For uv (0,0), (0,1), (1,0) the area is -1: with sign +1 two
        // corners are swapped, with sign -1 the order is already the wanted one.
        if ((area < 0) == (sign > 0)) std::swap(c[1], c[2]);
        at += f.counts[k];
    }
}

// ---- planar faces -----------------------------------------------------------------------------

bool mesh_planar(FACE* face, face_surface const& fs, edge_cache& edges, facet_face& out, facet_scratch& sc) {
    std::size_t const count = face->loops().size();
    if (count == 0) return false;
    // The scratch list grows but never shrinks, so its rings keep their memory between faces. It
    // may hold more rings than this face has loops, hence the separate count below.
    if (sc.loops.size() < count) sc.loops.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!loop_vertices(face->loops()[i], fs, edges, out, sc.loops[i])) return false;
        // A loop with fewer than three points encloses nothing, and the whole face is given up.
        if (sc.loops[i].size() < 3) return false;
    }
    std::vector<int>& tris = sc.tris;
    tris.clear();
    if (!triangulate_polygon(sc.loops.data(), count, out.uv, tris, sc)) return false;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) out.add_triangle(tris[i], tris[i + 1], tris[i + 2]);
    // Done here because mesh_direct leaves planar faces out of its own orient call.
    orient(out, 0, fs.sign);
    return true;
}

// ---- strips between rows ------------------------------------------------------------------

struct row {
    std::vector<int> ids;  // vertices with increasing u
};

bool degenerate(facet_face const& f, int a, int b, int c) {
    position const &p = f.points[a], &q = f.points[b], &r = f.points[c];
    // Compares squares: the triangle is dropped when the sine of its angle at a is about 1e-15 or
    // less. Two coinciding corners give a zero cross product and are dropped as well.
    return cross(q - p, r - p).len_sq() <= 1e-30 * std::max(1e-30, (q - p).len_sq() * (r - p).len_sq());
}

// Merges two rows by u: the row whose next vertex has the smaller u advances, a on a tie, and each
// step makes one triangle. Rows at u 0, 1, 2 and 0, 2 give 3 + 2 - 2 = 3 triangles, less
// degenerate ones. Both rows must be non-empty with increasing u; the winding is settled later by
// orient.
void zip(facet_face& f, row const& a, row const& b) {
    std::size_t i = 0, j = 0;
    auto u = [&](int id) { return f.uv[id].u(); };
    while (i + 1 < a.ids.size() || j + 1 < b.ids.size()) {
        bool step_a;
        if (i + 1 >= a.ids.size()) step_a = false;
        else if (j + 1 >= b.ids.size()) step_a = true;
        else step_a = u(a.ids[i + 1]) <= u(b.ids[j + 1]);
        int p = a.ids[i], q = b.ids[j];
        int r = step_a ? a.ids[i + 1] : b.ids[j + 1];
        if (!degenerate(f, p, q, r)) f.add_triangle(p, r, q);
        (step_a ? i : j)++;
    }
}

// Unwraps the u values of the row's vertices so that they change by less than pi
// from one to the next.
void unwrap(facet_face& f, std::vector<int> const& ids) {
    // The first value stays and the rest follow it: 6.1, 0.2 becomes 6.1, 6.48. Neighbours must
    // really lie less than half a turn apart, or the wrong period is chosen.
    for (std::size_t k = 1; k < ids.size(); ++k) {
        double prev = f.uv[ids[k - 1]].u();
        double u = f.uv[ids[k]].u();
        while (u - prev > M_PI) u -= 2 * M_PI;
        while (prev - u > M_PI) u += 2 * M_PI;
        f.uv[ids[k]].set_u(u);
    }
}

int copy_vertex(facet_face& f, int id, double du) {
    // The position stays exactly the same and just u moves, so a seam closes without a gap
    // although its two sides have different vertices.
    par_pos uv(f.uv[id].u() + du, f.uv[id].v());
    return f.add_vertex(f.points[id], uv, vector());
}

// A closed ring of vertices as a row of increasing u, starting nearest to `near_u`
// (when given), closed by a copy of its first vertex one period on.
row closed_row(facet_face& f, std::vector<int> ring, double const* near_u) {
    unwrap(f, ring);
    // A ring that runs towards smaller u is turned round, since zip relies on increasing values.
    if (f.uv[ring.back()].u() < f.uv[ring.front()].u()) std::reverse(ring.begin(), ring.end());
    if (near_u) {
        auto dist = [&](int id) {
            // Distance around the circle, 0 to pi: u = 6.2 and near_u = 0.1 differ by 6.1 one way
            // but 0.18 the other, and the shorter way counts.
            double d = std::fmod(f.uv[id].u() - *near_u, 2 * M_PI);
            if (d < 0) d += 2 * M_PI;
            return std::min(d, 2 * M_PI - d);
        };
        auto best = std::min_element(ring.begin(), ring.end(), [&](int a, int b) { return dist(a) < dist(b); });
        // Rotating breaks the order of u at the old end: 0, 2, 4 started at the second vertex
        // reads 2, 4, 0. The second unwrap below makes that 2, 4, 6.28.
        std::rotate(ring.begin(), best, ring.end());
    }
    // Renumber the u values from the (new) start, then shift them next to near_u.
    double u0 = f.uv[ring.front()].u();
    if (near_u) {
        while (u0 - *near_u > M_PI) u0 -= 2 * M_PI;
        while (*near_u - u0 > M_PI) u0 += 2 * M_PI;
    }
    f.uv[ring.front()].set_u(u0);
    unwrap(f, ring);
    row r{ring};
    // The closing copy gives a ring of m vertices a row of m + 1, so zip covers the last gap as
    // well.
    r.ids.push_back(copy_vertex(f, ring.front(), 2 * M_PI));
    return r;
}

// Rows between a and b at fractions k / n of the way in v, at a's u values; the first
// and last vertex of each come from `first` and `last` when given (ruling points).
std::vector<row> inner_rows(facet_face& f, face_surface const& fs, row const& a, double va, double vb, int n,
                            bool closed) {
    std::vector<row> rows;
    // Only rows strictly between: va = 0, vb = 10 and n = 4 give v = 2.5, 5 and 7.5, and n = 1
    // gives none.
    for (int k = 1; k < n; ++k) {
        double v = va + (vb - va) * k / n;
        row r;
        for (std::size_t i = 0; i < a.ids.size(); ++i) {
            if (closed && i + 1 == a.ids.size()) {
                // The seam vertex repeats the row's first position instead of being evaluated
                // again, so rounding cannot open the seam.
                r.ids.push_back(copy_vertex(f, r.ids.front(), 2 * M_PI));
                break;
            }
            par_pos uv(f.uv[a.ids[i]].u(), v);
            r.ids.push_back(f.add_vertex(fs.point(uv), uv, vector()));
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// Rows needed in v for the longest edge and the cell aspect.
int row_count(facet_face const& f, row const& a, double height, facet_params const& prm) {
    int n = 1;
    // The small deduction keeps exact ratios exact: height 10 with max_edge 2.5 gives 4 rows, not
    // 5 through a rounding error.
    if (prm.max_edge > 0) n = std::max(n, static_cast<int>(std::ceil(height / prm.max_edge - 1e-9)));
    if (prm.aspect >= 1 && a.ids.size() > 1) {
        double width = 0;
        for (std::size_t i = 1; i < a.ids.size(); ++i) width += distance(f.points[a.ids[i]], f.points[a.ids[i - 1]]);
        // The mean column width stands for the cell width: height 10, width 1 and aspect 2 ask for
        // 5 rows.
        width /= static_cast<double>(a.ids.size() - 1);
        if (width > 0) n = std::max(n, static_cast<int>(std::ceil(height / (prm.aspect * width) - 1e-9)));
    }
    return std::min(n, 10000);
}

// Reads the first vertex and so expects a row of constant v.
double row_v(facet_face const& f, row const& r) { return f.uv[r.ids.front()].v(); }

bool mesh_rings(FACE* face, face_surface const& fs, edge_cache& edges, facet_params const& prm, facet_face& out) {
    std::vector<int> ring0, ring1;
    if (!loop_vertices(face->loops()[0], fs, edges, out, ring0)) return false;
    if (!loop_vertices(face->loops()[1], fs, edges, out, ring1)) return false;
    row a = closed_row(out, ring0, nullptr);
    double u0 = out.uv[a.ids.front()].u();
    // Starting the second ring next to the first one's u lines the columns up; otherwise zip would
    // join vertices far apart around the axis and twist the strip.
    row b = closed_row(out, ring1, &u0);
    double height = distance(out.points[a.ids.front()], out.points[b.ids.front()]);
    int n = row_count(out, a, height, prm);
    std::vector<row> rows{a};
    for (row& r : inner_rows(out, fs, a, row_v(out, a), row_v(out, b), n, true)) rows.push_back(std::move(r));
    rows.push_back(b);
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) zip(out, rows[k], rows[k + 1]);
    return true;
}

bool mesh_apex(FACE* face, face_surface const& fs, edge_cache& edges, facet_params const& prm, facet_face& out) {
    auto cone = Handle(Geom_ConicalSurface)::DownCast(fs.s->data().geom);
    std::vector<int> ring;
    if (!loop_vertices(face->loops()[0], fs, edges, out, ring)) return false;
    row a = closed_row(out, ring, nullptr);
    // A cone's radius at v is RefRadius + v sin(SemiAngle), which is 0 here. Radius 2 and a half
    // angle of 30 degrees give v = -4.
    double v_apex = -cone->RefRadius() / std::sin(cone->SemiAngle());
    position apex = to_krv(cone->Apex());
    double height = distance(out.points[a.ids.front()], apex);
    int n = row_count(out, a, height, prm);
    std::vector<row> rows{a};
    for (row& r : inner_rows(out, fs, a, row_v(out, a), v_apex, n, true)) rows.push_back(std::move(r));
    // The apex row: one vertex per column at the very same point.
    row top;
    // Separate vertices let each column keep its own u and hence its own normal at the apex. The
    // triangles between two of them have no area and are dropped by zip.
    for (int id : a.ids) top.ids.push_back(out.add_vertex(apex, par_pos(out.uv[id].u(), v_apex), vector()));
    rows.push_back(top);
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) zip(out, rows[k], rows[k + 1]);
    return true;
}

bool mesh_ruled(FACE* face, face_surface const& fs, edge_cache& edges, facet_face& out) {
    LOOP* loop = face->loops()[0];
    std::vector<int> ring;
    if (!loop_vertices(loop, fs, edges, out, ring)) return false;
    auto cs = loop->coedges();
    Handle(Geom_Surface) const& g = fs.s->data().geom;
    std::vector<std::size_t> rulings;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (is_ruling(cs[i]->edge(), g)) rulings.push_back(i);
    // The strip below is built between exactly two sides, so the count found at classification is
    // checked again.
    if (rulings.size() != 2) return false;
    // chain1 runs from ruling 1's end to ruling 2's start, chain2 from ruling 2's end
    // to ruling 1's start (loop order).
    auto nodes_of = [&](COEDGE const* c) {
        // Reads back the ids that loop_vertices recorded for the coedge, so no vertex is made
        // twice.
        facet_face::coedge_run const* r = out.find_coedge(c);
        return r ? std::vector<int>(out.coedge_ids.begin() + r->begin, out.coedge_ids.begin() + r->begin + r->count)
                 : std::vector<int>();
    };
    auto chain = [&](std::size_t from, std::size_t to) {
        std::vector<int> ids;
        // Goes round the loop cyclically from the coedge after one ruling up to the next one.
        for (std::size_t i = (from + 1) % cs.size(); i != to; i = (i + 1) % cs.size()) {
            std::vector<int> nodes = nodes_of(cs[i]);
            // The first id of each further coedge is the joint already added by the one before.
            for (std::size_t k = ids.empty() ? 0 : 1; k < nodes.size(); ++k) ids.push_back(nodes[k]);
        }
        return ids;
    };
    std::vector<int> c1 = chain(rulings[0], rulings[1]);
    std::vector<int> c2 = chain(rulings[1], rulings[0]);
    // Two rulings that meet directly, as at a cone's apex, leave an empty chain; such a face is
    // not handled here.
    if (c1.size() < 2 || c2.size() < 2) return false;
    // The chains run opposite ways around the loop; reversed, c2 runs alongside c1 as the last
    // row.
    std::reverse(c2.begin(), c2.end());
    std::vector<int> r1 = nodes_of(cs[rulings[0]]);  // from chain2's end (c2 front) to chain1's start
    std::vector<int> r2 = nodes_of(cs[rulings[1]]);  // from chain1's end to chain2's start (c2 back)
    std::reverse(r1.begin(), r1.end());                 // now from c1 front to c2 front
    // Inner rows join point k of one ruling with point k of the other, so both need the same
    // number.
    if (r1.size() != r2.size()) return false;
    // The seam's two copies share vertices only by position: give each chain its own u.
    unwrap(out, c1);
    unwrap(out, c2);
    double d = out.uv[c2.front()].u() - out.uv[c1.front()].u();
    // Unwrapping fixes each chain only within itself. If c2 starts at 6.28 and c1 at 0, d is one
    // period and c2 moves back by it.
    double shift = std::round(d / (2 * M_PI)) * 2 * M_PI;
    if (shift != 0)
        for (int id : c2) out.uv[id].set_u(out.uv[id].u() - shift);
    bool descending = out.uv[c1.back()].u() < out.uv[c1.front()].u();
    if (descending) {
        std::reverse(c1.begin(), c1.end());
        std::reverse(c2.begin(), c2.end());
        // With the chains reversed, c1 begins where the second ruling joins it, so the rulings
        // trade places. Both still run from c1 to c2.
        std::swap(r1, r2);
    }
    // Ruling points take the u of the chain ends they join.
    for (int id : r1) out.uv[id].set_u(out.uv[c1.front()].u());
    // On a closed wall both rulings can be the same seam edge; this puts its two copies one period
    // apart.
    for (int id : r2) out.uv[id].set_u(out.uv[c1.back()].u());
    // Rows come from the rulings' points alone: four points per ruling mean n = 3 and two inner
    // rows.
    std::size_t n = r1.size() - 1;
    std::vector<row> rows{row{c1}};
    for (std::size_t k = 1; k < n; ++k) {
        row r;
        r.ids.push_back(r1[k]);
        double v = out.uv[r1[k]].v();
        // Just the inner columns are new; the row's ends are the rulings' own vertices, which
        // keeps the boundary as it was sampled.
        for (std::size_t i = 1; i + 1 < c1.size(); ++i) {
            par_pos uv(out.uv[c1[i]].u(), v);
            r.ids.push_back(out.add_vertex(fs.point(uv), uv, vector()));
        }
        r.ids.push_back(r2[k]);
        rows.push_back(std::move(r));
    }
    rows.push_back(row{c2});
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) zip(out, rows[k], rows[k + 1]);
    return true;
}

// ---- full spheres and tori ------------------------------------------------------------------

bool mesh_full(face_surface const& fs, facet_params const& prm, facet_face& out) {
    Handle(Geom_Surface) const& g = fs.s->data().geom;
    double u0, u1, v0, v1;
    g->Bounds(u0, u1, v0, v1);
    double ru, rv;
    bool torus = false;
    if (auto sp = Handle(Geom_SphericalSurface)::DownCast(g)) ru = rv = sp->Radius();
    else if (auto to = Handle(Geom_ToroidalSurface)::DownCast(g)) {
        // The outer equator is the torus's largest circle in u, so a step fine enough there is
        // fine enough elsewhere.
        ru = to->MajorRadius() + to->MinorRadius();
        rv = to->MinorRadius();
        torus = true;
    } else return false;
    auto steps = [&](double r, double span, double length_scale) {
        // Half the chord: a cell's diagonal strays twice as far as its sides.
        double step = M_PI / 2;
        // A step s strays r (1 - cos(s / 2)) from the arc, set here to half the tolerance. With r
        // = 10 and tol = 0.1, s is about 0.2, and a full turn takes 32 steps unless the angle or
        // edge limit asks for more.
        if (r > prm.tol) step = std::min(step, 2.0 * std::acos(1.0 - 0.5 * prm.tol / r));
        if (prm.angle > 0) step = std::min(step, prm.angle);
        // The floor on the step bounds the count when the tolerance or the angle is tiny.
        int n = static_cast<int>(std::ceil(span / std::max(step, 1e-3) - 1e-9));
        if (prm.max_edge > 0) n = std::max(n, static_cast<int>(std::ceil(span * length_scale / prm.max_edge - 1e-9)));
        return std::clamp(n, 3, 20000);
    };
    int nu = steps(ru, u1 - u0, ru);
    int nv = steps(rv, v1 - v0, rv);
    std::vector<row> rows;
    for (int j = 0; j <= nv; ++j) {
        // The last row takes v1 itself, because the interpolated value could miss it by rounding.
        double v = j == nv ? v1 : v0 + (v1 - v0) * j / nv;
        row r;
        for (int i = 0; i <= nu; ++i) {
            double u = i == nu ? u1 : u0 + (u1 - u0) * i / nu;
            position p;
            // Seam and pole vertices copy a position already made, so they coincide exactly while
            // keeping their own u and v. At a pole the whole row sits at one point, and zip drops
            // the triangles that collapse.
            if (i == nu) p = out.points[r.ids.front()];                      // the seam
            else if (torus && j == nv) p = out.points[rows.front().ids[i]];  // the other seam
            else if (!torus && (j == 0 || j == nv) && i > 0) p = out.points[r.ids.front()];  // a pole
            else p = fs.point(par_pos(u, v));
            r.ids.push_back(out.add_vertex(p, par_pos(u, v), vector()));
        }
        rows.push_back(std::move(r));
    }
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) zip(out, rows[k], rows[k + 1]);
    return true;
}

}  // namespace

// Classifies without meshing; a route is a candidate, and mesh_direct can still fail on it.
direct_route direct_candidate(FACE const* face) {
    if (!face || !face->geometry()) return direct_route::none;
    // Geometry queries may throw; a failure here simply means no direct route.
    try {
        switch (face->geometry()->type()) {
        case surface_plane: {
            if (face->loops().empty()) return direct_route::none;
            for (LOOP* l : face->loops())
                if (!edges_usable(l)) return direct_route::none;
            return direct_route::planar;
        }
        case surface_cone:
            switch (classify_band(face)) {
            case band_kind::rings: return direct_route::rings;
            case band_kind::apex: return direct_route::apex;
            case band_kind::ruled: return direct_route::ruled;
            default: return direct_route::none;
            }
        case surface_sphere:
        case surface_torus:
            return full_surface(face) ? direct_route::full : direct_route::none;
        default:
            return direct_route::none;
        }
    } catch (Standard_Failure const&) {
        return direct_route::none;
    }
}

bool mesh_direct(FACE* face, direct_route route, edge_cache& edges, facet_params const& params, facet_face& out,
                 facet_scratch& scratch) {
    // Starts from an empty mesh. After a false return out may hold a partial one and must not be
    // used.
    out.clear_mesh();
    face_surface fs = surface_of(face);
    if (!fs.ok()) return false;
    try {
        // Room for the boundary's points and a little more (rows, seam copies).
        std::size_t boundary = 0, uses = 0;
        for (LOOP* l : face->loops())
            all_coedges(l, [&](COEDGE* c) {
                edge_points pts;
                bool along = true;
                // One less than the points, because a coedge's last point is the next one's first.
                // Four coedges of 5 points give 16 boundary vertices.
                if (edges.coedge_points(c, pts, along)) boundary += pts.n - 1;
                ++uses;
                return true;
            });
        out.reserve(route == direct_route::planar ? boundary + 4 : 2 * boundary + 8);
        out.coedge_runs.reserve(uses);
        // Runs list both ends of each coedge, hence one id more per use than there are boundary
        // vertices.
        out.coedge_ids.reserve(boundary + uses);
        bool ok = false;
        switch (route) {
        case direct_route::planar: ok = fs.kind == surface_plane && mesh_planar(face, fs, edges, out, scratch); break;
        case direct_route::rings: ok = mesh_rings(face, fs, edges, params, out); break;
        case direct_route::apex: ok = mesh_apex(face, fs, edges, params, out); break;
        case direct_route::ruled: ok = mesh_ruled(face, fs, edges, out); break;
        case direct_route::full: ok = mesh_full(fs, params, out); break;
        default: break;
        }
        // A mesher that succeeds without producing a triangle counts as failed too.
        if (!ok || out.counts.empty()) return false;
        if (route != direct_route::planar) orient(out, 0, fs.sign);
        // Long edges are refined before the normals are filled, so vertices added on the way get
        // theirs in the same pass.
        if (params.max_edge > 0) refine_long_edges(out, fs, params.max_edge);
        fill_normals(out, fs);
        edges.keep_runs(out);
        out.sort_coedges();
        return true;
    } catch (Standard_Failure const&) {
        return false;
    }
}

facet_face::coedge_run const* facet_face::find_coedge(COEDGE const* c) const {
    // A face's few runs are looked along; many, once ordered, searched.
    if (!runs_by_coedge.empty()) {
        // runs_by_coedge holds indices ordered by coedge address. It must match coedge_runs: after
        // runs are added or moved, order_runs has to run again before this search can be relied
        // on.
        auto it = std::lower_bound(runs_by_coedge.begin(), runs_by_coedge.end(), c,
                                   [&](int r, COEDGE const* k) { return coedge_runs[static_cast<std::size_t>(r)].coedge < k; });
        if (it == runs_by_coedge.end()) return nullptr;
        coedge_run const& r = coedge_runs[static_cast<std::size_t>(*it)];
        // lower_bound stops at the first address not below c, which may belong to another coedge.
        return r.coedge == c ? &r : nullptr;
    }
    for (coedge_run const& r : coedge_runs)
        if (r.coedge == c) return &r;
    return nullptr;
}

void facet_face::order_runs() {
    // Sorts indices and leaves the runs where they were recorded: runs with coedges at addresses
    // 30, 10, 20 give the order 1, 2, 0.
    runs_by_coedge.resize(coedge_runs.size());
    for (std::size_t i = 0; i < runs_by_coedge.size(); ++i) runs_by_coedge[i] = static_cast<int>(i);
    std::sort(runs_by_coedge.begin(), runs_by_coedge.end(), [&](int a, int b) {
        return coedge_runs[static_cast<std::size_t>(a)].coedge < coedge_runs[static_cast<std::size_t>(b)].coedge;
    });
}

}  // namespace KRV::detail

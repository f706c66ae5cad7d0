// Planar sheets of lines, polylines and circles built in the entity graph: loops
// chained from the curves, nested by containment, outer loops counter-clockwise.
#include "ops/sheet_direct.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/geometry.h"

namespace KRV::detail {

namespace {

// One piece of a boundary: a straight segment or a circular arc (engine parameters).
struct piece {
    // For an arc, a is the point at u0 and b the point at u1.
    gp_Pnt a, b;
    Handle(Geom_Circle) circle;  // null for a straight piece
    // Read only for arcs; a straight piece leaves both at 0.
    double u0 = 0, u1 = 0;
    // The small allowance lets a range of 0 to 2 pi count as full despite rounding. A full circle
    // closes on itself and must stay out of the chaining.
    bool full() const { return !circle.IsNull() && u1 - u0 >= 2 * M_PI - 1e-12; }
};

// Gives a piece a running direction without copying it. It points into the vector of pieces, which
// must not grow once loops are being built.
struct used_piece {
    piece const* p;
    bool reversed;  // runs from b to a
    gp_Pnt const& from() const { return reversed ? p->b : p->a; }
    gp_Pnt const& to() const { return reversed ? p->a : p->b; }
};

// Appends the pieces of one curve, or returns false for a curve this path does not handle: no
// geometry, an unbounded range, or a type other than line, circle or non-rational degree-1 spline.
// Types are compared exactly, so a trimmed-curve wrapper is refused as well.
bool pieces_of(curve const* c, std::vector<piece>& out) {
    Handle(Geom_Curve) const& g = c->data().geom;
    if (g.IsNull()) return false;
    interval r = c->data().engine_range();
    if (!r.finite()) return false;
    double lo = r.start_pt(), hi = r.end_pt();
    Handle(Standard_Type) const& type = g->DynamicType();
    if (type == STANDARD_TYPE(Geom_Line)) {
        out.push_back({g->Value(lo), g->Value(hi), {}, 0, 0});
        return true;
    }
    if (type == STANDARD_TYPE(Geom_Circle)) {
        Handle(Geom_Circle) circ(static_cast<Geom_Circle*>(g.get()));
        out.push_back({g->Value(lo), g->Value(hi), circ, lo, hi});
        return true;
    }
    if (type != STANDARD_TYPE(Geom_BSplineCurve)) return false;
    auto const* poly = static_cast<Geom_BSplineCurve const*>(g.get());
    if (poly->Degree() != 1 || poly->IsRational()) return false;
    // Inside the range a degree-1 spline passes through its pole at each knot (an open
    // one has one pole per knot); only the ends of a trimmed range need evaluating.
    bool const by_pole = !poly->IsPeriodic() && poly->NbPoles() == poly->NbKnots();
    gp_Pnt a = poly->Value(lo);
    for (int k = 1; k <= poly->NbKnots(); ++k) {
        double const u = poly->Knot(k);
        // Knots at the range ends are skipped because both ends are evaluated separately. With
        // knots 0, 1, 2 and a range of 0.5 to 2, the points are taken at 0.5, 1 and 2, giving two
        // pieces.
        if (!(u > lo + 1e-12 && u < hi - 1e-12)) continue;
        gp_Pnt b = by_pole ? poly->Pole(k) : poly->Value(u);
        // Coinciding points would make a piece without direction, from which no line could be
        // built later.
        if (a.SquareDistance(b) > 0) out.push_back({a, b, {}, 0, 0});
        a = b;
    }
    gp_Pnt b = poly->Value(hi);
    if (a.SquareDistance(b) > 0) out.push_back({a, b, {}, 0, 0});
    return true;
}

// Sample points of a loop in its running order.
std::vector<gp_Pnt> outline(std::vector<used_piece> const& loop) {
    // A piece adds its start but not its end, which the next piece supplies; repeated points are
    // avoided that way.
    std::vector<gp_Pnt> pts;
    for (used_piece const& u : loop) {
        if (u.p->circle.IsNull()) {
            pts.push_back(u.from());
            continue;
        }
        // Evenly spaced: one sine and cosine, the rest by turning the radius a step at a time.
        int const n = 24;
        gp_Circ const circ = u.p->circle->Circ();
        gp_XYZ const centre = circ.Location().XYZ();
        gp_XYZ const x = circ.XAxis().Direction().XYZ() * circ.Radius();
        gp_XYZ const y = circ.YAxis().Direction().XYZ() * circ.Radius();
        // A reversed arc starts at u1 and steps backwards, so the samples follow the loop and the
        // area gets the right sign.
        double const w0 = u.reversed ? u.p->u1 : u.p->u0;
        double const step = (u.reversed ? -1.0 : 1.0) * (u.p->u1 - u.p->u0) / n;
        double c = std::cos(w0), s = std::sin(w0);
        double const cs = std::cos(step), ss = std::sin(step);
        for (int k = 0; k < n; ++k) {
            pts.emplace_back(centre + x * c + y * s);
            // The new sine still needs the old cosine, so the new cosine waits in next.
            double const next = c * cs - s * ss;
            s = s * cs + c * ss;
            c = next;
        }
    }
    return pts;
}

// Twice the signed area of the outline about the normal.
double signed_area(std::vector<gp_Pnt> const& pts, gp_Dir const& n) {
    // Sums cross products of neighbouring points; on a closed outline the choice of origin cancels
    // out. A unit square running counter-clockwise about n gives 2, clockwise -2. A full circle of
    // radius 1 gives about 6.21 instead of 6.28, since its 24 chords cut inside it.
    gp_Vec sum(0, 0, 0);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        gp_Pnt const& p = pts[i];
        gp_Pnt const& q = pts[(i + 1) % pts.size()];
        sum += gp_Vec(p.XYZ()).Crossed(gp_Vec(q.XYZ()));
    }
    return sum.Dot(gp_Vec(n));
}

// Whether p lies inside the outline (both in the plane), by crossings in plane coordinates.
bool inside(gp_Pnt const& p, std::vector<gp_Pnt> const& pts, gp_Ax3 const& frame) {
    gp_Vec x(frame.XDirection()), y(frame.YDirection());
    auto uv = [&](gp_Pnt const& q) {
        gp_Vec d(frame.Location(), q);
        return std::pair<double, double>(d.Dot(x), d.Dot(y));
    };
    auto [px, py] = uv(p);
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        auto [xi, yi] = uv(pts[i]);
        auto [xj, yj] = uv(pts[j]);
        // Counts sides crossed to the right of p. Comparing with > on both ends counts a corner at
        // the height of p consistently and skips level sides, so the division never meets a zero.
        // In a unit square, (0.5, 0.5) passes only the side at x = 1, one flip, hence inside.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Picks one of the two opposite normals, so the direction in which the curves were drawn does not
// matter. Z decides unless it is nearly zero, then X, then Y: (0, 0, -1) becomes (0, 0, 1).
gp_Dir conventional(gp_Dir n) {
    double c = std::fabs(n.Z()) > 1e-9 ? n.Z() : std::fabs(n.X()) > 1e-9 ? n.X() : n.Y();
    return c < 0 ? n.Reversed() : n;
}

}  // namespace

// Tries to build the sheet without the engine's algorithms; false means the input does not suit
// this path. The tests come before the first entity is created, so false leaves sheet null and
// nothing to delete. When point is given, normal must be given too, since it is read without a
// test.
bool sheet_directly(std::vector<curve*> const& curves, double tol, position const* point,
                    unit_vector const* normal, BODY*& sheet) {
    sheet = nullptr;
    std::vector<piece> pieces;
    for (curve const* c : curves)
        if (!pieces_of(c, pieces)) return false;
    if (pieces.empty()) return false;

    // The plane: the given one, else one through three points far apart.
    std::vector<gp_Pnt> samples;
    for (piece const& p : pieces) {
        samples.push_back(p.a);
        // An arc can have both ends in the plane and still bulge out of it, so its middle is
        // sampled too.
        if (!p.circle.IsNull()) samples.push_back(p.circle->Value(0.5 * (p.u0 + p.u1)));
    }
    gp_Pnt origin = samples.front();
    gp_Dir n;
    if (point) {
        origin = to_gp(*point);
        n = gp_Dir(normal->x(), normal->y(), normal->z());
    } else {
        if (!pieces.front().circle.IsNull()) {
            n = conventional(pieces.front().circle->Position().Direction());
        } else {
            auto far = [&](auto&& dist) {
                return *std::max_element(samples.begin(), samples.end(),
                                         [&](gp_Pnt const& p, gp_Pnt const& q) { return dist(p) < dist(q); });
            };
            gp_Pnt p1 = far([&](gp_Pnt const& p) { return p.SquareDistance(origin); });
            gp_Vec d1(origin, p1);
            if (d1.Magnitude() <= tol) return false;
            // The cross product grows with the distance from the line along d1, so the largest one
            // marks the point farthest off that line.
            gp_Pnt p2 = far([&](gp_Pnt const& p) { return gp_Vec(origin, p).Crossed(d1).SquareMagnitude(); });
            gp_Vec nv = d1.Crossed(gp_Vec(origin, p2));
            // The length of nv is that of d1 times the offset of p2, so tol is scaled alike. With
            // d1 10 long and p2 4 off the line, 40 is compared with 10 tol, which is 4 against
            // tol.
            if (nv.Magnitude() <= tol * d1.Magnitude()) return false;
            n = conventional(gp_Dir(nv));
        }
    }
    gp_Pln pln(origin, n);
    for (gp_Pnt const& p : samples)
        if (pln.Distance(p) > tol) return false;
    // The samples hold no end points b, so these are tested here. An arc's axis may point either
    // way along n; the signed area later tells how its loop runs.
    for (piece const& p : pieces)
        if (pln.Distance(p.b) > tol || (!p.circle.IsNull() && !p.circle->Position().Direction().IsParallel(n, 1e-9)))
            return false;

    // Loops: full circles alone, the other pieces chained end to start.
    std::vector<std::vector<used_piece>> loops;
    std::vector<bool> used(pieces.size(), false);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        std::vector<used_piece> loop{{&pieces[i], false}};
        if (!pieces[i].full()) {
            // Grows the loop until its end meets its start within tol. For pieces AB, CB, CA the
            // first runs to B, the second is taken reversed to C, and the third returns to A.
            while (loop.back().to().Distance(loop.front().from()) > tol) {
                bool grew = false;
                for (std::size_t k = 0; k < pieces.size() && !grew; ++k) {
                    if (used[k] || pieces[k].full()) continue;
                    for (bool rev : {false, true}) {
                        gp_Pnt const& start = rev ? pieces[k].b : pieces[k].a;
                        if (start.Distance(loop.back().to()) <= tol) {
                            loop.push_back({&pieces[k], rev});
                            used[k] = grew = true;
                            break;
                        }
                    }
                }
                if (!grew) return false;  // open: the engine's path reports it
            }
        }
        loops.push_back(std::move(loop));
    }

    // Nesting: each loop inside the smallest larger loop around it.
    gp_Ax3 frame(origin, n);
    struct loop_info {
        std::vector<gp_Pnt> pts;
        double area;
        // Index into loops of the loop directly around this one, or -1 for none.
        int parent = -1;
        // Number of loops around this one; its parity separates faces from holes.
        int depth = 0;
    };
    std::vector<loop_info> info;
    for (auto const& l : loops) {
        std::vector<gp_Pnt> pts = outline(l);
        info.push_back({pts, signed_area(pts, n)});
    }
    std::vector<std::size_t> order(loops.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Largest first, so a loop's possible parents have their depth set before it is reached.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return std::fabs(info[a].area) > std::fabs(info[b].area); });
    for (std::size_t oi = 0; oi < order.size(); ++oi) {
        std::size_t i = order[oi];
        // One point stands for the whole loop, which holds as long as loops do not cross. A
        // segment's middle is used because a corner may touch another loop, where the crossing
        // count could go either way.
        gp_Pnt probe = loops[i].front().p->circle.IsNull()
                           ? gp_Pnt(0.5 * (loops[i].front().from().XYZ() + loops[i].front().to().XYZ()))
                           : info[i].pts.front();
        // Walks back from the next larger loop, so the first hit is the smallest one around.
        // Circles of radius 3, 2 and 1 about one centre get depths 0, 1 and 2.
        for (std::size_t oj = oi; oj-- > 0;) {
            std::size_t j = order[oj];
            if (inside(probe, info[j].pts, frame)) {
                info[i].parent = static_cast<int>(j);
                info[i].depth = info[j].depth + 1;
                break;
            }
        }
    }

    // The graph: one face per outer loop with its holes.
    sheet = new BODY();
    auto add_loop = [&](FACE* face, std::size_t i, bool counter_clockwise) {
        std::vector<used_piece> l = loops[i];
        // Turning a loop round takes both steps: reversing the order alone would leave
        // neighbouring pieces unjoined. The area sign comes from the loop as chained, and l is a
        // copy, so the stored loop stays as it was.
        if ((info[i].area > 0) != counter_clockwise) {
            std::reverse(l.begin(), l.end());
            for (used_piece& u : l) u.reversed = !u.reversed;
        }
        LOOP* loop = new LOOP();
        face->add_loop(loop);
        VERTEX* first = new VERTEX(to_krv(l.front().from()));
        VERTEX* at = first;
        for (std::size_t k = 0; k < l.size(); ++k) {
            used_piece const& u = l[k];
            // The last piece returns to the first vertex, which closes the loop. A lone full
            // circle therefore starts and ends at the same vertex.
            VERTEX* next = k + 1 == l.size() ? first : new VERTEX(to_krv(u.to()));
            EDGE* e = new EDGE();
            if (u.p->circle.IsNull()) {
                gp_Vec d(u.p->a, u.p->b);
                e->set_geometry(new_curve(new Geom_Line(u.p->a, gp_Dir(d)), false, false));
                // A line's parameter is the distance from its origin, so the bounds are 0 and the
                // length: from (0, 0, 0) to (3, 4, 0) they are 0 and 5.
                e->set_bounds(interval(0.0, d.Magnitude()));
            } else {
                // A new circle is made, so the edge does not share geometry with the input curve.
                e->set_geometry(new_curve(new Geom_Circle(u.p->circle->Circ()), false, false));
                e->set_bounds(interval(u.p->u0, u.p->u1));
            }
            // The edge runs from a to b; the coedge as the loop runs.
            e->set_start(u.reversed ? next : at);
            e->set_end(u.reversed ? at : next);
            COEDGE* c = new COEDGE();
            c->set_edge(e);
            c->set_reversed(u.reversed);
            loop->add_coedge(c);
            at = next;
        }
    };
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // Odd depths are holes and are added with their parent's face. With three nested circles
        // the middle one is a hole in the outer face, and the innermost starts a face of its own.
        if (info[i].depth % 2 != 0) continue;
        // Faces apart from each other: a lump and shell each.
        LUMP* lump = new LUMP();
        SHELL* shell = new SHELL();
        sheet->add_lump(lump);
        lump->add_shell(shell);
        FACE* face = new FACE();
        // The plane's normal is n, the same direction the loop areas were measured about, so outer
        // loops run counter-clockwise about the face normal.
        face->set_geometry(new_surface(new Geom_Plane(frame), false, false));
        shell->add_face(face);
        add_loop(face, i, true);
        // Only direct children become holes; loops nested deeper belong to other faces.
        for (std::size_t k = 0; k < loops.size(); ++k)
            if (info[k].parent == static_cast<int>(i)) add_loop(face, k, false);
    }
    return true;
}

}  // namespace KRV::detail

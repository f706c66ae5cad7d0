// The direct extrusion of planar faces of lines and circular arcs, in the entity graph.
#include "ops/extrude_direct.h"

#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>

#include "address_set.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/attributes.h"
#include "krv/geometry.h"
#include "topology/ring_walk.h"

namespace KRV::detail {

namespace {

gp_Dir dir(vector const& v) { return gp_Dir(v.x(), v.y(), v.z()); }

// The face normal the loops turn about (the surface normal, flipped for a reversed face).
vector face_normal(FACE const* face) {
    vector n = surface_const_xs(face->geometry()).eval_normal(par_pos(0, 0));
    return face->reversed() ? n * -1.0 : n;
}

// Type compares: a down-cast costs a dynamic_cast and a handle.
bool is_circle(curve const* c) {
    Handle(Geom_Curve) const& g = c->data().geom;
    return !g.IsNull() && g->DynamicType() == STANDARD_TYPE(Geom_Circle);
}
bool is_line(curve const* c) {
    Handle(Geom_Curve) const& g = c->data().geom;
    return !g.IsNull() && g->DynamicType() == STANDARD_TYPE(Geom_Line);
}

// One edge of the profile as a loop runs along it, seen about the extrusion's side of the normal.
struct use {
    EDGE* edge;
    bool along;  // runs from the edge's start to its end
    VERTEX* from() const { return along ? edge->start() : edge->end(); }
    VERTEX* to() const { return along ? edge->end() : edge->start(); }
    bool closed() const { return edge->start() == edge->end(); }
};

class builder {
public:
    builder(FACE const* face, vector const& v) : face_(face), v_(v) {
        vector n = face_normal(face);
        s_ = dot(v, n) > 0 ? 1.0 : -1.0;
        up_ = normalise(n * s_);
    }

    outcome run(BODY*& body) {
        body = new BODY();
        LUMP* lump = new LUMP();
        shell_ = new SHELL();
        body->add_lump(lump);
        lump->add_shell(shell_);
        surface const* plane = face_->geometry();
        vector ns = surface_const_xs(plane).eval_normal(par_pos(0, 0));
        FACE* bottom = add_face(copy_surface(*plane, false), dot(ns, up_) > 0, face_);
        surface* top_plane = copy_surface(*plane, false);
        top_plane->data().geom->Translate(to_gp(v_));
        FACE* top = add_face(top_plane, dot(ns, up_) < 0, face_);
        std::vector<use> uses;
        std::vector<EDGE*> bottoms, tops;
        for (LOOP* loop : face_->loops()) {
            uses_of(loop, uses);
            // Each profile edge has one coedge, so it is used once: its images go by position.
            bottoms.clear();
            tops.clear();
            for (use const& u : uses) {
                images& start = images_of(u.edge->start());
                images& end = u.closed() ? start : images_of(u.edge->end());
                bottoms.push_back(copy_edge(u.edge, false, start, end));
                tops.push_back(copy_edge(u.edge, true, start, end));
            }
            LOOP* lb = new LOOP();
            LOOP* lt = new LOOP();
            bottom->add_loop(lb);
            top->add_loop(lt);
            // The bottom faces away from the extrusion: its loop runs the other way round.
            for (std::size_t i = uses.size(); i-- > 0;) add_coedge(lb, bottoms[i], uses[i].along);
            for (std::size_t i = 0; i < uses.size(); ++i) add_coedge(lt, tops[i], !uses[i].along);
            for (std::size_t i = 0; i < uses.size(); ++i) side(uses[i], bottoms[i], tops[i]);
        }
        return {};
    }

private:
    void uses_of(LOOP* loop, std::vector<use>& uses) const {
        uses.clear();
        walk_ring(loop->start(), next_in_ring, [&](COEDGE* c) {
            uses.push_back({c->edge(), !c->reversed()});
            return true;
        });
        if (s_ < 0) {
            std::reverse(uses.begin(), uses.end());
            for (use& u : uses) u.along = !u.along;
        }
    }

    FACE* add_face(surface* geometry, bool reversed, ENTITY const* source) {
        FACE* f = new FACE();
        f->set_geometry(geometry);
        f->set_reversed(reversed);
        inherit_attributes(*source, *f);
        shell_->add_face(f);
        return f;
    }

    static void add_coedge(LOOP* loop, EDGE* edge, bool reversed) {
        COEDGE* c = new COEDGE();
        c->set_edge(edge);
        c->set_reversed(reversed);
        loop->add_coedge(c);
    }

    // The images of a profile vertex: at the bottom, at the top and the edge between.
    struct images {
        VERTEX* bottom = nullptr;
        VERTEX* top = nullptr;
        EDGE* vertical = nullptr;
    };
    images& images_of(VERTEX* v) { return vertices_.emplace(v, images()).first->second; }

    VERTEX* vertex(VERTEX* v, images& i, bool top) {
        VERTEX*& image = top ? i.top : i.bottom;
        if (!image) {
            image = new VERTEX(top ? v->point() + v_ : v->point());
            image->set_tolerance(v->tolerance());
        }
        return image;
    }

    EDGE* copy_edge(EDGE* e, bool top, images& start, images& end) {
        EDGE* copy = new EDGE();
        curve* c = copy_curve(*e->geometry(), false);
        if (top) {
            c->data().geom->Translate(to_gp(v_));
            c->data().cache_line();
        }
        copy->set_geometry(c);
        if (e->has_bounds()) copy->set_bounds(e->bounds());
        copy->set_reversed(e->reversed());
        copy->set_tolerance(e->tolerance());
        copy->set_start(vertex(e->start(), start, top));
        copy->set_end(vertex(e->end(), end, top));
        if (!top) inherit_attributes(*e, *copy);
        return copy;
    }

    // The edge from a profile vertex up to its image.
    EDGE* vertical(VERTEX* v) {
        images& i = images_of(v);
        if (i.vertical) return i.vertical;
        EDGE* e = new EDGE();
        e->set_geometry(new_curve(new Geom_Line(to_gp(v->point()), dir(v_)), false, false));
        e->set_bounds(interval(0.0, v_.len()));
        e->set_start(vertex(v, i, false));
        e->set_end(vertex(v, i, true));
        inherit_attributes(*v, *e);
        return i.vertical = e;
    }

    // The side face swept by one profile edge, facing out of the solid.
    void side(use const& u, EDGE* bottom, EDGE* top) {
        curve const* c = u.edge->geometry();
        FACE* f = nullptr;
        if (is_line(c)) {
            vector t = normalise(u.to()->point() - u.from()->point());
            vector out = normalise(cross(t, v_));
            f = add_face(new_surface(new Geom_Plane(gp_Ax3(to_gp(u.from()->point()), dir(out), dir(t))), false, false),
                         false, u.edge);
        } else {
            auto const* circle = static_cast<Geom_Circle const*>(c->data().geom.get());
            gp_Pnt centre = circle->Location();
            gp_Ax3 axis(centre, dir(up_), circle->Position().XDirection());
            // Material outside the cylinder (a hole, a concave arc) turns the face inward.
            interval b = u.edge->bounds();
            double at = (u.along != u.edge->reversed()) ? b.start_pt() : b.end_pt();
            position p;
            vector d[1];
            curve_const_xs(c).evaluate(at, p, d, 1);
            vector tangent = d[0] * ((u.along != u.edge->reversed()) ? 1.0 : -1.0);
            vector radial = p - to_krv(centre);
            bool inward = dot(cross(tangent, up_), radial) < 0;
            f = add_face(new_surface(new Geom_CylindricalSurface(axis, circle->Radius()), false, false), inward,
                         u.edge);
        }
        if (u.closed()) {
            // A full circle: the band between two circular loops.
            LOOP* lb = new LOOP();
            LOOP* lt = new LOOP();
            f->add_loop(lb);
            f->add_loop(lt);
            add_coedge(lb, bottom, !u.along);
            add_coedge(lt, top, u.along);
            return;
        }
        LOOP* l = new LOOP();
        f->add_loop(l);
        add_coedge(l, bottom, !u.along);
        add_coedge(l, vertical(u.to()), false);
        add_coedge(l, top, u.along);
        add_coedge(l, vertical(u.from()), true);
    }

    FACE const* face_;
    vector v_;
    double s_ = 1.0;
    unit_vector up_;
    SHELL* shell_ = nullptr;
    // A flat map: a node per entry cost more than the entities it maps.
    address_map<VERTEX*, images> vertices_;
};

}  // namespace

bool can_extrude_directly(FACE const* face, vector const& direction) {
    if (!face || !face->geometry() || surface_const_xs(face->geometry()).get_type() != surface_plane) return false;
    if (face->loops().empty()) return false;
    vector n = face_normal(face);
    bool along_normal = cross(normalise(direction), n).len() <= get_resnor() * 10;
    for (LOOP* loop : face->loops()) {
        if (!loop->start()) return false;
        std::size_t size = 0;
        bool closed_edge = false, usable = true;
        walk_ring(loop->start(), next_in_ring, [&](COEDGE* c) {
            ++size;
            EDGE* e = c->edge();
            // A seam or a shared edge (more than this coedge on it) needs the engine.
            usable = e && e->geometry() && e->start() && e->end() && e->bounds().finite() && e->coedge() == c &&
                     !c->partner();
            if (!usable) return false;
            curve const* g = e->geometry();
            usable = is_circle(g) ? along_normal : is_line(g);
            if (e->start() == e->end()) closed_edge = true, usable = usable && is_circle(g);
            return usable;
        });
        if (!usable || (closed_edge && size != 1)) return false;
    }
    return true;
}

outcome extrude_directly(FACE const* face, vector const& direction, BODY*& body) {
    builder b(face, direction);
    return b.run(body);
}

}  // namespace KRV::detail

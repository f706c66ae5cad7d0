// ZKI_AFFINE_TRANSFORM and ZKI_EUCLIDEAN_TRANSFORM: transforms composed into a body's
// transform, baked into its geometry, or moving an entity's geometry in place.
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

#include <cmath>
#include <vector>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"
#include "krv/transform.h"
#include "topology/ring_walk.h"

namespace {

outcome check_body(BODY* body) {
    if (!body) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body)) return outcome(KRV::err::entity_not_found);
    return {};
}

bool rigid(KRV::transf const& t) {
    return !t.shear() && std::fabs(t.scaling() - 1.0) <= KRV::get_resnor();
}

void compose(BODY* body, KRV::transf const& t) {
    if (t.identity()) return;
    body->set_transform(body->transform() ? *body->transform() * t : t);
}

// The geometry a body's topology holds, each piece once: walked down the topology
// (no casts, no general tree walk, no set of what was seen). An edge is taken at the
// coedge its partner ring starts from and a vertex at the first edge meeting it: both
// lie in the body whose topology is walked.
struct body_geometry {
    std::vector<FACE*> faces;
    std::vector<EDGE*> edges;
    std::vector<VERTEX*> vertices;

    explicit body_geometry(BODY* body) {
        auto vertex = [&](VERTEX* v, EDGE* e) {
            if (v && v->edge() == e) vertices.push_back(v);
        };
        auto coedges = [&](COEDGE* start) {
            KRV::detail::walk_ring(start, KRV::detail::next_in_ring, [&](COEDGE* c) {
                EDGE* e = c->edge();
                if (e && e->coedge() == c) {
                    edges.push_back(e);
                    vertex(e->start(), e);
                    if (e->end() != e->start()) vertex(e->end(), e);
                }
                return true;
            });
        };
        for (LUMP* lump : body->lumps())
            for (SHELL* shell : lump->shells()) {
                for (FACE* f : shell->faces()) {
                    faces.push_back(f);
                    for (LOOP* l : f->loops()) coedges(l->start());
                }
                for (WIRE* w : shell->wires()) coedges(w->start());
            }
    }
};

// The moved engine geometry: in place when nothing else holds it, else a moved copy (a
// shallow copy of a body shares its source's geometry).
template <class Geometry>
Handle(Geometry) moved(Handle(Geometry) const& g, gp_Trsf const& trsf) {
    if (g->GetRefCount() == 1) {
        g->Transform(trsf);
        return g;
    }
    return Handle(Geometry)(static_cast<Geometry*>(g->Transformed(trsf).get()));
}

// A rigid motion (no scale, no reflection) baked straight into the graph: vertices,
// curves and surfaces move, their parameters (so edge bounds and p-curves) stay, and only
// the engine's cached shapes go. Entities, senses and attributes are the body's own, as
// the engine's path keeps them. False (nothing changed) for what needs the engine.
bool bake_rigid(BODY* body, KRV::transf const& t) {
    if (t.shear() || t.reflect() || std::fabs(t.scaling() - 1.0) > KRV::get_resnor()) return false;
    gp_Trsf trsf;
    gp_GTrsf general;
    if (!KRV::bridge::engine_transform(t, trsf, general) || trsf.IsNegative() ||
        std::fabs(trsf.ScaleFactor() - 1.0) > KRV::get_resnor())
        return false;
    body_geometry parts(body);
    for (FACE* f : parts.faces) {
        surface* s = f->geometry();
        // An offset surface keeps a base of its own: the engine moves both.
        if (s && (s->data().geom.IsNull() || s->data().offset_base.s)) return false;
    }
    for (EDGE* e : parts.edges)
        if (e->geometry() && e->geometry()->data().geom.IsNull()) return false;
    for (FACE* f : parts.faces) {
        if (surface* s = f->geometry()) s->data().geom = moved(s->data().geom, trsf);
        f->drop_engine();
    }
    for (EDGE* e : parts.edges) {
        if (curve* c = e->geometry()) {
            c->data().geom = moved(c->data().geom, trsf);
            c->data().cache_line();
        }
        e->set_engine(KRV::detail::engine_shape{});
    }
    for (VERTEX* v : parts.vertices) v->set_point(v->point() * t);
    KRV::detail::graph_changed();
    body->clear_transform();
    return true;
}

// Moves the geometry by the body's transform and rebuilds the body in place.
outcome bake(BODY* body) {
    KRV::transf const* t = body->transform();
    if (!t) return {};  // nothing to bake: the body (and its cached shapes) stay as they are
    if (t->identity()) {
        body->clear_transform();
        return {};
    }
    bool baked = false;
    outcome direct = KRV::detail::occt_guarded([&]() -> outcome {
        baked = bake_rigid(body, *t);
        return outcome();
    });
    if (!direct.ok()) return direct;
    if (baked) return {};
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(body, m, false);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        gp_Trsf trsf;
        gp_GTrsf general;
        KRV::bridge::rebuild_options options;
        options.into = body;
        BODY* out = nullptr;
        outcome r;
        if (KRV::bridge::engine_transform(*t, trsf, general)) {
            BRepBuilderAPI_Transform algo(m.shape, trsf, Standard_True);
            if (!algo.IsDone()) return outcome(KRV::err::algorithm_not_done);
            KRV::bridge::shape_history h = KRV::bridge::shape_history::of(algo, m);
            r = KRV::bridge::rebuild(algo.Shape(), out, &h, &m, options);
        } else {
            BRepBuilderAPI_GTransform algo(m.shape, general, Standard_True);
            if (!algo.IsDone()) return outcome(KRV::err::algorithm_not_done);
            KRV::bridge::shape_history h = KRV::bridge::shape_history::of(algo, m);
            r = KRV::bridge::rebuild(algo.Shape(), out, &h, &m, options);
        }
        if (r.ok()) body->clear_transform();
        return r;
    });
}

// A rigid move of an entity's own geometry: points, curves and surfaces move, their
// parameters (and so the p-curves) stay.
outcome move_in_place(ENTITY* entity, KRV::transf const& t) {
    gp_Trsf trsf;
    gp_GTrsf general;
    if (!KRV::bridge::engine_transform(t, trsf, general)) return outcome(KRV::err::bad_argument);
    return KRV::detail::occt_guarded([&]() -> outcome {
        for (ENTITY* e : KRV::collect_tree(entity)) {
            if (auto* v = dynamic_cast<VERTEX*>(e)) {
                v->set_point(v->point() * t);
            } else if (auto* c = dynamic_cast<curve*>(e)) {
                c->data().geom = Handle(Geom_Curve)::DownCast(c->data().geom->Transformed(trsf));
                c->data().cache_line();
                if (auto* edge = dynamic_cast<EDGE*>(c->owner())) edge->drop_engine();
                KRV::detail::graph_changed();
            } else if (auto* s = dynamic_cast<surface*>(e)) {
                s->data().geom = Handle(Geom_Surface)::DownCast(s->data().geom->Transformed(trsf));
                if (auto* f = dynamic_cast<FACE*>(s->owner())) f->drop_engine();
                KRV::detail::graph_changed();
            }
        }
        return outcome();
    });
}

}  // namespace

outcome ZKI_AFFINE_TRANSFORM::apply_transform(BODY* body, KRV::transf const& t, bool keep_flags) {
    KRV_ENTRY("ZKI_AFFINE_TRANSFORM::apply_transform", body, t, keep_flags);
    outcome o = check_body(body);
    if (!o.ok()) return o;
    bool ok = true;
    t.inverse(&ok);
    if (!ok) return outcome(KRV::err::bad_argument);  // a singular map flattens the body
    compose(body, t);
    return {};
}

outcome ZKI_AFFINE_TRANSFORM::apply_transform(BODY* body) {
    KRV_ENTRY("ZKI_AFFINE_TRANSFORM::apply_transform", body);
    outcome o = check_body(body);
    if (!o.ok()) return o;
    return bake(body);
}

outcome ZKI_EUCLIDEAN_TRANSFORM::apply_transform(ENTITY* entity, KRV::transf const& t, int check) {
    KRV_ENTRY("ZKI_EUCLIDEAN_TRANSFORM::apply_transform", entity, t, check);
    if (!entity) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(entity)) return outcome(KRV::err::entity_not_found);
    if (check && !rigid(t)) return outcome(KRV::err::bad_argument);
    if (auto* body = dynamic_cast<BODY*>(entity)) {
        compose(body, t);
        return {};
    }
    if (t.identity()) return {};
    if (!rigid(t)) return outcome(KRV::err::bad_argument);  // parameters would move with a scale
    return move_in_place(entity, t);
}

outcome ZKI_EUCLIDEAN_TRANSFORM::apply_transform(BODY* body, int check) {
    KRV_ENTRY("ZKI_EUCLIDEAN_TRANSFORM::apply_transform", body, check);
    outcome o = check_body(body);
    if (!o.ok()) return o;
    if (check && body->transform() && !rigid(*body->transform())) return outcome(KRV::err::bad_argument);
    return bake(body);
}

outcome ZKI_EUCLIDEAN_TRANSFORM::set_transform(BODY* body, KRV::transf const& t, int check) {
    KRV_ENTRY("ZKI_EUCLIDEAN_TRANSFORM::set_transform", body, t, check);
    outcome o = check_body(body);
    if (!o.ok()) return o;
    bool ok = true;
    t.inverse(&ok);
    if (!ok) return outcome(KRV::err::bad_argument);
    if (t.identity())
        body->clear_transform();
    else
        body->set_transform(t);
    return {};
}

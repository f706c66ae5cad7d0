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
    std::vector<ENTITY*> tree = KRV::collect_tree(body);
    std::vector<VERTEX*> vertices;
    std::vector<curve*> curves;
    std::vector<surface*> surfaces;
    for (ENTITY* e : tree) {
        if (auto* v = dynamic_cast<VERTEX*>(e)) {
            vertices.push_back(v);
        } else if (auto* c = dynamic_cast<curve*>(e)) {
            if (c->data().geom.IsNull()) return false;
            curves.push_back(c);
        } else if (auto* s = dynamic_cast<surface*>(e)) {
            // An offset surface keeps a base of its own: the engine moves both.
            if (s->data().geom.IsNull() || s->data().offset_base.s) return false;
            surfaces.push_back(s);
        } else if (!dynamic_cast<BODY*>(e) && !dynamic_cast<LUMP*>(e) && !dynamic_cast<SHELL*>(e) &&
                   !dynamic_cast<FACE*>(e) && !dynamic_cast<LOOP*>(e) && !dynamic_cast<WIRE*>(e) &&
                   !dynamic_cast<COEDGE*>(e) && !dynamic_cast<EDGE*>(e)) {
            return false;
        }
    }
    // Moved copies of the engine geometry: a shallow copy may share it with another body.
    std::vector<Handle(Geom_Curve)> moved_curves;
    std::vector<Handle(Geom_Surface)> moved_surfaces;
    moved_curves.reserve(curves.size());
    moved_surfaces.reserve(surfaces.size());
    for (curve* c : curves)
        moved_curves.push_back(Handle(Geom_Curve)(static_cast<Geom_Curve*>(c->data().geom->Transformed(trsf).get())));
    for (surface* s : surfaces)
        moved_surfaces.push_back(
            Handle(Geom_Surface)(static_cast<Geom_Surface*>(s->data().geom->Transformed(trsf).get())));
    for (std::size_t i = 0; i < curves.size(); ++i) {
        curves[i]->data().geom = moved_curves[i];
        curves[i]->data().cache_line();
        if (auto* edge = dynamic_cast<EDGE*>(curves[i]->owner())) edge->drop_engine();
    }
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        surfaces[i]->data().geom = moved_surfaces[i];
        if (auto* face = dynamic_cast<FACE*>(surfaces[i]->owner())) face->drop_engine();
    }
    for (VERTEX* v : vertices) v->set_point(v->point() * t);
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

// ZKI_AFFINE_TRANSFORM and ZKI_EUCLIDEAN_TRANSFORM: transforms composed into a body's
// transform, baked into its geometry, or moving an entity's geometry in place.
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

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

// Moves the geometry by the body's transform and rebuilds the body in place.
outcome bake(BODY* body) {
    KRV::transf const* t = body->transform();
    if (!t) return {};  // nothing to bake: the body (and its cached shapes) stay as they are
    if (t->identity()) {
        body->clear_transform();
        return {};
    }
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

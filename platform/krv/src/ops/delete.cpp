// ZKI_DELETE: deleting entities with what they own, never twice and never leaving
// a surviving entity pointing at a deleted one.
#include "kernel_state.h"
#include "krv/geometry.h"
#include "krv/operations.h"
#include "krv/testing.h"

namespace {

// Takes the root out of whatever owns or uses it.
void unlink_root(ENTITY* root) {
    if (auto l = dynamic_cast<LUMP*>(root)) {
        if (l->body()) l->body()->remove_lump(l);
    } else if (auto s = dynamic_cast<SHELL*>(root)) {
        if (s->lump()) s->lump()->remove_shell(s);
    } else if (auto f = dynamic_cast<FACE*>(root)) {
        if (f->shell()) f->shell()->remove_face(f);
    } else if (auto w = dynamic_cast<WIRE*>(root)) {
        if (w->shell()) w->shell()->remove_wire(w);
    } else if (auto lp = dynamic_cast<LOOP*>(root)) {
        if (lp->face()) lp->face()->remove_loop(lp);
    } else if (auto c = dynamic_cast<COEDGE*>(root)) {
        if (c->loop()) c->loop()->remove_coedge(c);
        if (c->wire()) c->wire()->remove_coedge(c);
    } else if (auto e = dynamic_cast<EDGE*>(root)) {
        for (COEDGE* c : e->coedges()) c->set_edge(nullptr);
    } else if (auto v = dynamic_cast<VERTEX*>(root)) {
        std::vector<EDGE*> edges = v->edges().to_vector();
        for (EDGE* e : edges) {
            if (e->start() == v) e->set_start(nullptr);
            if (e->end() == v) e->set_end(nullptr);
        }
    } else if (auto cu = dynamic_cast<curve*>(root)) {
        if (auto e = dynamic_cast<EDGE*>(cu->owner()); e && KRV::is_alive(e)) e->set_geometry(nullptr);
    } else if (auto su = dynamic_cast<surface*>(root)) {
        if (auto f = dynamic_cast<FACE*>(su->owner()); f && KRV::is_alive(f)) f->set_geometry(nullptr);
    }
}

// True when some coedge of the edge's partner ring is outside the walk.
bool used_outside(EDGE const* edge, KRV::detail::tree_walk const& walk) {
    COEDGE* const head = edge->coedge();
    COEDGE* c = head;
    do {
        if (!c) return false;
        if (!walk.contains(c)) return true;
        c = c->partner();
    } while (c != head);
    return false;
}

bool used_outside(VERTEX const* v, KRV::detail::tree_walk const& walk) {
    for (EDGE* e : v->edges())
        if (!walk.contains(e)) return true;
    return false;
}

}  // namespace

outcome ZKI_DELETE::delete_all(ENTITY* entity) {
    KRV_ENTRY("ZKI_DELETE::delete_all", entity);
    if (!entity) return outcome(KRV::err::null_argument);
    using namespace KRV::detail;
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!entity_alive(entity)) return outcome(KRV::err::entity_not_found);

    unlink_root(entity);
    // The walk's set is the doomed part; nothing below walks again before the deletion.
    tree_walk const doomed = walk_tree(entity);

    // Shared parts still used from outside the tree survive: edges of coedges that
    // stay, then vertices of edges that stay.
    for (bool changed = true; changed;) {
        changed = false;
        for (ENTITY* e : doomed.entities) {
            if (!doomed.contains(e)) continue;
            bool keep = false;
            if (auto edge = dynamic_cast<EDGE*>(e)) {
                keep = used_outside(edge, doomed);
                if (keep && edge->geometry()) doomed.drop(edge->geometry());
            } else if (auto v = dynamic_cast<VERTEX*>(e)) {
                keep = used_outside(v, doomed);
            }
            if (keep) {
                doomed.drop(e);
                changed = true;
            }
        }
    }
    // Cut the links from survivors into the doomed part.
    for (ENTITY* e : doomed.entities) {
        if (!doomed.contains(e)) continue;
        if (auto c = dynamic_cast<COEDGE*>(e)) {
            if (c->edge() && !doomed.contains(c->edge())) c->set_edge(nullptr);
        } else if (auto edge = dynamic_cast<EDGE*>(e)) {
            if (edge->start() && !doomed.contains(edge->start())) edge->set_start(nullptr);
            if (edge->end() && !doomed.contains(edge->end())) edge->set_end(nullptr);
        }
    }
    // Each entity is listed once and destructors never cascade.
    for (ENTITY* e : doomed.entities)
        if (doomed.contains(e)) delete e;
    return {};
}

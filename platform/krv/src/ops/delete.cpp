// ZKI_DELETE: deleting entities with what they own, never twice and never leaving
// a surviving entity pointing at a deleted one.
#include <unordered_set>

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
        std::vector<EDGE*> edges = v->edges();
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

}  // namespace

outcome ZKI_DELETE::delete_all(ENTITY* entity) {
    KRV_ENTRY("ZKI_DELETE::delete_all", entity);
    if (!entity) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(entity)) return outcome(KRV::err::entity_not_found);

    unlink_root(entity);
    std::vector<ENTITY*> tree = KRV::collect_tree(entity);
    std::unordered_set<ENTITY*> doomed(tree.begin(), tree.end());

    // Shared parts still used from outside the tree survive: edges of coedges that
    // stay, then vertices of edges that stay.
    for (bool changed = true; changed;) {
        changed = false;
        for (ENTITY* e : tree) {
            if (!doomed.count(e)) continue;
            bool keep = false;
            if (auto edge = dynamic_cast<EDGE*>(e)) {
                for (COEDGE* c : edge->coedges()) keep = keep || !doomed.count(c);
                if (keep && edge->geometry()) doomed.erase(edge->geometry());
            } else if (auto v = dynamic_cast<VERTEX*>(e)) {
                for (EDGE* ed : v->edges()) keep = keep || !doomed.count(ed);
            }
            if (keep) {
                doomed.erase(e);
                changed = true;
            }
        }
    }
    // Cut the links from survivors into the doomed part.
    for (ENTITY* e : tree) {
        if (!doomed.count(e)) continue;
        if (auto c = dynamic_cast<COEDGE*>(e)) {
            if (c->edge() && !doomed.count(c->edge())) c->set_edge(nullptr);
        } else if (auto edge = dynamic_cast<EDGE*>(e)) {
            if (edge->start() && !doomed.count(edge->start())) edge->set_start(nullptr);
            if (edge->end() && !doomed.count(edge->end())) edge->set_end(nullptr);
        }
    }
    for (ENTITY* e : tree)
        if (doomed.count(e) && KRV::is_alive(e)) delete e;
    return {};
}

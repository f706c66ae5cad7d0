// ZKI_HEAL: edges on curves with corners split into one edge per smooth piece.
#include <Geom_BSplineCurve.hxx>

#include <algorithm>

#include "geometry/geometry_impl.h"
#include "krv/attributes.h"
#include "krv/geometry.h"
#include "krv/history.h"
#include "krv/repair.h"
#include "krv/testing.h"

namespace {

// Kernel parameters strictly inside the edge where its B-spline has a corner
// (a knot of full multiplicity), ascending.
std::vector<double> corner_params(EDGE const* e) {
    std::vector<double> out;
    curve const* c = e->geometry();
    if (!c) return out;
    // The down-cast is null for other curve types, such as lines and circles, which therefore
    // report no corners.
    Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(c->data().geom);
    if (bs.IsNull()) return out;
    KRV::interval range = e->bounds();
    double tol = KRV::get_resabs();
    // The first and last knots are the curve's ends, not corners, so the loop leaves them out.
    for (int i = 2; i < bs->NbKnots(); ++i) {
        // Continuity at a knot is degree minus multiplicity: a cubic with a double knot is still
        // C1 and stays whole, with a triple knot it is only C0 and is split.
        if (bs->Multiplicity(i) < bs->Degree()) continue;
        double t = c->data().to_kernel(bs->Knot(i));
        // The margin keeps a corner at an end of the edge from producing a piece of almost no
        // length.
        if (t > range.start_pt() + tol && t < range.end_pt() - tol) out.push_back(t);
    }
    // split_edge takes neighbouring breaks as the ends of a piece, so they must ascend even if
    // to_kernel reverses the knot order.
    std::sort(out.begin(), out.end());
    return out;
}

// Puts `added` beside `at` in its loop or wire: after it when `after`, else before.
template <class Owner>
void insert_beside(Owner* owner, COEDGE* at, std::vector<COEDGE*> const& added, bool after) {
    std::vector<COEDGE*> order = owner->coedges();
    COEDGE* start = owner->start();
    std::vector<COEDGE*> result;
    for (COEDGE* c : order) {
        if (c == at && !after) result.insert(result.end(), added.begin(), added.end());
        result.push_back(c);
        if (c == at && after) result.insert(result.end(), added.begin(), added.end());
    }
    // The owner is emptied and refilled in the new order, which is why the old order and start
    // were saved first.
    for (COEDGE* c : order) owner->remove_coedge(c);
    for (COEDGE* c : result) owner->add_coedge(c);
    // Pieces put before the first coedge would otherwise take over the start. Owners without
    // set_start skip this at compile time.
    if constexpr (requires { owner->set_start(start); }) owner->set_start(start);
}

// Keeps e as the first piece and adds one edge per break. Breaks must be ascending and strictly
// inside the range: [0, 3] with breaks 1 and 2 gives ts 0, 1, 2, 3, hence three pieces and two new
// vertices between low and high.
void split_edge(EDGE* e, std::vector<double> const& breaks) {
    curve* c = e->geometry();
    KRV::interval range = e->bounds();
    bool rev = e->reversed();
    // Bounds follow the curve, while start and end follow the edge, so a reversed edge has its end
    // vertex at the low parameter.
    VERTEX* low = rev ? e->end() : e->start();
    VERTEX* high = rev ? e->start() : e->end();
    std::vector<double> ts{range.start_pt()};
    ts.insert(ts.end(), breaks.begin(), breaks.end());
    ts.push_back(range.end_pt());

    // Pieces in curve order; the first is the edge itself.
    std::vector<EDGE*> pieces{e};
    std::vector<VERTEX*> joints{low};
    for (std::size_t i = 1; i + 1 < ts.size(); ++i) {
        KRV::position p;
        KRV::curve_const_xs(c).evaluate(ts[i], p);
        joints.push_back(new VERTEX(p));
    }
    joints.push_back(high);
    for (std::size_t i = 1; i + 1 < ts.size(); ++i) {
        EDGE* piece = new EDGE();
        // Each new edge gets its own copy of the curve, since e keeps the original.
        piece->set_geometry(KRV::detail::copy_curve(*c, false));
        piece->set_reversed(rev);
        piece->set_tolerance(e->tolerance());
        KRV::split_attributes(*e, *piece, false);
        pieces.push_back(piece);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EDGE* piece = pieces[i];
        // For i = 0 this shortens e itself, so the full range and the end vertices had to be read
        // before.
        piece->set_bounds(KRV::interval(ts[i], ts[i + 1]));
        VERTEX* a = joints[i];
        VERTEX* b = joints[i + 1];
        piece->set_start(rev ? b : a);
        piece->set_end(rev ? a : b);
    }
    // Every use of the edge runs through all pieces, in its own direction.
    for (COEDGE* use : e->coedges()) {
        // The p-curve described the whole edge and no longer fits the shortened one.
        use->set_pcurve(nullptr);
        // Equal flags cancel out, so the coedge runs with rising curve parameter. With pieces e,
        // p1, p2 it then reads e, p1, p2; otherwise p2, p1, e, with the added ones reversed and
        // put before e.
        bool along = use->reversed() == rev;
        std::vector<COEDGE*> added;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            COEDGE* piece_use = new COEDGE();
            piece_use->set_edge(pieces[i]);
            piece_use->set_reversed(use->reversed());
            added.push_back(piece_use);
        }
        if (!along) std::reverse(added.begin(), added.end());
        if (use->loop()) insert_beside(use->loop(), use, added, along);
        else if (use->wire()) insert_beside(use->wire(), use, added, along);
    }
}

}  // namespace

namespace ZKI_HEAL {

outcome decompose_composite_curves(ENTITY* entity) {
    KRV_ENTRY("ZKI_HEAL::decompose_composite_curves", entity);
    if (!entity) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(entity)) return outcome(KRV::err::entity_not_found);
    std::vector<EDGE*> edges;
    // Edges are gathered before any split, so the loop below does not meet the pieces it creates.
    for (ENTITY* x : KRV::collect_tree(entity))
        if (auto ed = dynamic_cast<EDGE*>(x)) edges.push_back(ed);
    // New pieces belong to the entity's stream.
    HISTORY_STREAM* previous = nullptr;
    HISTORY_STREAM* own = nullptr;
    ZKI_HISTORY::get_default(previous);
    if (!entity->is_free_standing()) ZKI_HISTORY::get_history_from_entity(entity, own);
    // A free-standing entity, or one with no stream found, leaves the current default in force.
    ZKI_HISTORY::set_default(own ? own : previous);
    for (EDGE* e : edges) {
        std::vector<double> breaks = corner_params(e);
        if (!breaks.empty()) split_edge(e, breaks);
    }
    // The default stream is shared state: any return added after the switch must restore it too.
    ZKI_HISTORY::set_default(previous);
    return {};
}

}  // namespace ZKI_HEAL

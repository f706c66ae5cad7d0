// ZKI_EXT_FACET_ENTITY: options, compute (the solid definitions copied into a private
// graph and meshed by the body faceter) and delivery of the results with the solid
// definitions' own faces and coedges.
#include <algorithm>
#include <cmath>

#include "facet/ext_facet_impl.h"
#include "krv/errors.h"
#include "krv/testing.h"

using KRV::detail::ext_facet_state;

ZKI_EXT_FACET_ENTITY::ext_face_output::~ext_face_output() = default;
// The three defaults answer go_on, so a derived output overrides just the callbacks it cares
// about.
ZKI_EXT_FACET_ENTITY::callback_outcome ZKI_EXT_FACET_ENTITY::ext_face_output::start_face(KRV::soliddef::sface*) {
    return go_on;
}
ZKI_EXT_FACET_ENTITY::callback_outcome ZKI_EXT_FACET_ENTITY::ext_face_output::output_facet_vertices(
    int, facet_vertex* const*) {
    return go_on;
}
ZKI_EXT_FACET_ENTITY::callback_outcome ZKI_EXT_FACET_ENTITY::ext_face_output::output_facet(int, facet_vertex**) {
    return go_on;
}

ZKI_EXT_FACET_ENTITY::ZKI_EXT_FACET_ENTITY(int count, KRV::soliddef::sbody const* const* bodies)
    : state_(std::make_unique<ext_facet_state>()) {
    // A null array leaves the list empty. Null elements are stored as they come; compute() reports
    // both cases. Just the pointers are kept, so the solid definitions must stay alive for
    // compute().
    for (int i = 0; bodies && i < count; ++i) state_->bodies.push_back(bodies[i]);
}

// Defaulted here because unique_ptr needs the complete ext_facet_state to delete it.
ZKI_EXT_FACET_ENTITY::~ZKI_EXT_FACET_ENTITY() = default;

namespace {

// Null stands for no particular entity and passes. Otherwise the address must be that of a listed
// body, so a face or coedge of such a body is refused.
bool one_of(KRV::soliddef::stopology const* e, std::vector<KRV::soliddef::sbody const*> const& bodies) {
    return !e || std::find(bodies.begin(), bodies.end(), e) != bodies.end();
}

// Hands the body faceter's faces on as the solid definitions' faces.
class face_relay : public ZKI_FACET_ENTITY::face_output {
public:
    face_relay(KRV::detail::soliddef_graph const& graph, ZKI_EXT_FACET_ENTITY::ext_face_output& output)
        : graph_(graph), output_(output) {}
    ZKI_FACET_ENTITY::callback_outcome start_face(FACE* face) override {
        // A test hook: with this failure point armed, delivery stops at the face before the
        // caller's output hears of it.
        if (KRV::testing::failure_injected(KRV::testing::points::ext_facet_face_fails)) return ZKI_FACET_ENTITY::abort;
        return output_.start_face(graph_.sface_of(face));
    }
    ZKI_FACET_ENTITY::callback_outcome output_facet_vertices(int count, ZKI_FACET_ENTITY::facet_vertex* const* vertices) override {
        return output_.output_facet_vertices(count, vertices);
    }
    ZKI_FACET_ENTITY::callback_outcome output_facet(int count, ZKI_FACET_ENTITY::facet_vertex** corners) override {
        return output_.output_facet(count, corners);
    }

private:
    KRV::detail::soliddef_graph const& graph_;
    ZKI_EXT_FACET_ENTITY::ext_face_output& output_;
};

}  // namespace

outcome ZKI_EXT_FACET_ENTITY::set_tol(double tol, KRV::soliddef::stopology const* entity) {
    KRV_ENTRY("ZKI_EXT_FACET_ENTITY::set_tol", tol, entity);
    // Written as !(tol >= 0) so that NaN fails too; isfinite then rules out infinity. Zero is
    // accepted and later means a derived tolerance.
    if (!(tol >= 0) || !std::isfinite(tol) || !one_of(entity, state_->bodies)) return outcome(KRV::err::bad_argument);
    // One value serves all bodies; entity is checked but not stored. Options are read in
    // compute(), so results already made do not change.
    state_->opt.tol = tol;
    return {};
}

outcome ZKI_EXT_FACET_ENTITY::set_normal_tol(double degrees, KRV::soliddef::stopology const* entity) {
    KRV_ENTRY("ZKI_EXT_FACET_ENTITY::set_normal_tol", degrees, entity);
    // NaN fails the first test and infinity the second, so the stored angle lies in 0 to 180.
    if (!(degrees >= 0) || degrees > 180 || !one_of(entity, state_->bodies)) return outcome(KRV::err::bad_argument);
    state_->opt.normal_deg = degrees;
    return {};
}

outcome ZKI_EXT_FACET_ENTITY::set_max_facet_edge_count(int count) {
    KRV_ENTRY("ZKI_EXT_FACET_ENTITY::set_max_facet_edge_count", count);
    if (count != 3 && count != 4) return outcome(KRV::err::bad_argument);
    state_->opt.max_edges = count;
    return {};
}

outcome ZKI_EXT_FACET_ENTITY::set_index_mode(int mode) {
    KRV_ENTRY("ZKI_EXT_FACET_ENTITY::set_index_mode", mode);
    if (mode < 0 || mode > 2) return outcome(KRV::err::bad_argument);
    state_->opt.index_mode = mode;
    return {};
}

outcome ZKI_EXT_FACET_ENTITY::compute() {
    KRV_ENTRY("ZKI_EXT_FACET_ENTITY::compute", static_cast<int>(state_->bodies.size()));
    ext_facet_state& st = *state_;
    // Old results go before the graph they were made from. From here an early return leaves no
    // faceter, and the getters then answer faceting_failed rather than deliver stale facets.
    st.faceter.reset();
    st.graph.clear();
    if (st.bodies.empty()) return outcome(KRV::err::bad_argument);
    if (std::find(st.bodies.begin(), st.bodies.end(), nullptr) != st.bodies.end())
        return outcome(KRV::err::null_argument);
    outcome o = st.graph.build(st.bodies);
    if (!o.ok()) return o;
    std::vector<BODY*>& bodies = st.graph.bodies();
    // Held locally until everything has succeeded, so state_ never shows a faceter whose compute()
    // failed.
    auto faceter = std::make_unique<ZKI_FACET_ENTITY>(static_cast<int>(bodies.size()), bodies.data());
    // The values were checked by the setters here; the body faceter takes them all.
    if (st.opt.tol > 0) o = faceter->set_tol(st.opt.tol);
    // Each step runs only while o is still good, so the first failure skips the rest and is the
    // one reported.
    if (o.ok()) o = faceter->set_normal_tol(st.opt.normal_deg);
    if (o.ok()) o = faceter->set_max_facet_edge_count(st.opt.max_edges);
    if (o.ok()) o = faceter->set_index_mode(st.opt.index_mode);
    if (o.ok()) o = faceter->compute();
    if (!o.ok()) {
        st.graph.clear();
        return o;
    }
    st.faceter = std::move(faceter);
    return {};
}

outcome ZKI_EXT_FACET_ENTITY::get_face_results(KRV::soliddef::sface* face, ext_face_output& output) {
    KRV_ENTRY("ZKI_EXT_FACET_ENTITY::get_face_results", face);
    ext_facet_state& st = *state_;
    if (!st.faceter) return outcome(KRV::err::faceting_failed);
    FACE* mine = nullptr;
    if (face) {
        // A face without surface geometry was skipped by add_face and has no copy, so asking for
        // it ends in entity_not_found. A null face is handed on as null.
        mine = st.graph.face_of(face);
        if (!mine) return outcome(KRV::err::entity_not_found);
    }
    face_relay relay(st.graph, output);
    return st.faceter->get_face_results(mine, relay);
}

outcome ZKI_EXT_FACET_ENTITY::get_coedge_results(KRV::soliddef::scoedge* coedge,
                                                 KRV::krv_array<facet_vertex>& vertices) {
    KRV_ENTRY("ZKI_EXT_FACET_ENTITY::get_coedge_results", coedge);
    // Emptied before the checks, so an error never leaves vertices from an earlier call in the
    // caller's array.
    vertices.resize(0);
    ext_facet_state& st = *state_;
    if (!coedge) return outcome(KRV::err::null_argument);
    if (!st.faceter) return outcome(KRV::err::faceting_failed);
    // Coedges on point-like edges without a curve were left out of the graph and are therefore not
    // found.
    COEDGE* mine = st.graph.coedge_of(coedge);
    if (!mine) return outcome(KRV::err::entity_not_found);
    return st.faceter->get_coedge_results(mine, vertices);
}

void ZKI_EXT_FACET_ENTITY::get_result_counts(int& vertices, int& facets, int& corners) const {
    // Zeroed first, so the counts are 0 when there is no successful compute() behind them.
    vertices = facets = corners = 0;
    if (state_->faceter) state_->faceter->get_result_counts(vertices, facets, corners);
}

// ZKI_FACET_ENTITY: options, compute (direct path first choice, the engine's mesher for
// the rest) and delivery of the results through the caller's callbacks.
#include <algorithm>
#include <cmath>

#include "facet/facet_impl.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/errors.h"
#include "krv/operations.h"
#include "krv/testing.h"

using KRV::detail::facet_face;
using KRV::detail::facet_state;

// ---- facet_vertex and face_output -------------------------------------------------------

KRV::position const& ZKI_FACET_ENTITY::facet_vertex::point() const { return face_->points[local_]; }

int ZKI_FACET_ENTITY::facet_vertex::index() const { return face_->offset + local_; }

outcome ZKI_FACET_ENTITY::facet_vertex::get_normal(double& x, double& y, double& z) const {
    if (!face_) return outcome(KRV::err::null_argument);
    KRV::vector const& n = face_->normals[local_];
    if (n.is_zero(1e-12)) return outcome(KRV::err::evaluation_failed);
    x = n.x();
    y = n.y();
    z = n.z();
    return {};
}

outcome ZKI_FACET_ENTITY::facet_vertex::get_uv(double& u, double& v) const {
    if (!face_) return outcome(KRV::err::null_argument);
    KRV::par_pos const& e = face_->uv[local_];
    if (face_->geometry) face_->geometry->data().to_kernel(e.u(), e.v(), u, v);
    else {
        u = e.u();
        v = e.v();
    }
    return {};
}

ZKI_FACET_ENTITY::face_output::~face_output() = default;
ZKI_FACET_ENTITY::callback_outcome ZKI_FACET_ENTITY::face_output::start_face(FACE*) { return go_on; }
ZKI_FACET_ENTITY::callback_outcome ZKI_FACET_ENTITY::face_output::output_facet_vertices(int, facet_vertex* const*) {
    return go_on;
}
ZKI_FACET_ENTITY::callback_outcome ZKI_FACET_ENTITY::face_output::output_facet(int, facet_vertex**) { return go_on; }

// ---- options --------------------------------------------------------------------------------

ZKI_FACET_ENTITY::ZKI_FACET_ENTITY(int count, BODY** bodies) : state_(std::make_unique<facet_state>()) {
    for (int i = 0; bodies && i < count; ++i) state_->bodies.push_back(bodies[i]);
}

ZKI_FACET_ENTITY::~ZKI_FACET_ENTITY() = default;

namespace {
bool one_of(ENTITY* e, std::vector<BODY*> const& bodies) {
    return !e || std::find(bodies.begin(), bodies.end(), e) != bodies.end();
}
}  // namespace

outcome ZKI_FACET_ENTITY::set_tol(double tol, ENTITY* entity) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_tol", tol, entity);
    if (!(tol > 0) || !std::isfinite(tol) || !one_of(entity, state_->bodies)) return outcome(KRV::err::bad_argument);
    state_->opt.tol = tol;
    return {};
}

outcome ZKI_FACET_ENTITY::set_normal_tol(double degrees, ENTITY* entity) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_normal_tol", degrees, entity);
    if (!(degrees >= 0) || degrees > 180 || !one_of(entity, state_->bodies)) return outcome(KRV::err::bad_argument);
    state_->opt.normal_deg = degrees;
    return {};
}

outcome ZKI_FACET_ENTITY::set_max_edge_length(double length, ENTITY* entity) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_max_edge_length", length, entity);
    if (!(length > 0) || !std::isfinite(length) || !one_of(entity, state_->bodies))
        return outcome(KRV::err::bad_argument);
    state_->opt.max_edge = length;
    return {};
}

outcome ZKI_FACET_ENTITY::set_grid_aspect_ratio(double ratio, ENTITY* entity) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_grid_aspect_ratio", ratio, entity);
    if (!(ratio == 0 || ratio >= 1) || !std::isfinite(ratio) || !one_of(entity, state_->bodies))
        return outcome(KRV::err::bad_argument);
    state_->opt.aspect = ratio;
    return {};
}

outcome ZKI_FACET_ENTITY::set_index_mode(int mode) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_index_mode", mode);
    if (mode < 0 || mode > 2) return outcome(KRV::err::bad_argument);
    state_->opt.index_mode = mode;
    return {};
}

outcome ZKI_FACET_ENTITY::set_smoothing(int smoothing) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_smoothing", smoothing);
    if (smoothing < 0 || smoothing > 1) return outcome(KRV::err::bad_argument);
    state_->opt.smoothing = smoothing;
    return {};
}

outcome ZKI_FACET_ENTITY::set_quad_dominant(bool quad_dominant) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_quad_dominant", quad_dominant);
    state_->opt.quad = quad_dominant;
    return {};
}

outcome ZKI_FACET_ENTITY::set_max_facet_edge_count(int count) {
    KRV_ENTRY("ZKI_FACET_ENTITY::set_max_facet_edge_count", count);
    if (count != 3 && count != 4) return outcome(KRV::err::bad_argument);
    state_->opt.max_edges = count;
    return {};
}

void ZKI_FACET_ENTITY::set_engine_only(bool engine_only) { state_->opt.engine_only = engine_only; }
int ZKI_FACET_ENTITY::direct_face_count() const { return state_->direct; }
int ZKI_FACET_ENTITY::engine_face_count() const { return state_->engine; }

void ZKI_FACET_ENTITY::get_result_counts(int& vertices, int& facets, int& corners) const {
    vertices = facets = corners = 0;
    if (!state_->computed) return;
    for (KRV::detail::facet_face const& f : state_->faces) {
        vertices += static_cast<int>(f.points.size());
        facets += static_cast<int>(f.counts.size());
        corners += static_cast<int>(f.corners.size());
    }
}

// ---- compute --------------------------------------------------------------------------------

namespace {

double default_tolerance(std::vector<BODY*> const& bodies) {
    KRV::box all;
    for (BODY* b : bodies) {
        KRV::box one;
        if (ZKI_BBOX::get_box(b, one).ok()) all |= one;
    }
    double d = std::sqrt(all.diameter_sq());
    return d > 0 ? 0.002 * d : 0.01;
}

// Places the face in model space.
void place(facet_face& f, KRV::transf const& t) {
    for (KRV::position& p : f.points) p *= t;
    for (KRV::vector& n : f.normals) {
        n *= t;
        if (!n.is_zero(1e-300)) n = KRV::normalise(n);
    }
    if (t.affine().determinant() < 0) {
        // A reflection turns the facets over: keep them counter-clockwise from outside.
        std::size_t at = 0;
        for (unsigned char c : f.counts) {
            std::reverse(f.corners.begin() + static_cast<long>(at) + 1, f.corners.begin() + static_cast<long>(at) + c);
            at += c;
        }
    }
}

}  // namespace

outcome ZKI_FACET_ENTITY::compute() {
    KRV_ENTRY("ZKI_FACET_ENTITY::compute", static_cast<int>(state_->bodies.size()));
    facet_state& st = *state_;
    st.computed = false;
    st.faces.clear();
    st.face_index.clear();
    st.direct = st.engine = 0;
    if (st.bodies.empty()) return outcome(KRV::err::bad_argument);
    for (BODY* b : st.bodies) {
        if (!b) return outcome(KRV::err::null_argument);
        if (!KRV::is_alive(b)) return outcome(KRV::err::entity_not_found);
    }
    KRV::detail::facet_params prm;
    prm.tol = st.opt.tol > 0 ? st.opt.tol : default_tolerance(st.bodies);
    prm.angle = st.opt.normal_deg > 0 ? st.opt.normal_deg * M_PI / 180.0 : 0.0;
    prm.max_edge = st.opt.max_edge;
    prm.aspect = st.opt.aspect;

    std::vector<std::size_t> first_of_body;
    for (BODY* b : st.bodies) {
        first_of_body.push_back(st.faces.size());
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(b)) {
            st.face_index.emplace(f, st.faces.size());
            st.faces.emplace_back();
            st.faces.back().face = f;
        }
    }
    first_of_body.push_back(st.faces.size());
    std::vector<char> by_engine(st.faces.size(), 0);
    for (std::size_t i = 0; i < st.faces.size(); ++i)
        by_engine[i] = st.opt.engine_only || !KRV::detail::direct_candidate(st.faces[i].face);

    // A face that the direct path gives up on late goes to the engine's mesher, and the
    // body starts over so that its edges are the engine's for every neighbour.
    for (int round = 0;; ++round) {
        KRV::detail::edge_cache edges(prm);
        bool again = false;
        for (std::size_t b = 0; b < st.bodies.size() && !again; ++b) {
            std::vector<FACE*> engine_faces;
            std::vector<std::size_t> engine_slots;
            for (std::size_t i = first_of_body[b]; i < first_of_body[b + 1]; ++i)
                if (by_engine[i]) {
                    engine_faces.push_back(st.faces[i].face);
                    engine_slots.push_back(i);
                }
            if (!engine_faces.empty()) {
                std::vector<facet_face> meshed(engine_faces.size());
                if (!KRV::detail::mesh_by_engine(st.bodies[b], engine_faces, edges, prm, meshed))
                    return outcome(KRV::err::faceting_failed);
                for (std::size_t k = 0; k < engine_slots.size(); ++k) {
                    meshed[k].face = engine_faces[k];
                    st.faces[engine_slots[k]] = std::move(meshed[k]);
                }
            }
            for (std::size_t i = first_of_body[b]; i < first_of_body[b + 1]; ++i) {
                if (by_engine[i]) continue;
                facet_face& f = st.faces[i];
                if (!KRV::detail::mesh_direct(f.face, edges, prm, f)) {
                    by_engine[i] = 1;
                    again = true;
                    break;
                }
                if (st.opt.quad && st.opt.max_edges >= 4 && f.face->geometry()->type() == KRV::surface_plane)
                    KRV::detail::join_quads(f);
            }
        }
        if (!again) break;
        if (round > static_cast<int>(st.faces.size())) return outcome(KRV::err::faceting_failed);
    }
    int offset = 0;
    for (std::size_t b = 0; b < st.bodies.size(); ++b) {
        KRV::transf const* t = st.bodies[b]->transform();
        for (std::size_t i = first_of_body[b]; i < first_of_body[b + 1]; ++i) {
            facet_face& f = st.faces[i];
            if (t && !t->identity()) place(f, *t);
            f.offset = offset;
            f.geometry = f.face->geometry();
            offset += static_cast<int>(f.points.size());
            (by_engine[i] ? st.engine : st.direct)++;
        }
    }
    st.computed = true;
    return {};
}

// ---- results ----------------------------------------------------------------------------------

outcome ZKI_FACET_ENTITY::get_face_results(FACE* face, face_output& output) {
    KRV_ENTRY("ZKI_FACET_ENTITY::get_face_results", face);
    facet_state& st = *state_;
    if (!st.computed) return outcome(KRV::err::faceting_failed);
    std::size_t from = 0, to = st.faces.size();
    if (face) {
        auto it = st.face_index.find(face);
        if (it == st.face_index.end()) return outcome(KRV::err::entity_not_found);
        from = it->second;
        to = from + 1;
    }
    std::vector<facet_vertex*> ptrs;
    std::vector<facet_vertex*> corners;
    for (std::size_t i = from; i < to; ++i) {
        facet_face& f = st.faces[i];
        if (output.start_face(f.face) == abort) return outcome(KRV::err::faceting_failed);
        f.handles.clear();
        f.handles.reserve(f.points.size());
        ptrs.clear();
        for (std::size_t k = 0; k < f.points.size(); ++k) f.handles.emplace_back(&f, static_cast<int>(k));
        for (facet_vertex& h : f.handles) ptrs.push_back(&h);
        if (output.output_facet_vertices(static_cast<int>(ptrs.size()), ptrs.data()) == abort)
            return outcome(KRV::err::faceting_failed);
        std::size_t at = 0;
        for (unsigned char c : f.counts) {
            corners.clear();
            for (int k = 0; k < c; ++k) corners.push_back(&f.handles[f.corners[at + k]]);
            at += c;
            if (output.output_facet(c, corners.data()) == abort) return outcome(KRV::err::faceting_failed);
        }
    }
    return {};
}

outcome ZKI_FACET_ENTITY::get_coedge_results(COEDGE* coedge, KRV::krv_array<facet_vertex>& vertices) {
    KRV_ENTRY("ZKI_FACET_ENTITY::get_coedge_results", coedge);
    vertices.clear();
    facet_state& st = *state_;
    if (!coedge) return outcome(KRV::err::null_argument);
    if (!st.computed) return outcome(KRV::err::faceting_failed);
    LOOP* loop = coedge->loop();
    FACE* face = loop ? loop->face() : nullptr;
    auto it = face ? st.face_index.find(face) : st.face_index.end();
    if (it == st.face_index.end()) return outcome(KRV::err::entity_not_found);
    facet_face const& f = st.faces[it->second];
    auto c = f.coedges.find(coedge);
    if (c == f.coedges.end()) return outcome(KRV::err::faceting_failed);
    vertices.reserve(c->second.size());
    for (int k : c->second) vertices.push_back(facet_vertex(&f, k));
    return {};
}

// ZKI_FACET_ENTITY: options, compute (direct path first choice, the engine's mesher for
// the rest) and delivery of the results through the caller's callbacks.
#include <algorithm>
#include <cmath>
#include <memory>

#include "facet/facet_impl.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "topology/ring_walk.h"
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
ZKI_FACET_ENTITY::edge_output::~edge_output() = default;
ZKI_FACET_ENTITY::callback_outcome ZKI_FACET_ENTITY::edge_output::start_edges(int) { return go_on; }
ZKI_FACET_ENTITY::callback_outcome ZKI_FACET_ENTITY::edge_output::output_edge(EDGE*, COEDGE*, int, int const*, bool) {
    return go_on;
}
ZKI_FACET_ENTITY::callback_outcome ZKI_FACET_ENTITY::edge_output::output_edges(int count, edge_result const* edges) {
    std::vector<int> global;
    for (int k = 0; k < count; ++k) {
        edge_result const& e = edges[k];
        int const n = std::max(e.count, 0);
        global.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) global[static_cast<std::size_t>(i)] = e.offset + e.ids[i];
        if (output_edge(e.edge, e.coedge, n, e.coedge ? global.data() : nullptr, e.against_alone) == abort)
            return abort;
    }
    return go_on;
}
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
int ZKI_FACET_ENTITY::recorded_edge_count() const {
    return state_->generation != 0 && state_->recorded ? static_cast<int>(state_->record.edges.size()) : 0;
}

void ZKI_FACET_ENTITY::get_result_counts(int& vertices, int& facets, int& corners) const {
    vertices = facets = corners = 0;
    facet_state const& st = *state_;
    if (!st.computed) return;
    vertices = st.vertex_total;
    if (st.totals) {
        facets = st.facet_total;
        corners = st.corner_total;
        return;
    }
    for (KRV::detail::facet_face const& f : st.faces) {
        facets += static_cast<int>(f.counts.size());
        corners += static_cast<int>(f.corners.size());
    }
}

// ---- face buffers kept per thread ----------------------------------------------------------

namespace {

constexpr std::size_t kKeptFaces = 64;
constexpr std::size_t kKeptVertices = 1024;  // a face with more gives its buffers up (at most a few MB kept)

struct face_pool {
    std::vector<facet_face> kept;
    KRV::detail::facet_scratch scratch;
    ~face_pool();
};
// Set when the thread's pool is gone (faceters destroyed later just free).
thread_local bool pool_gone = false;
face_pool::~face_pool() { pool_gone = true; }

face_pool* thread_pool() {
    if (pool_gone) return nullptr;
    thread_local face_pool pool;
    return &pool;
}

}  // namespace

KRV::detail::facet_scratch* KRV::detail::thread_scratch() {
    face_pool* pool = thread_pool();
    return pool ? &pool->scratch : nullptr;
}

namespace {

// The thread's edge lists, behind a pointer in the initial thread-local block (reached
// in one instruction, no guard to check): made on first use, freed at the thread's end.
struct thread_edges {
    KRV::detail::edge_lists* lists;
    bool ended;  // the thread's storage is being torn down: no further lists
};
__attribute__((tls_model("initial-exec"))) constinit thread_local thread_edges t_edges{nullptr, false};

struct thread_edges_release {
    ~thread_edges_release() {
        delete t_edges.lists;
        t_edges.lists = nullptr;
        t_edges.ended = true;
    }
};
thread_local thread_edges_release t_edges_release;

}  // namespace

KRV::detail::edge_lists* KRV::detail::thread_edge_lists() {
    if (edge_lists* lists = t_edges.lists) [[likely]]
        return lists;
    if (t_edges.ended) return nullptr;
    static_cast<void>(&t_edges_release);  // registers the release for the thread's end
    return t_edges.lists = new edge_lists;
}

facet_face KRV::detail::take_face() {
    face_pool* pool = thread_pool();
    if (!pool || pool->kept.empty()) return facet_face();
    facet_face f = std::move(pool->kept.back());
    pool->kept.pop_back();
    return f;
}

void KRV::detail::give_back_faces(std::vector<facet_face>& faces) {
    face_pool* pool = faces.empty() ? nullptr : thread_pool();
    if (pool) {
        for (facet_face& f : faces) {
            if (pool->kept.size() >= kKeptFaces) break;
            if (f.points.capacity() > kKeptVertices || f.corners.capacity() > 6 * kKeptVertices) continue;
            f.clear_mesh();
            f.face = nullptr;
            f.geometry = nullptr;
            f.offset = 0;
            pool->kept.push_back(std::move(f));
        }
    }
    faces.clear();
}

// ---- compute --------------------------------------------------------------------------------

namespace {

// Faces from which on compute records the edges for get_edge_results.
constexpr std::size_t kRecordedFaces = 256;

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
    KRV::matrix const& m = t.affine();
    double const s = t.scaling();
    KRV::vector const& d = t.translation();
    bool const moved_only = s == 1.0 && m.is_identity();
    // Row vector times matrix, scaled, then moved (as position * transf).
    KRV::vector const r0 = m.row(0) * s, r1 = m.row(1) * s, r2 = m.row(2) * s;
    for (KRV::position& p : f.points) {
        if (moved_only) p = KRV::position(p.x() + d.x(), p.y() + d.y(), p.z() + d.z());
        else
            p = KRV::position(p.x() * r0.x() + p.y() * r1.x() + p.z() * r2.x() + d.x(),
                              p.x() * r0.y() + p.y() * r1.y() + p.z() * r2.y() + d.y(),
                              p.x() * r0.z() + p.y() * r1.z() + p.z() * r2.z() + d.z());
    }
    if (moved_only) return;
    // Normals go by the inverse transpose: under a shear the matrix itself would tilt them
    // off the placed surface. Rotations and uniform scaling need only the matrix.
    KRV::matrix const nm = t.shear() ? m.inverse().transpose() : m;
    KRV::vector const n0 = nm.row(0), n1 = nm.row(1), n2 = nm.row(2);
    for (KRV::vector& n : f.normals) {
        n = KRV::vector(n.x() * n0.x() + n.y() * n1.x() + n.z() * n2.x(), n.x() * n0.y() + n.y() * n1.y() + n.z() * n2.y(),
                        n.x() * n0.z() + n.y() * n1.z() + n.z() * n2.z());
        if (!n.is_zero(1e-300)) n = KRV::normalise(n);
    }
    if (m.determinant() < 0) {
        // A reflection turns the facets over: keep them counter-clockwise from outside.
        std::size_t at = 0;
        for (unsigned char c : f.counts) {
            std::reverse(f.corners.begin() + static_cast<long>(at) + 1, f.corners.begin() + static_cast<long>(at) + c);
            at += c;
        }
    }
}

// The face's slot, or null. Callers mostly ask in kernel face order: the slot after
// the last one found is tried before the table.
facet_face* face_slot(facet_state& st, FACE const* face) {
    for (std::size_t at = st.last_slot; at < st.faces.size() && at <= st.last_slot + 1; ++at)
        if (st.faces[at].face == face) {
            st.last_slot = at;
            return &st.faces[at];
        }
    if (st.face_index.empty()) {
        st.face_index.reserve(st.faces.size());
        for (std::size_t i = 0; i < st.faces.size(); ++i) st.face_index.emplace(st.faces[i].face, i);
    }
    auto it = st.face_index.find(face);
    if (it == st.face_index.end()) return nullptr;
    st.last_slot = it->second;
    return &st.faces[it->second];
}

}  // namespace

outcome ZKI_FACET_ENTITY::compute() {
    KRV_ENTRY("ZKI_FACET_ENTITY::compute", static_cast<int>(state_->bodies.size()));
    facet_state& st = *state_;
    st.computed = false;
    KRV::detail::give_back_faces(st.faces);
    st.face_index = {};
    st.last_slot = 0;
    st.handles.clear();
    st.handle_ptrs.clear();
    st.generation = 0;
    st.edge_count = 0;
    if (st.recorded || !st.record.edges.empty()) {
        st.record = {};
        st.face_record.clear();
        st.kept_offsets.clear();
        st.recorded = false;
    }
    st.direct = st.engine = 0;
    st.vertex_total = st.facet_total = st.corner_total = 0;
    st.totals = false;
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

    // The faces in kernel order (as entity_iterator lists them), and whether any shell
    // has wires, whose coedges the edge results then find by walking the topology.
    std::size_t count = 0;
    bool wires = false;
    for (BODY* b : st.bodies)
        for (LUMP* l : b->lumps())
            for (SHELL* s : l->shells()) {
                count += s->faces().size();
                wires = wires || !s->wires().empty();
            }
    st.faces.reserve(count);
    // Bodies of many faces keep a record of their edges for the edge results: by then
    // their topology has left the cache. Small ones are walked again.
    std::size_t const table_room = count >= kRecordedFaces ? 2 * count : 0;
    std::uint64_t const generation = KRV::detail::graph_generation();
    std::vector<std::size_t> first_of_body;
    for (BODY* b : st.bodies) {
        first_of_body.push_back(st.faces.size());
        for (LUMP* l : b->lumps())
            for (SHELL* s : l->shells())
                for (FACE* f : s->faces()) {
                    st.faces.push_back(KRV::detail::take_face());
                    st.faces.back().face = f;
                }
    }
    first_of_body.push_back(st.faces.size());
    using KRV::detail::direct_route;
    std::vector<direct_route> route(st.faces.size(), direct_route::none);
    std::vector<char> by_engine(st.faces.size(), 0);
    for (std::size_t i = 0; i < st.faces.size(); ++i) {
        if (!st.opt.engine_only) route[i] = KRV::detail::direct_candidate(st.faces[i].face);
        by_engine[i] = route[i] == direct_route::none;
    }

    // A face that the direct path gives up on late goes to the engine's mesher, and the
    // body starts over so that its edges are the engine's for every neighbour.
    KRV::detail::facet_scratch own_scratch;
    KRV::detail::facet_scratch* scratch = KRV::detail::thread_scratch();
    if (!scratch) scratch = &own_scratch;
    // Bodies of many faces sum their facets and corners while each face is at hand (by
    // get_result_counts they are cold).
    auto count_results = [&st](facet_face const& f) {
        st.facet_total += static_cast<int>(f.counts.size());
        st.corner_total += static_cast<int>(f.corners.size());
    };
    for (int round = 0;; ++round) {
        KRV::detail::edge_cache edges(prm, table_room);
        bool again = false;
        st.facet_total = st.corner_total = 0;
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
                    if (table_room) count_results(meshed[k]);
                    st.faces[engine_slots[k]] = std::move(meshed[k]);
                }
            }
            for (std::size_t i = first_of_body[b]; i < first_of_body[b + 1]; ++i) {
                if (by_engine[i]) continue;
                facet_face& f = st.faces[i];
                if (!KRV::detail::mesh_direct(f.face, route[i], edges, prm, f, *scratch)) {
                    by_engine[i] = 1;
                    again = true;
                    break;
                }
                if (st.opt.quad && st.opt.max_edges >= 4 && f.face->geometry()->type() == KRV::surface_plane)
                    KRV::detail::join_quads(f);
                if (table_room) count_results(f);
            }
        }
        if (!again) {
            st.edge_count = edges.count();
            if (table_room) st.record = edges.take_record();
            break;
        }
        if (round > static_cast<int>(st.faces.size())) return outcome(KRV::err::faceting_failed);
    }
    bool all_runs = !wires;
    bool recorded = table_room > 0 && st.record.faces == static_cast<int>(st.faces.size());
    if (recorded) {
        st.face_record.reserve(st.faces.size());
        st.kept_offsets.resize(st.faces.size());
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
            all_runs = all_runs && f.all_runs;
            recorded = recorded && f.kept_count >= 0;
            if (recorded) {
                st.face_record.push_back({f.kept_begin, f.kept_count, f.offset});
                st.kept_offsets[static_cast<std::size_t>(f.kept_face)] = f.offset;
            }
            (by_engine[i] ? st.engine : st.direct)++;
        }
    }
    st.vertex_total = offset;
    st.totals = table_room > 0;
    // Trusted only while nothing changed the graph during the meshing or after it.
    if (all_runs && KRV::detail::graph_generation() == generation) st.generation = generation;
    st.recorded = recorded;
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
        facet_face* f = face_slot(st, face);
        if (!f) return outcome(KRV::err::entity_not_found);
        from = static_cast<std::size_t>(f - st.faces.data());
        to = from + 1;
    }
    if (st.handle_ptrs.empty() && !st.faces.empty()) {
        // One handle per vertex, in global order, kept until the next compute().
        std::size_t total = static_cast<std::size_t>(st.faces.back().offset) + st.faces.back().points.size();
        st.handles.reserve(total);
        for (facet_face const& f : st.faces)
            for (std::size_t k = 0; k < f.points.size(); ++k) st.handles.emplace_back(&f, static_cast<int>(k));
        st.handle_ptrs.reserve(total);
        for (facet_vertex& h : st.handles) st.handle_ptrs.push_back(&h);
    }
    facet_vertex* corners[8];
    for (std::size_t i = from; i < to; ++i) {
        facet_face& f = st.faces[i];
        if (output.start_face(f.face) == abort) return outcome(KRV::err::faceting_failed);
        facet_vertex* const* mine = st.handle_ptrs.data() + f.offset;
        facet_vertex* const* own = f.points.empty() ? nullptr : mine;
        if (output.output_facet_vertices(static_cast<int>(f.points.size()), own) == abort)
            return outcome(KRV::err::faceting_failed);
        std::size_t at = 0;
        for (unsigned char c : f.counts) {
            for (int k = 0; k < c; ++k) corners[k] = mine[f.corners[at + k]];
            at += c;
            if (output.output_facet(c, corners) == abort) return outcome(KRV::err::faceting_failed);
        }
    }
    return {};
}

namespace {

// The coedge's face slot and run; the error get_coedge_results answers when there is none.
int coedge_run_of(facet_state& st, COEDGE const* coedge, facet_face const*& face,
                  facet_face::coedge_run const*& run) {
    LOOP* loop = coedge->loop();
    FACE* owner = loop ? loop->face() : nullptr;
    face = owner ? face_slot(st, owner) : nullptr;
    if (!face) return KRV::err::entity_not_found;
    run = face->find_coedge(coedge);
    return run ? 0 : KRV::err::faceting_failed;
}

}  // namespace

outcome ZKI_FACET_ENTITY::get_coedge_results(COEDGE* coedge, KRV::krv_array<facet_vertex>& vertices) {
    KRV_ENTRY("ZKI_FACET_ENTITY::get_coedge_results", coedge);
    vertices.resize(0);  // the caller's storage is kept for the next call
    facet_state& st = *state_;
    if (!coedge) return outcome(KRV::err::null_argument);
    if (!st.computed) return outcome(KRV::err::faceting_failed);
    facet_face const* f = nullptr;
    facet_face::coedge_run const* run = nullptr;
    if (int const error = coedge_run_of(st, coedge, f, run)) return outcome(error);
    vertices.resize(static_cast<std::size_t>(run->count));
    facet_vertex* out = vertices.data();
    int const* ids = f->coedge_ids.data() + run->begin;
    for (int k = 0; k < run->count; ++k) out[k] = facet_vertex(f, ids[k]);
    return {};
}

namespace {

using edge_result = KRV::detail::edge_lists::edge_result;
using KRV::detail::edge_lists;
using KRV::detail::edge_results_coedge;

// The edges in kernel order straight from what compute recorded, delivered as they are
// met (in batches): every face's coedge runs in ring order with their edges' numbers,
// and per edge its results coedge with that coedge's run, settled while the meshers had
// them at hand.
outcome deliver_from_record(facet_state& st, edge_lists& lists, ZKI_FACET_ENTITY::edge_output& output) {
    using ZKI = ZKI_FACET_ENTITY;
    KRV::detail::edge_record const& rec = st.record;
    std::vector<unsigned char>& seen = lists.seen;
    seen.assign(rec.edges.size(), 0);
    if (output.start_edges(rec.met) == ZKI::abort) return outcome(KRV::err::faceting_failed);
    constexpr int kBatch = 64;
    edge_result batch[kBatch];
    int held = 0;
    auto flush = [&] {
        int const n = held;
        held = 0;
        return n == 0 || output.output_edges(n, batch) != ZKI::abort;
    };
    KRV::detail::kept_run const* const runs = rec.runs.data();
    for (facet_state::face_runs const& f : st.face_record)
        for (int k = f.begin; k < f.begin + f.count; ++k) {
            std::size_t const number = static_cast<std::size_t>(runs[k].edge);
            if (number >= seen.size()) {
                flush();
                return outcome(KRV::err::faceting_failed);
            }
            if (seen[number]) continue;
            seen[number] = 1;
            KRV::detail::edge_entry const& en = rec.edges[number];
            if (en.kept < 0) {
                if (!flush()) return outcome(KRV::err::faceting_failed);
                // Its results coedge has no run here: fail as get_coedge_results would.
                facet_face const* face = nullptr;
                facet_face::coedge_run const* run = nullptr;
                int const error = en.results ? coedge_run_of(st, en.results, face, run) : 0;
                return outcome(error ? error : KRV::err::faceting_failed);
            }
            KRV::detail::kept_run const& r = runs[en.kept];
            int const offset = en.kept == k ? f.offset : st.kept_offsets[static_cast<std::size_t>(r.face)];
            batch[held++] = {en.edge, en.results, rec.ids.data() + r.begin, offset, r.count, en.alone};
            if (held == kBatch && !flush()) return outcome(KRV::err::faceting_failed);
        }
    if (!flush()) return outcome(KRV::err::faceting_failed);
    return {};
}

// A face's part of its runs' results, read once per face: the results' stores could
// touch the face as far as the compiler knows.
struct run_face {
    int const* ids;
    int offset;
    explicit run_face(facet_face const& f) : ids(f.coedge_ids.data()), offset(f.offset) {}
};

// A run's vertices as its edge's results.
[[gnu::always_inline]] inline void take_run(edge_result& er, run_face f, facet_face::coedge_run const& r) {
    er.ids = f.ids + r.begin;
    er.offset = f.offset;
    er.count = r.count;
}
[[gnu::always_inline]] inline void take_run(edge_result& er, facet_face const& f, facet_face::coedge_run const& r) {
    take_run(er, run_face(f), r);
}

// The edge first met at run `r` of face `f`, at `er`: the edge and its results coedge
// read from the topology; its results when `r` is that coedge's run (mostly so), else it
// waits for that run (answers whether it does).
[[gnu::always_inline]] inline bool first_met(edge_result& er, run_face f, facet_face::coedge_run const& r) {
    EDGE* e = r.coedge->edge();
    er.edge = e;
    er.coedge = edge_results_coedge(e, er.against_alone);
    if (er.coedge == r.coedge) {
        take_run(er, f, r);
        return false;
    }
    er.count = edge_lists::kNotMet;
    return true;
}

// A run of an edge met before: its results when it is the run the edge waits for
// (answers whether it was).
[[gnu::always_inline]] inline bool met_again(edge_result& er, run_face f, facet_face::coedge_run const& r) {
    if (er.count != edge_lists::kNotMet || r.coedge != er.coedge) return false;
    take_run(er, f, r);
    return true;
}

// edges_from_runs from run `k` of face slot `slot` on, once the edges' numbers left the
// runs' order: `met` edges are in the list so far, each where its number says, `missing`
// of them waiting for their results; a table keeps every edge's place from here on.
bool edges_from_runs_placed(facet_state const& st, edge_lists& lists, std::size_t slot, std::size_t k,
                            std::size_t met, std::size_t missing, std::size_t& size, std::size_t& pending) {
    std::size_t const count = static_cast<std::size_t>(st.edge_count);
    edge_result* const edges = lists.edges.data();
    std::vector<int>& placed = lists.placed;
    placed.assign(count, -1);
    int* const at = placed.data();
    for (std::size_t i = 0; i < met; ++i) at[i] = static_cast<int>(i);
    for (; slot < st.faces.size(); ++slot, k = 0) {
        facet_face const& face = st.faces[slot];
        run_face const f(face);
        for (; k < face.coedge_runs.size(); ++k) {
            facet_face::coedge_run const& r = face.coedge_runs[k];
            std::size_t const number = static_cast<std::size_t>(r.edge);
            if (number >= count) return false;
            if (at[number] < 0) {
                at[number] = static_cast<int>(met);
                if (first_met(edges[met++], f, r)) ++missing;
            } else if (met_again(edges[static_cast<std::size_t>(at[number])], f, r)) {
                --missing;
            }
        }
    }
    size = met;
    pending = missing;
    return true;
}

// The edges in kernel order from the faces' runs (in ring order) and their edges'
// numbers, each edge and its results coedge read from the topology where first met: for
// small bodies, whose topology is still at hand. The cache numbers the edges as the
// meshers first meet them, mostly the runs' order: while it is, an edge's number is its
// place in the list, and a run names an edge met before or the next one (else
// edges_from_runs_placed goes on). False (edges left partly filled) when a run's edge is
// not numbered. Answers the edges met in `size` (the list's first ones) and those whose
// results are still missing in `pending`.
bool edges_from_runs(facet_state const& st, edge_lists& lists, std::size_t& size, std::size_t& pending) {
    std::vector<edge_result>& list = lists.edges;
    std::size_t const count = static_cast<std::size_t>(st.edge_count);
    // Every edge a run names is numbered below `count`: room for all, written in place.
    // The list only grows, so that a body's edges are not cleared first.
    if (list.size() < count) list.resize(count);
    edge_result* const edges = list.data();
    std::size_t met = 0;
    std::size_t missing = 0;
    facet_face const* const faces = st.faces.data();
    std::size_t const slots = st.faces.size();
    for (std::size_t slot = 0; slot < slots; ++slot) {
        run_face const f(faces[slot]);
        facet_face::coedge_run const* const runs = faces[slot].coedge_runs.data();
        facet_face::coedge_run const* const end = runs + faces[slot].coedge_runs.size();
        for (facet_face::coedge_run const* r = runs; r != end; ++r) {
            std::size_t const number = static_cast<std::size_t>(r->edge);
            if (number < met) {
                if (met_again(edges[number], f, *r)) --missing;
                continue;
            }
            if (number != met || met == count) [[unlikely]]
                return edges_from_runs_placed(st, lists, slot, static_cast<std::size_t>(r - runs), met, missing, size,
                                              pending);
            if (first_met(edges[met++], f, *r)) ++missing;
        }
    }
    size = met;
    pending = missing;
    return true;
}

// The same walking the bodies' topology as it is now: each edge where first met; its
// results where its own coedge is met (a face's slot follows from the walk, which goes
// in the faces' kernel order).
void edges_from_topology(facet_state& st, edge_lists& lists) {
    std::vector<edge_result>& edges = lists.edges;
    std::size_t uses = 0;
    for (facet_face const& f : st.faces) uses += f.coedge_runs.size();
    lists.marks.reset(uses + 8);
    auto visit = [&](COEDGE* c, facet_face const* face) {
        EDGE* e = c->edge();
        if (!e) return true;
        int const at = lists.marks.emplace(e, static_cast<int>(edges.size()));
        if (at == static_cast<int>(edges.size())) {
            bool alone = false;
            COEDGE* results = edge_results_coedge(e, alone);
            // An edge without a coedge has no vertices to wait for.
            edges.push_back({e, results, nullptr, 0, results ? edge_lists::kNotMet : 0, alone});
        }
        edge_result& er = edges[static_cast<std::size_t>(at)];
        if (face && c == er.coedge && er.count == edge_lists::kNotMet) {
            facet_face::coedge_run const* run = face->find_coedge(c);
            if (run) take_run(er, *face, *run);
            else er.count = edge_lists::kNoRun;
        }
        return true;
    };
    std::size_t slot = 0;
    for (BODY* b : st.bodies) {
        for (LUMP* l : b->lumps())
            for (SHELL* s : l->shells())
                for (FACE* face : s->faces()) {
                    facet_face const* mine = nullptr;
                    if (slot < st.faces.size() && st.faces[slot].face == face) mine = &st.faces[slot];
                    else mine = face_slot(st, face);
                    if (mine) slot = static_cast<std::size_t>(mine - st.faces.data()) + 1;
                    for (LOOP* loop : face->loops())
                        KRV::detail::walk_ring(loop->start(), KRV::detail::next_in_ring,
                                               [&](COEDGE* c) { return visit(c, mine); });
                }
        for (LUMP* l : b->lumps())
            for (SHELL* s : l->shells())
                for (WIRE* w : s->wires())
                    KRV::detail::walk_ring(w->start(), KRV::detail::next_in_ring,
                                           [&](COEDGE* c) { return visit(c, nullptr); });
    }
}

}  // namespace

outcome ZKI_FACET_ENTITY::get_edge_results(edge_output& output) {
    KRV_ENTRY("ZKI_FACET_ENTITY::get_edge_results", static_cast<int>(state_->bodies.size()));
    facet_state& st = *state_;
    if (!st.computed) return outcome(KRV::err::faceting_failed);
    // The thread's lists, unless a delivery further up (a callback) holds them.
    std::unique_ptr<KRV::detail::edge_lists> own;
    KRV::detail::edge_lists* lists = KRV::detail::thread_edge_lists();
    if (!lists || lists->busy) {
        own = std::make_unique<KRV::detail::edge_lists>();
        lists = own.get();
    }
    struct hold {
        KRV::detail::edge_lists* l;
        ~hold() {
            l->busy = false;
            // A huge body's lists are not kept.
            if (l->marks.capacity() > (std::size_t(1) << 20) || l->placed.capacity() > (std::size_t(1) << 20) ||
                l->seen.capacity() > (std::size_t(1) << 22))
                *l = {};
        }
    } held{lists};
    lists->busy = true;
    // What compute met holds while the graph is as it was then; the topology otherwise.
    bool const current = st.generation != 0 && KRV::detail::graph_unchanged_since(st.generation);
    if (current && st.recorded) return deliver_from_record(st, *lists, output);
    std::vector<edge_result>& edges = lists->edges;
    std::size_t size = 0;
    std::size_t pending = 0;
    if (!current || !edges_from_runs(st, *lists, size, pending)) {
        edges.clear();
        edges_from_topology(st, *lists);
        size = pending = edges.size();
    }
    if (output.start_edges(static_cast<int>(size)) == abort) return outcome(KRV::err::faceting_failed);
    // The edges up to the first without results go in one batch; that one fails.
    std::size_t ready = pending == 0 ? size : 0;
    while (ready < size && edges[ready].count >= 0) ++ready;
    if (ready > 0 && output.output_edges(static_cast<int>(ready), edges.data()) == abort)
        return outcome(KRV::err::faceting_failed);
    if (ready == size) return {};
    return outcome(edges[ready].count == edge_lists::kNotMet ? KRV::err::entity_not_found
                                                              : KRV::err::faceting_failed);
}

#pragma once
// Private: the faceter's state and its workers (facet_entity.cpp: options, compute,
// results; facet_edges.cpp: shared edge points; facet_direct.cpp: planar and analytic
// faces; facet_polygon.cpp: polygons with holes cut into triangles, quad joining,
// refinement; facet_engine.cpp: the engine's mesher for the other faces).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <Standard_Type.hxx>
#include <gp_Cone.hxx>

#include "address_set.h"
#include "krv/facet.h"
#include "krv/geometry.h"
#include "krv/topology.h"
#include "krv/values.h"

namespace KRV::detail {

struct facet_scratch;

// The engine geometry as class T when it is exactly that class (no handle copied).
template <class T, class H>
T const* exactly(H const& h) {
    return !h.IsNull() && h->DynamicType() == STANDARD_TYPE(T) ? static_cast<T const*>(h.get()) : nullptr;
}

struct facet_options {
    double tol = -1.0;        // chordal; <= 0: derived from the box
    double normal_deg = 15.0;  // 0: free
    double max_edge = 0.0;    // 0: none
    double aspect = 0.0;      // 0: none
    int index_mode = 2;
    int smoothing = 0;
    bool quad = false;
    int max_edges = 3;
    bool engine_only = false;
};

// The mesh of one face, in body coordinates until compute() places it.
struct facet_face {
    // One coedge's vertices: coedge_ids[begin, begin + count), along the coedge; `edge`
    // is its edge's number in the edge cache (-1: not known).
    struct coedge_run {
        COEDGE const* coedge;
        int begin;
        int count;
        int edge;
    };

    FACE* face = nullptr;
    int offset = 0;  // global index of the first vertex
    // uv below are the engine's parameters of this surface; results answer kernel ones.
    surface const* geometry = nullptr;
    std::vector<position> points;
    std::vector<par_pos> uv;
    std::vector<vector> normals;  // unit, outward
    std::vector<int> corners;     // facets one after the other
    std::vector<unsigned char> counts;
    // In ring order, loop after loop, as the mesher met them (what the edge results walk).
    std::vector<coedge_run> coedge_runs;
    std::vector<int> coedge_ids;
    // The runs by coedge address, kept for faces of many runs once the face is done.
    std::vector<int> runs_by_coedge;
    // Every coedge of the face's loops has its run (false when the mesher skipped one).
    bool all_runs = true;
    // The face's runs in the edge cache's record: [kept_begin, kept_begin + kept_count)
    // (kept_count -1: not kept), and its place among the faces kept (in meshing order).
    int kept_begin = 0;
    int kept_count = -1;
    int kept_face = -1;

    int add_vertex(position const& p, par_pos const& t, vector const& n) {
        points.push_back(p);
        uv.push_back(t);
        normals.push_back(n);
        return static_cast<int>(points.size()) - 1;
    }
    void add_triangle(int a, int b, int c) {
        corners.insert(corners.end(), {a, b, c});
        counts.push_back(3);
    }
    void reserve(std::size_t vertices) {
        points.reserve(vertices);
        uv.reserve(vertices);
        normals.reserve(vertices);
        corners.reserve(6 * vertices);
        counts.reserve(2 * vertices);
    }
    // Starts the next coedge's run; its ids follow with add_coedge_id.
    void begin_coedge(COEDGE const* c, int edge) {
        coedge_runs.push_back({c, static_cast<int>(coedge_ids.size()), 0, edge});
    }
    void add_coedge_id(int id) {
        coedge_ids.push_back(id);
        ++coedge_runs.back().count;
    }
    // The coedge's run, or null.
    coedge_run const* find_coedge(COEDGE const* c) const;
    // Called once the face is done: orders many runs by coedge for find_coedge.
    void sort_coedges() {
        if (coedge_runs.size() > kRunsLookedAlong) order_runs();
    }
    static constexpr std::size_t kRunsLookedAlong = 8;
    void order_runs();
    void clear_mesh() {
        points.clear();
        uv.clear();
        normals.clear();
        corners.clear();
        counts.clear();
        coedge_runs.clear();
        coedge_ids.clear();
        runs_by_coedge.clear();
        all_runs = true;
        kept_count = -1;
        kept_face = -1;
    }
};

// The points of one edge, increasing along its curve (kernel parameters); the first
// and last are the edge's vertices. A view into the edge cache: valid until the cache
// takes another edge.
struct edge_points {
    double const* t = nullptr;
    position const* p = nullptr;
    std::size_t n = 0;
    int id = -1;  // the edge's number in the cache (in the order first met)
};

struct facet_params {
    double tol = 0.0;
    double angle = 0.0;  // radians; 0: free
    double max_edge = 0.0;
    double aspect = 0.0;
};

// The coedge whose vertices an edge's results give: its first, or that one's partner
// when the first runs against the edge; `alone` tells a first that runs against the edge
// without a partner.
inline COEDGE* edge_results_coedge(EDGE const* e, bool& alone) {
    COEDGE* c = e->coedge();
    alone = false;
    if (c && c->reversed()) {
        if (COEDGE* p = c->partner()) return p;
        alone = true;
    }
    return c;
}

// An edge of the faceter's edge table: the coedge whose vertices its results give (null
// until a mesher meets one of its coedges, `alone` as edge_results_coedge tells), and
// that coedge's run in the record (-1: not kept yet).
struct edge_entry {
    EDGE* edge;
    COEDGE* results;
    int kept;
    bool alone;
};

// A coedge run copied into the record: its edge's number, its face's vertex numbers at
// ids[begin, begin + count) of the record, and the face's place among the faces kept.
struct kept_run {
    int edge;
    int begin;
    int count;
    int face;
};

// What the meshers met, in one place for the edge results: the edge table, and every
// face's coedge runs in ring order with their vertex numbers, face after face as meshed;
// `met`: the edges whose coedges the meshers met.
struct edge_record {
    std::vector<edge_entry> edges;
    std::vector<kept_run> runs;
    std::vector<int> ids;
    int met = 0;
    int faces = 0;  // faces kept
};

class edge_cache {
public:
    // `table_room` > 0: the edges and runs are kept in a record (room made for that many
    // edges).
    edge_cache(facet_params const& p, std::size_t table_room) : params_(p), recording_(table_room > 0) {
        t_.reserve(256);
        p_.reserve(256);
        if (recording_) {
            record_.edges.reserve(table_room);
            record_.runs.reserve(2 * table_room);
        }
    }
    // The edge's points (made on first use); false when the edge cannot be discretised
    // (out.id is the edge's number all the same).
    bool of(EDGE* e, edge_points& out);
    // Points given by another mesher (first come, kept).
    void seed(EDGE* e, std::vector<double> const& t, std::vector<position> const& p);
    bool has(EDGE const* e) const { return index_.count(e) != 0; }
    // The points of the coedge's edge, and whether the coedge runs along them.
    bool coedge_points(COEDGE const* c, edge_points& out, bool& along);
    // Notes that a mesher met a coedge of edge number `id`: the first one met settles the
    // edge's results coedge, while the edge's coedges are at hand.
    void met(int id) {
        if (!recording_ || id < 0) return;
        edge_entry& en = record_.edges[static_cast<std::size_t>(id)];
        if (en.results) return;
        en.results = edge_results_coedge(en.edge, en.alone);
        ++record_.met;
    }
    // Copies the face's runs, just made, into the record (when recording); a run of an
    // edge's results coedge becomes the edge's.
    void keep_runs(facet_face& f);
    // The record (the cache is spent after).
    edge_record take_record() { return std::move(record_); }
    int count() const { return count_; }
    facet_params const& params() const { return params_; }

private:
    struct range {
        int begin = 0;
        int count = 0;  // 0: the edge cannot be discretised
        int id = 0;
    };
    int add(EDGE* e, range r) {
        r.id = count_++;
        if (recording_) record_.edges.push_back({e, nullptr, -1, false});
        index_.emplace(e, r);
        return r.id;
    }
    edge_points view(range const& r) const {
        return {t_.data() + r.begin, p_.data() + r.begin, static_cast<std::size_t>(r.count), r.id};
    }
    facet_params params_;
    bool recording_;
    int count_ = 0;  // edges numbered
    address_map<EDGE const*, range> index_;
    edge_record record_;  // edges by number, in the order first met
    std::vector<double> t_;  // every edge's points, one run per edge
    std::vector<position> p_;
};

// Surface evaluation in the kernel's sense of the face (outward normals).
struct face_surface {
    surface const* s = nullptr;
    int kind = -1;
    double sign = 1.0;  // engine du x dv times sign = outward
    // The engine's analytic form, taken once (0 none, 1 plane, 2 cylinder, 3 cone).
    int analytic = 0;
    gp_Cone cone;
    // Planes and cylinders are evaluated here: the engine frame (origin, x, y, axis),
    // the radius, and a plane's outward normal.
    position o;
    vector dx, dy, dz;
    double radius = 0.0;
    double turn = 1.0;  // +1 when the engine frame is right-handed
    vector plane_normal;
    bool ok() const { return s != nullptr; }
    position point(par_pos const& uv) const;
    vector normal(par_pos const& uv) const;  // unit; nudged off singular points
    // The same at a point of the surface with those parameters (planes and cylinders
    // answer from the point alone).
    vector normal_at(position const& p, par_pos const& uv) const;
    bool param(position const& p, par_pos& uv) const;  // analytic kinds only
};
face_surface surface_of(FACE const* face);

// How the direct path meshes a face (none: the engine's mesher does).
enum class direct_route : unsigned char { none, planar, rings, apex, ruled, full };
// Whether and how the direct path takes the face (a cheap look at its geometry and loops).
direct_route direct_candidate(FACE const* face);
// Meshes the face directly into out; false when the face does not fit after all.
bool mesh_direct(FACE* face, direct_route route, edge_cache& edges, facet_params const& params, facet_face& out,
                 facet_scratch& scratch);

// 2D polygons with holes: loops of (point index, uv); answers triangles (indices,
// counter-clockwise in uv) or false.
bool triangulate_polygon(std::vector<int> const* loops, std::size_t count, std::vector<par_pos> const& uv,
                         std::vector<int>& triangles, facet_scratch& scratch);
// Normals at singular points (apex, poles) from a step towards each facet's centre.
void fix_singular_normals(facet_face& f, std::function<vector(par_pos const&)> const& normal);
// Splits interior facet edges longer than max_edge (triangles only).
void refine_long_edges(facet_face& f, face_surface const& s, double max_edge);
// Joins triangle pairs into convex quads (planar faces).
void join_quads(facet_face& f);

// The engine's mesher for the listed faces of one body; seeds the edge cache with its
// edge points. False when it fails.
bool mesh_by_engine(BODY* body, std::vector<FACE*> const& faces, edge_cache& edges, facet_params const& params,
                    std::vector<facet_face>& out);

// Working buffers of the direct path (a planar face's loops and triangles, the
// triangulation's rings and links), reused from face to face.
struct facet_scratch {
    std::vector<std::vector<int>> loops;
    std::vector<int> tris, ring, merged;
    std::vector<std::vector<int>> holes;
    std::vector<std::pair<double, std::size_t>> order;
    std::vector<par_pos> pt;
    std::vector<std::size_t> prev, next;
};

// get_edge_results' working lists, kept per thread (thread_edge_lists).
struct edge_lists {
    using edge_result = ZKI_FACET_ENTITY::edge_output::edge_result;
    // Count of an edge whose results coedge's run is not found yet, and of one whose
    // face was met without a run for that coedge.
    static constexpr int kNotMet = -1;
    static constexpr int kNoRun = -2;
    std::vector<edge_result> edges;  // in delivery order (its first ones, when filled from the runs)
    address_index marks;      // edge -> position in edges (walking the topology)
    std::vector<int> placed;  // edge number -> position in edges (walking the runs)
    std::vector<unsigned char> seen;  // edge number -> delivered (from the record)
    bool busy = false;  // a delivery of this thread holds them
};

// Face buffers kept for the next compute on this thread, so that faceting many small
// bodies one after the other allocates nothing per face: take_face answers an empty
// face (with a former face's capacity when one is kept), give_back_faces empties the
// list and keeps a bounded number of modest buffers.
facet_face take_face();
void give_back_faces(std::vector<facet_face>& faces);
// The thread's working buffers (null while the thread ends).
facet_scratch* thread_scratch();
// The thread's edge lists (null while the thread ends).
edge_lists* thread_edge_lists();
// Whether the graph's generation is still `generation` (src/topology/change.cpp): for
// the edge results, without a lock while only the calling thread counts changes.
bool graph_unchanged_since(std::uint64_t generation);

struct facet_state {
    facet_state() = default;
    facet_state(facet_state const&) = delete;
    facet_state& operator=(facet_state const&) = delete;
    ~facet_state() { give_back_faces(faces); }

    std::vector<BODY*> bodies;
    facet_options opt;
    std::vector<facet_face> faces;  // kernel order over the bodies
    // What compute met, for the edge results. `generation`: the graph's change counter
    // then, when the faces' runs cover every face and wire coedge in kernel order (0
    // otherwise: the results walk the topology), and the number of edges the runs
    // number. `recorded`: the record below holds them all (bodies of many faces), with
    // per face slot its runs in record.runs and its first vertex.
    struct face_runs {
        int begin;
        int count;
        int offset;
    };
    std::uint64_t generation = 0;
    int edge_count = 0;
    bool recorded = false;
    edge_record record;
    std::vector<face_runs> face_record;
    std::vector<int> kept_offsets;  // per face kept (record.runs' face), its first vertex
    address_map<FACE const*, std::size_t> face_index;  // made on the first look-up
    std::size_t last_slot = 0;                         // the face last looked up

    // The callbacks' vertex handles, all faces' in global order (made at delivery).
    std::vector<ZKI_FACET_ENTITY::facet_vertex> handles;
    std::vector<ZKI_FACET_ENTITY::facet_vertex*> handle_ptrs;
    bool computed = false;
    int direct = 0;
    int engine = 0;
    // Result sizes over all faces (get_result_counts): the vertices always, facets and
    // corners when `totals` (bodies of many faces, summed while compute has them at hand).
    int vertex_total = 0;
    int facet_total = 0;
    int corner_total = 0;
    bool totals = false;
};

}  // namespace KRV::detail

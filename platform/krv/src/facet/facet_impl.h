#pragma once
// Private: the faceter's state and its workers (facet_entity.cpp: options, compute,
// results; facet_edges.cpp: shared edge points; facet_direct.cpp: planar and analytic
// faces; facet_polygon.cpp: polygons with holes cut into triangles, quad joining,
// refinement; facet_engine.cpp: the engine's mesher for the other faces).

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>

#include "krv/facet.h"
#include "krv/geometry.h"
#include "krv/topology.h"
#include "krv/values.h"

namespace KRV::detail {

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
    FACE* face = nullptr;
    int offset = 0;  // global index of the first vertex
    // uv below are the engine's parameters of this surface; results answer kernel ones.
    surface const* geometry = nullptr;
    std::vector<position> points;
    std::vector<par_pos> uv;
    std::vector<vector> normals;  // unit, outward
    std::vector<int> corners;     // facets one after the other
    std::vector<unsigned char> counts;
    std::unordered_map<COEDGE const*, std::vector<int>> coedges;  // local indices along the coedge
    std::vector<ZKI_FACET_ENTITY::facet_vertex> handles;          // made at delivery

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
    void clear_mesh() {
        points.clear();
        uv.clear();
        normals.clear();
        corners.clear();
        counts.clear();
        coedges.clear();
    }
};

// The points of one edge, increasing along its curve (kernel parameters); the first
// and last are the edge's vertices.
struct edge_points {
    std::vector<double> t;
    std::vector<position> p;
};

struct facet_params {
    double tol = 0.0;
    double angle = 0.0;  // radians; 0: free
    double max_edge = 0.0;
    double aspect = 0.0;
};

class edge_cache {
public:
    explicit edge_cache(facet_params const& p) : params_(p) {}
    // The edge's points (made on first use); null when the edge cannot be discretised.
    edge_points const* of(EDGE const* e);
    // Points given by another mesher (first come, kept).
    void seed(EDGE const* e, edge_points pts) { cache_.emplace(e, std::move(pts)); }
    bool has(EDGE const* e) const { return cache_.count(e) != 0; }
    // The coedge's points in its own direction.
    bool coedge_points(COEDGE const* c, std::vector<position>& out);
    facet_params const& params() const { return params_; }

private:
    facet_params params_;
    std::unordered_map<EDGE const*, edge_points> cache_;
    std::unordered_set<EDGE const*> failed_;
};

// Surface evaluation in the kernel's sense of the face (outward normals).
struct face_surface {
    surface const* s = nullptr;
    int kind = -1;
    double sign = 1.0;  // engine du x dv times sign = outward
    // The engine's analytic form, taken once (0 none, 1 plane, 2 cylinder, 3 cone).
    int analytic = 0;
    gp_Pln pln;
    gp_Cylinder cyl;
    gp_Cone cone;
    bool ok() const { return s != nullptr; }
    position point(par_pos const& uv) const;
    vector normal(par_pos const& uv) const;  // unit; nudged off singular points
    bool param(position const& p, par_pos& uv) const;  // analytic kinds only
};
face_surface surface_of(FACE const* face);

// Whether the direct path takes the face (a cheap look at its geometry and loops).
bool direct_candidate(FACE const* face);
// Meshes the face directly into out; false when the face does not fit after all.
bool mesh_direct(FACE* face, edge_cache& edges, facet_params const& params, facet_face& out);

// 2D polygons with holes: loops of (point index, uv); answers triangles (indices,
// counter-clockwise in uv) or false.
bool triangulate_polygon(std::vector<std::vector<int>> const& loops, std::vector<par_pos> const& uv,
                         std::vector<int>& triangles);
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

struct facet_state {
    std::vector<BODY*> bodies;
    facet_options opt;
    std::vector<facet_face> faces;  // kernel order over the bodies
    std::unordered_map<FACE const*, std::size_t> face_index;
    bool computed = false;
    int direct = 0;
    int engine = 0;
};

}  // namespace KRV::detail

#pragma once
// Faceter test helpers: a face_output that records what the faceter delivers, and
// measures of the recorded mesh (closedness by position, signed volume, edge lengths).

#include <array>
#include <map>
#include <vector>

#include "geometry_fixture.h"
#include "krv/facet.h"

struct recorded_vertex {
    KRV::position p;
    int index = 0;
    double n[3] = {0, 0, 0};
    double u = 0, v = 0;
};

// What get_face_results delivered, in order.
class recording_output : public ZKI_FACET_ENTITY::face_output {
public:
    struct face_part {
        FACE* face = nullptr;
        int first_vertex = 0;
        int vertex_count = 0;
        std::vector<std::vector<int>> facets;  // global indices
    };
    std::vector<face_part> faces;
    std::vector<recorded_vertex> vertices;  // by global index
    int abort_at_facet = -1;                // answer abort at this facet (counted over all)
    int facets_seen = 0;
    bool indices_in_order = true;

    ZKI_FACET_ENTITY::callback_outcome start_face(FACE* face) override;
    ZKI_FACET_ENTITY::callback_outcome output_facet_vertices(int count, ZKI_FACET_ENTITY::facet_vertex* const* vertices) override;
    ZKI_FACET_ENTITY::callback_outcome output_facet(int count, ZKI_FACET_ENTITY::facet_vertex** corners) override;

    std::size_t facet_count() const;
};

struct mesh_measures {
    bool closed = false;        // every edge (welded by position) used once each way
    bool oriented = false;      // no edge used twice in one direction
    double volume = 0;          // signed, from the facets
    double area = 0;
    double longest_edge = 0;
    int max_corners = 0;
    double worst_normal_dot = 1;  // smallest dot of corner normal and facet normal
};

mesh_measures measure(recording_output const& r);

// Computes a body's facets with the given options and records them.
struct facet_run {
    double tol = 0.01;
    double normal_deg = 15;
    double max_edge = 0;
    bool quad = false;
    bool engine_only = false;
};
outcome facet_body(BODY* body, facet_run const& run, recording_output& out, ZKI_FACET_ENTITY** keep = nullptr);

// Faceter test helpers: recording callbacks and mesh measures.
#include "FacetFixture.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using cb = ZKI_FACET_ENTITY::callback_outcome;

cb recording_output::start_face(FACE* face) {
    face_part part;
    part.face = face;
    // The count so far is the face's first global index, so after a face of 8 vertices the next
    // starts at 8. A recording of one later face starts at 0 though its facets keep global
    // indices, so measure needs a recording of the whole mesh.
    part.first_vertex = static_cast<int>(vertices.size());
    faces.push_back(part);
    return ZKI_FACET_ENTITY::go_on;
}

cb recording_output::output_facet_vertices(int count, ZKI_FACET_ENTITY::facet_vertex* const* vs) {
    faces.back().vertex_count = count;
    for (int i = 0; i < count; ++i) {
        recorded_vertex r;
        r.p = vs[i]->point();
        r.index = vs[i]->index();
        // Facet corners are looked up in the array by index, so place and index must agree. A
        // mismatch clears the flag and recording goes on.
        if (r.index != static_cast<int>(vertices.size())) indices_in_order = false;
        vs[i]->get_normal(r.n[0], r.n[1], r.n[2]);
        vs[i]->get_uv(r.u, r.v);
        vertices.push_back(r);
    }
    return ZKI_FACET_ENTITY::go_on;
}

cb recording_output::output_facet(int count, ZKI_FACET_ENTITY::facet_vertex** corners) {
    // The count before this facet is compared: with 2, facets 0 and 1 are stored and the third is
    // refused unstored. The default -1 matches no facet.
    if (facets_seen++ == abort_at_facet) return ZKI_FACET_ENTITY::abort;
    std::vector<int> f;
    for (int i = 0; i < count; ++i) f.push_back(corners[i]->index());
    faces.back().facets.push_back(f);
    return ZKI_FACET_ENTITY::go_on;
}

std::size_t recording_output::facet_count() const {
    std::size_t n = 0;
    for (auto const& f : faces) n += f.facets.size();
    return n;
}

mesh_measures measure(recording_output const& r) {
    mesh_measures m;
    // Weld by exact position: faces meet at the very same points.
    std::map<std::tuple<double, double, double>, int> weld;
    std::vector<int> id(r.vertices.size());
    for (std::size_t i = 0; i < r.vertices.size(); ++i) {
        auto const& p = r.vertices[i].p;
        // emplace leaves an existing entry as it is and returns it, so a repeated position gets
        // the id of its first vertex.
        id[i] = weld.emplace(std::make_tuple(p.x(), p.y(), p.z()), static_cast<int>(weld.size())).first->second;
    }
    std::map<std::pair<int, int>, int> directed;
    double six_vol = 0;
    m.oriented = true;
    for (auto const& face : r.faces) {
        for (auto const& f : face.facets) {
            m.max_corners = std::max(m.max_corners, static_cast<int>(f.size()));
            KRV::vector fn(0, 0, 0);
            // The facet is fanned from corner 0: a quad gives triangles 0,1,2 and 0,2,3. The cross
            // products add up to twice its area.
            for (std::size_t k = 1; k + 1 < f.size(); ++k) {
                KRV::position const &a = r.vertices[f[0]].p, &b = r.vertices[f[k]].p, &c = r.vertices[f[k + 1]].p;
                KRV::vector ab = b - a, ac = c - a;
                fn += KRV::cross(ab, ac);
                // This is six times the signed volume of the tetrahedron between triangle and
                // origin; the sum is the enclosed volume for a closed mesh.
                six_vol += KRV::dot(KRV::vector(a.x(), a.y(), a.z()), KRV::cross(KRV::vector(b.x(), b.y(), b.z()),
                                                                                  KRV::vector(c.x(), c.y(), c.z())));
            }
            m.area += 0.5 * fn.len();
            // A facet without area has no direction, and dividing by its length would spoil the
            // minimum.
            if (fn.len() > 1e-12) {
                KRV::vector u = fn / fn.len();
                for (int k : f) {
                    auto const& n = r.vertices[k].n;
                    m.worst_normal_dot = std::min(m.worst_normal_dot, u.x() * n[0] + u.y() * n[1] + u.z() * n[2]);
                }
            }
            for (std::size_t k = 0; k < f.size(); ++k) {
                int a = id[f[k]], b = id[f[(k + 1) % f.size()]];
                m.longest_edge = std::max(m.longest_edge, KRV::distance(r.vertices[f[k]].p, r.vertices[f[(k + 1) % f.size()]].p));
                if (++directed[{a, b}] > 1) m.oriented = false;
            }
        }
    }
    m.volume = six_vol / 6.0;
    m.closed = m.oriented;
    // An edge whose ends weld to one point, as at an apex, has no opposite and is passed over.
    for (auto const& [e, n] : directed)
        if (e.first != e.second && directed.count({e.second, e.first}) == 0) m.closed = false;
    return m;
}

// The first option or step that fails skips the rest and its outcome is returned. With keep the
// caller owns the faceter, even after a failure.
outcome facet_body(BODY* body, facet_run const& run, recording_output& out, ZKI_FACET_ENTITY** keep) {
    auto* facet = new ZKI_FACET_ENTITY(1, &body);
    facet->set_engine_only(run.engine_only);
    outcome o = facet->set_tol(run.tol);
    if (o.ok()) o = facet->set_normal_tol(run.normal_deg);
    // Zero means no limit here, but the setter refuses it, so it is not passed on.
    if (o.ok() && run.max_edge > 0) o = facet->set_max_edge_length(run.max_edge);
    if (o.ok()) o = facet->set_quad_dominant(run.quad);
    if (o.ok()) o = facet->set_max_facet_edge_count(run.quad ? 4 : 3);
    if (o.ok()) o = facet->compute();
    if (o.ok()) o = facet->get_face_results(nullptr, out);
    if (keep) *keep = facet;
    else delete facet;
    return o;
}

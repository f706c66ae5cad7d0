#pragma once
// Private: the solid-definition faceter's state (ext_facet_entity.cpp) and the copy of
// solid definitions into a private entity graph that the body faceter meshes
// (ext_facet_graph.cpp).

#include <memory>
#include <unordered_map>
#include <vector>

#include "krv/ext_facet.h"
#include "krv/facet.h"
#include "krv/soliddef.h"
#include "krv/topology.h"

namespace KRV::detail {

// The graph copies of solid definitions: one BODY per solid definition, every entity
// free-standing (in no stream), deleted with the graph.
class soliddef_graph {
public:
    soliddef_graph() = default;
    soliddef_graph(soliddef_graph const&) = delete;
    soliddef_graph& operator=(soliddef_graph const&) = delete;
    ~soliddef_graph() { clear(); }

    // Copies the solid definitions; on failure the graph is empty again.
    outcome build(std::vector<KRV::soliddef::sbody const*> const& bodies);
    void clear();

    std::vector<BODY*>& bodies() { return bodies_; }
    KRV::soliddef::sface* sface_of(FACE const* face) const {
        auto it = sfaces_.find(face);
        return it == sfaces_.end() ? nullptr : it->second;
    }
    FACE* face_of(KRV::soliddef::sface const* face) const {
        auto it = faces_.find(face);
        return it == faces_.end() ? nullptr : it->second;
    }
    COEDGE* coedge_of(KRV::soliddef::scoedge const* coedge) const {
        auto it = coedges_.find(coedge);
        return it == coedges_.end() ? nullptr : it->second;
    }

private:
    // Takes the new entity out of the default stream and into the graph's list.
    template <class T>
    T* made(T* e) {
        if (!e) return nullptr;
        if (!e->is_free_standing()) e->make_free_standing();
        made_.push_back(e);
        return e;
    }
    outcome add_body(KRV::soliddef::sbody const* source);
    outcome add_face(KRV::soliddef::sface* source, SHELL* shell);
    outcome add_loop(KRV::soliddef::sloop const* source, FACE* face);
    EDGE* edge_of(KRV::soliddef::sedge const* source);
    VERTEX* vertex_of(KRV::soliddef::svertex const* source);

    std::vector<ENTITY*> made_;
    std::vector<BODY*> bodies_;
    std::unordered_map<FACE const*, KRV::soliddef::sface*> sfaces_;
    std::unordered_map<KRV::soliddef::sface const*, FACE*> faces_;
    std::unordered_map<KRV::soliddef::scoedge const*, COEDGE*> coedges_;
    std::unordered_map<KRV::soliddef::sedge const*, EDGE*> edges_;
    std::unordered_map<KRV::soliddef::svertex const*, VERTEX*> vertices_;
};

struct ext_facet_options {
    double tol = 0.0;  // 0: derived
    double normal_deg = 15.0;
    int max_edges = 3;
    int index_mode = 2;
};

struct ext_facet_state {
    std::vector<KRV::soliddef::sbody const*> bodies;
    ext_facet_options opt;
    soliddef_graph graph;
    std::unique_ptr<ZKI_FACET_ENTITY> faceter;  // over the graph, after a successful compute()
};

}  // namespace KRV::detail

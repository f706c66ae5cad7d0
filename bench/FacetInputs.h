/*
 * Builds the kernel bodies that the faceting benchmarks mesh, untimed, before their rounds start.
 * One input gathers thousands of simple solids as lumps of a single body; the other makes one
 * drilled block, then copies and places it a thousand times. Sizes, counts and spacing have to
 * agree with the engine's copies, or the two sides would mesh different shapes. The bodies are
 * handed over through the caller's vector, and a failed construction, cut or copy ends in an
 * exception.
 */
#pragma once
// Kernel-body inputs of the faceting benchmarks; the engine's copies of the same solids
// are in platform/krv/src/bench/FacetBare.h.
#include <stdexcept>
#include <vector>

#include "krv/accessors.h"
#include "krv/boolean.h"
#include "krv/construct.h"
#include "krv/operations.h"
#include "krv/testing_geometry.h"

namespace gvxkrv_bench {

// One body of many lumps (bare_engine::mixed_shapes: the same solids).
inline void mixed_bodies(std::vector<BODY*>& bodies, int& faces) {
    BODY* all = nullptr;
    // The first body becomes the collector; later ones give it their lumps and are then deleted
    // empty. The loop relies on add_lump taking the lump out of b's own list.
    auto take = [&](BODY* b) {
        // The outcomes of the construction calls below are not looked at, so a body left null is
        // how their failure shows.
        if (!b) throw std::runtime_error("construction failed");
        if (!all) {
            all = b;
            return;
        }
        while (!b->lumps().empty()) all->add_lump(b->lumps().front());
        ZKI_DELETE::delete_all(b);
    };
    for (int i = 0; i < 2750; ++i) {
        // Fifty solids to a row, 12 apart. The widest, the torus, reaches 3 + 1 = 4 from its
        // centre, so neighbours stay clear of each other.
        double x = (i % 50) * 12.0, y = (i / 50) * 12.0;
        BODY* b = nullptr;
        // Of every eight solids, three are blocks, two cylinders, and one each a cone, a sphere
        // and a torus.
        switch (i % 8) {
        case 0: case 1: case 2:
            ZKI_CONSTRUCT::solid_block({x, y, 0}, {x + 4, y + 3, 2}, b);
            break;
        case 3: case 4:
            ZKI_CONSTRUCT::solid_cylinder_cone({x, y, 0}, {x, y, 3}, 1.5, 1.5, 1.5, nullptr, b);
            break;
        case 5:
            ZKI_CONSTRUCT::solid_cylinder_cone({x, y, 0}, {x, y, 3}, 2.0, 2.0, 1.0, nullptr, b);
            break;
        case 6:
            b = KRV::testing::build_sphere_without_loops({x, y, 2}, 2.0);
            break;
        default:
            b = KRV::testing::build_torus_without_loops({x, y, 1}, KRV::unit_vector(0, 0, 1), 3.0, 1.0);
            break;
        }
        take(b);
    }
    for (int i = 0; i < 4; ++i) take(KRV::testing::build_spline_sided_prism(2.0));
    bodies = {all};
    faces = static_cast<int>(KRV::entity_iterator<BODY, FACE>(all).count());
}

// 10 x 6 rectangles with a hole of radius 1, extruded by 4, each placed on its own
// (bare_engine::extrusion_shapes: the same solids).
inline void extrusion_bodies(std::vector<BODY*>& bodies) {
    BODY* first = nullptr;
    BODY* hole = nullptr;
    ZKI_CONSTRUCT::solid_block({0, 0, 0}, {10, 6, 4}, first);
    ZKI_CONSTRUCT::solid_cylinder_cone({5, 3, 0}, {5, 3, 4}, 1.0, 1.0, 1.0, nullptr, hole);
    if (!ZKI_BOOLEAN::do_full_boolean(hole, first, BOOL_TYPE(2)).ok()) throw std::runtime_error("cut failed");
    for (int i = 0; i < 1000; ++i) {
        // Forty to a row: i = 41 gives dx = 15 and dy = 10, which leaves gaps of 5 and 4 between
        // the 10 x 6 outlines.
        double dx = (i % 40) * 15.0, dy = (i / 40) * 10.0;
        ENTITY* copy = nullptr;
        if (!ZKI_COPY::copy(first, copy).ok()) throw std::runtime_error("copy failed");
        BODY* b = static_cast<BODY*>(copy);
        b->set_transform(KRV::translate_transf(KRV::vector(dx, dy, 0)));
        bodies.push_back(b);
    }
}

}  // namespace gvxkrv_bench

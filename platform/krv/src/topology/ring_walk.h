#pragma once
// Private: walks along a ring or chain of coedges (a loop, a wire, the partner ring of an
// edge), each coedge once, used by FACE, LOOP, WIRE and EDGE (face.cpp, coedge.cpp,
// edge.cpp).

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "krv/topology.h"

namespace KRV::detail {

inline COEDGE* next_in_ring(COEDGE* c) { return c->next(); }

// Calls visit(c) for each coedge from `start` on, stepping with step(c), until the walk
// ends (null), comes back to a coedge already visited, or visit answers false. A
// well-formed ring comes back to its start, which needs no set of the coedges seen: a
// first pass only checks that it does (within a bound); a walk that runs long without
// doing so is redone remembering each coedge.
template <class Step, class Visit>
void walk_ring(COEDGE* start, Step step, Visit visit) {
    constexpr std::size_t kPlainSteps = std::size_t(1) << 16;
    bool plain = false;
    std::size_t steps = 0;
    for (COEDGE* c = start; c && steps < kPlainSteps; ++steps) {
        c = step(c);
        if (!c || c == start) {
            plain = true;
            break;
        }
    }
    if (plain) {
        for (COEDGE* c = start; c;) {
            if (!visit(c)) return;
            c = step(c);
            if (c == start) return;
        }
        return;
    }
    std::unordered_set<COEDGE const*> seen;
    for (COEDGE* c = start; c && seen.insert(c).second; c = step(c))
        if (!visit(c)) return;
}

// The coedges of such a walk in order (along next() by default). Collecting has no
// side effects, so a well-formed ring is collected in one pass, and only a walk that
// runs long without ending is redone remembering each coedge.
template <class Step = COEDGE* (*)(COEDGE*)>
std::vector<COEDGE*> ring_coedges(COEDGE* start, Step step = next_in_ring) {
    constexpr std::size_t kPlainSteps = std::size_t(1) << 16;
    std::vector<COEDGE*> out;
    if (!start) return out;
    out.reserve(8);
    for (COEDGE* c = start; out.size() < kPlainSteps;) {
        out.push_back(c);
        c = step(c);
        if (!c || c == start) return out;
    }
    out.clear();
    walk_ring(start, step, [&out](COEDGE* c) {
        out.push_back(c);
        return true;
    });
    return out;
}

// Appends the coedges of a loop ring or wire chain to `out` (what the loop or wire owns).
inline void append_ring(COEDGE* start, std::vector<ENTITY*>& out) {
    walk_ring(start, next_in_ring, [&out](COEDGE* c) {
        out.push_back(c);
        return true;
    });
}

}  // namespace KRV::detail

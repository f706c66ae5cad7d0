#pragma once
// Private: the coedges of a loop ring or wire chain in order, each once (face.cpp,
// coedge.cpp).

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "krv/topology.h"

namespace KRV::detail {

// The coedges from `start` along next() until the walk ends (null) or reaches a coedge
// already listed. A well-formed ring comes back to its start, which needs no set of the
// coedges seen; a walk that runs long without doing so is redone remembering each one.
inline std::vector<COEDGE*> ring_coedges(COEDGE* start) {
    constexpr std::size_t kPlainSteps = std::size_t(1) << 16;
    std::vector<COEDGE*> out;
    for (COEDGE* c = start; c && out.size() < kPlainSteps; c = c->next()) {
        out.push_back(c);
        COEDGE* next = c->next();
        if (!next || next == start) return out;
    }
    out.clear();
    std::unordered_set<COEDGE const*> seen;
    for (COEDGE* c = start; c && seen.insert(c).second; c = c->next()) out.push_back(c);
    return out;
}

}  // namespace KRV::detail

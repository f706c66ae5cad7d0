// The bare engine side of bench/DeleteBench.cpp: an engine box and releasing its copies.
#pragma once

#include <memory>

namespace bare_engine {

struct bare_box;
struct bare_box_deleter {
    void operator()(bare_box* b) const;
};
using bare_box_ptr = std::unique_ptr<bare_box, bare_box_deleter>;

// An engine box of sides dx, dy, dz at the origin.
bare_box_ptr make_engine_box(double dx, double dy, double dz);

// Copies `box` `copies` times (untimed), then answers the seconds to release every
// copy (its last handle dropped).
double release_copies(bare_box const& box, int copies);

}  // namespace bare_engine

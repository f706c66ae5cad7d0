#pragma once
// Checking and repairing bodies (ZKI_REPAIR) and healing of composite curves (ZKI_HEAL).
//
// A body is faulty when the geometry engine's checker finds it invalid or when a test
// marked it faulty (mark_faulty). The mark is a named attribute that copies carry;
// booleans and separations refuse marked bodies, and ZKI_REPAIR::repair clears it.

#include <string>

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"

namespace KRV {

// One finding of ZKI_REPAIR::check.
struct check_problem {
    ENTITY* entity = nullptr;  // the body or the sub-entity at fault
    std::string text;
};

// The attribute name of the faulty mark.
inline constexpr char const* faulty_mark = "krv:faulty";
bool is_marked_faulty(ENTITY const* entity);

}  // namespace KRV

namespace KRV::testing {
// Marks a body faulty (booleans refuse it, check reports it) until repaired.
void mark_faulty(BODY* body);
}  // namespace KRV::testing

class ZKI_REPAIR {
public:
    explicit ZKI_REPAIR(BODY* body) : body_(body) {}

    // Problems (the engine checker's invalid shapes, the faulty mark) and warnings
    // (small edges and faces below the kernel resolution). Lists are emptied first.
    // "ZKI_REPAIR::check"
    outcome check(KRV::krv_array<KRV::check_problem>& problems, KRV::krv_array<KRV::check_problem>& warnings);
    // The same with an optional warning list; `full` also runs the self-interference test.
    outcome check(bool full, KRV::krv_array<KRV::check_problem>& problems,
                  KRV::krv_array<KRV::check_problem>* warnings);
    // Repairs the given faces (count 0: all faces): clears the faulty mark and, when the
    // engine finds the body invalid, rebuilds it healed in place (same BODY, new topology).
    // "ZKI_REPAIR::repair"
    outcome repair(int count, FACE** faces);

private:
    BODY* body_;
};

namespace ZKI_HEAL {
// Splits every edge of the entity whose curve has corners (a B-spline with knots of
// full multiplicity inside the edge: polylines and composites made as one curve) into
// one edge per smooth piece, each on its own curve. "ZKI_HEAL::decompose_composite_curves"
outcome decompose_composite_curves(ENTITY* entity);
// Removes the body's solid lumps whose mean thickness (volume over half the boundary
// area) is below the tolerance; `changed` tells whether any went.
// "ZKI_HEAL::repair_sliver_volumes"
outcome repair_sliver_volumes(BODY* body, double tolerance, bool& changed);
}  // namespace ZKI_HEAL

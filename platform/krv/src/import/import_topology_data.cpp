// The kernel's own answers of the face interface (krv/import_topology_data.h) and its
// natural-boundary loop.
#include "krv/import_data.h"

using errCode = EntityDataInterface::errCode;

namespace {

// The natural boundary of a face as a loop: no coedges.
class natural_boundary_loop : public LoopDataInterface {
public:
    explicit natural_boundary_loop(FaceDataInterface const* face) : LoopDataInterface(face, 0) {}
    errCode NumberOfCoEdges(int& count) const override {
        count = 0;
        return success;
    }
    // With a count of zero no index is valid, so each request fails with a null coedge.
    errCode CoEdge(int, CoEdgeDataInterface*& coedge) const override {
        coedge = nullptr;
        return failure;
    }
};

}  // namespace

FaceDataInterface::~FaceDataInterface() = default;

errCode FaceDataInterface::NaturalBoundaryLoop(bool& natural) const {
    natural = false;
    return success;
}

// The bounds stay unwritten and have meaning only when is_box is true.
errCode FaceDataInterface::ParBoxLoop(bool& is_box, double&, double&, double&, double&) const {
    is_box = false;
    return success;
}

// Answers only index 0, and only for a face that declares a natural boundary; with the default
// NaturalBoundaryLoop above, each index fails.
errCode FaceDataInterface::Loop(int i, LoopDataInterface*& loop) const {
    loop = nullptr;
    bool natural = false;
    if (i != 0 || NaturalBoundaryLoop(natural) != success || !natural) return failure;
    // Built on first request and kept by the face, so repeated calls give the same pointer. The
    // caller must not delete it or use it after the face is gone.
    if (!natural_loop_) natural_loop_ = std::make_unique<natural_boundary_loop>(this);
    loop = natural_loop_.get();
    return success;
}

errCode FaceDataInterface::IsFirstLoopIsOuter(bool& outer_first) const {
    outer_first = true;
    return success;
}

errCode FaceDataInterface::IsLoopReversed(int, bool& reversed) const {
    reversed = false;
    return success;
}

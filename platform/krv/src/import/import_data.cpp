// The kernel's own answers of the import data interfaces (the defaults an implementation
// falls back on), and the interface objects' owner, index and curve id.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "krv/import_data.h"

namespace {
using errCode = EntityDataInterface::errCode;

// Supplies fallback answers for entity, curve and surface queries, and numbers the curve
// interfaces. Outputs are mostly set to a neutral value, and the returned code tells whether that
// value is a real answer or not_provided. The counter is atomic so that curves constructed on
// different threads get different ids; relaxed order is enough because only uniqueness matters.
std::atomic<unsigned long> next_curve_id{1};

// The target needs room for entity_id_buffer_size bytes; longer text is cut to leave space for the
// terminator. A null target is skipped.
void copy_text(KRV::krv_array<char> const& from, char* to) {
    if (!to) return;
    std::size_t n = std::min<std::size_t>(from.size(), EntityDataInterface::entity_id_buffer_size - 1);
    if (n) std::memcpy(to, from.data(), n);
    to[n] = '\0';
}
}  // namespace

EntityDataInterface::EntityDataInterface(EntityDataInterface const* owner) : owner_(owner) {}
EntityDataInterface::EntityDataInterface(EntityDataInterface const* owner, int index) : owner_(owner), index_(index) {}
EntityDataInterface::~EntityDataInterface() = default;

errCode EntityDataInterface::GetEntityId(KRV::krv_array<char>& id, KRV::krv_array<char>& name) const {
    static char const unnamed[] = "unnamed entity";
    id.clear();
    name.clear();
    for (char const* c = unnamed; *c; ++c) name.push_back(*c);
    return success;
}

// Copies whatever the array form produced, even if its code is not success, so each non-null
// buffer ends up terminated.
errCode EntityDataInterface::GetEntityId(char* id, char* name) const {
    KRV::krv_array<char> id_bytes, name_bytes;
    errCode answer = GetEntityId(id_bytes, name_bytes);
    copy_text(id_bytes, id);
    copy_text(name_bytes, name);
    return answer;
}

errCode EntityDataInterface::GetEntityColor(double&, double&, double&) const { return not_provided; }

CurveDataInterface::CurveDataInterface(EntityDataInterface const* owner)
    : EntityDataInterface(owner), id_(next_curve_id.fetch_add(1, std::memory_order_relaxed)) {}

// The bounds stay unwritten, so a caller must check the code before using them.
errCode CurveDataInterface::ParameterRange(double&, double&) const { return unbounded_or_degenerate; }

errCode CurveDataInterface::IsClosed(bool& closed) const {
    closed = false;
    return not_provided;
}

errCode CurveDataInterface::IsPeriodic(bool& periodic) const {
    periodic = false;
    return not_provided;
}

unsigned long CurveDataInterface::curveId() const { return id_; }

SurfaceDataInterface::SurfaceDataInterface(EntityDataInterface const* owner) : EntityDataInterface(owner) {}

errCode SurfaceDataInterface::ParameterRange(double&, double&, double&, double&) const {
    return unbounded_or_degenerate;
}

errCode SurfaceDataInterface::IsClosed(bool& u, bool& v) const {
    u = v = false;
    return not_provided;
}

errCode SurfaceDataInterface::IsPeriodic(bool& u, bool& v) const {
    u = v = false;
    return not_provided;
}

// A straight curve is known to be open, hence success where the general curve says not_provided.
errCode StraightDataInterface::IsClosed(bool& closed) const {
    closed = false;
    return success;
}

errCode StraightDataInterface::IsPeriodic(bool& periodic) const {
    periodic = false;
    return success;
}

errCode PowerBasisCurveDataInterface::CurveContinuity(int& continuity) const {
    continuity = 0;
    return success;
}

// Continuity is the degree less the highest interior knot multiplicity. Degree 3 with knots
// 0,0,0,0,1,1,2,2,2,2 has runs 4, 2, 4, so the answer is 3 - 2 = 1. Without interior knots it is
// the degree itself.
errCode NurbsCurveDataInterface::CurveContinuity(int& continuity) const {
    int degree = 0, count = 0;
    if (Degree(degree) != success || NumberOfKnots(count) != success || degree < 0 || count < 0) return failure;
    double tol = 0.0;
    // The negated comparison also turns away a NaN tolerance.
    if (KnotTolerance(tol) != success || !(tol >= 0.0)) tol = 1e-10;
    // Runs of equal knots; the first and last runs are the ends, the others interior.
    std::vector<int> runs;
    double previous = 0.0;
    for (int i = 0; i < count; ++i) {
        double k = 0.0;
        if (Knot(i, k) != success) return failure;
        // Each knot is compared with the one before it, not with the start of its run, and the
        // knots are expected in non-decreasing order.
        if (i > 0 && k - previous <= tol) ++runs.back();
        else runs.push_back(1);
        previous = k;
    }
    int highest = 0;
    // Written as r + 1 < size so that an empty list does not wrap the unsigned size.
    for (std::size_t r = 1; r + 1 < runs.size(); ++r) highest = std::max(highest, runs[r]);
    // An interior multiplicity above the degree means a possible gap, reported as -1 at the
    // lowest.
    continuity = std::max(-1, degree - highest);
    return success;
}

errCode CompositeCurveDataInterface::TransitionContinuity(int, int& continuity) const {
    continuity = 0;
    return success;
}

errCode EvaluatedCurveDataInterface::Degree(int& degree) const {
    degree = 3;
    return success;
}

// Success with a null surface means that there is no owning surface, so callers test the pointer
// too.
errCode IntCurveDataInterface::getFirstOwningSurface(SurfaceDataInterface*& surface) const {
    surface = nullptr;
    return success;
}

errCode IntCurveDataInterface::getSecondOwningSurface(SurfaceDataInterface*& surface) const {
    surface = nullptr;
    return success;
}

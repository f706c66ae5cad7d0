// GVXLine: kernel straight, bounded by the direction's parameters; range, ends, tangents.
#include <gvxkrv/GVXLine.h>

#include "curves/OwnedKernelCurve.h"

namespace GVX {

// Wraps a kernel straight that may be limited to an interval or left unbounded. The end queries
// first ask Bounded for a finite range with distinct ends and evaluate there; otherwise they fall
// back to the root point and direction, and to default values when there is no straight at all.
class GVXLineImpl {
public:
    OwnedKernelCurve line;

    // The finite range with distinct ends, or false.
    bool Bounded(double& t0, double& t1) const { return line.FiniteRange(t0, t1) && t0 != t1; }
    KRV::straight_const_xs Straight() const { return KRV::straight_const_xs(line.get()); }
};

GVXLine::GVXLine() : m_impl(std::make_unique<GVXLineImpl>()) {}

GVXLine::GVXLine(GVXPoint const& p1, GVXPoint const& p2) : GVXLine() {
    m_impl->line.Reset(KRV::straight_xs::make(p1.ToKRV(), p2.ToKRV()));
}

GVXLine::GVXLine(GVXPoint const& point, GVXVector const& direction, bool bounded, double t0, double t1)
    : GVXLine() {
    KRV::vector d = direction.ToKRV();
    // The kernel straight gets a unit direction, so the length of the given vector has to be
    // carried into the limits below.
    m_impl->line.Reset(KRV::straight_xs::make(point.ToKRV(), KRV::unit_vector(d.x(), d.y(), d.z())));
    if (m_impl->line && bounded) {
        double length = d.len();
        // The caller counts in multiples of the direction vector, the kernel in distance:
        // direction (0, 0, 5) with 0 to 2 becomes 0 to 10.
        KRV::curve_xs(m_impl->line.get()).limit(KRV::interval(t0 * length, t1 * length)).set_checked();
    }
}

GVXLine::GVXLine(GVXLine const& other) : GVXCurve(other), m_impl(std::make_unique<GVXLineImpl>(*other.m_impl)) {}

GVXLine& GVXLine::operator=(GVXLine const& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXLine::~GVXLine() = default;

GVXCurve* GVXLine::Clone() const { return IsValid() ? new GVXLine(*this) : nullptr; }

void GVXLine::ParameterRange(double& t0, double& t1) const {
    // An unbounded line reports 0 to 0, which Bounded would also reject as a range.
    if (!m_impl->line.FiniteRange(t0, t1)) t0 = t1 = 0.0;
}

bool GVXLine::Closed() const { return false; }
bool GVXLine::Periodic() const { return false; }
bool GVXLine::IsValid() const { return static_cast<bool>(m_impl->line); }

GVXPoint GVXLine::StartPoint() const {
    double t0 = 0.0, t1 = 0.0;
    if (m_impl->Bounded(t0, t1)) return GVXPoint(m_impl->line.PointAt(t0));
    if (IsValid()) return GVXPoint(m_impl->Straight().get_root_point());
    return {};
}

GVXPoint GVXLine::EndPoint() const {
    double t0 = 0.0, t1 = 0.0;
    if (m_impl->Bounded(t0, t1)) return GVXPoint(m_impl->line.PointAt(t1));
    // With no end to evaluate, a point one direction vector past the root stands in, so the two
    // ends still differ.
    if (IsValid()) return GVXPoint(m_impl->Straight().get_root_point() + m_impl->Straight().get_direction());
    return {};
}

GVXVector GVXLine::StartTangent() const {
    double t0 = 0.0, t1 = 0.0;
    if (m_impl->Bounded(t0, t1)) {
        KRV::position p;
        KRV::vector d;
        // The evaluation returns how many derivatives it made; with fewer than one, d holds no
        // tangent and the stored direction is used.
        if (KRV::curve_const_xs(m_impl->line.get()).evaluate(t0, p, &d, 1) >= 1) return GVXVector(d);
    }
    return StartDirection();
}

GVXVector GVXLine::StartDirection() const {
    return IsValid() ? GVXVector(m_impl->Straight().get_direction()) : GVXVector();
}

void GVXLine::ApplyTransform(Matrix3d const& m) { m_impl->line.ApplyTransform(m); }

}  // namespace GVX

// GVXRay: an unbounded line held by the ray, answering the line's geometry.
#include <gvxkrv/GVXRay.h>

#include <gvxkrv/GVXLine.h>

namespace GVX {

// Answers curve queries from a GVXLine held through a pointer that may be null. A null line is the
// ray's empty state: the ray is then invalid and its queries fall back to default points, vectors
// and zeros. Copying clones the line, so two rays do not share one and transforming one leaves the
// other alone.
class GVXRayImpl {
public:
    std::unique_ptr<GVXLine> line;
};

GVXRay::GVXRay() : m_impl(std::make_unique<GVXRayImpl>()) {}

// Delegating to the default constructor creates m_impl before the body uses it. A line that fails
// IsValid is dropped, which leaves an empty ray.
GVXRay::GVXRay(GVXPoint const& point, GVXVector const& direction) : GVXRay() {
    auto line = std::make_unique<GVXLine>(point, direction, false, 0.0, 0.0);
    if (line->IsValid()) m_impl->line = std::move(line);
}

GVXRay::GVXRay(GVXRay const& other) : GVXCurve(other), m_impl(std::make_unique<GVXRayImpl>()) {
    if (other.m_impl->line) m_impl->line.reset(static_cast<GVXLine*>(other.m_impl->line->Clone()));
}

GVXRay& GVXRay::operator=(GVXRay const& other) {
    // The clone is made before reset deletes the old line. An empty source empties this ray too.
    if (this != &other)
        m_impl->line.reset(other.m_impl->line ? static_cast<GVXLine*>(other.m_impl->line->Clone()) : nullptr);
    return *this;
}

GVXRay::~GVXRay() = default;

GVXVector GVXRay::StartTangent() const { return m_impl->line ? m_impl->line->StartTangent() : GVXVector(); }

GVXCurve* GVXRay::Clone() const { return IsValid() ? new GVXRay(*this) : nullptr; }

void GVXRay::ParameterRange(double& t0, double& t1) const {
    // Zeroed first, so an empty ray reports the range 0 to 0 and does not leave the caller's
    // values untouched.
    t0 = t1 = 0.0;
    if (m_impl->line) m_impl->line->ParameterRange(t0, t1);
}

bool GVXRay::Closed() const { return false; }
bool GVXRay::Periodic() const { return false; }
bool GVXRay::IsValid() const { return m_impl->line && m_impl->line->IsValid(); }
GVXPoint GVXRay::StartPoint() const { return m_impl->line ? m_impl->line->StartPoint() : GVXPoint(); }
GVXPoint GVXRay::EndPoint() const { return m_impl->line ? m_impl->line->EndPoint() : GVXPoint(); }

void GVXRay::ApplyTransform(Matrix3d const& m) {
    if (IsValid()) m_impl->line->ApplyTransform(m);
}

}  // namespace GVX

// GVXGradient: a vertical alignment curve over its parts; geometry from its polyline.
#include <gvxkrv/GVXGradient.h>

#include "curves/AlignmentCurveParts.h"

namespace GVX {

// Keeps the parts of a vertical alignment curve together and forwards the geometric queries to the
// shared base class AlignmentCurveParts. The derived class adds nothing but the inherited
// constructors, which gives this curve its own implementation type. The getters expose the stored
// parts directly, while validity, closure, ends and transforms are decided by the base.
class GVXGradientImpl : public AlignmentCurveParts {
public:
    using AlignmentCurveParts::AlignmentCurveParts;
};

GVXGradient::GVXGradient() : m_impl(std::make_unique<GVXGradientImpl>()) {}

GVXGradient::GVXGradient(GVXCurve* gradientCurve, GVXPolyline* tessellated, GVXCompositeCurve* segment,
                         GVXCurve* base, std::optional<Matrix3d> const& start, std::optional<Matrix3d> const& end,
                         Matrix3d const& position)
    : m_impl(std::make_unique<GVXGradientImpl>("GVXGradientImpl::GVXGradientImpl: curve is null.", gradientCurve,
                                               tessellated, segment, base, start, end, position)) {}

GVXGradient::GVXGradient(GVXGradient const& other)
    : GVXCurve(other), m_impl(std::make_unique<GVXGradientImpl>(*other.m_impl)) {}

GVXGradient& GVXGradient::operator=(GVXGradient const& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXGradient::~GVXGradient() = default;

// This getter and the three after it lend the stored pointer without handing over ownership, so
// callers must not delete it.
GVXCurve* GVXGradient::GradientCurve() const { return m_impl->alignment.get(); }
GVXPolyline* GVXGradient::TessellatedGradientCurve() const { return m_impl->tessellated.get(); }
GVXCompositeCurve* GVXGradient::SegmentCurve() const { return m_impl->segment.get(); }
GVXCurve* GVXGradient::BaseCurve() const { return m_impl->base.get(); }
// The reference leads into this object's own storage: it must not be used after the gradient is
// gone, and the optional has to be tested before it is read.
std::optional<Matrix3d> const& GVXGradient::StartPointMatrix() const { return m_impl->start; }
std::optional<Matrix3d> const& GVXGradient::EndPointMatrix() const { return m_impl->end; }
Matrix3d const& GVXGradient::Position() const { return m_impl->position; }

GVXCurve* GVXGradient::Clone() const { return IsValid() ? new GVXGradient(*this) : nullptr; }
// No parameter interval is offered: both ends are 0, so callers should take the extent from
// StartPoint and EndPoint.
void GVXGradient::ParameterRange(double& t0, double& t1) const { t0 = t1 = 0.0; }
bool GVXGradient::Closed() const { return m_impl->Closed(); }
bool GVXGradient::Periodic() const { return m_impl->Periodic(); }
void GVXGradient::ApplyTransform(Matrix3d const& m) { m_impl->ApplyTransform(m); }
bool GVXGradient::IsValid() const { return m_impl->IsValid(); }
GVXPoint GVXGradient::StartPoint() const { return m_impl->StartPoint(); }
GVXPoint GVXGradient::EndPoint() const { return m_impl->EndPoint(); }

}  // namespace GVX

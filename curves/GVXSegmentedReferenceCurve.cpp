// GVXSegmentedReferenceCurve: a horizontal alignment curve over its parts; geometry from its polyline.
#include <gvxkrv/GVXSegmentedReferenceCurve.h>

#include "curves/AlignmentCurveParts.h"

namespace GVX {

// Presents the parts of an alignment curve as one GVXCurve. AlignmentCurveParts does the work: it
// stores the curves, the optional end matrices and the position, and it answers closure, validity,
// end points and transforms. The impl adds only a name and the inherited constructors, so a change
// of behaviour belongs in that base and not here.
class GVXSegmentedReferenceCurveImpl : public AlignmentCurveParts {
public:
    using AlignmentCurveParts::AlignmentCurveParts;
};

GVXSegmentedReferenceCurve::GVXSegmentedReferenceCurve() : m_impl(std::make_unique<GVXSegmentedReferenceCurveImpl>()) {}

// The message for a null curve goes in as the first argument, so the base can report it under this
// class's name.
GVXSegmentedReferenceCurve::GVXSegmentedReferenceCurve(GVXCurve* referenceCurve, GVXPolyline* tessellated, GVXCompositeCurve* segment,
                         GVXCurve* base, std::optional<Matrix3d> const& start, std::optional<Matrix3d> const& end,
                         Matrix3d const& position)
    : m_impl(std::make_unique<GVXSegmentedReferenceCurveImpl>("GVXSegmentedReferenceCurveImpl::GVXSegmentedReferenceCurveImpl: curve is null.", referenceCurve,
                                               tessellated, segment, base, start, end, position)) {}

// Runs the copy constructor of AlignmentCurveParts, so how deeply the curves are copied is decided
// there.
GVXSegmentedReferenceCurve::GVXSegmentedReferenceCurve(GVXSegmentedReferenceCurve const& other)
    : GVXCurve(other), m_impl(std::make_unique<GVXSegmentedReferenceCurveImpl>(*other.m_impl)) {}

GVXSegmentedReferenceCurve& GVXSegmentedReferenceCurve::operator=(GVXSegmentedReferenceCurve const& other) {
    // Assigns into the existing impl and does not replace it, so references already taken from
    // Position, StartPointMatrix or EndPointMatrix stay bound and read the new values.
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXSegmentedReferenceCurve::~GVXSegmentedReferenceCurve() = default;

// This and the next three accessors lend a pointer through get(). Ownership stays with the parts,
// so the caller must not delete the result.
GVXCurve* GVXSegmentedReferenceCurve::SegmentedReferenceCurve() const { return m_impl->alignment.get(); }
GVXPolyline* GVXSegmentedReferenceCurve::TessellatedSegmentedReferenceCurve() const { return m_impl->tessellated.get(); }
GVXCompositeCurve* GVXSegmentedReferenceCurve::SegmentCurve() const { return m_impl->segment.get(); }
GVXCurve* GVXSegmentedReferenceCurve::BaseCurve() const { return m_impl->base.get(); }
// An empty optional means that no start matrix is set; test it before reading.
std::optional<Matrix3d> const& GVXSegmentedReferenceCurve::StartPointMatrix() const { return m_impl->start; }
std::optional<Matrix3d> const& GVXSegmentedReferenceCurve::EndPointMatrix() const { return m_impl->end; }
Matrix3d const& GVXSegmentedReferenceCurve::Position() const { return m_impl->position; }

// An invalid curve clones to null, so callers must test the result before using it.
GVXCurve* GVXSegmentedReferenceCurve::Clone() const { return IsValid() ? new GVXSegmentedReferenceCurve(*this) : nullptr; }
// Writes 0 to 0 whatever the parts hold, so this range cannot be used to step along the curve.
void GVXSegmentedReferenceCurve::ParameterRange(double& t0, double& t1) const { t0 = t1 = 0.0; }
bool GVXSegmentedReferenceCurve::Closed() const { return m_impl->Closed(); }
bool GVXSegmentedReferenceCurve::Periodic() const { return m_impl->Periodic(); }
void GVXSegmentedReferenceCurve::ApplyTransform(Matrix3d const& m) { m_impl->ApplyTransform(m); }
bool GVXSegmentedReferenceCurve::IsValid() const { return m_impl->IsValid(); }
GVXPoint GVXSegmentedReferenceCurve::StartPoint() const { return m_impl->StartPoint(); }
GVXPoint GVXSegmentedReferenceCurve::EndPoint() const { return m_impl->EndPoint(); }

}  // namespace GVX

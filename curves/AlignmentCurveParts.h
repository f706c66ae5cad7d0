#pragma once
// AlignmentCurveParts: what a gradient and a segmented reference curve hold (owned
// sub-curves, optional start and end placements, a placement) and their shared rules.

#include <memory>
#include <optional>

#include <gvx/Matrix3d.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXCurve.h>
#include <gvxkrv/GVXPolyline.h>

namespace GVX {

class AlignmentCurveParts {
public:
    AlignmentCurveParts() = default;
    // Takes over the curves; throws `nullMessage` (after the assertion hook) and takes
    // over nothing when the tessellated, segment or base curve is null.
    AlignmentCurveParts(char const* nullMessage, GVXCurve* alignment, GVXPolyline* tessellated,
                        GVXCompositeCurve* segment, GVXCurve* base, std::optional<Matrix3d> const& start,
                        std::optional<Matrix3d> const& end, Matrix3d const& position);
    // Copies own clones of the curves.
    AlignmentCurveParts(AlignmentCurveParts const& other);
    AlignmentCurveParts& operator=(AlignmentCurveParts const& other);

    // The tessellated polyline answers the geometry; without one: false and the zero point.
    bool Closed() const { return tessellated && tessellated->Closed(); }
    bool Periodic() const { return tessellated && tessellated->Periodic(); }
    bool IsValid() const { return tessellated && tessellated->IsValid(); }
    GVXPoint StartPoint() const { return tessellated ? tessellated->StartPoint() : GVXPoint(); }
    GVXPoint EndPoint() const { return tessellated ? tessellated->EndPoint() : GVXPoint(); }
    void ApplyTransform(Matrix3d const& m);

    std::unique_ptr<GVXCurve> alignment;
    std::unique_ptr<GVXPolyline> tessellated;
    std::unique_ptr<GVXCompositeCurve> segment;
    std::unique_ptr<GVXCurve> base;
    std::optional<Matrix3d> start;
    std::optional<Matrix3d> end;
    Matrix3d position;
};

}  // namespace GVX

// AlignmentCurveParts: taking over, cloning and transforming the parts of an alignment curve.
#include "curves/AlignmentCurveParts.h"

#include "curves/CheckedIndex.h"

namespace GVX {

namespace {
// Null in gives null out, so absent curves stay absent in a copy. The cast relies on Clone
// returning an object of the source's own class.
template <class Curve>
std::unique_ptr<Curve> CloneOf(std::unique_ptr<Curve> const& c) {
    return std::unique_ptr<Curve>(c ? static_cast<Curve*>(c->Clone()) : nullptr);
}
}  // namespace

AlignmentCurveParts::AlignmentCurveParts(char const* nullMessage, GVXCurve* alignmentCurve,
                                         GVXPolyline* tessellatedCurve, GVXCompositeCurve* segmentCurve,
                                         GVXCurve* baseCurve, std::optional<Matrix3d> const& startPlacement,
                                         std::optional<Matrix3d> const& endPlacement, Matrix3d const& placement)
    : start(startPlacement), end(endPlacement), position(placement) {
    // The check comes before the first reset, so on a throw the caller still owns all four curves.
    // The alignment curve is not checked: it may be null.
    if (!tessellatedCurve || !segmentCurve || !baseCurve) FailWithGeneralException(nullMessage);
    alignment.reset(alignmentCurve);
    tessellated.reset(tessellatedCurve);
    segment.reset(segmentCurve);
    base.reset(baseCurve);
}

// Each clone is held by its unique_ptr as soon as it is made, so a later Clone that throws leaks
// nothing.
AlignmentCurveParts::AlignmentCurveParts(AlignmentCurveParts const& other)
    : alignment(CloneOf(other.alignment)),
      tessellated(CloneOf(other.tessellated)),
      segment(CloneOf(other.segment)),
      base(CloneOf(other.base)),
      start(other.start),
      end(other.end),
      position(other.position) {}

AlignmentCurveParts& AlignmentCurveParts::operator=(AlignmentCurveParts const& other) {
    if (this != &other) {
        // Cloning first means a throw leaves this object unchanged. After the swaps the old curves
        // belong to the copy and are freed when it goes out of scope.
        AlignmentCurveParts copy(other);
        std::swap(alignment, copy.alignment);
        std::swap(tessellated, copy.tessellated);
        std::swap(segment, copy.segment);
        std::swap(base, copy.base);
        start = other.start;
        end = other.end;
        position = other.position;
    }
    return *this;
}

// StartPoint and EndPoint read the tessellated polyline, so they move with it. The segment and
// base curves are not touched, and an absent start or end placement stays absent.
void AlignmentCurveParts::ApplyTransform(Matrix3d const& m) {
    if (alignment) alignment->ApplyTransform(m);
    if (tessellated) tessellated->ApplyTransform(m);
    position.Transform(m);
    if (start) start->Transform(m);
    if (end) end->Transform(m);
}

}  // namespace GVX

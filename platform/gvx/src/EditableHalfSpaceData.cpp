// Editable half-space data: the getters of the bounded kinds.
#include <gvx/EditableHalfSpaceData.h>

namespace GVX {

// Gives out the stored box corners, placement and boundary curve of the bounded half-spaces. Each
// getter asks Answer first and writes its output only on kDataSuccess.
EditableHalfSpaceData::~EditableHalfSpaceData() = default;
EditableBoxedHalfSpaceData::~EditableBoxedHalfSpaceData() = default;
EditablePolygonalBoundedHalfSpaceData::~EditablePolygonalBoundedHalfSpaceData() = default;

// On any other status both corners keep the caller's values, so a half-filled box is never
// returned.
DataReturnCodeEnum EditableBoxedHalfSpaceData::Enclosure(GVX::Position& low, GVX::Position& high) const {
    DataReturnCodeEnum status = Answer("Enclosure");
    if (status == kDataSuccess) {
        low = m_low;
        high = m_high;
    }
    return status;
}

DataReturnCodeEnum EditablePolygonalBoundedHalfSpaceData::Position(Matrix3d& placement) const {
    DataReturnCodeEnum status = Answer("Position");
    if (status == kDataSuccess) placement = m_placement;
    return status;
}

// A null m_boundary is passed on with success.
DataReturnCodeEnum EditablePolygonalBoundedHalfSpaceData::PolygonalBoundary(ICurveData*& curve) const {
    DataReturnCodeEnum status = Answer("PolygonalBoundary");
    if (status == kDataSuccess) curve = m_boundary;
    return status;
}

}  // namespace GVX

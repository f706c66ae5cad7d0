#pragma once
// ISegmentedReferenceData: a horizontal alignment curve: the reference curve, its tessellation, the
// segments and the base curve it runs along, and optional start and end placements.

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IBaseData.h>
#include <gvx/ICurveData.h>

namespace GVX {

class ICompositeCurveData;
class IPolyLineData;
class Matrix3d;

class GVX_API ISegmentedReferenceData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit ISegmentedReferenceData(IBaseData const* owner);
    ~ISegmentedReferenceData() override;

    // Curves handed out are new objects owned through this object's resource chain.
    virtual DataReturnCodeEnum SegmentedReferenceCurve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum TessellatedSegmentedReferenceCurve(IPolyLineData*& curve) const = 0;
    virtual DataReturnCodeEnum SegmentCurve(ICompositeCurveData*& curve) const = 0;
    virtual DataReturnCodeEnum BaseCurve(ICurveData*& curve) const = 0;
    // kDataNotProvided when the alignment has no such placement.
    virtual DataReturnCodeEnum StartPoint(Matrix3d& placement) const = 0;
    virtual DataReturnCodeEnum EndPoint(Matrix3d& placement) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "ISegmentedReferenceData"; }
};

}  // namespace GVX

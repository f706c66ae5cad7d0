#pragma once
// Optional capabilities a framework data object adds beside its data interface, found
// by dynamic cast: BodyDataFixLoopOrientationMixIn, FaceDataIgnoreLoopReversedFlagMixIn
// and IntCurveDataMixIn (destructors in src/DataMixIns.cpp).

#include <gvx/Enums.h>
#include <gvx/Export.h>

namespace GVX {

class ICurveData;

// A body whose faces on periodic surfaces may have loops running the wrong way.
class GVX_API BodyDataFixLoopOrientationMixIn {
public:
    virtual ~BodyDataFixLoopOrientationMixIn();
    // True when the reader is to correct the loops' directions.
    virtual bool FixLoopOrientation() const = 0;
};

// A face whose loop-reversed flags are not to be trusted.
class GVX_API FaceDataIgnoreLoopReversedFlagMixIn {
public:
    virtual ~FaceDataIgnoreLoopReversedFlagMixIn();
    // True when the reader is to ignore IsLoopReversed.
    virtual bool IgnoreLoopReversedFlag() const = 0;
};

// An intersection curve that offers a curve to use in its place.
class GVX_API IntCurveDataMixIn {
public:
    virtual ~IntCurveDataMixIn();
    // The replacement curve (borrowed); kDataNotProvided when there is none.
    virtual DataReturnCodeEnum ReplacementCurve(ICurveData*& curve) const = 0;
};

}  // namespace GVX

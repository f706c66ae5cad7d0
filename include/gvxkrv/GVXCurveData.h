#pragma once
// GVXCurveData, the common base of the library's curve data adapters, and
// GVXCurveDataFactory, the one entry that makes an adapter for a curve.

#include <gvxkrv/Export.h>

namespace GVX {

class GVXCurve;
class IBaseData;
class ICurveData;

// Adapters answer every getter from their curve at the moment of the call and never
// own it: the curve must outlive its adapter.
class GVXKRV_EXPORT GVXCurveData {
public:
    virtual ~GVXCurveData();

protected:
    GVXCurveData() = default;
};

class GVXKRV_EXPORT GVXCurveDataFactory {
public:
    // A new adapter over the curve with the given parent, owned by the caller; null
    // for a null or invalid curve.
    static ICurveData* Create(GVXCurve* curve, IBaseData const* parent);
};

}  // namespace GVX

#pragma once
// CurveConversionUtil: a framework curve object as a kernel-side curve object in a chosen
// length unit. Implemented in curves/CurveConversionUtil.cpp.

#include <gvxkrv/Export.h>

#include <gvx/Units.h>

#include <memory>

namespace GVX {

class ICurve;
class KRVCurve;
class CurveConversionUtilImpl;

class GVXKRV_EXPORT CurveConversionUtil {
public:
    // The source is borrowed and must outlive the utility.
    explicit CurveConversionUtil(ICurve const* source);
    ~CurveConversionUtil();
    CurveConversionUtil(CurveConversionUtil const&) = delete;
    CurveConversionUtil& operator=(CurveConversionUtil const&) = delete;

    // The source's curves as kernel curves in `unit` (0: the source's unit), with its id,
    // label, units, transform, visibility, styles and tolerances. The result is owned by
    // the utility and answered again for the same unit and flag; a successful call for
    // another unit or flag deletes it, a failed one keeps it. Null without a source,
    // without curve data, or when no curve could be converted.
    KRVCurve* ToKRVCurve(UnitTypeEnum unit, bool preserveParameterisation);

private:
    std::unique_ptr<CurveConversionUtilImpl> m_impl;
};

}  // namespace GVX

#pragma once
// AnalyticTransformedCrvData: a p-curve of a sphere or torus face as a framework
// transformed curve whose transform exchanges u and v (and mirrors v on a left-handed
// torus). Implemented in import/AnalyticTransformedCrvData.cpp.

#include <gvxkrv/Export.h>

#include <gvx/ITransformedCurveData.h>

namespace GVX {

class AnalyticTransformedCrvDataImpl;
class IFaceData;

class GVXKRV_EXPORT AnalyticTransformedCrvData : public ITransformedCurveData {
public:
    // The p-curve and the face are borrowed.
    AnalyticTransformedCrvData(ICurveData* pcurve, IFaceData const* face, bool swap, bool rightHanded);
    ~AnalyticTransformedCrvData() override;
    AnalyticTransformedCrvData(AnalyticTransformedCrvData const&) = delete;
    AnalyticTransformedCrvData& operator=(AnalyticTransformedCrvData const&) = delete;

    // No id of its own: kDataNotProvided.
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    // The p-curve; kDataSuccess.
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    // The u/v exchange (composed with the v mirror when not right-handed); without a face
    // or without swap kDataNotProvided and `transform` untouched.
    DataReturnCodeEnum Transform(Transf& transform) const override;
    // The p-curve's range and its status.
    DataReturnCodeEnum ParameterRange(Interval& range) const override;

private:
    AnalyticTransformedCrvDataImpl* m_impl;
};

}  // namespace GVX

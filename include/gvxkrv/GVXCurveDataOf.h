#pragma once
// GVXCurveDataOf<Kind>: the two bases of every curve data adapter (GVXCurveData and the
// framework kind) and the framework answer they keep for the data id.

#include <gvx/IBaseData.h>
#include <gvxkrv/GVXCurveData.h>

namespace GVX {

// The adapters' failure for a null curve: the assertion hook, then
// GVX::GeneralException with `text`.
[[noreturn]] GVXKRV_EXPORT void ThrowNullCurve(char const* text);

template <class Kind>
class GVXCurveDataOf : public GVXCurveData, public Kind {
public:
    // The library's curves carry no data id: kDataNotProvided, arguments untouched.
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataNotProvided; }

protected:
    explicit GVXCurveDataOf(IBaseData const* parent) : Kind(parent) {}
};

}  // namespace GVX

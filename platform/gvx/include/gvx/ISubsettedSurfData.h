#pragma once
// ISubsettedSurfData: A part of a base surface (its ParameterRange), possibly reversed in u or v. Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>

namespace GVX {

class ICurveData;

class GVX_API ISubsettedSurfData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit ISubsettedSurfData(IBaseData const* owner);
    ~ISubsettedSurfData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Surface(ISurfaceData*& base) const = 0;
    virtual DataReturnCodeEnum IsUReversed(bool& reversed) const = 0;
    virtual DataReturnCodeEnum IsVReversed(bool& reversed) const = 0;

protected:
    char const* SurfaceKindName() const override { return "ISubsettedSurfData"; }
};

}  // namespace GVX

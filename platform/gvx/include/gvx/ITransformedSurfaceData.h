#pragma once
// ITransformedSurfaceData: A surface moved by a transform. Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>
#include <gvx/Transf.h>

namespace GVX {

class ICurveData;

class GVX_API ITransformedSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit ITransformedSurfaceData(IBaseData const* owner);
    ~ITransformedSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Surface(ISurfaceData*& surface) const = 0;
    virtual DataReturnCodeEnum Transform(Transf& transform) const = 0;

protected:
    char const* SurfaceKindName() const override { return "ITransformedSurfaceData"; }
};

}  // namespace GVX

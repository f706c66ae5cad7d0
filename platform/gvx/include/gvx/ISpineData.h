#pragma once
// ISpineData: the spine of a sectioned body, a composite curve of its segments in order.

#include <gvx/Export.h>
#include <gvx/ICompositeCurveData.h>

namespace GVX {

class GVX_API ISpineData : public ICompositeCurveData {
public:
    using ICompositeCurveData::ICompositeCurveData;
    ~ISpineData() override;

protected:
    char const* CurveKindName() const override { return "ISpineData"; }
};

}  // namespace GVX

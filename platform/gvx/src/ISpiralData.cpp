// ISpiralData and IClothoidData: the framework's own answers.
#include <gvx/ISpiralData.h>

namespace GVX {

ISpiralData::~ISpiralData() = default;
INurbsCurveData* ISpiralData::ToSplineData() const { return nullptr; }

IClothoidData::IClothoidData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IClothoidData::~IClothoidData() = default;
void IClothoidData::AcceptVisitor(CurveDataVisitor*) {}

}  // namespace GVX

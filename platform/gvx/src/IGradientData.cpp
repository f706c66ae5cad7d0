// IGradientData: the framework's own answers.
#include <gvx/IGradientData.h>

namespace GVX {

IGradientData::IGradientData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IGradientData::~IGradientData() = default;
void IGradientData::AcceptVisitor(CurveDataVisitor*) {}

}  // namespace GVX

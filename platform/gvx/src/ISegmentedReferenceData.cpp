// ISegmentedReferenceData: the framework's own answers.
#include <gvx/ISegmentedReferenceData.h>

namespace GVX {

ISegmentedReferenceData::ISegmentedReferenceData(IBaseData const* owner)
    : IBaseData(owner) {
    BindResourceManager(this);
}
ISegmentedReferenceData::~ISegmentedReferenceData() = default;
void ISegmentedReferenceData::AcceptVisitor(CurveDataVisitor*) {}

}  // namespace GVX

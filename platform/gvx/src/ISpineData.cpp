// ISpineData: the out-of-line destructor that anchors its type.
#include <gvx/ISpineData.h>

namespace GVX {

ISpineData::~ISpineData() = default;

}  // namespace GVX

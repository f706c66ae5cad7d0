// IProceduralCurveData: destructor.
#include <gvx/IProceduralCurveData.h>

namespace GVX {

IProceduralCurveData::~IProceduralCurveData() = default;

}  // namespace GVX

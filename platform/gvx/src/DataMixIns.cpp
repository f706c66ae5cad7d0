// Out-of-line destructors of the data mix-ins (their virtual tables live here).
#include <gvx/DataMixIns.h>

namespace GVX {

BodyDataFixLoopOrientationMixIn::~BodyDataFixLoopOrientationMixIn() = default;
FaceDataIgnoreLoopReversedFlagMixIn::~FaceDataIgnoreLoopReversedFlagMixIn() = default;
IntCurveDataMixIn::~IntCurveDataMixIn() = default;

}  // namespace GVX

// KRVCurve: the base of the kernel-side curve objects.
#include <gvxkrv/KRVCurve.h>

namespace GVX {

KRVCurve::KRVCurve() = default;
KRVCurve::~KRVCurve() = default;

bool KRVCurve::IsThreadSafe() const { return true; }

IdSet KRVCurve::Materials() const { return IdSet(); }

}  // namespace GVX

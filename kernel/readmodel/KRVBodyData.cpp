// KRVBodyData: the body adapter's entity and settings.
#include <gvxkrv/KRVBodyData.h>

namespace GVX {

KRVBodyData::KRVBodyData(BODY* body) : KRVEntityData(nullptr), m_body(body) {}
KRVBodyData::~KRVBodyData() = default;

}  // namespace GVX

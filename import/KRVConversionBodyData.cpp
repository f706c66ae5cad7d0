// The body adapter's statistics and its per-face surface cache.
#include <gvxkrv/KRVConversionBodyData.h>

#include <unordered_map>

namespace GVX {

class KRVConversionBodyDataImpl {
public:
    IBodyData* m_data;
    KRVConversionBodyData const* m_self;
    std::shared_ptr<KRVConvertWorkData> m_workData = std::make_shared<KRVConvertWorkData>();
    std::unordered_map<IFaceData const*, ISurfaceData*> m_faceSurfaces{};
};

KRVConversionBodyData::KRVConversionBodyData(IBodyData* data, EntityDataInterface const* owner)
    : KRVConversionEntityData(data, owner), m_impl(new KRVConversionBodyDataImpl{data, this}) {}

KRVConversionBodyData::~KRVConversionBodyData() { delete m_impl; }

std::shared_ptr<KRVConvertWorkData> KRVConversionBodyData::KRVConvertWorkDataResult() const {
    return m_impl->m_workData;
}

ISurfaceData* KRVConversionBodyData::FaceSurfaceData(IFaceData const* face) const {
    if (!face) return nullptr;
    auto const found = m_impl->m_faceSurfaces.find(face);
    if (found != m_impl->m_faceSurfaces.end()) return found->second;
    ISurfaceData* surface = nullptr;
    face->Surface(surface);
    if (surface) m_impl->m_faceSurfaces.emplace(face, surface);
    return surface;
}

}  // namespace GVX

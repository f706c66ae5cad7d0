// The body adapter: its lumps, the conversion's statistics and the per-face surface cache.
#include <gvxkrv/KRVConversionBodyData.h>
#include <gvxkrv/KRVConversionTopologyData.h>

#include <unordered_map>
#include <vector>

#include "import/KRVConversionChildCache.h"

namespace GVX {

// Presents a framework body to the importer as an entity adapter. Lump adapters are built on
// demand with this body as their owner and kept by index. The private block also holds the
// statistics that surface creation reaches by climbing the owner chain, and a memo of the surface
// found for each face.
class KRVConversionBodyDataImpl : public detail::AdapterMemory {
public:
    std::shared_ptr<KRVConvertWorkData> m_workData = std::make_shared<KRVConvertWorkData>();
    std::unordered_map<IFaceData const*, ISurfaceData*> m_faceSurfaces{};
    detail::ChildList<LumpDataInterface> m_lumps{};
};

KRVConversionBodyData::KRVConversionBodyData(IBodyData* data, EntityDataInterface const* owner)
    : KRVConversionEntityData(data, owner), m_impl(new KRVConversionBodyDataImpl) {}

KRVConversionBodyData::~KRVConversionBodyData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionBodyData::NumLumps(int& count) const {
    return ToErrCode(m_data->NumLumps(count));
}

EntityDataInterface::errCode KRVConversionBodyData::Lump(int i, LumpDataInterface*& lump) const {
    auto* data = m_data;
    KRVConversionBodyData const* self = this;
    // With 2 lumps, index 1 is kept after a success, while index 2 lies outside the list and is
    // put to the framework again on each call.
    return detail::IndexedChild<LumpDataInterface, ILumpData>(
        m_impl->m_lumps, i, lump, [data](int& n) { return data->NumLumps(n); },
        [data](int k, ILumpData*& l) { return data->Lump(k, l); },
        [self, i](ILumpData* answer) -> LumpDataInterface* { return new KRVConversionLumpData(answer, self, i); });
}

std::shared_ptr<KRVConvertWorkData> KRVConversionBodyData::KRVConvertWorkDataResult() const {
    return m_impl->m_workData;
}

// The status of Surface is ignored and the pointer alone decides. A null surface is not stored, so
// such a face is asked again next time.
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

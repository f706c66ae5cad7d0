#pragma once
// KRVConversionBodyData: the root of a body import over a framework body; it owns the
// conversion's statistics and caches the framework surface of each face for the
// adapters below it. Implemented in import/KRVConversionBodyData.cpp.

#include <gvxkrv/KRVConversionData.h>
#include <gvxkrv/KRVConvertWorkData.h>

#include <gvx/ITopologyData.h>
#include <krv/import_data.h>

#include <memory>

namespace GVX {

class ISurfaceData;
class KRVConversionBodyDataImpl;

class GVXKRV_EXPORT KRVConversionBodyData : public KRVConversionEntityData<IBodyData, BodyDataInterface> {
public:
    KRVConversionBodyData(IBodyData* data, EntityDataInterface const* owner);
    ~KRVConversionBodyData() override;
    KRVConversionBodyData(KRVConversionBodyData const&) = delete;
    KRVConversionBodyData& operator=(KRVConversionBodyData const&) = delete;

    errCode NumLumps(int& count) const override;
    // A new KRVConversionLumpData with this adapter as owner, kept after a status 0.
    errCode Lump(int i, LumpDataInterface*& lump) const override;

    // The conversion's statistics (every call shares the one object).
    std::shared_ptr<KRVConvertWorkData> KRVConvertWorkDataResult() const;
    // The face's framework surface, asked once per face (status not looked at); null for
    // a null face and, not stored, for a face without surface.
    ISurfaceData* FaceSurfaceData(IFaceData const* face) const;

private:
    KRVConversionBodyDataImpl* m_impl;
};

}  // namespace GVX

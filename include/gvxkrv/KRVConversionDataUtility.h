#pragma once
// KRVConversionDataUtility: the factory of curve import adapters (by the data's dynamic
// type, counted in the conversion statistics) and the owner-chain lookups of the
// adapters. Implemented in import/KRVConversionDataUtility.cpp.

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVConvertWorkData.h>

#include <gvx/String.h>

#include <memory>

class CurveDataInterface;
class EntityDataInterface;
class SurfaceDataInterface;

namespace GVX {

class ICurveData;
class IBaseData;
class IFaceData;
class ISurfaceData;
class KRVConversionBodyData;

namespace KRVConversionDataUtility {

// A new curve adapter over `data` with `owner` as its owner, null for a kind without
// adapter (and for null data, after the assertion hook). The kind is counted in
// `workData` when it holds an object, whether or not an adapter was made. The caller
// owns the result.
GVXKRV_EXPORT CurveDataInterface* CreateCurveDI(ICurveData* data, EntityDataInterface const* owner,
                                                std::shared_ptr<KRVConvertWorkData> workData);

// A new surface adapter over `data`, counted in the work data of the body adapter at
// the root of `owner`'s chain; null for a kind without adapter (after the assertion
// hook). The surface kinds arrive with their adapters; until then every kind is
// counted as "ISurface.Type.Unsupported.Count".
GVXKRV_EXPORT SurfaceDataInterface* CreateSurfaceDI(ISurfaceData* data, EntityDataInterface const* owner);

// The body adapter at the root of the adapter's owner chain, or null.
GVXKRV_EXPORT KRVConversionBodyData const* FindBody(EntityDataInterface const* adapter);

// The nearest framework face among `data` and its owners, or null.
GVXKRV_EXPORT IFaceData const* GetFaceData(IBaseData const* data);

// Adds one to the counter `key` (nothing for an empty work data).
void CountEntityType(UTF8String const& key, std::shared_ptr<KRVConvertWorkData> workData);

}  // namespace KRVConversionDataUtility
}  // namespace GVX

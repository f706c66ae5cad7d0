#pragma once
// ProceduralSolidConversionUtil: framework procedural solids and sectioned surfaces as
// kernel bodies.

#include <gvxkrv/Export.h>

#include <utility>
#include <vector>

class BODY;

namespace GVX {

class EventManager;
class IBrep;
class IProceduralSolid;
class IProfileData;
class ISectionedSurfaceData;
class ISurfaceData;
class KRVConversionSettings;

// One pair per result body, in the order the bodies were made: the body (the caller's,
// alone in a history stream of its own, in the kernel body unit and placed; release it
// with KRVBodyHistoryStreamDeleter) and, when bodies are kept per profile, the profiles
// it was made from (borrowed from the solid's data).
using ProceduralResult = std::vector<std::pair<BODY*, std::vector<IProfileData const*>>>;

class GVXKRV_EXPORT ProceduralSolidConversionUtil {
public:
    // The bodies of the solid (empty for a null solid or a kind without conversion).
    // Without keepBodiesPerProfile the pieces of a composite profile are united into
    // one body. Settings and event manager may be null.
    static ProceduralResult ProceduralSolidToKRV(IProceduralSolid const* solid, bool keepBodiesPerProfile,
                                                 KRVConversionSettings const* settings,
                                                 EventManager const* eventManager);

    // The body of a sectioned surface, the caller's alone in a history stream of its
    // own (null for a null surface or one that gives no body). `brep` is the surface's
    // source: its length unit scales the body to the kernel body unit (a null brep
    // leaves the body unscaled) and its linear tolerance is the conversion's.
    static BODY* SectionedSurfaceToKRV(IBrep const* brep, ISurfaceData* surface,
                                       KRVConversionSettings const* settings, EventManager const* eventManager);
    static BODY* SectionedSurfaceToKRV(IBrep const* brep, ISectionedSurfaceData const* surface,
                                       KRVConversionSettings const* settings, EventManager const* eventManager);
};

}  // namespace GVX

#pragma once
// IBrepToLightweightKRVBody: a kernel body for a framework body, copied from its solid
// definition without the kernel's importer (orientation checked, data ids attached).

#include <gvxkrv/Export.h>

class BODY;

namespace GVX {

class EventManager;
class IBodyData;
class SoliddefSettings;
class IBrepToLightweightKRVBodyImpl;

class GVXKRV_EXPORT IBrepToLightweightKRVBody {
public:
    // All three borrowed; the settings may be null (defaults), the manager too (nothing posted).
    IBrepToLightweightKRVBody(IBodyData const* body, SoliddefSettings const* settings, EventManager const* events);
    // Deletes no body: every body handed out belongs to the caller.
    ~IBrepToLightweightKRVBody();
    IBrepToLightweightKRVBody(IBrepToLightweightKRVBody const&) = delete;
    IBrepToLightweightKRVBody& operator=(IBrepToLightweightKRVBody const&) = delete;

    // Both convert anew on every use and answer a new body, or null when the body could not
    // be made (no solid definition, a kernel error; a builder exception is posted as an
    // exception event of type 2). No exception leaves them.
    operator BODY*();
    operator BODY const*() const;

private:
    BODY* ConvertIBrepBody() const;
    IBrepToLightweightKRVBodyImpl* impl_;
};

}  // namespace GVX

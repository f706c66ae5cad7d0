// Test controls of the gridform library: call log, reference-count ledger,
// scripted answers, existence switches and read access to surfaces.
// Not part of the library's client interface.
#ifndef GRIDFORM_TESTING_H
#define GRIDFORM_TESTING_H

#include "gridform/gridform.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Appends one line per release call (every call whose name contains
   "destroy" or "decRefCount": "name arg1 arg2 ...") to the file at path as it
   happens, so a child process's teardown order can be read after it exits.
   A null path stops logging. Needs no environment. */
GRIDFORM_API void gridform_testing_logDestroysTo(const char* path);

#ifdef __cplusplus
}

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gridform_testing {

// ---------------------------------------------------------------- call log

struct CallRecord {
    std::string name;            // e.g. "gridform_acquireChainLock"
    std::vector<int64_t> args;   // integer arguments and handles, in order
    std::string text;            // "name arg1 arg2 ..." including non-integer arguments
};

GRIDFORM_API std::vector<CallRecord> callLog();
GRIDFORM_API std::size_t callCount(std::string_view name);
GRIDFORM_API void clearCallLog();

// ------------------------------------------------------ reference ledger
// Counts per handle what the client was given and what it gave back:
// acquired = references handed out (createChain answers, instances the library
// writes into client holders, extended outcomes it makes) + incRefCount calls;
// released = decRefCount calls + references the library releases from client
// holders. Null-handle calls are counted separately per function.

struct LedgerEntry {
    uint64_t handedOut = 0;
    uint64_t increments = 0;
    uint64_t decrements = 0;
    uint64_t libraryReleases = 0;
    uint64_t acquired() const { return handedOut + increments; }
    uint64_t released() const { return decrements + libraryReleases; }
};

GRIDFORM_API LedgerEntry ledger(gridform_Handle handle);
// Calls made with the null handle: "gridform_ChainGroup_incRefCount",
// "gridform_ChainGroup_decRefCount", "gridform_ExtOutcome_incRefCount",
// "gridform_ExtOutcome_decRefCount", "gridform_CNetInst_decRefCount".
GRIDFORM_API uint64_t nullHandleCalls(std::string_view function);
// Every non-null counted handle released exactly as often as acquired, and no
// live objects (liveObjectCount() == 0).
GRIDFORM_API bool ledgerBalanced();
// Human-readable list of what is unbalanced or alive (empty when balanced).
GRIDFORM_API std::string ledgerReport();
// Live objects of single operations: instances, raw surfaces, locks,
// references, extended outcomes (not the library's own objects).
GRIDFORM_API std::size_t liveObjectCount();
// Live process-wide objects the client made: callback tables, combs, groups.
GRIDFORM_API std::size_t liveProcessObjectCount();
GRIDFORM_API std::size_t liveInstanceCount();

// --------------------------------------------------- switches and scripts
// Scripts are queues: each matching call consumes one entry.

// Existence of an instance as gridform_SurfInst_exists answers it (a switched
// off instance is also refused for locking).
GRIDFORM_API void setInstanceExists(gridform_SurfInst instance, bool exists);
GRIDFORM_API void setInstanceIndex(gridform_SurfInst instance, uint32_t index);
// Next constructions answer these codes. A failure code leaves the surface
// empty without reading the input; a success code replaces the answer of a
// construction that succeeded.
GRIDFORM_API void scriptConstructionCode(uint8_t code);
// Next gridform_createRIvidavSurface_VersionTag answers 0.
GRIDFORM_API void failNextSurfaceCreation();
// The next gridform_ChainLock_getOp of a write lock that has an edit operation
// answers 0, as for a chain without surface.
GRIDFORM_API void withholdNextEditOperation();
// Next crease calls of a kind (GRIDFORM_KIND_EDGE / GRIDFORM_KIND_VERTEX)
// answer these codes; as for construction, a failure code changes nothing.
GRIDFORM_API void scriptCreaseCode(int32_t kind, uint8_t code);
GRIDFORM_API void scriptManipCount(uint32_t count);
GRIDFORM_API void scriptIsSameSurface(bool same);
// Next gridform_updatePos / gridform_updateOrients calls answer these codes
// (after doing their work).
GRIDFORM_API void scriptUpdateCode(uint8_t code);
GRIDFORM_API void setFeatureFlag(gridform_ChainGroup group, std::string_view flag, bool on);
// A new group (one reference, released with gridform_destroyChainGroup).
GRIDFORM_API gridform_ChainGroup createChainGroup();
GRIDFORM_API void setLogCallback(gfdebug_TextCallback callback);
GRIDFORM_API void setOutCallback(gfdebug_TextCallback callback);

// --------------------------------------------------------- made objects

// A new extended outcome with one reference for the caller.
GRIDFORM_API gridform_ExtOutcome createExtOutcome(std::string_view text);
// The library attaches a new extended outcome to an outcome (releasing the
// one it had); the outcome's owner holds its reference.
GRIDFORM_API void attachExtOutcome(gridform_OutcomeData* outcome, std::string_view text);
GRIDFORM_API std::string extOutcomeText(gridform_ExtOutcome outcome);
// Position (orientations false, kind 6) or orientation (kind 7) reference
// over copies of the elements (instances counted by the reference).
GRIDFORM_API gridform_SurfRef createPositionRef(const std::vector<gridform_SurfPosElement>& elements, bool orientations);
// Reader reference (kind 2) holding a read access to the instance.
GRIDFORM_API gridform_SurfRef createReaderRef(gridform_SurfInst instance);
GRIDFORM_API bool readerActive(gridform_SurfRef ref);

// ------------------------------------------------------------ inspection

struct VertexInfo { double x, y, z, w; bool exists; bool creased; };
struct EdgeInfo { int32_t v0, v1; bool exists; bool creased; };
// corners and edges as constructed; reversed: the repair turned the face, which
// then runs c0, c(n-1), ..., c1.
struct FaceInfo { std::vector<int32_t> corners; std::vector<int32_t> edges; bool reversed = false; };
struct GRIDFORM_API SurfaceInfo {
    bool valid = false;   // the handle named a surface
    bool hasSurface = false;  // false for chains without surface
    uint32_t versionTag = 0;
    std::vector<VertexInfo> vertices;
    std::vector<EdgeInfo> edges;
    std::vector<FaceInfo> faces;
    std::vector<int32_t> creasedVertices() const;
    std::vector<int32_t> creasedEdges() const;
    // Index of the existing edge between two vertices, -1 when none.
    int32_t edgeBetween(int32_t a, int32_t b) const;
};

GRIDFORM_API SurfaceInfo inspectInstance(gridform_SurfInst instance);
GRIDFORM_API SurfaceInfo inspectSurface(gridform_RIvidavSurface surface);
GRIDFORM_API int32_t refCount(gridform_Handle handle);  // -1 for unknown handles

// Clears the call log, ledger, scripts, existence switches, feature flags and
// sinks (not the destroy log). Live objects stay (their owners still hold
// them), so reset while nothing is held, or the ledger loses their history.
GRIDFORM_API void reset();

}  // namespace gridform_testing

#endif  // __cplusplus

#endif

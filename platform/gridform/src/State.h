// The library's process-wide state: the handle registry of every object, the
// one mutex that guards it, and the test controls (call log, ledger, scripts).
#pragma once

#include "SurfaceData.h"
#include "gridform/gridform.h"
#include "gridform/testing.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfimpl {

using Handle = gridform_Handle;

enum class Kind { Instance, Group, Surface, Lock, Manip, Ref, ExtOutcome, Table, Comb };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    Handle handle = 0;
    bool libraryOwned = false;  // the library's own objects: not reported as live
};

// History of one chain: for each instance the instance it was edited from and
// what the edit changed, so references can follow edits.
struct Chain {
    Handle group = 0;
    Handle newest = 0;
    struct Step { Handle parent = 0; EditDelta delta; };
    std::map<Handle, Step> steps;
};

struct Instance : Object {
    static constexpr Kind kKind = Kind::Instance;
    Instance() : Object(Kind::Instance) {}
    std::shared_ptr<Chain> chain;
    std::shared_ptr<SurfaceData> surface;  // null for a chain without surface
    int64_t refs = 0;
    uint32_t index = 0;
    bool existsSwitch = true;
    bool final = true;      // false while a write lock edits it
    bool discarded = false; // its edit ended without finalize
};

struct Group : Object {
    static constexpr Kind kKind = Kind::Group;
    Group() : Object(Kind::Group) {}
    Handle parent = 0;
    std::set<std::string, std::less<>> flags;
    int64_t refs = 1;
};

struct SurfaceObj : Object {
    static constexpr Kind kKind = Kind::Surface;
    SurfaceObj() : Object(Kind::Surface) {}
    std::shared_ptr<SurfaceData> data;
    bool raw = true;  // false: the surface of a lock, borrowed
};

struct Manip : Object {
    static constexpr Kind kKind = Kind::Manip;
    Manip() : Object(Kind::Manip) { libraryOwned = true; }
    Handle lock = 0;
    Handle instance = 0;  // the instance being edited
    uint32_t changes = 0;
    bool closed = false;
};

struct Lock : Object {
    static constexpr Kind kKind = Kind::Lock;
    Lock() : Object(Kind::Lock) {}
    int32_t mode = 0;
    Handle locked = 0;    // the instance asked for (held)
    Handle instance = 0;  // read: = locked; write: the new instance (held)
    Handle original = 0;  // starting instance of the edits (held)
    Handle surface = 0;   // surface view, owned
    Handle manip = 0;     // edit operation, owned
};

struct Ref : Object {
    static constexpr Kind kKind = Kind::Ref;
    Ref() : Object(Kind::Ref) {}
    int32_t type = GRIDFORM_REF_TOPO_MIXED;
    gridform_SurfInst* holder = nullptr;              // whole-surface references
    std::vector<gridform_TopoElementData> topo;       // topology references (instances held)
    std::vector<gridform_SurfPosElement> positions;   // position/orientation references (instances held)
    Handle reader = 0;                                // reader references: held instance
    bool readerActive = false;
};

struct ExtOutcome : Object {
    static constexpr Kind kKind = Kind::ExtOutcome;
    ExtOutcome() : Object(Kind::ExtOutcome) {}
    std::string text;
    int64_t refs = 1;
};

struct Table : Object {
    static constexpr Kind kKind = Kind::Table;
    Table() : Object(Kind::Table) {}
    gridform_ContSizeFn size = nullptr;
    gridform_ContClearFn clear = nullptr;
    gridform_ContIteratorCreateFn iteratorCreate = nullptr;
    gridform_ContIteratorBeginFn iteratorBegin = nullptr;
    gridform_ContIteratorEndFn iteratorEnd = nullptr;
    gridform_ContIteratorAssignFn iteratorAssign = nullptr;
    gridform_ContIteratorDestroyFn iteratorDestroy = nullptr;
    gridform_ContIteratorDerefFn iteratorDeref = nullptr;
    gridform_ContIteratorIncFn iteratorInc = nullptr;
    gridform_ContIteratorNotEqualFn iteratorNotEqual = nullptr;
    gridform_ContDataFn data = nullptr;
    gridform_ContDataMutableFn dataMutable = nullptr;
    gridform_ContReserveFn reserve = nullptr;
    gridform_ContResizeFn resize = nullptr;
    gridform_ContAddFn add = nullptr;
    gridform_ContDestroyFn destroy = nullptr;
};

struct Comb : Object {
    static constexpr Kind kKind = Kind::Comb;
    Comb() : Object(Kind::Comb) {}
    int32_t density = -1;
    double scale = 0.0;
};

struct State {
    std::recursive_mutex mutex;
    std::unordered_map<Handle, std::unique_ptr<Object>> objects;
    Handle nextHandle = 0x10000;
    uint32_t nextInstanceIndex = 1;
    Handle defaultGroup = 0;
    Handle topoTable = 0;      // library-side table over std::vector<gridform_TopoElementData>
    Handle positionTable = 0;  // library-side table over std::vector<gridform_SurfPosElement>

    // test controls
    std::vector<gridform_testing::CallRecord> calls;
    std::map<Handle, gridform_testing::LedgerEntry> ledger;
    std::map<std::string, uint64_t, std::less<>> nullCalls;
    std::deque<uint8_t> constructionCodes;
    bool failSurfaceCreation = false;
    bool withholdNextEditOperation = false;
    std::deque<uint8_t> edgeCreaseCodes, vertexCreaseCodes;
    std::deque<uint32_t> manipCounts;
    std::deque<bool> sameSurfaceAnswers;
    std::deque<uint8_t> updateCodes;
    gfdebug_TextCallback logCallback = nullptr;
    gfdebug_TextCallback outCallback = nullptr;
    std::string destroyLogPath;
};

// The state lives for the whole process (never destroyed), so clients may
// release their objects from their own static destructors in any order.
State& state();
std::unique_lock<std::recursive_mutex> lockState();

Handle addObject(std::unique_ptr<Object> object);
void eraseObject(Handle handle);

template <class T>
T* find(Handle handle) {
    static_assert(std::is_base_of_v<Object, T>);
    if (handle == 0) return nullptr;
    auto& objects = state().objects;
    auto it = objects.find(handle);
    if (it == objects.end()) return nullptr;
    if (it->second->kind != T::kKind) return nullptr;
    return static_cast<T*>(it->second.get());
}

// Instances: internal holds (locks, references, library containers).
void retainInstance(Handle instance);
void releaseInstance(Handle instance);
bool instanceExists(Handle instance);
// Writes `to` into a client holder that held `from`: the new reference is the
// client's, the old one is released on its behalf (both on the ledger).
void replaceClientInstance(gridform_SurfInst* holder, Handle to);

inline bool successCode(uint8_t code) {
    return code == GRIDFORM_OK || code == GRIDFORM_OK_UNCHANGED || code == GRIDFORM_NOTHING_TO_DO;
}

// Appends a later edit's changes to what earlier edits did.
void composeDelta(EditDelta& total, const EditDelta& later);

// Follows records from -> to (ignoring records to instances that do not exist).
Handle followRecords(Handle instance, const std::vector<gridform_InstanceRecordData>& records);
// What changed between two instances of one chain (empty when unrelated).
EditDelta deltaBetween(Handle from, Handle to);
int32_t mapIndex(const EditDelta& delta, int32_t kind, int32_t index);
bool faceReversed(const EditDelta& delta, int32_t face);

// Call log; also appends release calls to the destroy log when one is set.
void logCall(const char* name, std::initializer_list<int64_t> args, const std::string& extra = {});
void countNullCall(const char* name);
void diagnostic(const std::string& text);  // to the log sink, when installed

// Reads every element of a client container into `out`, through data/size or,
// without a data callback, through the iterator callbacks (never more than size).
template <class T>
bool readContainer(const gridform_Container* pair, std::vector<T>& out);
bool readContainerBytes(const gridform_Container* pair, std::size_t elementSize, std::vector<unsigned char>& out);

template <class T>
bool readContainer(const gridform_Container* pair, std::vector<T>& out) {
    std::vector<unsigned char> bytes;
    if (!readContainerBytes(pair, sizeof(T), bytes)) return false;
    out.resize(bytes.size() / sizeof(T));
    if (!out.empty()) std::memcpy(static_cast<void*>(out.data()), bytes.data(), bytes.size());
    return true;
}

// Mutable element array of a client container (dataMutable + size).
void* mutableElements(const gridform_Container* pair, uint64_t& count);

// Library-side containers handed out by references.
void createLibraryTables(State& s);

}  // namespace gfimpl

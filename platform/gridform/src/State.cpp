/*
 * Holds the registry that turns numeric handles into owned objects, and the services the exported
 * functions share. An exported call takes lockState(), logs itself, then looks up its handles, and
 * the helpers here rely on that lock being held. Instances are kept alive by counts that
 * retainInstance and releaseInstance change in pairs. Edits of a chain are described by deltas,
 * which deltaBetween gathers along the parent steps and composeDelta folds together, oldest first.
 * Client containers are reached only through the callbacks of their table, and their contents are
 * copied out before use.
 */
#include "State.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace gfimpl {

namespace {

// No single container handed to the library may exceed this many bytes;
// anything larger is a corrupt size answer, not a mesh.
constexpr uint64_t kMaxContainerBytes = uint64_t{1} << 34;

// Fills the state through s alone. Helpers such as addObject call state(), whose static is still
// being initialised while this runs.
State* makeState() {
    auto* s = new State;
    auto group = std::make_unique<Group>();
    group->libraryOwned = true;
    s->objects.reserve(256);
    Handle h = s->nextHandle++;
    group->handle = h;
    s->objects.emplace(h, std::move(group));
    s->defaultGroup = h;
    createLibraryTables(*s);
    return s;
}

// Opens and closes the file for each line, so earlier lines are on file however the process ends.
// If the file cannot be opened the line is dropped silently.
void appendDestroyLog(const std::string& path, const std::string& line) {
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

}  // namespace

// The first caller builds the state. The language makes that initialisation thread-safe, which
// matters because the mutex itself lives inside the state.
State& state() {
    static State* s = makeState();
    return *s;
}

// The caller must keep the returned lock in a variable; dropping it unlocks at once. Being
// recursive, the mutex can be taken again by a callback that re-enters the library.
std::unique_lock<std::recursive_mutex> lockState() { return std::unique_lock<std::recursive_mutex>(state().mutex); }

// Handles only count upwards and are not reused after an erase, so a stale handle finds nothing
// instead of a newer object.
Handle addObject(std::unique_ptr<Object> object) {
    State& s = state();
    const Handle h = s.nextHandle++;
    object->handle = h;
    s.objects.emplace(h, std::move(object));
    return h;
}

void eraseObject(Handle handle) {
    // Take the object out first: its destructor may release further objects.
    auto& objects = state().objects;
    auto it = objects.find(handle);
    if (it == objects.end()) return;
    std::unique_ptr<Object> gone = std::move(it->second);
    objects.erase(it);
}

void retainInstance(Handle instance) {
    if (auto* inst = find<Instance>(instance)) ++inst->refs;
}

// At the last release the chain's newest becomes 0 if it named this instance; it does not fall
// back to the parent. The instance's step stays in the chain, so deltaBetween can still pass
// through it.
void releaseInstance(Handle instance) {
    auto* inst = find<Instance>(instance);
    if (!inst) return;
    if (--inst->refs > 0) return;
    if (inst->chain && inst->chain->newest == instance) inst->chain->newest = 0;
    eraseObject(instance);
}

bool instanceExists(Handle instance) {
    const auto* inst = find<Instance>(instance);
    return inst && inst->existsSwitch && !inst->discarded;
}

// The holder must not be null. The new instance is retained before the old one is released, and a
// zero on either side means that side is empty and gets no ledger entry.
void replaceClientInstance(gridform_SurfInst* holder, Handle to) {
    const Handle from = *holder;
    if (from == to) return;
    State& s = state();
    retainInstance(to);
    if (to != 0) ++s.ledger[to].handedOut;
    *holder = to;
    if (from != 0) ++s.ledger[from].libraryReleases;
    releaseInstance(from);
}

// With records 1 to 2 and 2 to 3, instance 1 leads to 3; if 2 no longer exists the walk stays at
// 1. The step limit ends cycles: records 1 to 2 and 2 to 1 stop after three moves, at 2.
Handle followRecords(Handle instance, const std::vector<gridform_InstanceRecordData>& records) {
    Handle current = instance;
    for (std::size_t step = 0; step <= records.size(); ++step) {
        auto next = std::find_if(records.begin(), records.end(), [&](const gridform_InstanceRecordData& r) {
            return r.from == current && r.to != current && instanceExists(r.to);
        });
        if (next == records.end()) break;
        current = next->to;
    }
    return current;
}

void composeDelta(EditDelta& total, const EditDelta& later) {
    // Earlier merges are redirected first. If 5 went into 3 and the later edit merges 3 into 1,
    // the total must send 5 to 1, as mapIndex looks up only once.
    for (auto& [gone, keep] : total.vertexMerges)
        if (auto it = later.vertexMerges.find(keep); it != later.vertexMerges.end()) keep = it->second;
    for (auto& [gone, keep] : total.edgeMerges)
        if (auto it = later.edgeMerges.find(keep); it != later.edgeMerges.end()) keep = it->second;
    // emplace keeps an entry that is already there, so an index merged earlier keeps its
    // redirected target.
    for (auto [gone, keep] : later.vertexMerges) total.vertexMerges.emplace(gone, keep);
    for (auto [gone, keep] : later.edgeMerges) total.edgeMerges.emplace(gone, keep);
    // Reversal works by parity: a total of 2 and 7 with a later 7 and 9 leaves 2 and 9.
    for (int32_t face : later.reversedFaces) {
        auto it = std::find(total.reversedFaces.begin(), total.reversedFaces.end(), face);
        if (it == total.reversedFaces.end())
            total.reversedFaces.push_back(face);
        else
            total.reversedFaces.erase(it);  // reversed twice: as before
    }
    // faceReversed uses a binary search and needs this order.
    std::sort(total.reversedFaces.begin(), total.reversedFaces.end());
}

EditDelta deltaBetween(Handle from, Handle to) {
    if (from == to || from == 0 || to == 0) return {};
    const auto* a = find<Instance>(from);
    const auto* b = find<Instance>(to);
    // Either end may be gone already, so the chain comes from whichever instance is still
    // registered. Two live instances on different chains give an empty delta.
    const std::shared_ptr<Chain> chain = b ? b->chain : (a ? a->chain : nullptr);
    if (!chain || (a && a->chain != chain)) return {};
    std::vector<const EditDelta*> path;
    Handle current = to;
    // Walks from the newer instance back through its parents, so from must be an ancestor of to.
    // Reaching the start of the chain, or more steps than the chain has, gives an empty delta,
    // which looks the same as no change.
    while (current != from) {
        auto it = chain->steps.find(current);
        if (it == chain->steps.end() || it->second.parent == 0 || path.size() > chain->steps.size()) return {};
        path.push_back(&it->second.delta);
        current = it->second.parent;
    }
    EditDelta total;
    // The path was collected newest first and is replayed in reverse, because composeDelta depends
    // on the order.
    for (auto it = path.rbegin(); it != path.rend(); ++it) composeDelta(total, **it);
    return total;
}

int32_t mapIndex(const EditDelta& delta, int32_t kind, int32_t index) {
    const auto& merges = kind == GRIDFORM_KIND_VERTEX ? delta.vertexMerges : delta.edgeMerges;
    // Only vertices and edges have merges; an index of any other kind comes back unchanged.
    if (kind != GRIDFORM_KIND_VERTEX && kind != GRIDFORM_KIND_EDGE) return index;
    auto it = merges.find(index);
    return it == merges.end() ? index : it->second;
}

bool faceReversed(const EditDelta& delta, int32_t face) {
    return std::binary_search(delta.reversedFaces.begin(), delta.reversedFaces.end(), face);
}

// Records the call as name and numbers and also as one text line, so a lock call on handle 65536
// with mode 1 ends in "65536 1". Callers log before acting, so calls that then fail are logged
// too.
void logCall(const char* name, std::initializer_list<int64_t> args, const std::string& extra) {
    State& s = state();
    gridform_testing::CallRecord record;
    record.name = name;
    record.args.assign(args.begin(), args.end());
    record.text = name;
    for (int64_t a : args) record.text.append(" ").append(std::to_string(a));
    if (!extra.empty()) record.text += " " + extra;
    if (!s.destroyLogPath.empty()) {
        const std::string_view n(name);
        if (n.find("destroy") != std::string_view::npos || n.find("decRefCount") != std::string_view::npos)
            appendDestroyLog(s.destroyLogPath, record.text);
    }
    s.calls.push_back(std::move(record));
}

void countNullCall(const char* name) { ++state().nullCalls[name]; }

void diagnostic(const std::string& text) {
    if (auto sink = state().logCallback) sink(("gridform: " + text + "\n").c_str());
}

// False means the container could not be read; an empty container gives true with no bytes. On
// failure out may hold part of the data and must not be used.
bool readContainerBytes(const gridform_Container* pair, std::size_t elementSize, std::vector<unsigned char>& out) {
    out.clear();
    if (!pair || !pair->container) return false;
    const Table* table = find<Table>(pair->table);
    if (!table || !table->size) return false;
    const uint64_t count = table->size(pair->container);
    // Dividing the limit avoids overflow in count times elementSize. For 4-byte elements the limit
    // is 4294967296 elements.
    if (count > kMaxContainerBytes / elementSize) return false;
    const std::size_t bytes = static_cast<std::size_t>(count) * elementSize;
    // Must come before the data callback, since an empty container may well return a null pointer,
    // which counts as failure below.
    if (count == 0) return true;
    if (table->data) {
        const void* data = table->data(pair->container);
        if (!data) return false;
        out.resize(bytes);
        std::memcpy(out.data(), data, bytes);
        return true;
    }
    if (!table->iteratorBegin || !table->iteratorEnd || !table->iteratorDeref || !table->iteratorInc ||
        !table->iteratorNotEqual)
        return false;
    // Without a create callback both slots start null and the begin and end callbacks fill them.
    void* it = table->iteratorCreate ? table->iteratorCreate() : nullptr;
    void* end = table->iteratorCreate ? table->iteratorCreate() : nullptr;
    table->iteratorBegin(pair->container, &it);
    table->iteratorEnd(pair->container, &end);
    out.reserve(bytes);
    uint64_t read = 0;
    bool ok = true;
    // The count stops an iterator that never reaches its end, and the end test stops one that runs
    // out early; the final comparison then rejects the short read.
    while (read < count && table->iteratorNotEqual(it, end)) {
        const void* element = table->iteratorDeref(it);
        if (!element) {
            ok = false;
            break;
        }
        const auto* p = static_cast<const unsigned char*>(element);
        out.insert(out.end(), p, p + elementSize);
        table->iteratorInc(&it);
        ++read;
    }
    // Also reached after a null element, so both iterators are destroyed on failure as well.
    if (table->iteratorDestroy) {
        table->iteratorDestroy(it);
        table->iteratorDestroy(end);
    }
    return ok && read == count;
}

// The pointer goes straight into the client's storage, so it is good only until the container
// changes. Test the pointer and not the count, which can be set although dataMutable returned
// null.
void* mutableElements(const gridform_Container* pair, uint64_t& count) {
    count = 0;
    if (!pair || !pair->container) return nullptr;
    const Table* table = find<Table>(pair->table);
    if (!table || !table->size || !table->dataMutable) return nullptr;
    count = table->size(pair->container);
    return count == 0 ? nullptr : table->dataMutable(pair->container);
}

}  // namespace gfimpl

// Callback tables and the library's access to client containers through them;
// the library-side tables over the element lists of surface references.
#include "State.h"

namespace gfimpl {

namespace {

// The cast is unchecked: c must really be a std::vector of this same T, so a container has to be
// used with the table built for its element type.
template <class T>
std::vector<T>& vec(void* c) { return *static_cast<std::vector<T>*>(c); }
template <class T>
const std::vector<T>& vec(const void* c) { return *static_cast<const std::vector<T>*>(c); }

// Element lists of references: every element holds its instance.
template <class T>
struct LibraryList {
    // Value-initialising leaves instance at 0, which releaseInstance ignores, so a blank slot
    // holds nothing. Index and kind become -1 because a zero index could be read as a real
    // element.
    static T blank() {
        T t{};
        if constexpr (std::is_same_v<T, gridform_TopoElementData>) {
            t.index = -1;
            t.kind = -1;
        }
        return t;
    }
    static uint64_t size(const void* c) { return vec<T>(c).size(); }
    static void clear(void* c) {
        auto& v = vec<T>(c);
        // The elements are moved out before the first release, so the container is already empty
        // while instances, and whatever their destructors touch, go away. The swap also gives up
        // the vector's capacity.
        std::vector<T> gone;
        gone.swap(v);
        for (const T& e : gone) releaseInstance(e.instance);
    }
    // An iterator here is a plain T* kept in the caller's slot. Nothing is allocated, so create
    // returns null, destroy does nothing, and begin or end must fill the slot before it is
    // dereferenced.
    static void* iteratorCreate() { return nullptr; }
    static void iteratorBegin(const void* c, void** slot) { *slot = const_cast<T*>(vec<T>(c).data()); }
    static void iteratorEnd(const void* c, void** slot) {
        *slot = const_cast<T*>(vec<T>(c).data() + vec<T>(c).size());
    }
    static void iteratorAssign(void** slot, void* value) { *slot = value; }
    static void iteratorDestroy(void*) {}
    static void* iteratorDeref(void* it) { return it; }
    // Moves by one whole T. As with any vector pointer, an add, reserve or resize that reallocates
    // leaves earlier iterators dangling.
    static void iteratorInc(void** slot) { *slot = static_cast<T*>(*slot) + 1; }
    static bool iteratorNotEqual(const void* a, const void* b) { return a != b; }
    static const void* data(const void* c) { return vec<T>(c).data(); }
    static void* dataMutable(void* c) { return vec<T>(c).data(); }
    static void reserve(void* c, uint64_t n) { vec<T>(c).reserve(static_cast<std::size_t>(n)); }
    // Shrinking gives back one hold per dropped element and growing appends blanks that hold
    // nothing. From 5 to 3, elements 4 and 3 are released and the last line changes nothing; from
    // 3 to 5, two blanks are added.
    static void resize(void* c, uint64_t n) {
        auto& v = vec<T>(c);
        while (v.size() > n) {
            releaseInstance(v.back().instance);
            v.pop_back();
        }
        v.resize(static_cast<std::size_t>(n), blank());
    }
    static void add(void* c, const void* element) {
        // Copying the bytes first puts no alignment demand on the caller's pointer, and keeps the
        // value intact if it points into this same vector and push_back reallocates.
        T copy;
        std::memcpy(static_cast<void*>(&copy), element, sizeof(T));
        // The list takes its own hold on the instance, which clear or resize later gives back. The
        // caller's own count is untouched.
        retainInstance(copy.instance);
        vec<T>(c).push_back(copy);
    }

    // Registers the table straight in s instead of through addObject. This runs while state() is
    // still initialising its static, and addObject would call state() again from inside that
    // initialisation.
    static Handle makeTable(State& s) {
        auto t = std::make_unique<Table>();
        // The setters and gridform_destroyContCallbacks skip tables with this flag, so a client
        // holding the handle cannot alter or remove them.
        t->libraryOwned = true;
        t->size = &size;
        t->clear = &clear;
        t->iteratorCreate = &iteratorCreate;
        t->iteratorBegin = &iteratorBegin;
        t->iteratorEnd = &iteratorEnd;
        t->iteratorAssign = &iteratorAssign;
        t->iteratorDestroy = &iteratorDestroy;
        t->iteratorDeref = &iteratorDeref;
        t->iteratorInc = &iteratorInc;
        t->iteratorNotEqual = &iteratorNotEqual;
        t->data = &data;
        t->dataMutable = &dataMutable;
        t->reserve = &reserve;
        t->resize = &resize;
        // The destroy slot stays null, which makes gridform_Container_destroy a no-op for these
        // tables: the vectors live inside their Ref objects and are freed with them.
        t->add = &add;
        const Handle h = s.nextHandle++;
        t->handle = h;
        s.objects.emplace(h, std::move(t));
        return h;
    }
};

// Gives null for zero, for an unknown handle and for a handle of another kind. Library tables are
// found too, hence the libraryOwned test wherever a table is changed.
Table* clientTable(gridform_ContCallbacks table) { return find<Table>(table); }

}  // namespace

void createLibraryTables(State& s) {
    // Called after the default group has taken handle 0x10000, so the topology table gets 0x10001
    // and the position table 0x10002.
    s.topoTable = LibraryList<gridform_TopoElementData>::makeTable(s);
    s.positionTable = LibraryList<gridform_SurfPosElement>::makeTable(s);
}

}  // namespace gfimpl

using namespace gfimpl;

extern "C" {

gridform_ContCallbacks gridform_createContCallbacks(void) {
    auto guard = lockState();
    // The new table has all its callbacks null. Until the client sets them, calls through it
    // return 0 or null, and reading a container through it fails for lack of a size callback.
    const Handle h = addObject(std::make_unique<Table>());
    logCall("gridform_createContCallbacks", {static_cast<int64_t>(h)});
    return h;
}

void gridform_destroyContCallbacks(gridform_ContCallbacks table) {
    auto guard = lockState();
    logCall("gridform_destroyContCallbacks", {static_cast<int64_t>(table)});
    Table* t = clientTable(table);
    if (t && !t->libraryOwned) eraseObject(table);
}

// Generates one exported setter per slot. Passing null removes a callback again, and the change
// applies from the next call because tables are looked up by handle each time.
#define GRIDFORM_SETTER(member, Fn)                                              \
    void gridform_setContCallbacks_##member(gridform_ContCallbacks table, Fn fn) { \
        auto guard = lockState();                                                \
        logCall("gridform_setContCallbacks_" #member, {static_cast<int64_t>(table)}); \
        Table* t = clientTable(table);                                           \
        if (t && !t->libraryOwned) t->member = fn;                               \
    }

GRIDFORM_SETTER(size, gridform_ContSizeFn)
GRIDFORM_SETTER(clear, gridform_ContClearFn)
GRIDFORM_SETTER(iteratorCreate, gridform_ContIteratorCreateFn)
GRIDFORM_SETTER(iteratorBegin, gridform_ContIteratorBeginFn)
GRIDFORM_SETTER(iteratorEnd, gridform_ContIteratorEndFn)
GRIDFORM_SETTER(iteratorAssign, gridform_ContIteratorAssignFn)
GRIDFORM_SETTER(iteratorDestroy, gridform_ContIteratorDestroyFn)
GRIDFORM_SETTER(iteratorDeref, gridform_ContIteratorDerefFn)
GRIDFORM_SETTER(iteratorInc, gridform_ContIteratorIncFn)
GRIDFORM_SETTER(iteratorNotEqual, gridform_ContIteratorNotEqualFn)
GRIDFORM_SETTER(data, gridform_ContDataFn)
GRIDFORM_SETTER(dataMutable, gridform_ContDataMutableFn)
GRIDFORM_SETTER(reserve, gridform_ContReserveFn)
GRIDFORM_SETTER(resize, gridform_ContResizeFn)
GRIDFORM_SETTER(add, gridform_ContAddFn)
GRIDFORM_SETTER(destroy, gridform_ContDestroyFn)

#undef GRIDFORM_SETTER

uint64_t gridform_Container_size(gridform_ContCallbacks table, const void* container) {
    auto guard = lockState();
    logCall("gridform_Container_size", {static_cast<int64_t>(table)});
    Table* t = clientTable(table);
    // The client's callback runs with the state lock held; the mutex is recursive, so it may call
    // back into the library on the same thread. A result of 0 means either an empty container or
    // an unusable table.
    return t && t->size && container ? t->size(container) : 0;
}

const void* gridform_Container_data(gridform_ContCallbacks table, const void* container) {
    auto guard = lockState();
    logCall("gridform_Container_data", {static_cast<int64_t>(table)});
    Table* t = clientTable(table);
    return t && t->data && container ? t->data(container) : nullptr;
}

void* gridform_Container_dataMutable(gridform_ContCallbacks table, void* container) {
    auto guard = lockState();
    logCall("gridform_Container_dataMutable", {static_cast<int64_t>(table)});
    Table* t = clientTable(table);
    return t && t->dataMutable && container ? t->dataMutable(container) : nullptr;
}

void gridform_Container_clear(gridform_ContCallbacks table, void* container) {
    auto guard = lockState();
    logCall("gridform_Container_clear", {static_cast<int64_t>(table)});
    Table* t = clientTable(table);
    // With a library table this also drops the instance holds of the elements.
    if (t && t->clear && container) t->clear(container);
}

void gridform_Container_add(gridform_ContCallbacks table, void* container, const void* element) {
    auto guard = lockState();
    logCall("gridform_Container_add", {static_cast<int64_t>(table)});
    Table* t = clientTable(table);
    // The element must be a complete one: the library's own add copies sizeof(T) bytes from it.
    if (t && t->add && container && element) t->add(container, element);
}

void gridform_Container_destroy(gridform_ContCallbacks table, void* container) {
    auto guard = lockState();
    logCall("gridform_Container_destroy", {static_cast<int64_t>(table)});
    Table* t = clientTable(table);
    if (t && t->destroy && container) t->destroy(container);
}

}  // extern "C"

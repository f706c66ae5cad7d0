/*
 * Gives the T-spline library callback access to std::vector lists and groups element arrays by the
 * surface instance they name. Each element type gets one callback table, built on first request,
 * which an adapter pairs with a particular vector for the library to walk or fill. On the reading
 * side, a sorted view computes an order of positions once, runs then cut that order into stretches
 * of one instance, and the kind filters pick vertices or edges inside a run. The index list
 * builders join both halves, turning one run into a heap list that the adapter frees. Views and
 * stack-list adapters only point at their elements, so the elements must outlive them.
 */
#include "mesh/gridform/ContainerAdapter.h"

#include "mesh/gridform/UpdateScope.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

namespace gridform {

namespace {

// The callbacks over a std::vector<T>. Iterators are element addresses in the
// library's slot; no iterator object is ever allocated. Copies and clears go
// through T, so elements holding instances count them.
template <class T>
struct VectorCallbacks {
    using List = std::vector<T>;

    static List& Of(void* container) { return *static_cast<List*>(container); }
    static List const& Of(void const* container) { return *static_cast<List const*>(container); }

    static std::uint64_t Size(void const* container) { return Of(container).size(); }
    static void Clear(void* container) { Of(container).clear(); }
    static void* IteratorCreate() { return nullptr; }
    // An empty vector may yield a null address here. That is harmless, because IteratorEnd then
    // yields the same address and the walk stops before any dereference.
    static void IteratorBegin(void const* container, void** slot) {
        *slot = const_cast<T*>(Of(container).data());
    }
    static void IteratorEnd(void const* container, void** slot) {
        List const& list = Of(container);
        *slot = const_cast<T*>(list.data() + list.size());
    }
    static void IteratorAssign(void** slot, void* value) { *slot = value; }
    static void IteratorDestroy(void*) {}
    static void* IteratorDeref(void* iterator) { return iterator; }
    // The slot is untyped, so the cast to T* is what makes the step one whole element: 4 bytes for
    // an index, 24 for a PositionTriple.
    static void IteratorInc(void** slot) { *slot = static_cast<T*>(*slot) + 1; }
    static bool IteratorNotEqual(void const* a, void const* b) { return a != b; }
    static void const* Data(void const* container) { return Of(container).data(); }
    static void* DataMutable(void* container) { return Of(container).data(); }
    // Reserve, Resize and Add can move the vector's storage. Iterator slots and data pointers
    // obtained earlier are plain addresses and dangle after such a move.
    static void Reserve(void* container, std::uint64_t count) { Of(container).reserve(count); }
    // New entries are value-initialized by T, which is how a resized VertexIndex or EdgeIndex list
    // comes to hold -1.
    static void Resize(void* container, std::uint64_t count) { Of(container).resize(count); }
    static void Add(void* container, void const* element) { Of(container).push_back(*static_cast<T const*>(element)); }
    // Pairs with the new done by make_unique in BuildIndexList. It must be instantiated with the
    // same T as that list, and never reach a vector on the stack.
    static void Destroy(void* container) { delete static_cast<List*>(container); }
};

template <class T>
void SetCommonCallbacks(gridform_ContCallbacks table) {
    using C = VectorCallbacks<T>;
    gridform_setContCallbacks_size(table, &C::Size);
    gridform_setContCallbacks_clear(table, &C::Clear);
    gridform_setContCallbacks_iteratorCreate(table, &C::IteratorCreate);
    gridform_setContCallbacks_iteratorBegin(table, &C::IteratorBegin);
    gridform_setContCallbacks_iteratorEnd(table, &C::IteratorEnd);
    gridform_setContCallbacks_iteratorAssign(table, &C::IteratorAssign);
    gridform_setContCallbacks_iteratorDestroy(table, &C::IteratorDestroy);
    gridform_setContCallbacks_iteratorDeref(table, &C::IteratorDeref);
    gridform_setContCallbacks_iteratorInc(table, &C::IteratorInc);
    gridform_setContCallbacks_iteratorNotEqual(table, &C::IteratorNotEqual);
}

template <class T>
void SetAccessCallbacks(gridform_ContCallbacks table) {
    using C = VectorCallbacks<T>;
    gridform_setContCallbacks_data(table, &C::Data);
    gridform_setContCallbacks_dataMutable(table, &C::DataMutable);
    gridform_setContCallbacks_reserve(table, &C::Reserve);
    gridform_setContCallbacks_resize(table, &C::Resize);
    gridform_setContCallbacks_add(table, &C::Add);
}

// Lists on the caller's stack: the library must never free them.
template <class T>
void FillStackListTable(gridform_ContCallbacks table) {
    SetCommonCallbacks<T>(table);
    SetAccessCallbacks<T>(table);
}

// Heap lists handed to the library for one call, freed through destroy.
template <class T>
void FillHeapListTable(gridform_ContCallbacks table) {
    SetCommonCallbacks<T>(table);
    SetAccessCallbacks<T>(table);
    // This one extra callback is the whole difference from the stack tables: with it, ending an
    // owned adapter deletes the vector.
    gridform_setContCallbacks_destroy(table, &VectorCallbacks<T>::Destroy);
}

// A process-wide table, destroyed at unload when it was made.
class CallbackTable {
public:
    explicit CallbackTable(void (*fill)(gridform_ContCallbacks)) : m_table(gridform_createContCallbacks()) {
        // A failed creation leaves the handle 0. Nothing is filled or destroyed then, and Get
        // hands out that 0.
        if (m_table != 0) {
            fill(m_table);
        }
    }
    ~CallbackTable() {
        if (m_table != 0) {
            gridform_destroyContCallbacks(m_table);
        }
    }
    CallbackTable(CallbackTable const&) = delete;
    CallbackTable& operator=(CallbackTable const&) = delete;

    gridform_ContCallbacks Get() const { return m_table; }

private:
    gridform_ContCallbacks m_table;
};

// Copies the handle bytes out, so the element needs no known type at this point. The result is
// uncounted: it stays valid only while something else holds the instance.
gridform_SurfInst ReadHandle(unsigned char const* bytes) {
    gridform_SurfInst handle = 0;
    std::memcpy(&handle, bytes, sizeof(handle));
    return handle;
}

// The table must be the heap table for the same Entry, since its destroy callback deletes the list
// as a std::vector<Entry>. For a run holding edge 4, vertex 9 and edge 2, kind kEdgeElement gives
// the list 4, 2. A run without the kind gives an empty list, not a null one.
template <class Entry>
ContainerAdapter BuildIndexList(SortedHandleView const& view, HandleRun const& run, std::int32_t kind,
                                gridform_ContCallbacks table) {
    auto list = std::make_unique<std::vector<Entry>>();
    for (std::size_t position = view.FirstOfKind(run, kind); position != run.end;
         position = view.NextOfKind(run, position, kind)) {
        list->push_back(Entry{view.TopoAt(position).index});
    }
    // Ownership passes from the unique_ptr to the adapter. The adapter's constructor is noexcept,
    // so the list cannot leak between the two.
    return ContainerAdapter(table, list.release(), true);
}

}  // namespace

// The function-local static is initialized exactly once even when threads race for the first call.
// The same pattern serves the other table functions below.
gridform_ContCallbacks FlatIndexTable() {
    static CallbackTable const table(&FillStackListTable<std::int32_t>);
    return table.Get();
}

gridform_ContCallbacks UnsignedTable() {
    static CallbackTable const table(&FillStackListTable<std::uint32_t>);
    return table.Get();
}

gridform_ContCallbacks ControlPointTable() {
    static CallbackTable const table(&FillStackListTable<ControlPoint>);
    return table.Get();
}

gridform_ContCallbacks TopoElementTable() {
    static CallbackTable const table(&FillStackListTable<TopoElement>);
    return table.Get();
}

gridform_ContCallbacks InstanceRecordTable() {
    static CallbackTable const table(&FillStackListTable<InstanceRecord>);
    return table.Get();
}

gridform_ContCallbacks VertexIndexListTable() {
    static CallbackTable const table(&FillHeapListTable<VertexIndex>);
    return table.Get();
}

gridform_ContCallbacks EdgeIndexListTable() {
    static CallbackTable const table(&FillHeapListTable<EdgeIndex>);
    return table.Get();
}

gridform_ContCallbacks PositionTripleTable() {
    static CallbackTable const table(&FillStackListTable<PositionTriple>);
    return table.Get();
}

// The adapter is marked owned, yet ending it leaves the vector alone because this table has no
// destroy callback. The vector must outlive the adapter.
ContainerAdapter MakeUnsignedAdapter(std::vector<std::uint32_t>& values) {
    return ContainerAdapter(UnsignedTable(), &values, true);
}

ContainerAdapter MakeControlPointAdapter(std::vector<ControlPoint>& points) {
    return ContainerAdapter(ControlPointTable(), &points, true);
}

ContainerAdapter MakeTopoElementAdapter(std::vector<TopoElement>& elements) {
    return ContainerAdapter(TopoElementTable(), &elements, true);
}

// ---------------------------------------------------------------- sorted views

SortedHandleView::SortedHandleView(void const* elements, std::uint64_t count, std::size_t elementSize,
                                   std::size_t instanceOffset, bool sort)
    : m_elements(static_cast<unsigned char const*>(elements)),
      m_count(elements != nullptr ? count : 0),
      m_elementSize(elementSize),
      m_instanceOffset(instanceOffset) {
    // Starts as the identity order 0, 1, 2 and so on, which is also the final order of an unsorted
    // view. There an instance whose elements are scattered shows up in several runs, so a caller
    // wanting one run per instance must sort.
    m_order.resize(m_count);
    std::iota(m_order.begin(), m_order.end(), std::uint64_t{0});
    if (!sort) {
        return;
    }
    // The library is asked once per element; the keys then order the positions.
    struct Key {
        bool exists;
        std::uint32_t index;
    };
    // Indexed by input position, not by view position, so the keys stay put while m_order is
    // rearranged.
    std::vector<Key> keys(m_count);
    for (std::uint64_t i = 0; i < m_count; ++i) {
        gridform_SurfInst const instance = ReadHandle(m_elements + i * m_elementSize + m_instanceOffset);
        bool const exists = gridform_SurfInst_exists(instance);
        // The index is requested only for an existing instance. The 0 stored otherwise is never
        // compared, because the comparator looks at exists first.
        keys[i] = Key{exists, exists ? gridform_SurfInst_index(instance) : 0u};
    }
    // Stability keeps the input order within an instance. With library indices 7, missing, 2, 7
    // the order becomes 2, 0, 3, 1.
    std::stable_sort(m_order.begin(), m_order.end(), [&keys](std::uint64_t a, std::uint64_t b) {
        Key const& ka = keys[a];
        Key const& kb = keys[b];
        if (ka.exists && kb.exists) {
            return ka.index < kb.index;
        }
        // Two missing instances compare false both ways and so count as equivalent, which the
        // strict weak ordering required by the sort depends on.
        return ka.exists && !kb.exists;
    });
}

SortedHandleView SortedHandleView::OfTopoElements(TopoElement const* elements, std::uint64_t count, bool sort) {
    return SortedHandleView(elements, count, sizeof(TopoElement), offsetof(TopoElement, instance), sort);
}

SortedHandleView SortedHandleView::OfPositionElements(void const* elements, std::uint64_t count, bool sort) {
    return SortedHandleView(elements, count, sizeof(PositionElement), offsetof(PositionElement, instance), sort);
}

void const* SortedHandleView::ElementAt(std::size_t position) const {
    // Translates a view position to an input position before scaling by the element size. There is
    // no range check: position must be below Count().
    return m_elements + m_order[position] * m_elementSize;
}

TopoElement const& SortedHandleView::TopoAt(std::size_t position) const {
    return *static_cast<TopoElement const*>(ElementAt(position));
}

gridform_SurfInst SortedHandleView::InstanceAt(std::size_t position) const {
    return ReadHandle(static_cast<unsigned char const*>(ElementAt(position)) + m_instanceOffset);
}

// Compares raw handle values, so neighbours with equal handles join even if their instance does
// not exist. A start at or past the end is clamped and gives an empty run with instance 0, which
// is what ends a loop over runs.
HandleRun SortedHandleView::RunAt(std::size_t start) const {
    HandleRun run;
    run.begin = std::min<std::size_t>(start, m_count);
    run.end = run.begin;
    if (run.begin == m_count) {
        return run;
    }
    run.instance = InstanceAt(run.begin);
    while (run.end < m_count && InstanceAt(run.end) == run.instance) {
        ++run.end;
    }
    return run;
}

// Existence is asked again here rather than taken from the sort keys, so an instance that has
// ceased to exist since the view was built is skipped. FirstRun does no such skipping: a view
// whose instances are all missing still yields a first run, and the caller has to handle it.
HandleRun SortedHandleView::NextRun(HandleRun const& run) const {
    std::size_t position = run.end;
    while (position < m_count && !gridform_SurfInst_exists(InstanceAt(position))) {
        ++position;
    }
    return RunAt(position);
}

// Returns run.end when the run has no element of that kind. RunHasKind and the loop in
// BuildIndexList both rely on that value.
std::size_t SortedHandleView::FirstOfKind(HandleRun const& run, std::int32_t kind) const {
    std::size_t position = run.begin;
    while (position < run.end && TopoAt(position).kind != kind) {
        ++position;
    }
    return position;
}

std::size_t SortedHandleView::NextOfKind(HandleRun const& run, std::size_t position, std::int32_t kind) const {
    HandleRun rest = run;
    // The clamp keeps the search inside the run: from position 3 of run [1, 4) the rest is empty
    // and the answer is 4, the run's end.
    rest.begin = std::min(position + 1, run.end);
    return FirstOfKind(rest, kind);
}

ContainerAdapter BuildVertexIndexList(SortedHandleView const& view, HandleRun const& run) {
    return BuildIndexList<VertexIndex>(view, run, kVertexElement, VertexIndexListTable());
}

ContainerAdapter BuildEdgeIndexList(SortedHandleView const& view, HandleRun const& run) {
    return BuildIndexList<EdgeIndex>(view, run, kEdgeElement, EdgeIndexListTable());
}

// ------------------------------------------------- selections and references

TopoSelection SelectionOf(std::vector<TopoElement> const& elements) {
    // Borrows the vector's storage, so the selection is invalid once the vector grows or is
    // destroyed. An empty vector gives a null pointer with count 0, which the view constructor
    // accepts.
    TopoSelection selection;
    selection.count = static_cast<std::uint32_t>(elements.size());
    selection.elements = elements.empty() ? nullptr : elements.data();
    return selection;
}

SortedHandleView ViewOfSelection(TopoSelection const& selection, bool sort) {
    return SortedHandleView::OfTopoElements(selection.elements, selection.count, sort);
}

// The view keeps the data address the container reports at this moment. Adding to or resizing the
// container afterwards can leave the view pointing at old storage.
SortedHandleView ViewOfPositionContainer(gridform_Container const& container, bool sort) {
    return SortedHandleView::OfPositionElements(gridform_Container_data(container.table, container.container),
                                                gridform_Container_size(container.table, container.container),
                                                sort);
}

SurfRef CreateTopoReference(std::vector<TopoElement>& elements) {
    // The adapter is a named local so that the address returned by Pair() stays valid throughout
    // the library call.
    ContainerAdapter const adapter = MakeTopoElementAdapter(elements);
    return SurfRef(gridform_createSurfRef_Topo(adapter.Pair()));
}

}  // namespace gridform

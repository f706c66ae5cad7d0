#pragma once

// The bridge through which the T-spline library reads and fills the client's
// lists: a (callback table, container) pair per list, one process-wide callback
// table per element type, and sorted views that group elements by instance.

#include "mesh/gridform/Handles.h"
#include "mesh/gridform/TopoElement.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gridform {

// ---------------------------------------------------------------- element types

struct ControlPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};
static_assert(sizeof(ControlPoint) == sizeof(gridform_ControlPoint), "control point layout");

// Entries of the index lists handed to the crease functions; -1 when made by a resize.
struct VertexIndex {
    std::int32_t value = -1;
};
struct EdgeIndex {
    std::int32_t value = -1;
};
static_assert(sizeof(VertexIndex) == sizeof(std::int32_t) && sizeof(EdgeIndex) == sizeof(std::int32_t),
              "index list entries are plain 32-bit indices");

// The 24 data bytes of a position or orientation element, kept as they are.
struct PositionTriple {
    double values[3] = {0.0, 0.0, 0.0};
};
static_assert(sizeof(PositionTriple) == sizeof(gridform_SurfPos), "position data is 24 bytes");

// Element of position and orientation references: 24 data bytes, then the instance.
struct PositionElement {
    PositionTriple data;
    SurfInst instance;
};
static_assert(sizeof(PositionElement) == sizeof(gridform_SurfPosElement), "position element is 32 bytes");
static_assert(offsetof(PositionElement, instance) == offsetof(gridform_SurfPosElement, instance),
              "position element layout");

// Byte offset of the orientation spoke inside the 24 data bytes (its last 4).
constexpr std::size_t kSpokeOffset = offsetof(gridform_SurfPos, spoke);
static_assert(kSpokeOffset == 20, "the spoke is the last 4 data bytes");

// ------------------------------------------------------------- callback tables
// Made on first use, one per element type, destroyed at unload.

gridform_ContCallbacks FlatIndexTable();         // std::vector<std::int32_t>
gridform_ContCallbacks UnsignedTable();          // std::vector<std::uint32_t>
gridform_ContCallbacks ControlPointTable();      // std::vector<ControlPoint>
gridform_ContCallbacks TopoElementTable();       // std::vector<TopoElement>
gridform_ContCallbacks InstanceRecordTable();    // std::vector<InstanceRecord>
gridform_ContCallbacks VertexIndexListTable();   // heap std::vector<VertexIndex>, freed by destroy
gridform_ContCallbacks EdgeIndexListTable();     // heap std::vector<EdgeIndex>, freed by destroy
gridform_ContCallbacks PositionTripleTable();    // std::vector<PositionTriple>

// ----------------------------------------------------------- container adapter

// One handed-over list. An owned adapter ends with gridform_Container_destroy,
// which frees the list only for tables with a destroy callback (the heap index
// lists); lists on the caller's stack are left alone.
class ContainerAdapter {
public:
    ContainerAdapter(gridform_ContCallbacks table, void* container, bool owned = true) noexcept
        : m_owned(owned), m_pair{table, container} {}
    ContainerAdapter(ContainerAdapter&& other) noexcept : m_owned(other.m_owned), m_pair(other.m_pair) {
        other.m_owned = false;
    }
    ContainerAdapter(ContainerAdapter const&) = delete;
    ContainerAdapter& operator=(ContainerAdapter const&) = delete;
    ContainerAdapter& operator=(ContainerAdapter&&) = delete;
    ~ContainerAdapter() {
        if (m_owned) {
            gridform_Container_destroy(m_pair.table, m_pair.container);
        }
    }

    // The same list for a callee, which must not end it.
    ContainerAdapter Borrowed() const noexcept { return ContainerAdapter(m_pair.table, m_pair.container, false); }

    bool Owned() const noexcept { return m_owned; }
    gridform_ContCallbacks Table() const noexcept { return m_pair.table; }
    void* Container() const noexcept { return m_pair.container; }
    // What the library is handed: the address of the (table, container) pair.
    gridform_Container const* Pair() const noexcept { return &m_pair; }

private:
    bool m_owned;
    gridform_Container m_pair;
};

ContainerAdapter MakeUnsignedAdapter(std::vector<std::uint32_t>& values);
ContainerAdapter MakeControlPointAdapter(std::vector<ControlPoint>& points);
ContainerAdapter MakeTopoElementAdapter(std::vector<TopoElement>& elements);

// ---------------------------------------------------------------- sorted views

// A stretch of view positions [begin, end) that name one instance.
struct HandleRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    gridform_SurfInst instance = 0;

    bool Empty() const { return begin == end; }
};

// Read-only view of an element array that orders it by instance: existing
// instances by their library index, missing ones last; elements of one instance
// keep their input order.
class SortedHandleView {
public:
    // Elements of `elementSize` bytes whose instance handle sits at `instanceOffset`.
    SortedHandleView(void const* elements, std::uint64_t count, std::size_t elementSize, std::size_t instanceOffset,
                     bool sort);

    static SortedHandleView OfTopoElements(TopoElement const* elements, std::uint64_t count, bool sort);
    // 32-byte position or orientation elements.
    static SortedHandleView OfPositionElements(void const* elements, std::uint64_t count, bool sort);

    std::uint64_t Count() const { return m_count; }
    std::vector<std::uint64_t> const& Order() const { return m_order; }
    void const* ElementAt(std::size_t position) const;
    // Only for views of topology elements.
    TopoElement const& TopoAt(std::size_t position) const;
    // The element's instance; a null handle reads as the null instance.
    gridform_SurfInst InstanceAt(std::size_t position) const;

    // The longest stretch from `start` whose instance equals the start's.
    HandleRun RunAt(std::size_t start) const;
    HandleRun FirstRun() const { return RunAt(0); }
    // Skips the run and every following position whose instance does not exist.
    HandleRun NextRun(HandleRun const& run) const;

    // Filtered walk over the topology elements of one kind within a run; the
    // walk ends at run.end.
    std::size_t FirstOfKind(HandleRun const& run, std::int32_t kind) const;
    std::size_t NextOfKind(HandleRun const& run, std::size_t position, std::int32_t kind) const;
    bool RunHasKind(HandleRun const& run, std::int32_t kind) const { return FirstOfKind(run, kind) != run.end; }

private:
    unsigned char const* m_elements;
    std::uint64_t m_count;
    std::size_t m_elementSize;
    std::size_t m_instanceOffset;
    std::vector<std::uint64_t> m_order;
};

// The indices of the run's vertices (kind 3) or edges (kind 0) in view order, in
// a new heap list that ending the owned adapter frees.
ContainerAdapter BuildVertexIndexList(SortedHandleView const& view, HandleRun const& run);
ContainerAdapter BuildEdgeIndexList(SortedHandleView const& view, HandleRun const& run);

// ------------------------------------------------- selections and references

TopoSelection SelectionOf(std::vector<TopoElement> const& elements);
SortedHandleView ViewOfSelection(TopoSelection const& selection, bool sort);
// A view of a library-side container of 32-byte position or orientation elements.
SortedHandleView ViewOfPositionContainer(gridform_Container const& container, bool sort);
// A topology reference over the elements (the library copies them).
SurfRef CreateTopoReference(std::vector<TopoElement>& elements);

}  // namespace gridform

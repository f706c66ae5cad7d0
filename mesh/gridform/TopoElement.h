#pragma once

// Selected topology elements of surface instances, and the edge list of a face.

#include "mesh/gridform/Handles.h"

#include <cstdint>

namespace gridform {

enum TopoElementKind : std::int32_t { kEdgeElement = 0, kVertexElement = 3 };

// One selected element: 16 bytes, the instance counted by every copy.
struct TopoElement {
    // {null instance, index -1, kind -1}: selects nothing.
    TopoElement() = default;
    TopoElement(SurfInst const& elementInstance, std::int32_t elementIndex, std::int32_t elementKind)
        : instance(elementInstance), index(elementIndex), kind(elementKind) {}

    SurfInst instance;
    std::int32_t index = -1;
    std::int32_t kind = -1;
};

static_assert(sizeof(TopoElement) == sizeof(gridform_TopoElementData), "TopoElement has the library's layout");
static_assert(offsetof(TopoElement, index) == offsetof(gridform_TopoElementData, index), "TopoElement layout");
static_assert(offsetof(TopoElement, kind) == offsetof(gridform_TopoElementData, kind), "TopoElement layout");

// Elements chosen for an operation; owned by the caller. `elements` is null when
// `count` is 0.
struct TopoSelection {
    std::uint32_t count = 0;
    TopoElement const* elements = nullptr;
};

// The edge indices of one face (edge j from corner j to j+1), read under a read
// lock of its own that lives as long as the list.
class FaceEdgeList {
public:
    // `lock` is a read lock of the surface instance. The list is empty when the
    // lock has no surface or the face does not exist.
    FaceEdgeList(ChainLock const& lock, std::int32_t face);
    ~FaceEdgeList();
    FaceEdgeList(FaceEdgeList const&) = delete;
    FaceEdgeList& operator=(FaceEdgeList const&) = delete;

    std::int32_t const* begin() const { return m_begin; }
    std::int32_t const* end() const { return m_end; }
    std::size_t size() const { return static_cast<std::size_t>(m_end - m_begin); }
    std::int32_t operator[](std::size_t position) const { return m_begin[position]; }

    static constexpr std::size_t kInlineCapacity = 16;

private:
    std::int32_t* m_begin;
    std::int32_t* m_end;
    std::int32_t m_inline[kInlineCapacity];
    ChainLock m_lock;
};

}  // namespace gridform

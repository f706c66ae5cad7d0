#include "mesh/gridform/TopoElement.h"

#include "mesh/gridform/Chains.h"

#include <algorithm>
#include <limits>
#include <new>

namespace gridform {

namespace {

// Room for `count` indices; a byte size that does not fit becomes the largest
// size, so that the allocation fails cleanly instead of wrapping around.
std::int32_t* AllocateIndices(std::uint64_t count) {
    std::size_t constexpr kMaxBytes = std::numeric_limits<std::size_t>::max();
    std::size_t const bytes =
        count > kMaxBytes / sizeof(std::int32_t) ? kMaxBytes : static_cast<std::size_t>(count) * sizeof(std::int32_t);
    return static_cast<std::int32_t*>(::operator new[](bytes));
}

}  // namespace

FaceEdgeList::FaceEdgeList(ChainLock const& lock, std::int32_t face)
    : m_begin(m_inline), m_end(m_inline), m_inline{} {
    m_lock = AcquireReadLock(LockedInstance(lock));
    if (m_lock) {
        gridform_ChainLock_setOriginalRef(m_lock.Get(), gridform_ChainLock_originalGeomInst(lock.Get()));
    }

    gridform_RIvidavSurface const surface = LockedSurface(lock);
    if (surface == 0 || !gridform_Face_exists(surface, face)) {
        return;
    }
    std::uint64_t count = 0;
    if (gridform_getFaceEdges(surface, face, m_inline, kInlineCapacity, &count)) {
        count = std::min<std::uint64_t>(count, kInlineCapacity);
    } else {
        std::uint64_t const capacity = count;
        m_begin = AllocateIndices(capacity);
        if (!gridform_getFaceEdges(surface, face, m_begin, capacity, &count)) {
            count = 0;  // the face changed under us; never read past what we allocated
        }
        count = std::min(count, capacity);
    }
    m_end = m_begin + count;
}

FaceEdgeList::~FaceEdgeList() {
    if (m_begin != m_inline) {
        ::operator delete[](m_begin);
    }
}

}  // namespace gridform

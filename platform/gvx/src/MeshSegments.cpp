// Vertex index set reversal and face segment boundary loops (kept apart once a loop or type is added).
#include <gvx/MeshSegments.h>

#include <algorithm>

namespace GVX {

void VertexIndexSet::Reverse() { std::reverse(m_indices.data(), m_indices.data() + m_indices.size()); }

// Copies the held Loops itself, not the pointer, so adding to one object never shows in the other.
// A source that holds nothing yields a null pointer again.
FaceSegmentBoundaryInfo::FaceSegmentBoundaryInfo(FaceSegmentBoundaryInfo const& other)
    : m_loops(other.m_loops ? std::make_unique<Loops>(*other.m_loops) : nullptr) {}

FaceSegmentBoundaryInfo& FaceSegmentBoundaryInfo::operator=(FaceSegmentBoundaryInfo const& other) {
    // The copy is complete before the old Loops is released, so a failed allocation leaves this
    // object as it was. The self test merely saves a pointless copy.
    if (this != &other) m_loops = other.m_loops ? std::make_unique<Loops>(*other.m_loops) : nullptr;
    return *this;
}

FaceSegmentBoundaryInfo::~FaceSegmentBoundaryInfo() = default;

FaceSegmentBoundaryInfo::Loops& FaceSegmentBoundaryInfo::Made() {
    if (!m_loops) m_loops = std::make_unique<Loops>();
    return *m_loops;
}

void FaceSegmentBoundaryInfo::AddGlobalVertexIndex(std::uint32_t loop, std::uint32_t index) {
    auto& loops = Made().loops;
    // Loops may arrive out of order: naming loop 3 when one loop exists grows the list to 4 and
    // leaves loops 1 and 2 empty.
    if (loop >= loops.size()) loops.resize(std::size_t(loop) + 1);
    loops[loop].push_back(index);
}

// Types are matched to loops by order of addition alone; nothing here keeps the two counts equal.
void FaceSegmentBoundaryInfo::AddLoopType(FaceSegmentLoopTypeEnum type) { Made().types.push_back(type); }

std::uint32_t FaceSegmentBoundaryInfo::LoopCount() const {
    return m_loops ? static_cast<std::uint32_t>(m_loops->loops.size()) : 0u;
}

std::uint32_t FaceSegmentBoundaryInfo::VertexCountAt(std::uint32_t loop) const {
    return m_loops && loop < m_loops->loops.size() ? static_cast<std::uint32_t>(m_loops->loops[loop].size()) : 0u;
}

bool FaceSegmentBoundaryInfo::GlobalVertexIndexAt(std::uint32_t loop, std::uint32_t i, std::uint32_t& index) const {
    // On failure the caller's index is left untouched.
    if (!m_loops || loop >= m_loops->loops.size() || i >= m_loops->loops[loop].size()) return false;
    index = m_loops->loops[loop][i];
    return true;
}

std::uint32_t FaceSegmentBoundaryInfo::LoopTypeCount() const {
    return m_loops ? static_cast<std::uint32_t>(m_loops->types.size()) : 0u;
}

FaceSegmentLoopTypeEnum FaceSegmentBoundaryInfo::LoopTypeAt(std::uint32_t loop) const {
    // A loop that has vertices but no type yet reads as unknown.
    return m_loops && loop < m_loops->types.size() ? m_loops->types[loop] : kFaceSegmentLoopUnknown;
}

bool FaceSegmentBoundaryInfo::IsEmpty() const { return !m_loops || (m_loops->loops.empty() && m_loops->types.empty()); }

}  // namespace GVX

// Vertex index set reversal and face segment boundary loops.
#include <gvx/MeshSegments.h>

#include <algorithm>

namespace GVX {

void VertexIndexSet::Reverse() { std::reverse(m_indices.data(), m_indices.data() + m_indices.size()); }

void FaceSegmentBoundaryInfo::AddGlobalVertexIndex(std::uint32_t loop, std::uint32_t index) {
    if (loop >= m_loops.size()) m_loops.resize(std::size_t(loop) + 1);
    m_loops[loop].push_back(index);
}

std::uint32_t FaceSegmentBoundaryInfo::VertexCountAt(std::uint32_t loop) const {
    return loop < m_loops.size() ? static_cast<std::uint32_t>(m_loops[loop].size()) : 0u;
}

bool FaceSegmentBoundaryInfo::GlobalVertexIndexAt(std::uint32_t loop, std::uint32_t i, std::uint32_t& index) const {
    if (loop >= m_loops.size() || i >= m_loops[loop].size()) return false;
    index = m_loops[loop][i];
    return true;
}

FaceSegmentLoopTypeEnum FaceSegmentBoundaryInfo::LoopTypeAt(std::uint32_t loop) const {
    return loop < m_loopTypes.size() ? m_loopTypes[loop] : kFaceSegmentLoopUnknown;
}

}  // namespace GVX

// PolygonMeshWithSrcBrepInfo: shell records beside the polygon mesh.
#include <gvx/PolygonMeshWithSrcBrepInfo.h>

namespace GVX {

PolygonMeshWithSrcBrepInfo::PolygonMeshWithSrcBrepInfo(UTF8String const& id, UTF16String const& name)
    : PolygonMesh(id, name) {}

PolygonMeshWithSrcBrepInfo* PolygonMeshWithSrcBrepInfo::Create(UTF8String const& id, UTF16String const& name) {
    return new PolygonMeshWithSrcBrepInfo(id, name);
}

PolygonMeshWithSrcBrepInfo::~PolygonMeshWithSrcBrepInfo() = default;

PolygonsInfo& PolygonMeshWithSrcBrepInfo::PolygonsInfoFor(SHELL const* shell) {
    // try_emplace default-constructs a record only for a shell not seen before, so asking again
    // returns the existing one.
    auto [it, added] = m_shells.try_emplace(shell);
    // Running this only on insertion keeps a shell from being listed twice.
    if (added) m_shellOrder.push_back(shell);
    return it->second;
}

// Unlike PolygonsInfoFor, a miss adds nothing and yields null.
PolygonsInfo const* PolygonMeshWithSrcBrepInfo::FindPolygonsInfo(SHELL const* shell) const {
    auto it = m_shells.find(shell);
    return it == m_shells.end() ? nullptr : &it->second;
}

}  // namespace GVX

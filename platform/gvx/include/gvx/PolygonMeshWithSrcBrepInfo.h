#pragma once
// PolygonMeshWithSrcBrepInfo: a polygon mesh that also records, per kernel shell, its
// polygons and whether the shell is external, and the kind of brep it was made from;
// PolygonsInfo, one shell's record.

#include <gvx/Export.h>
#include <gvx/IBrep.h>
#include <gvx/PolygonMesh.h>

#include <cstdint>
#include <map>
#include <vector>

class SHELL;  // the kernel's shell; only its address is kept

namespace GVX {

// The polygons of one source shell and whether that shell is external.
struct GVX_API PolygonsInfo {
    std::vector<std::uint32_t> polygons;
    bool external = false;
    bool externalSet = false;  // whether `external` was decided
};

class GVX_API PolygonMeshWithSrcBrepInfo : public PolygonMesh {
public:
    static PolygonMeshWithSrcBrepInfo* Create(UTF8String const& id, UTF16String const& name);
    ~PolygonMeshWithSrcBrepInfo() override;

    // The record of the shell, made empty on first use; shells in first-use order.
    PolygonsInfo& PolygonsInfoFor(SHELL const* shell);
    PolygonsInfo const* FindPolygonsInfo(SHELL const* shell) const;
    std::vector<SHELL const*> const& Shells() const { return m_shellOrder; }

    void SetSourceIBrepGeomType(IBrep::ProducerGeometryTypeEnum type) { m_sourceGeomType = type; }
    void SetSourceIBrepType(IBrep::BrepTypeEnum type) { m_sourceType = type; }
    IBrep::ProducerGeometryTypeEnum SourceIBrepGeomType() const { return m_sourceGeomType; }
    IBrep::BrepTypeEnum SourceIBrepType() const { return m_sourceType; }

protected:
    PolygonMeshWithSrcBrepInfo(UTF8String const& id, UTF16String const& name);

private:
    std::map<SHELL const*, PolygonsInfo> m_shells;
    std::vector<SHELL const*> m_shellOrder;
    IBrep::ProducerGeometryTypeEnum m_sourceGeomType = IBrep::kProducerGeometryUnknown;
    IBrep::BrepTypeEnum m_sourceType = IBrep::kBrepTypeNone;
};

}  // namespace GVX

#pragma once
// Tessellation test helpers: a brep with settable answers over a kernel body, the
// fixture that gives every test its own kernel stream, and measures of a mesh.

#include "mesh/tessellation/TessellationContext.h"

#include <gvx/IBrep.h>
#include <gvx/Matrix3d.h>
#include <gvx/PolygonMesh.h>

#include <krv/history.h>
#include <krv/topology.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tesstest {

// An IBrep whose every answer a test sets.
class FakeBrep : public GVX::IBrep {
public:
    GVX::UTF8String id = "brep-1";
    GVX::UTF16String label = u"Brep";
    ProducerGeometryTypeEnum srcType = kProducerGeometrySolid;
    BrepTypeEnum brepType = kBrepTypeClosedSolid;
    GVX::IdSet styles, netStyles, materials, channels;
    bool visible = true, netVisible = true;
    GVX::UnitTypeEnum unit = static_cast<GVX::UnitTypeEnum>(13);
    std::optional<GVX::Matrix3d> transform;
    GVX::SubEntityToStylesMap* stylesMap = nullptr;
    GVX::IBodyData const* bodyData = nullptr;  // BodyDI

    GVX::UTF8String Id() const override { return id; }
    GVX::UTF16String Label() const override { return label; }
    GVX::Matrix3d const* Transform() const override { return transform ? &*transform : nullptr; }
    GVX::IsValueSpecifiedEnum LengthUnit(GVX::UnitTypeEnum& u) const override;
    GVX::IsValueSpecifiedEnum DisplayAngleUnit(GVX::UnitTypeEnum& u) const override;
    GVX::IsValueSpecifiedEnum DisplayLengthUnit(GVX::UnitTypeEnum& u) const override;
    GVX::IsValueSpecifiedEnum KeyframeAnimationChannels(GVX::IdSet& c) const override;
    bool IsVisible() const override { return visible; }
    double AngularTolerance() const override { return 0.01; }
    double LinearTolerance() const override { return 1e-6; }
    double ParamTolerance() const override { return 1e-9; }
    bool IsNetVisible() const override { return netVisible; }
    GVX::IdSet Styles() const override { return styles; }
    GVX::IdSet NetStyles() const override { return netStyles; }
    GVX::IdSet Materials() const override { return materials; }
    GVX::SubEntityToStylesMap* StylesMap() const override { return stylesMap; }
    GVX::DataIdToPersistentIdMap* PersistentIDsMap() const override { return nullptr; }
    GVX::IBodyData const* BodyDI() const override { return bodyData; }
    ProducerGeometryTypeEnum SrcGeomType() const override { return srcType; }
    BrepTypeEnum BrepType_ex() const override { return brepType; }
};

class Tessellation : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A kernel-faceting request over the body, as the dispatch makes it for a
    // kernel-backed brep.
    GVX::TessellationContext Context(BODY* body, GVX::KRVTessellationSettings const* settings,
                                     GVX::EventManager const* events = nullptr);
    FakeBrep brep;

private:
    HISTORY_STREAM* m_saved = nullptr;
    HISTORY_STREAM* m_stream = nullptr;
};

struct MeshDestroyer {
    void operator()(GVX::PolygonMesh* m) const {
        if (m) m->Destroy();
    }
};
using MeshPtr = std::unique_ptr<GVX::PolygonMesh, MeshDestroyer>;

struct MeshMeasures {
    bool closed = false;  // every edge (welded by position) used once each way
    double volume = 0;
    std::size_t triangles = 0;
};
MeshMeasures Measure(GVX::PolygonMesh const& mesh);

}  // namespace tesstest

// Tessellation test helpers.
#include "TessellationFixture.h"

#include <gvx/Polygon.h>

#include <krv/modeler.h>
#include <krv/testing.h>

#include <map>
#include <tuple>

namespace tesstest {

// Gives the fixture's brep fixed answers, wraps each test in its own kernel history stream, and
// measures finished meshes. The tests set the brep's members, and its accessors return them when
// the tessellation code asks. Measure takes only the mesh and uses no fixture state.
GVX::IsValueSpecifiedEnum FakeBrep::LengthUnit(GVX::UnitTypeEnum& u) const {
    u = unit;
    return GVX::kValueSpecified;
}
GVX::IsValueSpecifiedEnum FakeBrep::DisplayAngleUnit(GVX::UnitTypeEnum&) const { return GVX::kValueNotSpecified; }
GVX::IsValueSpecifiedEnum FakeBrep::DisplayLengthUnit(GVX::UnitTypeEnum& u) const {
    u = unit;
    return GVX::kValueSpecified;
}
GVX::IsValueSpecifiedEnum FakeBrep::KeyframeAnimationChannels(GVX::IdSet& c) const {
    c = channels;
    return channels.IsEmpty() ? GVX::kValueNotSpecified : GVX::kValueSpecified;
}

void Tessellation::SetUp() {
    KRV::testing::reset();
    ZKI_MODELER::start().set_checked();
    // Remembers the current default stream so that TearDown can put it back.
    ZKI_HISTORY::get_default(m_saved, false).set_checked();
    ASSERT_TRUE(ZKI_HISTORY::create(m_stream).ok());
    ASSERT_TRUE(ZKI_HISTORY::set_default(m_stream).ok());
}

void Tessellation::TearDown() {
    // The saved stream becomes the default again before the test's own stream is cleared, so the
    // default is not the stream being cleared.
    ZKI_HISTORY::set_default(m_saved).set_checked();
    ZKI_HISTORY::clear(m_stream, true).set_checked();
    KRV::testing::reset();
}

GVX::TessellationContext Tessellation::Context(BODY* body, GVX::KRVTessellationSettings const* settings,
                                               GVX::EventManager const* events) {
    GVX::TessellationContext c;
    c.brep = &brep;
    c.body = body;
    c.settings = settings;
    c.eventManager = events;
    return c;
}

MeshMeasures Measure(GVX::PolygonMesh const& mesh) {
    MeshMeasures m;
    std::map<std::tuple<double, double, double>, int> weld;
    std::vector<int> id(mesh.VertexCount());
    for (std::uint32_t i = 0; i < mesh.VertexCount(); ++i) {
        GVX::PolygonVertex v;
        mesh.Vertex(i, v);
        // Vertices with exactly equal coordinates share one id. The size is read before insertion,
        // so new positions get 0, 1, 2 and so on.
        id[i] = weld.emplace(std::make_tuple(v.X(), v.Y(), v.Z()), static_cast<int>(weld.size())).first->second;
    }
    std::map<std::pair<int, int>, int> directed;
    double six = 0;
    bool once = true;
    for (std::uint32_t p = 0; p < mesh.PolygonCount(); ++p) {
        GVX::IPolygon const* poly = nullptr;
        mesh.Polygon(p, poly);
        std::uint32_t n = poly->CornerCount();
        std::uint32_t const* c = poly->VertexIndices();
        GVX::PolygonVertex a, b, d;
        mesh.Vertex(c[0], a);
        for (std::uint32_t k = 1; k + 1 < n; ++k) {
            mesh.Vertex(c[k], b);
            mesh.Vertex(c[k + 1], d);
            // Six times the signed volume of the tetrahedron between the triangle and the origin.
            six += a.X() * (b.Y() * d.Z() - b.Z() * d.Y()) - a.Y() * (b.X() * d.Z() - b.Z() * d.X()) +
                   a.Z() * (b.X() * d.Y() - b.Y() * d.X());
            ++m.triangles;
        }
        for (std::uint32_t k = 0; k < n; ++k)
            if (++directed[{id[c[k]], id[c[(k + 1) % n]]}] > 1) once = false;
    }
    m.volume = six / 6;
    m.closed = once;
    // Closed also needs each directed edge to have its opposite. A mesh without polygons passes,
    // with volume 0.
    for (auto const& [e, count] : directed)
        if (!directed.count({e.second, e.first})) m.closed = false;
    return m;
}

}  // namespace tesstest

#pragma once

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IGeometry.h>
#include <gvx/IdSet.h>
#include <gvx/TextureVertexSet.h>
#include <gvx/Vector.h>

#include <cstdint>

namespace GVX {

// A mesh vertex: its first three values are x, y, z.
class GVX_API PolygonVertex {
public:
    PolygonVertex() = default;
    PolygonVertex(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}
    explicit PolygonVertex(Position const& p) : m_x(p.X()), m_y(p.Y()), m_z(p.Z()) {}

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }
    // Value 0, 1 or 2 (x, y, z); any other index answers 0.
    double operator[](int i) const { return i == 0 ? m_x : i == 1 ? m_y : i == 2 ? m_z : 0.0; }
    Position ToPosition() const { return {m_x, m_y, m_z}; }

    friend bool operator==(PolygonVertex const& a, PolygonVertex const& b) {
        return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z;
    }
    friend bool operator!=(PolygonVertex const& a, PolygonVertex const& b) { return !(a == b); }

private:
    double m_x = 0.0, m_y = 0.0, m_z = 0.0;
};

// A mesh normal, kept as given (not normalised).
class GVX_API Normal {
public:
    Normal() = default;
    Normal(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}
    explicit Normal(Vector const& v) : m_x(v.X()), m_y(v.Y()), m_z(v.Z()) {}

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }
    double operator[](int i) const { return i == 0 ? m_x : i == 1 ? m_y : i == 2 ? m_z : 0.0; }
    Vector ToVector() const { return {m_x, m_y, m_z}; }

    friend bool operator==(Normal const& a, Normal const& b) { return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z; }
    friend bool operator!=(Normal const& a, Normal const& b) { return !(a == b); }

private:
    double m_x = 0.0, m_y = 0.0, m_z = 1.0;
};

// One polygon of a mesh: its corners as indices into the mesh's vertices, and
// optionally per-corner normal indices and texture indices. The arrays are
// owned by the polygon and valid while it lives and is not changed. Indices are
// not checked against the mesh: readers must compare them with the counts.
class GVX_API IPolygon {
public:
    virtual ~IPolygon();

    virtual std::uint32_t CornerCount() const = 0;
    // CornerCount() vertex indices; null when there are no corners.
    virtual std::uint32_t const* VertexIndices() const = 0;
    // CornerCount() normal indices, or null when the polygon has none.
    virtual std::uint32_t const* NormalIndices() const = 0;
    // Number T of texture sets the polygon has indices for (0 when none).
    virtual std::uint32_t TextureSetCount() const = 0;
    // T ids of those sets (indices of the mesh's texture-vertex sets); null when T is 0.
    virtual std::uint32_t const* TextureSetIds() const = 0;
    // CornerCount() * T indices, corner by corner: entry k*T + s is corner k in
    // set s; null when T is 0.
    virtual std::uint32_t const* TextureIndices() const = 0;
};

// A polygon with holes: its own corners are the outer loop.
class GVX_API IPolygonWithInnerLoops : public IPolygon {
public:
    ~IPolygonWithInnerLoops() override;
    virtual std::uint32_t InnerLoopCount() const = 0;
    // The inner loop at `index`, null outside the range or where the loop is missing.
    virtual IPolygon const* InnerLoop(std::uint32_t index) const = 0;
};

// A polygon mesh as the framework reads it.
class GVX_API IPolygonMesh : public IGeometry {
public:
    enum PolygonMeshTypeEnum : int {
        kMeshQuadDominant = 0,
        kMeshTriangles = 1,
        kMeshPolygons = 2
    };
    // How the corners of a polygon run seen from the side the normals point to.
    enum PolygonMeshOrientationEnum : int {
        kOrientationCounterClockwise = 0,
        kOrientationClockwise = 1,
        kOrientationUnknown = 2
    };

    ~IPolygonMesh() override;

    virtual std::uint32_t VertexCount() const = 0;
    // Answers false (and leaves `vertex` alone) for an index outside the mesh.
    virtual bool Vertex(std::uint32_t index, PolygonVertex& vertex) const = 0;
    // The vertex's x, y, z as a position; false outside the mesh.
    bool VertexPosition(std::uint32_t index, Position& position) const;

    virtual std::uint32_t NormalCount() const = 0;
    virtual bool NormalAt(std::uint32_t index, Normal& normal) const = 0;

    virtual std::uint32_t PolygonCount() const = 0;
    // Answers true and fills `polygon` when the mesh has a polygon at `index`;
    // false and null otherwise. The mesh keeps ownership.
    virtual bool Polygon(std::uint32_t index, IPolygon const*& polygon) const = 0;
    // The index of the polygon's style set in PolygonStyles(); kValueSpecified
    // only when the polygon has styles.
    virtual IsValueSpecifiedEnum PolygonStyleIndex(std::uint32_t polygon, std::uint32_t& styleIndex) const = 0;
    // The distinct style sets of the polygons; kValueSpecified when there is one.
    virtual IsValueSpecifiedEnum PolygonStyles(IdSetSet& styles) const = 0;

    // Texture-vertex sets that polygons refer to by set id (the set's index).
    // The interface answers none; meshes that have them override both.
    virtual std::uint32_t TextureVertexSetCount() const;
    virtual TextureVertexSet const* TextureVertexSetAt(std::uint32_t index) const;

    virtual PolygonMeshTypeEnum MeshType() const = 0;
    virtual PolygonMeshOrientationEnum MeshOrientation() const = 0;
    virtual bool IsSingleSided() const = 0;
};

// A subdivision mesh: crease weights on the corners' vertices and on the edges
// of its polygons (edge j runs from corner j to corner j+1). Found by dynamic
// cast of the mesh. A getter writes the weight and answers kValueSpecified
// when one was given, else answers kValueNotSpecified and leaves `weight` alone.
class GVX_API ISubdivMesh {
public:
    virtual ~ISubdivMesh();
    virtual IsValueSpecifiedEnum VertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner,
                                                    double& weight) const = 0;
    virtual IsValueSpecifiedEnum EdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge,
                                                  double& weight) const = 0;
};

}  // namespace GVX

#include <gvx/PolygonMesh.h>

namespace GVX {

namespace {
std::uint32_t Count(std::size_t n) { return static_cast<std::uint32_t>(n); }

IsValueSpecifiedEnum ReadUnit(std::optional<UnitTypeEnum> const& stored, UnitTypeEnum& unit) {
    if (!stored) return kValueNotSpecified;
    unit = *stored;
    return kValueSpecified;
}
}  // namespace

PolygonMesh::PolygonMesh(UTF8String const& id, UTF16String const& name) : m_id(id), m_label(name) {}

PolygonMesh* PolygonMesh::Create(UTF8String const& id, UTF16String const& name) { return new PolygonMesh(id, name); }

void PolygonMesh::Destroy() { delete this; }

PolygonMesh::~PolygonMesh() = default;

IsValueSpecifiedEnum PolygonMesh::VersionPersistentId(UTF8String& id) const {
    if (m_versionPersistentId.IsEmpty()) return kValueNotSpecified;
    id = m_versionPersistentId;
    return kValueSpecified;
}

IsValueSpecifiedEnum PolygonMesh::KeyframeAnimationChannels(IdSet& channels) const {
    channels = m_keyframeChannels;
    return m_keyframeChannels.IsEmpty() ? kValueNotSpecified : kValueSpecified;
}

Matrix3d const* PolygonMesh::Transform() const { return m_transform.get(); }

IsValueSpecifiedEnum PolygonMesh::LengthUnit(UnitTypeEnum& unit) const { return ReadUnit(m_lengthUnit, unit); }

IsValueSpecifiedEnum PolygonMesh::DisplayAngleUnit(UnitTypeEnum& unit) const {
    return ReadUnit(m_displayAngleUnit, unit);
}

IsValueSpecifiedEnum PolygonMesh::DisplayLengthUnit(UnitTypeEnum& unit) const {
    return ReadUnit(m_displayLengthUnit, unit);
}

std::uint32_t PolygonMesh::VertexCount() const { return Count(m_vertices.size()); }

bool PolygonMesh::Vertex(std::uint32_t index, PolygonVertex& vertex) const {
    if (index >= m_vertices.size()) return false;
    vertex = m_vertices[index];
    return true;
}

std::uint32_t PolygonMesh::NormalCount() const { return Count(m_normals.size()); }

bool PolygonMesh::NormalAt(std::uint32_t index, Normal& normal) const {
    if (index >= m_normals.size()) return false;
    normal = m_normals[index];
    return true;
}

std::uint32_t PolygonMesh::PolygonCount() const { return Count(m_polygons.size()); }

bool PolygonMesh::Polygon(std::uint32_t index, IPolygon const*& polygon) const {
    if (index >= m_polygons.size()) {
        polygon = nullptr;
        return false;
    }
    polygon = m_polygons[index].get();
    return polygon != nullptr;
}

IsValueSpecifiedEnum PolygonMesh::PolygonStyleIndex(std::uint32_t polygon, std::uint32_t& styleIndex) const {
    if (polygon >= m_polygonStyleIndex.size() || !m_polygonStyleIndex[polygon]) return kValueNotSpecified;
    styleIndex = *m_polygonStyleIndex[polygon];
    return kValueSpecified;
}

IsValueSpecifiedEnum PolygonMesh::PolygonStyles(IdSetSet& styles) const {
    styles = m_polygonStyles;
    return m_polygonStyles.IsEmpty() ? kValueNotSpecified : kValueSpecified;
}

std::uint32_t PolygonMesh::AddVertex(PolygonVertex const& vertex) {
    m_vertices.push_back(vertex);
    return Count(m_vertices.size() - 1);
}

std::uint32_t PolygonMesh::AddNormal(Normal const& normal) {
    m_normals.push_back(normal);
    return Count(m_normals.size() - 1);
}

bool PolygonMesh::AddIPolygon(IPolygon* polygon, IdSet const& styles) {
    return AddIPolygon(std::unique_ptr<IPolygon>(polygon), styles);
}

bool PolygonMesh::AddIPolygon(std::unique_ptr<IPolygon> polygon, IdSet const& styles) {
    if (!polygon) return false;
    std::optional<std::uint32_t> styleIndex;
    if (!styles.IsEmpty()) {
        std::size_t index = m_polygonStyles.IndexOf(styles);
        if (index == m_polygonStyles.Size()) index = m_polygonStyles.Add(styles);
        styleIndex = Count(index);
    }
    m_polygons.push_back(std::move(polygon));
    m_polygonStyleIndex.push_back(styleIndex);
    return true;
}

bool PolygonMesh::AddTextureVertexSet(TextureVertexSet* set) {
    if (!set) return false;
    m_textureSets.emplace_back(set);
    return true;
}

std::uint32_t PolygonMesh::TextureVertexSetCount() const { return Count(m_textureSets.size()); }

TextureVertexSet const* PolygonMesh::TextureVertexSetAt(std::uint32_t index) const {
    return index < m_textureSets.size() ? m_textureSets[index].get() : nullptr;
}

TextureVertexSet* PolygonMesh::TextureVertexSetAt(std::uint32_t index) {
    return index < m_textureSets.size() ? m_textureSets[index].get() : nullptr;
}

void PolygonMesh::SetTransform(Matrix3d const& placement) {
    if (placement.GVXTransf())
        m_transform = std::make_unique<Matrix3d>(placement);
    else
        m_transform.reset();
}

// SubdivPolygonMesh -----------------------------------------------------------

SubdivPolygonMesh::SubdivPolygonMesh(UTF8String const& id, UTF16String const& name) : PolygonMesh(id, name) {}

SubdivPolygonMesh* SubdivPolygonMesh::Create(UTF8String const& id, UTF16String const& name) {
    return new SubdivPolygonMesh(id, name);
}

SubdivPolygonMesh::~SubdivPolygonMesh() = default;

bool SubdivPolygonMesh::HasCorner(std::uint32_t polygon, std::uint32_t corner) const {
    IPolygon const* p = nullptr;
    return Polygon(polygon, p) && corner < p->CornerCount();
}

IsValueSpecifiedEnum SubdivPolygonMesh::VertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner,
                                                           double& weight) const {
    auto const it = m_vertexWeights.find({polygon, corner});
    if (it == m_vertexWeights.end()) return kValueNotSpecified;
    weight = it->second;
    return kValueSpecified;
}

IsValueSpecifiedEnum SubdivPolygonMesh::EdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge,
                                                         double& weight) const {
    auto const it = m_edgeWeights.find({polygon, edge});
    if (it == m_edgeWeights.end()) return kValueNotSpecified;
    weight = it->second;
    return kValueSpecified;
}

bool SubdivPolygonMesh::SetVertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner, double weight) {
    if (!HasCorner(polygon, corner)) return false;
    m_vertexWeights[{polygon, corner}] = weight;
    return true;
}

bool SubdivPolygonMesh::SetEdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge, double weight) {
    if (!HasCorner(polygon, edge)) return false;
    m_edgeWeights[{polygon, edge}] = weight;
    return true;
}

void SubdivPolygonMesh::RemoveCreaseWeights() {
    m_vertexWeights.clear();
    m_edgeWeights.clear();
}

}  // namespace GVX

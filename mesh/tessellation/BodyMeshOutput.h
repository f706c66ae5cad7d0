#pragma once
// Private: what the faceting callbacks keep while the kernel delivers a body's facets
// (the per-face texture state and planar face boundaries of FaceTextures.cpp, for
// kernel FACEs and for solid-definition faces; the callbacks themselves are in
// IndexedMeshOutput.h).

#include <gvx/MeshSegments.h>
#include <gvx/PolygonMesh.h>
#include <gvx/TextureVertexSet.h>

#include <krv/facet.h>

#include <memory>
#include <utility>
#include <vector>

class FACE;
class COEDGE;

namespace KRV::soliddef {
class sface;
class scoedge;
}  // namespace KRV::soliddef

namespace GVX {

// Texture vertices of the face being delivered, flushed into the mesh face by face.
// Face: a kernel FACE or a solid-definition face.
template <class Face>
struct FaceTextureStateOf {
    PolygonMesh* mesh = nullptr;
    Face* currentFace = nullptr;
    // Texture vertices of the faces flushed so far (the index of the first pending one).
    std::uint32_t flushedTextureCount = 0;
    // The face whose texture vertices are being made (the current face, once it has
    // begun), and their raw (u, v) so far, in order: written in the room of the set they
    // go to, after its vertices, and scaled there when the face is flushed. `roomEnd`
    // ends that room (none before the first texture vertex: all three null).
    Face* pendingFace = nullptr;
    MeshTextureVertex2D* pendingFirst = nullptr;
    MeshTextureVertex2D* pendingEnd = nullptr;
    MeshTextureVertex2D* roomEnd = nullptr;
    // Texture vertices the whole body will make at most (room for them in the mesh's set).
    std::uint32_t expectedTextureVertices = 0;
    // The set the texture vertices go to: the mesh's, once its first is made (a set of
    // its own, left out of the mesh, where the mesh's first set is not of pairs).
    TextureVertexSet2D* textureSet = nullptr;
    std::unique_ptr<TextureVertexSet2D> detachedSet;
    // Where a flush's evaluations answer (their points and normal): made once with the
    // state, not at each flush; and the surface they are on (the flushed face's geometry,
    // and whether the face runs against it).
    struct ScaleSteps {
        KRV::position p0, pu, pv;
        KRV::unit_vector n;
        ::surface const* geometry = nullptr;
        bool reversed = false;
    } scaleSteps;

    bool HasPending() const { return pendingEnd != pendingFirst; }
    std::uint32_t PendingCount() const { return static_cast<std::uint32_t>(pendingEnd - pendingFirst); }
    // Texture vertices made so far (the next one's index in the set): counted by the
    // pending pairs, so that making one counts nothing.
    std::uint32_t TextureCount() const { return flushedTextureCount + PendingCount(); }
};

using FaceTextureState = FaceTextureStateOf<FACE>;

// The face segment of a face's polygons (the run from `firstPolygon` to before
// `endPolygon`), visible, with `id` unless it is empty; answers the segment (valid until
// the next one).
// A new face segment's polygons: the run [firstPolygon, endPolygon), visible.
[[gnu::always_inline]] inline void FillFaceSegmentPolygons(FaceSegmentInfo& info, std::uint32_t firstPolygon,
                                                           std::uint32_t endPolygon) {
    std::uint32_t const count = endPolygon > firstPolygon ? endPolygon - firstPolygon : 0u;
    std::uint32_t* at = info.Polygons().AppendRoom(count);
    for (std::uint32_t i = 0; i < count; ++i) at[i] = firstPolygon + i;
    info.SetVisible(true);
}

inline FaceSegmentInfo& AddFaceSegmentOfPolygons(PolygonMesh* mesh, std::uint32_t firstPolygon,
                                                 std::uint32_t endPolygon, UTF8String&& id) {
    FaceSegmentInfo& info = mesh->AddFaceSegment();
    FillFaceSegmentPolygons(info, firstPolygon, endPolygon);
    if (!id.IsEmpty()) info.SetFaceSegmentId(std::move(id));
    return info;
}

// FaceTextures.cpp (for FACE and KRV::soliddef::sface)
template <class Face>
void AddFaceTextureCoordinates(FaceTextureStateOf<Face>& state);
// Flushes the texture vertices of the face before and starts the current face's; answers
// go_on (the answer of the face's start, so that a start ends by a jump to it).
template <class Face>
ZKI_FACET_ENTITY::callback_outcome StartFaceTextureParameters(FaceTextureStateOf<Face>& state);
// Room for at least one more raw pair after the pending ones (the set made, found or grown).
template <class Face>
void MakeFaceTextureRoom(FaceTextureStateOf<Face>& state);
// A face begins: the face before's texture vertices are flushed here, once, rather than
// at the new face's first texture vertex (asked at every one). A face begun again goes
// on with its pending pairs. Answers go_on.
template <class Face>
[[gnu::always_inline]] inline ZKI_FACET_ENTITY::callback_outcome BeginFaceTextureParameters(
    FaceTextureStateOf<Face>& state, Face* face) {
    state.currentFace = face;
    if (state.pendingFace == face) return ZKI_FACET_ENTITY::go_on;
    // Nothing to flush (the body's first face, or one after a face without texture
    // vertices): no call.
    if (!state.HasPending()) {
        state.pendingFace = face;
        return ZKI_FACET_ENTITY::go_on;
    }
    return StartFaceTextureParameters(state);
}
// Whether a raw pair may be appended without making room first.
template <class Face>
[[gnu::always_inline]] inline bool HasFaceTextureRoom(FaceTextureStateOf<Face> const& state) {
    return state.pendingEnd != state.roomEnd;
}
// A new texture vertex of the current face (begun) at raw (u, v), in room there
// (HasFaceTextureRoom), for a caller that knows its index (TextureCount() before).
template <class Face>
[[gnu::always_inline]] inline void AppendFaceTextureParameter(FaceTextureStateOf<Face>& state, double u, double v) {
    MeshTextureVertex2D* const at = state.pendingEnd;
    *at = MeshTextureVertex2D(u, v);
    state.pendingEnd = at + 1;
}
// A new texture vertex of the current face (begun) at raw (u, v): answers its index.
template <class Face>
[[gnu::always_inline]] inline std::uint32_t RecordFaceTextureParameter(FaceTextureStateOf<Face>& state, double u,
                                                                       double v) {
    if (!HasFaceTextureRoom(state)) [[unlikely]]
        MakeFaceTextureRoom(state);
    std::uint32_t const index = state.TextureCount();
    AppendFaceTextureParameter(state, u, v);
    return index;
}
std::pair<double, double> UvBoxCentre(std::vector<std::pair<double, double>> const& list);
bool FaceContainsParameter(FACE* face, std::pair<double, double> uv);
void FillPlanarFaceBoundaries(FACE* face, ZKI_FACET_ENTITY* facet, bool planarFaceBoundaries,
                              FaceSegmentBoundaryInfo& boundary);
// Appends a coedge's facet vertices to boundary loop k, skipping one that equals the
// loop's first or last index (the vertex shared by consecutive coedges, the closing one).
void AppendBoundaryVertices(FaceSegmentBoundaryInfo& boundary, std::uint32_t k,
                            KRV::krv_array<ZKI_FACET_ENTITY::facet_vertex> const& vertices);

}  // namespace GVX

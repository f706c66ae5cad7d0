#pragma once
// Private: what the faceting callbacks keep while the kernel delivers a body's facets
// (the per-face texture state of FaceTextures.cpp and the polygon bookkeeping of
// FacetKRVBody.cpp).

#include <gvx/MeshSegments.h>
#include <gvx/PolygonMesh.h>
#include <gvx/TextureVertexSet.h>

#include <krv/facet.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class FACE;

namespace GVX {

// Texture vertices of the face being delivered, flushed into the mesh face by face.
struct FaceTextureState {
    PolygonMesh* mesh = nullptr;
    FACE* currentFace = nullptr;
    // Raw (u, v) per texture vertex, under the index the mesh's set gives the scaled one.
    std::unique_ptr<TextureVertexSet2D> rawTextureSet;
    std::set<unsigned> faceTextureIndices;
    // At most one face: the one whose texture vertices are being made.
    std::map<FACE*, std::vector<std::pair<double, double>>> pendingFaceParameters;
};

// FaceTextures.cpp
void RecordFaceTextureParameter(FaceTextureState& state, double u, double v);
void AddFaceTextureCoordinates(FaceTextureState& state);
std::pair<double, double> UvBoxCentre(std::vector<std::pair<double, double>> const& list);
// Model length per unit of u and of v at (u, v); false when the parameterisation runs
// against the outward normal or an evaluation fails.
bool TextureScaleAt(FACE* face, std::pair<double, double> uv, double& su, double& sv);
bool FaceContainsParameter(FACE* face, std::pair<double, double> uv);
void FillPlanarFaceBoundaries(FACE* face, ZKI_FACET_ENTITY* facet, bool planarFaceBoundaries,
                              FaceSegmentBoundaryInfo& boundary);

}  // namespace GVX

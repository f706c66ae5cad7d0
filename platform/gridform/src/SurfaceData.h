// Content of one T-spline surface: control points, faces and edges with
// their creases, and the operations that build and change it.
#pragma once

#include "gridform/gridform.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gfimpl {

struct Vertex {
    gridform_ControlPoint point{};
    bool exists = true;
    bool creased = false;
    bool operator==(const Vertex&) const;
};

struct Edge {
    int32_t v0 = -1;  // first use runs v0 -> v1
    int32_t v1 = -1;
    bool exists = true;
    bool creased = false;
    bool operator==(const Edge&) const = default;
};

struct Face {
    std::vector<int32_t> corners;
    std::vector<int32_t> edges;  // edge j joins corner j and corner j+1
    // Turned by the repair: the face runs c0, c(n-1), ..., c1. Corners and
    // edges keep their constructed positions, so that edge j of face k stays
    // the edge from corner j to j+1 of the k-th face the client handed over.
    bool reversed = false;
    bool operator==(const Face&) const = default;
};

// What one edit did to the numbering and the faces, so that references to the
// instance before it can be carried to the instance after it.
struct EditDelta {
    std::map<int32_t, int32_t> vertexMerges;  // merged-away vertex -> survivor
    std::map<int32_t, int32_t> edgeMerges;    // merged-away edge -> survivor
    std::vector<int32_t> reversedFaces;       // faces whose orientation was turned (corner 0 kept)
    bool empty() const { return vertexMerges.empty() && edgeMerges.empty() && reversedFaces.empty(); }
};

struct SurfaceData {
    uint32_t versionTag = 0;
    bool constructed = false;
    std::vector<Vertex> vertices;
    std::vector<Edge> edges;
    std::vector<Face> faces;

    bool operator==(const SurfaceData&) const = default;

    bool faceExists(int32_t face) const { return face >= 0 && static_cast<std::size_t>(face) < faces.size(); }
    bool vertexExists(int32_t v) const;
    bool edgeExists(int32_t e) const;
};

// Builds the surface from control points and faces (corner lists). On failure
// the surface is left untouched and `message` says why.
uint8_t constructFromSimpleMesh(SurfaceData& surface, const std::vector<gridform_ControlPoint>& points,
                                const std::vector<int32_t>& flatIndices, const std::vector<uint32_t>& faceSizes,
                                std::string& message);

// Sets or clears the crease of the listed elements; answers the code and the
// number of elements whose state changed. Nothing changes on failure.
uint8_t creaseElements(SurfaceData& surface, int32_t kind, const std::vector<int32_t>& indices, bool full,
                       uint32_t& changes);

// Merges coincident control points, then orients faces consistently.
// Answers the number of changes; `delta` collects what moved.
uint32_t repairForDocument(SurfaceData& surface, EditDelta& delta);

}  // namespace gfimpl

/*
 * Builds a T-spline surface from a mesh's polygons and creases it where a subdivision mesh gives
 * full weight. ConvertMeshToRIvidav turns vertices into control points and polygons into corner
 * lists, and ConstructFromSimpleMesh makes the surface from them. The creases are then collected
 * from the mesh and applied to the surface in the holder, whose instance links the steps. Faces
 * are matched by position, so both passes over the polygons must skip the same ones.
 */
#include "mesh/RIvidavUtilConversion.h"

#include "mesh/gridform/Chains.h"
#include "mesh/gridform/CreaseOperation.h"
#include "mesh/gridform/TopoElement.h"
#include "mesh/gridform/UpdateScope.h"

#include <gvx/IPolygonMesh.h>
#include <gvx/MathUtil.h>
#include <gvx/NumericConverter.h>
#include <gvx/Vector.h>

#include <set>

namespace GVX {
namespace RIvidavUtil {

namespace {

using gridform::Outcome;

// The polygon at `index` when it goes to the construction: the mesh answers it
// and each of its corners names one of the `vertexCount` control points. Every
// pass over the polygons uses this, so that T-spline face k stays the k-th
// polygon handed over.
IPolygon const* PolygonToHandOver(IPolygonMesh const& mesh, std::uint32_t index, std::size_t vertexCount) {
    IPolygon const* polygon = nullptr;
    if (!mesh.Polygon(index, polygon) || polygon == nullptr) {
        return nullptr;
    }
    std::uint32_t const* const corners = polygon->VertexIndices();
    // One bad corner drops the whole polygon: with 8 control points the valid indices are 0 to 7,
    // and an 8 anywhere rejects it.
    for (std::uint32_t corner = 0; corner < polygon->CornerCount(); ++corner) {
        if (corners == nullptr || corners[corner] >= vertexCount) {
            return nullptr;
        }
    }
    return polygon;
}

// Creasing is all or nothing here: a weight of 0.5 is ignored just like one that is not specified.
bool IsFullCrease(IsValueSpecifiedEnum given, double weight) {
    return given == kValueSpecified && MathUtil::IsEqual(weight, 1.0, MathUtil::kZEROTOLERANCE);
}

// Sets, because a vertex is met once for each polygon around it but should be selected only once.
struct CreaseCollection {
    std::set<std::int32_t> vertices;                // mesh vertex indices
    std::vector<std::set<std::int32_t>> faceEdges;  // corner numbers, one set per face handed over
};

CreaseCollection CollectCreases(IPolygonMesh const& mesh, ISubdivMesh const& subdiv, std::size_t vertexCount) {
    CreaseCollection creases;
    for (std::uint32_t index = 0; index < mesh.PolygonCount(); ++index) {
        IPolygon const* const polygon = PolygonToHandOver(mesh, index, vertexCount);
        if (polygon == nullptr) {
            continue;
        }
        // Added even if the face turns out to have no creases, to keep the positions in step. If
        // polygon 1 of 0, 1, 2 is skipped, polygon 2 is stored at faceEdges[1], while the weights
        // are still asked for with the mesh's own index 2.
        std::set<std::int32_t>& edges = creases.faceEdges.emplace_back();
        for (std::uint32_t corner = 0; corner < polygon->CornerCount(); ++corner) {
            double vertexWeight = 0.0;
            IsValueSpecifiedEnum const vertexGiven = subdiv.VertexCreaseWeight(index, corner, vertexWeight);
            if (IsFullCrease(vertexGiven, vertexWeight)) {
                // Vertices are recorded by mesh index, since they belong to the whole surface; the
                // edges below are recorded by corner number within their face.
                creases.vertices.insert(NumericConverter::ULongToInt(polygon->VertexIndices()[corner]));
            }
            double edgeWeight = 0.0;
            IsValueSpecifiedEnum const edgeGiven = subdiv.EdgeCreaseWeight(index, corner, edgeWeight);
            if (IsFullCrease(edgeGiven, edgeWeight)) {
                edges.insert(NumericConverter::ULongToInt(corner));
            }
        }
    }
    return creases;
}

// One crease step over the whole surface and the selected elements; its
// outcome is folded into the total before the two references go.
void CreaseStep(gridform::Surface* holder, std::vector<gridform::TopoElement>& elements, Outcome& total) {
    gridform::SurfRef const surfaceReference(gridform_createSurfRef_Surface(holder->instance.Address()));
    gridform::SurfRef const elementReference = gridform::CreateTopoReference(elements);
    // The array holds handles taken from the two references, which therefore have to live until
    // ApplyCrease has returned.
    gridform_SurfRef const references[] = {surfaceReference.Get(), elementReference.Get()};
    Outcome const partial = gridform::ApplyCrease(gridform::SelectionOf(elements), gridform::UpdateScope(references));
    total.Fold(partial);
}

}  // namespace

Outcome ConvertMeshToRIvidav(IPolygonMesh const* mesh, gridform::Surface* holder) {
    if (mesh == nullptr) {
        return Outcome(gridform::kOutcomeNoData);
    }

    std::vector<gridform::ControlPoint> points;
    // Each vertex becomes the control point of the same index, so polygon corners and creased
    // vertices need no renumbering.
    for (std::uint32_t index = 0; index < mesh->VertexCount(); ++index) {
        Position position;
        mesh->VertexPosition(index, position);
        points.push_back({position.X(), position.Y(), position.Z(), 1.0});
    }

    SimpleMeshFaces faces;
    for (std::uint32_t index = 0; index < mesh->PolygonCount(); ++index) {
        // Uses the same vertex count as CollectCreases below; with different counts the two passes
        // could keep different polygons, and creases would land on the wrong faces.
        IPolygon const* const polygon = PolygonToHandOver(*mesh, index, points.size());
        if (polygon == nullptr) {
            continue;
        }
        std::vector<std::int32_t>& corners = faces.emplace_back();
        for (std::uint32_t corner = 0; corner < polygon->CornerCount(); ++corner) {
            corners.push_back(NumericConverter::ULongToInt(polygon->VertexIndices()[corner]));
        }
    }

    std::uint32_t versionTag = 0;
    gridform_currentBehaviorVersion(&versionTag);
    gridform_ChainGroup* const group = gridform::SharedChainGroup();
    gridform::ContainerAdapter const pointsAdapter = gridform::MakeControlPointAdapter(points);

    Outcome total = ConstructFromSimpleMesh(pointsAdapter.Borrowed(), faces, group, holder, versionTag);

    // Only a subdivision mesh carries crease weights; for any other mesh the construction's
    // outcome is final.
    auto const* const subdiv = dynamic_cast<ISubdivMesh const*>(mesh);
    if (subdiv == nullptr) {
        return total;
    }
    CreaseCollection const creases = CollectCreases(*mesh, *subdiv, points.size());

    // Vertices first: the face edge lists are read from the surface they leave.
    std::vector<gridform::TopoElement> vertexElements;
    for (std::int32_t const vertex : creases.vertices) {
        vertexElements.emplace_back(holder->instance, vertex, gridform::kVertexElement);
    }
    CreaseStep(holder, vertexElements, total);

    std::vector<gridform::TopoElement> edgeElements;
    for (std::size_t face = 0; face < creases.faceEdges.size(); ++face) {
        std::set<std::int32_t> const& corners = creases.faceEdges[face];
        // Skips the face without taking a lock, but `face` still counts it, as the surface does.
        if (corners.empty()) {
            continue;
        }
        // The read lock covers only the reading of the edge list and is given up before the crease
        // step that changes the surface.
        gridform::ChainLock lock = gridform::AcquireReadLock(holder->instance);
        gridform::FaceEdgeList const faceEdges(lock, NumericConverter::SizeToInt(face));
        lock.Reset();
        for (std::int32_t const corner : corners) {
            // The corner number picks the edge: corners {0, 2} of a face select faceEdges[0] and
            // faceEdges[2]. A number beyond the surface's list is passed over. An edge shared by
            // two faces can be entered from both sides.
            if (corner >= 0 && static_cast<std::size_t>(corner) < faceEdges.size()) {
                edgeElements.emplace_back(holder->instance, faceEdges[static_cast<std::size_t>(corner)],
                                          gridform::kEdgeElement);
            }
        }
    }
    CreaseStep(holder, edgeElements, total);

    return total;
}

Outcome ConstructFromSimpleMesh(gridform::ContainerAdapter const& points, SimpleMeshFaces const& faces,
                                gridform_ChainGroup* group, gridform::Surface* holder, std::uint32_t versionTag) {
    // Tested before the library is asked for a surface; the holder is left as it was.
    if (gridform_Container_size(points.Table(), points.Container()) == 0 || faces.empty()) {
        return Outcome(gridform::kOutcomeNothingToDo);
    }
    // Failures leave the block as a thrown Outcome, so that one handler resets the holder. Other
    // exception types pass through to the caller.
    try {
        // Ours until a chain takes it.
        gridform::RawSurface surface(gridform_createRIvidavSurface_VersionTag(&versionTag));
        if (!surface) {
            throw Outcome(gridform::kOutcomeNoSurfaceMade);
        }

        // The construction takes the faces as one run of indices plus a size for each face: {0, 1,
        // 2, 3} and {1, 4, 2} become indices 0 1 2 3 1 4 2 with sizes 4 and 3.
        std::vector<std::uint32_t> faceSizes;
        std::vector<std::int32_t> flatIndices;
        faceSizes.reserve(faces.size());
        for (std::vector<std::int32_t> const& face : faces) {
            faceSizes.push_back(static_cast<std::uint32_t>(face.size()));
            flatIndices.insert(flatIndices.end(), face.begin(), face.end());
        }
        // The adapter is given the address of flatIndices, so the vector must be complete by now
        // and outlive the construction call.
        gridform::ContainerAdapter const flatAdapter(gridform::FlatIndexTable(), &flatIndices, true);
        gridform::ContainerAdapter const sizesAdapter = gridform::MakeUnsignedAdapter(faceSizes);

        std::uint8_t const code = gridform_SimpleMesh_constructRIvidav_faces(surface.Get(), points.Pair(),
                                                                            flatAdapter.Pair(), sizesAdapter.Pair());
        if (!gridform_Outcome_isSuccess(code)) {
            throw Outcome(code);
        }

        gridform::SurfInst prepared;
        // Release comes only after the construction has succeeded; a throw before this point
        // leaves the raw surface with its local owner.
        gridform::CreatePreparedChain(group, &prepared, surface.Release(), false);
        holder->instance = prepared;
        return Outcome(code);
    } catch (Outcome const& thrown) {
        // Overwrites whatever instance the holder had, so a failed construction cannot leave an
        // earlier surface in it.
        holder->instance = gridform::SurfInst();
        return thrown;
    }
}

}  // namespace RIvidavUtil
}  // namespace GVX

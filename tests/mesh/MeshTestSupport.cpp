/*
 * Builds the inputs of the mesh tests: framework meshes, point and face lists, and gridform
 * surfaces, plus a probe of the update-scope lock. The grid has one source: GridPoints and
 * GridFaces feed both AddGrid, which fills a polygon mesh, and BuildGridSurface, which goes
 * through BuildSurface, so mesh and surface can be compared index by index. Faces name points by
 * their zero-based place in the point list, so points go in first.
 */
#include "MeshTestSupport.h"

#include "mesh/gridform/Chains.h"
#include "mesh/gridform/UpdateScope.h"

#include <cmath>
#include <thread>

namespace meshtest {

MeshPtr MakeMesh() {
    return MeshPtr(GVX::PolygonMesh::Create(GVX::UTF8String("mesh"), GVX::UTF16String(GVX::UTF8String("Mesh"))));
}

SubdivMeshPtr MakeSubdivMesh() {
    return SubdivMeshPtr(
        GVX::SubdivPolygonMesh::Create(GVX::UTF8String("subdiv"), GVX::UTF16String(GVX::UTF8String("Subdiv"))));
}

void AddPolygon(GVX::PolygonMesh& mesh, std::vector<std::uint32_t> const& corners) {
    auto polygon = std::make_unique<GVX::EditablePolygon>();
    polygon->SetVertexIndices(static_cast<std::uint32_t>(corners.size()), corners.data());
    mesh.AddIPolygon(std::move(polygon), GVX::IdSet());
}

void AddGrid(GVX::PolygonMesh& mesh, int n) {
    // The face indices count from zero, so the mesh must hold no vertices yet.
    for (gridform::ControlPoint const& point : GridPoints(n)) {
        mesh.AddVertex(GVX::PolygonVertex(point.x, point.y, point.z));
    }
    for (std::vector<std::int32_t> const& face : GridFaces(n)) {
        AddPolygon(mesh, std::vector<std::uint32_t>(face.begin(), face.end()));
    }
}

std::vector<gridform::ControlPoint> GridPoints(int n) {
    std::vector<gridform::ControlPoint> points;
    // The bound is inclusive because n quads in a row need n + 1 points; n = 0 gives one point and
    // no face.
    for (int row = 0; row <= n; ++row) {
        for (int column = 0; column <= n; ++column) {
            points.push_back({static_cast<double>(column), static_cast<double>(row), 0.0, 1.0});
        }
    }
    return points;
}

GVX::RIvidavUtil::SimpleMeshFaces GridFaces(int n) {
    GVX::RIvidavUtil::SimpleMeshFaces faces;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // A row holds n + 1 points, so the corner above is n + 1 further on. With n = 2, row
            // 1, column 0, lowerLeft is 3 and the face is {3, 4, 7, 6}.
            std::int32_t const lowerLeft = row * (n + 1) + column;
            faces.push_back({lowerLeft, lowerLeft + 1, lowerLeft + n + 2, lowerLeft + n + 1});
        }
    }
    return faces;
}

std::vector<gridform::ControlPoint> CirclePoints(int corners) {
    std::vector<gridform::ControlPoint> points;
    for (int i = 0; i < corners; ++i) {
        // The product is a double before the division, so i / corners is not cut to an integer.
        double const angle = 2.0 * 3.14159265358979323846 * i / corners;
        points.push_back({std::cos(angle), std::sin(angle), 0.0, 1.0});
    }
    return points;
}

std::unique_ptr<gridform::Surface> BuildSurface(std::vector<gridform::ControlPoint> points,
                                                GVX::RIvidavUtil::SimpleMeshFaces const& faces) {
    auto holder = std::make_unique<gridform::Surface>();
    std::uint32_t tag = 0;
    gridform_currentBehaviorVersion(&tag);
    gridform::ContainerAdapter const adapter = gridform::MakeControlPointAdapter(points);
    gridform::Outcome const outcome =
        GVX::RIvidavUtil::ConstructFromSimpleMesh(adapter, faces, gridform::SharedChainGroup(), holder.get(), tag);
    if (outcome.code != gridform::kOutcomeSuccess) {
        // The half-built surface is destroyed with holder on this return.
        return nullptr;
    }
    return holder;
}

std::unique_ptr<gridform::Surface> BuildGridSurface(int n) {
    return BuildSurface(GridPoints(n), GridFaces(n));
}

bool UpdateScopeMutexIsFree() {
    bool free = false;
    // The mutex is recursive: try_lock on the calling thread would succeed even while that thread
    // holds it, so another thread has to ask. The join comes before free is read.
    std::thread([&free] {
        std::recursive_mutex& mutex = gridform::UpdateScopeMutex();
        if (mutex.try_lock()) {
            free = true;
            mutex.unlock();
        }
    }).join();
    return free;
}

}  // namespace meshtest

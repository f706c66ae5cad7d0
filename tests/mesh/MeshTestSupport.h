#pragma once

// Shared pieces of the mesh tests: framework meshes, surfaces built straight
// through the construction, and a fixture that checks after every test that
// the T-spline library's reference ledger is balanced.

#include "mesh/RIvidavUtilConversion.h"
#include "mesh/gridform/ContainerAdapter.h"
#include "mesh/gridform/Handles.h"

#include <gridform/gridform.h>
#include <gridform/testing.h>
#include <gvx/PolygonMesh.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace meshtest {

struct MeshDestroyer {
    void operator()(GVX::PolygonMesh* mesh) const {
        if (mesh != nullptr) {
            mesh->Destroy();
        }
    }
};
using MeshPtr = std::unique_ptr<GVX::PolygonMesh, MeshDestroyer>;
using SubdivMeshPtr = std::unique_ptr<GVX::SubdivPolygonMesh, MeshDestroyer>;

MeshPtr MakeMesh();
SubdivMeshPtr MakeSubdivMesh();

void AddPolygon(GVX::PolygonMesh& mesh, std::vector<std::uint32_t> const& corners);
// An n x n grid of unit quads in z = 0: (n+1)^2 vertices row by row, faces row
// by row, corners counter-clockwise from the lower left.
void AddGrid(GVX::PolygonMesh& mesh, int n);

// The same grid as control points and faces for the construction.
std::vector<gridform::ControlPoint> GridPoints(int n);
GVX::RIvidavUtil::SimpleMeshFaces GridFaces(int n);
// One face with `corners` corners on a circle.
std::vector<gridform::ControlPoint> CirclePoints(int corners);

// A prepared surface made through ConstructFromSimpleMesh; null on failure.
std::unique_ptr<gridform::Surface> BuildSurface(std::vector<gridform::ControlPoint> points,
                                                GVX::RIvidavUtil::SimpleMeshFaces const& faces);
// A surface of the n x n grid.
std::unique_ptr<gridform::Surface> BuildGridSurface(int n);

// Whether another thread could take UpdateScopeMutex right now.
bool UpdateScopeMutexIsFree();

// Every test starts with a clean ledger and call log and must leave the ledger
// balanced: each counted handle released as often as it was copied, no live
// instances, locks, references or extended outcomes.
class GridformClientTest : public ::testing::Test {
protected:
    void SetUp() override { gridform_testing::reset(); }
    void TearDown() override {
        EXPECT_TRUE(gridform_testing::ledgerBalanced()) << gridform_testing::ledgerReport();
        gridform_testing::reset();
    }
};

}  // namespace meshtest

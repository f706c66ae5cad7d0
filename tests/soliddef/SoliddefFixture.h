#pragma once
// Source bodies for the solid-definition tests: faces on framework surfaces bounded by
// straight and circular edges, built through the framework's editable data, and a
// builder run that keeps the solid definition for inspection.

#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFace.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/EditableBodyData.h>
#include <gvx/Vector.h>
#include <gvxkrv/SoliddefSettings.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace soliddef_test {

// A straight through a and b (unbounded, parameter 0 at a's point, unit speed) on a new
// edge from a to b.
GVX::EditableEdgeData* AddLineEdge(GVX::EditableBodyData& body, GVX::EditableVertexData* a,
                                   GVX::EditableVertexData* b);
// A full circle about `centre` in the plane of `normal`, parameter 0 towards `major`
// (its length the radius), on a new edge from a to b.
GVX::EditableEdgeData* AddCircleEdge(GVX::EditableBodyData& body, GVX::EditableVertexData* a,
                                     GVX::EditableVertexData* b, GVX::Position const& centre,
                                     GVX::Vector const& normal, GVX::Vector const& major);
// A face on the plane through `centre` (u along `uAxis`, v = normal x u) with its own
// surface id.
GVX::EditableFaceData* AddPlaneFace(GVX::EditableShellData* shell, GVX::Position const& centre,
                                    GVX::Vector const& normal, GVX::Vector const& uAxis, std::uint32_t surfaceId);

// The unit cube [0, 1]^3 in the body's first shell: 8 vertices, 12 straight edges shared
// by two faces each, 6 planar faces (surface ids 1 .. 6) whose loops run counterclockwise
// seen from outside.
void AddUnitCube(GVX::EditableBodyData& body);

// The body's first shell, made with its lump on first use.
GVX::EditableShellData* FirstShell(GVX::EditableBodyData& body);

// Builds the solid definition; builder failures pass to the caller.
std::unique_ptr<GVX::SoliddefBody> Build(GVX::IBodyData const& source, GVX::SoliddefSettings const* settings = nullptr);

// The text of the GVX::GeneralException that `f` throws ("" when it throws none).
std::string FailureText(std::function<void()> const& f);
// The failure text of building the source's solid definition ("" when it builds).
std::string BuildFailure(GVX::IBodyData const& source, GVX::SoliddefSettings const* settings = nullptr);

// A test after which every kernel entity it made is gone again (neither left behind nor
// freed twice), with the kernel's test controls reset around it.
class KernelGeometryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::size_t live_ = 0;
};

// Each coedge of the loop ends where the next one starts, all the way round, in list order.
void ExpectClosedRing(GVX::SoliddefLoop const* loop);

GVX::SoliddefFace* FaceAt(GVX::SoliddefBody const& body, std::size_t i);
GVX::SoliddefLoop* LoopAt(GVX::SoliddefFace const* face, std::size_t i);
GVX::SoliddefCoedge* CoedgeAt(GVX::SoliddefLoop const* loop, std::size_t i);

}  // namespace soliddef_test

// Source bodies for the solid-definition tests (see SoliddefFixture.h).

#include "SoliddefFixture.h"

#include <gvx/EditableCurveData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/Exception.h>
#include <krv/testing.h>

#include <map>
#include <utility>

namespace soliddef_test {

using namespace GVX;

EditableEdgeData* AddLineEdge(EditableBodyData& body, EditableVertexData* a, EditableVertexData* b) {
    EditableEdgeData* e = body.AddEdge(a, b);
    Vector const d = b->Location() - a->Location();
    // Dividing by the length makes the parameter a distance: from (0,0,0) to (0,2,0) the direction
    // is (0,1,0) and b lies at parameter 2. The two vertices must lie apart, since a zero length
    // has no direction.
    e->MakeCurve<EditableStraightData>(a->Location(), d * (1.0 / d.Length()));
    return e;
}

EditableEdgeData* AddCircleEdge(EditableBodyData& body, EditableVertexData* a, EditableVertexData* b,
                                Position const& centre, Vector const& normal, Vector const& major) {
    EditableEdgeData* e = body.AddEdge(a, b);
    // The ratio 1.0 makes the ellipse a circle. Passing one vertex as both a and b gives a closed
    // rim.
    e->MakeCurve<EditableEllipseData>(centre, normal, major, 1.0);
    return e;
}

EditableFaceData* AddPlaneFace(EditableShellData* shell, Position const& centre, Vector const& normal,
                               Vector const& uAxis, std::uint32_t surfaceId) {
    EditableFaceData* f = shell->AddFace();
    f->MakeSurface<EditablePlaneData>(centre, normal, uAxis)->SetSurfaceId(surfaceId);
    return f;
}

void AddUnitCube(EditableBodyData& body) {
    EditableShellData* shell = FirstShell(body);
    std::vector<EditableVertexData*> v;
    // The bits of i are the coordinates, x lowest: corner 5 (binary 101) lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i) v.push_back(body.AddVertex(Position(i & 1, (i >> 1) & 1, (i >> 2) & 1)));
    std::map<std::pair<int, int>, EditableEdgeData*> edges;
    struct Side {
        // Corner order must turn counterclockwise about the outward normal. In the first side, 0
        // to 2 runs along +y and 2 to 3 along +x, and y cross x gives -z.
        int corners[4];
        Vector normal, u;
    } const sides[] = {
        {{0, 2, 3, 1}, {0, 0, -1}, {0, 1, 0}}, {{4, 5, 7, 6}, {0, 0, 1}, {1, 0, 0}},
        {{0, 1, 5, 4}, {0, -1, 0}, {1, 0, 0}}, {{2, 6, 7, 3}, {0, 1, 0}, {0, 0, 1}},
        {{0, 4, 6, 2}, {-1, 0, 0}, {0, 0, 1}}, {{1, 3, 7, 5}, {1, 0, 0}, {0, 1, 0}},
    };
    std::uint32_t id = 1;
    for (Side const& side : sides) {
        EditableFaceData* f = AddPlaneFace(shell, v[side.corners[0]]->Location(), side.normal, side.u, id++);
        EditableLoopData* loop = f->AddLoop();
        for (int k = 0; k < 4; ++k) {
            int const a = side.corners[k], b = side.corners[(k + 1) % 4];
            // Neighbouring sides run their common edge in opposite directions, so the second use
            // is found under the swapped key. The first side stores {1, 0}; the third starts 0 to
            // 1, finds it and adds it reversed. A side listed the wrong way round would miss and
            // make a duplicate edge.
            auto found = edges.find({b, a});
            if (found != edges.end()) {
                loop->AddCoEdge(found->second, true);
            } else {
                EditableEdgeData* e = AddLineEdge(body, v[a], v[b]);
                edges[{a, b}] = e;
                loop->AddCoEdge(e);
            }
        }
    }
}

EditableShellData* FirstShell(EditableBodyData& body) {
    ILumpData* lump = nullptr;
    IShellData* shell = nullptr;
    int lumps = 0;
    body.NumLumps(lumps);
    if (lumps == 0) return body.AddLump()->AddShell();
    body.Lump(0, lump);
    lump->Shell(0, shell);
    return static_cast<EditableShellData*>(shell);
}

std::unique_ptr<SoliddefBody> Build(IBodyData const& source, SoliddefSettings const* settings) {
    auto body = std::make_unique<SoliddefBody>(&source, settings);
    // If the build throws, the unique_ptr destroys the body while the exception passes on.
    body->BuildSolidDefinition();
    return body;
}

std::string FailureText(std::function<void()> const& f) {
    // Only GeneralException is turned into text; other exceptions pass through to the test.
    try {
        f();
    } catch (GeneralException const& e) {
        return e.Text().Str();
    }
    return "";
}

std::string BuildFailure(IBodyData const& source, SoliddefSettings const* settings) {
    return FailureText([&] { Build(source, settings); });
}

void KernelGeometryTest::SetUp() {
    KRV::testing::reset();
    // Counted after the reset, so the baseline belongs to this test alone.
    live_ = KRV::testing::live_entity_count();
}

void KernelGeometryTest::TearDown() {
    // EXPECT rather than ASSERT, so the reset below runs even when the counts differ.
    EXPECT_EQ(KRV::testing::live_entity_count(), live_) << "kernel geometry left behind or freed twice";
    KRV::testing::reset();
}

void ExpectClosedRing(SoliddefLoop const* loop) {
    std::size_t const n = loop->Coedges().size();
    for (std::size_t i = 0; i < n; ++i) {
        SoliddefCoedge* c = CoedgeAt(loop, i);
        // The modulo closes the ring: with four coedges, number 3 must lead back to number 0.
        EXPECT_EQ(c->Next(), CoedgeAt(loop, (i + 1) % n)) << i;
        EXPECT_EQ(c->Next()->Previous(), c) << i;
        EXPECT_EQ(c->End(), c->Next()->Start()) << i;
    }
}

SoliddefFace* FaceAt(SoliddefBody const& body, std::size_t i) {
    return i < body.Faces().size() ? static_cast<SoliddefFace*>(body.Faces()[i]) : nullptr;
}

SoliddefLoop* LoopAt(SoliddefFace const* face, std::size_t i) {
    // A null face gives null, so lookups can be nested without checking each step.
    return face && i < face->Loops().size() ? static_cast<SoliddefLoop*>(face->Loops()[i]) : nullptr;
}

SoliddefCoedge* CoedgeAt(SoliddefLoop const* loop, std::size_t i) {
    return loop && i < loop->Coedges().size() ? static_cast<SoliddefCoedge*>(loop->Coedges()[i]) : nullptr;
}

}  // namespace soliddef_test

// Edges and vertices of a solid definition: intervals and senses from the vertices,
// closed edges, vertices made at curve ends, tolerances from the end gaps, scaling,
// splitting at curve pieces, and the failure texts.

#include "SoliddefFixture.h"

#include <gvx/EditableCurveData.h>
#include <gvx/Exception.h>
#include <krv/geometry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace GVX;
using namespace soliddef_test;

namespace {

constexpr double kPi = std::numbers::pi;

KRV::interval CurveRange(SoliddefEdge const* e) { return KRV::curve_const_xs(e->Curve()->geometry()).param_range(); }

void ExpectAt(KRV::position const& p, double x, double y, double z) {
    EXPECT_NEAR(p.x(), x, 1e-9);
    EXPECT_NEAR(p.y(), y, 1e-9);
    EXPECT_NEAR(p.z(), z, 1e-9);
}

// A disc of radius 2 in z = 0 bounded by one circle edge from vertex a to vertex b.
struct Disc {
    EditableBodyData src;
    EditableEdgeData* edge = nullptr;
    Disc(Position const& a, Position const& b) {
        EditableShellData* shell = FirstShell(src);
        EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableVertexData* va = src.AddVertex(a);
        EditableVertexData* vb = b.X() == a.X() && b.Y() == a.Y() && b.Z() == a.Z() ? va : src.AddVertex(b);
        edge = AddCircleEdge(src, va, vb, Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0));
        f->AddLoop()->AddCoEdge(edge);
    }
};

}  // namespace

// Every kernel entity a test makes is gone again when it ends.
class SoliddefEdges : public KernelGeometryTest {};
class SoliddefVertices : public KernelGeometryTest {};

// A closed edge on a full circle runs one period from its vertex; the circle is moved to
// start there unless it already does. Two source vertices at one place make one.
TEST_F(SoliddefEdges, ClosedCircleRunsOnePeriodFromItsVertex) {
    struct Case {
        char const* name;
        Position a, b;
        double start;
    } const cases[] = {
        {"vertex at the circle's origin", {2, 0, 0}, {2, 0, 0}, 0.0},
        {"vertex a quarter turn on", {0, 2, 0}, {0, 2, 0}, kPi / 2},
        {"two source vertices at one place", {0, -2, 0}, {0, -2, 0 + 1e-9}, 3 * kPi / 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Disc d(c.a, c.b);
        auto body = Build(d.src);
        SoliddefEdge* e = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 0)->Edge();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Start(), e->End());
        EXPECT_FALSE(e->sense());
        EXPECT_NEAR(e->interval().start_pt(), c.start, 1e-7);
        EXPECT_NEAR(e->interval().end_pt(), c.start + 2 * kPi, 1e-7);
        EXPECT_NEAR(CurveRange(e).start_pt(), c.start, 1e-7);
        // The vertex lies on both curve ends: no gap.
        EXPECT_LT(e->tolerance(), 1e-7);
        EXPECT_DOUBLE_EQ(e->Start()->tolerance(), 1e-6);
        ExpectAt(e->Start()->Position(), c.a.X(), c.a.Y(), c.a.Z());
    }
}

TEST_F(SoliddefEdges, CoincidentSourceVerticesCloseTheEdgeAndTheDroppedOneKeepsIt) {
    Disc d(Position(2, 0, 0), Position(2, 0, 1e-9));
    auto body = Build(d.src);
    ASSERT_EQ(body->VertexList().size(), 2u);
    SoliddefEdge* e = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 0)->Edge();
    for (KRV::soliddef::stopology* v : body->VertexList()) {
        auto* vertex = static_cast<SoliddefVertex*>(v);
        ASSERT_EQ(vertex->Edges().size(), 1u);
        EXPECT_EQ(vertex->Edges()[0], e);
    }
    EXPECT_EQ(e->Start(), e->End());
}

// Straight edges are limited to their vertices' parameters; the sense is whether the start
// vertex's parameter is the larger, whatever the source said.
TEST_F(SoliddefEdges, StraightEdgeSenseFollowsItsVertexParameters) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
    EditableVertexData* v0 = src.AddVertex(Position(0, 0, 0));
    EditableVertexData* v1 = src.AddVertex(Position(4, 0, 0));
    EditableVertexData* v2 = src.AddVertex(Position(0, 3, 0));
    // Each line's parameter 0 is at the edge's end vertex, so that the end has the smaller
    // parameter, except for the first edge.
    EditableEdgeData* e0 = AddLineEdge(src, v0, v1);
    e0->SetReversed(true);
    EditableEdgeData* e1 = src.AddEdge(v1, v2);
    e1->MakeCurve<EditableStraightData>(Position(0, 3, 0), Vector(0.8, -0.6, 0));
    EditableEdgeData* e2 = src.AddEdge(v2, v0);
    e2->MakeCurve<EditableStraightData>(Position(0, 0, 0), Vector(0, 1, 0));
    EditableLoopData* loop = f->AddLoop();
    for (EditableEdgeData* e : {e0, e1, e2}) loop->AddCoEdge(e);

    auto body = Build(src);
    SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
    ASSERT_EQ(l->Coedges().size(), 3u);
    struct Expect {
        bool sense;
        double lo, hi;  // the limited line's range
    } const expected[] = {{false, 0, 4}, {true, 0, 5}, {true, 0, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SoliddefEdge* e = CoedgeAt(l, i)->Edge();
        EXPECT_EQ(e->sense(), expected[i].sense);
        EXPECT_NEAR(CurveRange(e).start_pt(), expected[i].lo, 1e-9);
        EXPECT_NEAR(CurveRange(e).end_pt(), expected[i].hi, 1e-9);
        // The interval runs the edge's way: negated curve parameters when reversed.
        KRV::interval const iv = e->interval();
        EXPECT_FALSE(iv.empty());
        EXPECT_NEAR(iv.start_pt(), expected[i].sense ? -expected[i].hi : expected[i].lo, 1e-9);
        EXPECT_NEAR(iv.end_pt(), expected[i].sense ? -expected[i].lo : expected[i].hi, 1e-9);
        EXPECT_LT(e->tolerance(), 1e-9);
    }
}

// An open edge on a full circle whose end parameter is below its start (sense false) is
// taken one period on; its tolerances come from the vertices' distance to the curve.
TEST_F(SoliddefEdges, ArcOnPeriodicCurveRaisesItsEndByOnePeriod) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
    EditableVertexData* bottom = src.AddVertex(Position(0, -2, 0));
    EditableVertexData* top = src.AddVertex(Position(0, 2, 0));
    EditableEdgeData* arc = AddCircleEdge(src, bottom, top, Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0));
    EditableEdgeData* line = AddLineEdge(src, top, bottom);
    EditableLoopData* loop = f->AddLoop();
    loop->AddCoEdge(arc);
    loop->AddCoEdge(line);

    auto body = Build(src);
    SoliddefEdge* e = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 0)->Edge();
    EXPECT_FALSE(e->sense());
    EXPECT_NEAR(e->interval().start_pt(), 3 * kPi / 2, 1e-7);
    EXPECT_NEAR(e->interval().end_pt(), 5 * kPi / 2, 1e-7);
    // Both vertices lie on the circle: no gap, although the circle's own ends are elsewhere.
    EXPECT_LT(e->tolerance(), 1e-7);
    EXPECT_DOUBLE_EQ(e->Start()->tolerance(), 1e-6);
    EXPECT_DOUBLE_EQ(e->End()->tolerance(), 1e-6);
}

// A vertex off its curve end raises that vertex's tolerance and the edge's; vertices on the
// curve keep theirs.
TEST_F(SoliddefEdges, TolerancesComeFromTheEndGaps) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
    EditableVertexData* v0 = src.AddVertex(Position(0, 0.01, 0));
    EditableVertexData* v1 = src.AddVertex(Position(4, 0, 0));
    EditableVertexData* v2 = src.AddVertex(Position(0, 3, 0));
    EditableEdgeData* e0 = src.AddEdge(v0, v1);  // on y = 0: v0 lies 0.01 off
    e0->MakeCurve<EditableStraightData>(Position(0, 0, 0), Vector(1, 0, 0));
    EditableEdgeData* e1 = AddLineEdge(src, v1, v2);
    EditableEdgeData* e2 = src.AddEdge(v2, v0);  // on x = 0: v0 lies on it
    e2->MakeCurve<EditableStraightData>(Position(0, 0, 0), Vector(0, 1, 0));
    EditableLoopData* loop = f->AddLoop();
    for (EditableEdgeData* e : {e0, e1, e2}) loop->AddCoEdge(e);

    auto body = Build(src);
    SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
    SoliddefEdge* off = CoedgeAt(l, 0)->Edge();
    EXPECT_NEAR(off->tolerance(), 0.01, 1e-9);
    EXPECT_NEAR(off->Start()->tolerance(), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(off->End()->tolerance(), 1e-6);
    EXPECT_LT(CoedgeAt(l, 1)->Edge()->tolerance(), 1e-9);
    EXPECT_LT(CoedgeAt(l, 2)->Edge()->tolerance(), 1e-9);  // the raise is kept (only ever raised)
    EXPECT_NEAR(CoedgeAt(l, 2)->Edge()->End()->tolerance(), 0.01, 1e-9);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(CoedgeAt(l, i)->Edge()->VerticesWithinTolerance()) << i;
    // The editable source gives no local tolerance: the measured one stays.
    EXPECT_EQ(off->SetToleranceFromSource(), kDataNotProvided);
    EXPECT_NEAR(off->tolerance(), 0.01, 1e-9);
}

// Source vertices are scaled with the body; made vertices are in kernel units already.
TEST_F(SoliddefVertices, SourceVerticesAreScaledMadeOnesAreNot) {
    EditableBodyData src;
    EditableVertexData* v = src.AddVertex(Position(1, 2, 3));
    SoliddefSettings settings;
    settings.SetScaleFactor(10.0);
    SoliddefBody body(&src, &settings);
    SoliddefVertex fromSource(v, &body);
    SoliddefVertex made(KRV::position(10, 20, 30), &body);
    ExpectAt(fromSource.Position(), 10, 20, 30);
    ExpectAt(made.Position(), 10, 20, 30);
    EXPECT_EQ(fromSource.user_ptr(), static_cast<IVertexData*>(v));
    EXPECT_EQ(made.user_ptr(), made.point());
    EXPECT_DOUBLE_EQ(made.tolerance(), 1e-6);
    made.RaiseTolerance(1e-3);
    made.RaiseTolerance(1e-4);
    EXPECT_DOUBLE_EQ(made.tolerance(), 1e-3);
}

// An edge without end vertex data ends at a vertex made at its curve's end: of the curve's
// last piece when the importer answered several, where the last edge of the split ends.
TEST_F(SoliddefEdges, MissingEndVertexIsMadeAtTheLastPieceEnd) {
    for (bool twoPieces : {false, true}) {
        SCOPED_TRACE(twoPieces ? "two pieces" : "one piece");
        EditableBodyData src;
        EditableShellData* shell = FirstShell(src);
        EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableVertexData* right = src.AddVertex(Position(2, 0, 0));
        EditableVertexData* left = src.AddVertex(Position(-2, 0, 0));
        EditableEdgeData* arc = src.AddEdge(right, nullptr);
        auto* circle = new EditableEllipseData(Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0), 1.0, arc);
        if (twoPieces) {
            arc->MakeCurve<EditableCompositeCurveData>(std::vector<EditableCompositeCurveData::Component>{
                {circle, false, 0.0, kPi / 2, 1}, {circle, false, kPi / 2, kPi, 1}});
        } else {
            circle->SetRange(Interval(Interval::kIntervalFinite, 0.0, kPi));
            arc->SetCurve(circle);
        }
        EditableEdgeData* line = AddLineEdge(src, left, right);
        EditableLoopData* loop = f->AddLoop();
        loop->AddCoEdge(arc);
        loop->AddCoEdge(line);

        auto body = Build(src);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        ASSERT_EQ(l->Coedges().size(), twoPieces ? 3u : 2u);
        SoliddefCoedge* onArc = nullptr;
        for (std::size_t i = 0; i < l->Coedges().size(); ++i)
            if (CoedgeAt(l, i)->Edge()->Source() == arc) onArc = CoedgeAt(l, i);
        ASSERT_NE(onArc, nullptr);
        SoliddefEdge* first = onArc->Edge();
        ExpectAt(first->Start()->Position(), 2, 0, 0);
        SoliddefEdge* last = twoPieces ? onArc->Next()->Edge() : first;
        ExpectAt(last->End()->Position(), -2, 0, 0);
        if (twoPieces) {
            // The joint vertex is new, between the two pieces.
            EXPECT_EQ(first->End(), last->Start());
            ExpectAt(first->End()->Position(), 0, 2, 0);
            EXPECT_EQ(first->End()->Source(), nullptr);
            EXPECT_EQ(last->Source(), nullptr);
            EXPECT_NEAR(first->interval().start_pt(), 0.0, 1e-7);
            EXPECT_NEAR(first->interval().end_pt(), kPi / 2, 1e-7);
            EXPECT_NEAR(last->interval().start_pt(), kPi / 2, 1e-7);
            EXPECT_NEAR(last->interval().end_pt(), kPi, 1e-7);
        }
    }
}

TEST_F(SoliddefEdges, FailureTexts) {
    {
        SCOPED_TRACE("edge without curve and without end vertex");
        EditableBodyData src;
        EditableFaceData* f = AddPlaneFace(FirstShell(src), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableEdgeData* e = src.AddEdge(src.AddVertex(Position(0, 0, 0)), nullptr);
        f->AddLoop()->AddCoEdge(e);
        EXPECT_EQ(FailureText([&] { Build(src); }), "No curve and no vertices");
    }
    {
        SCOPED_TRACE("edge data without vertices, edge without curve-map entry");
        EditableBodyData src;
        EditableEdgeData* e = AddLineEdge(src, src.AddVertex(Position(0, 0, 0)), src.AddVertex(Position(1, 0, 0)));
        SoliddefBody body(&src, nullptr);
        EXPECT_EQ(FailureText([&] { SoliddefEdge edge(e, &body); }), "No Curve");
        e->SetStatus("EndVertex", kDataFailure);
        EXPECT_EQ(FailureText([&] { SoliddefEdge edge(e, &body); }), "No Vertices");
    }
}

// Faces, loops and natural loops of a solid definition: face ids, the NURBS parameter box,
// cone handedness, loop-reversed flags, the chaining and closing rules of loops, vertex
// merging across breaks, natural loops on spheres and tori, and the failure texts.

#include "SoliddefFixture.h"

#include <gvx/EditableCurveData.h>
#include <gvx/EditableMixInData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/Exception.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <numbers>
#include <set>
#include <string>

using namespace GVX;
using namespace soliddef_test;

namespace {

constexpr double kPi = std::numbers::pi;

// The square [0, 2]^2 in z = 0 as four straight edges over the given vertices.
struct Square {
    EditableVertexData* v[4];
    EditableEdgeData* e[4];
    Square(EditableBodyData& body, double size = 2.0) {
        Position const p[4] = {Position(0, 0, 0), Position(size, 0, 0), Position(size, size, 0), Position(0, size, 0)};
        for (int k = 0; k < 4; ++k) v[k] = body.AddVertex(p[k]);
        for (int k = 0; k < 4; ++k) e[k] = AddLineEdge(body, v[k], v[(k + 1) % 4]);
    }
};

EditableFaceData* PlaneFace(EditableBodyData& body, std::uint32_t id = 1) {
    return AddPlaneFace(FirstShell(body), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), id);
}

// A cone whose data can say it is parameterised left-handed.
class HandedConeData : public EditableConeData {
public:
    HandedConeData(bool right, IBaseData const* owner)
        : EditableConeData(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0, 0.0, owner), m_right(right) {}
    DataReturnCodeEnum IsRightHandCoordSystem(bool& right) const override {
        right = m_right;
        return kDataSuccess;
    }

private:
    bool m_right;
};

// The bilinear patch over [0, 4]^2 in z = 0, parameters (x / 4, y / 4).
EditableNurbsSurfaceData* PatchSurface(EditableFaceData* face) {
    return face->MakeSurface<EditableNurbsSurfaceData>(
        1, 1, std::vector<double>{0, 0, 1, 1}, std::vector<double>{0, 0, 1, 1}, 2, 2,
        std::vector<Position>{Position(0, 0, 0), Position(0, 4, 0), Position(4, 0, 0), Position(4, 4, 0)},
        std::vector<double>{});
}

class SoliddefFaceBuild : public KernelGeometryTest {};
class SoliddefLoopBuild : public KernelGeometryTest {};
class SoliddefNaturalLoopBuild : public KernelGeometryTest {};

}  // namespace

// Faces draw their ids from the largest surface id, one after the other.
TEST_F(SoliddefFaceBuild, FaceIdsFollowTheLargestSurfaceId) {
    EditableBodyData src;
    AddUnitCube(src);  // surface ids 1 .. 6
    auto body = Build(src);
    ASSERT_EQ(body->Faces().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SoliddefFace* f = FaceAt(*body, i);
        EXPECT_EQ(f->FaceId(), 6u + i);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f->user_ptr()), 6u + i);
        EXPECT_EQ(f->owner(), body.get());
        EXPECT_EQ(f->body(), body.get());
        EXPECT_EQ(f->surface(), f->Surface());
        EXPECT_EQ(f->Surface()->kind(), 0);
    }
    EXPECT_EQ(body->MaxSurfaceId(), 12u);
}

// A face without a surface, or whose surface the geometry pass could not make, is left
// without surface, loops and id (the topology pass drops it).
TEST_F(SoliddefFaceBuild, FaceWithoutSurfaceStaysEmpty) {
    EditableBodyData src;
    EditableFaceData* face = PlaneFace(src);
    Square sq(src);
    for (EditableEdgeData* e : sq.e) face->AddLoop()->AddCoEdge(e);
    face->SetStatus("Surface", kDataFailure);
    SoliddefBody body(&src, nullptr);
    SoliddefFace made(face, &body);
    EXPECT_EQ(made.Surface(), nullptr);
    EXPECT_TRUE(made.Loops().empty());
    EXPECT_EQ(made.FaceId(), 0u);

    face->SetStatus("Surface", kDataSuccess);
    body.Surfaces()[1] = nullptr;  // the geometry pass made nothing for id 1
    SoliddefFace empty(face, &body);
    EXPECT_EQ(empty.Surface(), nullptr);
    EXPECT_TRUE(empty.Loops().empty());
    body.Surfaces().clear();
    try {
        SoliddefFace missing(face, &body);
        ADD_FAILURE() << "no exception";
    } catch (GeneralException const& e) {
        EXPECT_STREQ(e.Text().Value(), "No SoliddefSurface");
    }
}

// The sense is the face's reversed flag, turned round for a cone parameterised left-handed.
TEST_F(SoliddefFaceBuild, SenseFromReversedFlagAndConeHandedness) {
    struct Case {
        bool reversed, cone, right, sense;
    } const cases[] = {
        {false, false, true, false}, {true, false, true, true},  {false, true, true, false},
        {false, true, false, true},  {true, true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reversed << c.cone << c.right);
        EditableBodyData src;
        EditableFaceData* face = FirstShell(src)->AddFace();
        face->SetReversed(c.reversed);
        EditableVertexData* v = src.AddVertex(Position(1, 0, 0));
        EditableEdgeData* circle = AddCircleEdge(src, v, v, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
        if (c.cone)
            face->MakeSurface<HandedConeData>(c.right)->SetSurfaceId(1);
        else
            face->MakeSurface<EditablePlaneData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0))->SetSurfaceId(1);
        face->AddLoop()->AddCoEdge(circle);
        auto body = Build(src);
        ASSERT_EQ(body->Faces().size(), 1u);
        EXPECT_EQ(FaceAt(*body, 0)->sense(), c.sense);
    }
}

// Two faces share one NURBS surface id; the geometry pass imports the first face's data
// (its whole knot range). The second face keeps that surface when its own box matches,
// else gets its own copy limited to its box, filed under the next surface id, which is
// also the face's id; a face without range takes its box from the end knots.
TEST_F(SoliddefFaceBuild, NurbsSurfaceFittedToTheFaceBox) {
    struct Case {
        char const* name;
        bool range;
        double u1, v1;
        bool ownSurface;
    } const cases[] = {
        {"knots", false, 1.0, 1.0, false},
        {"same range", true, 1.0, 1.0, false},
        {"smaller box", true, 0.5, 0.75, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EditableBodyData src;
        EditableShellData* shell = FirstShell(src);
        Square whole(src, 4.0);
        EditableFaceData* first = shell->AddFace();
        PatchSurface(first)->SetSurfaceId(4);
        EditableLoopData* outer = first->AddLoop();
        for (EditableEdgeData* e : whole.e) outer->AddCoEdge(e);
        EditableFaceData* second = shell->AddFace();
        EditableNurbsSurfaceData* patch = PatchSurface(second);
        patch->SetSurfaceId(4);
        if (c.range)
            patch->SetRange(ParameterBox(Interval(Interval::kIntervalFinite, 0.0, c.u1),
                                         Interval(Interval::kIntervalFinite, 0.0, c.v1)));
        Square sq(src, 1.0);
        EditableLoopData* loop = second->AddLoop();
        for (EditableEdgeData* e : sq.e) loop->AddCoEdge(e);
        auto body = Build(src);
        ASSERT_EQ(body->Faces().size(), 2u);
        SoliddefFace* f = FaceAt(*body, 1);
        ASSERT_NE(f->Surface(), nullptr);
        EXPECT_EQ(f->Surface() == FaceAt(*body, 0)->Surface(), !c.ownSurface);
        KRV::par_box const range = KRV::surface_const_xs(f->Surface()->geometry()).param_range();
        EXPECT_NEAR(range.u_range().end_pt(), c.u1, 1e-9);
        EXPECT_NEAR(range.v_range().end_pt(), c.v1, 1e-9);
        EXPECT_EQ(body->SurfaceList().size(), c.ownSurface ? 2u : 1u);
        EXPECT_EQ(FaceAt(*body, 0)->FaceId(), 4u);
        EXPECT_EQ(f->FaceId(), c.ownSurface ? 6u : 5u);
        EXPECT_EQ(f->Surface()->kind(), 4);
        // The limited copy lies where the patch lies: its corner (0.5, 0.75) is at (2, 3, 0).
        KRV::position p;
        KRV::surface_const_xs(f->Surface()->geometry()).evaluate(KRV::par_pos(c.u1, c.v1), p);
        EXPECT_NEAR(p.x(), 4 * c.u1, 1e-9);
        EXPECT_NEAR(p.y(), 4 * c.v1, 1e-9);
    }
}

// A NURBS face that gives neither a range nor its knots: "No surface parameter range.".
TEST_F(SoliddefFaceBuild, NurbsFaceWithoutAnyRange) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    Square whole(src, 4.0);
    EditableFaceData* first = shell->AddFace();
    PatchSurface(first)->SetSurfaceId(1);
    EditableLoopData* outer = first->AddLoop();
    for (EditableEdgeData* e : whole.e) outer->AddCoEdge(e);
    EditableFaceData* second = shell->AddFace();
    EditableNurbsSurfaceData* patch = PatchSurface(second);
    patch->SetSurfaceId(1);
    patch->SetStatus("ParameterRange", kDataFailure);
    patch->SetStatus("VKnot", kDataFailure);
    second->AddLoop()->AddCoEdge(whole.e[0]);
    EXPECT_EQ(BuildFailure(src), "No surface parameter range.");
}

// Loop-reversed flags turn loops round, unless the face says they are to be ignored.
TEST_F(SoliddefFaceBuild, LoopReversedFlagUnlessIgnored) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignored" : "honoured");
        EditableBodyData src;
        auto* face = FirstShell(src)->AddFaceOf<EditableIgnoreLoopReversedFaceData>();
        face->SetIgnoreLoopReversedFlag(ignore);
        face->MakeSurface<EditablePlaneData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0))->SetSurfaceId(1);
        Square sq(src);
        EditableLoopData* loop = face->AddLoop();
        for (EditableEdgeData* e : sq.e) loop->AddCoEdge(e);
        face->SetLoopReversed(0, true);
        auto body = Build(src);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        ASSERT_EQ(l->Coedges().size(), 4u);
        ExpectClosedRing(l);
        EXPECT_EQ(CoedgeAt(l, 0)->sense(), !ignore);
        EXPECT_EQ(l->user_ptr(), static_cast<ILoopData*>(loop));
        EXPECT_EQ(l->owner(), FaceAt(*body, 0));
    }
}

// Source loops are not trusted to be ordered or connected: the table lists coedges by
// square side (index into the edges) and whether each runs against its edge.
TEST_F(SoliddefLoopBuild, ChainingAndClosing) {
    struct Case {
        char const* name;
        std::vector<int> sides;
        std::vector<bool> against;
        std::size_t kept;
        int firstSide;  // the side of the first coedge of the finished list
    } const cases[] = {
        {"in order", {0, 1, 2, 3}, {false, false, false, false}, 4, 0},
        {"reverse order", {3, 2, 1, 0}, {false, false, false, false}, 4, 0},
        {"against, in order", {3, 2, 1, 0}, {true, true, true, true}, 4, 3},
        {"rotated", {2, 3, 0, 1}, {false, false, false, false}, 4, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EditableBodyData src;
        EditableFaceData* face = PlaneFace(src);
        Square sq(src);
        EditableLoopData* loop = face->AddLoop();
        for (std::size_t i = 0; i < c.sides.size(); ++i) loop->AddCoEdge(sq.e[c.sides[i]], c.against[i]);
        auto body = Build(src);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        ASSERT_EQ(l->Coedges().size(), c.kept);
        ExpectClosedRing(l);
        EXPECT_EQ(CoedgeAt(l, 0)->Edge()->Source(), sq.e[c.firstSide]);
    }
}

// One coedge links to itself and closes its edge; coedges on edges without curve or with
// a single-value interval are left out of a loop of several, and a loop left with none
// is empty without error.
TEST_F(SoliddefLoopBuild, SingleAndDegenerateCoedges) {
    {
        EditableBodyData src;
        EditableFaceData* face = PlaneFace(src);
        EditableVertexData* a = src.AddVertex(Position(1, 0, 0));
        EditableVertexData* b = src.AddVertex(Position(0, 1, 0));  // a second vertex on the circle
        face->AddLoop()->AddCoEdge(AddCircleEdge(src, a, b, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0)));
        auto body = Build(src);
        SoliddefCoedge* c = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 0);
        EXPECT_EQ(c->Next(), c);
        EXPECT_EQ(c->Previous(), c);
        EXPECT_EQ(c->Edge()->End(), c->Edge()->Start());
    }
    {
        EditableBodyData src;
        EditableFaceData* face = PlaneFace(src);
        Square sq(src);
        EditableEdgeData* bare = src.AddEdge(sq.v[0], sq.v[2]);  // no curve
        EditableLoopData* loop = face->AddLoop();
        loop->AddCoEdge(sq.e[0]);
        loop->AddCoEdge(bare);
        for (int k = 1; k < 4; ++k) loop->AddCoEdge(sq.e[k]);
        EditableLoopData* none = face->AddLoop();
        none->AddCoEdge(bare);
        none->AddCoEdge(bare, true);
        auto body = Build(src);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        ASSERT_EQ(l->Coedges().size(), 4u);
        ExpectClosedRing(l);
        EXPECT_TRUE(LoopAt(FaceAt(*body, 0), 1)->Coedges().empty());
        // The dropped coedges left no record behind on their edge.
        for (KRV::soliddef::stopology* e : body->EdgeList()) {
            if (static_cast<SoliddefEdge*>(e)->Source() == bare) {
                EXPECT_EQ(static_cast<SoliddefEdge*>(e)->Coedge(), nullptr);
            }
        }
    }
}

// Two coedges that share no vertex are joined by merging the previous coedge's end
// vertex into the new coedge's start vertex; the dropped vertex stays in the body.
TEST_F(SoliddefLoopBuild, DisconnectedCoedgesRepairedByVertexMerge) {
    EditableBodyData src;
    EditableFaceData* face = PlaneFace(src);
    Square sq(src);
    // A second vertex near the square's corner (2, 0, 0), with the edges after it on it.
    EditableVertexData* twin = src.AddVertex(Position(2, 0.001, 0));
    EditableVertexData* top = sq.v[2];
    EditableEdgeData* side = AddLineEdge(src, twin, top);
    EditableLoopData* loop = face->AddLoop();
    loop->AddCoEdge(sq.e[0]);  // (0,0) -> (2,0)
    loop->AddCoEdge(side);     // (2,0.001) -> (2,2)
    loop->AddCoEdge(sq.e[2]);
    loop->AddCoEdge(sq.e[3]);
    auto body = Build(src);
    SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
    ASSERT_EQ(l->Coedges().size(), 4u);
    ExpectClosedRing(l);
    SoliddefVertex* kept = CoedgeAt(l, 1)->Start();
    EXPECT_EQ(kept->Source(), twin);
    EXPECT_EQ(CoedgeAt(l, 0)->End(), kept);
    EXPECT_EQ(body->VertexList().size(), 5u);
    std::set<SoliddefEdge*> on(kept->Edges().begin(), kept->Edges().end());
    EXPECT_EQ(on.count(CoedgeAt(l, 0)->Edge()), 1u);
}

// The loop's failure texts; the coedges made so far are released (the ASan run checks it).
TEST_F(SoliddefLoopBuild, FailureTexts) {
    {
        // Three edges meeting at one vertex cannot be closed into a ring.
        EditableBodyData src;
        EditableFaceData* face = PlaneFace(src);
        EditableVertexData* a = src.AddVertex(Position(0, 0, 0));
        EditableVertexData* b = src.AddVertex(Position(1, 0, 0));
        EditableVertexData* c = src.AddVertex(Position(0, 1, 0));
        EditableVertexData* d = src.AddVertex(Position(-1, 0, 0));
        EditableLoopData* loop = face->AddLoop();
        loop->AddCoEdge(AddLineEdge(src, a, b));
        loop->AddCoEdge(AddLineEdge(src, c, a));
        loop->AddCoEdge(AddLineEdge(src, a, d));
        EXPECT_EQ(BuildFailure(src), "Loop not closed.");
    }
    // Two half circles between two vertices form a cycle of their own; the coedge after
    // them decides the direction and must give its vertices.
    auto halves = [](EditableBodyData& src, bool missingVertex) {
        EditableFaceData* face = PlaneFace(src);
        EditableVertexData* a = src.AddVertex(Position(1, 0, 0));
        EditableVertexData* b = src.AddVertex(Position(-1, 0, 0));
        EditableLoopData* loop = face->AddLoop();
        loop->AddCoEdge(AddCircleEdge(src, a, b, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0)));
        loop->AddCoEdge(AddCircleEdge(src, b, a, Position(0, 0, 0), Vector(0, 0, 1), Vector(-1, 0, 0)));
        EditableVertexData* far = src.AddVertex(Position(3, 0, 0));
        EditableEdgeData* third = src.AddEdge(missingVertex ? nullptr : a, far);
        third->MakeCurve<EditableStraightData>(Position(1, 0, 0), Vector(1, 0, 0));
        loop->AddCoEdge(third);
        return third;
    };
    {
        EditableBodyData src;
        EditableEdgeData* third = halves(src, false);
        third->SetStatus("StartVertex", kDataFailure);
        EXPECT_EQ(BuildFailure(src), "No vertex");
    }
    {
        // A missing vertex there: the loop gives up, empty, without error.
        EditableBodyData src;
        halves(src, true);
        auto body = Build(src);
        ASSERT_EQ(body->Faces().size(), 1u);
        EXPECT_TRUE(LoopAt(FaceAt(*body, 0), 0)->Coedges().empty());
        for (KRV::soliddef::stopology* e : body->EdgeList()) {
            auto* edge = static_cast<SoliddefEdge*>(e);
            if (edge->Curve() && edge->Curve()->kind() == 1) {
                EXPECT_EQ(edge->Coedge(), nullptr);
            }
        }
    }
}

// A face without loops on a sphere: the two degenerate sides at the poles are left out;
// the two sides along the seam run pole to pole, each edge starting where the other ends;
// all four corner vertices are made.
TEST_F(SoliddefNaturalLoopBuild, SphereHasTwoSidesBetweenThePoles) {
    EditableBodyData src;
    EditableFaceData* face = FirstShell(src)->AddFace();
    face->MakeSurface<EditableSphereData>(Position(0, 0, 0), 2.0, Vector(1, 0, 0), Vector(0, 0, 1))->SetSurfaceId(1);
    auto body = Build(src);
    ASSERT_EQ(body->Faces().size(), 1u);
    SoliddefFace* f = FaceAt(*body, 0);
    ASSERT_EQ(f->Loops().size(), 1u);
    SoliddefLoop* l = LoopAt(f, 0);
    EXPECT_EQ(l->user_ptr(), f->Surface()->geometry());
    ASSERT_EQ(l->Coedges().size(), 2u);
    ExpectClosedRing(l);
    EXPECT_EQ(body->VertexList().size(), 4u);
    SoliddefEdge* a = CoedgeAt(l, 0)->Edge();
    SoliddefEdge* b = CoedgeAt(l, 1)->Edge();
    EXPECT_EQ(a->Start(), b->End());
    EXPECT_EQ(a->End(), b->Start());
    EXPECT_EQ(a->Source(), nullptr);
    EXPECT_NEAR(std::fabs(a->Start()->Position().z()), 2.0, 1e-9);
    EXPECT_NEAR(std::fabs(a->End()->Position().z()), 2.0, 1e-9);
    EXPECT_NEAR(a->Start()->Position().z(), -a->End()->Position().z(), 1e-9);
}

// A face without loops on a torus gets four sides; with source parameter-space curves
// asked for, every coedge carries the straight parameter line of its side.
TEST_F(SoliddefNaturalLoopBuild, TorusHasFourSides) {
    for (bool pcurves : {false, true}) {
        SCOPED_TRACE(pcurves ? "parameter lines" : "no parameter lines");
        EditableBodyData src;
        EditableFaceData* face = FirstShell(src)->AddFace();
        face->MakeSurface<EditableTorusData>(Position(0, 0, 0), Vector(0, 0, 1), 3.0, 1.0, Vector(1, 0, 0))
            ->SetSurfaceId(1);
        SoliddefSettings settings;
        settings.SetWantUseSourcePCurves(pcurves);
        auto body = Build(src, &settings);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        ASSERT_EQ(l->Coedges().size(), 4u);
        ExpectClosedRing(l);
        KRV::par_box const range = KRV::surface_const_xs(FaceAt(*body, 0)->Surface()->geometry()).param_range();
        for (std::size_t i = 0; i < 4; ++i) {
            bs2_curve_def* line = CoedgeAt(l, i)->PCurve();
            EXPECT_EQ(line != nullptr, pcurves) << i;
            if (!line) continue;
            KRV::bs2_curve_const_xs xs(line);
            EXPECT_EQ(xs.degree(), 1);
            EXPECT_EQ(xs.num_control_points(), 2);
            KRV::par_pos a, b;
            xs.evaluate(xs.param_range().start_pt(), a);
            xs.evaluate(xs.param_range().end_pt(), b);
            // Along one side of the box: one of u and v stays at a box end.
            bool const uLine = std::fabs(a.v() - b.v()) < 1e-9;
            double const fixed = uLine ? a.v() : a.u();
            KRV::interval const& across = uLine ? range.v_range() : range.u_range();
            EXPECT_TRUE(std::fabs(fixed - across.start_pt()) < 1e-9 || std::fabs(fixed - across.end_pt()) < 1e-9);
        }
    }
}

// A face without loops on an unbounded plane has no corners: "No natural boundary loop. ".
TEST_F(SoliddefNaturalLoopBuild, UnboundedSurfaceHasNoNaturalLoop) {
    EditableBodyData src;
    PlaneFace(src);
    std::size_t const before = KRV::testing::live_entity_count();
    EXPECT_EQ(BuildFailure(src), "No natural boundary loop. ");
    EXPECT_EQ(KRV::testing::live_entity_count(), before);
}

// The single-loop fix asks the kernel whether the loop is external and turns it round
// when not (a latitude circle goes round the sphere's period: never external); faces the
// rule does not cover are left alone without asking.
TEST_F(SoliddefFaceBuild, FixSingleLoopOrientationByTheKernel) {
    struct Case {
        char const* name;
        bool sphere, outerFirst, asked;
    } const cases[] = {
        {"plane square", false, true, false},
        {"sphere, first loop not outer", true, false, false},
        {"sphere, first loop outer", true, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EditableBodyData src;
        EditableFaceData* face = FirstShell(src)->AddFace();
        face->SetFirstLoopIsOuter(c.outerFirst);
        if (c.sphere) {
            face->MakeSurface<EditableSphereData>(Position(0, 0, 0), 1.0, Vector(1, 0, 0), Vector(0, 0, 1))
                ->SetSurfaceId(1);
            double const z = 0.5, r = std::sqrt(1.0 - z * z);
            EditableVertexData* v = src.AddVertex(Position(r, 0, z));
            face->AddLoop()->AddCoEdge(AddCircleEdge(src, v, v, Position(0, 0, z), Vector(0, 0, 1), Vector(r, 0, 0)));
        } else {
            face->MakeSurface<EditablePlaneData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0))->SetSurfaceId(1);
            Square sq(src);
            EditableLoopData* loop = face->AddLoop();
            for (EditableEdgeData* e : sq.e) loop->AddCoEdge(e);
        }
        auto body = Build(src);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        bool const before = CoedgeAt(l, 0)->sense();
        std::size_t const live = KRV::testing::live_entity_count();
        KRV::testing::set_call_log_enabled(true);
        body->FixSingleLoopFaces();
        EXPECT_EQ(KRV::testing::call_count("ZKI_QUERY::is_loop_external"), c.asked ? 1 : 0);
        KRV::testing::reset();
        EXPECT_EQ(CoedgeAt(l, 0)->sense(), c.asked ? !before : before);
        ExpectClosedRing(l);
        EXPECT_EQ(KRV::testing::live_entity_count(), live);  // the temporary face is gone
    }
}

// The face's small tests: starts on the surface, range against a box, sphere or torus.
TEST_F(SoliddefFaceBuild, SmallTests) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    EditableFaceData* flat = shell->AddFace();
    PatchSurface(flat)->SetSurfaceId(1);
    Square sq(src, 4.0);
    EditableLoopData* loop = flat->AddLoop();
    for (EditableEdgeData* e : sq.e) loop->AddCoEdge(e);
    EditableFaceData* lifted = AddPlaneFace(shell, Position(0, 0, 1e-3), Vector(0, 0, 1), Vector(1, 0, 0), 2);
    EditableLoopData* liftedLoop = lifted->AddLoop();
    for (EditableEdgeData* e : sq.e) liftedLoop->AddCoEdge(e);
    EditableFaceData* ball = shell->AddFace();
    ball->MakeSurface<EditableSphereData>(Position(9, 0, 0), 1.0, Vector(1, 0, 0), Vector(0, 0, 1))->SetSurfaceId(3);
    auto body = Build(src);
    ASSERT_EQ(body->Faces().size(), 3u);
    SoliddefFace* patch = FaceAt(*body, 0);
    EXPECT_TRUE(patch->CoedgeStartsLieOnSurface());
    EXPECT_FALSE(FaceAt(*body, 1)->CoedgeStartsLieOnSurface());  // the square lies 1e-3 below
    KRV::interval const unit(0, 1);
    EXPECT_FALSE(patch->RangeDiffersFrom(KRV::par_box(unit, unit)));
    EXPECT_FALSE(patch->RangeDiffersFrom(KRV::par_box(unit, KRV::interval(0, 1 + 1e-10))));
    EXPECT_TRUE(patch->RangeDiffersFrom(KRV::par_box(unit, KRV::interval(0, 1 + 1e-6))));
    EXPECT_FALSE(patch->IsOnSphereOrTorus());
    EXPECT_TRUE(FaceAt(*body, 2)->IsOnSphereOrTorus());
}

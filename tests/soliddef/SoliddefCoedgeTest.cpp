// Coedges of a solid definition: partners across faces, coedges inserted for split edges,
// detaching, source parameter-space curves and the point queries on a coedge's curve.

#include "SoliddefFixture.h"

#include <gvx/EditableCurveData.h>
#include <gvx/Exception.h>
#include <krv/bspline.h>
#include <krv/geometry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

using namespace GVX;
using namespace soliddef_test;

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<SoliddefCoedge*> AllCoedges(SoliddefBody const& body) {
    std::vector<SoliddefCoedge*> all;
    for (std::size_t f = 0; f < body.Faces().size(); ++f)
        for (std::size_t l = 0; l < FaceAt(body, f)->Loops().size(); ++l)
            for (std::size_t c = 0; c < LoopAt(FaceAt(body, f), l)->Coedges().size(); ++c)
                all.push_back(CoedgeAt(LoopAt(FaceAt(body, f), l), c));
    return all;
}

// Each coedge ends where the next one starts, all the way round.
void ExpectChained(SoliddefLoop const* loop) {
    for (std::size_t i = 0; i < loop->Coedges().size(); ++i) {
        SoliddefCoedge* c = CoedgeAt(loop, i);
        EXPECT_EQ(c->Next(), CoedgeAt(loop, (i + 1) % loop->Coedges().size())) << i;
        EXPECT_EQ(c->Next()->Previous(), c) << i;
        EXPECT_EQ(c->End(), c->Next()->Start()) << i;
    }
}

}  // namespace

// Every kernel entity a test makes is gone again when it ends.
class SoliddefCoedges : public KernelGeometryTest {};

// On a closed cube every coedge's partner is the other face's use of the same edge,
// running the other way; each edge records the coedge made last.
TEST_F(SoliddefCoedges, PartnersAcrossFacesOfTheCube) {
    EditableBodyData src;
    AddUnitCube(src);
    auto body = Build(src);
    ASSERT_EQ(body->Faces().size(), 6u);
    EXPECT_EQ(body->EdgeList().size(), 12u);
    EXPECT_EQ(body->VertexList().size(), 8u);
    std::vector<SoliddefCoedge*> const all = AllCoedges(*body);
    ASSERT_EQ(all.size(), 24u);
    std::set<SoliddefEdge*> recorded;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SoliddefCoedge* c = all[i];
        ASSERT_NE(c->Partner(), nullptr) << i;
        EXPECT_EQ(c->Partner()->Partner(), c);
        EXPECT_EQ(c->Partner()->Edge(), c->Edge());
        EXPECT_NE(c->Partner()->Loop()->Face(), c->Loop()->Face());
        EXPECT_EQ(c->Start(), c->Partner()->End());
        EXPECT_EQ(c->user_ptr(), static_cast<void*>(const_cast<ICoEdgeData*>(c->Source())));
        // Faces are built in order: the partner seen later is the one recorded.
        std::size_t const j = std::find(all.begin(), all.end(), c->Partner()) - all.begin();
        EXPECT_EQ(c->Edge()->Coedge(), i > j ? c : c->Partner());
        recorded.insert(c->Edge());
    }
    EXPECT_EQ(recorded.size(), 12u);
    for (std::size_t f = 0; f < 6; ++f) ExpectChained(LoopAt(FaceAt(*body, f), 0));

    // A dropped coedge hands its edge to its partner and leaves it without partner.
    SoliddefCoedge* dropped = all[0];
    SoliddefCoedge* kept = dropped->Partner();
    dropped->Detach();
    EXPECT_EQ(kept->Partner(), nullptr);
    EXPECT_EQ(dropped->Edge()->Coedge(), kept);
}

// An edge whose curve came in two pieces is split; the coedge for the new edge follows a
// forward coedge and precedes a reversed one, so that the loop still runs through.
TEST_F(SoliddefCoedges, SplitEdgeCoedgeStandsWhereItsPieceIsMet) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed coedge" : "forward coedge");
        EditableBodyData src;
        EditableFaceData* f = AddPlaneFace(FirstShell(src), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableVertexData* a = src.AddVertex(Position(2, 0, 0));
        EditableVertexData* b = src.AddVertex(Position(-2, 0, 0));
        EditableEdgeData* arc = src.AddEdge(a, b);
        auto* circle = new EditableEllipseData(Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0), 1.0, arc);
        arc->MakeCurve<EditableCompositeCurveData>(std::vector<EditableCompositeCurveData::Component>{
            {circle, false, 0.0, kPi / 2, 1}, {circle, false, kPi / 2, kPi, 1}});
        EditableLoopData* loop = f->AddLoop();
        if (!reversed) {
            loop->AddCoEdge(arc);
            loop->AddCoEdge(AddLineEdge(src, b, a));
        } else {
            loop->AddCoEdge(AddLineEdge(src, a, b));
            loop->AddCoEdge(arc, true);
        }

        auto body = Build(src);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        ASSERT_EQ(l->Coedges().size(), 3u);
        ExpectChained(l);
        // The loop starts with its first source coedge; the new coedge is the second.
        SoliddefCoedge* inserted = CoedgeAt(l, 1);
        SoliddefCoedge* split = CoedgeAt(l, reversed ? 2 : 0);
        EXPECT_EQ(inserted->Source(), nullptr);
        EXPECT_EQ(inserted->user_ptr(), inserted->Edge());
        EXPECT_EQ(inserted->Edge()->Coedge(), inserted);
        EXPECT_EQ(inserted->sense(), reversed);
        EXPECT_EQ(split->sense(), reversed);
        EXPECT_NE(split->Source(), nullptr);
        EXPECT_NE(inserted->Edge(), split->Edge());
        // The new edge carries the second piece, from the joint at (0, 2, 0) to b.
        KRV::position const joint = inserted->Edge()->Start()->Position();
        EXPECT_NEAR(joint.x(), 0.0, 1e-9);
        EXPECT_NEAR(joint.y(), 2.0, 1e-9);
        EXPECT_EQ(split->Edge()->End(), inserted->Edge()->Start());
    }
}

// A coedge made for a closed new edge runs with it, whatever the split coedge's sense: a
// closed edge has no other end to start from.
TEST_F(SoliddefCoedges, CoedgeOnAClosedNewEdgeRunsWithIt) {
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "reversed coedge" : "forward coedge");
        EditableBodyData src;
        EditableFaceData* f = AddPlaneFace(FirstShell(src), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableVertexData* v = src.AddVertex(Position(2, 0, 0));
        f->AddLoop()->AddCoEdge(AddCircleEdge(src, v, v, Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0)),
                                clockwise);
        auto body = Build(src);
        SoliddefLoop* l = LoopAt(FaceAt(*body, 0), 0);
        SoliddefCoedge* c = CoedgeAt(l, 0);
        ASSERT_EQ(c->sense(), clockwise);
        SoliddefVertex* at = c->Start();
        SoliddefEdge* closed = body->NewEdge(at, at, KRV::curve_const_xs(c->Edge()->Curve()->geometry()).make_copy());
        SoliddefCoedge* inserted = SoliddefCoedge::InsertForSplitEdge(c, closed);
        EXPECT_FALSE(inserted->sense());
        EXPECT_EQ(closed->Coedge(), inserted);
        ASSERT_EQ(l->Coedges().size(), 2u);
        // The loop of one coedge now runs through both.
        EXPECT_EQ(c->Next(), inserted);
        EXPECT_EQ(c->Previous(), inserted);
        EXPECT_EQ(CoedgeAt(l, 1), inserted);
    }
}

// Framework NURBS data as a kernel 2-D B-spline: weights only for rational data; any
// failing getter gives no curve.
TEST_F(SoliddefCoedges, NurbsDataBecomeParameterSpaceCurves) {
    EditableNurbsCurveData line(1, {0, 0, 1, 1}, {Position(0, 0, 7), Position(2, 1, 7)});
    EditableNurbsCurveData arc(2, {0, 0, 0, 1, 1, 1}, {Position(1, 0, 0), Position(1, 1, 0), Position(0, 1, 0)},
                               {1.0, std::sqrt(0.5), 1.0});
    struct Case {
        char const* name;
        EditableNurbsCurveData* data;
        bool rational;
        int count;
    } const cases[] = {{"line", &line, false, 2}, {"quarter circle", &arc, true, 3}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        bs2_curve_def* bs = MakeBs2CurveFromNurbsData(c.data);
        ASSERT_NE(bs, nullptr);
        KRV::bs2_curve_xs xs(bs);
        EXPECT_EQ(xs.rational(), c.rational);
        ASSERT_EQ(xs.num_control_points(), c.count);
        std::vector<KRV::par_pos> points(static_cast<std::size_t>(c.count));
        xs.control_points(points.data());
        EXPECT_DOUBLE_EQ(points[1].u(), c.rational ? 1.0 : 2.0);
        EXPECT_DOUBLE_EQ(points[1].v(), 1.0);
        if (c.rational) {
            std::vector<double> w(3);
            xs.weights(w.data());
            EXPECT_NEAR(w[1], std::sqrt(0.5), 1e-15);
            // The rational quarter circle: its middle lies on the unit circle.
            KRV::par_pos mid;
            ASSERT_GE(xs.evaluate(0.5, mid), 0);
            EXPECT_NEAR(std::hypot(mid.u(), mid.v()), 1.0, 1e-12);
        }
        xs.destroy();
    }
    for (char const* getter : {"Degree", "IsRational", "NumberOfControlPts", "ControlPoint", "NumberOfKnots", "Knot"}) {
        EditableNurbsCurveData failing(1, {0, 0, 1, 1}, {Position(0, 0, 0), Position(1, 0, 0)});
        failing.SetStatus(getter, kDataFailure);
        EXPECT_EQ(MakeBs2CurveFromNurbsData(&failing), nullptr) << getter;
    }
    EXPECT_EQ(MakeBs2CurveFromNurbsData(nullptr), nullptr);
}

// A triangle whose first edge lies on an intersection curve with the given first
// parameter-space curve; with source parameter-space curves wanted, its coedge takes it.
TEST_F(SoliddefCoedges, SourceParameterSpaceCurveOnlyFromIntersectionCurvesWithNurbs) {
    struct Case {
        char const* name;
        bool intersection;
        bool nurbsFirst;
        bool expected;
    } const cases[] = {
        {"intersection curve with a NURBS parameter-space curve", true, true, true},
        {"intersection curve with a straight parameter-space curve", true, false, false},
        {"plain straight", false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EditableBodyData src;
        EditableFaceData* f = AddPlaneFace(FirstShell(src), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableVertexData* v0 = src.AddVertex(Position(0, 0, 0));
        EditableVertexData* v1 = src.AddVertex(Position(4, 0, 0));
        EditableVertexData* v2 = src.AddVertex(Position(0, 3, 0));
        EditableEdgeData* e0 = src.AddEdge(v0, v1);
        if (c.intersection) {
            auto* model = new EditableStraightData(Position(0, 0, 0), Vector(1, 0, 0), e0);
            ICurveData* first = nullptr;
            if (c.nurbsFirst)
                first = new EditableNurbsCurveData(1, {0, 0, 4, 4}, {Position(0, 0, 0), Position(4, 0, 0)}, {}, e0);
            else
                first = new EditableStraightData(Position(0, 0, 0), Vector(1, 0, 0), e0);
            e0->MakeCurve<EditableIntCurveData>(model)->SetParameterSpaceCurves(first, nullptr);
        } else {
            e0->MakeCurve<EditableStraightData>(Position(0, 0, 0), Vector(1, 0, 0));
        }
        EditableLoopData* loop = f->AddLoop();
        loop->AddCoEdge(e0);
        loop->AddCoEdge(AddLineEdge(src, v1, v2));
        loop->AddCoEdge(AddLineEdge(src, v2, v0));

        SoliddefSettings settings;
        settings.SetWantUseSourcePCurves(true);
        auto body = Build(src, &settings);
        SoliddefCoedge* coedge = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 0);
        ASSERT_NE(coedge, nullptr);
        EXPECT_EQ(coedge->PCurve() != nullptr, c.expected);
        bs2_curve_def* made = coedge->MakeSourcePCurve();
        EXPECT_EQ(made != nullptr, c.expected);
        if (made) {
            EXPECT_EQ(KRV::bs2_curve_xs(made).num_control_points(), 2);
            KRV::bs2_curve_xs::destroy(made);
        }
        // A source that cannot give its edge or the edge's curve fails the build.
        auto* data = static_cast<EditableCoEdgeData*>(const_cast<ICoEdgeData*>(coedge->Source()));
        e0->SetStatus("Curve", kDataFailure);
        EXPECT_EQ(FailureText([&] { coedge->MakeSourcePCurve(); }), "No edge curve.");
        data->SetStatus("Edge", kDataFailure);
        EXPECT_EQ(FailureText([&] { coedge->MakeSourcePCurve(); }), "No coedge edge.");
    }
}

// The mid point between a coedge's vertices on its curve, and feet of points on it that
// lie between the vertices (either way round); a foot beyond a vertex is refused.
TEST_F(SoliddefCoedges, MidPointAndFootPointsOnTheCoedgeCurve) {
    EditableBodyData src;
    EditableFaceData* f = AddPlaneFace(FirstShell(src), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
    EditableVertexData* right = src.AddVertex(Position(2, 0, 0));
    EditableVertexData* top = src.AddVertex(Position(0, 2, 0));
    // A half circle curve used by an edge over its first quarter only.
    EditableEdgeData* arc = src.AddEdge(right, top);
    arc->MakeCurve<EditableEllipseData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0), 1.0)
        ->SetRange(Interval(Interval::kIntervalFinite, 0.0, kPi));
    EditableEdgeData* chord = AddLineEdge(src, right, top);
    EditableLoopData* loop = f->AddLoop();
    loop->AddCoEdge(arc);
    loop->AddCoEdge(chord, true);
    auto body = Build(src);
    SoliddefCoedge* onArc = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 0);
    SoliddefCoedge* onChord = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 1);
    ASSERT_TRUE(onChord->sense());

    Position p;
    ASSERT_TRUE(CoedgeCurveMidPoint(onArc, p));
    EXPECT_NEAR(p.X(), std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(p.Y(), std::sqrt(2.0), 1e-9);
    ASSERT_TRUE(CoedgeCurveMidPoint(onChord, p));
    EXPECT_NEAR(p.X(), 1.0, 1e-9);
    EXPECT_NEAR(p.Y(), 1.0, 1e-9);

    struct Case {
        char const* name;
        SoliddefCoedge* coedge;
        Position point;
        bool found;
        Position foot;
    } const cases[] = {
        {"arc, between its vertices", onArc, {3, 3, 0}, true, {std::sqrt(2.0), std::sqrt(2.0), 0}},
        {"arc, on the curve beyond its end vertex", onArc, {-3, 3, 0}, false, {}},
        {"reversed chord, between its vertices", onChord, {2, 2, 1}, true, {1, 1, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Position foot(9, 9, 9);
        EXPECT_EQ(CoedgeCurveFootPoint(c.coedge, c.point, foot), c.found);
        if (c.found) {
            EXPECT_NEAR(foot.DistanceTo(c.foot), 0.0, 1e-7);
        }
    }
    EXPECT_FALSE(CoedgeCurveMidPoint(nullptr, p));
}

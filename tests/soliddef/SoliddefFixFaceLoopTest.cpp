// The loop orientation fixers: bands between two separation loops on surfaces periodic
// in one direction, and single-loop caps beside torus bands. Each body is built twice,
// with and without the source's request to fix loops, and the loops whose edges changed
// sense are the ones the fixers reversed.

#include "SoliddefFixture.h"
#include "soliddef/SoliddefFixFaceLoop.h"

#include <gvx/EditableCurveData.h>
#include <gvx/EditableMixInData.h>
#include <gvx/EditableSurfaceData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace GVX;
using namespace soliddef_test;

namespace {

constexpr double kPi = std::numbers::pi;

Position OnCircle(double radius, double angle, double z) {
    return Position(radius * std::cos(angle), radius * std::sin(angle), z);
}

// A closed circle edge about the z axis at height z, with its vertex at `angle`; the loop
// runs counterclockwise seen from +z unless `clockwise`.
void AddCircleLoop(EditableBodyData& src, EditableFaceData* face, double radius, double z, double angle,
                   bool clockwise) {
    EditableVertexData* v = src.AddVertex(OnCircle(radius, angle, z));
    EditableEdgeData* e = AddCircleEdge(src, v, v, Position(0, 0, z), Vector(0, 0, 1), Vector(radius, 0, 0));
    face->AddLoop()->AddCoEdge(e, clockwise);
}

// A four-sided patch on the unit cylinder between heights z0 and z1 and angles a0 < a1.
void AddPatchLoop(EditableBodyData& src, EditableFaceData* face, double a0, double a1, double z0, double z1) {
    EditableVertexData* p[4] = {src.AddVertex(OnCircle(1, a0, z0)), src.AddVertex(OnCircle(1, a1, z0)),
                                src.AddVertex(OnCircle(1, a1, z1)), src.AddVertex(OnCircle(1, a0, z1))};
    EditableEdgeData* bottom = AddCircleEdge(src, p[0], p[1], Position(0, 0, z0), Vector(0, 0, 1), Vector(1, 0, 0));
    EditableEdgeData* top = AddCircleEdge(src, p[3], p[2], Position(0, 0, z1), Vector(0, 0, 1), Vector(1, 0, 0));
    EditableLoopData* loop = face->AddLoop();
    loop->AddCoEdge(bottom);
    loop->AddCoEdge(AddLineEdge(src, p[1], p[2]));
    loop->AddCoEdge(top, true);
    loop->AddCoEdge(AddLineEdge(src, p[3], p[0]));
}

using Describe = std::function<void(EditableLoopFixBodyData&)>;

// Per face and loop: whether the fixers reversed it (its first edge changed sense and
// its coedges run in the opposite order).
std::vector<std::vector<bool>> ReversedLoops(Describe const& describe) {
    EditableLoopFixBodyData src;
    describe(src);
    auto a = Build(src);
    src.SetFixLoopOrientation(false);
    auto b = Build(src);
    std::vector<std::vector<bool>> reversed;
    for (std::size_t f = 0; f < a->Faces().size(); ++f) {
        reversed.emplace_back();
        for (std::size_t l = 0; l < FaceAt(*a, f)->Loops().size(); ++l) {
            SoliddefLoop* la = LoopAt(FaceAt(*a, f), l);
            SoliddefLoop* lb = LoopAt(FaceAt(*b, f), l);
            // The same source coedge in both builds (a reversal also reverses the list).
            SoliddefCoedge* ca = CoedgeAt(la, 0);
            SoliddefCoedge* cb = nullptr;
            for (std::size_t i = 0; i < lb->Coedges().size(); ++i)
                if (CoedgeAt(lb, i)->Source() == ca->Source()) cb = CoedgeAt(lb, i);
            EXPECT_NE(cb, nullptr);
            if (!cb) return {};
            bool const flipped = ca->Edge()->sense() != cb->Edge()->sense();
            reversed.back().push_back(flipped);
            // The coedges keep their senses; a reversed loop runs its coedges the other way.
            EXPECT_EQ(ca->sense(), cb->sense());
            if (la->Coedges().size() > 2) {
                EXPECT_EQ(ca->Next()->Source(), flipped ? cb->Previous()->Source() : cb->Next()->Source());
            }
        }
    }
    return reversed;
}

enum class Band { kCylinder, kRevolved };

// A band of the unit cylinder about z from height 0 to 2 (a cone of angle 0, periodic in
// v; or a line revolved about the axis, periodic in u).
EditableFaceData* AddBandFace(EditableBodyData& src, Band kind, bool reversedFace) {
    EditableFaceData* f = FirstShell(src)->AddFace();
    if (kind == Band::kCylinder) {
        f->MakeSurface<EditableConeData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0, 0.0)->SetSurfaceId(1);
    } else {
        auto* profile = new EditableStraightData(Position(1, 0, 0), Vector(0, 0, 1), f);
        profile->SetRange(Interval(Interval::kIntervalFinite, 0.0, 2.0));
        f->MakeSurface<EditableRevolvedSurfaceData>(profile, Position(0, 0, 0), Vector(0, 0, 1))->SetSurfaceId(1);
    }
    f->SetReversed(reversedFace);
    return f;
}

}  // namespace

// Every kernel entity a test makes is gone again when it ends.
class SoliddefLoopFixers : public KernelGeometryTest {};

// Two circles round a band: the loop crossing the seam higher up must end running in
// decreasing periodic parameter. Which loop that reverses depends on the periodic
// direction, the surface's handedness and the face's sense.
TEST_F(SoliddefLoopFixers, BandLoopsAreMadeToRunOppositeWays) {
    struct Case {
        char const* name;
        Band kind;
        bool reversedFace;
        bool topClockwise;
        double vertexAngle;
        std::vector<bool> reversed;  // bottom loop, top loop
    } const cases[] = {
        {"cylinder", Band::kCylinder, false, false, 0.0, {false, true}},
        {"cylinder, vertices off the seam", Band::kCylinder, false, false, kPi / 3, {false, true}},
        {"cylinder, reversed face", Band::kCylinder, true, false, 0.0, {true, false}},
        {"cylinder, loops already opposite", Band::kCylinder, false, true, 0.0, {false, false}},
        {"revolved line", Band::kRevolved, false, false, 0.0, {false, true}},
        {"revolved line, vertices off the seam", Band::kRevolved, false, false, 2.0, {false, true}},
        {"revolved line, reversed face", Band::kRevolved, true, false, 0.0, {true, false}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto reversed = ReversedLoops([&](EditableLoopFixBodyData& src) {
            EditableFaceData* f = AddBandFace(src, c.kind, c.reversedFace);
            AddCircleLoop(src, f, 1.0, 0.0, c.vertexAngle, false);
            AddCircleLoop(src, f, 1.0, 2.0, c.vertexAngle, c.topClockwise);
        });
        ASSERT_EQ(reversed.size(), 1u);
        EXPECT_EQ(reversed[0], c.reversed);
    }
}

// A loop whose polyline never reaches the seam, or crosses it twice, makes the fix give
// up for its face; one or three loops are never looked at.
TEST_F(SoliddefLoopFixers, BandsThatCannotBeOrderedAreLeftAlone) {
    struct Case {
        char const* name;
        std::function<void(EditableLoopFixBodyData&, EditableFaceData*)> loops;
    } const cases[] = {
        {"patch away from the seam",
         [](EditableLoopFixBodyData& s, EditableFaceData* f) {
             AddCircleLoop(s, f, 1.0, 0.0, 0.0, false);
             AddPatchLoop(s, f, kPi / 4, 3 * kPi / 4, 0.5, 1.5);
         }},
        {"patch across the seam",
         [](EditableLoopFixBodyData& s, EditableFaceData* f) {
             AddCircleLoop(s, f, 1.0, 0.0, 0.0, false);
             AddPatchLoop(s, f, -kPi / 4, kPi / 4, 0.5, 1.5);
         }},
        {"one loop", [](EditableLoopFixBodyData& s, EditableFaceData* f) { AddCircleLoop(s, f, 1.0, 2.0, 0.0, false); }},
        {"three loops",
         [](EditableLoopFixBodyData& s, EditableFaceData* f) {
             for (double z : {0.0, 1.0, 2.0}) AddCircleLoop(s, f, 1.0, z, 0.0, false);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto reversed = ReversedLoops([&](EditableLoopFixBodyData& src) {
            c.loops(src, AddBandFace(src, Band::kCylinder, false));
        });
        ASSERT_EQ(reversed.size(), 1u);
        EXPECT_EQ(reversed[0], std::vector<bool>(reversed[0].size(), false));
    }
}

// A torus band between its top circle and its outer equator beside a planar cap on the top
// circle: the cap's loop is made to run counterclockwise in the plane's parameters, as
// seen through the cap face's sense.
TEST_F(SoliddefLoopFixers, CapBesideTorusBandRunsCounterclockwise) {
    struct Case {
        char const* name;
        bool capClockwise;
        bool capReversed;
        bool expected;
    } const cases[] = {
        {"counterclockwise cap", false, false, false},
        {"clockwise cap", true, false, true},
        {"counterclockwise cap on a reversed face", false, true, true},
        {"clockwise cap on a reversed face", true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto reversed = ReversedLoops([&](EditableLoopFixBodyData& src) {
            EditableShellData* shell = FirstShell(src);
            EditableFaceData* band = shell->AddFace();
            band->MakeSurface<EditableTorusData>(Position(0, 0, 0), Vector(0, 0, 1), 3.0, 1.0, Vector(1, 0, 0))->SetSurfaceId(1);
            EditableVertexData* vt = src.AddVertex(Position(3, 0, 1));
            EditableVertexData* ve = src.AddVertex(Position(4, 0, 0));
            EditableEdgeData* top = AddCircleEdge(src, vt, vt, Position(0, 0, 1), Vector(0, 0, 1), Vector(3, 0, 0));
            EditableEdgeData* equator = AddCircleEdge(src, ve, ve, Position(0, 0, 0), Vector(0, 0, 1), Vector(4, 0, 0));
            band->AddLoop()->AddCoEdge(top, true);
            band->AddLoop()->AddCoEdge(equator);
            EditableFaceData* cap = AddPlaneFace(shell, Position(0, 0, 1), Vector(0, 0, 1), Vector(1, 0, 0), 2);
            cap->SetReversed(c.capReversed);
            cap->AddLoop()->AddCoEdge(top, c.capClockwise);
        });
        ASSERT_EQ(reversed.size(), 2u);
        // The cap's loop is reversed through its edge's sense, which the band's top loop
        // shares: it turns with it. The equator loop is left alone.
        EXPECT_EQ(reversed[0], std::vector<bool>({c.expected, false}));
        EXPECT_EQ(reversed[1], std::vector<bool>({c.expected}));
    }
}

// The seam walk over parameter points (p periodic with period 2 pi from 0, q the height).
TEST_F(SoliddefLoopFixers, SeamCrossingOfParameterPoints) {
    using Fix = SoliddefFixPeriodicSeparationLoop;
    struct Case {
        char const* name;
        std::vector<KRV::par_pos> points;  // (p, q)
        bool found;
        double height;
        bool increasing;
    } const cases[] = {
        {"point on the seam", {{1, 5}, {2 * kPi, 7}, {1, 9}}, true, 7, true},
        {"step across the seam upwards", {{6, 0}, {0.5, 2}}, true, (2 * kPi - 6) * 2 / (0.5 + 2 * kPi - 6), true},
        {"step across the seam downwards", {{0.5, 1}, {6, 1}}, true, 1, false},
        {"never reaches the seam", {{1, 0}, {2, 0}, {3, 0}}, false, 0, false},
        {"crosses twice", {{6, 0}, {0.5, 0}, {6, 1}}, false, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Fix::SeamCrossing crossing;
        ASSERT_EQ(Fix::WalkSeamCrossings(c.points, true, 0.0, 2 * kPi, crossing), c.found);
        if (!c.found) continue;
        EXPECT_NEAR(crossing.height, c.height, 1e-12);
        EXPECT_EQ(crossing.increasing, c.increasing);
    }
    EXPECT_DOUBLE_EQ(SoliddefFixFaceLoop::NearestPeriodicValue(0.1, 6.0, 2 * kPi), 0.1 + 2 * kPi);
    EXPECT_DOUBLE_EQ(SoliddefFixFaceLoop::NearestPeriodicValue(6.0, 0.1, 2 * kPi), 6.0 - 2 * kPi);
    EXPECT_DOUBLE_EQ(SoliddefFixFaceLoop::NearestPeriodicValue(3.0, 1.0, 2 * kPi), 3.0);
}

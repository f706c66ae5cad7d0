// The solid-definition body and its build driver: lumps and shells per settings, shared
// edges and partners, faces reversed by their shell or dropped without surface, edges
// split at curve pieces, ids of made objects, the topology pass's failure texts and the
// release of everything a failed build made.

#include "SoliddefFixture.h"

#include <gvx/Assert.h>
#include <gvx/EditableCurveData.h>
#include <gvx/EditableMixInData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/Exception.h>
#include <krv/geometry.h>
#include <krv/testing.h>

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <set>
#include <string>

using namespace GVX;
using namespace soliddef_test;

namespace {

constexpr double kPi = std::numbers::pi;

// Answers failure from the n-th call of a getter on (1-based), counted per getter.
class Countdown {
public:
    void FailFrom(std::string const& getter, int call) { m_failFrom[getter] = call; }
    bool Fails(char const* getter) const {
        int const n = ++m_calls[getter];
        auto it = m_failFrom.find(getter);
        return it != m_failFrom.end() && n >= it->second;
    }

private:
    std::map<std::string, int> m_failFrom;
    mutable std::map<std::string, int> m_calls;
};

class CountdownShell : public EditableShellData, public Countdown {
public:
    explicit CountdownShell(IBaseData const* owner) : EditableShellData(owner) {}
    DataReturnCodeEnum NumberOfFaces(int& count) const override {
        return Fails("NumberOfFaces") ? kDataFailure : EditableShellData::NumberOfFaces(count);
    }
};

class CountdownFace : public EditableFaceData, public Countdown {
public:
    explicit CountdownFace(IBaseData const* owner) : EditableFaceData(owner) {}
    DataReturnCodeEnum NumberOfLoops(int& count) const override {
        return Fails("NumberOfLoops") ? kDataFailure : EditableFaceData::NumberOfLoops(count);
    }
};

// Members (not released by an owner): their own children are released with them.
class CountdownLump : public EditableLumpData, public Countdown {
public:
    CountdownLump() : EditableLumpData(nullptr), m_shell(nullptr) {}
    DataReturnCodeEnum NumberOfShells(int& count) const override {
        count = 1;
        return Fails("NumberOfShells") ? kDataFailure : kDataSuccess;
    }
    DataReturnCodeEnum Shell(int index, IShellData*& shell) const override {
        if (Fails("Shell") || index != 0) return kDataFailure;
        shell = const_cast<CountdownShell*>(&m_shell);
        return kDataSuccess;
    }
    CountdownShell& TheShell() { return m_shell; }

private:
    CountdownShell m_shell;
};

// A body of one lump and shell whose getters can be made to fail from a later call on:
// the geometry walk reads them first, the topology pass again.
class CountdownBody : public EditableBodyData, public Countdown {
public:
    CountdownBody() = default;
    DataReturnCodeEnum NumLumps(int& count) const override {
        count = 1;
        return Fails("NumLumps") ? kDataFailure : kDataSuccess;
    }
    DataReturnCodeEnum Lump(int index, ILumpData*& lump) const override {
        if (Fails("Lump") || index != 0) return kDataFailure;
        lump = const_cast<CountdownLump*>(&m_lump);
        return kDataSuccess;
    }
    CountdownLump& TheLump() { return m_lump; }
    CountdownShell* Shell() { return &m_lump.TheShell(); }

private:
    CountdownLump m_lump;
};

std::set<SoliddefEdge*> EdgesOf(SoliddefBody const& body) {
    std::set<SoliddefEdge*> edges;
    for (KRV::soliddef::stopology* e : body.EdgeList()) edges.insert(static_cast<SoliddefEdge*>(e));
    return edges;
}

class SoliddefBodyBuild : public KernelGeometryTest {};

}  // namespace

// The unit cube: six faces in source order, one edge per source edge and one vertex per
// source vertex; lumps and shells only as the settings ask.
TEST_F(SoliddefBodyBuild, LumpsAndShellsFollowTheSettings) {
    struct Case {
        char const* name;
        bool settings, lumps, shells;
        std::size_t lumpCount, shellCount;
    } const cases[] = {
        {"no settings", false, false, false, 0, 0},
        {"defaults", true, false, false, 0, 0},
        {"shells without lumps", true, false, true, 0, 0},
        {"lumps without shells", true, true, false, 1, 0},
        {"lumps and shells", true, true, true, 1, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EditableBodyData src;
        AddUnitCube(src);
        SoliddefSettings settings;
        settings.SetWantLumps(c.lumps);
        settings.SetWantShells(c.shells);
        auto body = Build(src, c.settings ? &settings : nullptr);
        ASSERT_EQ(body->Faces().size(), 6u);
        EXPECT_EQ(body->EdgeList().size(), 12u);
        EXPECT_EQ(body->VertexList().size(), 8u);
        EXPECT_EQ(body->SurfaceList().size(), 6u);
        EXPECT_EQ(body->user_ptr(), static_cast<IBodyData const*>(&src));
        EXPECT_EQ(body->owner(), nullptr);
        EditableShellData* shell = FirstShell(src);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(FaceAt(*body, i)->Source(), shell->Faces()[i]);
        int count = 0;
        KRV::soliddef::sface* const* first = nullptr;
        body->faces(count, first);
        EXPECT_EQ(count, 6);
        EXPECT_EQ(first[5], body->Faces()[5]);

        ASSERT_EQ(body->Lumps().size(), c.lumpCount);
        if (c.lumpCount == 0) continue;
        SoliddefLump* lump = body->Lumps()[0];
        EXPECT_EQ(lump->owner(), body.get());
        EXPECT_EQ(lump->type(), 0);
        ILumpData* srcLump = nullptr;
        src.Lump(0, srcLump);
        EXPECT_EQ(lump->user_ptr(), static_cast<ILumpData const*>(srcLump));
        ASSERT_EQ(lump->Shells().size(), c.shellCount);
        if (c.shellCount == 0) continue;
        SoliddefShell* s = lump->Shells()[0];
        EXPECT_EQ(s->owner(), lump);
        EXPECT_EQ(s->user_ptr(), static_cast<IShellData const*>(shell));
        ASSERT_EQ(s->Faces().size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(s->Faces()[i], FaceAt(*body, i));
    }
}

// A body of two lumps, the second with two shells: every source shell of every lump is
// read, each lump holds its own shells.
TEST_F(SoliddefBodyBuild, EveryLumpAndShellIsWalked) {
    EditableBodyData src;
    AddUnitCube(src);
    EditableLumpData* second = src.AddLump();
    for (int s = 0; s < 2; ++s) {
        EditableShellData* shell = second->AddShell();
        AddPlaneFace(shell, Position(5, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 10 + s);
        EditableVertexData* v = src.AddVertex(Position(5 + s, 1, 0));
        EditableEdgeData* circle = AddCircleEdge(src, v, v, Position(5 + s, 0, 0), Vector(0, 0, 1), Vector(0, 1, 0));
        shell->Faces()[0]->AddLoop()->AddCoEdge(circle);
    }
    SoliddefSettings settings;
    settings.SetWantLumps(true);
    settings.SetWantShells(true);
    auto body = Build(src, &settings);
    EXPECT_EQ(body->Faces().size(), 8u);
    ASSERT_EQ(body->Lumps().size(), 2u);
    EXPECT_EQ(body->Lumps()[0]->Shells().size(), 1u);
    ASSERT_EQ(body->Lumps()[1]->Shells().size(), 2u);
    EXPECT_EQ(body->Lumps()[1]->Shells()[1]->Faces().size(), 1u);
    EXPECT_EQ(body->Lumps()[1]->Shells()[1]->Faces()[0], FaceAt(*body, 7));
}

// Three faces on one source edge: one solid-definition edge; the first two coedges are
// partners, the third has none.
TEST_F(SoliddefBodyBuild, ThirdCoedgeOnOneEdgeStaysWithoutPartner) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    EditableVertexData* a = src.AddVertex(Position(0, 0, 0));
    EditableVertexData* b = src.AddVertex(Position(1, 0, 0));
    EditableEdgeData* shared = AddLineEdge(src, a, b);
    Position const apexes[] = {Position(0.5, 1, 0), Position(0.5, 0, 1), Position(0.5, -1, 0)};
    for (int k = 0; k < 3; ++k) {
        EditableVertexData* apex = src.AddVertex(apexes[k]);
        Vector const normal = Vector(1, 0, 0).Cross(apexes[k] - Position(0, 0, 0));
        EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), normal, Vector(1, 0, 0), 1 + k);
        EditableLoopData* loop = f->AddLoop();
        loop->AddCoEdge(shared);
        loop->AddCoEdge(AddLineEdge(src, b, apex));
        loop->AddCoEdge(AddLineEdge(src, apex, a));
    }
    auto body = Build(src);
    ASSERT_EQ(body->Faces().size(), 3u);
    SoliddefCoedge* first = CoedgeAt(LoopAt(FaceAt(*body, 0), 0), 0);
    SoliddefCoedge* second = CoedgeAt(LoopAt(FaceAt(*body, 1), 0), 0);
    SoliddefCoedge* third = CoedgeAt(LoopAt(FaceAt(*body, 2), 0), 0);
    EXPECT_EQ(first->Edge(), second->Edge());
    EXPECT_EQ(first->Edge(), third->Edge());
    EXPECT_EQ(first->Partner(), second);
    EXPECT_EQ(second->Partner(), first);
    EXPECT_EQ(third->Partner(), nullptr);
    EXPECT_EQ(EdgesOf(*body).size(), 7u);
}

// A face its shell marks reversed: its sense is flipped and its loop runs the other way
// (coedge senses flipped, next and previous exchanged), edges untouched.
TEST_F(SoliddefBodyBuild, FaceReversedByItsShell) {
    auto build = [](bool reversedInShell, EditableBodyData& src) {
        EditableShellData* shell = FirstShell(src);
        EditableFaceData* f = shell->AddFace(reversedInShell);
        f->MakeSurface<EditablePlaneData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0))->SetSurfaceId(1);
        EditableVertexData* v[3] = {src.AddVertex(Position(0, 0, 0)), src.AddVertex(Position(1, 0, 0)),
                                    src.AddVertex(Position(0, 1, 0))};
        EditableLoopData* loop = f->AddLoop();
        for (int k = 0; k < 3; ++k) loop->AddCoEdge(AddLineEdge(src, v[k], v[(k + 1) % 3]));
        return Build(src);
    };
    EditableBodyData plainSrc, turnedSrc;
    auto plain = build(false, plainSrc);
    auto turned = build(true, turnedSrc);
    SoliddefFace* p = FaceAt(*plain, 0);
    SoliddefFace* t = FaceAt(*turned, 0);
    EXPECT_FALSE(p->sense());
    EXPECT_TRUE(t->sense());
    SoliddefLoop* pl = LoopAt(p, 0);
    SoliddefLoop* tl = LoopAt(t, 0);
    ASSERT_EQ(tl->Coedges().size(), 3u);
    ExpectClosedRing(tl);
    for (std::size_t i = 0; i < 3; ++i) {
        SoliddefCoedge* a = CoedgeAt(pl, i);
        SoliddefCoedge* b = CoedgeAt(tl, 2 - i);  // the list runs the other way
        EXPECT_FALSE(a->sense());
        EXPECT_TRUE(b->sense());
        EXPECT_EQ(a->Edge()->sense(), b->Edge()->sense());
        EXPECT_EQ(a->Source()->Reversed(), b->Source()->Reversed());
        KRV::position const pa = a->Start()->Position(), pb = b->End()->Position();
        EXPECT_TRUE(SamePosition(pa, pb)) << i;
    }
}

// Faces whose surface getter fails are skipped without message, in both passes; a body of
// such faces only is an empty solid definition, not a failure.
TEST_F(SoliddefBodyBuild, FacesWithoutSurfaceAreDropped) {
    EditableBodyData src;
    AddUnitCube(src);
    FirstShell(src)->Faces()[2]->SetStatus("Surface", kDataFailure);
    auto body = Build(src);
    ASSERT_EQ(body->Faces().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NE(FaceAt(*body, i)->Source(), FirstShell(src)->Faces()[2]);
    EXPECT_EQ(body->SurfaceList().size(), 5u);

    EditableBodyData none;
    AddUnitCube(none);
    for (EditableFaceData* f : FirstShell(none)->Faces()) f->SetStatus("Surface", kDataFailure);
    auto empty = Build(none);
    EXPECT_TRUE(empty->Faces().empty());
    EXPECT_TRUE(empty->EdgeList().empty());
    EXPECT_TRUE(empty->CurveList().empty());
}

namespace {

// Two half discs on either side of the x axis sharing the diameter, given as a composite
// of three straight pieces; against its curve the diameter runs from right to left.
void AddHalfDiscsOnCompositeDiameter(EditableBodyData& src, bool againstCurve) {
    EditableShellData* shell = FirstShell(src);
    EditableVertexData* left = src.AddVertex(Position(-3, 0, 0));
    EditableVertexData* right = src.AddVertex(Position(3, 0, 0));
    EditableEdgeData* diameter = againstCurve ? src.AddEdge(right, left) : src.AddEdge(left, right);
    diameter->SetReversed(againstCurve);
    auto* line = new EditableStraightData(Position(-3, 0, 0), Vector(1, 0, 0), diameter);
    diameter->MakeCurve<EditableCompositeCurveData>(std::vector<EditableCompositeCurveData::Component>{
        {line, false, 0.0, 2.0, 0}, {line, false, 2.0, 4.0, 0}, {line, false, 4.0, 6.0, 0}});
    EditableEdgeData* upper = AddCircleEdge(src, right, left, Position(0, 0, 0), Vector(0, 0, 1), Vector(3, 0, 0));
    EditableEdgeData* lower = AddCircleEdge(src, left, right, Position(0, 0, 0), Vector(0, 0, 1), Vector(-3, 0, 0));
    EditableFaceData* top = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
    EditableLoopData* topLoop = top->AddLoop();
    topLoop->AddCoEdge(diameter, againstCurve);
    topLoop->AddCoEdge(upper);
    EditableFaceData* bottom = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 2);
    EditableLoopData* bottomLoop = bottom->AddLoop();
    bottomLoop->AddCoEdge(lower);
    bottomLoop->AddCoEdge(diameter, !againstCurve);
}

// The half discs built, the diameter split in three: two faces, five edges, and each
// face's loop (a, b) a closed ring of four coedges.
void ExpectHalfDiscsSplit(SoliddefBody& body, SoliddefLoop*& a, SoliddefLoop*& b) {
    ASSERT_EQ(body.Faces().size(), 2u);
    EXPECT_EQ(EdgesOf(body).size(), 5u);
    a = LoopAt(FaceAt(body, 0), 0);
    b = LoopAt(FaceAt(body, 1), 0);
    ASSERT_EQ(a->Coedges().size(), 4u);
    ASSERT_EQ(b->Coedges().size(), 4u);
    ExpectClosedRing(a);
    ExpectClosedRing(b);
}

}  // namespace

// An edge whose curve the importer answers in three pieces becomes three edges joined by
// two new vertices; both loops on it gain two coedges, paired as partners.
TEST_F(SoliddefBodyBuild, EdgeSplitAtItsCurvePieces) {
    EditableBodyData src;
    AddHalfDiscsOnCompositeDiameter(src, false);

    auto body = Build(src);
    SoliddefLoop *a = nullptr, *b = nullptr;
    ASSERT_NO_FATAL_FAILURE(ExpectHalfDiscsSplit(*body, a, b));
    EXPECT_EQ(body->VertexList().size(), 4u);
    int pieces = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        SoliddefCoedge* c = CoedgeAt(a, i);
        if (c->Edge()->Curve()->kind() != 0) continue;  // the arc
        ++pieces;
        ASSERT_NE(c->Partner(), nullptr);
        EXPECT_EQ(c->Partner()->Partner(), c);
        EXPECT_EQ(c->Partner()->Edge(), c->Edge());
        EXPECT_EQ(c->Partner()->Loop(), b);
        // Each piece runs two units along the diameter.
        double const length = KRV::distance(c->Edge()->Start()->Position(), c->Edge()->End()->Position());
        EXPECT_NEAR(length, 2.0, 1e-9);
    }
    EXPECT_EQ(pieces, 3);
    // The later pieces are the builder's own: no source behind them.
    std::set<IEdgeData const*> sources;
    for (SoliddefEdge* e : EdgesOf(*body)) sources.insert(e->Source());
    EXPECT_EQ(sources.count(nullptr), 1u);
    EXPECT_EQ(sources.size(), 4u);
}

// The same diameter given the other way round (from right to left, against its
// composite curve): each piece still becomes an edge two units long between its own
// ends, and the loops stay closed rings.
TEST_F(SoliddefBodyBuild, EdgeAgainstItsCurveSplitAtItsCurvePieces) {
    EditableBodyData src;
    AddHalfDiscsOnCompositeDiameter(src, true);

    auto body = Build(src);
    SoliddefLoop *a = nullptr, *b = nullptr;
    ASSERT_NO_FATAL_FAILURE(ExpectHalfDiscsSplit(*body, a, b));
    for (SoliddefLoop* l : {a, b})
        for (std::size_t i = 0; i < 4; ++i) {
            SoliddefCoedge* c = CoedgeAt(l, i);
            // Each coedge starts where the one before it ends.
            EXPECT_EQ(c->Start(), c->Previous()->End());
            SoliddefEdge* e = c->Edge();
            if (e->Curve()->kind() != 0) continue;
            EXPECT_NEAR(KRV::distance(e->Start()->Position(), e->End()->Position()), 2.0, 1e-9);
            // The edge's interval runs between its own vertices on its curve.
            KRV::interval const range = e->sense() ? -e->interval() : e->interval();
            KRV::position s, t;
            KRV::curve_const_xs(e->Curve()->geometry()).evaluate(range.start_pt(), s);
            KRV::curve_const_xs(e->Curve()->geometry()).evaluate(range.end_pt(), t);
            EXPECT_NEAR(KRV::distance(e->sense() ? t : s, e->Start()->Position()), 0.0, 1e-9);
            EXPECT_NEAR(KRV::distance(e->sense() ? s : t, e->End()->Position()), 0.0, 1e-9);
        }
}

// Made edges and vertices are filed beyond every source id: a face without loops made
// first (its natural loop makes four vertices and its side edges) does not capture the
// cube's vertices or edges that come later with the same small ids.
TEST_F(SoliddefBodyBuild, MadeObjectsTakeIdsBeyondSourceIds) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    EditableFaceData* sphere = shell->AddFace();
    sphere->MakeSurface<EditableSphereData>(Position(10, 0, 0), 1.0, Vector(1, 0, 0), Vector(0, 0, 1))->SetSurfaceId(7);
    AddUnitCube(src);
    auto body = Build(src);
    ASSERT_EQ(body->Faces().size(), 7u);
    EXPECT_EQ(body->VertexList().size(), 8u + 4u);
    std::size_t const sphereEdges = LoopAt(FaceAt(*body, 0), 0)->Coedges().size();
    EXPECT_GE(sphereEdges, 2u);
    EXPECT_EQ(EdgesOf(*body).size(), 12u + sphereEdges);
    for (std::size_t f = 1; f < 7; ++f) {
        SoliddefLoop* loop = LoopAt(FaceAt(*body, f), 0);
        ASSERT_EQ(loop->Coedges().size(), 4u);
        ExpectClosedRing(loop);
        for (std::size_t i = 0; i < 4; ++i) {
            SoliddefCoedge* c = CoedgeAt(loop, i);
            EXPECT_NE(c->Edge()->Source(), nullptr);
            EXPECT_NE(c->Start()->Source(), nullptr);
            KRV::position const p = c->Start()->Position();
            EXPECT_LT(p.x(), 1.5);  // a cube corner, not the sphere's
            EXPECT_NE(c->Partner(), nullptr);
        }
    }
}

// The topology pass's own texts: the geometry walk read the same getters successfully
// before (first call), the topology pass meets the failure.
TEST_F(SoliddefBodyBuild, TopologyFailureTexts) {
    struct Case {
        char const* text;
        void (*arm)(CountdownBody&);
    } const cases[] = {
        {"No lumps", [](CountdownBody& b) { b.FailFrom("NumLumps", 3); }},
        {"No lump", [](CountdownBody& b) { b.FailFrom("Lump", 3); }},
        {"No shells", [](CountdownBody& b) { b.TheLump().FailFrom("NumberOfShells", 3); }},
        {"No shell", [](CountdownBody& b) { b.TheLump().FailFrom("Shell", 3); }},
        {"No faces", [](CountdownBody& b) { b.Shell()->FailFrom("NumberOfFaces", 3); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        CountdownBody src;
        EditableShellData* shell = src.Shell();
        EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableVertexData* v = src.AddVertex(Position(1, 0, 0));
        f->AddLoop()->AddCoEdge(AddCircleEdge(src, v, v, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0)));
        c.arm(src);
        AssertOption::ResetReports();
        EXPECT_EQ(BuildFailure(src), c.text);
        EXPECT_GE(AssertOption::ReportCount(), 1u);  // the hook ran before the throw
    }
    SoliddefBody body(nullptr, nullptr);
    body.InsertSurface(3, nullptr);
    try {
        body.InsertSurface(3, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (GeneralException const& e) {
        EXPECT_STREQ(e.Text().Value(), "Cannot insert surface into map.");
    }
}

// A build that fails in the topology pass leaves curves and surfaces in the maps and
// faces in the list; deleting the body releases every kernel curve and surface it made.
TEST_F(SoliddefBodyBuild, DeletingAfterAFailedBuildReleasesEverything) {
    std::size_t const before = KRV::testing::live_entity_count();
    {
        CountdownBody src;
        EditableShellData* shell = src.Shell();
        AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        EditableVertexData* v = src.AddVertex(Position(1, 0, 0));
        shell->Faces()[0]->AddLoop()->AddCoEdge(
            AddCircleEdge(src, v, v, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0)));
        EditableFaceData* sphere = shell->AddFace();
        sphere->MakeSurface<EditableSphereData>(Position(5, 0, 0), 1.0, Vector(1, 0, 0), Vector(0, 0, 1))->SetSurfaceId(2);
        // The third face fails its loop count in the topology pass only.
        auto* broken = shell->AddFaceOf<CountdownFace>();
        broken->MakeSurface<EditablePlaneData>(Position(0, 0, 3), Vector(0, 0, 1), Vector(1, 0, 0))->SetSurfaceId(3);
        broken->AddLoop()->AddCoEdge(
            AddCircleEdge(src, v, v, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0)));
        broken->FailFrom("NumberOfLoops", 3);
        auto body = std::make_unique<SoliddefBody>(&src, nullptr);
        EXPECT_THROW(body->BuildSolidDefinition(), GeneralException);
        EXPECT_GT(KRV::testing::live_entity_count(), before);
    }
    EXPECT_EQ(KRV::testing::live_entity_count(), before);
}

// The loop fixers run when the body data asks for them, and only then.
TEST_F(SoliddefBodyBuild, LoopFixersRunOnRequestOfTheSource) {
    for (bool fix : {false, true}) {
        SCOPED_TRACE(fix ? "fix" : "no fix");
        EditableLoopFixBodyData src;
        src.SetFixLoopOrientation(fix);
        EditableShellData* shell = FirstShell(src);
        // A cylinder band between two circles that both run in increasing u.
        EditableFaceData* band = shell->AddFace();
        band->MakeSurface<EditableConeData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0, 0.0)
            ->SetSurfaceId(1);
        for (double z : {0.0, 2.0}) {
            EditableVertexData* v = src.AddVertex(Position(1, 0, z));
            band->AddLoop()->AddCoEdge(
                AddCircleEdge(src, v, v, Position(0, 0, z), Vector(0, 0, 1), Vector(1, 0, 0)));
        }
        auto body = Build(src);
        SoliddefFace* face = FaceAt(*body, 0);
        ASSERT_EQ(face->Loops().size(), 2u);
        bool const lowFlipped = CoedgeAt(LoopAt(face, 0), 0)->Edge()->sense();
        bool const highFlipped = CoedgeAt(LoopAt(face, 1), 0)->Edge()->sense();
        EXPECT_EQ(lowFlipped || highFlipped, fix);
        EXPECT_FALSE(lowFlipped && highFlipped);
    }
}

// Reaching every face through partners: a face whose coedges run the same way as their
// partners is turned round, then every face is reversed.
TEST_F(SoliddefBodyBuild, PropagateFaceOrientationAgreesNeighbours) {
    EditableBodyData src;
    AddUnitCube(src);
    auto body = Build(src);
    FaceAt(*body, 3)->Reverse();  // now disagrees with its neighbours
    std::vector<bool> senses;
    for (std::size_t i = 0; i < 6; ++i) senses.push_back(FaceAt(*body, i)->sense());
    body->PropagateFaceOrientation();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(FaceAt(*body, i)->sense()) << i;
    for (std::size_t f = 0; f < 6; ++f)
        for (std::size_t i = 0; i < 4; ++i) {
            SoliddefCoedge* c = CoedgeAt(LoopAt(FaceAt(*body, f), 0), i);
            EXPECT_EQ(c->Start(), c->Partner()->End());
        }
}

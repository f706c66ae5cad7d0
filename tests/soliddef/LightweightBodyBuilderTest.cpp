// Framework bodies copied into kernel bodies through their solid definitions: closed
// solids with their volume and ids, faces given reversed, lumps and shells, open coedges
// paired onto one edge, parameter-space curves, approximations and the failures.

#include "SoliddefFixture.h"

#include "support/RecordingEventManager.h"

#include <gvx/EditableCurveData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvxkrv/IBrepToLightweightKRVBody.h>
#include <gvxkrv/SoliddefConversion.h>
#include <krv/accessors.h>
#include <krv/bspline.h>
#include <krv/history.h>
#include <krv/operations.h>
#include <krv/testing.h>
#include <krv/testing_geometry.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

using namespace GVX;
using namespace soliddef_test;

namespace {

constexpr double kPi = std::numbers::pi;

// Source objects that give a data id and name: "<prefix><n>" and "name <n>".
template <class Base>
class Named : public Base {
public:
    using Base::Base;
    void Name(std::string id, std::u16string name) {
        id_ = std::move(id);
        name_ = std::move(name);
    }
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override {
        if (id_.empty()) return kDataNotProvided;
        id = UTF8String(id_);
        name = UTF16String(name_);
        return kDataSuccess;
    }

private:
    std::string id_;
    std::u16string name_;
};
using NamedBody = Named<EditableBodyData>;
using NamedFace = Named<EditableFaceData>;

// Axis-aligned box from `low` to `low + size` in the shell: 8 vertices, 12 shared
// straight edges, 6 named planar faces with loops counterclockwise seen from outside;
// `reversedInShell` marks every face turned round in the shell.
void AddBox(EditableBodyData& body, EditableShellData* shell, Position const& low, double size,
            bool reversedInShell = false, std::uint32_t firstSurfaceId = 1) {
    std::vector<EditableVertexData*> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(body.AddVertex(Position(low.X() + size * (i & 1), low.Y() + size * ((i >> 1) & 1),
                                            low.Z() + size * ((i >> 2) & 1))));
    struct Side {
        int corners[4];
        Vector normal, u;
    } const sides[] = {
        {{0, 2, 3, 1}, {0, 0, -1}, {0, 1, 0}}, {{4, 5, 7, 6}, {0, 0, 1}, {1, 0, 0}},
        {{0, 1, 5, 4}, {0, -1, 0}, {1, 0, 0}}, {{2, 6, 7, 3}, {0, 1, 0}, {0, 0, 1}},
        {{0, 4, 6, 2}, {-1, 0, 0}, {0, 0, 1}}, {{1, 3, 7, 5}, {1, 0, 0}, {0, 1, 0}},
    };
    std::map<std::pair<int, int>, EditableEdgeData*> edges;
    std::uint32_t id = firstSurfaceId;
    for (Side const& side : sides) {
        auto* f = shell->AddFaceOf<NamedFace>(reversedInShell);
        f->Name(std::string("F").append(std::to_string(id)), u"face " + std::u16string(1, char16_t(u'0' + id % 10)));
        f->MakeSurface<EditablePlaneData>(v[side.corners[0]]->Location(), side.normal, side.u)->SetSurfaceId(id++);
        EditableLoopData* loop = f->AddLoop();
        for (int k = 0; k < 4; ++k) {
            int const a = side.corners[k], b = side.corners[(k + 1) % 4];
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

// A cone frustum about the z axis, radius r0 at z = 0 and r1 at z = h, with its two
// caps: two circle edges of one vertex each, used by the side and by one cap each.
void AddCappedFrustum(EditableBodyData& body, double r0, double r1, double h) {
    EditableShellData* shell = FirstShell(body);
    EditableVertexData* bottom = body.AddVertex(Position(r0, 0, 0));
    EditableVertexData* top = body.AddVertex(Position(r1, 0, h));
    EditableEdgeData* low = AddCircleEdge(body, bottom, bottom, Position(0, 0, 0), Vector(0, 0, 1), Vector(r0, 0, 0));
    EditableEdgeData* high = AddCircleEdge(body, top, top, Position(0, 0, h), Vector(0, 0, 1), Vector(r1, 0, 0));
    EditableFaceData* side = shell->AddFace();
    side->MakeSurface<EditableConeData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(r0, 0, 0), 1.0,
                                        std::atan((r1 - r0) / h))
        ->SetSurfaceId(1);
    side->AddLoop()->AddCoEdge(low);
    side->AddLoop()->AddCoEdge(high, true);
    AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, -1), Vector(1, 0, 0), 2)->AddLoop()->AddCoEdge(low, true);
    AddPlaneFace(shell, Position(0, 0, h), Vector(0, 0, 1), Vector(1, 0, 0), 3)->AddLoop()->AddCoEdge(high);
}

// A cylinder of radius r about the z axis from z = 0 to z = h with its two caps.
void AddCappedCylinder(EditableBodyData& body, double r, double h) { AddCappedFrustum(body, r, r, h); }

// A cone about the z axis with its base of radius r at z = 0 and its apex at z = h: one
// circle edge, used by the side and by the base.
void AddPointedCone(EditableBodyData& body, double r, double h) {
    EditableShellData* shell = FirstShell(body);
    EditableVertexData* v = body.AddVertex(Position(r, 0, 0));
    EditableEdgeData* base = AddCircleEdge(body, v, v, Position(0, 0, 0), Vector(0, 0, 1), Vector(r, 0, 0));
    EditableFaceData* side = shell->AddFace();
    side->MakeSurface<EditableConeData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(r, 0, 0), 1.0, std::atan(-r / h))
        ->SetSurfaceId(1);
    side->AddLoop()->AddCoEdge(base);
    AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, -1), Vector(1, 0, 0), 2)->AddLoop()->AddCoEdge(base, true);
}

// A ball of radius r at the origin: one face without loops, whose natural loop runs up
// the seam and back.
void AddBall(EditableBodyData& body, double r) {
    FirstShell(body)->AddFace()->MakeSurface<EditableSphereData>(Position(0, 0, 0), r, Vector(1, 0, 0),
                                                                 Vector(0, 0, 1))->SetSurfaceId(1);
}

struct Counts {
    std::size_t lumps, shells, faces, edges, vertices, coedges = 0;
    // Coedges are compared only where a case gives them.
    friend bool operator==(Counts const& a, Counts const& b) {
        return a.lumps == b.lumps && a.shells == b.shells && a.faces == b.faces && a.edges == b.edges &&
               a.vertices == b.vertices && (a.coedges == 0 || b.coedges == 0 || a.coedges == b.coedges);
    }
    friend std::ostream& operator<<(std::ostream& os, Counts const& c) {
        return os << "{lumps " << c.lumps << ", shells " << c.shells << ", faces " << c.faces << ", edges "
                  << c.edges << ", vertices " << c.vertices << "}";
    }
};

Counts CountsOf(BODY* b) {
    return {KRV::entity_iterator<BODY, LUMP>(b).count(), KRV::entity_iterator<BODY, SHELL>(b).count(),
            KRV::entity_iterator<BODY, FACE>(b).count(), KRV::entity_iterator<BODY, EDGE>(b).count(),
            KRV::entity_iterator<BODY, VERTEX>(b).count(), KRV::entity_iterator<BODY, COEDGE>(b).count()};
}

std::size_t FacesOf(LUMP* l) { return KRV::entity_iterator<LUMP, FACE>(l).count(); }

// Each test in a fresh default stream, cleared afterwards with every body made.
class LightweightBodyBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        KRV::testing::reset();
        ZKI_HISTORY::get_default(saved_, false).set_checked();
        ASSERT_TRUE(ZKI_HISTORY::create(stream_).ok());
        ASSERT_TRUE(ZKI_HISTORY::set_default(stream_).ok());
    }
    void TearDown() override {
        ZKI_HISTORY::set_default(saved_).set_checked();
        ZKI_HISTORY::clear(stream_, true).set_checked();
        KRV::testing::reset();
    }
    // The body of one conversion (the settings may be null).
    BODY* Convert(IBodyData const& source, SoliddefSettings const* settings = nullptr) {
        IBrepToLightweightKRVBody convert(&source, settings, &events_);
        return convert;
    }
    GVXTest::RecordingEventManager events_;
    HISTORY_STREAM* stream_ = nullptr;

private:
    HISTORY_STREAM* saved_ = nullptr;
};

SoliddefSettings With(bool lumps, bool shells) {
    SoliddefSettings s;
    s.SetWantLumps(lumps);
    s.SetWantShells(shells);
    return s;
}

}  // namespace

// A box, a capped cylinder, a cone and a ball become valid closed solids with their
// volume; the body and every face carry the source's id and name (name first).
TEST_F(LightweightBodyBuilderTest, ClosedSourceBodiesBecomeValidClosedSolids) {
    struct Case {
        char const* name;
        void (*make)(NamedBody&);
        double volume;
        Counts counts;
        bool namedFaces;
    } const cases[] = {
        {"unit box", [](NamedBody& b) { AddBox(b, FirstShell(b), Position(0, 0, 0), 1.0); }, 1.0, {1, 1, 6, 12, 8},
         true},
        {"box of side 2 away from the origin", [](NamedBody& b) { AddBox(b, FirstShell(b), Position(5, -3, 2), 2.0); },
         8.0, {1, 1, 6, 12, 8}, true},
        {"capped cylinder", [](NamedBody& b) { AddCappedCylinder(b, 1.5, 2.0); }, kPi * 1.5 * 1.5 * 2.0,
         {1, 1, 3, 2, 2}, false},
        {"pointed cone", [](NamedBody& b) { AddPointedCone(b, 1.0, 2.0); }, kPi * 2.0 / 3.0, {1, 1, 2, 1, 1}, false},
        {"ball", [](NamedBody& b) { AddBall(b, 1.25); }, 4.0 * kPi * 1.25 * 1.25 * 1.25 / 3.0, {1, 1, 1, 1, 2}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NamedBody source;
        source.Name("B-17", u"Bracket");
        c.make(source);
        BODY* body = Convert(source);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(CountsOf(body), c.counts);
        EXPECT_TRUE(KRV::BODY_const_xs(body).is_closed_solid());
        EXPECT_TRUE(KRV::testing::is_valid(body));
        EXPECT_NEAR(KRV::testing::volume(body), c.volume, 1e-6 * c.volume);
        EXPECT_EQ(KRV::testing::dxids(body), (std::vector<DXID_DATA>{DXID_DATA("Bracket", "B-17")}));
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) {
            std::vector<DXID_DATA> ids = KRV::testing::dxids(f);
            if (!c.namedFaces) {
                EXPECT_TRUE(ids.empty());
                continue;
            }
            ASSERT_EQ(ids.size(), 1u);
            std::string const id = ids[0].dx_id();
            EXPECT_EQ(ids[0].dx_name(), "face " + id.substr(1));
        }
        EXPECT_TRUE(events_.Records().empty());
    }
}

// Faces the shell gives reversed make an inside-out copy that the volume check turns
// back; with source parameter-space curves asked for, no check runs and it stays so.
TEST_F(LightweightBodyBuilderTest, FacesGivenReversedAreTurnedBackUnlessSourcePCurvesAreUsed) {
    for (bool sourcePCurves : {false, true}) {
        SCOPED_TRACE(sourcePCurves ? "source p-curves" : "default settings");
        EditableBodyData source;
        AddBox(source, FirstShell(source), Position(0, 0, 0), 1.0, true);
        SoliddefSettings settings;
        settings.SetWantUseSourcePCurves(sourcePCurves);
        KRV::testing::set_call_log_enabled(true);
        KRV::testing::clear_call_log();
        BODY* body = Convert(source, &settings);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(KRV::testing::call_count("ZKI_FACET_ENTITY::compute"), sourcePCurves ? 0 : 1);
        EXPECT_NEAR(KRV::testing::volume(body), sourcePCurves ? -1.0 : 1.0, 1e-9);
        KRV::testing::set_call_log_enabled(false);
    }
}

// Without lumps every face lands in one lump and shell in the solid definition's order;
// with lumps (and shells, or without them) each source lump keeps its own.
TEST_F(LightweightBodyBuilderTest, LumpsAndShellsFollowTheSettings) {
    EditableBodyData source;
    AddBox(source, FirstShell(source), Position(0, 0, 0), 1.0);
    AddBox(source, source.AddLump()->AddShell(), Position(3, 0, 0), 1.0, false, 7);
    struct Case {
        char const* name;
        SoliddefSettings settings;
        Counts counts;
    } const cases[] = {
        {"no lumps", With(false, false), {1, 1, 12, 24, 16}},
        {"no lumps, shells asked alone", With(false, true), {1, 1, 12, 24, 16}},
        {"lumps and shells", With(true, true), {2, 2, 12, 24, 16}},
        {"lumps without shells", With(true, false), {2, 2, 12, 24, 16}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* body = Convert(source, &c.settings);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(CountsOf(body), c.counts);
        EXPECT_NEAR(KRV::testing::volume(body), 2.0, 1e-9);
        // Faces in source order: the first box's six, then the second's.
        std::size_t i = 0;
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) {
            KRV::box b;
            ASSERT_TRUE(ZKI_BBOX::get_box(f, b).ok());
            EXPECT_EQ(b.low().x() > 2.0, i++ >= 6);
        }
        if (c.settings.WantLumps()) {
            for (LUMP* l : KRV::entity_iterator<BODY, LUMP>(body)) EXPECT_EQ(FacesOf(l), 6u);
        }
    }
}

// Two squares side by side whose common side was given as two edges running opposite
// ways between the same vertices: one kernel edge used by both faces, when the two run
// along the same geometry.
TEST_F(LightweightBodyBuilderTest, OpenCoedgesAlongTheSameCurveShareOneKernelEdge) {
    for (bool sameGeometry : {true, false}) {
        SCOPED_TRACE(sameGeometry ? "same line" : "an arc against the line");
        EditableBodyData source;
        EditableShellData* shell = FirstShell(source);
        std::vector<EditableVertexData*> v;
        for (Position p : {Position(0, 0, 0), Position(1, 0, 0), Position(1, 1, 0), Position(0, 1, 0),
                           Position(2, 0, 0), Position(2, 1, 0)})
            v.push_back(source.AddVertex(p));
        EditableLoopData* left = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1)->AddLoop();
        left->AddCoEdge(AddLineEdge(source, v[0], v[1]));
        left->AddCoEdge(AddLineEdge(source, v[1], v[2]));
        left->AddCoEdge(AddLineEdge(source, v[2], v[3]));
        left->AddCoEdge(AddLineEdge(source, v[3], v[0]));
        EditableLoopData* right = AddPlaneFace(shell, Position(1, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 2)->AddLoop();
        right->AddCoEdge(AddLineEdge(source, v[1], v[4]));
        right->AddCoEdge(AddLineEdge(source, v[4], v[5]));
        right->AddCoEdge(AddLineEdge(source, v[5], v[2]));
        if (sameGeometry)
            right->AddCoEdge(AddLineEdge(source, v[2], v[1]));
        else  // a quarter circle about (0.5, 0.5) from (1, 1) through (1.21, 0.5) to (1, 0)
            right->AddCoEdge(AddCircleEdge(source, v[2], v[1], Position(0.5, 0.5, 0), Vector(0, 0, -1),
                                           Vector(0.5, 0.5, 0)));

        BODY* body = Convert(source);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(CountsOf(body).edges, sameGeometry ? 7u : 8u);
        int shared = 0;
        for (EDGE* e : KRV::entity_iterator<BODY, EDGE>(body))
            if (e->coedges().size() == 2) {
                ++shared;
                EXPECT_NE(e->coedges()[0]->reversed(), e->coedges()[1]->reversed());
                EXPECT_NE(e->coedges()[0]->loop()->face(), e->coedges()[1]->loop()->face());
            }
        EXPECT_EQ(shared, sameGeometry ? 1 : 0);
        // Unpaired, the two faces touch at two vertices only: no connected shell for the engine.
        EXPECT_EQ(KRV::testing::is_valid(body), sameGeometry);
        EXPECT_NEAR(KRV::testing::area(body), sameGeometry ? 2.0 : 2.0 - 0.25 * (kPi / 2 - 1), 1e-9);
    }
}

// A face bounded by its surface's parameter range: the natural loop's coedges take their
// source parameter lines with WantUseSourcePCurves, the engine's with WantPCurves, and
// none otherwise.
TEST_F(LightweightBodyBuilderTest, ParameterSpaceCurvesComeFromTheSourceOrThePostProcessing) {
    struct Case {
        char const* name;
        bool source, post;
        bool expected;
    } const cases[] = {
        {"neither", false, false, false},
        {"source p-curves", true, false, true},
        {"post-processed", false, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EditableBodyData src;
        // A bilinear patch over [0, 2] x [0, 3] in z = 0, without loops.
        EditableFaceData* f = FirstShell(src)->AddFace();
        f->MakeSurface<EditableNurbsSurfaceData>(1, 1, std::vector<double>{0, 0, 2, 2}, std::vector<double>{0, 0, 3, 3},
                                                 2, 2,
                                                 std::vector<Position>{Position(0, 0, 0), Position(0, 3, 0),
                                                                       Position(2, 0, 0), Position(2, 3, 0)},
                                                 std::vector<double>{})
            ->SetSurfaceId(1);
        SoliddefSettings settings;
        settings.SetWantUseSourcePCurves(c.source);
        settings.SetWantPCurves(c.post);
        KRV::testing::set_call_log_enabled(true);
        KRV::testing::clear_call_log();
        BODY* body = Convert(src, &settings);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(KRV::testing::call_count("ZKI_BREP::set_parameter_space_curve"), c.source ? 4 : 0);
        KRV::testing::set_call_log_enabled(false);
        ASSERT_EQ(CountsOf(body).coedges, 4u);
        for (COEDGE* co : KRV::entity_iterator<BODY, COEDGE>(body)) EXPECT_EQ(co->pcurve() != nullptr, c.expected);
        EXPECT_TRUE(KRV::testing::is_valid(body));
        EXPECT_NEAR(KRV::testing::area(body), 6.0, 1e-9);
    }
}

// With approximation every line and plane becomes a B-spline; a face whose surface cannot
// be approximated is missing from the body handed out, its neighbours keep their edges.
TEST_F(LightweightBodyBuilderTest, FacesWhoseApproximationFailsAreLeftOut) {
    for (int failing : {0, 1}) {
        SCOPED_TRACE(failing ? "one surface approximation fails" : "all approximated");
        NamedBody source;
        AddBox(source, FirstShell(source), Position(0, 0, 0), 1.0);
        SoliddefSettings settings;
        settings.SetWantApproximation(true);
        if (failing) KRV::testing::inject_fault("ZKI_APPROX_SURFACE::get_approx", KRV::err::injected_fault, 3);
        BODY* body = Convert(source, &settings);
        KRV::testing::clear_faults();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(CountsOf(body), (Counts{1, 1, failing ? 5u : 6u, 12, 8}));
        EXPECT_EQ(KRV::BODY_const_xs(body).is_closed_solid(), !failing);
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) {
            EXPECT_TRUE(KRV::FACE_const_xs(f).is_spline());
            EXPECT_EQ(KRV::testing::dxids(f).size(), 1u);
        }
        for (EDGE* e : KRV::entity_iterator<BODY, EDGE>(body)) EXPECT_TRUE(KRV::EDGE_const_xs(e).is_intcurve());
        EXPECT_NEAR(KRV::testing::area(body), failing ? 5.0 : 6.0, 1e-6);
        if (!failing) {
            EXPECT_NEAR(KRV::testing::volume(body), 1.0, 1e-6);
        }
    }
}

// Approximated solids of revolution: the side's B-spline closes round the axis, so its
// face needs a seam between its two circles, or to the point its end shrinks to (a cone's
// apex, a ball's poles), and the fitted circles stand off the fitted side by what the
// fits allow. The body stays a valid closed solid whose volume and area are the exact
// solid's within what the approximation may move the side.
TEST_F(LightweightBodyBuilderTest, ApproximatedSolidsOfRevolutionStayValidClosedSolids) {
    auto frustum = [](double r0, double r1, double h) {
        double const side = kPi * (r0 + r1) * std::hypot(h, r1 - r0);
        return std::array<double, 3>{kPi * h * (r0 * r0 + r0 * r1 + r1 * r1) / 3.0, side + kPi * (r0 * r0 + r1 * r1),
                                     side};
    };
    struct Case {
        char const* name;
        void (*make)(NamedBody&);
        std::array<double, 3> volumeAreaSide;  // exact; the side is what the fit may move
        Counts counts;
    } const cases[] = {
        {"capped cylinder", [](NamedBody& b) { AddCappedFrustum(b, 1.5, 1.5, 2.0); }, frustum(1.5, 1.5, 2.0),
         {1, 1, 3, 2, 2}},
        {"capped cone frustum", [](NamedBody& b) { AddCappedFrustum(b, 2.0, 1.0, 1.5); }, frustum(2.0, 1.0, 1.5),
         {1, 1, 3, 2, 2}},
        {"frustum widening upwards", [](NamedBody& b) { AddCappedFrustum(b, 0.5, 1.25, 3.0); },
         frustum(0.5, 1.25, 3.0), {1, 1, 3, 2, 2}},
        {"pointed cone", [](NamedBody& b) { AddPointedCone(b, 1.0, 2.0); },
         {kPi * 2.0 / 3.0, kPi * (1.0 + std::sqrt(5.0)), kPi * std::sqrt(5.0)}, {1, 1, 2, 1, 1}},
        {"ball", [](NamedBody& b) { AddBall(b, 1.25); },
         {4.0 * kPi * 1.25 * 1.25 * 1.25 / 3.0, 4.0 * kPi * 1.25 * 1.25, 4.0 * kPi * 1.25 * 1.25}, {1, 1, 1, 1, 2}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NamedBody source;
        c.make(source);
        SoliddefSettings settings;
        settings.SetWantApproximation(true);
        BODY* body = Convert(source, &settings);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(CountsOf(body), c.counts);
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) EXPECT_TRUE(KRV::FACE_const_xs(f).is_spline());
        EXPECT_TRUE(KRV::BODY_const_xs(body).is_closed_solid());
        EXPECT_TRUE(KRV::testing::is_valid(body));
        auto const [volume, area, side] = c.volumeAreaSide;
        double const slack = side * ZKI_APPROX_SURFACE::kDefaultTolerance;
        EXPECT_NEAR(KRV::testing::volume(body), volume, slack);
        EXPECT_NEAR(KRV::testing::area(body), area, slack);
        // Touched, the body drops the engine's shapes: faces made again from the graph
        // and its parameter-space curves are as valid.
        for (VERTEX* v : KRV::entity_iterator<BODY, VERTEX>(body)) v->set_tolerance(v->tolerance());
        EXPECT_TRUE(KRV::testing::is_valid(body));
        EXPECT_NEAR(KRV::testing::volume(body), volume, slack);
    }
}

// Failures answer null: a solid definition that cannot be made (nothing posted, the
// conversion has no manager) and a kernel error while copying. Every use converts anew.
TEST_F(LightweightBodyBuilderTest, FailuresAnswerNullAndEveryUseConvertsAnew) {
    EditableBodyData broken;
    AddBox(broken, FirstShell(broken), Position(0, 0, 0), 1.0);
    static_cast<EditableFaceData*>(FirstShell(broken)->Faces()[2])->SetStatus("NumberOfLoops", kDataFailure);
    EditableBodyData box;
    AddBox(box, FirstShell(box), Position(0, 0, 0), 1.0);
    EditableBodyData sheet;  // one square: its loop's coedges give edges and vertices
    {
        EditableFaceData* f = AddPlaneFace(FirstShell(sheet), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        std::vector<EditableVertexData*> v;
        for (Position p : {Position(0, 0, 0), Position(1, 0, 0), Position(1, 1, 0), Position(0, 1, 0)})
            v.push_back(sheet.AddVertex(p));
        EditableLoopData* loop = f->AddLoop();
        for (int k = 0; k < 4; ++k) loop->AddCoEdge(AddLineEdge(sheet, v[k], v[(k + 1) % 4]));
    }

    IBrepToLightweightKRVBody fromBroken(&broken, nullptr, &events_);
    EXPECT_EQ(static_cast<BODY*>(fromBroken), nullptr);
    EXPECT_TRUE(events_.Records().empty()) << "the solid definition's failure reaches no manager";

    IBrepToLightweightKRVBody fromBox(&box, nullptr, &events_);
    BODY* first = fromBox;
    BODY const* second = static_cast<IBrepToLightweightKRVBody const&>(fromBox);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(second, first) << "a new body on every use";
    EXPECT_TRUE(KRV::testing::is_alive(first));

    for (char const* operation : {"ZKI_BREP::set_vertices", "ZKI_BREP::add_coedges_to_loop", "ZKI_BREP::set_surface",
                                  "zki_set_datax_id"}) {
        SCOPED_TRACE(operation);
        KRV::testing::inject_fault(operation, KRV::err::injected_fault, 1);
        NamedBody named;
        named.Name("S", u"sheet");
        AddBox(named, FirstShell(named), Position(0, 0, 0), 1.0);
        EXPECT_EQ(Convert(named), nullptr);
        KRV::testing::clear_faults();
    }
    EXPECT_NE(Convert(sheet), nullptr) << "an open sheet is copied as it is";
    EXPECT_TRUE(events_.Records().empty());
}

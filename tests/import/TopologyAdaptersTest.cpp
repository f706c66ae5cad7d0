// The topology adapters' child rules, face counting, face presets and fallbacks, whole
// adapter trees made and released on several threads at once, and the surface adapters'
// defaults, pair rules and refusals.
#include "ImportFixture.h"

#include <gvxkrv/KRVConversionDerivedSurfaceData.h>
#include <gvxkrv/KRVConversionSurfaceKindData.h>
#include <gvxkrv/KRVConversionTopologyData.h>

#include <gvx/EditableBodyData.h>
#include <gvx/EditableDerivedSurfaceData.h>
#include <gvx/EditableSurfaceData.h>

#include "support/BodyDataBuilders.h"

#include <string>
#include <thread>

namespace {

using namespace ImportTesting;
using GVX::Position;
using GVX::Vector;

// Tests share nothing but this setup: gtest builds a new fixture object for each test, so a status
// set on m_shell in one test can't reach another. m_shell is a plain pointer into m_body and is
// usable only while m_body lives.
class TopologyAdapters : public ImportTest {
protected:
    // A box with a hole: 7 faces in one shell.
    void SetUp() override {
        ImportTest::SetUp();
        BodyBuilders::BoxWithHole(m_body, 10, 2);
        GVX::ILumpData* lump = nullptr;
        m_body.Lump(0, lump);
        GVX::IShellData* shell = nullptr;
        lump->Shell(0, shell);
        // The cast is unchecked and relies on the builder having put an EditableShellData into the
        // lump. The tests need the editable type for SetStatus() and Faces(), which they call to
        // change or inspect what lies beneath the adapters.
        m_shell = static_cast<GVX::EditableShellData*>(shell);
    }
    // Walks down through the adapters, not through the framework data, so the lump and shell
    // returned are children of the given root. gtest's ASSERT macros return without a value and
    // can't be used in a function that returns a pointer, hence EXPECT here.
    ShellDataInterface* RootShell(GVX::KRVConversionBodyData& root) {
        LumpDataInterface* lump = nullptr;
        EXPECT_EQ(root.Lump(0, lump), EntityDataInterface::success);
        ShellDataInterface* shell = nullptr;
        EXPECT_EQ(lump->Shell(0, shell), EntityDataInterface::success);
        return shell;
    }
    GVX::EditableBodyData m_body;
    GVX::EditableShellData* m_shell = nullptr;
};

TEST_F(TopologyAdapters, ChildrenAreKeptAfterSuccessWithTheirIndexAndOwner) {
    GVX::KRVConversionBodyData root(&m_body, nullptr);
    LumpDataInterface* first = nullptr;
    LumpDataInterface* again = nullptr;
    ASSERT_EQ(root.Lump(0, first), EntityDataInterface::success);
    ASSERT_EQ(root.Lump(0, again), EntityDataInterface::success);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->Index(), 0);
    EXPECT_EQ(first->Owner(), &root);
    ShellDataInterface* shell = RootShell(root);
    FaceDataInterface* face = nullptr;
    ASSERT_EQ(shell->Face(1, face), EntityDataInterface::success);
    LoopDataInterface* loops[2] = {};
    ASSERT_EQ(face->Loop(1, loops[0]), EntityDataInterface::success);  // the top face's hole
    ASSERT_EQ(face->Loop(1, loops[1]), EntityDataInterface::success);
    EXPECT_EQ(loops[0], loops[1]);
    EXPECT_EQ(loops[0]->Index(), 1);
    EXPECT_EQ(loops[0]->Owner(), face);
    // Outside the list: the framework's answer, nothing kept, no read past the end.
    LoopDataInterface* outside = nullptr;
    EXPECT_EQ(face->Loop(7, outside), EntityDataInterface::code_4);
    EXPECT_EQ(face->Loop(-1, outside), EntityDataInterface::code_4);
    EXPECT_EQ(outside, nullptr);
    // Only one face has been requested so far, so the count is 1 although the shell has 7 faces.
    // It also shows that lumps, shells and loops don't add to it, and neither do the repeated loop
    // requests.
    EXPECT_EQ(root.KRVConvertWorkDataResult()->FaceCount(), 1u);
}

TEST_F(TopologyAdapters, FacesAnsweredWithAFailureAreMadeAndCountedOnEveryRequest) {
    // The status changes the answer only: a face is still handed out along with the failure, and
    // the adapter for it is still made. That is why a is not null below.
    m_shell->SetStatus("Face", GVX::kDataFailure);
    GVX::KRVConversionBodyData root(&m_body, nullptr);
    ShellDataInterface* shell = RootShell(root);
    FaceDataInterface* a = nullptr;
    FaceDataInterface* b = nullptr;
    EXPECT_EQ(shell->Face(2, a), EntityDataInterface::failure);
    EXPECT_EQ(shell->Face(2, b), EntityDataInterface::failure);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // Both requests were for index 2, yet the count is 2. A failed answer is not kept, so the
    // second request makes a second adapter and counts again; after a success the first one would
    // have been returned.
    EXPECT_EQ(root.KRVConvertWorkDataResult()->FaceCount(), 2u);
    // A shell adapter without owner makes faces but counts nowhere.
    GVX::KRVConversionShellData loose(m_shell, nullptr, 0);
    // The loose adapter reads the same m_shell, so the failure set above has to be lifted before
    // it is asked, or Face(0) would not answer success.
    m_shell->SetStatus("Face", GVX::kDataSuccess);
    FaceDataInterface* c = nullptr;
    EXPECT_EQ(loose.Face(0, c), EntityDataInterface::success);
    EXPECT_NE(c, nullptr);
}

TEST_F(TopologyAdapters, FaceSurfacesAreAskedOncePerFace) {
    GVX::KRVConversionBodyData root(&m_body, nullptr);
    GVX::EditableFaceData* face = m_shell->Faces()[0];
    // Counting has to be on before the first request, since the test rests on the number of calls
    // that reach the framework face.
    face->CountCalls(true);
    EXPECT_EQ(root.FaceSurfaceData(nullptr), nullptr);
    GVX::ISurfaceData* s = root.FaceSurfaceData(face);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(root.FaceSurfaceData(face), s);
    EXPECT_EQ(face->CallCount("Surface"), 1);
    GVX::EditableFaceData bare(nullptr);
    bare.CountCalls(true);
    // A face without a surface gives null, and null is not remembered as an answer. Each request
    // therefore goes back to the face, which gives 2 calls here against 1 for the face that has a
    // surface.
    EXPECT_EQ(root.FaceSurfaceData(&bare), nullptr);
    EXPECT_EQ(root.FaceSurfaceData(&bare), nullptr);
    EXPECT_EQ(bare.CallCount("Surface"), 2);
}

TEST_F(TopologyAdapters, FacePresetsAndKernelFallbacks) {
    GVX::EditableFaceData face(nullptr);
    face.SetFirstLoopIsOuter(false);
    GVX::KRVConversionFaceData adapter(&face, nullptr, 0);
    bool flag = false;
    // The framework's own answer and status pass; a 5 is the kernel's (true, success).
    EXPECT_EQ(adapter.IsFirstLoopIsOuter(flag), EntityDataInterface::success);
    EXPECT_FALSE(flag);
    face.SetStatus("IsFirstLoopIsOuter", GVX::kDataNotProvided);
    // The flag is false from the check before, and the face still holds false. Turning true shows
    // that the adapter replaced the value together with the status.
    EXPECT_EQ(adapter.IsFirstLoopIsOuter(flag), EntityDataInterface::success);
    EXPECT_TRUE(flag);
    face.SetStatus("IsLoopReversed", GVX::kDataNotProvided);
    // Set to the opposite of the expected default, so that a flag the adapter never wrote would
    // fail the check below.
    flag = true;
    EXPECT_EQ(adapter.IsLoopReversed(0, flag), EntityDataInterface::success);
    EXPECT_FALSE(flag);
    // Loop(0) answered 5: the kernel's natural-boundary loop, kept.
    face.SetNaturalBoundary(true);
    face.AddLoop();
    // The face does have a loop now, but status 5 takes precedence over it: the adapter answers
    // with a loop of its own that has no coedges.
    face.SetStatus("Loop", GVX::kDataNotProvided);
    face.CountCalls(true);
    LoopDataInterface* loop = nullptr;
    ASSERT_EQ(adapter.Loop(0, loop), EntityDataInterface::success);
    ASSERT_NE(loop, nullptr);
    // Starts at -1 so that 0 can only be a written answer and not a leftover initial value.
    int coedges = -1;
    EXPECT_EQ(loop->NumberOfCoEdges(coedges), EntityDataInterface::success);
    EXPECT_EQ(coedges, 0);
    LoopDataInterface* again = nullptr;
    EXPECT_EQ(adapter.Loop(0, again), EntityDataInterface::success);
    EXPECT_EQ(again, loop);
    // Two requests, one call: the substituted loop is kept like an ordinary child, so the second
    // request never reaches the framework face.
    EXPECT_EQ(face.CallCount("Loop"), 1);
}

TEST_F(TopologyAdapters, EdgesAndVerticesAreNotSharedButKeepTheirIds) {
    GVX::KRVConversionBodyData root(&m_body, nullptr);
    ShellDataInterface* shell = RootShell(root);
    // The seam runs twice through the hole face.
    FaceDataInterface* hole = nullptr;
    ASSERT_EQ(shell->Face(6, hole), EntityDataInterface::success);
    LoopDataInterface* loop = nullptr;
    ASSERT_EQ(hole->Loop(0, loop), EntityDataInterface::success);
    CoEdgeDataInterface* up = nullptr;
    CoEdgeDataInterface* down = nullptr;
    ASSERT_EQ(loop->CoEdge(1, up), EntityDataInterface::success);
    ASSERT_EQ(loop->CoEdge(3, down), EntityDataInterface::success);
    EdgeDataInterface* e1 = nullptr;
    EdgeDataInterface* e2 = nullptr;
    ASSERT_EQ(up->Edge(e1), EntityDataInterface::success);
    ASSERT_EQ(down->Edge(e2), EntityDataInterface::success);
    // Edge adapters belong to the coedge that was asked, so the seam gets two of them. Whoever
    // needs to know that both are one edge has to compare edgeId(), not pointers. The two coedges
    // run along it in opposite directions, which is why their Reversed() answers differ.
    EXPECT_NE(e1, e2);
    EXPECT_EQ(e1->edgeId(), e2->edgeId());
    EXPECT_NE(up->Reversed(), down->Reversed());
    // A closed edge (the bottom circle) hands out two vertex adapters over one vertex.
    CoEdgeDataInterface* circle = nullptr;
    ASSERT_EQ(loop->CoEdge(0, circle), EntityDataInterface::success);
    EdgeDataInterface* ring = nullptr;
    ASSERT_EQ(circle->Edge(ring), EntityDataInterface::success);
    VertexDataInterface* start = nullptr;
    VertexDataInterface* end = nullptr;
    ASSERT_EQ(ring->StartVertex(start), EntityDataInterface::success);
    ASSERT_EQ(ring->EndVertex(end), EntityDataInterface::success);
    EXPECT_NE(start, end);
    EXPECT_EQ(start->vertexId(), end->vertexId());
    double x = 0, y = 0, z = 0;
    EXPECT_EQ(start->Point(x, y, z), EntityDataInterface::success);
    // The value follows from the arguments given to BoxWithHole() in SetUp() and has to change
    // with them.
    EXPECT_DOUBLE_EQ(x, 7.0);
    // Edge curves are made but never counted.
    CurveDataInterface* curve = nullptr;
    EXPECT_EQ(ring->Curve(curve), EntityDataInterface::success);
    EXPECT_NE(dynamic_cast<EllipseDataInterface*>(curve), nullptr);
    // Looks for the key itself, not for a count of zero: making the ellipse adapter must not even
    // add an entry to the map.
    EXPECT_EQ(root.KRVConvertWorkDataResult()->LocalEntityCountMap().count("ICurve.Type.Ellipse.Count"), 0u);
    EXPECT_TRUE(ring->SetNonMergeable());
}

// What a walk through a whole adapter tree meets: faces, kinds of surface and curve
// adapters, coedges, and the sum of all vertex coordinates.
struct TreeWalk {
    int faces = 0, planes = 0, cones = 0, coedges = 0, straights = 0, circles = 0;
    double coordinates = 0.0;
    std::uint64_t counted = 0;
    // Compares every member, the double included, without tolerance. That works because each walk
    // adds the same coordinates in the same order; a walk that visited the tree in another order
    // could differ in the last bits.
    bool operator==(TreeWalk const&) const = default;
};

// The root adapter is a local, so each call builds a tree and gives it up on return. The result
// holds plain numbers and no pointers into the tree, which makes it usable after the release and
// from other threads.
TreeWalk WalkAdapterTree(GVX::EditableBodyData& body) {
    TreeWalk walk;
    GVX::KRVConversionBodyData root(&body, nullptr);
    LumpDataInterface* lump = nullptr;
    ShellDataInterface* shell = nullptr;
    // On failure the walk stays all zero. It then differs from the reference, so the caller
    // notices without a separate error value.
    if (root.Lump(0, lump) != EntityDataInterface::success || lump->Shell(0, shell) != EntityDataInterface::success)
        return walk;
    int faces = 0;
    shell->NumberOfFaces(faces);
    for (int f = 0; f < faces; ++f) {
        FaceDataInterface* face = nullptr;
        SurfaceDataInterface* surface = nullptr;
        if (shell->Face(f, face) != EntityDataInterface::success || face->Surface(surface) != EntityDataInterface::success)
            continue;
        // Counted here only once the face and its surface have both succeeded, while walk.counted
        // comes from the root's own counter. The two are found independently, and both should be 7
        // for the box.
        ++walk.faces;
        walk.planes += dynamic_cast<PlaneDataInterface*>(surface) != nullptr;
        walk.cones += dynamic_cast<ConeDataInterface*>(surface) != nullptr;
        int loops = 0;
        face->NumberOfLoops(loops);
        for (int l = 0; l < loops; ++l) {
            LoopDataInterface* loop = nullptr;
            int coedges = 0;
            if (face->Loop(l, loop) != EntityDataInterface::success) continue;
            loop->NumberOfCoEdges(coedges);
            for (int c = 0; c < coedges; ++c) {
                CoEdgeDataInterface* coedge = nullptr;
                EdgeDataInterface* edge = nullptr;
                VertexDataInterface* start = nullptr;
                CurveDataInterface* curve = nullptr;
                // The order matters: each call goes through the pointer filled by the one before
                // it, and the short-circuit stops at the first failure before an unset pointer is
                // used.
                if (loop->CoEdge(c, coedge) != EntityDataInterface::success || coedge->Edge(edge) != 0 ||
                    edge->StartVertex(start) != 0 || edge->Curve(curve) != 0)
                    continue;
                ++walk.coedges;
                walk.straights += dynamic_cast<StraightDataInterface*>(curve) != nullptr;
                walk.circles += dynamic_cast<EllipseDataInterface*>(curve) != nullptr;
                double x = 0, y = 0, z = 0;
                start->Point(x, y, z);
                // The start vertex is taken from the edge, not from the coedge, so the direction
                // of the coedge has no influence. An edge used by two coedges adds the same point
                // twice.
                walk.coordinates += x + y + z;
            }
        }
    }
    // Has to be read while the root still exists, and after the loops, since faces are counted
    // when they are requested.
    walk.counted = root.KRVConvertWorkDataResult()->FaceCount();
    return walk;
}

// Adapters of several trees made and released at once: every thread meets exactly what
// one tree has, round after round, and nothing is left over (the sanitizer sees leaks).
TEST_F(TopologyAdapters, AdapterTreesOnSeveralThreadsAtOnce) {
    TreeWalk const one = WalkAdapterTree(m_body);
    EXPECT_EQ(one.faces, 7);
    EXPECT_EQ(one.planes, 6);
    EXPECT_EQ(one.cones, 1);
    // Six planar faces with an outer loop of 4 coedges give 24. The hole adds a loop with one
    // circle to the top and one to the bottom face, which is 2. The loop of the hole face has 4:
    // circle, seam, circle, seam. The sum is 30, with 2 + 2 = 4 circles and 26 straight ones.
    EXPECT_EQ(one.coedges, 6 * 4 + 2 + 4);
    EXPECT_EQ(one.circles, 4);
    EXPECT_EQ(one.straights, one.coedges - one.circles);
    EXPECT_EQ(one.counted, 7u);
    constexpr int kThreads = 4;
    // Sized before any thread starts and never resized. Each thread writes only to its own
    // element, so no lock is needed.
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&failures, &one, t] {
            // Each thread has its own framework body, so the threads share no model data through
            // the test. Anything they do share lies within the libraries and adapters, and that is
            // what running them together exercises.
            GVX::EditableBodyData body;
            BodyBuilders::BoxWithHole(body, 10, 2);
            for (int round = 0; round < 200; ++round)
                if (!(WalkAdapterTree(body) == one)) {
                    // A thread only records the round and stops; the check is made on the main
                    // thread after the join, with the thread number added to the message.
                    failures[t] = "round " + std::to_string(round);
                    return;
                }
        });
    // All threads must have finished before the failures are read, and before failures and one,
    // which they hold by reference, go out of scope.
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
}

// A surface of no kind the factory knows.
class OddSurface : public GVX::IBaseData, public GVX::IDataResourceManager, public GVX::ISurfaceData {
public:
    OddSurface() : IBaseData(nullptr) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    // Does not call the visitor back, so a visitor can't learn any kind of surface from it.
    void AcceptVisitor(GVX::SurfaceDataVisitor*) override {}

protected:
    char const* SurfaceKindName() const override { return "OddSurface"; }
};

TEST_F(TopologyAdapters, AFaceSurfaceWithoutAdapterFailsAndIsAskedAgain) {
    // Declared before the face and the adapter: locals are destroyed in reverse order, so the
    // surface outlives both objects that refer to it.
    OddSurface odd;
    GVX::EditableFaceData face(nullptr);
    face.SetSurface(&odd);
    face.CountCalls(true);
    GVX::KRVConversionFaceData adapter(&face, nullptr, 0);
    SurfaceDataInterface* s = nullptr;
    EXPECT_EQ(adapter.Surface(s), EntityDataInterface::failure);
    EXPECT_EQ(adapter.Surface(s), EntityDataInterface::failure);
    EXPECT_EQ(s, nullptr);
    // One call per request: the failure is not kept, so a later request would pick up a surface
    // that has become usable in the meantime.
    EXPECT_EQ(face.CallCount("Surface"), 2);
}

class SurfaceAdapters : public ImportTest {};

TEST_F(SurfaceAdapters, KernelDefaultsOnlyWhereTheKindHasThem) {
    // Sphere directions: no default, the 5 reaches the importer.
    GVX::EditableSphereData sphere(Position(0, 0, 0), 1);
    sphere.SetStatus("OriginDirection", GVX::kDataNotProvided);
    GVX::KRVConversionSphereData sa(&sphere, nullptr);
    double x = 7, y = 7, z = 7;
    EXPECT_EQ(sa.OriginDir(x, y, z), EntityDataInterface::not_provided);
    // Ruled: the kernel's own "to no point" and "no extension".
    GVX::EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
    GVX::EditableRuledSurfaceData ruled(&line, &line);
    // The surface has an apex, but with status 5 on the query the stored data doesn't count:
    // to_point has to become 0 all the same. The starting values 9 and 3 show that the adapter
    // really wrote its defaults.
    ruled.SetApex(Position(1, 1, 1));
    ruled.SetStatus("RuledSurfToPoint", GVX::kDataNotProvided);
    ruled.SetStatus("RuledDirectionExtension", GVX::kDataNotProvided);
    GVX::KRVConversionRuledSurfaceData ra(&ruled, nullptr);
    int to_point = 9;
    EXPECT_EQ(ra.RuledSurfToPoint(to_point, x, y, z), EntityDataInterface::success);
    EXPECT_EQ(to_point, 0);
    double before = 3, after = 3;
    EXPECT_EQ(ra.RuledDirectionExtension(before, after), EntityDataInterface::success);
    EXPECT_EQ(before + after, 0.0);
    // NURBS: one OriginalSurfaceData call per request, no default.
    std::vector<Position> net = {Position(0, 0, 0), Position(0, 1, 0), Position(1, 0, 0), Position(1, 1, 1)};
    // Degree 1 with 2 control points in each direction, hence 2 + 1 + 1 = 4 knots each and a net
    // of 2 * 2 = 4 points.
    GVX::EditableNurbsSurfaceData nurbs(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, 2, 2, net);
    GVX::KRVConversionNurbsSurfaceData na(&nurbs, nullptr);
    int du = 0, dv = 0;
    EXPECT_EQ(na.AdjustedDegree(du, dv), EntityDataInterface::not_provided);
    nurbs.SetOriginal(3, 2, 0.1, 0.9, 0.2, 0.8);
    EXPECT_EQ(na.AdjustedDegree(du, dv), EntityDataInterface::success);
    double r[4] = {};
    EXPECT_EQ(na.TrimmingRange(r[0], r[1], r[2], r[3]), EntityDataInterface::success);
    EXPECT_EQ(du * 10 + dv, 32);
    EXPECT_DOUBLE_EQ(r[3], 0.8);
    // The refused request counts too: AdjustedDegree() before SetOriginal(), AdjustedDegree()
    // after it and TrimmingRange() make 3. Nothing is kept between them, which is also why the
    // first refusal doesn't stick once the data is there.
    EXPECT_EQ(nurbs.CallCount("OriginalSurfaceData"), 3);
    // Plane closure: the framework plane's own answer, an override bypassed.
    class ClosedPlane : public GVX::EditablePlaneData {
    public:
        using EditablePlaneData::EditablePlaneData;
        GVX::DataReturnCodeEnum IsClosed(bool& u, bool& v) const override {
            u = v = true;
            return GVX::kDataSuccess;
        }
    };
    ClosedPlane plane(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    GVX::KRVConversionPlaneData pa(&plane, nullptr);
    // Both start as true, which is also what the override would answer. False can therefore only
    // come from the plane's own answer.
    bool cu = true, cv = true;
    EXPECT_EQ(pa.IsClosed(cu, cv), EntityDataInterface::success);
    EXPECT_FALSE(cu || cv);
}

TEST_F(SurfaceAdapters, BlendChildrenFollowTheirOwnEntries) {
    GVX::EditableEvaluatedSurfaceData evaluator([](double u, double v) { return Position(u, v, 0); },
                                                GVX::ParameterBox());
    GVX::EditableSphereData support(Position(0, 0, 0), 1);
    GVX::EditableBlendSurfaceData blend(&evaluator, 0.5);
    blend.SetSupports(&support, nullptr);
    GVX::KRVConversionBlendSurfaceData adapter(&blend, nullptr);
    EvaluatedSurfaceDataInterface* e = nullptr;
    bool flag = false;
    ASSERT_EQ(adapter.Evaluator(e, flag), EntityDataInterface::success);
    EXPECT_NE(e, nullptr);
    EXPECT_TRUE(flag);
    EvaluatedSurfaceDataInterface* e2 = nullptr;
    EXPECT_EQ(adapter.Evaluator(e2, flag), EntityDataInterface::success);
    EXPECT_EQ(e2, e);
    EXPECT_EQ(blend.CallCount("Evaluator"), 1);
    // Either half kept: both halves handed out without asking again.
    SurfaceDataInterface* first = nullptr;
    SurfaceDataInterface* second = nullptr;
    ASSERT_EQ(adapter.SupportingSurfaces(first, second), EntityDataInterface::success);
    EXPECT_NE(dynamic_cast<SphereDataInterface*>(first), nullptr);
    // A missing support is no failure: the pair is answered with success and a null half. That
    // null must not be taken for "not asked yet", or the next request would call the framework
    // again.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(adapter.SupportingSurfaces(first, second), EntityDataInterface::success);
    EXPECT_EQ(blend.CallCount("SupportingSurfaces"), 1);
    // 5 on the spine and springs: the kernel's answers, no child.
    blend.SetStatus("SpineCurve", GVX::kDataNotProvided);
    CurveDataInterface* spine = nullptr;
    EXPECT_EQ(adapter.SpineCurve(spine), EntityDataInterface::not_provided);
    EXPECT_EQ(spine, nullptr);
    double radius = 0;
    EXPECT_EQ(adapter.ConstantRadius(radius), EntityDataInterface::success);
    EXPECT_EQ(radius, 0.5);
}

TEST_F(SurfaceAdapters, TransformsAreConvertedOnlyOnSuccess) {
    GVX::EditablePlaneData plane(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    GVX::EditableTransformedSurfaceData moved(&plane, GVX::Transf::MakeTranslation(Vector(0, 0, 5)));
    GVX::KRVConversionTransformedSurfaceData adapter(&moved, nullptr);
    KRV::transf t;
    ASSERT_EQ(adapter.Transform(t), EntityDataInterface::success);
    EXPECT_EQ(t.translation().z(), 5.0);
    moved.SetStatus("Transform", GVX::kDataFailure);
    // A fresh transform is the identity, whereas the surface still holds the shift by 5. Had the
    // adapter converted it despite the failure, the identity check would fail.
    KRV::transf untouched;
    EXPECT_EQ(adapter.Transform(untouched), EntityDataInterface::failure);
    EXPECT_TRUE(untouched.identity());
}

}  // namespace

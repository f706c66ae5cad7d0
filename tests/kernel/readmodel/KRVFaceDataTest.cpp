// KRVFaceData and KRVLoopData: loop order, loop-less faces, ranges, the shared fit tolerance, seams, IsOuter.
#include "ReadmodelFixture.h"

#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVFaceData.h>
#include <krv/face_param.h>

#include <memory>

namespace {

using namespace GVX;

// Checks how face and loop adapters order, classify and index loops, and how a face reports its
// range, its shared fitter and its seams. Most tests place a KRVFaceData straight on a kernel
// face; the fitter test goes through KRVBodyData, because the tolerance comes from the body's
// settings. Where the number of kernel calls matters, the call log is cleared just before the
// query. Scripted answers and injected faults stand in for a kernel that classifies differently or
// fails.
BODY* Cylinder() {
    BODY* b = nullptr;
    EXPECT_TRUE(
        ZKI_CONSTRUCT::solid_cylinder_cone(KRV::position(0, 0, 0), KRV::position(0, 0, 2), 1, 1, 1, nullptr, b).ok());
    return b;
}

// The side is recognised by its two boundary circles, as each cap has one loop. The result is null
// if no face matches, so callers that need a clear failure check it.
FACE* SideFace(BODY* cylinder) {
    for (FACE* f : KRV::entity_iterator<BODY, FACE>(cylinder))
        if (f->loops().size() == 2) return f;
    return nullptr;
}

// A loop adapter's id and the id an entity without data-exchange ids gets.
UTF8String IdOf(ILoopData const* loop) {
    // The name is a required output of DataId and is dropped.
    UTF8String id;
    UTF16String name;
    loop->DataId(id, name);
    return id;
}

UTF8String KernelId(ENTITY* entity) {
    // Rebuilds the expected id from the kernel's object id. Comparing it with IdOf tells which
    // kernel loop an adapter stands for.
    return UTF8String("_KRVEntityID_") + StringUtil::FromUnsignedlong(entity->object_id(), "%lu");
}

TEST_F(ReadModelTest, LoopOrderFollowsTheFaceKindAndTheKernelsClassification) {
    // A one-loop planar face: its loop first, without asking the kernel.
    BODY* block = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 1, 1), block).ok());
    KRVFaceData planar(block->lump()->shell()->face(), nullptr);
    bool outerFirst = false;
    KRV::testing::clear_call_log();
    EXPECT_EQ(planar.IsFirstLoopIsOuter(outerFirst), kDataSuccess);
    EXPECT_TRUE(outerFirst);
    EXPECT_EQ(KRV::testing::call_count("ZKI_QUERY::is_loop_external"), 0);

    // Loops [hole, hole, outer] on a plane: the two holes are asked about, the last is taken.
    BODY* plate = KRV::testing::build_plate_with_holes(10);
    FACE* plateFace = plate->lump()->shell()->face();
    KRVFaceData holes(plateFace, nullptr);
    KRV::testing::clear_call_log();
    ILoopData* first = nullptr;
    ASSERT_EQ(holes.Loop(0, first), kDataSuccess);
    // Two questions settle three loops: once both holes are known not to be external, the last one
    // must be the outer loop and is not asked about.
    EXPECT_EQ(KRV::testing::call_count("ZKI_QUERY::is_loop_external"), 2);
    // The outer loop is last in kernel order but has index 0 in the adapter, so adapter indexes
    // cannot be used on the kernel's loop list.
    EXPECT_EQ(IdOf(first), KernelId(plateFace->loops().back()));
    EXPECT_TRUE(holes.IsFirstLoopIsOuter(outerFirst) == kDataSuccess && outerFirst);

    // A cylinder's side bounded by two circles the kernel calls not external: kernel order kept.
    BODY* cylinder = Cylinder();
    FACE* side = SideFace(cylinder);
    ASSERT_NE(side, nullptr);
    // Scripts the answer for both circles, so the test does not depend on how the kernel itself
    // would classify them.
    for (LOOP* l : side->loops()) KRV::testing::script_loop_external(l, false);
    KRVFaceData band(side, nullptr);
    // The flag is still true from the plate, so false below is an answer written by this call.
    EXPECT_EQ(band.IsFirstLoopIsOuter(outerFirst), kDataSuccess);
    EXPECT_FALSE(outerFirst);
    ILoopData* loop0 = nullptr;
    ASSERT_EQ(band.Loop(0, loop0), kDataSuccess);
    // With no outer loop to move forward, index 0 stays the kernel's first loop, and the false
    // flag tells the caller not to treat it as outer.
    EXPECT_EQ(IdOf(loop0), KernelId(side->loops().front()));
}

TEST_F(ReadModelTest, LooplessFacesAnswerTheirNaturalBoundary) {
    // A torus is closed both ways: its surface bounds it; a plane is not.
    BODY* torus = KRV::testing::build_torus(KRV::position(0, 0, 0), 3, 1);
    ASSERT_NE(torus, nullptr);
    KRV::testing::body_builder b;
    // A face built by hand with a surface and no loop, giving an unbounded counterpart to the
    // torus.
    FACE* plane = b.face(b.shell(b.lump()),
                         KRV::testing::make_plane_surface(KRV::position(0, 0, 0), KRV::unit_vector(0, 0, 1)));
    struct Case {
        char const* name;
        FACE* face;
        bool natural;
    } const cases[] = {{"torus", torus->lump()->shell()->face(), true}, {"plane", plane, false}};
    for (Case const& c : cases) {
        ASSERT_TRUE(c.face->loops().empty()) << c.name;
        KRVFaceData face(c.face, nullptr);
        bool natural = !c.natural;
        EXPECT_EQ(face.IsOuterLoopNaturalBoundary(natural), kDataSuccess) << c.name;
        EXPECT_EQ(natural, c.natural) << c.name;
        bool outerFirst = true;
        // Without loops there is no first loop to classify, so the call fails for the torus too,
        // although its natural boundary was answered with success.
        EXPECT_EQ(face.IsFirstLoopIsOuter(outerFirst), kDataFailure) << c.name;
        int loops = -1;
        face.NumberOfLoops(loops);
        EXPECT_EQ(loops, 0) << c.name;
    }
    // With neither surface nor loops nothing can be said about closure, so the result is failure
    // and not a plain false.
    KRVFaceData bare(b.face(b.body()->lump()->shell(), nullptr), nullptr);
    bool natural = false;
    EXPECT_EQ(bare.IsOuterLoopNaturalBoundary(natural), kDataFailure) << "no surface";
}

TEST_F(ReadModelTest, LoopIndexesAreCheckedAndAdaptersKept) {
    BODY* block = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 2, 3), block).ok());
    KRVFaceData face(block->lump()->shell()->face(), nullptr);
    ILoopData* loop = nullptr;
    EXPECT_EQ(face.Loop(-1, loop), kDataFailure);
    // The face has one loop, so 0 is the only valid index. This tries the values just below and
    // just above it.
    EXPECT_EQ(face.Loop(1, loop), kDataFailure);
    EXPECT_EQ(loop, nullptr);
    ILoopData* again = nullptr;
    ASSERT_EQ(face.Loop(0, loop), kDataSuccess);
    ASSERT_EQ(face.Loop(0, again), kDataSuccess);
    // Loops and coedges are kept and returned again, unlike the edges, vertices and curves handed
    // out by coedge and edge adapters, which are new on each call.
    EXPECT_EQ(loop, again);
    ICoEdgeData* c1 = nullptr;
    ICoEdgeData* c2 = nullptr;
    // A block face has four coedges, 0 to 3, so 4 is the first index out of range.
    EXPECT_EQ(loop->CoEdge(4, c1), kDataFailure);
    ASSERT_EQ(loop->CoEdge(3, c1), kDataSuccess);
    ASSERT_EQ(loop->CoEdge(3, c2), kDataSuccess);
    EXPECT_EQ(c1, c2);
}

TEST_F(ReadModelTest, IsOuterAnswersFailureWithTheFlagClearedWhenTheKernelCannotTell) {
    BODY* plate = KRV::testing::build_plate_with_holes(10);
    KRVFaceData face(plate->lump()->shell()->face(), nullptr);
    ILoopData* outer = nullptr;
    ASSERT_EQ(face.Loop(0, outer), kDataSuccess);
    bool flag = false;
    EXPECT_EQ(outer->IsOuter(flag), kDataSuccess);
    EXPECT_TRUE(flag);
    // Injected after a successful answer: the failure that follows shows that IsOuter asks the
    // kernel again and does not reuse its earlier result.
    KRV::testing::inject_fault("ZKI_QUERY::is_loop_external");
    flag = true;
    EXPECT_EQ(outer->IsOuter(flag), kDataFailure);
    EXPECT_FALSE(flag);
}

TEST_F(ReadModelTest, ParameterRangeOfAFaceAndItsFailure) {
    BODY* cylinder = Cylinder();
    KRVFaceData side(SideFace(cylinder), nullptr);
    double u0 = 9, u1 = 9, v0 = 9, v1 = 9;
    ASSERT_EQ(side.ParameterRange_ex(u0, u1, v0, v1), kDataSuccess);
    // Along the axis one way, round it the other: a full turn by a height of 2.
    double spanU = u1 - u0, spanV = v1 - v0;
    // Taking the larger and the smaller span avoids assuming which parameter runs round the axis.
    // The larger is 2 * pi, about 6.283, and the smaller the height of 2.
    EXPECT_NEAR(std::max(spanU, spanV), 2 * 3.14159265358979323846, 1e-9);
    EXPECT_NEAR(std::min(spanU, spanV), 2.0, 1e-9);
    KRV::testing::inject_fault("ZKI_QUERY::param_range");
    EXPECT_EQ(side.ParameterRange_ex(u0, u1, v0, v1), kDataFailure);
    // A failed range query zeroes its outputs, so the 9s and the earlier good range are both gone.
    EXPECT_EQ(u0, 0.0);
    EXPECT_EQ(v1, 0.0);
    bool isBox = true;
    // The range fault is still active here. This query nevertheless answers success and says
    // through isBox that there is no box.
    EXPECT_EQ(side.ParBoxLoop(isBox, u0, u1, v0, v1), kDataSuccess);
    EXPECT_FALSE(isBox);
}

TEST_F(ReadModelTest, SharedFitToleranceFollowsTheBodySettings) {
    struct Case {
        bool fit;
        double linear;
        double expected;
    };
    // The factor is not constant: 0.0001 gives 0.96 of itself, 0.001 gives 0.384 of itself, and
    // 0.003 gives -1, the same as with fitting switched off. The third case is the first step of
    // the ladder in the coedge tests.
    Case const cases[] = {{false, 0.001, -1.0}, {true, 0.0001, 0.000096}, {true, 0.001, 0.000384},
                          {true, 0.003, -1.0}};
    BODY* block = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 1, 1), block).ok());
    for (Case const& c : cases) {
        // A new body adapter for each case over the same block. The fitter is made once per face
        // adapter, so reusing one would keep the first case's tolerance.
        KRVBodyData body(block);
        body.SetFitPCurvesToSourceTolerance(c.fit);
        body.SetLinearTolerance(c.linear);
        IFaceData* face = nullptr;
        ASSERT_EQ(body.Face_ex(0, face), kDataSuccess);
        auto* krvFace = dynamic_cast<KRVFaceData*>(face);
        ASSERT_NE(krvFace, nullptr);
        KRV::testing::clear_call_log();
        ZKI_FACE_PARAM* shared = nullptr;
        double tolerance = 0;
        EXPECT_EQ(krvFace->FaceParam(shared, tolerance), kDataSuccess);
        ASSERT_NE(shared, nullptr);
        EXPECT_DOUBLE_EQ(tolerance, c.expected);
        // One logged set shows that the tolerance is handed to the fitter when it is made; the
        // second request below adds none.
        ASSERT_EQ(SetTolerances().size(), 1u);
        EXPECT_DOUBLE_EQ(SetTolerances()[0], c.expected);
        ZKI_FACE_PARAM* again = nullptr;
        krvFace->FaceParam(again, tolerance);
        EXPECT_EQ(again, shared);
        EXPECT_EQ(SetTolerances().size(), 1u) << "made once";
    }
    KRVFaceData none(nullptr, nullptr);
    // A marker that is not dereferenced. Without a kernel face the call still succeeds, so callers
    // have to test the fitter for null and not rely on the status.
    ZKI_FACE_PARAM* shared = reinterpret_cast<ZKI_FACE_PARAM*>(1);
    double tolerance = 0;
    EXPECT_EQ(none.FaceParam(shared, tolerance), kDataSuccess);
    EXPECT_EQ(shared, nullptr);
    EXPECT_EQ(tolerance, -1.0);
}

TEST_F(ReadModelTest, SeamEdgesAreThoseWithBothCoedgesOnTheFace) {
    BODY* sheet = KRV::testing::build_seam_sheet(1, 2);
    ASSERT_NE(sheet, nullptr);
    KRVFaceData seamed(sheet->lump()->shell()->face(), nullptr);
    // The null entry is a marker: finding it still at index 0 shows that SeamEdges appends to what
    // the caller passes in.
    std::vector<EDGE*> seams{nullptr};  // not cleared first
    seamed.SeamEdges(seams);
    // One marker plus one seam. The seam edge has two coedges on this face but is listed once.
    ASSERT_EQ(seams.size(), 2u);
    EXPECT_EQ(seams[0], nullptr);
    ASSERT_NE(seams[1], nullptr);
    EXPECT_EQ(seams[1]->coedges().size(), 2u);

    BODY* block = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 1, 1), block).ok());
    // On a block the two coedges of an edge lie on different faces, so no edge meets the seam
    // condition and the vector stays empty.
    KRVFaceData plain(block->lump()->shell()->face(), nullptr);
    std::vector<EDGE*> none;
    plain.SeamEdges(none);
    EXPECT_TRUE(none.empty());
}

}  // namespace

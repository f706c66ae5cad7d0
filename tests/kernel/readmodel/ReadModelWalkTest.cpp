// Whole bodies read through KRVBrep::BodyDI: counts, orders, senses, seams, p-curves, tolerances and ids.
#include "ReadmodelFixture.h"

#include <gvxkrv/BodyDataConversionUtil.h>
#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVFaceData.h>

#include <functional>
#include <memory>

namespace {

using namespace GVX;

// One row of expectations for the body test. The coedge count is a count of uses, while edges and
// vertices are counted by distinct id, so an edge shared by two faces adds two coedges but one
// edge.
struct WalkCase {
    char const* name;
    // Holds a function instead of a body, because rows are created when the suite is registered,
    // before SetUp has started the modeller and made the stream that the body belongs to.
    std::function<BODY*()> make;
    int lumps, shells, faces, loops, coedges, edges, vertices;
    int naturalBoundary;  // -1: as the kernel calls the surface's closedness
    IBrep::BrepTypeEnum type;
};

// The builders use EXPECT because gtest's ASSERT macros return without a value and do not compile
// in a function that returns one. The pointer starts null, and the body test asserts that it got a
// body before going on.
BODY* Block() {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(2, 3, 4), b).ok());
    return b;
}

// Two circular edges bound three faces. The side has one loop at each end and each cap has one
// loop, which makes four loops of one coedge each, and each edge is used by the side and by one
// cap.
BODY* Cylinder() {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(KRV::position(0, 0, 0), KRV::position(0, 0, 2), 1, 1, 1,
                                                   nullptr, b)
                    .ok());
    return b;
}

BODY* Sphere() {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_sphere(KRV::position(1, 1, 1), 2, b).ok());
    return b;
}

BODY* Torus() { return KRV::testing::build_torus(KRV::position(0, 0, 0), 3, 1); }

// The inner box forms a second shell in the same lump, so the counts below are those of two
// blocks: 12 faces, 48 coedges, 24 edges and 16 vertices, but still one lump.
BODY* BlockWithVoid() {
    return KRV::testing::build_solid_with_void(KRV::position(0, 0, 0), KRV::position(4, 4, 4),
                                               KRV::position(1, 1, 1), KRV::position(2, 2, 2));
}

class ReadModelWalk : public ReadModelTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ReadModelWalk, ReadsTheWholeBodyAndReleasesEveryAdapterWithIt) {
    WalkCase const& c = GetParam();
    BODY* body = c.make();
    ASSERT_NE(body, nullptr);
    KRVBrep brep(UTF8String("b"), UTF16String(u"b"), body, IBrep::kProducerGeometrySolid);
    EXPECT_EQ(brep.BrepType_ex(), c.type);

    IBodyData const* data = brep.BodyDI();
    ASSERT_NE(data, nullptr);
    BodyWalk w = WalkBody(*data);
    // The message is evaluated only when the expectation fails, that is when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(w.failures.empty()) << w.failures.front();
    EXPECT_EQ(w.lumps, c.lumps);
    EXPECT_EQ(w.shells, c.shells);
    EXPECT_EQ(w.faces, c.faces);
    EXPECT_EQ(w.loops, c.loops);
    EXPECT_EQ(w.coedges, c.coedges);
    // The walk reaches an edge once per coedge, and the id set folds the repeats: the block's 24
    // coedges lead to 12 ids.
    EXPECT_EQ(static_cast<int>(w.edgeIds.size()), c.edges);
    EXPECT_EQ(static_cast<int>(w.vertexIds.size()), c.vertices);
    EXPECT_EQ(static_cast<int>(w.faceIds.size()), c.faces) << "every face has an id of its own";
    EXPECT_EQ(w.surfaces, c.faces);
    EXPECT_EQ(w.pcurves, c.coedges) << "every coedge of a face has its p-curve";
    EXPECT_EQ(w.curves, c.coedges) << "every coedge's edge has its curve";
    // A negative expectation skips this check, as the sphere's row does.
    if (c.naturalBoundary >= 0) {
        EXPECT_EQ(w.naturalBoundaryFaces, c.naturalBoundary);
    }
    // In a closed solid each edge is used twice, once in each sense.
    if (c.type == IBrep::kBrepTypeClosedSolid && c.coedges > 0) {
        EXPECT_EQ(2 * w.reversedCoedges, c.coedges);
    }

    // The body's own edge and face lists are a second route to the same topology, so their totals
    // must agree with what the walk found through lumps and shells.
    int edges = 0, faces = 0;
    data->NumEdges_ex(edges);
    data->NumFaces_ex(faces);
    EXPECT_EQ(edges, c.edges);
    EXPECT_EQ(faces, c.faces);
    // Deleting the body data releases every adapter handed out below it (ASan checks).
    BodyDataConversionUtil::DeleteBodyData(const_cast<IBodyData*>(data));
}

// After the name and the builder, the numbers follow the field order of WalkCase. For the block, 6
// faces with 4 coedges each give 24 coedges, and half of that gives 12 edges. The lambda turns
// each row's name into the test's suffix, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ReadModelWalk,
    ::testing::Values(WalkCase{"block", Block, 1, 1, 6, 6, 24, 12, 8, 0, IBrep::kBrepTypeClosedSolid},
                      WalkCase{"cylinder", Cylinder, 1, 1, 3, 4, 4, 2, 2, 0, IBrep::kBrepTypeClosedSolid},
                      WalkCase{"sphere", Sphere, 1, 1, 1, 0, 0, 0, 0, -1, IBrep::kBrepTypeClosedSolid},
                      WalkCase{"torus", Torus, 1, 1, 1, 0, 0, 0, 0, 1, IBrep::kBrepTypeClosedSolid},
                      WalkCase{"void", BlockWithVoid, 1, 2, 12, 12, 48, 24, 16, 0, IBrep::kBrepTypeClosedSolid}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ReadModelTest, ShellsOfABodyWithAVoidAreTaggedExternalAndInternal) {
    BODY* body = BlockWithVoid();
    ASSERT_NE(body, nullptr);
    // Tag the shells as the kernel classifies them.
    KRV::krv_array<SHELL*> shells;
    ASSERT_TRUE(ZKI_QUERY::get_shells(body, shells).ok());
    ASSERT_EQ(shells.size(), 2u);
    for (SHELL* s : shells) {
        int kind = 0;
        ASSERT_TRUE(ZKI_QUERY::is_shell_external(s, kind).ok());
        // The tag's presence alone sets the kind, so each shell gets just one of the two names;
        // with both, it would read as external.
        Tag(s, kind == 1 ? "GVX_ExternalShell" : "GVX_InternalShell", "true").set_checked();
    }
    // The adapters reached by the walk hang below this object, while the BodyWalk holds only
    // counts, ids and strings and does not depend on it.
    std::unique_ptr<KRVBodyData> data(new KRVBodyData(body));
    BodyWalk w = WalkBody(*data);
    EXPECT_EQ(w.externalShells, 1);
    EXPECT_EQ(w.internalShells, 1);
    EXPECT_EQ(w.faces, 12);
}

// The kernel lists this face's loops as hole, hole, outer, so the adapter has to reorder them for
// index 0 to be the outer loop. The flag and the geometry are checked separately, since a flag
// alone could be true with the order unchanged.
TEST_F(ReadModelTest, OuterLoopComesFirstOnAPlanarFaceListedHoleHoleOuter) {
    BODY* plate = KRV::testing::build_plate_with_holes(10);
    ASSERT_NE(plate, nullptr);
    std::unique_ptr<KRVBodyData> data(new KRVBodyData(plate));
    IFaceData* face = nullptr;
    ASSERT_EQ(data->Face_ex(0, face), kDataSuccess);
    int loops = 0;
    face->NumberOfLoops(loops);
    ASSERT_EQ(loops, 3);
    bool outerFirst = false;
    EXPECT_EQ(face->IsFirstLoopIsOuter(outerFirst), kDataSuccess);
    EXPECT_TRUE(outerFirst);
    // Loop 0 is the square through the origin; the holes follow.
    auto touchesOrigin = [&](int index) {
        ILoopData* loop = nullptr;
        face->Loop(index, loop);
        int n = 0;
        loop->NumberOfCoEdges(n);
        for (int i = 0; i < n; ++i) {
            ICoEdgeData* c = nullptr;
            IEdgeData* e = nullptr;
            IVertexData* v = nullptr;
            double x, y, z;
            // The chain stops at the first failing call, so no null pointer is followed and the
            // coordinates are read only after Point has filled them. The height is not compared,
            // so a corner at any z above the origin counts. Exact comparison suits a corner placed
            // at zero.
            if (loop->CoEdge(i, c) == kDataSuccess && c->Edge(e) == kDataSuccess && e->StartVertex(v) == kDataSuccess &&
                v->Point(x, y, z) == kDataSuccess && x == 0 && y == 0)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(touchesOrigin(0));
    EXPECT_FALSE(touchesOrigin(1));
    EXPECT_FALSE(touchesOrigin(2));
}

}  // namespace

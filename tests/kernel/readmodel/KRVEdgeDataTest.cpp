// KRVEdgeData and KRVVertexData: freedom, ranges, ends, curves, tolerances and their failures.
#include "ReadmodelFixture.h"

#include <gvxkrv/KRVBodyData.h>

#include <memory>

#include <gvxkrv/KRVEdgeData.h>

namespace {

using namespace GVX;

// Checks the edge and vertex adapters directly over small kernel bodies, without a body adapter:
// the null second argument leaves them without an owner. Each test builds an edge with a known
// answer, asks the adapter, then compares status and outputs. Outputs are preset to values that
// the right answer cannot be, so an output that was not written shows up. The failing cases also
// fix what the outputs hold after a failure, which differs between queries.
TEST_F(ReadModelTest, AnEdgeIsFreeWhenOneCoedgeUsesIt) {
    BODY* wire = KRV::testing::build_wire_body({KRV::position(0, 0, 0), KRV::position(1, 0, 0)}, false);
    BODY* block = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 1, 1), block).ok());
    // The failing case reuses the wire edge that is free in the first case. Its false answer
    // therefore comes from the failed query and not from the edge.
    struct Case {
        char const* name;
        EDGE* edge;
        bool fault;
        DataReturnCodeEnum status;
        bool isFree;
    } const cases[] = {{"one coedge", wire->lump()->shell()->wire()->start()->edge(), false, kDataSuccess, true},
                       {"two coedges", block->lump()->shell()->face()->loop()->start()->edge(), false, kDataSuccess,
                        false},
                       {"query fails", wire->lump()->shell()->wire()->start()->edge(), true, kDataFailure, false}};
    for (Case const& c : cases) {
        // Faults outlast a loop pass, so each case starts without any and sets its own.
        KRV::testing::clear_faults();
        if (c.fault) KRV::testing::inject_fault("ZKI_QUERY::get_coedges");
        KRVEdgeData edge(c.edge, nullptr);
        // Starts at the opposite of the expected answer, so a call that leaves the flag alone
        // fails the check, also in the failing case.
        bool isFree = !c.isFree;
        EXPECT_EQ(edge.IsFree_ex(isFree), c.status) << c.name;
        EXPECT_EQ(isFree, c.isFree) << c.name;
    }
}

TEST_F(ReadModelTest, AReversedEdgeNegatesBothEndsOfItsRange) {
    KRV::testing::body_builder b;
    WIRE* w = b.wire(b.shell(b.lump()));
    VERTEX* s = b.vertex(KRV::position(0, 0, 0));
    VERTEX* e = b.vertex(KRV::position(1, 0, 0));
    curve* line = KRV::testing::make_straight_curve(KRV::position(0, 0, 0), KRV::position(1, 0, 0));
    // Bounds [-1, 0] on the line reversed: the kernel's range of the edge is [0, 1].
    EDGE* reversed = b.edge(e, s, line, KRV::interval(-1.0, 0.0), true);
    b.coedge(w, reversed);
    KRV::interval kernelRange;
    // Pins down the kernel's own range first, so a failure further down points to the adapter's
    // negation and not to the way the edge was built.
    ASSERT_TRUE(KRV::EDGE_const_xs(reversed).param_range(kernelRange).ok());
    ASSERT_DOUBLE_EQ(kernelRange.start_pt(), 0.0);
    ASSERT_DOUBLE_EQ(kernelRange.end_pt(), 1.0);
    KRVEdgeData edge(reversed, nullptr);
    double start = 5, end = 5;
    EXPECT_EQ(edge.EdgeRange_ex(start, end), kDataSuccess);
    // Each end is negated in place and the two are not swapped: [0, 1] becomes 0 and -1, so start
    // is greater than end. Callers cannot assume an ascending range. The comparison accepts either
    // sign of zero, since 0.0 == -0.0.
    EXPECT_EQ(start, -0.0);
    EXPECT_EQ(end, -1.0);
    EXPECT_TRUE(edge.Reversed());
}

TEST_F(ReadModelTest, VerticesAndCurvesAreNewAdaptersAnsweringTheSameIds) {
    BODY* wire = KRV::testing::build_wire_body({KRV::position(1, 2, 3), KRV::position(4, 6, 3)}, false);
    EDGE* kernelEdge = wire->lump()->shell()->wire()->start()->edge();
    // Created with new so that the test decides when it dies. The vertices and the curve it hands
    // out belong to it and must not be used or deleted after it is gone.
    auto* edge = new KRVEdgeData(kernelEdge, nullptr);
    IVertexData* a = nullptr;
    IVertexData* b = nullptr;
    ASSERT_EQ(edge->StartVertex(a), kDataSuccess);
    ASSERT_EQ(edge->StartVertex(b), kDataSuccess);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->VertexId(), b->VertexId());
    IVertexData* end = nullptr;
    ASSERT_EQ(edge->EndVertex(end), kDataSuccess);
    EXPECT_NE(end->VertexId(), a->VertexId());
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(end->Point(x, y, z), kDataSuccess);
    // The end point differs from the start in x and y and has three different coordinates, so a
    // swapped axis or the wrong vertex would be noticed.
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 6.0);
    EXPECT_EQ(z, 3.0);
    ICurveData* curve = nullptr;
    EXPECT_EQ(edge->Curve(curve), kDataSuccess) << "a straight edge answers through the curve adapter";
    EXPECT_NE(curve, nullptr);
    // Two start vertices, one end vertex and one curve make 4. Repeated calls add children that
    // stay until the edge adapter is deleted.
    EXPECT_EQ(edge->ManagedChildCount(), 4u);
    // A second adapter over the same kernel edge gives the same id, so the id does not depend on
    // the adapter object.
    EXPECT_EQ(KRVEdgeData(kernelEdge, nullptr).EdgeId(), edge->EdgeId());
    delete edge;  // releases the vertices and the curve (ASan checks)

    BODY* bare = KRV::testing::build_curveless_edge_body(KRV::position(0, 0, 0));
    KRVEdgeData curveless(bare->lump()->shell()->wire()->start()->edge(), nullptr);
    // The old value points to the curve adapter released by the delete above, so it is reset
    // before being reused.
    curve = nullptr;
    EXPECT_EQ(curveless.Curve(curve), kDataFailure);
    EXPECT_EQ(curve, nullptr);
}

TEST_F(ReadModelTest, ToleranceAndPointQueriesThatFailAnswerFailure) {
    BODY* wire = KRV::testing::build_wire_body({KRV::position(0, 0, 0), KRV::position(1, 0, 0)}, false);
    EDGE* kernelEdge = wire->lump()->shell()->wire()->start()->edge();
    // Two different tolerances, so an answer taken from the wrong entity cannot pass.
    kernelEdge->set_tolerance(0.01);
    kernelEdge->start()->set_tolerance(0.02);
    KRVEdgeData edge(kernelEdge, nullptr);
    KRVVertexData vertex(kernelEdge->start(), nullptr);
    double t = 0;
    EXPECT_EQ(edge.LocalTolerance_ex(t), kDataSuccess);
    EXPECT_EQ(t, 0.01);
    EXPECT_EQ(vertex.LocalTolerance_ex(t), kDataSuccess);
    EXPECT_EQ(t, 0.02);

    // A deleted edge or vertex: the kernel refuses and the adapters say so.
    KRVEdgeData deadEdge(kernelEdge, nullptr);
    // Built before the delete, because start() has to be read while the edge still exists.
    KRVVertexData deadVertex(kernelEdge->start(), nullptr);
    ASSERT_TRUE(ZKI_DELETE::delete_all(wire).ok());
    t = 7;
    // A failed tolerance query sets its output to 0, replacing the 7. The status has to be
    // checked, as 0 alone does not reveal the failure.
    EXPECT_EQ(deadEdge.LocalTolerance_ex(t), kDataFailure);
    EXPECT_EQ(t, 0.0);
    t = 7;
    EXPECT_EQ(deadVertex.LocalTolerance_ex(t), kDataFailure);
    EXPECT_EQ(t, 0.0);
    double x = 9, y = 9, z = 9;
    EXPECT_EQ(deadVertex.Point(x, y, z), kDataFailure);
    // A failed point query behaves differently: x keeps the 9 it had before the call.
    EXPECT_EQ(x, 9.0);
    KRVVertexData none(nullptr, nullptr);
    EXPECT_EQ(none.Point(x, y, z), kDataFailure);
}

}  // namespace

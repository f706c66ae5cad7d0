// The solid-definition conversion entry: a framework box end to end, the maps back to
// the source faces and edges, scaling, and failures turned into exception events (or
// swallowed) with the previous result released first.

#include "SoliddefFixture.h"
#include "support/RecordingEventManager.h"

#include <gvx/Assert.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/Exception.h>
#include <gvxkrv/SoliddefConversion.h>
#include <krv/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <set>
#include <stdexcept>

using namespace GVX;
using namespace soliddef_test;

namespace {

class SoliddefConversionEntry : public KernelGeometryTest {};

// A body whose lump count throws something that is not a framework exception.
class ThrowingBody : public EditableBodyData {
public:
    DataReturnCodeEnum NumLumps(int&) const override { throw std::runtime_error("host failure"); }
};

// A face of another kind than the builder's.
class ForeignFace : public KRV::soliddef::sface {
public:
    void* user_ptr() const override { return nullptr; }
    KRV::soliddef::stopology* owner() const override { return nullptr; }
    void loops(int& count, KRV::soliddef::sloop* const*& first) const override {
        count = 0;
        first = nullptr;
    }
    bool sense() const override { return false; }
    KRV::soliddef::ssurface* surface() const override { return nullptr; }
    KRV::soliddef::sbody* body() const override { return nullptr; }
};

}  // namespace

// The unit cube converts end to end: six faces, each mapped back to its source face,
// every edge to its source edge; a sphere's natural-loop edges map to nothing.
TEST_F(SoliddefConversionEntry, BoxEndToEndWithMapsBackToTheSource) {
    EditableBodyData src;
    AddUnitCube(src);
    EditableFaceData* sphere = FirstShell(src)->AddFace();
    sphere->MakeSurface<EditableSphereData>(Position(5, 0, 0), 1.0, Vector(1, 0, 0), Vector(0, 0, 1))
        ->SetSurfaceId(9);
    GVXTest::RecordingEventManager events;
    SoliddefConversion conversion(nullptr, &events);
    KRV::soliddef::sbody const* result = conversion.ConvertIBrepBody(&src);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(events.TotalCallCount(), 0u);
    int count = 0;
    KRV::soliddef::sface* const* faces = nullptr;
    result->faces(count, faces);
    ASSERT_EQ(count, 7);
    std::set<IEdgeData const*> sourceEdges;
    int madeEdges = 0;
    for (int f = 0; f < count; ++f) {
        EXPECT_EQ(conversion.FaceData(faces[f]), FirstShell(src)->Faces()[static_cast<std::size_t>(f)]);
        int loops = 0;
        KRV::soliddef::sloop* const* loop = nullptr;
        faces[f]->loops(loops, loop);
        int coedges = 0;
        KRV::soliddef::scoedge* const* coedge = nullptr;
        loop[0]->coedges(coedges, coedge);
        for (int c = 0; c < coedges; ++c) {
            IEdgeData const* e = conversion.EdgeData(coedge[c]->edge());
            if (f < 6)
                sourceEdges.insert(e);
            else
                madeEdges += e == nullptr;
        }
    }
    EXPECT_EQ(sourceEdges.size(), 12u);
    EXPECT_EQ(sourceEdges.count(nullptr), 0u);
    EXPECT_GE(madeEdges, 2);
    EXPECT_EQ(conversion.FaceData(nullptr), nullptr);
    EXPECT_EQ(conversion.EdgeData(nullptr), nullptr);
    ForeignFace foreign;
    EXPECT_EQ(conversion.FaceData(&foreign), nullptr);
}

// The scale factor multiplies every source position: the cube corner (1, 1, 1) lies at
// (10, 10, 10) in the solid definition.
TEST_F(SoliddefConversionEntry, ScaleFactorReachesTheVertices) {
    EditableBodyData src;
    AddUnitCube(src);
    SoliddefSettings settings;
    settings.SetScaleFactor(10.0);
    SoliddefConversion conversion(&settings);
    auto const* body = static_cast<SoliddefBody const*>(conversion.ConvertIBrepBody(&src));
    ASSERT_NE(body, nullptr);
    double largest = 0;
    for (KRV::soliddef::stopology* v : body->VertexList()) {
        KRV::position const p = static_cast<SoliddefVertex*>(v)->Position();
        largest = std::max({largest, p.x(), p.y(), p.z()});
        EXPECT_TRUE(p.x() == 0 || std::fabs(p.x() - 10) < 1e-9);
    }
    EXPECT_NEAR(largest, 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(body->Scale(), 10.0);
}

// A builder failure is one exception event of type 2 with the builder's text and a null
// result; without a manager nothing is posted; either way nothing escapes, and the
// previous result is released before the new build starts.
TEST_F(SoliddefConversionEntry, FailureBecomesAnExceptionEvent) {
    EditableBodyData good;
    AddUnitCube(good);
    EditableBodyData bad;
    AddUnitCube(bad);
    for (bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "with manager" : "without manager");
        std::size_t const before = KRV::testing::live_entity_count();
        GVXTest::RecordingEventManager events;
        {
            SoliddefConversion conversion(nullptr, withManager ? &events : nullptr);
            ASSERT_NE(conversion.ConvertIBrepBody(&good), nullptr);
            std::size_t const held = KRV::testing::live_entity_count();
            EXPECT_GT(held, before);
            KRV::testing::inject_fault("Import::make_curves_surfaces_from_data_interfaces");
            EXPECT_EQ(conversion.ConvertIBrepBody(&bad), nullptr);
            KRV::testing::clear_faults();
            // The first result's curves and surfaces are gone; the failed build made none.
            EXPECT_EQ(KRV::testing::live_entity_count(), before);
        }
        EXPECT_EQ(KRV::testing::live_entity_count(), before);
        if (!withManager) continue;
        ASSERT_EQ(events.Exceptions().size(), 1u);
        EXPECT_EQ(events.Exceptions()[0].type, 2);
        EXPECT_EQ(events.ExceptionTexts()[0], "Geometry creation fails.");
        EXPECT_EQ(events.TotalCallCount(), 1u);
    }
}

// A failure in a later pass leaves a partial solid definition current; it is released
// by the converter's destructor.
TEST_F(SoliddefConversionEntry, PartialResultOfAFailedBuildIsReleased) {
    std::size_t const before = KRV::testing::live_entity_count();
    EditableBodyData src;
    AddUnitCube(src);
    EditableFaceData* open = FirstShell(src)->AddFace();
    open->MakeSurface<EditablePlaneData>(Position(0, 0, 7), Vector(0, 0, 1), Vector(1, 0, 0))->SetSurfaceId(20);
    GVXTest::RecordingEventManager events;
    {
        SoliddefConversion conversion(nullptr, &events);
        EXPECT_EQ(conversion.ConvertIBrepBody(&src), nullptr);
        EXPECT_GT(KRV::testing::live_entity_count(), before);
    }
    EXPECT_EQ(KRV::testing::live_entity_count(), before);
    EXPECT_EQ(events.ExceptionTexts(), std::vector<std::string>{"No natural boundary loop. "});
}

// Anything but a framework exception runs the assertion hook and posts nothing; a manager
// that throws when posting does not carry the failure out either.
TEST_F(SoliddefConversionEntry, OtherFailuresAreSwallowed) {
    ThrowingBody throwing;
    GVXTest::RecordingEventManager events;
    SoliddefConversion conversion(nullptr, &events);
    AssertOption::ResetReports();
    EXPECT_EQ(conversion.ConvertIBrepBody(&throwing), nullptr);
    EXPECT_EQ(events.TotalCallCount(), 0u);
    EXPECT_GE(AssertOption::ReportCount(), 1u);

    EditableBodyData bad;
    AddUnitCube(bad);
    KRV::testing::inject_fault("Import::make_curves_surfaces_from_data_interfaces");
    events.ThrowOnNextPost();
    EXPECT_EQ(conversion.ConvertIBrepBody(&bad), nullptr);
    EXPECT_EQ(events.ThrowCount(), 1u);
}

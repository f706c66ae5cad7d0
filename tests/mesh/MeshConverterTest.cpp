// Polygon meshes to T-spline surfaces through GVX::RIvidavUtil::MeshConverter.

#include "MeshTestSupport.h"

#include "support/RecordingEventManager.h"

#include <gvx/Assert.h>
#include <gvx/Exception.h>
#include <gvxkrv/RIvidavUtil.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

namespace meshtest {
namespace {

using GVX::RIvidavUtil::MeshConverter;
using gridform_testing::callCount;

// Adds nothing to its base; it names the suite and is the common base of the two parameterised
// fixtures below.
class MeshConverterTest : public GridformClientTest {};

// Corner indices of polygon `index` of the mesh.
std::vector<std::int32_t> Corners(GVX::IPolygonMesh const& mesh, std::uint32_t index) {
    // The pointer is used without a check, so callers pass only indices that the mesh answers. The
    // indices become signed to compare directly with the corner lists of an inspected instance.
    GVX::IPolygon const* polygon = nullptr;
    mesh.Polygon(index, polygon);
    return std::vector<std::int32_t>(polygon->VertexIndices(), polygon->VertexIndices() + polygon->CornerCount());
}

// A grid of 3 by 3 quads has 4 by 4 vertices. Points and polygons are compared index by index, so
// the surface must keep the mesh's numbering as well as its shape.
TEST_F(MeshConverterTest, GridOfQuadsBecomesOneFacePerPolygon) {
    MeshPtr const mesh = MakeMesh();
    AddGrid(*mesh, 3);
    MeshConverter const converter(mesh.get(), nullptr);

    gridform::Surface* const surface = converter.ToRIvidav();
    ASSERT_NE(surface, nullptr);

    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    ASSERT_EQ(info.vertices.size(), 16u);
    for (std::uint32_t i = 0; i < 16; ++i) {
        GVX::PolygonVertex vertex;
        ASSERT_TRUE(mesh->Vertex(i, vertex));
        EXPECT_EQ(info.vertices[i].x, vertex.X());
        EXPECT_EQ(info.vertices[i].y, vertex.Y());
        EXPECT_EQ(info.vertices[i].z, vertex.Z());
        // Mesh points carry no weight, so each control point is expected with weight 1.
        EXPECT_EQ(info.vertices[i].w, 1.0);
    }
    ASSERT_EQ(info.faces.size(), 9u);
    for (std::uint32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(info.faces[k].corners, Corners(*mesh, k));
    }
    // Four lines of three edges in each direction give 2 * 4 * 3 = 24. Were neighbouring faces not
    // sharing their edges, nine quads would give 36.
    EXPECT_EQ(info.edges.size(), 24u);
    // A plain mesh is not creased.
    EXPECT_EQ(callCount("gridform_createSurfRef_Surface"), 0u);
    // A second call must hand out the same surface, not convert again.
    EXPECT_EQ(converter.ToRIvidav(), surface);
    // What a host reaches through the published holder.
    EXPECT_EQ(surface->InstanceHandle(), surface->instance.Get());
    EXPECT_TRUE(gridform_SurfInst_exists(surface->InstanceHandle()));
}

// A subdivision mesh that answers every crease weight with a fixed value, or
// with a value while saying none was given.
class FixedWeightMesh : public GVX::SubdivPolygonMesh {
public:
    FixedWeightMesh(double weight, bool given)
        : GVX::SubdivPolygonMesh(GVX::UTF8String("fixed"), GVX::UTF16String(GVX::UTF8String("Fixed"))),
          m_weight(weight),
          m_given(given) {}

    // Speaks up for corner 1 of polygon 0 alone, so a creased vertex can have come from one place
    // in the mesh.
    GVX::IsValueSpecifiedEnum VertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner,
                                                 double& weight) const override {
        return Answer(polygon == 0 && corner == 1, weight);
    }
    // Edge 2 of polygon 0 is the one edge that gets an answer.
    GVX::IsValueSpecifiedEnum EdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge,
                                               double& weight) const override {
        return Answer(polygon == 0 && edge == 2, weight);
    }

private:
    // Writes the weight even when it then says that none was specified. A converter that looked at
    // the number and not at the returned value would crease here, which is what the NotGiven case
    // catches.
    GVX::IsValueSpecifiedEnum Answer(bool asked, double& weight) const {
        if (!asked) {
            return GVX::kValueNotSpecified;
        }
        weight = m_weight;
        return m_given ? GVX::kValueSpecified : GVX::kValueNotSpecified;
    }

    double m_weight;
    bool m_given;
};

struct WeightCase {
    char const* name;
    double weight;
    bool given;
    // Whether the vertex and the edge are expected to be creased; both get the same weight, so one
    // flag covers them.
    bool creased;
};

class CreaseWeights : public MeshConverterTest, public ::testing::WithParamInterface<WeightCase> {};

// The inspected instance must show exactly the one vertex and the one edge that FixedWeightMesh
// speaks for, or none at all.
TEST_P(CreaseWeights, OnlyGivenWeightsOfOneCrease) {
    WeightCase const& param = GetParam();
    SubdivMeshPtr const mesh(new FixedWeightMesh(param.weight, param.given));
    AddGrid(*mesh, 3);
    MeshConverter const converter(mesh.get(), nullptr);

    gridform::Surface* const surface = converter.ToRIvidav();
    ASSERT_NE(surface, nullptr);
    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    std::vector<std::int32_t> const corners = Corners(*mesh, 0);
    if (param.creased) {
        EXPECT_EQ(info.creasedVertices(), std::vector<std::int32_t>{corners[1]});
        // Edge k of a polygon runs from corner k to the next, so edge 2 of this quad joins corners
        // 2 and 3.
        EXPECT_EQ(info.creasedEdges(), std::vector<std::int32_t>{info.edgeBetween(corners[2], corners[3])});
    } else {
        EXPECT_TRUE(info.creasedVertices().empty());
        EXPECT_TRUE(info.creasedEdges().empty());
    }
    // Both crease steps run, creases or not.
    EXPECT_EQ(callCount("gridform_createSurfRef_Surface"), 2u);
}

// A weight counts as a crease when it equals 1 within the tolerance: half a tolerance to either
// side still creases, ten tolerances above does not. NotGiven has the weight 1 but reports it as
// unspecified.
INSTANTIATE_TEST_SUITE_P(
    Table, CreaseWeights,
    ::testing::Values(WeightCase{"Exactly1", 1.0, true, true},
                      WeightCase{"JustAbove1", 1.0 + 0.5 * GVX::MathUtil::kZEROTOLERANCE, true, true},
                      WeightCase{"JustBelow1", 1.0 - 0.5 * GVX::MathUtil::kZEROTOLERANCE, true, true},
                      WeightCase{"BeyondTolerance", 1.0 + 10.0 * GVX::MathUtil::kZEROTOLERANCE, true, false},
                      WeightCase{"Half", 0.5, true, false},
                      WeightCase{"NotGiven", 1.0, false, false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(MeshConverterTest, SubdivisionMeshCreasesExactlyTheWeightedEdgeAndVertex) {
    SubdivMeshPtr const mesh = MakeSubdivMesh();
    AddGrid(*mesh, 3);
    // Vertex 5 is corner 2 of polygon 0; edge 2 of polygon 0 runs from vertex 5 to vertex 4.
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(0, 2, 1.0));
    // Set through polygon 0 alone, although vertex 5 is an inner grid vertex that neighbouring
    // polygons use too; one polygon's weight is enough.
    ASSERT_TRUE(mesh->SetVertexCreaseWeight(0, 2, 1.0));
    // A weight other than 1 on another polygon; the exact lists below show that it leaves no
    // crease.
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(4, 0, 0.75));
    MeshConverter const converter(mesh.get(), nullptr);

    gridform::Surface* const surface = converter.ToRIvidav();
    ASSERT_NE(surface, nullptr);
    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    EXPECT_EQ(info.creasedVertices(), std::vector<std::int32_t>{5});
    EXPECT_EQ(info.creasedEdges(), std::vector<std::int32_t>{info.edgeBetween(5, 4)});
    // The face lists its edges in the polygon's order, so edge number 2 means the same edge on
    // both sides.
    EXPECT_EQ(info.faces[0].edges[2], info.edgeBetween(5, 4));
    EXPECT_EQ(info.faces.size(), 9u);
}

// Leaving out a polygon shifts the faces after it, so from there on polygon and face numbers
// differ by one. Creases are set on both sides of the gap to show that each is looked up under the
// right number.
TEST_F(MeshConverterTest, PolygonWithAnIndexOutsideTheMeshIsLeftOutAndCreasesStayAligned) {
    SubdivMeshPtr const mesh = MakeSubdivMesh();
    AddGrid(*mesh, 3);
    mesh->AddVertex(GVX::PolygonVertex(0.5, 4.0, 0.0));  // vertex 16, above the top row
    // Polygon 9 names vertex 99 of a 17-vertex mesh; polygon 10 is a good triangle on the top edge.
    AddPolygon(*mesh, {0, 5, 99});
    AddPolygon(*mesh, {12, 13, 16});
    // These two weights belong to the polygon that is left out and must vanish with it. Applied by
    // number without regard to the gap, they would land on the triangle, which becomes face 9.
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(9, 0, 1.0));
    ASSERT_TRUE(mesh->SetVertexCreaseWeight(9, 2, 1.0));
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(10, 1, 1.0));
    MeshConverter const converter(mesh.get(), nullptr);

    gridform::Surface* const surface = converter.ToRIvidav();
    ASSERT_NE(surface, nullptr);
    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    // Nine quads of the grid and the triangle; the polygon naming vertex 99 gives no face.
    ASSERT_EQ(info.faces.size(), 10u);
    EXPECT_EQ(info.faces[9].corners, (std::vector<std::int32_t>{12, 13, 16}));
    // Edge 1 of polygon 10 is edge 1 of face 9; nothing of polygon 9 is creased.
    EXPECT_EQ(info.creasedEdges(), std::vector<std::int32_t>{info.edgeBetween(13, 16)});
    EXPECT_TRUE(info.creasedVertices().empty());
}

TEST_F(MeshConverterTest, EdgeCreaseOfAPolygonTheRepairTurnsStaysOnItsEdge) {
    // Two quads sharing the edge 1-4; the second runs the other way round, so
    // preparing the surface for hand-out orients one of them anew.
    SubdivMeshPtr const mesh = MakeSubdivMesh();
    // Vertices 0, 1, 2 lie along y = 0 and 3, 4, 5 above them along y = 1.
    for (double const y : {0.0, 1.0}) {
        for (double const x : {0.0, 1.0, 2.0}) {
            mesh->AddVertex(GVX::PolygonVertex(x, y, 0.0));
        }
    }
    AddPolygon(*mesh, {0, 1, 4, 3});
    // The first quad runs counterclockwise and this one clockwise, so both pass the shared edge
    // from 1 to 4. Neighbours that agree in orientation pass it in opposite directions.
    AddPolygon(*mesh, {2, 1, 4, 5});
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(0, 0, 1.0));  // 0-1
    // Creases on the first and third edge of the second quad and on the first of the other, so the
    // outcome is checked whichever of the two gets turned.
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(1, 0, 1.0));  // 2-1
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(1, 2, 1.0));  // 4-5
    MeshConverter const converter(mesh.get(), nullptr);

    gridform::Surface* const surface = converter.ToRIvidav();
    ASSERT_NE(surface, nullptr);
    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    std::vector<std::int32_t> expected{info.edgeBetween(0, 1), info.edgeBetween(2, 1), info.edgeBetween(4, 5)};
    // The lists are compared element by element, and the edge numbers looked up above come in no
    // particular order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(info.creasedEdges(), expected);
}

TEST_F(MeshConverterTest, UnansweredPolygonsAreLeftOut) {
    // A mesh that answers false for polygon 1.
    class HoleMesh : public GVX::SubdivPolygonMesh {
    public:
        HoleMesh() : GVX::SubdivPolygonMesh(GVX::UTF8String("hole"), GVX::UTF16String(GVX::UTF8String("Hole"))) {}
        // The polygon count is not overridden, so the mesh still announces nine polygons and the
        // converter has to cope with one that yields nothing.
        bool Polygon(std::uint32_t index, GVX::IPolygon const*& polygon) const override {
            if (index == 1) {
                polygon = nullptr;
                return false;
            }
            return GVX::SubdivPolygonMesh::Polygon(index, polygon);
        }
    };
    SubdivMeshPtr const mesh(new HoleMesh);
    AddGrid(*mesh, 3);
    // Set on the polygon just after the hole: polygon 2 becomes face 1, and its edge 0 runs from
    // vertex 2 to vertex 3.
    ASSERT_TRUE(mesh->SetEdgeCreaseWeight(2, 0, 1.0));
    MeshConverter const converter(mesh.get(), nullptr);

    gridform::Surface* const surface = converter.ToRIvidav();
    ASSERT_NE(surface, nullptr);
    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    ASSERT_EQ(info.faces.size(), 8u);
    EXPECT_EQ(info.faces[1].corners, Corners(*mesh, 2));
    EXPECT_EQ(info.creasedEdges(), std::vector<std::int32_t>{info.edgeBetween(2, 3)});
}

// ------------------------------------------------------------------ failures

// A mesh that throws from the crease weights, after the surface was made.
class ThrowingMesh : public GVX::SubdivPolygonMesh {
public:
    explicit ThrowingMesh(bool frameworkException)
        : GVX::SubdivPolygonMesh(GVX::UTF8String("throwing"), GVX::UTF16String(GVX::UTF8String("Throwing"))),
          m_frameworkException(frameworkException) {}

    // Counts before throwing, so an attempt that fails is counted too. The two kinds of exception
    // carry the same message, which lets the test tell whether that text or a general one is
    // posted.
    GVX::IsValueSpecifiedEnum EdgeCreaseWeight(std::uint32_t, std::uint32_t, double&) const override {
        ++calls;
        if (m_frameworkException) {
            throw GVX::GeneralException("edge weights unreadable");
        }
        throw std::runtime_error("edge weights unreadable");
    }

    // Mutable because the weights are read through a const method.
    mutable int calls = 0;

private:
    bool m_frameworkException;
};

struct FailureCase {
    char const* name;
    // NullMesh and NoPolygons fail for want of input, NoSurfaceMade and ConstructionFails through
    // codes scripted in the library, and the last two through a mesh that throws.
    enum class Setup { NullMesh, NoPolygons, NoSurfaceMade, ConstructionFails, FrameworkException, OtherException };
    Setup setup;
    bool constructs;        // the construction is reached
    std::string posted;     // the text of the posted exception event, empty when none
};

class ConverterFailures : public MeshConverterTest, public ::testing::WithParamInterface<FailureCase> {};

// Converts twice with one converter. The first call checks the answer, the posted event and the
// assertion report; the second checks that the failure is remembered.
TEST_P(ConverterFailures, AnswerNullPostWhatTheyShouldAndConvertOnce) {
    FailureCase const& param = GetParam();
    using Setup = FailureCase::Setup;
    SubdivMeshPtr mesh;
    switch (param.setup) {
        // The pointer stays null, and the converter is handed exactly that.
        case Setup::NullMesh:
            break;
        case Setup::NoPolygons:
            mesh = MakeSubdivMesh();
            // One vertex and no polygon: the mesh holds something, yet nothing a face could be
            // made of.
            mesh->AddVertex(GVX::PolygonVertex(0, 0, 0));
            break;
        case Setup::FrameworkException:
        case Setup::OtherException:
            mesh.reset(new ThrowingMesh(param.setup == Setup::FrameworkException));
            AddGrid(*mesh, 1);
            break;
        default:
            mesh = MakeSubdivMesh();
            AddGrid(*mesh, 1);
            break;
    }
    if (param.setup == Setup::NoSurfaceMade) {
        // Scripted failures must be in place before the conversion below runs.
        gridform_testing::failNextSurfaceCreation();
    }
    if (param.setup == Setup::ConstructionFails) {
        gridform_testing::scriptConstructionCode(GRIDFORM_ERR_REPEATED_CORNER);
    }
    GVXTest::RecordingEventManager events;
    // The report count is global, so reports left by earlier tests would otherwise be counted
    // here.
    GVX::AssertOption::ResetReports();
    MeshConverter const converter(mesh.get(), &events);

    EXPECT_EQ(converter.ToRIvidav(), nullptr);
    EXPECT_EQ(callCount("gridform_SimpleMesh_constructRIvidav_faces"), param.constructs ? 1u : 0u);
    if (param.posted.empty()) {
        EXPECT_EQ(events.TotalCallCount(), 0u);
    } else {
        auto const exceptions = events.Exceptions();
        ASSERT_EQ(exceptions.size(), 1u);
        EXPECT_EQ(exceptions[0].type, 2);
        EXPECT_EQ(exceptions[0].text, param.posted);
        EXPECT_EQ(exceptions[0].role, GVX::kComponentRoleUnspecified);
    }
    // Only an exception from outside the framework counts as a programming error worth an
    // assertion report, and only where assertions are enabled; otherwise the expected count stays
    // 0.
    bool const unexpected = param.setup == Setup::OtherException;
    EXPECT_EQ(GVX::AssertOption::ReportCount(), unexpected && GVX::AssertOption::IsAssertEnabled() ? 1u : 0u);

    // A failed conversion is not tried again.
    gridform_testing::clearCallLog();
    EXPECT_EQ(converter.ToRIvidav(), nullptr);
    EXPECT_TRUE(gridform_testing::callLog().empty());
    // For the other setups, the null mesh included, the cast gives null and the check is skipped.
    // One call in total means that the first throw ended the crease step and the second conversion
    // never asked the mesh.
    if (auto const* throwing = dynamic_cast<ThrowingMesh const*>(mesh.get())) {
        EXPECT_EQ(throwing->calls, 1);
    }
    // Still the one event from the first call: the remembered failure is not posted again.
    EXPECT_EQ(events.TotalCallCount(), param.posted.empty() ? 0u : 1u);
}

// Failures reported by a code post nothing. A framework exception posts its own message, while any
// other posts a fixed text in place of the one it carries.
INSTANTIATE_TEST_SUITE_P(
    Table, ConverterFailures,
    ::testing::Values(
        FailureCase{"NullMesh", FailureCase::Setup::NullMesh, false, ""},
        FailureCase{"NoPolygons", FailureCase::Setup::NoPolygons, false, ""},
        FailureCase{"NoSurfaceMade", FailureCase::Setup::NoSurfaceMade, false, ""},
        FailureCase{"ConstructionFails", FailureCase::Setup::ConstructionFails, true, ""},
        FailureCase{"FrameworkException", FailureCase::Setup::FrameworkException, true, "edge weights unreadable"},
        FailureCase{"OtherException", FailureCase::Setup::OtherException, true,
                    "Exceptions caught in MeshConverterImpl::ToRIvidav."}),
    [](auto const& info) { return std::string(info.param.name); });

// Takes the path that would post an event, here with no manager to post to. Neither call may let
// the exception out.
TEST_F(MeshConverterTest, ExceptionWithoutEventManagerPostsNothingAndAnswersNull) {
    SubdivMeshPtr const mesh(new ThrowingMesh(false));
    AddGrid(*mesh, 2);
    MeshConverter const converter(mesh.get(), nullptr);
    EXPECT_EQ(converter.ToRIvidav(), nullptr);
    EXPECT_EQ(converter.ToRIvidav(), nullptr);
}

// A failed crease step spoils the whole result: the caller gets null rather than a surface lacking
// its creases.
TEST_F(MeshConverterTest, CreaseFailureLeavesNoSurface) {
    SubdivMeshPtr const mesh = MakeSubdivMesh();
    AddGrid(*mesh, 2);
    ASSERT_TRUE(mesh->SetVertexCreaseWeight(0, 0, 1.0));
    gridform_testing::scriptCreaseCode(GRIDFORM_KIND_VERTEX, GRIDFORM_ERR_NO_ELEMENT);
    MeshConverter const converter(mesh.get(), nullptr);
    EXPECT_EQ(converter.ToRIvidav(), nullptr);
    // The edge step still ran after the failed vertex step.
    EXPECT_EQ(callCount("gridform_createSurfRef_Surface"), 2u);
}

// Every failure code of the conversion, each leaving the holder without instance and
// the library's ledger balanced (a prepared chain that failed gives its surface back).
TEST_F(MeshConverterTest, FailureCodesLeaveNoInstanceBehind) {
    struct Case {
        char const* name;
        std::function<void()> arrange;
        bool noMesh;
        bool emptyMesh;
        // The code that the conversion itself must report; the public converter reduces each of
        // them to null.
        std::uint8_t expected;
    };
    std::vector<Case> const cases = {
        {"no mesh", [] {}, true, false, gridform::kOutcomeNoData},
        {"no points or faces", [] {}, false, true, gridform::kOutcomeNothingToDo},
        {"no surface made", [] { gridform_testing::failNextSurfaceCreation(); }, false, false,
         gridform::kOutcomeNoSurfaceMade},
        {"construction code passed through", [] { gridform_testing::scriptConstructionCode(45); }, false, false, 45},
        {"write lock without edit operation", [] { gridform_testing::withholdNextEditOperation(); }, false, false,
         gridform::kOutcomeNoEditOperation},
    };
    // Each case fails twice, once through the function that reports a code and once through the
    // public converter. The arrangement is repeated before the second, so both meet the same
    // scripted failure.
    for (Case const& c : cases) {
        MeshPtr const mesh = MakeMesh();
        if (!c.emptyMesh) AddGrid(*mesh, 2);
        c.arrange();
        gridform::Surface holder;
        // For the case without a mesh null is passed, although a mesh was built above.
        gridform::Outcome const outcome = GVX::RIvidavUtil::ConvertMeshToRIvidav(c.noMesh ? nullptr : mesh.get(), &holder);
        EXPECT_EQ(outcome.code, c.expected) << c.name;
        EXPECT_TRUE(holder.instance.IsNull()) << c.name;
        // Checked while the holder is still in scope, so the conversion itself must have given
        // back what it created and cannot leave that to the holder's destructor.
        EXPECT_EQ(gridform_testing::liveInstanceCount(), 0u) << c.name;
        // The public converter answers null for the same failure.
        c.arrange();
        MeshConverter const converter(c.noMesh ? nullptr : mesh.get(), nullptr);
        EXPECT_EQ(converter.ToRIvidav(), nullptr) << c.name;
    }
    // The preparation after the chain took the surface got as far as the write lock.
    gridform_testing::clearCallLog();
    MeshPtr const mesh = MakeMesh();
    AddGrid(*mesh, 2);
    // Repeats the last case of the table with a clean log, to see from the calls how far the
    // conversion came.
    gridform_testing::withholdNextEditOperation();
    gridform::Surface holder;
    EXPECT_EQ(GVX::RIvidavUtil::ConvertMeshToRIvidav(mesh.get(), &holder).code, gridform::kOutcomeNoEditOperation);
    // The chain was created, but the document preparation behind the write lock was not reached.
    EXPECT_EQ(callCount("gridform_ChainGroup_createChain"), 1u);
    EXPECT_EQ(callCount("gridform_FnRepair_prepareForDocument"), 0u);
}

}  // namespace
}  // namespace meshtest

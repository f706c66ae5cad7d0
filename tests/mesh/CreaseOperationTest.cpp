// Creasing selected vertices and edges under an update scope.

#include "MeshTestSupport.h"

#include "mesh/gridform/Chains.h"
#include "mesh/gridform/CreaseOperation.h"
#include "mesh/gridform/UpdateScope.h"

#include <algorithm>
#include <string>

namespace meshtest {
namespace {

using gridform_testing::callCount;

// A 2 x 2 grid surface (9 vertices, 12 edges) and the two references the
// converter hands to every crease step: the whole surface and the elements.
class CreaseOperationTest : public GridformClientTest {
protected:
    // The base fixture is set up first and torn down last, so the surface lives entirely within
    // it.
    void SetUp() override {
        GridformClientTest::SetUp();
        surface = BuildGridSurface(2);
        ASSERT_NE(surface, nullptr);
    }
    void TearDown() override {
        surface.reset();
        GridformClientTest::TearDown();
    }

    // Turns (index, kind) pairs into elements of the instance the surface holds at the time of the
    // call. An edit replaces that instance, so a test that creases twice has to build its elements
    // again in between.
    std::vector<gridform::TopoElement> Elements(std::vector<std::pair<std::int32_t, std::int32_t>> const& list) {
        std::vector<gridform::TopoElement> elements;
        for (auto const& [index, kind] : list) {
            elements.emplace_back(surface->instance, index, kind);
        }
        return elements;
    }

    // Runs a complete crease step the way most tests need it. The two SurfRef objects are named
    // locals because the array carries raw handles, which have to stay valid until ApplyCrease
    // returns.
    gridform::Outcome Crease(std::vector<gridform::TopoElement>& elements) {
        gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
        gridform::SurfRef const selected = gridform::CreateTopoReference(elements);
        gridform_SurfRef const references[] = {whole.Get(), selected.Get()};
        // The scope is a temporary handed over to the operation, so it has ended by the time a
        // test looks at the outcome.
        return gridform::ApplyCrease(gridform::SelectionOf(elements), gridform::UpdateScope(references));
    }

    // Counts acquire calls whose second argument is 1; read locks pass through the same function
    // and are left out.
    std::size_t WriteLocks() const {
        auto const log = gridform_testing::callLog();
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [](auto const& call) {
            return call.name == "gridform_acquireChainLock" && call.args.at(1) == 1;
        }));
    }

    // Its instance changes with a successful edit, so a test that needs the earlier one must copy
    // it beforehand.
    std::unique_ptr<gridform::Surface> surface;
};

// One row of the outcome table: what is selected, what the library is told to answer, and the code
// and locking that must follow.
struct CreaseCodeCase {
    char const* name;
    // Kind 0 is an edge and kind 3 a vertex in these rows, so {4, 3} selects vertex 4 and {0, 0}
    // edge 0.
    std::vector<std::pair<std::int32_t, std::int32_t>> elements;  // (index, kind)
    int edgeCode;    // scripted crease answer, 0 for the library's own
    int vertexCode;
    // The surface object remains, but the library reports its instance as gone.
    bool instanceMissing;
    std::uint8_t expected;
    bool edits;      // a write lock is taken
};

class CreaseCodes : public CreaseOperationTest, public ::testing::WithParamInterface<CreaseCodeCase> {};

TEST_P(CreaseCodes, AnswerTheCombinedOrThrownCode) {
    CreaseCodeCase const& param = GetParam();
    // Built before the instance is marked missing, so the elements carry a handle that was good
    // when they were made.
    std::vector<gridform::TopoElement> elements = Elements(param.elements);
    if (param.edgeCode != 0) {
        gridform_testing::scriptCreaseCode(GRIDFORM_KIND_EDGE, static_cast<std::uint8_t>(param.edgeCode));
    }
    if (param.vertexCode != 0) {
        gridform_testing::scriptCreaseCode(GRIDFORM_KIND_VERTEX, static_cast<std::uint8_t>(param.vertexCode));
    }
    if (param.instanceMissing) {
        gridform_testing::setInstanceExists(surface->instance.Get(), false);
    }
    // Clears the calls made by the preparation, so the lock and finalize counts belong to this one
    // crease.
    gridform_testing::clearCallLog();

    gridform::Outcome const outcome = Crease(elements);

    EXPECT_EQ(outcome.code, param.expected);
    EXPECT_EQ(WriteLocks(), param.edits ? 1u : 0u);
    // An edit that took the write lock is finalized even when a crease failed, as in the row where
    // vertices answer 89.
    EXPECT_EQ(callCount("gridform_SurfManip_finalize"), param.edits ? 1u : 0u);
    // Checked for each row, so early refusals must give up the scope's mutex just as completed
    // edits do.
    EXPECT_TRUE(UpdateScopeMutexIsFree());
}

// Codes combine as follows: a lone answer is kept (3 stays 3), equal answers stay (89 and 89 give
// 89), two different successes give 1, and a success beside a failure gives 16. The last four rows
// are refused before a write lock is taken, and one element of the wrong kind is enough to refuse
// the whole selection.
INSTANTIATE_TEST_SUITE_P(
    Table, CreaseCodes,
    ::testing::Values(
        CreaseCodeCase{"EdgesAndVertices", {{0, 0}, {4, 3}}, 0, 0, false, 1, true},
        CreaseCodeCase{"VerticesKeepTheirCode", {{4, 3}}, 0, 3, false, 3, true},
        CreaseCodeCase{"EdgeSucceedsVertexFails", {{0, 0}, {4, 3}}, 0, 89, false, 16, true},
        CreaseCodeCase{"EqualFailuresStay", {{0, 0}, {4, 3}}, 89, 89, false, 89, true},
        CreaseCodeCase{"DifferentSuccessesAreSuccess", {{0, 0}, {4, 3}}, 1, 3, false, 1, true},
        CreaseCodeCase{"KindNeitherEdgeNorVertex", {{4, 3}, {4, 1}}, 0, 0, false, 25, false},
        CreaseCodeCase{"ElementMissing", {{99, 3}}, 0, 0, false, 14, false},
        CreaseCodeCase{"InstanceMissing", {{4, 3}}, 0, 0, true, 74, false},
        CreaseCodeCase{"NothingSelected", {}, 0, 0, false, 23, false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(CreaseOperationTest, ChangedSurfaceIsRepairedAndTheHolderFollows) {
    // A counted copy of the handle, which keeps the old instance available for the comparison
    // after the edit.
    gridform::SurfInst const before = surface->instance;
    // The vertex is listed before the edge on purpose, so the edge-first order checked below
    // cannot come from the input.
    std::vector<gridform::TopoElement> elements = Elements({{4, 3}, {0, 0}});
    gridform_testing::clearCallLog();

    EXPECT_EQ(Crease(elements).code, gridform::kOutcomeSuccess);

    // The edit made a new instance, and the surface was moved to it without the test doing
    // anything.
    EXPECT_NE(surface->instance, before);
    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    EXPECT_EQ(info.creasedVertices(), std::vector<std::int32_t>{4});
    EXPECT_EQ(info.creasedEdges(), std::vector<std::int32_t>{0});
    // The old instance has no crease, so the edit did not alter it in place.
    EXPECT_TRUE(gridform_testing::inspectInstance(before.Get()).creasedVertices().empty());

    // Edges before vertices, the repair after the creases, then the finalize.
    std::vector<std::string> order;
    for (auto const& call : gridform_testing::callLog()) {
        // Matching on part of the name also catches crease or repair calls that are not expected,
        // and these would then break the comparison.
        if (call.name.find("FnCrease") != std::string::npos || call.name.find("FnRepair") != std::string::npos ||
            call.name == "gridform_SurfManip_finalize") {
            order.push_back(call.name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"gridform_FnCrease_creaseSym_EdgeSet",
                                               "gridform_FnCrease_creaseSym_VertSet",
                                               "gridform_FnRepair_prepareForDocument", "gridform_SurfManip_finalize"}));
}

TEST_F(CreaseOperationTest, EditWithoutChangeAnswers3AndSkipsTheRepair) {
    std::vector<gridform::TopoElement> first = Elements({{4, 3}});
    // The first crease has to succeed, or the second would be a real change and the test would
    // prove nothing.
    ASSERT_EQ(Crease(first).code, gridform::kOutcomeSuccess);
    gridform::SurfInst const creased = surface->instance;

    // Vertex 4 again, but on the instance that already has the crease.
    std::vector<gridform::TopoElement> again = Elements({{4, 3}});
    gridform_testing::clearCallLog();
    gridform::Outcome const outcome = Crease(again);

    EXPECT_EQ(outcome.code, gridform::kOutcomeUnchanged);
    // The unchanged answer is told by its code alone; no instance comes with it.
    EXPECT_TRUE(outcome.instance.IsNull());
    EXPECT_EQ(callCount("gridform_FnRepair_prepareForDocument"), 0u);
    // The write lock was already taken when the lack of change became known, so the edit is still
    // closed by a finalize.
    EXPECT_EQ(callCount("gridform_SurfManip_finalize"), 1u);
    // The record (start, start) leaves the holder where it was.
    EXPECT_EQ(surface->instance, creased);
}

TEST_F(CreaseOperationTest, SuppressRepairsFinalizesWithoutRepair) {
    // The flag is set on the shared group, so it has to be in place before the crease runs.
    gridform_testing::setFeatureFlag(*gridform::SharedChainGroup(), "suppress_repairs", true);
    std::vector<gridform::TopoElement> elements = Elements({{0, 0}});
    gridform_testing::clearCallLog();

    EXPECT_EQ(Crease(elements).code, gridform::kOutcomeSuccess);
    EXPECT_EQ(callCount("gridform_FnRepair_prepareForDocument"), 0u);
    EXPECT_EQ(callCount("gridform_SurfManip_finalize"), 1u);
    // Leaving out the repair does not lose the edit: the crease is on the surface's new instance.
    EXPECT_EQ(gridform_testing::inspectInstance(surface->instance.Get()).creasedEdges(),
              std::vector<std::int32_t>{0});
}

TEST_F(CreaseOperationTest, ScopeWithoutReferencesAnswers40) {
    std::vector<gridform::TopoElement> elements = Elements({{4, 3}});
    gridform_testing::clearCallLog();
    gridform::Outcome const outcome =
        gridform::ApplyCrease(gridform::SelectionOf(elements), gridform::UpdateScope({}));
    // The selection is valid here, so the code can only come from the empty reference list.
    EXPECT_EQ(outcome.code, gridform::kOutcomeScopeWithoutReferences);
    // The refusal comes before the surface is locked, even for reading.
    EXPECT_EQ(callCount("gridform_acquireChainLock"), 0u);
}

TEST_F(CreaseOperationTest, ReferenceTouchingNoSelectedSurfaceAnswers29) {
    auto const other = BuildGridSurface(1);
    ASSERT_NE(other, nullptr);
    // A position on a second surface that has no element in the selection.
    gridform_SurfPosElement const position{{0.5, 0.5, 0, 0}, other->instance.Get()};
    gridform::SurfRef const elsewhere(gridform_testing::createPositionRef({position}, false));
    std::vector<gridform::TopoElement> elements = Elements({{4, 3}});
    gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
    // The first reference does touch the selected surface, so this shows that one stray reference
    // is enough to refuse the scope.
    gridform_SurfRef const references[] = {whole.Get(), elsewhere.Get()};
    gridform_testing::clearCallLog();

    gridform::Outcome const outcome =
        gridform::ApplyCrease(gridform::SelectionOf(elements), gridform::UpdateScope(references));

    EXPECT_EQ(outcome.code, gridform::kOutcomeScopeMissesSelection);
    // Refused before locking, so neither surface is touched.
    EXPECT_EQ(callCount("gridform_acquireChainLock"), 0u);
    EXPECT_EQ(callCount("gridform_SurfRef_runUpdates"), 0u) << "a reset scope updates nothing";
}

TEST_F(CreaseOperationTest, PositionReferenceOfTheSelectedSurfacePassesTheCheckAndIsUpdated) {
    // The position lies on the selected surface itself, which is what lets this reference pass
    // where the one on another surface does not.
    gridform_SurfPosElement const position{{0.25, 0.75, 3, 0}, surface->instance.Get()};
    gridform::SurfRef const positions(gridform_testing::createPositionRef({position}, false));
    std::vector<gridform::TopoElement> elements = Elements({{4, 3}});
    // No reference to the whole surface is given, so the position reference has to satisfy the
    // check alone.
    gridform_SurfRef const references[] = {positions.Get()};

    gridform_testing::clearCallLog();
    EXPECT_EQ(gridform::ApplyCrease(gridform::SelectionOf(elements), gridform::UpdateScope(references)).code,
              gridform::kOutcomeSuccess);
    // The scope's copy of the reference was carried to the edited instance.
    auto const log = gridform_testing::callLog();
    auto const update = std::find_if(log.begin(), log.end(),
                                     [](auto const& call) { return call.name == "gridform_updatePos"; });
    // Fatal, because update is dereferenced next.
    ASSERT_NE(update, log.end());
    // surface->instance is read after the crease, so it is already the edited instance, and the
    // position must have been updated to that one.
    EXPECT_EQ(update->args.at(0), static_cast<std::int64_t>(surface->instance.Get()));
    EXPECT_EQ(callCount("gridform_updateSurface"), 1u);
}

TEST_F(CreaseOperationTest, RunOnAnInstanceProducedInTheScopeBringsReferencesForwardFirst) {
    // Copied before the first crease replaces it; it later serves as the start of the scope's
    // record.
    gridform::SurfInst const original = surface->instance;
    std::vector<gridform::TopoElement> first = Elements({{4, 3}});
    ASSERT_EQ(Crease(first).code, gridform::kOutcomeSuccess);

    // A scope whose earlier edit went from the original to the current instance.
    std::vector<gridform::TopoElement> second = Elements({{0, 0}});
    // Made after the first crease, so this reference already points at the current instance.
    gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
    gridform_SurfRef const references[] = {whole.Get()};
    gridform::UpdateScope scope(references);
    // Records are pairs of start and result. Here the result is the instance the next crease works
    // on, which is the situation under test.
    scope.AddRecord(original, surface->instance);
    gridform_testing::clearCallLog();

    // The scope is moved in and used up, so it must not be used again below.
    gridform::ApplyCrease(gridform::SelectionOf(second), std::move(scope));

    auto const log = gridform_testing::callLog();
    // Gives the log index of the first call with this name. A name that was not called gives
    // log.size(), which ranks behind all logged calls.
    auto const position = [&log](std::string const& name) {
        return std::find_if(log.begin(), log.end(), [&name](auto const& call) { return call.name == name; }) -
               log.begin();
    };
    // The instance to edit is taken as it stands and not looked up again through its chain.
    EXPECT_EQ(callCount("gridform_ChainGroup_getInstance"), 0u);
    // With the next check this fixes the order: lock first, then bring the references forward,
    // then crease.
    EXPECT_LT(position("gridform_acquireChainLock"), position("gridform_SurfRef_runUpdates"));
    EXPECT_LT(position("gridform_SurfRef_runUpdates"), position("gridform_FnCrease_creaseSym_EdgeSet"));

    // The holder follows the second edit as well: both creases are on its instance.
    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    // Vertex 4 comes from the first crease and edge 0 from the second, so the second edit built on
    // the first and did not start from the original.
    EXPECT_EQ(info.creasedVertices(), std::vector<std::int32_t>{4});
    EXPECT_EQ(info.creasedEdges(), std::vector<std::int32_t>{0});
}

}  // namespace
}  // namespace meshtest

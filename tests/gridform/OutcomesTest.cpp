/*
 * Checks how outcome codes are sorted into success and failure, and how a step's outcome is folded
 * into a running total. An outcome may carry a handle to a counted extended outcome, so the tests
 * also follow who holds a reference to it and who has to destroy it. The last test turns to the
 * ledger behind these checks, which records references taken and released per handle and counts
 * calls with a null handle by function name.
 */
#include "GridformFixture.h"

using namespace gftest;
namespace gt = gridform_testing;

namespace {

class Outcomes : public GridformTest {};

// The last field is the extended outcome's handle; 0 means that none is attached.
gridform_OutcomeData withCode(uint8_t code) { return gridform_OutcomeData{code, 0, 0}; }

TEST_F(Outcomes, SuccessCodes) {
    const struct { uint8_t code; bool success; } cases[] = {
        {1, true}, {3, true}, {23, true}, {0, false}, {6, false}, {14, false}, {16, false},
        {27, false}, {39, false}, {74, false}, {GRIDFORM_ERR_BAD_INDEX, false}, {255, false}};
    // The cast makes a failing case print its code as a number; a uint8_t would be streamed as a
    // character.
    for (const auto& c : cases) EXPECT_EQ(gridform_Outcome_isSuccess(c.code), c.success) << int(c.code);
}

TEST_F(Outcomes, FoldingTable) {
    // Code 23 is neutral on both sides. Two different successes fold to 1 in either order, so 3
    // survives only when folded with 3 or 23.
    const struct { uint8_t total, partial, folded; } cases[] = {
        {23, 1, 1},   {23, 3, 3},   {23, 23, 23}, {23, 74, 74},  // 23 + x = x
        {1, 23, 1},   {3, 23, 3},   {74, 23, 74},                // x + 23 = x
        {1, 1, 1},    {1, 3, 1},    {3, 1, 1},    {3, 3, 3},     // successes
        {1, 16, 16},  {3, 39, 39},  {1, 83, 83},                 // anything + failure = failure
        {74, 1, 74},  {74, 16, 74},                              // the first failure stays
    };
    for (const auto& c : cases) {
        gridform_OutcomeData total = withCode(c.total);
        const gridform_OutcomeData partial = withCode(c.partial);
        gridform_Outcome_addPartialOutcome(&total, &partial);
        EXPECT_EQ(int(total.code), int(c.folded)) << int(c.total) << " + " << int(c.partial);
    }
    // A null pointer on either side must leave the other outcome as it was.
    gridform_OutcomeData total = withCode(1);
    gridform_Outcome_addPartialOutcome(&total, nullptr);
    gridform_Outcome_addPartialOutcome(nullptr, &total);
    EXPECT_EQ(total.code, 1);
}

TEST_F(Outcomes, ExtendedOutcomesAreCountedAndFollowTheFailureThatIsFolded) {
    const gridform_ExtOutcome ext = gt::createExtOutcome("edge 3 is missing");
    EXPECT_EQ(gt::extOutcomeText(ext), "edge 3 is missing");
    gridform_ExtOutcome_incRefCount(ext);
    EXPECT_FALSE(gridform_ExtOutcome_decRefCount(ext));
    // This null release is counted, and the check at the end expects exactly one. Each outcome in
    // the release loop must therefore hold a real handle.
    EXPECT_FALSE(gridform_ExtOutcome_decRefCount(0));

    gridform_OutcomeData failure{14, 0, ext};  // the step's outcome holds the reference
    gridform_OutcomeData total = withCode(23);
    // The total takes a reference of its own: the count goes from 1 to 2, and `failure` still has
    // to release its share.
    gridform_Outcome_addPartialOutcome(&total, &failure);
    EXPECT_EQ(total.code, 14);
    EXPECT_EQ(total.extended, ext);
    EXPECT_EQ(gt::refCount(ext), 2);

    // A later failure does not replace the first.
    gridform_OutcomeData later = withCode(16);
    gt::attachExtOutcome(&later, "codes differ");
    // Kept aside because the release loop sets `later.extended` to 0.
    const gridform_ExtOutcome laterExt = later.extended;
    gridform_Outcome_addPartialOutcome(&total, &later);
    EXPECT_EQ(total.code, 14);
    EXPECT_EQ(total.extended, ext);

    // Release every holder as the client would.
    for (gridform_OutcomeData* o : {&failure, &total, &later}) {
        // A true answer means the last reference is gone and the caller must destroy the object.
        // For `ext`, `failure` takes the count from 2 to 1 and gets false; `total` takes it to 0
        // and destroys it.
        if (gridform_ExtOutcome_decRefCount(o->extended)) gridform_destroyExtOutcome(o->extended);
        o->extended = 0;
    }
    // A destroyed handle answers -1, which tells it apart from one with a count of 0.
    EXPECT_EQ(gt::refCount(ext), -1);
    EXPECT_EQ(gt::refCount(laterExt), -1);
    EXPECT_EQ(gt::nullHandleCalls("gridform_ExtOutcome_decRefCount"), 1u);
}

TEST_F(Outcomes, DestroyingAStillReferencedExtendedOutcomeLeavesItAlone) {
    const gridform_ExtOutcome ext = gt::createExtOutcome("x");
    gridform_destroyExtOutcome(ext);
    EXPECT_EQ(gt::refCount(ext), 1);
    // The holder takes over the reference from creation, so no increment is needed here.
    gridform_OutcomeData holder{74, 0, ext};
    gt::attachExtOutcome(&holder, "y");  // releases `ext` on the holder's behalf
    EXPECT_EQ(gt::refCount(ext), -1);
    EXPECT_TRUE(gridform_ExtOutcome_decRefCount(holder.extended));
    gridform_destroyExtOutcome(holder.extended);
}

TEST_F(Outcomes, LedgerCountsNullHandlesAndFindsWhatIsUnbalanced) {
    gridform_ChainGroup_incRefCount(0);
    gridform_ChainGroup_decRefCount(0);
    gridform_ChainGroup_decRefCount(0);
    gridform_ExtOutcome_incRefCount(0);
    gridform_CNetInst_decRefCount(0);
    EXPECT_EQ(gt::nullHandleCalls("gridform_ChainGroup_incRefCount"), 1u);
    EXPECT_EQ(gt::nullHandleCalls("gridform_ChainGroup_decRefCount"), 2u);
    EXPECT_EQ(gt::nullHandleCalls("gridform_ExtOutcome_incRefCount"), 1u);
    EXPECT_EQ(gt::nullHandleCalls("gridform_CNetInst_decRefCount"), 1u);
    EXPECT_TRUE(gt::ledgerBalanced());  // null handles are counted apart

    const gridform_SurfInst inst = makeChain(gridMesh(1));
    gridform_ChainGroup_incRefCount(inst);
    gridform_ChainGroup_decRefCount(inst);
    EXPECT_FALSE(gt::ledgerBalanced());  // the chain's own reference is still held
    // Two acquired: the one `makeChain` hands out and the increment above.
    EXPECT_EQ(gt::ledger(inst).acquired(), 2u);
    EXPECT_EQ(gt::ledger(inst).released(), 1u);
    gridform_ChainGroup_decRefCount(inst);
    EXPECT_TRUE(gt::ledgerBalanced()) << gt::ledgerReport();

    gridform_RIvidavSurface raw = 0;
    construct(gridMesh(1), raw);
    // Raw surfaces have no count to balance, yet one that is still alive keeps the ledger
    // unbalanced until it is destroyed.
    EXPECT_FALSE(gt::ledgerBalanced());  // a live raw surface
    EXPECT_NE(gt::ledgerReport().find("live surface"), std::string::npos);
    gridform_destroyRIvidavSurface(raw);
    EXPECT_EQ(gt::liveObjectCount(), 0u);
}

}  // namespace

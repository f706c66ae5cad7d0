// Outcome codes, their folding, and the counted extended outcomes.
#include "State.h"

using namespace gfimpl;

namespace {

// Replaces the extended outcome of a client outcome on its owner's behalf.
void replaceExtended(gridform_OutcomeData* total, gridform_ExtOutcome with) {
    const gridform_ExtOutcome old = total->extended;
    // Same handle: the holder keeps its one reference, and neither the count nor the ledger moves.
    if (old == with) return;
    State& s = state();
    // The new outcome is retained before the old one is released, and the ledger records the
    // reference as handed to the client.
    if (auto* e = find<ExtOutcome>(with)) {
        ++e->refs;
        ++s.ledger[with].handedOut;
    }
    // A stale handle is stored as 0, so the total does not end up naming an object that is gone.
    total->extended = find<ExtOutcome>(with) ? with : 0;
    if (auto* e = find<ExtOutcome>(old)) {
        ++s.ledger[old].libraryReleases;
        // This release erases the object itself at zero, unlike gridform_ExtOutcome_decRefCount,
        // which leaves that to the client.
        if (--e->refs <= 0) eraseObject(old);
    }
}

}  // namespace

extern "C" {

bool gridform_Outcome_isSuccess(uint8_t code) {
    auto guard = lockState();
    logCall("gridform_Outcome_isSuccess", {code});
    return successCode(code);
}

void gridform_Outcome_addPartialOutcome(gridform_OutcomeData* total, const gridform_OutcomeData* partial) {
    auto guard = lockState();
    logCall("gridform_Outcome_addPartialOutcome",
            {total ? total->code : -1, partial ? partial->code : -1});
    if (!total || !partial || total == partial) return;
    const uint8_t t = total->code, p = partial->code;
    // A partial that did nothing leaves the total alone, including its extended outcome.
    if (p == GRIDFORM_NOTHING_TO_DO) return;
    bool takePartial = false;
    if (t == GRIDFORM_NOTHING_TO_DO) {
        takePartial = true;
    } else if (!successCode(t)) {
        return;  // the first failure stays the cause
    } else if (!successCode(p)) {
        takePartial = true;
    } else {
        // Two unchanged results stay unchanged; any other pair of successes gives GRIDFORM_OK. The
        // total keeps its own extended outcome and the partial's is not taken.
        total->code = (t == GRIDFORM_OK_UNCHANGED && p == GRIDFORM_OK_UNCHANGED) ? GRIDFORM_OK_UNCHANGED : GRIDFORM_OK;
        return;
    }
    if (takePartial) {
        total->code = p;
        replaceExtended(total, partial->extended);
    }
}

void gridform_ExtOutcome_incRefCount(gridform_ExtOutcome outcome) {
    auto guard = lockState();
    logCall("gridform_ExtOutcome_incRefCount", {static_cast<int64_t>(outcome)});
    if (outcome == 0) {
        countNullCall("gridform_ExtOutcome_incRefCount");
        return;
    }
    ++state().ledger[outcome].increments;
    if (auto* e = find<ExtOutcome>(outcome)) ++e->refs;
}

bool gridform_ExtOutcome_decRefCount(gridform_ExtOutcome outcome) {
    auto guard = lockState();
    logCall("gridform_ExtOutcome_decRefCount", {static_cast<int64_t>(outcome)});
    if (outcome == 0) {
        countNullCall("gridform_ExtOutcome_decRefCount");
        return false;
    }
    // The ledger counts the call even when the handle is no longer known.
    ++state().ledger[outcome].decrements;
    auto* e = find<ExtOutcome>(outcome);
    if (!e || e->refs <= 0) return false;
    // True only for the step from 1 to 0. The object stays registered until
    // gridform_destroyExtOutcome, and at zero further calls return false without going negative.
    return --e->refs == 0;
}

void gridform_destroyExtOutcome(gridform_ExtOutcome outcome) {
    auto guard = lockState();
    logCall("gridform_destroyExtOutcome", {static_cast<int64_t>(outcome)});
    auto* e = find<ExtOutcome>(outcome);
    // An outcome that still has references is left in place.
    if (e && e->refs <= 0) eraseObject(outcome);
}

}  // extern "C"

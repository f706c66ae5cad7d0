#include "mesh/gridform/CreaseOperation.h"

#include "mesh/gridform/Chains.h"
#include "mesh/gridform/ClientUnitObjects.h"
#include "mesh/gridform/ContainerAdapter.h"

#include <algorithm>

namespace gridform {

namespace {

char const kSuppressRepairsFlag[] = "suppress_repairs";

SurfManip RequireOperation(SurfManip operation) {
    if (operation == 0) {
        throw Outcome(kOutcomeNoEditOperation);
    }
    return operation;
}

// Edge and vertex codes of one edit as one code: a 23 gives way to the other,
// equal codes stay, two different successes are a success, anything else 16.
std::uint8_t CombineCreaseCodes(std::uint8_t edgeCode, std::uint8_t vertexCode) {
    if (edgeCode == kOutcomeNothingToDo) {
        return vertexCode;
    }
    if (vertexCode == kOutcomeNothingToDo) {
        return edgeCode;
    }
    if (edgeCode == vertexCode) {
        return edgeCode;
    }
    if (gridform_Outcome_isSuccess(edgeCode) && gridform_Outcome_isSuccess(vertexCode)) {
        return kOutcomeSuccess;
    }
    return kOutcomeMixedCreaseCodes;
}

// An instance that an earlier edit of this scope produced.
bool ProducedInScope(UpdateScope const& scope, SurfInst const& instance) {
    std::vector<InstanceRecord> const& records = scope.Records();
    return std::any_of(records.begin(), records.end(), [&instance](InstanceRecord const& record) {
        return record.to == instance && record.from != instance;
    });
}

// One edit of the run's instance, folded into the total before its write lock goes.
void CreaseRun(SortedHandleView const& view, HandleRun const& run, UpdateScope& scope, Outcome& total) {
    ChainLock readLock = AcquireReadLock(SurfInst::Copy(run.instance));
    gridform_RIvidavSurface const surface = LockedSurface(readLock);
    if (surface == 0) {
        throw Outcome(kOutcomeMissingInstance);
    }
    for (std::size_t position = run.begin; position < run.end; ++position) {
        TopoElement const& element = view.TopoAt(position);
        if (element.kind != kEdgeElement && element.kind != kVertexElement) {
            throw Outcome(kOutcomeBadElementKind);
        }
        if (!gridform_RIvidavSurface_exists(surface, element.index, element.kind)) {
            throw Outcome(kOutcomeNoSurfaceOrElement);
        }
    }
    SurfInst const current = LockedInstance(readLock);
    if (!current.Exists()) {
        throw Outcome(kOutcomeMissingInstance);
    }

    ChainLock writeLock;
    SurfManip operation = 0;
    SurfInst edited;
    if (ProducedInScope(scope, current)) {
        // Bring the scope's references up to this instance before editing it again.
        readLock.Reset();
        writeLock = AcquireWriteLock(current);
        operation = EditOperation(writeLock);
        scope.Close();
        // The write lock's own instance: the current one where the library edits in
        // place, the new one where it edits a copy, so the references follow either way.
        edited = LockedInstance(writeLock);
    } else {
        SurfInst const toLock = SurfInst::Copy(gridform_ChainGroup_getInstance(current.Get()));
        SurfInst const editStart = LockOriginalInstance(readLock);
        readLock.Reset();
        writeLock = AcquireWriteLock(toLock);
        operation = EditOperation(writeLock);
        gridform_ChainLock_setOriginalSurfInst(writeLock.Get(), editStart.Get());
        edited = LockedInstance(writeLock);
    }

    std::uint8_t edgeCode = kOutcomeNothingToDo;
    std::uint8_t vertexCode = kOutcomeNothingToDo;
    if (view.RunHasKind(run, kEdgeElement)) {
        ContainerAdapter const edges = BuildEdgeIndexList(view, run);
        edgeCode = gridform_FnCrease_creaseSym_EdgeSet(RequireOperation(operation), edges.Pair(), true);
    }
    if (view.RunHasKind(run, kVertexElement)) {
        ContainerAdapter const vertices = BuildVertexIndexList(view, run);
        vertexCode = gridform_FnCrease_creaseSym_VertSet(RequireOperation(operation), vertices.Pair(), true);
    }

    SurfInst const start = LockOriginalInstance(writeLock);
    Outcome runOutcome(CombineCreaseCodes(edgeCode, vertexCode));
    runOutcome.instance = start;

    bool changed = false;
    if (runOutcome.IsSuccess() && runOutcome.code != kOutcomeNothingToDo) {
        RequireOperation(operation);
        if (gridform_SurfManip_getManipCount(operation) == 0 && start.Exists() && edited.Exists() &&
            gridform_ChainGroup_isSameSurface(start.Get(), edited.Get())) {
            runOutcome.code = kOutcomeUnchanged;
            runOutcome.instance = SurfInst();
            scope.AddRecord(start, start);
        } else {
            scope.AddRecord(start, edited);
            changed = true;
        }
    }
    if (changed && !gridform_ChainGroup_hasFeatureFlag(*SharedChainGroup(), kSuppressRepairsFlag)) {
        gridform_FnRepair_prepareForDocument(RequireOperation(operation));
    }
    gridform_SurfManip_finalize(RequireOperation(operation));
    total.Fold(runOutcome);
}

Outcome CreaseSelection(TopoSelection const& selection, UpdateScope& scope) {
    CheckScopeCoversSelection(selection, scope);

    Outcome total(kOutcomeNothingToDo);
    SortedHandleView const view = ViewOfSelection(selection, true);
    for (HandleRun run = view.FirstRun(); !run.Empty(); run = view.NextRun(run)) {
        CreaseRun(view, run, scope, total);
    }
    return total;
}

}  // namespace

Outcome ApplyCrease(TopoSelection const& selection, UpdateScope scope) {
    // The scope ends with this call, not with the caller's expression.
    UpdateScope ownScope(std::move(scope));
    try {
        return CreaseSelection(selection, ownScope);
    } catch (Outcome const& thrown) {
        ownScope.Reset();
        return thrown;
    }
}

}  // namespace gridform

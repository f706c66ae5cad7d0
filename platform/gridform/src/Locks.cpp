// Chain locks and the edit operation of a write lock: creases, repair, finalize.
#include "State.h"

using namespace gfimpl;

namespace {

// The view shares the data instead of copying it, so a write lock's view shows edits as they are
// made. A chain without surface gets handle 0.
Handle addSurfaceView(const std::shared_ptr<SurfaceData>& data) {
    if (!data) return 0;
    auto view = std::make_unique<SurfaceObj>();
    view->data = data;
    view->raw = false;
    return addObject(std::move(view));
}

// The edit operation and the instance it changes, or a failure code.
struct OpenEdit {
    Manip* manip = nullptr;
    Instance* instance = nullptr;
    uint8_t error = 0;
};

// Tests the handle, then the closed flag, then the instance. Callers must look at error before
// using the pointers, since manip can be set even when the result is a failure.
OpenEdit openEdit(gridform_SurfManip op) {
    OpenEdit e;
    e.manip = find<Manip>(op);
    if (!e.manip) {
        e.error = GRIDFORM_ERR_BAD_HANDLE;
        return e;
    }
    if (e.manip->closed) {
        e.error = GRIDFORM_ERR_EDIT_CLOSED;
        return e;
    }
    e.instance = find<Instance>(e.manip->instance);
    if (!e.instance || !e.instance->surface) e.error = GRIDFORM_ERR_BAD_HANDLE;
    return e;
}

// Shared path of both crease calls. A scripted failure returns at once without touching the
// surface. A scripted success still performs the edit and replaces only a plain GRIDFORM_OK, so a
// real GRIDFORM_ERR_NO_ELEMENT gets through.
uint8_t crease(const char* name, int32_t kind, gridform_SurfManip op, const gridform_Container* list, bool full) {
    auto guard = lockState();
    State& s = state();
    logCall(name, {static_cast<int64_t>(op), full ? 1 : 0});
    auto& script = kind == GRIDFORM_KIND_EDGE ? s.edgeCreaseCodes : s.vertexCreaseCodes;
    std::optional<uint8_t> scripted;
    if (!script.empty()) {
        scripted = script.front();
        // The code is used up even if the container or the operation later proves bad.
        script.pop_front();
        if (!successCode(*scripted)) return *scripted;
    }
    std::vector<int32_t> indices;
    // The list is read before the operation is looked up, so with both bad the caller sees
    // GRIDFORM_ERR_BAD_CONTAINER.
    if (!readContainer(list, indices)) return GRIDFORM_ERR_BAD_CONTAINER;
    OpenEdit e = openEdit(op);
    if (e.error) return e.error;
    uint32_t changes = 0;
    const uint8_t code = creaseElements(*e.instance->surface, kind, indices, full, changes);
    // Added whatever the code is, so changes reported along with a failure still count.
    e.manip->changes += changes;
    if (code == GRIDFORM_ERR_NO_ELEMENT) diagnostic(std::string(name) + ": an element is not on the surface");
    return scripted && code == GRIDFORM_OK ? *scripted : code;
}

}  // namespace

extern "C" {

gridform_ChainLock gridform_acquireChainLock(gridform_SurfInst instance, int32_t mode) {
    auto guard = lockState();
    State& s = state();
    logCall("gridform_acquireChainLock", {static_cast<int64_t>(instance), mode});
    // A handle that is still registered is not enough: an instance that was discarded or has its
    // exists switch off cannot be locked either.
    if ((mode != 0 && mode != 1) || !instanceExists(instance)) return 0;
    auto* locked = find<Instance>(instance);
    auto lock = std::make_unique<Lock>();
    lock->mode = mode;
    lock->locked = instance;
    lock->original = instance;
    // One hold is for lock->locked and one for lock->original. They are counted apart because
    // replaceOriginal can move the second to another instance while the first stays.
    retainInstance(instance);
    retainInstance(instance);

    if (mode == 0 || !locked->surface) {
        // Reading, or writing a chain without surface: nothing to edit.
        lock->instance = instance;
        // Third hold, for lock->instance. A read lock thus adds 3 to the instance's count, while a
        // write lock adds 2 here and owns the single count of its new instance.
        retainInstance(instance);
        lock->surface = addSurfaceView(locked->surface);
        return addObject(std::move(lock));
    }

    // The write lock's new instance: a working copy that becomes the chain's
    // newest instance at finalize.
    auto edited = std::make_unique<Instance>();
    edited->chain = locked->chain;
    // Edits go into a separate SurfaceData object, so views and instances sharing the old one are
    // not changed by them.
    edited->surface = std::make_shared<SurfaceData>(*locked->surface);
    // This count is the lock's own hold. Unless someone else retains the instance, it disappears
    // when the lock is destroyed, even after finalize.
    edited->refs = 1;
    edited->index = s.nextInstanceIndex++;
    edited->final = false;
    // Both pointers are copied out now because edited is null once it has been moved into
    // addObject.
    auto chain = edited->chain;
    auto data = edited->surface;
    const Handle editedHandle = addObject(std::move(edited));
    // Links the new instance to its source so deltaBetween can walk back from it. The delta starts
    // empty and is filled by repair; chain->newest stays as it was until finalize.
    chain->steps[editedHandle] = Chain::Step{instance, {}};
    lock->instance = editedHandle;
    lock->surface = addSurfaceView(data);
    const Handle lockHandle = addObject(std::move(lock));

    // Lock and operation name each other by handle, so the lock is registered first and gets its
    // manip handle once the operation has one.
    auto manip = std::make_unique<Manip>();
    manip->lock = lockHandle;
    manip->instance = editedHandle;
    find<Lock>(lockHandle)->manip = addObject(std::move(manip));
    return lockHandle;
}

void gridform_destroyChainLock(gridform_ChainLock lock) {
    auto guard = lockState();
    logCall("gridform_destroyChainLock", {static_cast<int64_t>(lock)});
    auto* l = find<Lock>(lock);
    if (!l) return;
    // The handles are copied because erasing the lock frees the object l points to, and they are
    // all needed below.
    const Lock held = *l;
    eraseObject(lock);
    // An operation still open here was never finalized. Its instance is marked discarded, so
    // instanceExists turns false for anyone who still holds it.
    if (const auto* m = find<Manip>(held.manip)) {
        if (!m->closed)
            if (auto* inst = find<Instance>(held.instance)) inst->discarded = true;  // edit abandoned
        eraseObject(held.manip);
    }
    eraseObject(held.surface);
    // Matches the three holds taken when locking. Any of these can be the last one and remove the
    // instance.
    releaseInstance(held.instance);
    releaseInstance(held.locked);
    releaseInstance(held.original);
}

gridform_RIvidavSurface gridform_ChainLock_surface(gridform_ChainLock lock) {
    auto guard = lockState();
    logCall("gridform_ChainLock_surface", {static_cast<int64_t>(lock)});
    const auto* l = find<Lock>(lock);
    // The handle is borrowed: it goes away with the lock and must not outlive it.
    return l ? l->surface : 0;
}

gridform_SurfInst gridform_ChainLock_surfInst(gridform_ChainLock lock) {
    auto guard = lockState();
    logCall("gridform_ChainLock_surfInst", {static_cast<int64_t>(lock)});
    const auto* l = find<Lock>(lock);
    // No count is added for the caller. For a write lock this is the instance being edited, not
    // the one asked for.
    return l ? l->instance : 0;
}

gridform_SurfManip gridform_ChainLock_getOp(gridform_ChainLock lock, int32_t slot) {
    auto guard = lockState();
    logCall("gridform_ChainLock_getOp", {static_cast<int64_t>(lock), slot});
    const auto* l = find<Lock>(lock);
    // The test switch fires once, and only where an operation would have been returned. A read
    // lock or a slot other than 0 leaves it armed.
    if (l && slot == 0 && l->manip != 0 && state().withholdNextEditOperation) {
        state().withholdNextEditOperation = false;
        return 0;
    }
    return l && slot == 0 ? l->manip : 0;
}

// The lock's starting instance, counted; a geometry link names the same instance.
static void replaceOriginal(Lock* l, Handle instance) {
    // Zero, stale and unchanged handles are ignored, so the lock keeps its previous original.
    if (!l || !find<Instance>(instance) || l->original == instance) return;
    const Handle old = l->original;
    // The new instance is held before the old one is let go, and the field is updated in between,
    // so the lock never names an instance it does not hold.
    retainInstance(instance);
    l->original = instance;
    releaseInstance(old);
}

gridform_SurfInst gridform_ChainLock_originalSurfInst(gridform_ChainLock lock) {
    auto guard = lockState();
    logCall("gridform_ChainLock_originalSurfInst", {static_cast<int64_t>(lock)});
    const auto* l = find<Lock>(lock);
    return l ? l->original : 0;
}

void gridform_ChainLock_setOriginalSurfInst(gridform_ChainLock lock, gridform_SurfInst instance) {
    auto guard = lockState();
    logCall("gridform_ChainLock_setOriginalSurfInst", {static_cast<int64_t>(lock), static_cast<int64_t>(instance)});
    replaceOriginal(find<Lock>(lock), instance);
}

gridform_GeomInst gridform_ChainLock_originalGeomInst(gridform_ChainLock lock) {
    auto guard = lockState();
    logCall("gridform_ChainLock_originalGeomInst", {static_cast<int64_t>(lock)});
    const auto* l = find<Lock>(lock);
    return l ? l->original : 0;
}

void gridform_ChainLock_setOriginalRef(gridform_ChainLock lock, gridform_GeomInst geometry) {
    auto guard = lockState();
    logCall("gridform_ChainLock_setOriginalRef", {static_cast<int64_t>(lock), static_cast<int64_t>(geometry)});
    replaceOriginal(find<Lock>(lock), geometry);
}

uint8_t gridform_FnCrease_creaseSym_EdgeSet(gridform_SurfManip op, const gridform_Container* edges, bool full) {
    return crease("gridform_FnCrease_creaseSym_EdgeSet", GRIDFORM_KIND_EDGE, op, edges, full);
}

uint8_t gridform_FnCrease_creaseSym_VertSet(gridform_SurfManip op, const gridform_Container* vertices, bool full) {
    return crease("gridform_FnCrease_creaseSym_VertSet", GRIDFORM_KIND_VERTEX, op, vertices, full);
}

uint8_t gridform_FnRepair_prepareForDocument(gridform_SurfManip op) {
    auto guard = lockState();
    logCall("gridform_FnRepair_prepareForDocument", {static_cast<int64_t>(op)});
    OpenEdit e = openEdit(op);
    if (e.error) return e.error;
    EditDelta delta;
    e.manip->changes += repairForDocument(*e.instance->surface, delta);
    // Composed into the step and not assigned, because repair may run more than once in one edit
    // and the earlier merges must survive for deltaBetween.
    if (!delta.empty()) composeDelta(e.instance->chain->steps[e.manip->instance].delta, delta);
    return GRIDFORM_OK;
}

uint8_t gridform_SurfManip_finalize(gridform_SurfManip op) {
    auto guard = lockState();
    logCall("gridform_SurfManip_finalize", {static_cast<int64_t>(op)});
    OpenEdit e = openEdit(op);
    if (e.error) return e.error;
    // From here openEdit answers GRIDFORM_ERR_EDIT_CLOSED, also to a second finalize, and
    // destroying the lock no longer discards the instance.
    e.manip->closed = true;
    e.instance->final = true;
    // The edit becomes the chain's newest only at this point; with several write locks on one
    // chain, the last to finalize wins.
    e.instance->chain->newest = e.manip->instance;
    return GRIDFORM_OK;
}

uint32_t gridform_SurfManip_getManipCount(gridform_SurfManip op) {
    auto guard = lockState();
    State& s = state();
    logCall("gridform_SurfManip_getManipCount", {static_cast<int64_t>(op)});
    // Scripted counts come first, one per call, and are returned even for an unknown operation.
    // Otherwise the sum of crease and repair changes is returned.
    if (!s.manipCounts.empty()) {
        const uint32_t n = s.manipCounts.front();
        s.manipCounts.pop_front();
        return n;
    }
    const auto* m = find<Manip>(op);
    return m ? m->changes : 0;
}

}  // extern "C"

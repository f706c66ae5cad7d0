/*
 * Wraps the library's chain locks and chain groups in the handle types of this module and prepares
 * new chains with them. The lock accessors hand out counted copies of instances, which stay valid
 * after the lock is gone. CreatePreparedChain ties the parts together: it creates a chain, checks
 * it under a read lock, then repairs and finalises it under a write lock.
 */
#include "mesh/gridform/Chains.h"

namespace gridform {

ChainLock AcquireChainLock(SurfInst const& instance, ChainLockMode mode) {
    if (!instance.Exists()) {
        return ChainLock();
    }
    return ChainLock(gridform_acquireChainLock(instance.Get(), mode));
}

SurfManip EditOperation(ChainLock const& writeLock) {
    return gridform_ChainLock_getOp(writeLock.Get(), 0);
}

gridform_RIvidavSurface LockedSurface(ChainLock const& lock) {
    return gridform_ChainLock_surface(lock.Get());
}

SurfInst LockedInstance(ChainLock const& lock) {
    if (!lock) {
        return SurfInst();
    }
    return SurfInst::Copy(gridform_ChainLock_surfInst(lock.Get()));
}

SurfInst LockOriginalInstance(ChainLock const& lock) {
    if (!lock) {
        return SurfInst();
    }
    return SurfInst::Copy(gridform_ChainLock_originalSurfInst(lock.Get()));
}

namespace {

// The shared group is the library's default group when first asked; should the
// library hand out another default later, the shared one is ours to destroy.
class SharedGroupHolder {
public:
    SharedGroupHolder() : handle(gridform_getDefaultChainGroup()) {}
    ~SharedGroupHolder() {
        if (handle != 0 && handle != gridform_getDefaultChainGroup()) {
            gridform_destroyChainGroup(handle);
        }
        handle = 0;
    }
    SharedGroupHolder(SharedGroupHolder const&) = delete;
    SharedGroupHolder& operator=(SharedGroupHolder const&) = delete;

    gridform_ChainGroup handle;
};

}  // namespace

gridform_ChainGroup* SharedChainGroup() {
    // A function-local static is built once, on the first call, even with several threads, and
    // destroyed at program exit. Callers get its address and must not destroy the group.
    static SharedGroupHolder shared;
    gridform_setChainGroupParent(gridform_getDefaultChainGroup(), &shared.handle);
    return &shared.handle;
}

SurfInst* CreatePreparedChain(gridform_ChainGroup* group, SurfInst* out, gridform_RIvidavSurface surface,
                              bool skipPreparation) {
    *out = SurfInst::Adopt(gridform_ChainGroup_createChain(*group, surface));
    if (surface == 0 || skipPreparation) {
        return out;
    }

    ChainLock readLock = AcquireReadLock(*out);
    // Holding a counted copy keeps the instance usable after the read lock is released, which
    // happens before the write lock is requested.
    SurfInst const locked = LockedInstance(readLock);
    if (!locked.Exists()) {
        throw Outcome(kOutcomeMissingInstance);
    }
    readLock.Reset();

    ChainLock const writeLock = AcquireWriteLock(locked);
    SurfManip const operation = EditOperation(writeLock);
    if (operation == 0) {
        throw Outcome(kOutcomeNoEditOperation);
    }
    gridform_FnRepair_prepareForDocument(operation);
    gridform_SurfManip_finalize(operation);

    *out = LockedInstance(writeLock);
    return out;
}

}  // namespace gridform

#pragma once

// Chain locks, the process-wide chain group and the preparation of new chains.
//
// Calling order for an edit: read lock, checks, release of the read lock,
// write lock, its edit operation, the edit, gridform_SurfManip_finalize, release
// of the write lock. A missing instance is never locked: the lock stays null.

#include "mesh/gridform/Handles.h"

namespace gridform {

enum ChainLockMode : std::int32_t { kReadLock = 0, kWriteLock = 1 };

// A lock of the instance, or a null lock when the instance does not exist.
ChainLock AcquireChainLock(SurfInst const& instance, ChainLockMode mode);
inline ChainLock AcquireReadLock(SurfInst const& instance) { return AcquireChainLock(instance, kReadLock); }
inline ChainLock AcquireWriteLock(SurfInst const& instance) { return AcquireChainLock(instance, kWriteLock); }

// The edit operation of a write lock (slot 0), or null.
SurfManip EditOperation(ChainLock const& writeLock);
// The locked surface, or null (also for a null lock).
gridform_RIvidavSurface LockedSurface(ChainLock const& lock);
// A counted copy of the instance under the lock (the null instance for a null lock).
SurfInst LockedInstance(ChainLock const& lock);
// A counted copy of the instance the lock's edits start from.
SurfInst LockOriginalInstance(ChainLock const& lock);

// The chain group shared by every conversion of the process. Made once from the
// library's default group (not counted) and re-parented under the current
// default group on every call.
gridform_ChainGroup* SharedChainGroup();

// Makes a chain in the group that takes the raw surface, and unless skipped or
// the surface is null, prepares it for hand-out under a write lock. `out`
// receives the prepared instance (the write lock's, not the created one).
// Throws Outcome 74 when the new instance does not exist and 27 when the write
// lock has no edit operation; the surface belongs to the chain either way.
SurfInst* CreatePreparedChain(gridform_ChainGroup* group, SurfInst* out, gridform_RIvidavSurface surface,
                              bool skipPreparation);

}  // namespace gridform

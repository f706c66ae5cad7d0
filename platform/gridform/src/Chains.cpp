// Chain groups, chains and their immutable instances, reference counting.
#include "State.h"

using namespace gfimpl;

extern "C" {

// The handle may name an instance or a group. One that names neither changes no object, though its
// call is still logged and entered in the ledger.
void gridform_ChainGroup_incRefCount(gridform_Handle handle) {
    auto guard = lockState();
    logCall("gridform_ChainGroup_incRefCount", {static_cast<int64_t>(handle)});
    if (handle == 0) {
        countNullCall("gridform_ChainGroup_incRefCount");
        return;
    }
    // Counted before the lookup, so the ledger records what the client did even when the handle no
    // longer names a live object.
    ++state().ledger[handle].increments;
    if (auto* inst = find<Instance>(handle))
        ++inst->refs;
    else if (auto* group = find<Group>(handle))
        ++group->refs;
}

void gridform_ChainGroup_decRefCount(gridform_Handle handle) {
    auto guard = lockState();
    logCall("gridform_ChainGroup_decRefCount", {static_cast<int64_t>(handle)});
    if (handle == 0) {
        countNullCall("gridform_ChainGroup_decRefCount");
        return;
    }
    ++state().ledger[handle].decrements;
    // Instances go through releaseInstance, while a group's count is lowered right here and the
    // group erased when it reaches zero.
    if (find<Instance>(handle)) {
        releaseInstance(handle);
    } else if (auto* group = find<Group>(handle)) {
        // The order of the test matters: for a library-owned group the decrement is never
        // evaluated, so no number of client releases can erase it.
        if (!group->libraryOwned && --group->refs <= 0) eraseObject(handle);
    }
}

gridform_ChainGroup gridform_getDefaultChainGroup(void) {
    auto guard = lockState();
    logCall("gridform_getDefaultChainGroup", {});
    return state().defaultGroup;
}

void gridform_setChainGroupParent(gridform_ChainGroup parent, gridform_ChainGroup* group) {
    auto guard = lockState();
    logCall("gridform_setChainGroupParent", {static_cast<int64_t>(parent), group ? static_cast<int64_t>(*group) : 0});
    if (!group || *group == parent) return;
    auto* child = find<Group>(*group);
    if (!child || !find<Group>(parent)) return;
    // Refuse a parent that descends from the group: flags would loop.
    std::set<Handle> seen;
    // Walks from the new parent towards the root. With group 4 and parent 7, where 7 already has
    // parent 4, the walk visits 7, then 4, and refuses. The seen set ends the walk should the
    // links ever repeat.
    for (Handle h = parent; h != 0 && seen.insert(h).second;) {
        if (h == *group) return;
        const auto* g = find<Group>(h);
        h = g ? g->parent : 0;
    }
    // Only the handle is stored and no reference is taken, so code that follows parent links must
    // cope with a handle that no longer names a group.
    child->parent = parent;
}

// Drops one reference like the decrement call, but leaves the ledger untouched.
void gridform_destroyChainGroup(gridform_ChainGroup group) {
    auto guard = lockState();
    logCall("gridform_destroyChainGroup", {static_cast<int64_t>(group)});
    auto* g = find<Group>(group);
    if (!g || g->libraryOwned) return;
    if (--g->refs <= 0) eraseObject(group);
}

// On success the surface handle is used up and the new instance holds its data. A null surface
// gives a chain without surface. Both failure returns come before any change, so the caller's
// surface handle stays valid.
gridform_SurfInst gridform_ChainGroup_createChain(gridform_ChainGroup group, gridform_RIvidavSurface surface) {
    auto guard = lockState();
    State& s = state();
    logCall("gridform_ChainGroup_createChain", {static_cast<int64_t>(group), static_cast<int64_t>(surface)});
    const Handle groupHandle = group == 0 ? s.defaultGroup : group;
    if (!find<Group>(groupHandle)) return 0;
    std::shared_ptr<SurfaceData> data;
    if (surface != 0) {
        auto* raw = find<SurfaceObj>(surface);
        if (!raw || !raw->raw) return 0;
        // The data must be moved out before the object that holds it is erased.
        data = std::move(raw->data);
        eraseObject(surface);
    }
    auto inst = std::make_unique<Instance>();
    inst->chain = std::make_shared<Chain>();
    inst->chain->group = groupHandle;
    inst->surface = std::move(data);
    inst->refs = 1;
    inst->index = s.nextInstanceIndex++;
    // Keeps the chain reachable after inst is moved away, because its newest handle and first step
    // can only be filled in once addObject has returned the handle.
    auto chain = inst->chain;
    const Handle h = addObject(std::move(inst));
    chain->newest = h;
    chain->steps[h] = Chain::Step{};
    // Matches the single reference set in refs above, which the caller must release.
    ++s.ledger[h].handedOut;
    return h;
}

gridform_SurfInst gridform_ChainGroup_getInstance(gridform_SurfInst instance) {
    auto guard = lockState();
    logCall("gridform_ChainGroup_getInstance", {static_cast<int64_t>(instance)});
    const auto* inst = find<Instance>(instance);
    if (!inst) return 0;
    const Handle newest = inst->chain ? inst->chain->newest : 0;
    // Falls back to the instance passed in when the newest one is absent or switched off.
    return newest != 0 && instanceExists(newest) ? newest : instance;
}

bool gridform_ChainGroup_hasFeatureFlag(gridform_ChainGroup group, const char* flag) {
    auto guard = lockState();
    logCall("gridform_ChainGroup_hasFeatureFlag", {static_cast<int64_t>(group)}, flag ? flag : "(null)");
    if (!flag) return false;
    std::set<Handle> seen;
    // The group's own flags come first, then each ancestor's. A null group skips the loop and
    // answers false; the default group is not substituted as it is in createChain.
    for (Handle h = group; h != 0 && seen.insert(h).second;) {
        const auto* g = find<Group>(h);
        if (!g) return false;
        if (g->flags.count(std::string_view(flag))) return true;
        h = g->parent;
    }
    return false;
}

bool gridform_ChainGroup_isSameSurface(gridform_SurfInst a, gridform_SurfInst b) {
    auto guard = lockState();
    State& s = state();
    logCall("gridform_ChainGroup_isSameSurface", {static_cast<int64_t>(a), static_cast<int64_t>(b)});
    // A scripted answer is used up before the handles are looked at, so it applies even to
    // instances that don't exist.
    if (!s.sameSurfaceAnswers.empty()) {
        const bool answer = s.sameSurfaceAnswers.front();
        s.sameSurfaceAnswers.pop_front();
        return answer;
    }
    if (!instanceExists(a) || !instanceExists(b)) return false;
    const auto& sa = find<Instance>(a)->surface;
    const auto& sb = find<Instance>(b)->surface;
    // Two chains without surface count as the same; one with and one without do not.
    if (!sa || !sb) return !sa && !sb;
    // Shared data is equal at once, which spares the comparison by content.
    return sa == sb || *sa == *sb;
}

bool gridform_SurfInst_exists(gridform_SurfInst instance) {
    auto guard = lockState();
    logCall("gridform_SurfInst_exists", {static_cast<int64_t>(instance)});
    return instanceExists(instance);
}

uint32_t gridform_SurfInst_index(gridform_SurfInst instance) {
    auto guard = lockState();
    logCall("gridform_SurfInst_index", {static_cast<int64_t>(instance)});
    const auto* inst = find<Instance>(instance);
    // An instance that is switched off answers 0, just like an unknown handle.
    return inst && instanceExists(instance) ? inst->index : 0;
}

}  // extern "C"

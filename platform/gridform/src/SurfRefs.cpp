// Surface references and the updates that carry them across edits.
#include "State.h"

#include <utility>

using namespace gfimpl;

namespace {

// Takes one count for each listed element, so an instance named by five elements is retained five
// times, and releaseAll gives back the same number. The holder gets no count, because it points at
// the client's own slot.
void retainAll(const Ref& r) {
    for (const auto& e : r.topo) retainInstance(e.instance);
    for (const auto& e : r.positions) retainInstance(e.instance);
    if (r.readerActive) retainInstance(r.reader);
}

// Moves the lists and the reader out and blanks the Ref's fields before the first release, so the
// Ref names no instance while counts are falling. The type is left as it was, so a cleared
// reference still answers its kind and container.
void releaseAll(Ref& r) {
    std::vector<gridform_TopoElementData> topo;
    std::vector<gridform_SurfPosElement> positions;
    topo.swap(r.topo);
    positions.swap(r.positions);
    const Handle reader = r.readerActive ? r.reader : 0;
    r.reader = 0;
    r.readerActive = false;
    r.holder = nullptr;
    for (const auto& e : topo) releaseInstance(e.instance);
    for (const auto& e : positions) releaseInstance(e.instance);
    releaseInstance(reader);
}

const SurfaceData* instanceSurface(Handle instance) {
    const auto* inst = find<Instance>(instance);
    return inst ? inst->surface.get() : nullptr;
}

// Answers 0 for a null surface or a face it lacks, so callers must test for 0 before using the
// count as a divisor.
uint32_t corners(const SurfaceData* surface, int32_t face) {
    return surface && surface->faceExists(face)
               ? static_cast<uint32_t>(surface->faces[static_cast<std::size_t>(face)].corners.size())
               : 0;
}

// Carries a position across the faces reversed between two instances: the
// face frame's two axes change places, and (for orientations) corner s of an
// n-gon becomes n - s.
void carryPosition(gridform_SurfPos& p, const EditDelta& delta, const SurfaceData* target, bool orientation) {
    if (!faceReversed(delta, p.face)) return;
    std::swap(p.u, p.v);
    // With n = 4, spoke 1 becomes 3, and spoke 5 is first reduced to 1 and also gives 3. The outer
    // modulo turns the 4 that spoke 0 would yield back into 0.
    if (const uint32_t n = corners(target, p.face); n && orientation) p.spoke = (n - p.spoke % n) % n;
}

// Does for a spoke kept in a separate array what carryPosition does for the one inside a position.
// On an unreversed face the spoke is returned as given, without being reduced.
uint32_t carrySpoke(uint32_t spoke, int32_t face, const EditDelta& delta, const SurfaceData* target) {
    const uint32_t n = corners(target, face);
    if (!faceReversed(delta, face) || n == 0) return spoke;
    return (n - spoke % n) % n;
}

// Moves one held instance along the records; answers whether it moved and
// what changed on the way.
bool moveHeld(Handle& held, const std::vector<gridform_InstanceRecordData>& records, EditDelta& delta) {
    const Handle to = followRecords(held, records);
    if (to == held) return false;
    // The delta is computed and the new instance retained while the old one is still held;
    // releasing first could drop the last count on an instance that is still needed here. When
    // nothing moved, delta stays as the caller passed it.
    delta = deltaBetween(held, to);
    retainInstance(to);
    releaseInstance(held);
    held = to;
    return true;
}

bool positionsOnSurface(const gridform_SurfPos* positions, uint64_t count, const SurfaceData* target) {
    if (!target) return count == 0;
    for (uint64_t i = 0; i < count; ++i)
        if (!target->faceExists(positions[i].face)) return false;
    return true;
}

}  // namespace

extern "C" {

gridform_SurfRef gridform_createSurfRef_Surface(gridform_SurfInst* holder) {
    auto guard = lockState();
    logCall("gridform_createSurfRef_Surface", {holder ? static_cast<int64_t>(*holder) : -1});
    if (!holder) return 0;
    auto ref = std::make_unique<Ref>();
    ref->type = GRIDFORM_REF_SURFACE;
    // The slot's address is kept, not its present handle, so later queries and updates see
    // whatever the client's variable then holds. The variable must therefore outlive its use
    // through this reference.
    ref->holder = holder;
    return addObject(std::move(ref));
}

gridform_SurfRef gridform_createSurfRef_Topo(const gridform_Container* elements) {
    auto guard = lockState();
    logCall("gridform_createSurfRef_Topo", {elements ? static_cast<int64_t>(elements->table) : 0});
    auto ref = std::make_unique<Ref>();
    if (!readContainer(elements, ref->topo)) {
        diagnostic("topology reference: the element container could not be read");
        return 0;
    }
    // Both flags start false for an empty list, which makes an empty reference mixed. One vertex
    // followed by one edge clears both flags and is mixed too, as is a list of some other kind.
    bool allVertices = !ref->topo.empty(), allEdges = !ref->topo.empty();
    for (const auto& e : ref->topo) {
        allVertices &= e.kind == GRIDFORM_KIND_VERTEX;
        allEdges &= e.kind == GRIDFORM_KIND_EDGE;
    }
    ref->type = allVertices ? GRIDFORM_REF_VERTICES : allEdges ? GRIDFORM_REF_EDGES : GRIDFORM_REF_TOPO_MIXED;
    retainAll(*ref);
    return addObject(std::move(ref));
}

gridform_SurfRef gridform_copySurfRef(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_copySurfRef", {static_cast<int64_t>(ref)});
    const auto* r = find<Ref>(ref);
    if (!r) return 0;
    auto copy = std::make_unique<Ref>(*r);
    // Copying the Ref duplicates its handles but takes no counts, so without this the two
    // references would release the same counts twice. Both copies share the client's holder slot.
    retainAll(*copy);
    return addObject(std::move(copy));
}

void gridform_destroySurfRef(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_destroySurfRef", {static_cast<int64_t>(ref)});
    auto* r = find<Ref>(ref);
    if (!r) return;
    releaseAll(*r);
    eraseObject(ref);
}

void gridform_SurfRef_clear(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_SurfRef_clear", {static_cast<int64_t>(ref)});
    if (auto* r = find<Ref>(ref)) releaseAll(*r);
}

int32_t gridform_SurfRef_type(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_SurfRef_type", {static_cast<int64_t>(ref)});
    const auto* r = find<Ref>(ref);
    return r ? r->type : -1;
}

const void* gridform_SurfRef_data(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_SurfRef_data", {static_cast<int64_t>(ref)});
    const auto* r = find<Ref>(ref);
    if (!r) return nullptr;
    // The pointer leads into the Ref's own vector: runUpdates rewrites elements in place and
    // leaves it valid, while clear and destroy end its life.
    if (!r->topo.empty()) return r->topo.data();
    if (!r->positions.empty()) return r->positions.data();
    return nullptr;
}

bool gridform_SurfRef_hasSurface(gridform_SurfRef ref, const gridform_SurfInst* instance) {
    auto guard = lockState();
    logCall("gridform_SurfRef_hasSurface", {static_cast<int64_t>(ref), instance ? static_cast<int64_t>(*instance) : -1});
    const auto* r = find<Ref>(ref);
    if (!r || !instance || *instance == 0) return false;
    const Handle h = *instance;
    // The holder is read at call time, so the answer follows the client's variable. A handle of 0
    // was turned away above; otherwise an empty holder slot would match it.
    if (r->holder && *r->holder == h) return true;
    if (r->readerActive && r->reader == h) return true;
    for (const auto& e : r->topo)
        if (e.instance == h) return true;
    for (const auto& e : r->positions)
        if (e.instance == h) return true;
    return false;
}

// Pairs the address of the Ref's vector with the table for its element type, so the type must
// agree with the list in use. It takes no lock itself and relies on both callers holding it.
static gridform_Container refContainer(gridform_SurfRef ref) {
    auto* r = find<Ref>(ref);
    if (!r) return {0, nullptr};
    switch (r->type) {
        case GRIDFORM_REF_EDGES:
        case GRIDFORM_REF_VERTICES:
        case GRIDFORM_REF_TOPO_MIXED: return {state().topoTable, &r->topo};
        case GRIDFORM_REF_POSITIONS:
        case GRIDFORM_REF_ORIENTATIONS: return {state().positionTable, &r->positions};
        default: return {0, nullptr};
    }
}

gridform_Container gridform_SurfRef_opaqueContainer(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_SurfRef_opaqueContainer", {static_cast<int64_t>(ref)});
    return refContainer(ref);
}

gridform_Container gridform_SurfRef_mutable_opaqueContainer(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_SurfRef_mutable_opaqueContainer", {static_cast<int64_t>(ref)});
    return refContainer(ref);
}

void gridform_SurfRef_releaseReader(gridform_SurfRef ref) {
    auto guard = lockState();
    logCall("gridform_SurfRef_releaseReader", {static_cast<int64_t>(ref)});
    auto* r = find<Ref>(ref);
    if (!r || !r->readerActive) return;
    const Handle reader = r->reader;
    r->readerActive = false;
    r->reader = 0;
    releaseInstance(reader);
}

uint8_t gridform_SurfRef_runUpdates(gridform_SurfRef ref, const gridform_Container* records) {
    auto guard = lockState();
    logCall("gridform_SurfRef_runUpdates", {static_cast<int64_t>(ref)});
    std::vector<gridform_InstanceRecordData> recs;
    if (!readContainer(records, recs)) return GRIDFORM_ERR_BAD_CONTAINER;
    auto* r = find<Ref>(ref);
    if (!r) return GRIDFORM_ERR_BAD_HANDLE;
    bool changed = false;
    if (r->holder) {
        const Handle to = followRecords(*r->holder, recs);
        if (to != *r->holder) {
            replaceClientInstance(r->holder, to);
            changed = true;
        }
    }
    // The reader has no index to carry, so its delta is thrown away. Since |= does not
    // short-circuit, the move happens even when the holder has already changed.
    if (r->readerActive) changed |= [&] { EditDelta d; return moveHeld(r->reader, recs, d); }();
    // Each element follows the records from its own instance, as one reference may mix instances;
    // those that do not move are skipped and keep their index.
    for (auto& e : r->topo) {
        EditDelta delta;
        if (!moveHeld(e.instance, recs, delta)) continue;
        e.index = mapIndex(delta, e.kind, e.index);
        changed = true;
    }
    for (auto& e : r->positions) {
        EditDelta delta;
        if (!moveHeld(e.instance, recs, delta)) continue;
        // moveHeld has already rewritten e.instance, so this looks up the surface after the edit.
        carryPosition(e.pos, delta, instanceSurface(e.instance), r->type == GRIDFORM_REF_ORIENTATIONS);
        changed = true;
    }
    return changed ? GRIDFORM_OK : GRIDFORM_NOTHING_TO_DO;
}

}  // extern "C"

namespace {

// Shared part of the position and orientation updates. `spokes` may be null.
uint8_t updatePositions(const char* name, const gridform_Container* positions, const gridform_Container* spokes,
                        gridform_SurfInst* instance, const gridform_Container* records) {
    State& s = state();
    logCall(name, {instance ? static_cast<int64_t>(*instance) : -1});
    // A queued code replaces just the returned value: the checks and updates below run as usual.
    // One code is used up per call, including calls that fail.
    std::optional<uint8_t> scripted;
    if (!s.updateCodes.empty()) {
        scripted = s.updateCodes.front();
        s.updateCodes.pop_front();
    }
    auto answer = [&](uint8_t code) { return scripted ? *scripted : code; };
    if (!instance) return answer(GRIDFORM_ERR_BAD_HANDLE);
    std::vector<gridform_InstanceRecordData> recs;
    if (!readContainer(records, recs)) return answer(GRIDFORM_ERR_BAD_CONTAINER);
    if (!instanceExists(*instance)) return answer(GRIDFORM_ERR_MISSING_INSTANCE);

    uint64_t count = 0, spokeCount = 0;
    auto* pos = static_cast<gridform_SurfPos*>(mutableElements(positions, count));
    if (!positions || (count > 0 && !pos)) return answer(GRIDFORM_ERR_BAD_CONTAINER);
    uint32_t* spokeValues = nullptr;
    if (spokes) {
        spokeValues = static_cast<uint32_t*>(mutableElements(spokes, spokeCount));
        if (spokeCount != count || (count > 0 && !spokeValues)) return answer(GRIDFORM_ERR_BAD_CONTAINER);
    }

    const Handle to = followRecords(*instance, recs);
    const SurfaceData* target = instanceSurface(to);
    // All faces are checked before the first write, so a refused call leaves the positions, the
    // spokes and the client's instance unchanged.
    if (!positionsOnSurface(pos, count, target)) {
        diagnostic(std::string(name) + ": a position's face is not on the surface");
        return answer(GRIDFORM_ERR_NO_ELEMENT);
    }
    // Must come before replaceClientInstance, since it compares the instance the client still
    // holds with the one it is about to get. The same goes for moved below.
    const EditDelta delta = deltaBetween(*instance, to);
    for (uint64_t i = 0; i < count; ++i) {
        if (spokeValues) spokeValues[i] = carrySpoke(spokeValues[i], pos[i].face, delta, target);
        carryPosition(pos[i], delta, target, spokeValues != nullptr);
    }
    const bool moved = to != *instance;
    replaceClientInstance(instance, to);
    return answer(moved ? GRIDFORM_OK : GRIDFORM_NOTHING_TO_DO);
}

}  // namespace

extern "C" {

uint8_t gridform_updatePos(const gridform_Container* positions, gridform_SurfInst* instance,
                           const gridform_Container* records) {
    auto guard = lockState();
    return updatePositions("gridform_updatePos", positions, nullptr, instance, records);
}

uint8_t gridform_updateOrients(const gridform_Container* positions, const gridform_Container* spokes,
                               gridform_SurfInst* instance, const gridform_Container* records) {
    auto guard = lockState();
    // updatePositions reads null spokes as a plain position update, so they have to be refused
    // here. This path writes its own log entry and leaves the queue of scripted codes alone.
    if (!spokes) {
        logCall("gridform_updateOrients", {instance ? static_cast<int64_t>(*instance) : -1});
        return GRIDFORM_ERR_BAD_CONTAINER;
    }
    return updatePositions("gridform_updateOrients", positions, spokes, instance, records);
}

uint8_t gridform_updateSurface(gridform_SurfInst* instance, const gridform_Container* records) {
    auto guard = lockState();
    logCall("gridform_updateSurface", {instance ? static_cast<int64_t>(*instance) : -1});
    if (!instance) return GRIDFORM_ERR_BAD_HANDLE;
    std::vector<gridform_InstanceRecordData> recs;
    if (!readContainer(records, recs)) return GRIDFORM_ERR_BAD_CONTAINER;
    if (!instanceExists(*instance)) return GRIDFORM_ERR_MISSING_INSTANCE;
    const Handle to = followRecords(*instance, recs);
    if (to == *instance) return GRIDFORM_NOTHING_TO_DO;
    replaceClientInstance(instance, to);
    return GRIDFORM_OK;
}

uint32_t gridform_SurfOrient_ngonSpoke(const gridform_SurfPosElement* element, uint32_t spoke,
                                       gridform_RIvidavSurface surface) {
    auto guard = lockState();
    logCall("gridform_SurfOrient_ngonSpoke", {static_cast<int64_t>(spoke), static_cast<int64_t>(surface)});
    if (!element) return spoke;
    const auto* obj = find<SurfaceObj>(surface);
    const uint32_t n = corners(obj ? obj->data.get() : nullptr, element->pos.face);
    // On a face with 4 corners, spoke 5 becomes 1. An unknown surface or face gives n = 0 and
    // hands the spoke back unreduced; the spoke stored in the element plays no part.
    return n == 0 ? spoke : spoke % n;
}

}  // extern "C"

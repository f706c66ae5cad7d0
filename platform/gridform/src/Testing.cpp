// Test controls (gridform/testing.h).
#include "State.h"

#include <sstream>

using namespace gfimpl;

namespace {

// Decides what liveObjectCount and ledgerReport treat as outstanding. Groups, tables and combs
// fall to the default and are counted by liveProcessObjectCount instead; edits are counted by
// neither.
bool countsAsLive(const Object& o) {
    if (o.libraryOwned) return false;
    switch (o.kind) {
        case Kind::Instance:
        case Kind::Lock:
        case Kind::Ref:
        case Kind::ExtOutcome: return true;
        // The kind has just been checked, which makes the downcast valid. Surfaces that are not
        // raw do not count.
        case Kind::Surface: return static_cast<const SurfaceObj&>(o).raw;
        default: return false;
    }
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Instance: return "instance";
        case Kind::Group: return "group";
        case Kind::Surface: return "surface";
        case Kind::Lock: return "lock";
        case Kind::Manip: return "edit";
        case Kind::Ref: return "reference";
        case Kind::ExtOutcome: return "extended outcome";
        case Kind::Table: return "table";
        case Kind::Comb: return "comb";
    }
    return "?";
}

// Copies everything, so the result stays usable after the lock is released. `valid` says that the
// handle was found, `hasSurface` that there is data behind it. Elements that no longer exist are
// copied with their flag rather than skipped, which keeps positions in the lists equal to the
// surface's own indices.
gridform_testing::SurfaceInfo describe(const SurfaceData* data) {
    gridform_testing::SurfaceInfo info;
    info.valid = true;
    if (!data) return info;
    info.hasSurface = true;
    info.versionTag = data->versionTag;
    for (const Vertex& v : data->vertices)
        info.vertices.push_back({v.point.x, v.point.y, v.point.z, v.point.w, v.exists, v.creased});
    for (const Edge& e : data->edges) info.edges.push_back({e.v0, e.v1, e.exists, e.creased});
    for (const Face& f : data->faces) info.faces.push_back({f.corners, f.edges, f.reversed});
    return info;
}

}  // namespace

// A null path is stored as an empty one. reset() does not touch this setting.
extern "C" void gridform_testing_logDestroysTo(const char* path) {
    auto guard = lockState();
    state().destroyLogPath = path ? path : "";
}

namespace gridform_testing {

// Returns a copy made under the lock, so a test can walk it while further calls are being logged.
std::vector<CallRecord> callLog() {
    auto guard = lockState();
    return state().calls;
}

std::size_t callCount(std::string_view name) {
    auto guard = lockState();
    std::size_t n = 0;
    for (const auto& c : state().calls) n += c.name == name;
    return n;
}

void clearCallLog() {
    auto guard = lockState();
    state().calls.clear();
}

LedgerEntry ledger(gridform_Handle handle) {
    auto guard = lockState();
    auto& l = state().ledger;
    auto it = l.find(handle);
    // Looks up with find rather than operator[], so that asking about an unknown handle does not
    // add an entry to the ledger.
    return it == l.end() ? LedgerEntry{} : it->second;
}

uint64_t nullHandleCalls(std::string_view function) {
    auto guard = lockState();
    auto& n = state().nullCalls;
    auto it = n.find(function);
    return it == n.end() ? 0 : it->second;
}

std::size_t liveObjectCount() {
    auto guard = lockState();
    std::size_t n = 0;
    for (const auto& [h, o] : state().objects) n += countsAsLive(*o);
    return n;
}

std::size_t liveProcessObjectCount() {
    auto guard = lockState();
    std::size_t n = 0;
    for (const auto& [h, o] : state().objects)
        n += !o->libraryOwned && (o->kind == Kind::Table || o->kind == Kind::Comb || o->kind == Kind::Group);
    return n;
}

std::size_t liveInstanceCount() {
    auto guard = lockState();
    std::size_t n = 0;
    // Unlike the two counts above, this one includes instances owned by the library.
    for (const auto& [h, o] : state().objects) n += o->kind == Kind::Instance;
    return n;
}

// Makes two independent checks: handles whose acquired and released counts differ, then objects
// that are still live. One handle can appear in both parts. Two acquired against one released
// gives a line, two against two gives none.
std::string ledgerReport() {
    auto guard = lockState();
    std::ostringstream out;
    for (const auto& [h, e] : state().ledger)
        if (h != 0 && e.acquired() != e.released())
            out << "handle " << h << ": acquired " << e.acquired() << " (handed out " << e.handedOut << ", inc "
                << e.increments << "), released " << e.released() << " (dec " << e.decrements << ", library "
                << e.libraryReleases << ")\n";
    for (const auto& [h, o] : state().objects)
        if (countsAsLive(*o)) out << "live " << kindName(o->kind) << " " << h << "\n";
    return out.str();
}

// Takes no lock of its own because ledgerReport does. A live object makes it false even when all
// the counts match.
bool ledgerBalanced() { return ledgerReport().empty(); }

void setInstanceExists(gridform_SurfInst instance, bool exists) {
    auto guard = lockState();
    if (auto* inst = find<Instance>(instance)) inst->existsSwitch = exists;
}

// An unknown handle is ignored. The index set here survives reset(), whereas the exists switch
// goes back to true.
void setInstanceIndex(gridform_SurfInst instance, uint32_t index) {
    auto guard = lockState();
    if (auto* inst = find<Instance>(instance)) inst->index = index;
}

// Codes queue up, and each construction call takes one from the front. After scripting a failure
// and then GRIDFORM_OK, the first call fails at once and the second really builds.
void scriptConstructionCode(uint8_t code) {
    auto guard = lockState();
    state().constructionCodes.push_back(code);
}

// This is a flag, not a counter: setting it twice before a creation still fails only one.
void failNextSurfaceCreation() {
    auto guard = lockState();
    state().failSurfaceCreation = true;
}

void withholdNextEditOperation() {
    auto guard = lockState();
    state().withholdNextEditOperation = true;
}

// Any kind other than the edge kind goes to the vertex queue.
void scriptCreaseCode(int32_t kind, uint8_t code) {
    auto guard = lockState();
    (kind == GRIDFORM_KIND_EDGE ? state().edgeCreaseCodes : state().vertexCreaseCodes).push_back(code);
}

void scriptManipCount(uint32_t count) {
    auto guard = lockState();
    state().manipCounts.push_back(count);
}

void scriptIsSameSurface(bool same) {
    auto guard = lockState();
    state().sameSurfaceAnswers.push_back(same);
}

void scriptUpdateCode(uint8_t code) {
    auto guard = lockState();
    state().updateCodes.push_back(code);
}

void setFeatureFlag(gridform_ChainGroup group, std::string_view flag, bool on) {
    auto guard = lockState();
    auto* g = find<Group>(group);
    if (!g) return;
    // Removal goes through an iterator because erasing directly by a string_view key needs C++23.
    // Switching off an absent flag does nothing.
    if (on)
        g->flags.emplace(flag);
    else if (auto it = g->flags.find(flag); it != g->flags.end())
        g->flags.erase(it);
}

gridform_ChainGroup createChainGroup() {
    auto guard = lockState();
    return addObject(std::make_unique<Group>());
}

void setLogCallback(gfdebug_TextCallback callback) {
    auto guard = lockState();
    state().logCallback = callback;
}

void setOutCallback(gfdebug_TextCallback callback) {
    auto guard = lockState();
    state().outCallback = callback;
}

gridform_ExtOutcome createExtOutcome(std::string_view text) {
    auto guard = lockState();
    auto ext = std::make_unique<ExtOutcome>();
    ext->text = text;
    const Handle h = addObject(std::move(ext));
    // The caller receives a reference, so it is booked as handed out; without this, its later
    // release would show up as a mismatch in ledgerReport.
    ++state().ledger[h].handedOut;
    return h;
}

void attachExtOutcome(gridform_OutcomeData* outcome, std::string_view text) {
    if (!outcome) return;
    auto guard = lockState();
    // createExtOutcome takes the state lock again while it is held here, so the lock has to be
    // re-entrant.
    const Handle fresh = createExtOutcome(text);
    const Handle old = outcome->extended;
    outcome->extended = fresh;
    // The outcome gives up its reference to the previous text, booked as a library release because
    // the client did not make it. With two references the old object stays at one; with a single
    // reference it is erased.
    if (auto* e = find<ExtOutcome>(old)) {
        ++state().ledger[old].libraryReleases;
        if (--e->refs <= 0) eraseObject(old);
    }
}

std::string extOutcomeText(gridform_ExtOutcome outcome) {
    auto guard = lockState();
    const auto* e = find<ExtOutcome>(outcome);
    return e ? e->text : std::string();
}

gridform_SurfRef createPositionRef(const std::vector<gridform_SurfPosElement>& elements, bool orientations) {
    auto guard = lockState();
    auto ref = std::make_unique<Ref>();
    ref->type = orientations ? GRIDFORM_REF_ORIENTATIONS : GRIDFORM_REF_POSITIONS;
    ref->positions = elements;
    // Takes one reference per element, so an instance listed twice is retained twice.
    for (const auto& e : elements) retainInstance(e.instance);
    return addObject(std::move(ref));
}

gridform_SurfRef createReaderRef(gridform_SurfInst instance) {
    auto guard = lockState();
    auto ref = std::make_unique<Ref>();
    ref->type = GRIDFORM_REF_READER;
    // A missing instance still yields a reference of reader type, but no instance is assigned or
    // retained and it is not marked active.
    if (instanceExists(instance)) {
        ref->reader = instance;
        ref->readerActive = true;
        retainInstance(instance);
    }
    return addObject(std::move(ref));
}

bool readerActive(gridform_SurfRef ref) {
    auto guard = lockState();
    const auto* r = find<Ref>(ref);
    return r && r->readerActive;
}

// Returns positions in the full vertex list, passing over vertices that no longer exist. If 0 and
// 2 are creased but 2 is gone, the result is just 0.
std::vector<int32_t> SurfaceInfo::creasedVertices() const {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (vertices[i].exists && vertices[i].creased) out.push_back(static_cast<int32_t>(i));
    return out;
}

std::vector<int32_t> SurfaceInfo::creasedEdges() const {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i].exists && edges[i].creased) out.push_back(static_cast<int32_t>(i));
    return out;
}

// Direction does not matter: asking for 3 and 1 finds an edge stored as 1 to 3. The first existing
// match wins, and -1 means there is none.
int32_t SurfaceInfo::edgeBetween(int32_t a, int32_t b) const {
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const EdgeInfo& e = edges[i];
        if (e.exists && ((e.v0 == a && e.v1 == b) || (e.v0 == b && e.v1 == a))) return static_cast<int32_t>(i);
    }
    return -1;
}

SurfaceInfo inspectInstance(gridform_SurfInst instance) {
    auto guard = lockState();
    const auto* inst = find<Instance>(instance);
    return inst ? describe(inst->surface.get()) : SurfaceInfo{};
}

SurfaceInfo inspectSurface(gridform_RIvidavSurface surface) {
    auto guard = lockState();
    const auto* obj = find<SurfaceObj>(surface);
    return obj ? describe(obj->data.get()) : SurfaceInfo{};
}

// Only instances, groups and extended outcomes report a count. A -1 therefore does not prove that
// the handle is unknown; a surface gives it too.
int32_t refCount(gridform_Handle handle) {
    auto guard = lockState();
    if (const auto* i = find<Instance>(handle)) return static_cast<int32_t>(i->refs);
    if (const auto* g = find<Group>(handle)) return static_cast<int32_t>(g->refs);
    if (const auto* e = find<ExtOutcome>(handle)) return static_cast<int32_t>(e->refs);
    return -1;
}

// Clears records, scripted answers and callbacks but destroys no object, so the live counts stay
// as they were. Since the ledger starts empty again, releasing something acquired earlier would
// then appear as a release without an acquisition.
void reset() {
    auto guard = lockState();
    State& s = state();
    s.calls.clear();
    s.ledger.clear();
    s.nullCalls.clear();
    s.constructionCodes.clear();
    s.failSurfaceCreation = false;
    s.withholdNextEditOperation = false;
    s.edgeCreaseCodes.clear();
    s.vertexCreaseCodes.clear();
    s.manipCounts.clear();
    s.sameSurfaceAnswers.clear();
    s.updateCodes.clear();
    s.logCallback = nullptr;
    s.outCallback = nullptr;
    // Objects outlive the reset, so switches that tests set on them have to be restored one by
    // one.
    for (auto& [h, o] : s.objects) {
        if (o->kind == Kind::Group) static_cast<Group&>(*o).flags.clear();
        if (o->kind == Kind::Instance) static_cast<Instance&>(*o).existsSwitch = true;
    }
}

}  // namespace gridform_testing

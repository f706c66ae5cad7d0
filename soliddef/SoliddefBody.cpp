// SoliddefBody, SoliddefLump, SoliddefShell: id maps, services, the build driver, the
// topology pass, edge splitting and the transfer of ownership.
#include "soliddef/SoliddefBody.h"

#include "kernel/KRVAssertionHook.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFace.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/DataMixIns.h>
#include <gvx/ITopologyData.h>
#include <gvxkrv/SoliddefSettings.h>

#include <algorithm>
#include <unordered_set>

namespace GVX {

namespace {

// Drops const because the kernel's user_ptr hands out a plain void pointer; the source object is
// borrowed and not deleted by the classes here.
void* AsUserPtr(void const* p) { return const_cast<void*>(p); }

// Appends to the list rather than replacing it, so the transfer can run at the end of the build
// and again in the destructor: the second run finds the maps empty, or picks up only what was
// filed in between. Reserving first keeps the pushes from reallocating while entries are being
// handed over.
template <class Map, class List>
void MoveValues(Map& map, List& list) {
    list.reserve(list.size() + map.size());
    for (auto& entry : map) {
        list.push_back(entry.second);
        entry.second = nullptr;
    }
    map.clear();
}

// Null entries do no harm, since deleting null does nothing; the lump list can hold some when a
// build stops early. Edges and vertices are deleted through their kernel base type, which relies
// on its virtual destructor.
template <class List>
void DeleteAll(List& list) {
    for (auto* p : list) delete p;
    list.clear();
}

// Made edges and vertices are filed under counter values; the counters start above every
// source id so that no made object can be found in place of a source one. Source vertex
// ids are otherwise first read while natural loops and curve-end vertices are already
// being made, so they are read here beforehand. Getter failures are left to the passes
// that report them.
void RaiseCountersOverSourceIds(IBodyData const* body, std::uint32_t& edges, std::uint32_t& vertices) {
    // Takes the larger value instead of counting. With a counter at 1 and source ids 5, 9 and 7 it
    // ends at 9, and the first made object gets 10, because NewEdge and NewVertex increment before
    // they file.
    auto raise = [](std::uint32_t& counter, unsigned long id) {
        counter = std::max(counter, static_cast<std::uint32_t>(id));
    };
    int lumpCount = 0;
    if (body->NumLumps(lumpCount) != kDataSuccess) return;
    for (int l = 0; l < lumpCount; ++l) {
        ILumpData* lump = nullptr;
        int shellCount = 0;
        if (body->Lump(l, lump) != kDataSuccess || !lump || lump->NumberOfShells(shellCount) != kDataSuccess) continue;
        for (int s = 0; s < shellCount; ++s) {
            IShellData* shell = nullptr;
            int faceCount = 0;
            if (lump->Shell(s, shell) != kDataSuccess || !shell || shell->NumberOfFaces(faceCount) != kDataSuccess)
                continue;
            for (int f = 0; f < faceCount; ++f) {
                IFaceData* face = nullptr;
                int loopCount = 0;
                if (shell->Face(f, face) != kDataSuccess || !face || face->NumberOfLoops(loopCount) != kDataSuccess)
                    continue;
                for (int i = 0; i < loopCount; ++i) {
                    ILoopData* loop = nullptr;
                    int coedgeCount = 0;
                    if (face->Loop(i, loop) != kDataSuccess || !loop || loop->NumberOfCoEdges(coedgeCount) != kDataSuccess)
                        continue;
                    for (int c = 0; c < coedgeCount; ++c) {
                        ICoEdgeData* coedge = nullptr;
                        IEdgeData* edge = nullptr;
                        if (loop->CoEdge(c, coedge) != kDataSuccess || !coedge || coedge->Edge(edge) != kDataSuccess ||
                            !edge)
                            continue;
                        raise(edges, edge->EdgeId());
                        IVertexData* v = nullptr;
                        if (edge->StartVertex(v) == kDataSuccess && v) raise(vertices, v->VertexId());
                        // Cleared first, so that an EndVertex call reporting success without
                        // setting its output does not leave the start vertex standing in for the
                        // end.
                        v = nullptr;
                        if (edge->EndVertex(v) == kDataSuccess && v) raise(vertices, v->VertexId());
                    }
                }
            }
        }
    }
}

}  // namespace

SoliddefShell::SoliddefShell(IShellData const* source, SoliddefLump* owner) : source_(source), owner_(owner) {}
SoliddefShell::~SoliddefShell() = default;
void* SoliddefShell::user_ptr() const { return AsUserPtr(source_); }
KRV::soliddef::stopology* SoliddefShell::owner() const { return owner_; }
int SoliddefShell::type() const { return 0; }

SoliddefLump::SoliddefLump(ILumpData const* source, SoliddefBody* owner) : source_(source), owner_(owner) {}
SoliddefLump::~SoliddefLump() { DeleteAll(shells_); }
void* SoliddefLump::user_ptr() const { return AsUserPtr(source_); }
KRV::soliddef::stopology* SoliddefLump::owner() const { return owner_; }
int SoliddefLump::type() const { return 0; }

// Scale and approximation are read once here and stay fixed for this body, while the lump and
// shell wishes are read from the settings when CreateTopology runs, so the settings must outlive
// the build.
SoliddefBody::SoliddefBody(IBodyData const* source, SoliddefSettings const* settings)
    : source_(source),
      settings_(settings),
      scale_(settings ? settings->ScaleFactor() : 1.0),
      approximate_(settings && settings->WantApproximation()) {}

// A build that threw midway leaves its objects in the maps, and the lists are what gets deleted,
// so the transfer has to come before the deletions.
SoliddefBody::~SoliddefBody() {
    TransferOwnership();
    DeleteAll(faces_);
    DeleteAll(edges_);
    DeleteAll(vertices_);
    DeleteAll(surfaces_);
    DeleteAll(curves_);
    DeleteAll(lumps_);
}

void* SoliddefBody::user_ptr() const { return AsUserPtr(source_); }
KRV::soliddef::stopology* SoliddefBody::owner() const { return nullptr; }

// The array is the body's own storage: callers borrow it, and it is good only until a face is
// added or the body goes. With no faces the count is 0 and the pointer may be null.
void SoliddefBody::faces(int& count, KRV::soliddef::sface* const*& first) const {
    count = static_cast<int>(faces_.size());
    first = faces_.data();
}

// The order matters. CreateTopology returns at once if the geometry pass has filed no surface,
// splitting walks the edge map that the topology pass fills, and the transfer empties that map, so
// splitting cannot come after it.
void SoliddefBody::BuildSolidDefinition() {
    CreateGeometry();
    CreateTopology();
    SplitEdgesAtCurvePieces();
    TransferOwnership();
    // A source without this mix-in gives null from the cast, and its loops are then left as built.
    // The fix runs after the transfer, when the id maps are already empty.
    auto const* fix = dynamic_cast<BodyDataFixLoopOrientationMixIn const*>(source_);
    if (fix && fix->FixLoopOrientation()) FixFaceLoops();
}

void SoliddefBody::CreateTopology() {
    // Without a surface no face is attempted, and the body ends up with an empty face list instead
    // of a failure.
    if (surfaceMap_.empty()) return;
    bool const wantLumps = settings_ && settings_->WantLumps();
    // Shells are owned by their lump, so they are made only when lumps are wanted too; this is
    // what keeps madeLump from being null where a shell is added to it.
    bool const wantShells = wantLumps && settings_->WantShells();
    // Must come before the first SoliddefFace is constructed, since making faces can already file
    // made edges and vertices.
    RaiseCountersOverSourceIds(source_, edgeCounter_, vertexCounter_);

    int lumpCount = 0;
    if (source_->NumLumps(lumpCount) != kDataSuccess) SoliddefFail("No lumps");
    // Sized in advance with nulls so that each lump sits at its source index; if a later lump
    // fails the build, the remaining slots stay null. A negative count is read as zero.
    if (wantLumps) lumps_.assign(static_cast<std::size_t>(std::max(lumpCount, 0)), nullptr);
    for (int l = 0; l < lumpCount; ++l) {
        ILumpData* lump = nullptr;
        if (source_->Lump(l, lump) != kDataSuccess || !lump) SoliddefFail("No lump");
        SoliddefLump* madeLump = nullptr;
        if (wantLumps) lumps_[static_cast<std::size_t>(l)] = madeLump = new SoliddefLump(lump, this);
        int shellCount = 0;
        if (lump->NumberOfShells(shellCount) != kDataSuccess) SoliddefFail("No shells");
        for (int s = 0; s < shellCount; ++s) {
            IShellData* shell = nullptr;
            if (lump->Shell(s, shell) != kDataSuccess || !shell) SoliddefFail("No shell");
            SoliddefShell* madeShell = nullptr;
            if (wantShells) {
                madeShell = new SoliddefShell(shell, madeLump);
                madeLump->AddShell(madeShell);
            }
            int faceCount = 0;
            if (shell->NumberOfFaces(faceCount) != kDataSuccess) SoliddefFail("No faces");
            for (int f = 0; f < faceCount; ++f) {
                IFaceData* face = nullptr;
                // An unreadable face is skipped and the build goes on, whereas an unreadable lump
                // or shell ends it.
                if (shell->Face(f, face) != kDataSuccess || !face) continue;
                bool reversed = false;
                shell->IsFaceReversed(f, reversed);
                auto* made = new SoliddefFace(face, this);
                // A face that came out with no loops is dropped before it reaches the body's or
                // the shell's list, so nothing else refers to it when it is deleted.
                if (made->Loops().empty()) {
                    delete made;
                    continue;
                }
                // The result of IsFaceReversed is not looked at: the flag starts as false, so a
                // getter that fails without setting it leaves the face as it is.
                if (reversed) made->Reverse();
                // The body's list is the owner; the shell below only borrows the same pointer.
                faces_.push_back(made);
                if (madeShell) madeShell->AddFace(made);
            }
        }
    }
}

void SoliddefBody::SplitEdgesAtCurvePieces() {
    // The edges as filed when the pass starts: splitting files new ones.
    std::vector<SoliddefEdge*> filed;
    // A copy is needed because inserting into an unordered map can rehash it and invalidate the
    // iterators of a running loop.
    filed.reserve(edgeMap_.size());
    for (auto const& entry : edgeMap_) filed.push_back(static_cast<SoliddefEdge*>(entry.second));
    std::vector<SoliddefEdge*> remembered;
    remembered.reserve(filed.size());
    for (SoliddefEdge* edge : filed) {
        SoliddefCurve const* curve = edge->Curve();
        if (!curve || curve->Pieces().empty()) {
            // An edge with nothing to split still has to reach the range and tolerance step at the
            // end.
            remembered.push_back(edge);
            continue;
        }
        SoliddefEdge* current = edge;
        // Each split leaves the first part in current and returns the rest, which becomes the next
        // edge to split, until null comes back. An edge E split twice gives E, N1 and N2, and all
        // three are remembered: two inside the loop, the last one after it.
        for (SoliddefEdge* next = current->SplitAtNextPiece(); next; next = current->SplitAtNextPiece()) {
            if (SoliddefCoedge* c = current->Coedge()) {
                // The coedge constructor registers itself with the new edge, so the next round
                // finds the coedge inserted last. That may be the partner's side, which is why the
                // two new coedges are joined right away: from either one the next round reaches
                // the other.
                SoliddefCoedge* c1 = SoliddefCoedge::InsertForSplitEdge(c, next);
                if (SoliddefCoedge* p = c->Partner()) {
                    SoliddefCoedge* c2 = SoliddefCoedge::InsertForSplitEdge(p, next);
                    c1->SetPartner(c2);
                    c2->SetPartner(c1);
                }
            }
            remembered.push_back(current);
            current = next;
        }
        remembered.push_back(current);
    }
    // Left until the splitting is over, because a part made in one round may be cut again in the
    // next.
    for (SoliddefEdge* edge : remembered) {
        edge->FixParameterRange();
        edge->UpdateTolerances();
    }
}

void SoliddefBody::TransferOwnership() {
    MoveValues(curveMap_, curves_);
    MoveValues(surfaceMap_, surfaces_);
    MoveValues(edgeMap_, edges_);
    MoveValues(vertexMap_, vertices_);
    // The coedges here were only looked up, not owned, so they go to no list. Once the map is
    // cleared, a new coedge can no longer be paired with one filed earlier.
    for (auto& entry : partnerMap_) entry.second = nullptr;
    partnerMap_.clear();
}

// Coedges naming the same source edge id share one SoliddefEdge, which lets the orientation pass
// compare vertices by pointer. This holds only while the maps are filled: after TransferOwnership
// the same id would produce a second object.
SoliddefEdge* SoliddefBody::FindOrCreateEdge(IEdgeData const* edge) {
    auto const id = static_cast<std::uint32_t>(edge->EdgeId());
    if (auto it = edgeMap_.find(id); it != edgeMap_.end()) return static_cast<SoliddefEdge*>(it->second);
    auto* made = new SoliddefEdge(edge, this);
    edgeMap_.emplace(id, made);
    return made;
}

SoliddefVertex* SoliddefBody::FindOrCreateVertex(IVertexData const* vertex) {
    auto const id = static_cast<std::uint32_t>(vertex->VertexId());
    if (auto it = vertexMap_.find(id); it != vertexMap_.end()) return static_cast<SoliddefVertex*>(it->second);
    auto* made = new SoliddefVertex(vertex, this);
    vertexMap_.emplace(id, made);
    return made;
}

// The edge and its curve are filed under the same counter value, and filing is what gives both an
// owner, since the transfer collects from the maps.
SoliddefEdge* SoliddefBody::NewEdge(SoliddefVertex* start, SoliddefVertex* end, ::curve* c) {
    ++edgeCounter_;
    auto* made = new SoliddefEdge(start, end, c, this);
    edgeMap_[edgeCounter_] = made;
    curveMap_[edgeCounter_] = made->Curve();
    return made;
}

SoliddefVertex* SoliddefBody::NewVertex(KRV::position const& p) {
    ++vertexCounter_;
    auto* made = new SoliddefVertex(p, this);
    vertexMap_[vertexCounter_] = made;
    return made;
}

// A second surface under the same id fails the build instead of replacing the first.
void SoliddefBody::InsertSurface(std::uint32_t id, SoliddefSurface* surface) {
    if (!surfaceMap_.emplace(id, surface).second) SoliddefFail("Cannot insert surface into map.");
}

void SoliddefBody::RaiseMaxSurfaceId(std::uint32_t id) { maxSurfaceId_ = std::max(maxSurfaceId_, id); }

// The first coedge on an edge is only filed; the second finds it and the two are linked both ways.
// The entry stays in place after that, which is how a third one is recognised.
void SoliddefBody::LinkCoedgePartner(IEdgeData const* edge, SoliddefCoedge* coedge) {
    auto const id = static_cast<std::uint32_t>(edge->EdgeId());
    auto [it, filed] = partnerMap_.emplace(id, coedge);
    if (filed) return;
    SoliddefCoedge* first = it->second;
    if (!first || first->Partner()) return;  // a third coedge on one edge stays alone
    coedge->SetPartner(first);
    first->SetPartner(coedge);
}

// Coedges without a source were not filed by id, so there is nothing to remove. The entry goes
// even if it names the partner, so the next coedge on that edge is filed as a first one.
void SoliddefBody::ForgetCoedgePartner(SoliddefCoedge* coedge) {
    if (!coedge->Source()) return;
    IEdgeData* edge = nullptr;
    if (coedge->Source()->Edge(edge) != kDataSuccess || !edge) return;
    partnerMap_.erase(static_cast<std::uint32_t>(edge->EdgeId()));
}

void SoliddefBody::FixSingleLoopFaces() {
    for (KRV::soliddef::sface* face : faces_) static_cast<SoliddefFace*>(face)->FixSingleLoopOrientation();
}

// Spreads one orientation from face to face across shared edges, using a stack of faces whose
// neighbours are still to be compared.
void SoliddefBody::PropagateFaceOrientation() {
    std::unordered_set<SoliddefFace const*> marked;
    std::vector<SoliddefFace*> pending;
    // Compares each coedge of `face` with its partner on a face not yet visited, turns that
    // face round when the two run the same way, and queues it.
    auto visit = [&](SoliddefFace* face) {
        for (KRV::soliddef::sloop* l : face->Loops())
            for (KRV::soliddef::scoedge* sc : static_cast<SoliddefLoop*>(l)->Coedges()) {
                auto* c = static_cast<SoliddefCoedge*>(sc);
                SoliddefCoedge* p = c->Partner();
                if (!p || !p->Loop() || !p->Loop()->Face()) continue;
                SoliddefFace* g = p->Loop()->Face();
                if (marked.count(g)) continue;
                // Neighbouring faces agree when their coedges run in opposite directions: A to B
                // against B to A needs nothing, A to B against A to B turns the neighbour. On a
                // closed edge both ends are one vertex, so this first test holds and the neighbour
                // is kept.
                if (c->Start() == p->End() && c->End() == p->Start()) {
                } else if (c->Start() == p->Start() && c->End() == p->End()) {
                    g->Reverse();
                } else {
                    RunAssertionHook("SoliddefBody::PropagateFaceOrientation: partners share no vertices");
                }
                // Marked whatever the comparison gave, so a face is queued at most once and the
                // walk ends even where faces form a ring.
                marked.insert(g);
                pending.push_back(g);
            }
    };
    // Starting from each face in turn also reaches groups of faces that share no edge with the
    // earlier ones.
    for (KRV::soliddef::sface* f : faces_) {
        visit(static_cast<SoliddefFace*>(f));
        while (!pending.empty()) {
            SoliddefFace* g = pending.back();
            pending.pop_back();
            visit(g);
        }
    }
    // Turning all the faces together keeps neighbours in agreement and flips only the common side.
    for (KRV::soliddef::sface* f : faces_) static_cast<SoliddefFace*>(f)->Reverse();
}

}  // namespace GVX

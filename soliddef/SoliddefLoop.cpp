// SoliddefLoop: chains unordered source coedges into one closed cycle (dropping degenerate
// ones, growing either way, merging vertices across breaks, closing by shared vertices or
// nearness), reversal, vertex merging and the coedge order after insertions.
#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFace.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/ITopologyData.h>
#include <gvxkrv/SoliddefSettings.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace GVX {

namespace {

SoliddefCoedge* At(std::vector<KRV::soliddef::scoedge*> const& list, std::size_t i) {
    return static_cast<SoliddefCoedge*>(list[i]);
}

// A coedge of a loop of several that adds nothing: no edge, no curve, or a single parameter.
bool IsDegenerate(SoliddefCoedge const* c) {
    SoliddefEdge const* e = c->Edge();
    return !e || !e->Curve() || !e->Curve()->geometry() || e->interval().scalar();
}

bool WantsSourcePCurves(SoliddefFace const* face) {
    SoliddefBody const* body = face->Body();
    return body && body->Settings() && body->Settings()->WantUseSourcePCurves();
}

bool SameVertexPosition(SoliddefVertex const* a, SoliddefVertex const* b) {
    return a && b && SamePosition(a->Position(), b->Position());
}

double GapSq(SoliddefVertex const* a, SoliddefVertex const* b) {
    if (!a || !b) return 0.0;
    return (a->Position() - b->Position()).len_sq();
}

// The two vertices of a source coedge's edge in the coedge's direction.
void SourceCoedgeVertices(ICoEdgeData const* coedge, IVertexData*& first, IVertexData*& second) {
    IEdgeData* edge = nullptr;
    if (coedge->Edge(edge) != kDataSuccess || !edge) SoliddefFail("No edge");
    if (edge->StartVertex(first) != kDataSuccess || edge->EndVertex(second) != kDataSuccess)
        SoliddefFail("No vertex");
    if (coedge->Reversed()) std::swap(first, second);
}

}  // namespace

SoliddefLoop::SoliddefLoop(ILoopData const* loop, SoliddefFace* face, bool reversed) : face_(face) {
    if (!loop) return;
    int count = 0;
    if (loop->NumberOfCoEdges(count) != kDataSuccess) SoliddefFail("No Loop Coedge");
    try {
        coedges_.reserve(static_cast<std::size_t>(std::max(count, 0)));
        if (!Chain(loop, count)) return;
        Close();
        for (KRV::soliddef::scoedge* c : coedges_)
            if (!c->next() || !c->previous()) SoliddefFail("Loop not closed.");
    } catch (...) {
        DeleteCoedges();
        throw;
    }
    if (coedges_.size() == 1) {
        SoliddefEdge* edge = At(coedges_, 0)->Edge();
        edge->SetEnd(static_cast<SoliddefVertex*>(static_cast<KRV::soliddef::sedge*>(edge)->start()));
    }
    if (reversed) Reverse(false);
    source_ = const_cast<ILoopData*>(loop);
}

bool SoliddefLoop::Chain(ILoopData const* loop, int count) {
    SoliddefCoedge* first = nullptr;
    SoliddefCoedge* previous = nullptr;
    bool const sourcePCurves = WantsSourcePCurves(face_);
    for (int i = 0; i < count; ++i) {
        ICoEdgeData* data = nullptr;
        if (loop->CoEdge(i, data) != kDataSuccess || !data) SoliddefFail("No coedge.");
        std::unique_ptr<SoliddefCoedge> made = std::make_unique<SoliddefCoedge>(data, this);
        SoliddefCoedge* c = made.get();
        if (count > 1 && IsDegenerate(c)) {
            c->Detach();
            continue;
        }
        if (sourcePCurves)
            if (bs2_curve_def* pcurve = c->MakeSourcePCurve()) c->SetPCurve(pcurve);

        if (!first) {
            first = c;
        } else if (c->Start() == previous->End() && c->End() == previous->Start()) {
            // Two coedges forming a cycle of their own: the next source coedge tells
            // which way the chain goes on.
            if (previous == first && count > 2 && i + 1 < count) {
                ICoEdgeData* following = nullptr;
                if (loop->CoEdge(i + 1, following) != kDataSuccess || !following) SoliddefFail("No coedge.");
                IVertexData* a = nullptr;
                IVertexData* b = nullptr;
                SourceCoedgeVertices(following, a, b);
                if (!a || !b) {
                    // The loop gives up. Its coedges must not stay recorded on their
                    // edges or in the partner map once they are gone.
                    c->Detach();
                    made.reset();
                    for (KRV::soliddef::scoedge* kept : coedges_) static_cast<SoliddefCoedge*>(kept)->Detach();
                    DeleteCoedges();
                    return false;
                }
                IVertexData const* start = c->Start() ? c->Start()->Source() : nullptr;
                if (start && (start->VertexId() == a->VertexId() || start->VertexId() == b->VertexId()))
                    LinkCoedges(c, previous);
                else
                    LinkCoedges(previous, c);
            } else if (previous->Next()) {
                LinkCoedges(c, previous);
            } else {
                LinkCoedges(previous, c);
            }
        } else if (c->Start() == previous->End()) {
            LinkCoedges(previous, c);
        } else if (c->End() == previous->Start()) {
            LinkCoedges(c, previous);
        } else if (!previous->Next()) {
            LinkCoedges(previous, c);
            MergeVertices(c->Start(), previous->End());
        } else if (previous->Previous()) {
            c->Detach();
            SoliddefFail("Coedges disconnected.");
        } else {
            LinkCoedges(c, previous);
            MergeVertices(c->End(), previous->Start());
        }
        coedges_.push_back(made.release());
        previous = c;
    }
    return true;
}

void SoliddefLoop::Close() {
    if (coedges_.empty()) return;
    SoliddefCoedge* first = At(coedges_, 0);
    SoliddefCoedge* last = At(coedges_, coedges_.size() - 1);
    if (first == last) {
        LinkCoedges(first, first);
        return;
    }
    auto forward = [&] { LinkCoedges(last, first); };
    // The chain was grown backwards: the list is turned round to follow next.
    auto backward = [&] {
        LinkCoedges(first, last);
        std::reverse(coedges_.begin(), coedges_.end());
    };
    bool const lastOpen = !last->Next();
    bool const firstOpen = !first->Previous();
    bool const firstEndOpen = !first->Next();
    bool const lastStartOpen = !last->Previous();
    if (first->Start() == last->End() && first->End() == last->Start()) {
        if (lastOpen)
            forward();
        else
            LinkCoedges(first, last);
    } else if (first->Start() == last->End() && lastOpen && firstOpen) {
        forward();
    } else if (first->End() == last->Start() && firstEndOpen && lastStartOpen) {
        backward();
    } else if (SameVertexPosition(last->End(), first->Start()) && lastOpen && firstOpen) {
        forward();
    } else if (SameVertexPosition(last->Start(), first->End()) && firstEndOpen && lastStartOpen) {
        backward();
    } else if (firstOpen && lastOpen) {
        forward();
    } else if (firstEndOpen && lastStartOpen) {
        backward();
    } else if (GapSq(last->Start(), first->End()) <= GapSq(last->End(), first->Start())) {
        backward();
    } else {
        forward();
    }
}

SoliddefLoop::~SoliddefLoop() { DeleteCoedges(); }

void SoliddefLoop::DeleteCoedges() {
    for (KRV::soliddef::scoedge* c : coedges_) delete c;
    coedges_.clear();
}

void* SoliddefLoop::user_ptr() const { return source_; }
KRV::soliddef::stopology* SoliddefLoop::owner() const { return face_; }

void SoliddefLoop::coedges(int& count, KRV::soliddef::scoedge* const*& first) const {
    count = static_cast<int>(coedges_.size());
    first = coedges_.data();
}

KRV::soliddef::sface* SoliddefLoop::face() const { return face_; }

void SoliddefLoop::Reverse(bool flipEdges) {
    std::vector<SoliddefEdge*> flipped;
    for (KRV::soliddef::scoedge* sc : coedges_) {
        auto* c = static_cast<SoliddefCoedge*>(sc);
        SoliddefCoedge* next = c->Next();
        c->SetNext(c->Previous());
        c->SetPrevious(next);
        if (!flipEdges)
            c->SetSense(!c->sense());
        else if (SoliddefEdge* e = c->Edge(); e && std::find(flipped.begin(), flipped.end(), e) == flipped.end())
            flipped.push_back(e);
    }
    // Each edge turns round once (a seam used twice by the loop too): its ends change
    // places, so that its coedges, keeping their senses, run the other way, and its
    // interval follows the new sense.
    for (SoliddefEdge* e : flipped) {
        SoliddefVertex* start = e->Start();
        e->SetStart(e->End());
        e->SetEnd(start);
        e->SetSense(!e->sense());
        e->FixParameterRange();
    }
    std::reverse(coedges_.begin(), coedges_.end());
}

void SoliddefLoop::MergeVertices(SoliddefVertex* keep, SoliddefVertex* drop) {
    if (!keep || !drop || keep == drop) return;
    std::vector<SoliddefEdge*> const edges = drop->Edges();
    for (SoliddefEdge* e : edges) {
        if (e->Start() == drop) e->SetStart(keep);
        if (e->End() == drop) e->SetEnd(keep);
    }
    for (SoliddefEdge* e : edges) keep->AddEdge(e);
}

void SoliddefLoop::RebuildCoedgeOrder() {
    if (coedges_.empty()) return;
    SoliddefCoedge* first = At(coedges_, 0);
    // Every coedge of the loop is reached at most once; the bound guards a broken ring.
    std::size_t const bound = 2 * coedges_.size() + 2;
    coedges_.clear();
    SoliddefCoedge* c = first;
    do {
        coedges_.push_back(c);
        c = c->Next();
    } while (c && c != first && coedges_.size() < bound);
}

}  // namespace GVX

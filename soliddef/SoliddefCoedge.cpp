// SoliddefCoedge and the coedge operations: partners, split insertion, detaching, the
// source parameter-space curve and point queries on a coedge's curve.

#include "soliddef/SoliddefEdge.h"

#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefFace.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/ICurveData.h>
#include <gvx/ITopologyData.h>
#include <gvx/NumericConverter.h>
#include <gvx/Vector.h>
#include <krv/bspline.h>
#include <krv/geometry.h>

#include <algorithm>
#include <vector>

namespace GVX {

namespace {

// Gives null for a loop that has no face yet; Detach accepts that and does nothing.
SoliddefBody* BodyOf(SoliddefLoop const* loop) {
    if (!loop || !loop->Face()) return nullptr;
    return loop->Face()->Body();
}

// The source coedge's edge; a failing getter (or no edge) fails the build.
IEdgeData* SourceEdge(ICoEdgeData const* coedge) {
    IEdgeData* edge = nullptr;
    if (coedge->Edge(edge) != kDataSuccess || !edge) SoliddefFail("No coedge edge.");
    return edge;
}

// The kernel curve of the coedge's edge and the curve parameters of the coedge's start
// and end vertex; false when any of them is missing.
bool CoedgeCurveParameters(SoliddefCoedge const* coedge, ::curve const*& c, double& t0, double& t1) {
    // The outputs count only when true comes back: the curve is already written when a parameter
    // lookup can still fail.
    if (!coedge) return false;
    SoliddefVertex const* start = coedge->Start();
    SoliddefVertex const* end = coedge->End();
    SoliddefEdge const* edge = coedge->Edge();
    if (!start || !end || !edge || !edge->Curve() || !edge->Curve()->geometry()) return false;
    c = edge->Curve()->geometry();
    KRV::curve_const_xs xs(c);
    return xs.param(start->Position(), t0) && xs.param(end->Position(), t1);
}

Position ToPosition(KRV::position const& p) { return Position(p.x(), p.y(), p.z()); }

}  // namespace

// The loop must already belong to a face, because the edge and partner maps are reached through
// that face's body. The edge may be one that an earlier coedge created, and linking then sets the
// partner on both sides.
SoliddefCoedge::SoliddefCoedge(ICoEdgeData const* coedge, SoliddefLoop* loop) : source_(coedge), loop_(loop) {
    IEdgeData* edgeData = SourceEdge(coedge);
    sense_ = coedge->Reversed();
    SoliddefBody* body = BodyOf(loop);
    edge_ = body->FindOrCreateEdge(edgeData);
    body->LinkCoedgePartner(edgeData, this);
    // Partners have to point at each other; a one-sided link would mislead the split and detach
    // steps, which follow it from either side.
    if (partner_ && partner_->partner_ != this) SoliddefFail("Bad coedge partner.");
    userPtr_ = const_cast<ICoEdgeData*>(coedge);
    // The edge remembers one coedge, the latest to register; the other one is reached through its
    // partner link.
    edge_->SetCoedge(this);
}

// The direction follows from the start vertex: starting at the edge's own start means running
// along it. On a closed edge the start is the end as well, so the coedge counts as running along.
// With no source coedge, user_ptr answers the edge.
SoliddefCoedge::SoliddefCoedge(SoliddefVertex* start, SoliddefEdge* edge, SoliddefLoop* loop)
    : loop_(loop), edge_(edge), sense_(start != edge->Start()), userPtr_(edge) {
    edge->SetCoedge(this);
}

SoliddefCoedge::~SoliddefCoedge() {
    if (pcurve_) KRV::bs2_curve_xs::destroy(pcurve_);
}

void* SoliddefCoedge::user_ptr() const { return userPtr_; }

KRV::soliddef::stopology* SoliddefCoedge::owner() const { return loop_; }

KRV::soliddef::scoedge* SoliddefCoedge::partner() const { return partner_; }

KRV::soliddef::scoedge* SoliddefCoedge::next() const { return next_; }

KRV::soliddef::scoedge* SoliddefCoedge::previous() const { return previous_; }

KRV::soliddef::sedge* SoliddefCoedge::edge() const { return edge_; }

KRV::soliddef::sloop* SoliddefCoedge::loop() const { return loop_; }

// The cast is unchecked and relies on the vertices of the definition being SoliddefVertex objects,
// which is what the body's FindOrCreateVertex and NewVertex make.
SoliddefVertex* SoliddefCoedge::Start() const { return static_cast<SoliddefVertex*>(start()); }

SoliddefVertex* SoliddefCoedge::End() const { return static_cast<SoliddefVertex*>(end()); }

// The coedge takes ownership and frees the curve it held before. Setting the same pointer again
// must not free it, and null just drops the old one.
void SoliddefCoedge::SetPCurve(bs2_curve_def* pcurve) {
    if (pcurve_ && pcurve_ != pcurve) KRV::bs2_curve_xs::destroy(pcurve_);
    pcurve_ = pcurve;
}

SoliddefCoedge* SoliddefCoedge::InsertForSplitEdge(SoliddefCoedge* c, SoliddefEdge* n) {
    // Against the new edge only when c runs against its edge and the new edge is open:
    // a coedge on a closed edge starts at its start vertex.
    bool const reversed = c->sense_ && n->Start() != n->End();
    auto* inserted = new SoliddefCoedge(reversed ? n->End() : n->Start(), n, c->loop_);
    // The pieces run in the curve's direction (and the new edge the split edge's way): a
    // coedge against the curve meets the later piece first.
    if (c->sense_ == n->sense()) {
        // Read before linking, because the first link overwrites it. If c is alone in its loop,
        // its next is c itself, and the result is a ring of two.
        SoliddefCoedge* const next = c->next_;
        LinkCoedges(c, inserted);
        LinkCoedges(inserted, next);
    } else {
        SoliddefCoedge* const previous = c->previous_;
        LinkCoedges(inserted, c);
        LinkCoedges(previous, inserted);
    }
    // The loop's own coedge order has to be brought in line with the changed links.
    if (c->loop_) c->loop_->RebuildCoedgeOrder();
    return inserted;
}

// Takes the coedge out of its edge, its partner and the partner map, so that none of them still
// points to it. Its loop and its next and previous links stay as they were, and without a body
// nothing changes.
void SoliddefCoedge::Detach() {
    SoliddefBody* body = BodyOf(loop_);
    if (!body) return;
    if (edge_ && edge_->Coedge() == this) edge_->SetCoedge(nullptr);
    if (partner_) {
        // The edge passes to the surviving partner, so it still has a coedge to start from.
        if (edge_) edge_->SetCoedge(partner_);
        partner_->partner_ = nullptr;
    }
    body->ForgetCoedgePartner(this);
    partner_ = nullptr;
}

// Null means there is no such curve to offer, as for an edge that is not an intersection curve,
// while a failing edge or curve getter ends the build. The caller owns the result.
bs2_curve_def* SoliddefCoedge::MakeSourcePCurve() const {
    if (!source_) return nullptr;
    IEdgeData* edge = SourceEdge(source_);
    ICurveData* curveData = nullptr;
    if (edge->Curve(curveData) != kDataSuccess) SoliddefFail("No edge curve.");
    auto const* intersection = dynamic_cast<IIntCurveData const*>(curveData);
    if (!intersection) return nullptr;
    ICurveData* first = nullptr;
    ICurveData* second = nullptr;
    if (intersection->ParameterSpaceCurves(first, second) != kDataSuccess || !first) return nullptr;
    return MakeBs2CurveFromNurbsData(dynamic_cast<INurbsCurveData const*>(first));
}

// Any failing getter gives null instead of failing the build, and nothing is allocated in the
// kernel before all the data has been read.
bs2_curve_def* MakeBs2CurveFromNurbsData(INurbsCurveData const* data) {
    if (!data) return nullptr;
    int degree = 0, count = 0, knotCount = 0;
    bool rational = false;
    if (data->Degree(degree) != kDataSuccess || data->IsRational(rational) != kDataSuccess ||
        data->NumberOfControlPts(count) != kDataSuccess)
        return nullptr;
    std::size_t const n = NumericConverter::IntToSize(count);
    std::vector<KRV::par_pos> points(n);
    std::vector<double> weights(n, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
        if (data->ControlPoint(static_cast<int>(i), x, y, z, w) != kDataSuccess) return nullptr;
        // A parameter-space curve has two coordinates, so z is read only because the getter
        // returns it.
        points[i] = KRV::par_pos(x, y);
        weights[i] = w;
    }
    if (data->NumberOfKnots(knotCount) != kDataSuccess) return nullptr;
    std::vector<double> knots(NumericConverter::IntToSize(knotCount));
    for (std::size_t i = 0; i < knots.size(); ++i)
        if (data->Knot(static_cast<int>(i), knots[i]) != kDataSuccess) return nullptr;
    // Weights are handed over only for a rational curve; otherwise null tells the kernel there are
    // none.
    return KRV::bs2_curve_xs::make(degree, rational, static_cast<int>(n), points.data(),
                                   rational ? weights.data() : nullptr, static_cast<int>(knots.size()),
                                   knots.data());
}

// Sets both directions together so that next and previous cannot disagree. Either side may be
// null, which leaves the other with an open end.
void LinkCoedges(SoliddefCoedge* a, SoliddefCoedge* b) {
    if (a) a->SetNext(b);
    if (b) b->SetPrevious(a);
}

// Halfway in the curve parameter, not in length: parameters 2 and 6 give the point at 4, and
// swapping the ends changes nothing. The output is untouched when false is returned.
bool CoedgeCurveMidPoint(SoliddefCoedge const* coedge, Position& out) {
    ::curve const* c = nullptr;
    double t0 = 0.0, t1 = 0.0;
    if (!CoedgeCurveParameters(coedge, c, t0, t1)) return false;
    KRV::position p;
    if (KRV::curve_const_xs(c).evaluate(0.5 * (t0 + t1), p) == -1) return false;
    out = ToPosition(p);
    return true;
}

// Drops a perpendicular from the point onto the whole curve, then accepts the foot only within the
// coedge's stretch, ends included. With vertex parameters 5 and 2, a foot at 3 is taken and one at
// 6 is refused.
bool CoedgeCurveFootPoint(SoliddefCoedge const* coedge, Position const& point, Position& out) {
    ::curve const* c = nullptr;
    double t0 = 0.0, t1 = 0.0;
    if (!CoedgeCurveParameters(coedge, c, t0, t1)) return false;
    KRV::position foot;
    double t = 0.0;
    if (!KRV::curve_const_xs(c).point_perp(KRV::position(point.X(), point.Y(), point.Z()), foot, &t)) return false;
    // Between the two vertex parameters, whichever way the coedge runs along the curve.
    if (t < std::min(t0, t1) || t > std::max(t0, t1)) return false;
    out = ToPosition(foot);
    return true;
}

}  // namespace GVX

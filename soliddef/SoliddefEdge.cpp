// SoliddefPoint, SoliddefVertex, SoliddefEdge: positions, vertices and edges of a solid
// definition, with the edge's interval, sense, tolerances and splitting at curve pieces.

#include "soliddef/SoliddefEdge.h"

#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/ITopologyData.h>
#include <krv/evaluator.h>
#include <krv/geometry.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace GVX {

namespace {

// The curve point at t; false when the kernel cannot evaluate there.
bool CurvePoint(::curve const* c, double t, KRV::position& out) {
    return KRV::curve_const_xs(c).evaluate(t, out) >= 0;
}

// The edge interval between two curve parameters: the kernel's interval(t0, t1) runs from
// the smaller to the larger end; which way the edge runs is its sense.
KRV::interval Between(double t0, double t1) { return KRV::interval(std::min(t0, t1), std::max(t0, t1)); }

// The kernel curve of an edge whose interval and tolerances can be settled now: a curve
// that exists and holds no piece list (split edges are settled after the splitting).
::curve const* SettledCurve(SoliddefCurve const* c) {
    if (!c || !c->geometry() || !c->Pieces().empty()) return nullptr;
    return c->geometry();
}

}  // namespace

bool SamePosition(KRV::position const& a, KRV::position const& b) { return SamePosition(a, b, KRV::get_resabs()); }

bool SamePosition(KRV::position const& a, KRV::position const& b, double tolerance) {
    double sq = 0.0;
    for (int i = 0; i < 3; ++i) {
        double const d = a.coordinate(i) - b.coordinate(i);
        if (d > tolerance || d < -tolerance) return false;
        sq += d * d;
    }
    return sq <= tolerance * tolerance;
}

// ---- points --------------------------------------------------------------------------

SoliddefPoint::SoliddefPoint(KRV::position const& p) : xyz_{p.x(), p.y(), p.z()} {}

void* SoliddefPoint::user_ptr() const { return nullptr; }

// ---- vertices ------------------------------------------------------------------------

SoliddefVertex::SoliddefVertex(IVertexData const* vertex, SoliddefBody* body) : source_(vertex), body_(body) {
    double x = 0.0, y = 0.0, z = 0.0;
    vertex->Point(x, y, z);  // the status is not looked at: an unanswered point is the origin
    double const s = body ? body->Scale() : 1.0;
    point_ = new SoliddefPoint(KRV::position(s * x, s * y, s * z));
}

SoliddefVertex::SoliddefVertex(KRV::position const& p, SoliddefBody* body)
    : source_(nullptr), body_(body), point_(new SoliddefPoint(p)) {}

SoliddefVertex::~SoliddefVertex() { delete point_; }

void* SoliddefVertex::user_ptr() const {
    if (source_) return const_cast<IVertexData*>(source_);
    return point_;
}

KRV::soliddef::stopology* SoliddefVertex::owner() const { return body_; }

KRV::soliddef::spoint* SoliddefVertex::point() const { return point_; }

KRV::position SoliddefVertex::Position() const { return point_->Position(); }

void SoliddefVertex::AddEdge(SoliddefEdge* edge) {
    if (edge && std::find(edges_.begin(), edges_.end(), edge) == edges_.end()) edges_.push_back(edge);
}

void SoliddefVertex::RemoveEdge(SoliddefEdge* edge) { edges_.erase(std::remove(edges_.begin(), edges_.end(), edge), edges_.end()); }

void SoliddefVertex::RaiseTolerance(double tolerance) {
    if (tolerance > tolerance_) tolerance_ = tolerance;
}

// ---- edges ---------------------------------------------------------------------------

SoliddefEdge::SoliddefEdge(IEdgeData const* edge, SoliddefBody* body) : source_(edge), body_(body) {
    IVertexData* startData = nullptr;
    IVertexData* endData = nullptr;
    if (edge->StartVertex(startData) != kDataSuccess) SoliddefFail("No Vertices");
    if (edge->EndVertex(endData) != kDataSuccess) SoliddefFail("No Vertices");

    auto const& curves = body->Curves();
    auto const found = curves.find(static_cast<std::uint32_t>(edge->EdgeId()));
    if (found == curves.end()) SoliddefFail("No Curve");
    curve_ = found->second;

    if (curve_ && curve_->geometry()) {
        ::curve const* c = curve_->geometry();
        if (startData) {
            start_ = body->FindOrCreateVertex(startData);
        } else {
            KRV::position p;
            CurvePoint(c, KRV::curve_const_xs(c).param_range().start_pt(), p);
            start_ = body->NewVertex(p);
        }
        if (endData) {
            end_ = body->FindOrCreateVertex(endData);
        } else {
            // Where the edge ends after splitting: the end of the last piece.
            ::curve const* last = curve_->Pieces().empty() ? c : curve_->Pieces().back();
            KRV::position p;
            CurvePoint(last, KRV::curve_const_xs(last).param_range().end_pt(), p);
            end_ = body->NewVertex(p);
        }
    } else {
        curve_ = nullptr;
        if (!startData || !endData) SoliddefFail("No curve and no vertices");
        start_ = body->FindOrCreateVertex(startData);
        end_ = body->FindOrCreateVertex(endData);
    }

    start_->AddEdge(this);
    end_->AddEdge(this);
    // Two vertices at one place close the edge; the former end keeps the edge in its set.
    if (SamePosition(start_->Position(), end_->Position())) end_ = start_;

    sense_ = edge->Reversed();
    userPtr_ = const_cast<IEdgeData*>(edge);
    FixParameterRange();
    UpdateTolerances();
}

SoliddefEdge::SoliddefEdge(SoliddefVertex* start, SoliddefVertex* end, ::curve* c, SoliddefBody* body)
    : body_(body), start_(start), end_(end), curve_(new SoliddefCurve(c, nullptr, false)), userPtr_(c) {
    interval_ = KRV::curve_const_xs(c).param_range();
    if (start_) start_->AddEdge(this);
    if (end_) end_->AddEdge(this);
}

SoliddefEdge::~SoliddefEdge() = default;

void* SoliddefEdge::user_ptr() const { return userPtr_; }

KRV::soliddef::stopology* SoliddefEdge::owner() const { return body_; }

KRV::soliddef::svertex* SoliddefEdge::start() const { return start_; }

KRV::soliddef::svertex* SoliddefEdge::end() const { return end_; }

KRV::soliddef::scurve* SoliddefEdge::curve() const { return curve_; }

KRV::soliddef::scoedge* SoliddefEdge::coedge() const { return coedge_; }

void SoliddefEdge::FixParameterRange() {
    ::curve const* settled = SettledCurve(curve_);
    if (!settled) return;
    KRV::curve_xs xs(const_cast<::curve*>(settled));
    interval_ = xs.param_range();
    if (start_ && end_) {
        KRV::position const p0 = start_->Position();
        KRV::position const p1 = end_->Position();
        if (SamePosition(p0, p1)) {
            // A closed edge on a periodic curve runs one period from its vertex.
            KRV::position q;
            double t = 0.0;
            if (xs.periodic() && !(CurvePoint(settled, interval_.start_pt(), q) && SamePosition(q, p0)) &&
                xs.param(p0, t)) {
                xs.unlimit();
                xs.limit(KRV::interval(t, t + xs.param_period()));
                interval_ = xs.param_range();
            }
        } else {
            double t0 = 0.0, t1 = 0.0;
            if (xs.param(p0, t0) && xs.param(p1, t1)) {
                if (xs.get_type() == KRV::curve_straight) {
                    xs.unlimit();
                    xs.limit(Between(t0, t1));
                }
                if (xs.periodic()) {
                    double const period = xs.param_period();
                    if (sense_ && t1 > t0) t0 += period;
                    if (!sense_ && t0 > t1) t1 += period;
                } else {
                    if (xs.closed()) {
                        KRV::position q;
                        if (CurvePoint(settled, interval_.start_pt(), q)) {
                            if (SamePosition(q, p0))
                                t0 = sense_ ? interval_.end_pt() : interval_.start_pt();
                            else if (SamePosition(q, p1))
                                t1 = sense_ ? interval_.start_pt() : interval_.end_pt();
                        }
                    }
                    sense_ = t0 > t1;
                }
                interval_ = Between(t0, t1);
            }
        }
    }
    if (sense_) interval_ = -interval_;
}

bool SoliddefEdge::MeasuredEnds(KRV::position& a, KRV::position& b) const {
    ::curve const* settled = SettledCurve(curve_);
    if (!settled || !start_ || !end_) return false;
    KRV::curve_const_xs const xs(settled);
    KRV::interval range = xs.param_range();
    // An open edge on a periodic curve uses only part of it: the curve's own ends say
    // nothing about its vertices, the ends of the edge's part do.
    if (xs.periodic() && start_ != end_) range = sense_ ? -interval_ : interval_;
    if (!range.finite()) return false;  // an unbounded curve has no end points to measure against
    if (!CurvePoint(settled, range.start_pt(), a) || !CurvePoint(settled, range.end_pt(), b)) return false;
    if (sense_) std::swap(a, b);
    return true;
}

void SoliddefEdge::UpdateTolerances() {
    KRV::position a, b;
    if (!MeasuredEnds(a, b)) return;
    double const gs = KRV::distance(start_->Position(), a);
    double const ge = KRV::distance(end_->Position(), b);
    start_->RaiseTolerance(gs);
    end_->RaiseTolerance(ge);
    tolerance_ = std::max(gs, ge);
}

bool SoliddefEdge::VerticesWithinTolerance() const {
    if (!SettledCurve(curve_)) return true;
    KRV::position a, b;
    return MeasuredEnds(a, b) && SamePosition(start_->Position(), a, start_->tolerance()) &&
           SamePosition(end_->Position(), b, end_->tolerance());
}

int SoliddefEdge::SetToleranceFromSource() {
    if (!source_) return kDataNotProvided;
    double tolerance = 1e-6;
    DataReturnCodeEnum const status = source_->LocalTolerance_ex(tolerance);
    if (status == kDataSuccess) tolerance_ = tolerance;
    return status;
}

SoliddefEdge* SoliddefEdge::SplitAtNextPiece() {
    if (!curve_ || !body_ || curve_->Pieces().size() < 2) return nullptr;
    ::curve* const first = curve_->Pieces()[0];
    ::curve* const second = curve_->Pieces()[1];
    KRV::position a, b;
    CurvePoint(first, KRV::curve_const_xs(first).param_range().end_pt(), a);
    CurvePoint(second, KRV::curve_const_xs(second).param_range().start_pt(), b);
    SoliddefVertex* const v = body_->NewVertex(KRV::interpolate(0.5, a, b));
    // The pieces run the curve's way: an edge against its curve keeps its end on the
    // first piece and gives its start to the rest, which runs against its pieces too.
    SoliddefEdge* n = nullptr;
    if (sense_) {
        SoliddefVertex* const old = start_;
        start_ = v;
        n = body_->NewEdge(old, v, second);
        n->SetSense(true);
    } else {
        SoliddefVertex* const old = end_;
        end_ = v;
        n = body_->NewEdge(v, old, second);
    }
    std::vector<::curve*> rest = curve_->TakePieces();
    rest.erase(rest.begin());
    if (rest.size() >= 2) n->Curve()->SetPieces(std::move(rest));
    return n;
}

}  // namespace GVX

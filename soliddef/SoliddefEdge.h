#pragma once
// SoliddefEdge, SoliddefVertex, SoliddefPoint, SoliddefCoedge: the edges, vertices,
// points and coedges of a solid definition, with the small coedge operations the loops
// and the lightweight body builder use. Implemented in SoliddefEdge.cpp (edges, vertices,
// points) and SoliddefCoedge.cpp (coedges and the coedge operations).

#include <krv/soliddef.h>
#include <krv/values.h>

#include <vector>

class curve;
class bs2_curve_def;

namespace GVX {

class ICoEdgeData;
class IEdgeData;
class INurbsCurveData;
class IVertexData;
class Position;
class SoliddefBody;
class SoliddefCoedge;
class SoliddefCurve;
class SoliddefEdge;
class SoliddefLoop;

// Two positions within the kernel's get_resabs(), or within `tolerance`: each coordinate
// and the distance.
bool SamePosition(KRV::position const& a, KRV::position const& b);
bool SamePosition(KRV::position const& a, KRV::position const& b, double tolerance);

class SoliddefPoint : public KRV::soliddef::spoint {
public:
    explicit SoliddefPoint(KRV::position const& p);
    void* user_ptr() const override;  // null
    double const* position() const override { return xyz_; }
    KRV::position Position() const { return KRV::position(xyz_[0], xyz_[1], xyz_[2]); }

private:
    double xyz_[3];
};

class SoliddefVertex : public KRV::soliddef::svertex {
public:
    // Source vertex: point = body scale times the data's point.
    SoliddefVertex(IVertexData const* vertex, SoliddefBody* body);
    // Made vertex: `p` in kernel units, not scaled.
    SoliddefVertex(KRV::position const& p, SoliddefBody* body);
    ~SoliddefVertex() override;  // deletes its point

    void* user_ptr() const override;  // source data, or the point object
    KRV::soliddef::stopology* owner() const override;  // the body
    KRV::soliddef::spoint* point() const override;
    double tolerance() const override { return tolerance_; }

    IVertexData const* Source() const { return source_; }
    SoliddefBody* Body() const { return body_; }
    KRV::position Position() const;
    // The edges entered on the vertex, in the order entered, without duplicates.
    std::vector<SoliddefEdge*> const& Edges() const { return edges_; }
    void AddEdge(SoliddefEdge* edge);
    void RemoveEdge(SoliddefEdge* edge);
    // Only ever raises.
    void RaiseTolerance(double tolerance);

private:
    IVertexData const* source_;
    SoliddefBody* body_;
    SoliddefPoint* point_;
    std::vector<SoliddefEdge*> edges_;
    double tolerance_ = 1e-6;
};

class SoliddefEdge : public KRV::soliddef::sedge {
public:
    // A source edge: vertices found or made, curve from the body's curve map; throws
    // GVX::GeneralException ("No Vertices", "No Curve", "No curve and no vertices").
    SoliddefEdge(IEdgeData const* edge, SoliddefBody* body);
    // A made edge on `c` (through SoliddefBody::NewEdge only).
    SoliddefEdge(SoliddefVertex* start, SoliddefVertex* end, ::curve* c, SoliddefBody* body);
    ~SoliddefEdge() override;

    void* user_ptr() const override;  // source data, or the kernel curve of a made edge
    KRV::soliddef::stopology* owner() const override;  // the body
    KRV::soliddef::svertex* start() const override;
    KRV::soliddef::svertex* end() const override;
    double tolerance() const override { return tolerance_; }
    KRV::interval interval() const override { return interval_; }
    bool sense() const override { return sense_; }
    KRV::soliddef::scurve* curve() const override;
    KRV::soliddef::scoedge* coedge() const override;

    IEdgeData const* Source() const { return source_; }
    SoliddefBody* Body() const { return body_; }
    SoliddefVertex* Start() const { return start_; }
    SoliddefVertex* End() const { return end_; }
    SoliddefCurve* Curve() const { return curve_; }
    SoliddefCoedge* Coedge() const { return coedge_; }
    void SetStart(SoliddefVertex* v) { start_ = v; }
    void SetEnd(SoliddefVertex* v) { end_ = v; }
    void SetSense(bool sense) { sense_ = sense; }
    // Records the coedge (null clears the record).
    void SetCoedge(SoliddefCoedge* coedge) { coedge_ = coedge; }

    // Interval and sense from the vertices.
    void FixParameterRange();
    // Tolerances from the gaps between the vertices and the curve ends.
    void UpdateTolerances();
    // A new edge on the curve's second piece (this edge ends at a new vertex), or null.
    SoliddefEdge* SplitAtNextPiece();

    // Not on the build path. Whether each vertex lies within its own tolerance of its
    // curve end (true without curve or with a piece list).
    bool VerticesWithinTolerance() const;
    // The edge tolerance from the source edge's local tolerance, taken only when the
    // source answers success; answers the source's status (kDataNotProvided for a made edge).
    int SetToleranceFromSource();

private:
    // The curve points the vertices are measured against, start first; false when the
    // interval and tolerances are not settled here or the curve has no such points.
    bool MeasuredEnds(KRV::position& a, KRV::position& b) const;

    IEdgeData const* source_ = nullptr;
    SoliddefBody* body_ = nullptr;
    SoliddefCoedge* coedge_ = nullptr;
    SoliddefVertex* start_ = nullptr;
    SoliddefVertex* end_ = nullptr;
    SoliddefCurve* curve_ = nullptr;
    bool sense_ = false;
    KRV::interval interval_;
    double tolerance_ = 1e-6;
    void* userPtr_ = nullptr;
};

class SoliddefCoedge : public KRV::soliddef::scoedge {
public:
    // A source coedge of the loop being built; throws GVX::GeneralException
    // ("No coedge edge.", "Bad coedge partner.").
    SoliddefCoedge(ICoEdgeData const* coedge, SoliddefLoop* loop);
    // On a made edge, starting at `start` (natural loops and split edges).
    SoliddefCoedge(SoliddefVertex* start, SoliddefEdge* edge, SoliddefLoop* loop);
    ~SoliddefCoedge() override;  // destroys the parameter-space curve

    void* user_ptr() const override;  // source data, or the edge
    KRV::soliddef::stopology* owner() const override;  // the loop
    KRV::soliddef::scoedge* partner() const override;
    KRV::soliddef::scoedge* next() const override;
    KRV::soliddef::scoedge* previous() const override;
    KRV::soliddef::sedge* edge() const override;
    KRV::soliddef::sloop* loop() const override;
    bool sense() const override { return sense_; }

    ICoEdgeData const* Source() const { return source_; }
    SoliddefLoop* Loop() const { return loop_; }
    SoliddefCoedge* Partner() const { return partner_; }
    SoliddefCoedge* Next() const { return next_; }
    SoliddefCoedge* Previous() const { return previous_; }
    SoliddefEdge* Edge() const { return edge_; }
    SoliddefVertex* Start() const;  // start() typed
    SoliddefVertex* End() const;    // end() typed
    bs2_curve_def* PCurve() const { return pcurve_; }
    void SetPartner(SoliddefCoedge* p) { partner_ = p; }
    void SetNext(SoliddefCoedge* c) { next_ = c; }
    void SetPrevious(SoliddefCoedge* c) { previous_ = c; }
    void SetEdge(SoliddefEdge* e) { edge_ = e; }
    void SetSense(bool sense) { sense_ = sense; }
    // Takes the curve (destroying the one held).
    void SetPCurve(bs2_curve_def* pcurve);

    // A coedge on the new edge `n` of the split of `c`'s edge, linked beside `c`.
    static SoliddefCoedge* InsertForSplitEdge(SoliddefCoedge* c, SoliddefEdge* n);
    // Unhooks a coedge its loop drops from its edge, partner and the body's partner map.
    void Detach();
    // The source parameter-space curve (of an intersection curve), or null.
    bs2_curve_def* MakeSourcePCurve() const;

private:
    ICoEdgeData const* source_ = nullptr;
    SoliddefLoop* loop_ = nullptr;
    bs2_curve_def* pcurve_ = nullptr;
    SoliddefCoedge* partner_ = nullptr;
    SoliddefCoedge* next_ = nullptr;
    SoliddefCoedge* previous_ = nullptr;
    SoliddefEdge* edge_ = nullptr;
    bool sense_ = false;
    void* userPtr_ = nullptr;
};

// A kernel 2-D B-spline from framework NURBS data (x, y of each control point), or null.
bs2_curve_def* MakeBs2CurveFromNurbsData(INurbsCurveData const* data);
// a's next becomes b and b's previous becomes a.
void LinkCoedges(SoliddefCoedge* a, SoliddefCoedge* b);
// The curve point at the mean of the parameters of the coedge's two vertices.
bool CoedgeCurveMidPoint(SoliddefCoedge const* coedge, Position& out);
// The foot of `point` on the coedge's curve, when its parameter lies between the
// parameters of the coedge's two vertices.
bool CoedgeCurveFootPoint(SoliddefCoedge const* coedge, Position const& point, Position& out);

}  // namespace GVX

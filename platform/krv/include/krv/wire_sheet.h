#pragma once
// Wire bodies from edges (ZKI_MAKE_WIRE_FROM_EDGES) and planar sheets from profile
// curves (ZKI_SHEET_FROM_PROFILE_CURVES).

#include <vector>

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class curve;

// Joins edges, in any order and direction, into the wires of one new wire body in
// the current default stream. The edges are consumed: they become the body's, with
// their vertices merged where chains meet within the tolerance (the first edge's
// vertex stays). Each chain becomes one wire, ordered from its first edge and
// oriented along it; a chain that returns to its start is closed, unless an edge runs
// on from there: the chain then goes on through its start and is branched
// (WIRE_const_xs::is_branched). A disconnected set gives several wires in one body.
class ZKI_MAKE_WIRE_FROM_EDGES {
public:
    // Self-intersection checking of the chains (only stored: chains are not tested).
    outcome set_check_for_self_ints(bool check);
    // Gap within which edge ends are joined (at least the kernel resolution).
    outcome set_tolerance(double tolerance);
    // Fails with KRV::err::null_argument for a null array or edge, entity_not_found
    // for a dead edge and bad_argument for an edge used by a face or wire or given
    // twice; then nothing is taken. "ZKI_MAKE_WIRE_FROM_EDGES::add_edges_to_consume"
    outcome add_edges_to_consume(int count, EDGE** edges);
    // Fails with bad_argument when no edge was given. "ZKI_MAKE_WIRE_FROM_EDGES::make_wire"
    outcome make_wire(BODY*& body);

private:
    std::vector<EDGE*> edges_;
    double tolerance_ = 0.0;
    bool check_self_ints_ = true;
};

// Chains bounded curves, in any order and direction, within the gap tolerance into
// closed loops, nests them (a loop inside an outer loop is its hole, a loop inside a
// hole an outer loop again) and makes one planar face per outer loop with its holes,
// in one new sheet body in the current default stream (faces apart in lumps of their
// own). Lines, polylines and circles are built directly in the entity graph, other
// curves through the engine (the failure point sheet_direct_refused forces the
// engine). Face normals point along +z (else +x, else +y) for the plain sheet and
// along the given normal for the projected one. A polyline curve (a degree-1 B-spline) bounds the face with one
// straight edge per span. The curves stay the caller's.
class ZKI_SHEET_FROM_PROFILE_CURVES {
public:
    outcome set_gap_tol(double tolerance);
    // Fails with KRV::err::null_argument for a null array or curve and bad_argument for
    // an unbounded one. "ZKI_SHEET_FROM_PROFILE_CURVES::add_curves"
    outcome add_curves(int count, curve** curves);
    // Fails with bad_geometry when the curves are not planar or do not close into
    // loops within the gap tolerance. "ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet"
    outcome create_planar_sheet(BODY*& sheet);
    // The same after projecting the curves onto the plane through `point` with `normal`.
    // "ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet_from_projected_curves"
    outcome create_planar_sheet_from_projected_curves(KRV::position const& point, KRV::unit_vector const& normal,
                                                      BODY*& sheet);

private:
    outcome make(KRV::position const* point, KRV::unit_vector const* normal, BODY*& sheet);
    std::vector<curve*> curves_;
    double gap_tol_ = 0.0;
};

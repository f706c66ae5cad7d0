#pragma once
// Face-by-face body building (ZKI_BREP): empty topology made in the default stream,
// linked, given geometry, then checked and finished by post_process.
//
// Every call goes through the test controls' entry hook under its name
// ("ZKI_BREP::add_body" ...). A null entity fails with KRV::err::null_argument, a
// deleted one with entity_not_found. Nothing made before a failure is removed: it
// stays in the default stream, whose owner clears it.

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class curve;
class surface;
class bs2_curve_def;

namespace KRV {
// What set_curve and set_surface do with geometry that does not fit the topology
// exactly (the overloads taking it; the older ones keep their tolerance and sides):
//   refuse  as the tolerance-0 set_curve: a vertex off the curve fails it, and the
//           edge must have its vertices already.
//   accept  the geometry is taken as given: an edge without vertices keeps the curve
//           until set_vertices fits its bounds, and a vertex farther from the curve
//           than get_resabs() raises the edge's tolerance to that gap instead of
//           failing. An edge that would be empty still fails with bad_geometry.
// Surfaces are taken as given under both (single-sided faces).
enum class illegal_geometry_policy : int { refuse = 0, accept = 1 };
}  // namespace KRV

class ZKI_BREP {
public:
    // New empty entities, unlinked.
    outcome add_body(BODY*& body);
    outcome add_lump(LUMP*& lump);
    outcome add_shell(SHELL*& shell);
    outcome add_face(FACE*& face);
    outcome add_loop(LOOP*& loop);
    // A vertex at the origin until set_position moves it.
    outcome add_vertex(VERTEX*& vertex);
    // An edge from start to end (the same vertex twice for a closed curve), without
    // geometry until set_curve.
    outcome add_edge(VERTEX* start, VERTEX* end, EDGE*& edge);
    // An edge without vertices or geometry, for set_vertices and set_curve in either
    // order.
    outcome add_edge(EDGE*& edge);
    // Gives the edge its start and end vertex (one vertex twice for a closed curve),
    // leaving the ones it had. An edge that has its curve takes its bounds here as
    // set_curve does under illegal_geometry_policy::accept (a vertex off the curve
    // raises the edge's tolerance). Fails with bad_geometry when the edge would be
    // empty. "ZKI_BREP::set_vertices"
    outcome set_vertices(EDGE* edge, VERTEX* start, VERTEX* end);

    // Links a part to its owner (taking it from an owner it had before).
    outcome set_lump(BODY* body, LUMP* lump);
    outcome set_shell(LUMP* lump, SHELL* shell);
    outcome set_face(SHELL* shell, FACE* face);
    outcome set_loop(FACE* face, LOOP* loop);
    outcome set_position(VERTEX* vertex, KRV::position const& point);

    // The edge takes its own copy of the curve, running against it when `reversed`,
    // with the given tolerance (0: exact). Its bounds are its vertices' parameters on
    // the curve (a closed curve's full period when both are one vertex). Fails with
    // bad_geometry when a vertex is farther from the curve than the tolerance (at
    // least get_resabs()) or the edge would be empty, bad_topology when the edge has
    // no vertices, bad_argument for a negative tolerance.
    outcome set_curve(EDGE* edge, curve const* geometry, bool reversed, double tolerance);
    // The same under the given policy, with tolerance 0 (raised only by accept).
    outcome set_curve(EDGE* edge, curve const* geometry, bool reversed, KRV::illegal_geometry_policy policy);
    // The face takes its own copy of the surface, its normal opposite to the
    // surface's when `reversed`. `sides` 0 is a single-sided face, the only kind this
    // kernel builds (any other value fails with bad_argument).
    outcome set_surface(FACE* face, surface const* geometry, bool reversed, int sides);
    // A single-sided face on a copy of the surface, under the given policy.
    outcome set_surface(FACE* face, surface const* geometry, bool reversed, KRV::illegal_geometry_policy policy);
    // Appends `count` new coedges to the loop, in order: coedge i on edges[i],
    // running against it when reversed[i]. Fails with bad_argument for a count below 1
    // or null lists, null_argument for a null edge (nothing is added then).
    // When `made` is given, it receives the new coedges in order (room for `count`).
    outcome add_coedges_to_loop(LOOP* loop, int count, EDGE* const* edges, bool const* reversed,
                                COEDGE** made = nullptr);
    // Gives a coedge of a face's loop its parameter-space curve: a copy of the 2-D
    // B-spline, along the coedge's parameter (the kernel convention: its edge's
    // param_range, negated for a coedge that runs against its edge) in the kernel
    // parameters of the face's surface. With a tolerance above 0 the curve must stay
    // within it of the edge in space (checked at samples; else bad_geometry); 0 takes
    // it as given. Fails with bad_topology for a coedge outside a face's loop or on an
    // edge without curve or finite bounds, bad_geometry for a face without surface,
    // bad_argument for a negative tolerance. "ZKI_BREP::set_parameter_space_curve"
    outcome set_parameter_space_curve(COEDGE* coedge, bs2_curve_def const* pcurve, double tolerance);

    // Checks the finished body: every face has a surface and at least one loop (or
    // closes itself, as a full sphere), every edge a curve, and every loop's coedges
    // run end to start in a ring (else bad_topology or bad_geometry). With `solid`,
    // every shell must be closed (each edge used twice, in opposite senses: else
    // bad_topology) and enclose a positive volume (an inside-out or open result fails
    // with sanity_check_failed). With `check`, the engine's validity check of the
    // materialised body must pass too (sanity_check_failed). When the checks pass,
    // every coedge of a face that has no parameter-space curve gets the one the engine
    // lays out for it (src/ops/brep_pcurves.cpp); a face the engine cannot make fails
    // with its error then.
    outcome post_process(BODY* body, bool solid, bool check);
};

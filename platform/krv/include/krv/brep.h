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
    // The face takes its own copy of the surface, its normal opposite to the
    // surface's when `reversed`. `sides` 0 is a single-sided face, the only kind this
    // kernel builds (any other value fails with bad_argument).
    outcome set_surface(FACE* face, surface const* geometry, bool reversed, int sides);
    // Appends `count` new coedges to the loop, in order: coedge i on edges[i],
    // running against it when reversed[i]. Fails with bad_argument for a count below 1
    // or null lists, null_argument for a null edge (nothing is added then).
    outcome add_coedges_to_loop(LOOP* loop, int count, EDGE* const* edges, bool const* reversed);

    // Checks the finished body: every face has a surface and at least one loop (or
    // closes itself, as a full sphere), every edge a curve, and every loop's coedges
    // run end to start in a ring (else bad_topology or bad_geometry). With `solid`,
    // every shell must be closed (each edge used twice, in opposite senses: else
    // bad_topology) and enclose a positive volume (an inside-out or open result fails
    // with sanity_check_failed). With `check`, the engine's validity check of the
    // materialised body must pass too (sanity_check_failed).
    outcome post_process(BODY* body, bool solid, bool check);
};

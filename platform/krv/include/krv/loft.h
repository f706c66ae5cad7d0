#pragma once
// Lofts through wire sections.

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

#include <vector>

class ZKI_LOFT_COMMON {
public:
    // One section of a loft: the coedges of one wire, in order.
    class SECTION {
    public:
        // Fails with KRV::err::null_argument for a null array or coedge, bad_argument for
        // a count below 1. "ZKI_LOFT_COMMON::SECTION::set_coedges"
        outcome set_coedges(int count, COEDGE* const* coedges);
        std::vector<COEDGE*> const& coedges() const { return coedges_; }

    private:
        std::vector<COEDGE*> coedges_;
    };
};

class ZKI_LOFT {
public:
    // Whether the loft is closed into a solid by its first and last sections (default: a sheet).
    outcome set_solid(bool solid);
    // The sections in loft order (copied), at least two. "ZKI_LOFT::set_sections"
    outcome set_sections(int count, ZKI_LOFT_COMMON::SECTION const* sections);
    // One mapping: a point on each section (as many as sections, in order); the loft
    // joins them by one of its lines. Each section's wire is taken from its vertex at
    // its point of the first mapping, so that equal vertex counts map vertex k of each
    // section to vertex k of the next. `index`, when given, receives the mapping's
    // number. Fails with bad_argument before set_sections or for a point off its
    // section's vertices. "ZKI_LOFT::add_mapping"
    outcome add_mapping(KRV::position const* points, int* index = nullptr);
    // Forgets the mappings: the engine pairs the sections' vertices itself.
    outcome set_default_mappings();
    // A new body in the default stream: straight lines between two sections, smooth
    // through more. Its faces carry the attributes of the section edges they come from.
    // Fails with bad_argument before set_sections, algorithm_not_done when the engine
    // cannot loft the sections. "ZKI_LOFT::build_body"
    outcome build_body(BODY*& body);

protected:
    bool solid_ = false;
    std::vector<ZKI_LOFT_COMMON::SECTION> sections_;
    std::vector<std::vector<KRV::position>> mappings_;
};

class ZKI_CENTERLINE_LOFT : public ZKI_LOFT {
public:
    // The sections and, when not null, a centre line the loft follows (the coedges of
    // one wire, tangent-continuous). "ZKI_CENTERLINE_LOFT::set_sections_and_centerline"
    outcome set_sections_and_centerline(int count, ZKI_LOFT_COMMON::SECTION const* sections,
                                        ZKI_LOFT_COMMON::SECTION const* centerline);
    // As ZKI_LOFT::build_body; along a centre line the sections are swept along it
    // square to it, and a centre line the sweep cannot follow fails with
    // KRV::err::loft_g1_continuity. "ZKI_CENTERLINE_LOFT::build_body"
    outcome build_body(BODY*& body);

private:
    std::vector<COEDGE*> centerline_;
};

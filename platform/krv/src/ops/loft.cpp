// ZKI_LOFT: solids and sheets through wire sections, vertices paired by mappings.
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <limits>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/geometry.h"
#include "krv/loft.h"
#include "krv/testing.h"

// Checks and stores what a loft is made from, then builds the body with the engine. set_sections
// has to come before add_mapping, which checks its points against the sections, and it drops
// mappings made earlier. At build time each section's owning body is materialised, its coedges
// become one wire, and the wires go through a plain loft or, when a centre line is set, a pipe
// along it. The result is checked for validity and rebuilt as a BODY with a history back to the
// sections' bodies.
outcome ZKI_LOFT_COMMON::SECTION::set_coedges(int count, COEDGE* const* coedges) {
    KRV_ENTRY("ZKI_LOFT_COMMON::SECTION::set_coedges", count);
    if (!coedges) return outcome(KRV::err::null_argument);
    if (count < 1) return outcome(KRV::err::bad_argument);
    for (int i = 0; i < count; ++i)
        if (!coedges[i]) return outcome(KRV::err::null_argument);
    // Stored only after every entry has passed, so a refused call keeps the earlier list.
    coedges_.assign(coedges, coedges + count);
    return {};
}

outcome ZKI_LOFT::set_solid(bool solid) {
    KRV_ENTRY("ZKI_LOFT::set_solid", solid);
    solid_ = solid;
    return {};
}

outcome ZKI_LOFT::set_sections(int count, ZKI_LOFT_COMMON::SECTION const* sections) {
    KRV_ENTRY("ZKI_LOFT::set_sections", count);
    if (!sections) return outcome(KRV::err::null_argument);
    if (count < 2) return outcome(KRV::err::bad_argument);
    for (int i = 0; i < count; ++i)
        if (sections[i].coedges().empty()) return outcome(KRV::err::bad_argument);
    sections_.assign(sections, sections + count);
    // A mapping holds one point per section, so old ones would not fit a new set.
    mappings_.clear();
    return {};
}

// points must hold as many entries as there are sections, in their order. Each has to coincide
// with an end of one of its section's coedges, or the whole mapping is refused.
outcome ZKI_LOFT::add_mapping(KRV::position const* points, int* index) {
    KRV_ENTRY("ZKI_LOFT::add_mapping");
    if (sections_.empty()) return outcome(KRV::err::bad_argument);
    if (!points) return outcome(KRV::err::null_argument);
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        bool on = false;
        for (COEDGE* c : sections_[s].coedges())
            on = on || KRV::same_point(c->start()->point(), points[s], KRV::get_resabs()) ||
                 KRV::same_point(c->end()->point(), points[s], KRV::get_resabs());
        if (!on) return outcome(KRV::err::bad_argument);
    }
    mappings_.emplace_back(points, points + sections_.size());
    if (index) *index = static_cast<int>(mappings_.size()) - 1;
    return {};
}

outcome ZKI_LOFT::set_default_mappings() {
    KRV_ENTRY("ZKI_LOFT::set_default_mappings");
    mappings_.clear();
    return {};
}

namespace {

// The section's wire in the engine, started at the vertex nearest `from` when given.
bool section_wire(KRV::bridge::materialised const& m, std::vector<COEDGE*> const& coedges,
                  KRV::position const* from, TopoDS_Wire& out) {
    // Kept in step with coedges, so that the index found below as the nearest start also picks the
    // edge to begin with.
    std::vector<TopoDS_Edge> edges;
    for (COEDGE* c : coedges) {
        if (TopoDS_Shape const* s = m.find(c)) {
            edges.push_back(TopoDS::Edge(*s));
            continue;
        }
        // A listing without coedges: the edge, turned as the coedge runs.
        TopoDS_Shape const* e = c->edge() ? m.find(c->edge()) : nullptr;
        if (!e) return false;
        TopoDS_Edge edge = TopoDS::Edge(*e);
        // The edge is turned only when its own direction and the coedge's disagree.
        if (c->reversed() != (edge.Orientation() == TopAbs_REVERSED)) edge.Reverse();
        edges.push_back(edge);
    }
    std::size_t first = 0;
    if (from) {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < coedges.size(); ++i) {
            double d = KRV::distance(coedges[i]->start()->point(), *from);
            // At equal distances the earlier coedge stays. Distances of 3, 0 and 4 give first = 1,
            // and the edges are then added in the order 1, 2, 0.
            if (d < best) best = d, first = i;
        }
    }
    BRepBuilderAPI_MakeWire wire;
    for (std::size_t k = 0; k < edges.size(); ++k) wire.Add(edges[(first + k) % edges.size()]);
    // Fails when an edge does not join the wire built so far.
    if (!wire.IsDone()) return false;
    out = wire.Wire();
    return true;
}

}  // namespace

namespace {

// The sections' wires in the engine, each from its vertex at the first mapping's point,
// with the materialised bodies they come from.
outcome section_wires(std::vector<ZKI_LOFT_COMMON::SECTION> const& sections,
                      std::vector<std::vector<KRV::position>> const& mappings,
                      std::vector<KRV::bridge::materialised>& bodies, std::vector<TopoDS_Wire>& wires) {
    bodies.resize(sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s) {
        // The first coedge names the body for its whole section, so the section's coedges are
        // expected to belong to one body.
        BODY* owner = KRV::owning_body(sections[s].coedges().front());
        if (!owner || !KRV::is_alive(owner)) return outcome(KRV::err::entity_not_found);
        outcome o = KRV::bridge::materialise(owner, bodies[s]);
        if (!o.ok()) return o;
    }
    return KRV::detail::occt_guarded([&]() -> outcome {
        for (std::size_t s = 0; s < sections.size(); ++s) {
            TopoDS_Wire wire;
            if (!section_wire(bodies[s], sections[s].coedges(), mappings.empty() ? nullptr : &mappings.front()[s], wire))
                return outcome(KRV::err::bad_argument);
            wires.push_back(wire);
        }
        return outcome();
    });
}

outcome loft_through(std::vector<ZKI_LOFT_COMMON::SECTION> const& sections,
                     std::vector<std::vector<KRV::position>> const& mappings, bool solid, BODY*& body) {
    std::vector<KRV::bridge::materialised> bodies;
    std::vector<TopoDS_Wire> wires;
    outcome o = section_wires(sections, mappings, bodies, wires);
    if (!o.ok()) return o;
    std::vector<KRV::bridge::materialised const*> inputs;
    // These point into bodies, which must not grow or go away until the rebuild is done.
    for (auto const& b : bodies) inputs.push_back(&b);
    return KRV::detail::occt_guarded([&]() -> outcome {
        // Two sections are joined by ruled faces; three or more by a smooth surface through all of
        // them.
        BRepOffsetAPI_ThruSections loft(solid ? Standard_True : Standard_False,
                                        sections.size() == 2 ? Standard_True : Standard_False, 1e-6);
        // Mapped sections keep the vertex order they were given; otherwise the engine pairs them.
        loft.CheckCompatibility(mappings.empty() ? Standard_True : Standard_False);
        for (TopoDS_Wire const& w : wires) loft.AddWire(w);
        loft.Build();
        // The engine can report success with an unusable shape, so validity is checked before a
        // body is made.
        if (!loft.IsDone() || !BRepCheck_Analyzer(loft.Shape()).IsValid()) return outcome(KRV::err::algorithm_not_done);
        KRV::bridge::shape_history history = KRV::bridge::shape_history::of(loft, inputs);
        return KRV::bridge::rebuild(loft.Shape(), body, &history);
    });
}

}  // namespace

outcome ZKI_LOFT::build_body(BODY*& body) {
    KRV_ENTRY("ZKI_LOFT::build_body", static_cast<int>(sections_.size()));
    // Cleared first, so a failed build does not leave the caller's old pointer in place.
    body = nullptr;
    if (sections_.size() < 2) return outcome(KRV::err::bad_argument);
    return loft_through(sections_, mappings_, solid_, body);
}

outcome ZKI_CENTERLINE_LOFT::set_sections_and_centerline(int count, ZKI_LOFT_COMMON::SECTION const* sections,
                                                         ZKI_LOFT_COMMON::SECTION const* centerline) {
    KRV_ENTRY("ZKI_CENTERLINE_LOFT::set_sections_and_centerline", count);
    // The old centre line goes before the sections are checked. A refused call therefore leaves
    // none, while the sections set earlier stay.
    centerline_.clear();
    outcome o = set_sections(count, sections);
    if (!o.ok()) return o;
    if (centerline) centerline_ = centerline->coedges();
    return {};
}

outcome ZKI_CENTERLINE_LOFT::build_body(BODY*& body) {
    KRV_ENTRY("ZKI_CENTERLINE_LOFT::build_body", static_cast<int>(sections_.size()));
    body = nullptr;
    if (sections_.size() < 2) return outcome(KRV::err::bad_argument);
    if (centerline_.empty()) return loft_through(sections_, mappings_, solid_, body);
    std::vector<KRV::bridge::materialised> bodies;
    std::vector<TopoDS_Wire> wires;
    outcome o = section_wires(sections_, mappings_, bodies, wires);
    if (!o.ok()) return o;
    ZKI_LOFT_COMMON::SECTION spine_section;
    // The centre line takes the same path as a section; with no mappings its wire starts at its
    // first coedge.
    spine_section.set_coedges(static_cast<int>(centerline_.size()), centerline_.data()).set_checked();
    std::vector<KRV::bridge::materialised> spine_body;
    std::vector<TopoDS_Wire> spine;
    o = section_wires({spine_section}, {}, spine_body, spine);
    if (!o.ok()) return o;
    std::vector<KRV::bridge::materialised const*> inputs;
    // The centre line's body is not among the inputs, so the history follows the sections alone.
    for (auto const& b : bodies) inputs.push_back(&b);
    return KRV::detail::occt_guarded([&]() -> outcome {
        BRepOffsetAPI_MakePipeShell pipe(spine.front());
        pipe.SetMode(Standard_False);  // the corrected Frenet frame: no flips along the centre line
        // The wires are used where they stand: neither moved to touch the centre line nor turned
        // square to it.
        for (TopoDS_Wire const& w : wires) pipe.Add(w, Standard_False, Standard_False);
        pipe.Build();
        if (!pipe.IsDone()) return outcome(KRV::err::loft_g1_continuity);
        // Capping needs the built shell, so it follows Build, and it is asked for only when a
        // solid is wanted.
        if (solid_ && !pipe.MakeSolid()) return outcome(KRV::err::algorithm_not_done);
        if (!BRepCheck_Analyzer(pipe.Shape()).IsValid()) return outcome(KRV::err::loft_g1_continuity);
        KRV::bridge::shape_history history = KRV::bridge::shape_history::of(pipe, inputs);
        return KRV::bridge::rebuild(pipe.Shape(), body, &history);
    });
}

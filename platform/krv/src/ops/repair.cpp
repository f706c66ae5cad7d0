// ZKI_REPAIR: checking bodies (engine checker, faulty mark) and healing them in place.
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepAlgoAPI_Check.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/attributes.h"
#include "krv/history.h"
#include "krv/operations.h"
#include "krv/repair.h"
#include "krv/testing.h"

namespace KRV {

// Finds faults in a body and heals them under the same BODY object, working on an engine shape
// made from the entity graph. Both check overloads end in run_check, which reports the faulty
// mark, then materialises the body and traces bad sub-shapes back to their entities. Repair
// removes the mark, lets ShapeFix_Shape work on the shape, rebuilds the healed result as a
// temporary body and passes its topology to the original through take_topology. The materialised
// record links the two worlds, so it has to outlive the analysis and the rebuild.
bool is_marked_faulty(ENTITY const* entity) {
    if (!entity || !is_alive(entity)) return false;
    auto const& named = entity->attributes().named;
    // Only the name is compared; the value stored with the mark plays no part.
    return std::any_of(named.begin(), named.end(), [](named_attribute const& a) { return a.name == faulty_mark; });
}

}  // namespace KRV

namespace KRV::testing {

void mark_faulty(BODY* body) {
    // A body that already carries the mark is left alone, so marking twice adds no second
    // attribute.
    if (!body || KRV::is_marked_faulty(body)) return;
    ZKI_GENERIC_NAMED_ATTRIB::add(body, KRV::faulty_mark, "1", KRV::ga_split_keep, KRV::ga_merge_keep_first,
                                  KRV::ga_trans_keep, KRV::ga_copy_copy);
}

}  // namespace KRV::testing

namespace {

using KRV::check_problem;

// The kernel entity a checked engine shape came from (the body when unknown).
ENTITY* source_of(KRV::bridge::materialised const& m, TopoDS_Shape const& s, BODY* body) {
    // IsSame ignores orientation, so an edge met reversed in the shape still finds its entity.
    for (auto const& [entity, shape] : m.shape_of)
        if (shape.IsSame(s)) return const_cast<ENTITY*>(entity);
    return body;
}

// Sub-shapes the analyzer finds invalid, each once.
void invalid_shapes(BRepCheck_Analyzer const& analyzer, TopoDS_Shape const& shape, KRV::bridge::materialised const& m,
                    BODY* body, KRV::krv_array<check_problem>& problems) {
    // Problems are listed from vertices up to solids. Compounds are not visited, so a fault
    // recorded only there adds nothing here.
    for (TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_WIRE, TopAbs_FACE, TopAbs_SHELL, TopAbs_SOLID}) {
        for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next()) {
            Handle(BRepCheck_Result) r = analyzer.Result(ex.Current());
            if (r.IsNull()) continue;
            BRepCheck_ListOfStatus const& st = r->Status();
            if (st.IsEmpty() || st.First() == BRepCheck_NoError) continue;
            problems.push_back(check_problem{source_of(m, ex.Current(), body),
                                             std::string("invalid ") + TopAbs::ShapeTypeToString(kind)});
        }
    }
}

// An ok outcome means the check ran, not that the body is sound: findings are in the arrays, which
// are cleared even when an error is returned. A null warnings pointer skips the edge pass.
outcome run_check(BODY* body, bool full, KRV::krv_array<check_problem>& problems,
                  KRV::krv_array<check_problem>* warnings) {
    problems.clear();
    if (warnings) warnings->clear();
    if (!body) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body)) return outcome(KRV::err::entity_not_found);
    // Reported before the test for lumps, so a marked body without any topology still shows its
    // mark.
    if (KRV::is_marked_faulty(body)) problems.push_back(check_problem{body, "body marked faulty"});
    if (body->lumps().empty()) return {};
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(body, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        BRepCheck_Analyzer analyzer(m.shape);
        if (!analyzer.IsValid()) {
            // The faulty mark may already be in the list, so growth is measured rather than
            // emptiness. With the mark present, before is 1; if no sub-shape is named the size
            // stays 1 and the body itself is reported, so an invalid shape always leaves an entry.
            std::size_t before = problems.size();
            invalid_shapes(analyzer, m.shape, m, body, problems);
            if (problems.size() == before) problems.push_back(check_problem{body, "invalid body"});
        }
        if (full) {
            BRepAlgoAPI_Check self(m.shape, Standard_True, Standard_False);
            if (!self.IsValid()) problems.push_back(check_problem{body, "self-interference"});
        }
        if (warnings) {
            double res = KRV::get_resabs();
            for (EDGE* e : [&] {
                     std::vector<EDGE*> edges;
                     for (ENTITY* x : KRV::collect_tree(body))
                         if (auto ed = dynamic_cast<EDGE*>(x)) edges.push_back(ed);
                     return edges;
                 }()) {
                // The distance between the end points is measured. A closed edge has one vertex at
                // both ends and would measure zero, hence the test for different vertices.
                if (e->start() && e->end() && e->start() != e->end() &&
                    (e->start()->point() - e->end()->point()).len() < res)
                    warnings->push_back(check_problem{e, "edge shorter than the resolution"});
            }
        }
        return outcome();
    });
}

// Gives `body` the topology of `fresh` and deletes what it had.
void take_topology(BODY* body, BODY* fresh) {
    // A list of its own, because remove_lump changes the body's lumps while the loop runs.
    KRV::entity_list<LUMP> old = body->lumps();
    for (LUMP* l : old) {
        body->remove_lump(l);
        KRV::delete_entity_tree(l);
    }
    KRV::entity_list<LUMP> lumps = fresh->lumps();
    for (LUMP* l : lumps) body->add_lump(l);
    KRV::delete_entity_tree(fresh);
}

}  // namespace

outcome ZKI_REPAIR::check(KRV::krv_array<KRV::check_problem>& problems, KRV::krv_array<KRV::check_problem>& warnings) {
    KRV_ENTRY("ZKI_REPAIR::check", body_);
    return run_check(body_, false, problems, &warnings);
}

outcome ZKI_REPAIR::check(bool full, KRV::krv_array<KRV::check_problem>& problems,
                          KRV::krv_array<KRV::check_problem>* warnings) {
    KRV_ENTRY("ZKI_REPAIR::check", body_, full);
    return run_check(body_, full, problems, warnings);
}

outcome ZKI_REPAIR::repair(int count, FACE** faces) {
    KRV_ENTRY("ZKI_REPAIR::repair", body_, count);
    (void)faces;  // the engine heals the whole shape; the face list only narrows what the caller expects
    if (!body_) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body_)) return outcome(KRV::err::entity_not_found);
    // Done before the test for lumps, so an empty body also loses its mark.
    ZKI_GENERIC_NAMED_ATTRIB::remove(body_, KRV::faulty_mark);
    if (body_->lumps().empty()) return {};
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(body_, m, false);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        // A valid shape ends the work here, and the body keeps its existing lumps, faces and
        // edges.
        if (BRepCheck_Analyzer(m.shape).IsValid()) return outcome();
        ShapeFix_Shape fix(m.shape);
        fix.Perform();
        // The healed shape is checked again while the body's topology is still untouched, so a
        // failed healing does not replace it.
        if (!BRepCheck_Analyzer(fix.Shape()).IsValid()) return outcome(KRV::err::bad_topology);
        // The healed topology is made in the body's own stream.
        HISTORY_STREAM* previous = nullptr;
        HISTORY_STREAM* own = nullptr;
        ZKI_HISTORY::get_default(previous);
        ZKI_HISTORY::get_history_from_entity(body_, own);
        ZKI_HISTORY::set_default(own);
        KRV::bridge::shape_history history = KRV::bridge::shape_history::identity(m);
        BODY* fresh = nullptr;
        outcome r = KRV::bridge::rebuild(fix.Shape(), fresh, &history, &m);
        // The caller's default stream is put back before the outcome is examined, so a failed
        // rebuild returns with it restored too.
        ZKI_HISTORY::set_default(previous);
        if (!r.ok()) return r;
        take_topology(body_, fresh);
        return outcome();
    });
}

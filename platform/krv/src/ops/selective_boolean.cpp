// ZKI_SELECTIVE_BOOLEAN: the parts of a body inside and outside another.
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/repair.h"
#include "krv/selective_boolean.h"
#include "krv/testing.h"

namespace {

// A part is empty when the engine left no face (and so no volume) in it.
bool has_faces(TopoDS_Shape const& s) { return !s.IsNull() && TopExp_Explorer(s, TopAbs_FACE).More(); }

// One part through the algorithm; null for an empty one.
outcome part(BRepAlgoAPI_BooleanOperation& algorithm, KRV::bridge::materialised const& blank, BODY*& out) {
    out = nullptr;
    algorithm.Build();
    if (!algorithm.IsDone() || algorithm.HasErrors()) return outcome(KRV::err::algorithm_not_done);
    TopoDS_Shape const& result = algorithm.Shape();
    if (!has_faces(result)) return {};
    KRV::bridge::shape_history history = KRV::bridge::shape_history::of(algorithm, blank);
    return KRV::bridge::rebuild(result, out, &history, &blank);
}

}  // namespace

namespace ZKI_SELECTIVE_BOOLEAN {

outcome separate_blank(BODY* blank, BODY* tool, BODY*& first, BODY*& second) {
    KRV_ENTRY("ZKI_SELECTIVE_BOOLEAN::separate_blank", blank, tool);
    first = nullptr;
    second = nullptr;
    if (!blank || !tool) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(blank) || !KRV::is_alive(tool)) return outcome(KRV::err::entity_not_found);
    if (KRV::is_marked_faulty(blank) || KRV::is_marked_faulty(tool)) return outcome(KRV::err::bad_topology);
    KRV::bridge::materialised mb, mt;
    outcome o = KRV::bridge::materialise(blank, mb);
    if (o.ok()) o = KRV::bridge::materialise(tool, mt);
    if (!o.ok()) return o;
    BODY* inside = nullptr;
    BODY* outside = nullptr;
    o = KRV::detail::occt_guarded([&]() -> outcome {
        BRepAlgoAPI_Common common(mb.shape, mt.shape);
        outcome r = part(common, mb, inside);
        if (!r.ok()) return r;
        BRepAlgoAPI_Cut cut(mb.shape, mt.shape);
        return part(cut, mb, outside);
    });
    if (!o.ok()) {
        // Nothing of a failed separation is left behind.
        for (BODY* b : {inside, outside})
            if (b) KRV::delete_entity_tree(b);
        return o;
    }
    first = inside;
    second = outside;
    return {};
}

}  // namespace ZKI_SELECTIVE_BOOLEAN

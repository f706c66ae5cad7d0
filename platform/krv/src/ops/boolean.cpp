// ZKI_BOOLEAN: unite, intersect, subtract (both ways) and section, answered in the blank.
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <TopTools_ListOfShape.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/boolean.h"
#include "krv/repair.h"
#include "krv/operations.h"
#include "krv/testing.h"

namespace {

bool engine_operation(BOOL_TYPE type, BOPAlgo_Operation& op) {
    switch (type) {
        case BOOL_UNITE: op = BOPAlgo_FUSE; return true;
        case BOOL_INTERSECT: op = BOPAlgo_COMMON; return true;
        case BOOL_SUBTRACT: op = BOPAlgo_CUT; return true;
        case BOOL_REVERSE_SUBTRACT: op = BOPAlgo_CUT21; return true;
        case BOOL_SECTION: op = BOPAlgo_SECTION; return true;
        default: return false;
    }
}

}  // namespace

outcome ZKI_BOOLEAN::do_full_boolean(BODY* tool, BODY* blank, BOOL_TYPE type, ENTITY_LIST* list) {
    KRV_ENTRY("ZKI_BOOLEAN::do_full_boolean", tool, blank, type, list);
    if (!tool || !blank) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(tool) || !KRV::is_alive(blank)) return outcome(KRV::err::entity_not_found);
    BOPAlgo_Operation op;
    if (tool == blank || !engine_operation(type, op)) return outcome(KRV::err::bad_argument);
    // Bodies a test marked faulty are refused until repaired (krv/repair.h).
    if (KRV::is_marked_faulty(tool) || KRV::is_marked_faulty(blank)) return outcome(KRV::err::bad_topology);

    // The blank in its own space; the tool placed there (its transform, then the
    // inverse of the blank's).
    KRV::bridge::materialised const* blank_m = nullptr;
    outcome o = KRV::bridge::materialised_body(blank, blank_m, false);
    if (!o.ok()) return o;
    KRV::bridge::materialised placed_tool;
    KRV::bridge::materialised const* tool_m = nullptr;
    KRV::transf const* tb = blank->transform();
    if (tb && !tb->identity()) {
        bool ok = true;
        KRV::transf inv = tb->inverse(&ok);
        if (!ok) return outcome(KRV::err::bad_geometry);
        KRV::transf to_blank = tool->transform() ? *tool->transform() * inv : inv;
        o = KRV::bridge::materialise(tool, placed_tool, to_blank);
        tool_m = &placed_tool;
    } else {
        o = KRV::bridge::materialised_body(tool, tool_m, true);
    }
    if (!o.ok()) return o;
    // Both stay alive through the rebuild: a cache goes only when its body is asked
    // again or deleted (the tool, after the rebuild).
    KRV::bridge::materialised const& blank_in = *blank_m;
    KRV::bridge::materialised const& tool_in = *tool_m;

    return KRV::detail::occt_guarded([&]() -> outcome {
        BRepAlgoAPI_BooleanOperation algo;
        TopTools_ListOfShape args, tools;
        args.Append(blank_in.shape);
        tools.Append(tool_in.shape);
        algo.SetArguments(args);
        algo.SetTools(tools);
        algo.SetOperation(op);
        // The engine may raise tolerances of the inputs' shapes in place (copies share
        // them with their sources); the graph's own tolerances are not touched. Keeping
        // the inputs untouched costs a third more on large bodies.
        algo.Build();
        if (!algo.IsDone() || algo.HasErrors()) return outcome(KRV::err::algorithm_not_done);
        TopoDS_Shape result = algo.Shape();
        // Inputs of the graph are closed and oriented, so the engine's result is too:
        // no volume check on the (possibly large) result.
        KRV::bridge::shape_history history = KRV::bridge::shape_history::of(algo, {&blank_in, &tool_in});
        KRV::bridge::rebuild_options options;
        options.origins.push_back(&tool_in);
        options.into = blank;
        BODY* out = nullptr;
        outcome r = KRV::bridge::rebuild(result, out, &history, &blank_in, options);
        if (!r.ok()) return r;
        // The tool is used up, as the kernel does.
        outcome d = ZKI_DELETE::delete_all(tool);
        d.set_checked();
        return outcome();
    });
}

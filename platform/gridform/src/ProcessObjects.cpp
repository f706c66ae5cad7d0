// Combs, control-net instances and the debug stream sinks.
#include "State.h"

#include <sstream>

using namespace gfimpl;

extern "C" {

gridform_Comb gridform_createComb(int32_t density, double scale) {
    auto guard = lockState();
    // The argument list holds integers only, so the scale is logged as text: density 5 and scale
    // 0.5 give "gridform_createComb 5 scale=0.5".
    std::ostringstream extra;
    extra << "scale=" << scale;
    logCall("gridform_createComb", {density}, extra.str());
    auto comb = std::make_unique<Comb>();
    comb->density = density;
    comb->scale = scale;
    return addObject(std::move(comb));
}

void gridform_destroyComb(gridform_Comb comb) {
    auto guard = lockState();
    logCall("gridform_destroyComb", {static_cast<int64_t>(comb)});
    // eraseObject does not look at the kind, so this lookup is what keeps a handle of another kind
    // from being erased here.
    if (find<Comb>(comb)) eraseObject(comb);
}

void gridform_CNetInst_decRefCount(gridform_CNetInst net) {
    auto guard = lockState();
    logCall("gridform_CNetInst_decRefCount", {static_cast<int64_t>(net)});
    // Null calls go to their own counter and leave no ledger entry.
    if (net == 0) {
        countNullCall("gridform_CNetInst_decRefCount");
        return;
    }
    // The library hands out no control-net instances: any other handle is stale.
    ++state().ledger[net].decrements;
}

gfdebug_TextCallback gfdebug_DebugStream_getLogCallback(void) {
    auto guard = lockState();
    logCall("gfdebug_DebugStream_getLogCallback", {});
    // Null when no sink is installed, so callers must test it. diagnostic() writes to this same
    // sink.
    return state().logCallback;
}

gfdebug_TextCallback gfdebug_DebugStream_getOutCallback(void) {
    auto guard = lockState();
    logCall("gfdebug_DebugStream_getOutCallback", {});
    return state().outCallback;
}

}  // extern "C"

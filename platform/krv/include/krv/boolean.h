#pragma once
// Booleans of two bodies with the result left in the blank.

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"

// The kind of boolean (values as the library passes them). The fixed underlying type
// keeps any number a caller passes a valid value, so that unknown kinds are refused
// rather than undefined.
enum BOOL_TYPE : int {
    BOOL_UNITE = 0,           // blank or tool
    BOOL_INTERSECT = 1,       // blank and tool
    BOOL_SUBTRACT = 2,        // blank minus tool
    BOOL_REVERSE_SUBTRACT = 3,  // tool minus blank
    BOOL_SECTION = 4,         // the curves where the boundaries meet, as a wire body
    BOOL_UNSUPPORTED = 5      // no operation of this stand-in: refused with KRV::err::bad_argument
};

class ZKI_BOOLEAN {
public:
    // Runs the boolean on the bodies as placed by their transforms and leaves the result
    // in the blank: same BODY*, stream, attributes and transform, its topology replaced
    // (faces that survive keep their attributes, split ones share them out, the tool's
    // faces bring theirs). The tool is consumed (deleted) on success. An empty result
    // leaves the blank without lumps. On failure both bodies are left as they were.
    // Fails with KRV::err::null_argument, entity_not_found, bad_argument (same body
    // twice, a type outside 0..4), bad_topology (a body marked faulty, krv/repair.h)
    // or algorithm_not_done (the engine could not do it). `list` is accepted and not
    // used. "ZKI_BOOLEAN::do_full_boolean"
    static outcome do_full_boolean(BODY* tool, BODY* blank, BOOL_TYPE type, ENTITY_LIST* list = nullptr);
};

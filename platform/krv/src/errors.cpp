#include "krv/errors.h"

namespace {

struct error_entry {
    int number;
    char const* ident;
    char const* message;
};

// Keep in step with the table in krv/errors.h.
constexpr error_entry kErrors[] = {
    {KRV::err::none, "KRV_OK", "no error"},
    {KRV::err::failed, "KRV_ERR_FAILED", "operation failed"},
    {KRV::err::null_argument, "KRV_ERR_NULL_ARGUMENT", "a required argument is null"},
    {KRV::err::bad_argument, "KRV_ERR_BAD_ARGUMENT", "an argument is out of range or inconsistent"},
    {KRV::err::entity_not_found, "KRV_ERR_ENTITY_NOT_FOUND", "entity not found (deleted or never made)"},
    {KRV::err::wrong_entity_type, "KRV_ERR_WRONG_ENTITY_TYPE", "entity of the wrong kind for this operation"},
    {KRV::err::not_started, "KRV_ERR_NOT_STARTED", "modeler not started"},
    {KRV::err::injected_fault, "KRV_ERR_INJECTED_FAULT", "failure injected by a test"},
    {KRV::err::out_of_memory, "KRV_ERR_OUT_OF_MEMORY", "out of memory"},
    {KRV::err::stream_not_found, "KRV_ERR_STREAM_NOT_FOUND", "history stream not found"},
    {KRV::err::entity_free_standing, "KRV_ERR_ENTITY_FREE_STANDING", "entity belongs to no history stream"},
    {KRV::err::occt_exception, "KRV_ERR_GEOMETRY_EXCEPTION", "the geometry engine raised an exception"},
    {KRV::err::algorithm_not_done, "KRV_ERR_ALGORITHM_NOT_DONE", "geometry algorithm did not complete"},
    {KRV::err::sanity_check_failed, "KRV_ERR_SANITY_CHECK_FAILED", "result failed its validity check"},
    {KRV::err::bad_geometry, "KRV_ERR_BAD_GEOMETRY", "geometry missing, degenerate or unusable"},
    {KRV::err::bad_topology, "KRV_ERR_BAD_TOPOLOGY", "topology incomplete or inconsistent"},
    {KRV::err::evaluation_failed, "KRV_ERR_EVALUATION_FAILED", "geometry could not be evaluated there"},
    {KRV::err::approximation_failed, "KRV_ERR_APPROXIMATION_FAILED", "no approximation within tolerance"},
    {KRV::err::faceting_failed, "KRV_ERR_FACETING_FAILED", "faceting failed"},
    {KRV::err::self_intersection, "KRV_ERR_SELF_INTERSECTION", "result intersects itself"},
    {KRV::err::save_failed, "KRV_ERR_SAVE_FAILED", "writing the model failed"},
    {KRV::err::restore_bad_data, "KRV_ERR_RESTORE_BAD_DATA", "model data truncated, corrupt or of another format"},
    {KRV::err::restore_version, "KRV_ERR_RESTORE_VERSION", "model data of an unsupported version"},
    {KRV::err::restore_insecure, "KRV_ERR_RESTORE_INSECURE", "model data refused by the secure restore"},
    {KRV::err::loft_g1_continuity, "KRV_ERR_LOFT_G1_CONTINUITY", "loft cannot reach G1 continuity along its guide"},
    {KRV::err::loft_section_continuity, "KRV_ERR_LOFT_SECTION_CONTINUITY",
     "loft sections do not allow the requested continuity"},
    {KRV::err::sweep_self_intersection, "KRV_ERR_SWEEP_SELF_INTERSECTION",
     "sweep result self-intersects; sweep again with intersection checking"},
};

error_entry const* lookup(int number) {
    for (auto const& e : kErrors)
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace

bool KRV::err::is_known(int error_number) { return lookup(error_number) != nullptr; }

char const* find_err_mess(int error_number) {
    error_entry const* e = lookup(error_number);
    return e ? e->message : "unknown kernel error";
}

char const* find_err_ident(int error_number) {
    error_entry const* e = lookup(error_number);
    return e ? e->ident : "KRV_ERR_UNKNOWN";
}

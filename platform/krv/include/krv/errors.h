#pragma once
// The one table of kernel error numbers. Every failure of the stand-in kernel
// answers one of these; find_err_mess / find_err_ident turn a number into its
// message and identifier (both static texts, never null; an unknown number gives
// "KRV_ERR_UNKNOWN" / "unknown kernel error").
//
// Each row is written once, in KRV_ERROR_TABLE below: the constant in KRV::err,
// its number (platform's choice, stable), its identifier and its message. The
// constants here and the lookup in errors.cpp both expand it.

// X(constant, number, identifier, message)
#define KRV_ERROR_TABLE(X)                                                                                   \
    X(none, 0, "KRV_OK", "no error")                                                                         \
    X(failed, 100001, "KRV_ERR_FAILED", "operation failed")                                                  \
    X(null_argument, 100002, "KRV_ERR_NULL_ARGUMENT", "a required argument is null")                         \
    X(bad_argument, 100003, "KRV_ERR_BAD_ARGUMENT", "an argument is out of range or inconsistent")           \
    X(entity_not_found, 100004, "KRV_ERR_ENTITY_NOT_FOUND", "entity not found (deleted or never made)")      \
    X(wrong_entity_type, 100005, "KRV_ERR_WRONG_ENTITY_TYPE", "entity of the wrong kind for this operation") \
    X(not_started, 100006, "KRV_ERR_NOT_STARTED", "modeler not started")                                     \
    X(injected_fault, 100007, "KRV_ERR_INJECTED_FAULT", "failure injected by a test")                        \
    X(out_of_memory, 100008, "KRV_ERR_OUT_OF_MEMORY", "out of memory")                                       \
    X(stream_not_found, 101001, "KRV_ERR_STREAM_NOT_FOUND", "history stream not found")                      \
    X(entity_free_standing, 101002, "KRV_ERR_ENTITY_FREE_STANDING", "entity belongs to no history stream")   \
    X(occt_exception, 102001, "KRV_ERR_GEOMETRY_EXCEPTION", "the geometry engine raised an exception")       \
    X(algorithm_not_done, 102002, "KRV_ERR_ALGORITHM_NOT_DONE", "geometry algorithm did not complete")       \
    X(sanity_check_failed, 102003, "KRV_ERR_SANITY_CHECK_FAILED", "result failed its validity check")        \
    X(bad_geometry, 102004, "KRV_ERR_BAD_GEOMETRY", "geometry missing, degenerate or unusable")              \
    X(bad_topology, 102005, "KRV_ERR_BAD_TOPOLOGY", "topology incomplete or inconsistent")                   \
    X(evaluation_failed, 102006, "KRV_ERR_EVALUATION_FAILED", "geometry could not be evaluated there")       \
    X(approximation_failed, 102007, "KRV_ERR_APPROXIMATION_FAILED", "no approximation within tolerance")     \
    X(faceting_failed, 102008, "KRV_ERR_FACETING_FAILED", "faceting failed")                                 \
    X(self_intersection, 102009, "KRV_ERR_SELF_INTERSECTION", "result intersects itself")                    \
    X(save_failed, 103001, "KRV_ERR_SAVE_FAILED", "writing the model failed")                                \
    X(restore_bad_data, 103002, "KRV_ERR_RESTORE_BAD_DATA",                                                  \
      "model data truncated, corrupt or of another format")                                                  \
    X(restore_version, 103003, "KRV_ERR_RESTORE_VERSION", "model data of an unsupported version")            \
    X(restore_insecure, 103004, "KRV_ERR_RESTORE_INSECURE", "model data refused by the secure restore")      \
    X(loft_g1_continuity, 114023, "KRV_ERR_LOFT_G1_CONTINUITY",                                              \
      "loft cannot reach G1 continuity along its guide")                                                     \
    X(loft_section_continuity, 114024, "KRV_ERR_LOFT_SECTION_CONTINUITY",                                    \
      "loft sections do not allow the requested continuity")                                                 \
    X(sweep_self_intersection, 115044, "KRV_ERR_SWEEP_SELF_INTERSECTION",                                    \
      "sweep result self-intersects; sweep again with intersection checking")

namespace KRV::err {
#define KRV_ERROR_CONSTANT(name, number, ident, message) inline constexpr int name = number;
KRV_ERROR_TABLE(KRV_ERROR_CONSTANT)
#undef KRV_ERROR_CONSTANT

// True when the number is in the table above (0 included).
bool is_known(int error_number);
}  // namespace KRV::err

// Message text for an error number ("no error" for 0).
char const* find_err_mess(int error_number);
// Identifier text for an error number, e.g. "KRV_ERR_NULL_ARGUMENT" ("KRV_OK" for 0).
char const* find_err_ident(int error_number);

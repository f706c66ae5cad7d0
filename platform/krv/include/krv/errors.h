#pragma once
// The one table of kernel error numbers. Every failure of the stand-in kernel
// answers one of these; find_err_mess / find_err_ident turn a number into its
// message and identifier (both static texts, never null; an unknown number gives
// "KRV_ERR_UNKNOWN" / "unknown kernel error").
//
// Numbers (platform's choice, stable):
//   0       none                       no error
//   100001  failed                     generic failure
//   100002  null_argument              a required argument is null
//   100003  bad_argument               an argument is out of range or inconsistent
//   100004  entity_not_found           the entity is not alive (deleted or never made)
//   100005  wrong_entity_type          the entity is of the wrong kind for the operation
//   100006  not_started                the modeler is not started
//   100007  injected_fault             failure injected by a test (default number)
//   100008  out_of_memory              an allocation failed
//   101001  stream_not_found           the history stream is not alive
//   101002  entity_free_standing       the entity belongs to no history stream
//   102001  occt_exception             the geometry engine raised an exception
//   102002  algorithm_not_done         a geometry algorithm did not complete
//   102003  sanity_check_failed        a result failed its check (volume sign, closedness ...)
//   102004  bad_geometry               geometry missing, degenerate or unusable
//   102005  bad_topology               topology incomplete or inconsistent
//   102006  evaluation_failed          a curve or surface could not be evaluated there
//   102007  approximation_failed       no approximation within tolerance
//   102008  faceting_failed            the faceter could not mesh the entity
//   102009  self_intersection          the result intersects itself
//   103001  save_failed                writing a model failed
//   103002  restore_bad_data           model data truncated, corrupt or of another format
//   103003  restore_version            model data of an unsupported version
//   103004  restore_insecure           model data refused by the secure restore
//   114023  loft_g1_continuity         a loft cannot reach G1 continuity along its guide
//   114024  loft_section_continuity    loft sections do not allow the requested continuity
//   115044  sweep_self_intersection    the sweep result self-intersects (retry with checking)

namespace KRV::err {
inline constexpr int none = 0;
inline constexpr int failed = 100001;
inline constexpr int null_argument = 100002;
inline constexpr int bad_argument = 100003;
inline constexpr int entity_not_found = 100004;
inline constexpr int wrong_entity_type = 100005;
inline constexpr int not_started = 100006;
inline constexpr int injected_fault = 100007;
inline constexpr int out_of_memory = 100008;
inline constexpr int stream_not_found = 101001;
inline constexpr int entity_free_standing = 101002;
inline constexpr int occt_exception = 102001;
inline constexpr int algorithm_not_done = 102002;
inline constexpr int sanity_check_failed = 102003;
inline constexpr int bad_geometry = 102004;
inline constexpr int bad_topology = 102005;
inline constexpr int evaluation_failed = 102006;
inline constexpr int approximation_failed = 102007;
inline constexpr int faceting_failed = 102008;
inline constexpr int self_intersection = 102009;
inline constexpr int save_failed = 103001;
inline constexpr int restore_bad_data = 103002;
inline constexpr int restore_version = 103003;
inline constexpr int restore_insecure = 103004;
inline constexpr int loft_g1_continuity = 114023;
inline constexpr int loft_section_continuity = 114024;
inline constexpr int sweep_self_intersection = 115044;

// True when the number is in the table above (0 included).
bool is_known(int error_number);
}  // namespace KRV::err

// Message text for an error number ("no error" for 0).
char const* find_err_mess(int error_number);
// Identifier text for an error number, e.g. "KRV_ERR_NULL_ARGUMENT" ("KRV_OK" for 0).
char const* find_err_ident(int error_number);

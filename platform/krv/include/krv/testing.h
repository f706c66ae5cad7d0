#pragma once
// Test controls of the kernel stand-in (test-only API).
//
// Entry hook: every kernel operation starts with one line,
//     KRV_ENTRY("ZKI_HISTORY::set_default", stream);
// in a function answering outcome (or KRV_NOTE(...) in one answering something
// else). While the call log is on, the hook records the call with its key arguments
// and counts it; when a fault is injected for that operation it makes the function
// answer the injected error number at once.
//
// Cost: while nothing is armed (log off, no fault, no scripted answer) every hook is
// one relaxed atomic load; arguments are formatted only while the log is on.
// The log (with the counters) is off until a test turns it on with
// set_call_log_enabled(true); reset() turns it off again.
//
// Non-outcome failures are named failure points: code that can fail without an
// outcome asks failure_injected(point) where the failure would happen; the points
// the kernel knows are listed in KRV::testing::points.
//
// Call counts run while the log is on, from the last reset() or clear_call_log();
// fault counters run from their injection, log on or off. The call log keeps the
// most recent `call_log_capacity` records.

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "krv/attributes.h"
#include "krv/containers.h"
#include "krv/errors.h"
#include "krv/outcome.h"
#include "krv/values.h"

class ENTITY;
class HISTORY_STREAM;

namespace KRV::testing {

// ---- entry hook -----------------------------------------------------------------
// What is armed, one bit each; zero lets every hook answer at once.
namespace armed_bits {
inline constexpr unsigned log = 1;      // call log and counters on
inline constexpr unsigned faults = 2;   // some fault or failure point injected
inline constexpr unsigned scripts = 4;  // some scripted answer or version override set
}  // namespace armed_bits
extern std::atomic<unsigned> armed_state;
inline unsigned armed() { return armed_state.load(std::memory_order_relaxed); }
inline bool logging() { return (armed() & armed_bits::log) != 0; }

// Slow paths of the hooks (only called while something is armed).
// Logs and counts the call; answers the injected failure, or success.
outcome enter(char const* operation, std::string args);
// Logs and counts the call; never fails.
void note(char const* operation, std::string args);
bool failure_injected_armed(char const* point);

// Counts a pass through the failure point (while logging); true when a failure
// injected there fires.
inline bool failure_injected(char const* point) { return armed() != 0 && failure_injected_armed(point); }

// ---- fault injection -------------------------------------------------------------
// Call `call` (1-based, counted from now) of the operation fails with error_number;
// call 0 makes every call fail. Several faults may be set on one operation.
void inject_fault(std::string const& operation, int error_number = KRV::err::injected_fault, int call = 0);
// The same for a named failure point.
void inject_failure(std::string const& point, int call = 0);
void clear_faults();

// Failure points known to the kernel (names for inject_failure).
namespace points {
inline constexpr char const* heap_allocate = "KRV_heap::allocate";            // class allocator answers null
inline constexpr char const* evaluate_minus_one = "evaluate:answers_minus_one";  // evaluate answers -1
inline constexpr char const* evaluate_wrong_levels = "evaluate:wrong_level_count";
inline constexpr char const* approx_without_bspline = "approx:success_without_bspline";
inline constexpr char const* param_not_found = "param:not_found";
inline constexpr char const* param_line_null = "param_line:null";
inline constexpr char const* face_param_without_curve = "face_param:get_approx_without_curve";
inline constexpr char const* extrude_direct_refused = "extrude:direct_path_refused";  // the engine's prism instead
inline constexpr char const* sheet_direct_refused = "sheet:direct_path_refused";  // the engine's faces instead
inline constexpr char const* revolve_body_not_answered = "revolve:body_not_answered";  // success, no body
inline constexpr char const* ext_facet_face_fails = "ext_facet:face_delivery_fails";  // asked before each face
}  // namespace points

// ---- call log and counters -------------------------------------------------------
struct call_record {
    std::string operation;
    std::string args;
    int injected_error = 0;  // the number answered by injection, 0 when the call went on
};
std::vector<call_record> call_log();
std::vector<call_record> calls_of(std::string_view operation);
int call_count(std::string_view operation);
void clear_call_log();
void set_call_log_enabled(bool enabled);  // the counters go with it
inline constexpr std::size_t call_log_capacity = 100000;

// ---- scripted answers ------------------------------------------------------------
void set_major_version(int major);
void clear_major_version();
// is_started answers the scripted value instead of the modeler's state.
void script_is_started(std::optional<bool> answer);
// The modeler's own started state (start() sets it).
void set_modeler_started(bool started);
// Per-entity scripted answers for kernel queries (e.g. "is_loop_external"). Cleared
// by reset() and when the entity is deleted.
void set_scripted_answer(std::string const& query, ENTITY const* entity, int answer);
std::optional<int> scripted_answer(std::string const& query, ENTITY const* entity);

// ---- state inspection ------------------------------------------------------------
HISTORY_STREAM* default_stream();
// The stream owning the entity; null for the stream-less pool, free-standing and dead entities.
HISTORY_STREAM* stream_of(ENTITY const* entity);
bool is_alive(ENTITY const* entity);
bool is_free_standing(ENTITY const* entity);
bool is_live_stream(HISTORY_STREAM const* stream);
std::size_t live_stream_count();
// Every live entity: in streams, in the pool and free-standing.
std::size_t live_entity_count();
// Entities of a stream in registration order; null names the stream-less pool.
std::size_t entity_count(HISTORY_STREAM const* stream);
std::vector<ENTITY*> entities_of(HISTORY_STREAM const* stream);
std::vector<DXID_DATA> dxids(ENTITY const* entity);
std::vector<KRV::named_attribute> named_attributes(ENTITY const* entity);

// Clears faults, failure points, the call log, counters, scripted answers and the
// version override, and turns the log off. Entities, streams and the started state
// are left alone.
void reset();

// ---- argument texts for the call log ---------------------------------------------
std::string entity_text(ENTITY const* entity);           // "BODY#12", "null", "dead@0x..."
std::string stream_text(HISTORY_STREAM const* stream);   // "stream#3", "null", "dead@0x..."
std::string value_text(KRV::position const& p);
std::string value_text(KRV::vector const& v);
std::string value_text(KRV::interval const& i);
std::string value_text(KRV::transf const& t);

template <class T>
std::string arg_text(T const& value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return "null";
    } else if constexpr (std::is_same_v<U, char const*> || std::is_same_v<U, char*>) {
        return value ? std::string("\"").append(value).append("\"") : std::string("null");
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
        return "\"" + std::string(value) + "\"";
    } else if constexpr (std::is_array_v<U>) {
        return arg_text(static_cast<std::remove_extent_t<U> const*>(value));
    } else if constexpr (std::is_pointer_v<U> && std::is_convertible_v<U, ENTITY const*>) {
        return entity_text(value);
    } else if constexpr (std::is_pointer_v<U> && std::is_convertible_v<U, HISTORY_STREAM const*>) {
        return stream_text(value);
    } else if constexpr (std::is_pointer_v<U>) {
        if (!value) return "null";
        std::ostringstream s;
        s << static_cast<void const*>(value);
        return s.str();
    } else if constexpr (std::is_enum_v<U>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_arithmetic_v<U>) {
        std::ostringstream s;
        s << value;
        return s.str();
    } else if constexpr (requires { value_text(value); }) {
        return value_text(value);
    } else if constexpr (requires { value.size(); }) {
        return "[" + std::to_string(value.size()) + "]";
    } else {
        return "?";
    }
}

inline std::string args_text() { return {}; }
template <class First, class... Rest>
std::string args_text(First const& first, Rest const&... rest) {
    std::string text = arg_text(first);
    ((text += ", ", text += arg_text(rest)), ...);
    return text;
}

}  // namespace KRV::testing

// One line at the start of every kernel operation answering outcome. The armed path is
// a call of its own (the arguments copied into it), away from the operation's: a
// disarmed hook costs the operation a load and a branch, and no frame to keep its
// arguments in memory for the log line.
#define KRV_ENTRY(operation, ...)                                                                      \
    do {                                                                                               \
        if (::KRV::testing::armed()) [[unlikely]] {                                                    \
            outcome krv_entry_answer_ = [](char const* krv_operation_, auto... krv_args_)             \
                                            __attribute__((noinline, cold)) {                          \
                return ::KRV::testing::enter(krv_operation_, ::KRV::testing::logging()                 \
                                                                 ? ::KRV::testing::args_text(krv_args_...) \
                                                                 : std::string());                     \
            }((operation)__VA_OPT__(, ) __VA_ARGS__);                                                  \
            if (!krv_entry_answer_.ok()) return krv_entry_answer_;                                     \
        }                                                                                              \
    } while (false)

// The same for operations that answer something else (logged and counted only).
#define KRV_NOTE(operation, ...)                                                    \
    do {                                                                            \
        if (::KRV::testing::logging())                                              \
            ::KRV::testing::note((operation), ::KRV::testing::args_text(__VA_ARGS__)); \
    } while (false)

// Test controls: the entry hook slow paths, fault injection, the call log, scripted answers and state inspection.
#include "krv/testing.h"

#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

#include "kernel_state.h"

namespace KRV::testing {

// Keeps one process-wide set of test controls behind a mutex and mirrors which kinds are in use
// into this atomic word, so readers can test a bit before paying for the lock. Setters change the
// controls under the lock and then publish the bits. The entry hooks match calls against the
// injected faults and feed the call log, and the log queries hand back copies. The later functions
// inspect kernel state under that state's own mutex and turn entities, streams and geometry values
// into text.
std::atomic<unsigned> armed_state{0};

namespace {

// Stays in the list after firing, until the faults are cleared. With call = 2, the first matching
// call gives seen = 1 and passes, the second fires, and the third passes again because seen is
// then 3.
struct fault {
    std::string name;
    int error_number;
    int call;      // 1-based call to fail, 0 = every call
    int seen = 0;  // calls since injection
};

struct controls {
    std::mutex mutex;
    // Not capped, unlike the log, so a count can exceed the number of records still held for that
    // operation.
    std::unordered_map<std::string, int> counts;
    std::deque<call_record> log;
    bool log_enabled = false;
    std::vector<fault> faults;
    // An empty optional means no override, which keeps a scripted 0 or false distinct from nothing
    // scripted.
    std::optional<int> major_version;
    std::optional<bool> is_started;
    // The entity is used as an address to compare and is not dereferenced, so null is a valid key
    // too.
    std::map<std::pair<std::string, ENTITY const*>, int> answers;

    // Publishes what is armed to the hooks; called with the mutex held after a change.
    void publish() {
        // Rebuilt from nothing each time, so a bit drops out as soon as the last control behind it
        // is gone.
        unsigned bits = 0;
        if (log_enabled) bits |= armed_bits::log;
        if (!faults.empty()) bits |= armed_bits::faults;
        if (major_version || is_started || !answers.empty()) bits |= armed_bits::scripts;
        // Relaxed order is enough because the word is just a hint: the controls themselves are
        // read under the mutex.
        armed_state.store(bits, std::memory_order_relaxed);
    }
};

// Lives for the whole process: entity destructors run at exit still reach it.
controls& ctl() {
    // A local static is initialised once even if several threads arrive together, and the object
    // is never deleted, so no static destructor ends it.
    static controls* c = new controls;
    return *c;
}

// Counts the call (while logging) and answers the error of the first fault that
// fires (0 if none).
int pass(controls& c, char const* name) {
    if (c.log_enabled) ++c.counts[name];
    int answer = 0;
    for (fault& f : c.faults) {
        if (f.name != name) continue;
        // Advances even when an earlier fault has already answered. With faults for calls 1 and 2
        // of the same operation, the first call moves both to 1 and the second fires the later
        // one; skipping the step would delay it to the third call.
        ++f.seen;
        if (answer == 0 && (f.call == 0 || f.seen == f.call)) answer = f.error_number;
    }
    return answer;
}

// Needs the mutex held by the caller. The text is moved into the record, so the caller's string is
// spent when logging is on.
void record(controls& c, char const* operation, std::string&& args, int injected) {
    if (!c.log_enabled) return;
    // Drops the oldest record first, so the log keeps the latest calls.
    if (c.log.size() >= call_log_capacity) c.log.pop_front();
    c.log.push_back(call_record{operation, std::move(args), injected});
}

}  // namespace

// Logs the call even when a fault fires, with the injected error number in the record; 0 there
// means no fault.
outcome enter(char const* operation, std::string args) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    int injected = pass(c, operation);
    record(c, operation, std::move(args), injected);
    return outcome(injected);
}

// Logs without consulting the faults, so it neither fails nor advances a fault's seen count. It
// bypasses pass, hence its own increment of the counter.
void note(char const* operation, std::string args) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!c.log_enabled) return;
    ++c.counts[operation];
    record(c, operation, std::move(args), 0);
}

// Counts and fires like enter but adds no log record: while logging is on, call_count can be above
// 0 for a point for which calls_of returns nothing.
bool failure_injected_armed(char const* point) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    return pass(c, point) != 0;
}

// Adds to the faults already present, even for the same operation, and starts counting calls from
// here. A negative call, such as -1, is stored as 0 and so fails every call.
void inject_fault(std::string const& operation, int error_number, int call) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    // A fault must fail: 0 would read as success.
    c.faults.push_back(fault{operation, error_number != 0 ? error_number : KRV::err::injected_fault, call < 0 ? 0 : call});
    c.publish();
}

void inject_failure(std::string const& point, int call) { inject_fault(point, KRV::err::injected_fault, call); }

// The seen counts go with the faults, so a fault injected again starts from its first call.
void clear_faults() {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.faults.clear();
    c.publish();
}

// Returns a copy, oldest call first, which later calls do not change.
std::vector<call_record> call_log() {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    return {c.log.begin(), c.log.end()};
}

std::vector<call_record> calls_of(std::string_view operation) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    std::vector<call_record> out;
    for (call_record const& r : c.log)
        if (r.operation == operation) out.push_back(r);
    return out;
}

// Reads the counters rather than the log, so calls whose records were pushed out are still
// included.
int call_count(std::string_view operation) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    auto it = c.counts.find(std::string(operation));
    return it == c.counts.end() ? 0 : it->second;
}

// Leaves logging switched as it was and fault progress untouched. No publish is needed, since the
// bits do not depend on the log's contents.
void clear_call_log() {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.log.clear();
    c.counts.clear();
}

// Switching off keeps the records and counts gathered so far; they can still be read until
// cleared.
void set_call_log_enabled(bool enabled) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.log_enabled = enabled;
    c.publish();
}

void set_major_version(int major) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.major_version = major;
    c.publish();
}

void clear_major_version() {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.major_version.reset();
    c.publish();
}

// Passing nullopt removes the script, while true or false sets the answer.
void script_is_started(std::optional<bool> answer) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.is_started = answer;
    c.publish();
}

// Goes to the kernel rather than to these controls, so reset() does not undo it.
void set_modeler_started(bool started) { KRV::detail::set_started(started); }

// A second answer for the same query and entity replaces the first.
void set_scripted_answer(std::string const& query, ENTITY const* entity, int answer) {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.answers[{query, entity}] = answer;
    c.publish();
}

std::optional<int> scripted_answer(std::string const& query, ENTITY const* entity) {
    // The bit is shared with the version and start scripts, so a set bit still needs the lookup
    // below.
    if (!(armed() & armed_bits::scripts)) return std::nullopt;
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    auto it = c.answers.find({query, entity});
    if (it == c.answers.end()) return std::nullopt;
    return it->second;
}

// Clears everything under one lock and publishes last, which leaves the armed word at 0. Kernel
// state is not touched.
void reset() {
    controls& c = ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.counts.clear();
    c.log.clear();
    c.log_enabled = false;
    c.faults.clear();
    c.major_version.reset();
    c.is_started.reset();
    c.answers.clear();
    c.publish();
}

// ---- state inspection ------------------------------------------------------------

using namespace KRV::detail;

HISTORY_STREAM* default_stream() {
    kernel_state& st = state();
    lock guard(st.mutex);
    return st.default_stream;
}

HISTORY_STREAM* stream_of(ENTITY const* entity) {
    kernel_state& st = state();
    lock guard(st.mutex);
    // Liveness is settled under the lock before the entity is used; an entity in a pool stream
    // gets null, the same as a dead one.
    if (!entity_alive(entity)) return nullptr;
    HISTORY_STREAM* s = registry::stream(entity);
    return (s && !s->is_pool()) ? s : nullptr;
}

// The qualified name matters: unqualified, the call would find this function and recurse.
bool is_alive(ENTITY const* entity) { return KRV::is_alive(entity); }

bool is_free_standing(ENTITY const* entity) {
    kernel_state& st = state();
    lock guard(st.mutex);
    return entity_alive(entity) && entity->is_free_standing();
}

bool is_live_stream(HISTORY_STREAM const* stream) {
    kernel_state& st = state();
    lock guard(st.mutex);
    return stream_alive(stream);
}

std::size_t live_stream_count() {
    kernel_state& st = state();
    lock guard(st.mutex);
    return st.streams.size();
}

std::size_t live_entity_count() {
    kernel_state& st = state();
    lock guard(st.mutex);
    return st.live.size();
}

// Null selects the pool. A dead stream gives 0, the same as an empty one.
std::size_t entity_count(HISTORY_STREAM const* stream) {
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!stream) return st.pool.size();
    return stream_alive(stream) ? stream->size() : 0;
}

// The list is a snapshot: its pointers can go stale once the lock is released and entities are
// deleted.
std::vector<ENTITY*> entities_of(HISTORY_STREAM const* stream) {
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!stream) return stream_entities(&st.pool);
    return stream_alive(stream) ? stream_entities(stream) : std::vector<ENTITY*>{};
}

std::vector<DXID_DATA> dxids(ENTITY const* entity) {
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!entity_alive(entity)) return {};
    // The result is copied before the guard is released, so the caller holds no reference into the
    // entity.
    return entity->attributes().dxids;
}

std::vector<KRV::named_attribute> named_attributes(ENTITY const* entity) {
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!entity_alive(entity)) return {};
    return entity->attributes().named;
}

// ---- argument texts --------------------------------------------------------------

namespace {
// Prints the address alone, because the object behind it can no longer be read.
std::string dead_text(void const* p) {
    std::ostringstream s;
    s << "dead@" << p;
    return s.str();
}
// Default stream formatting keeps six significant digits and drops trailing zeros: 2.0 gives "2"
// and 0.1234567 gives "0.123457".
std::string num(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}
}  // namespace

std::string entity_text(ENTITY const* entity) {
    if (!entity) return "null";
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!entity_alive(entity)) return dead_text(entity);
    // Built while the lock is held, so the entity cannot pass from alive to dead between the check
    // and these reads by code that takes the same lock.
    return std::string(entity->type_name()) + "#" + std::to_string(entity->object_id());
}

std::string stream_text(HISTORY_STREAM const* stream) {
    if (!stream) return "null";
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!stream_alive(stream)) return dead_text(stream);
    return "stream#" + std::to_string(stream->id());
}

// Round brackets mark a position and angle brackets a vector: (1 2.5 0) against <1 2.5 0>.
std::string value_text(KRV::position const& p) {
    return std::string("(").append(num(p.x())).append(" ").append(num(p.y())).append(" ").append(num(p.z())).append(")");
}
std::string value_text(KRV::vector const& v) {
    return std::string("<").append(num(v.x())).append(" ").append(num(v.y())).append(" ").append(num(v.z())).append(">");
}
std::string value_text(KRV::interval const& i) {
    // The interval type is written as its enumerator's number, ahead of the two ends.
    return "interval(" + std::to_string(static_cast<int>(i.type())) + " " + num(i.start_pt()) + " " +
           num(i.end_pt()) + ")";
}
// The identity has a short form; otherwise the flags appear just when set, so a missing word means
// false.
std::string value_text(KRV::transf const& t) {
    if (t.identity()) return "transf(identity)";
    std::string s = "transf(rows";
    for (int i = 0; i < 3; ++i) s.append(" ").append(value_text(t.affine().row(i)));
    s += " translation " + value_text(t.translation()) + " scaling " + num(t.scaling());
    if (t.rotate()) s += " rotate";
    if (t.reflect()) s += " reflect";
    if (t.shear()) s += " shear";
    return s + ")";
}

}  // namespace KRV::testing

namespace KRV::detail {

// Drops the answers keyed by this address. Memory can be reused, and a later entity at the same
// address would otherwise inherit them.
void forget_scripted_answers(ENTITY const* e) {
    using KRV::testing::armed_bits::scripts;
    if (!(KRV::testing::armed() & scripts)) return;
    auto& c = KRV::testing::ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.answers.empty()) return;
    std::erase_if(c.answers, [e](auto const& entry) { return entry.first.second == e; });
    // Removing the last answer may clear the scripts bit, unless a version or start script still
    // holds it.
    c.publish();
}

// The flag carries the distinction the return value cannot: 0 with set false means no override, 0
// with set true is a scripted version 0.
int major_version_override(bool& set) {
    set = false;
    if (!(KRV::testing::armed() & KRV::testing::armed_bits::scripts)) return 0;
    auto& c = KRV::testing::ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    set = c.major_version.has_value();
    return c.major_version.value_or(0);
}

// Same contract as the version override: false counts as an answer just when set is true.
bool scripted_is_started(bool& set) {
    set = false;
    if (!(KRV::testing::armed() & KRV::testing::armed_bits::scripts)) return false;
    auto& c = KRV::testing::ctl();
    std::lock_guard<std::mutex> guard(c.mutex);
    set = c.is_started.has_value();
    return c.is_started.value_or(false);
}

}  // namespace KRV::detail

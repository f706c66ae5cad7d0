/*
 * Sorts the kernel's entities into history streams and lets callers create, choose, empty, merge
 * and destroy those streams. All of it works on the one shared kernel_state, under its mutex, and
 * a stream or entity handed in is checked to be alive after the lock is taken. A stream is entered
 * both by id and by pointer, so making and destroying one must change both tables. Entities that
 * belong to no created stream sit in the pool, which callers see as a null stream. A change of
 * stream is a detach followed by an attach in the registry.
 */
#include <unordered_set>
#include <vector>

#include "kernel_state.h"
#include "krv/errors.h"
#include "krv/testing.h"

using namespace KRV::detail;

namespace ZKI_HISTORY {

namespace {
// The caller must hold the mutex: the id counter and both tables change together.
HISTORY_STREAM* make_stream(kernel_state& st) {
    auto* s = new HISTORY_STREAM(st.next_stream_id++);
    st.streams.emplace_hint(st.streams.end(), s->id(), s);  // ids only grow
    st.stream_set.insert(s);
    return s;
}

// Target of a move: null names the pool.
HISTORY_STREAM* resolve(kernel_state& st, HISTORY_STREAM* s) { return s ? s : &st.pool; }
}  // namespace

namespace {
[[gnu::noinline]] outcome get_default_entered(HISTORY_STREAM*& out, bool create_if_none) {
    KRV_ENTRY("ZKI_HISTORY::get_default", create_if_none);
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!st.default_stream && create_if_none) st.default_stream = make_stream(st);
    out = st.default_stream;
    return {};
}
}  // namespace

outcome get_default(HISTORY_STREAM*& out, bool create_if_none) {
    // Without a call while disarmed, the lock free and no stream to make (nothing to save
    // around one); anything else as an ordinary entry.
    kernel_state* const st = g_state.load(std::memory_order_acquire);
    // try_lock does not wait: when another thread has the mutex, the call goes on to the ordinary
    // entry, which does.
    if (!KRV::testing::armed() && st && st->mutex.try_lock()) [[likely]] {
        // Takes over the lock already held and frees it at the end of this block, before
        // get_default_entered locks the same mutex.
        lock guard(st->mutex, std::adopt_lock);
        if (st->default_stream || !create_if_none) {
            out = st->default_stream;
            return {};
        }
    }
    return get_default_entered(out, create_if_none);
}

outcome set_default(HISTORY_STREAM* stream) {
    KRV_ENTRY("ZKI_HISTORY::set_default", stream);
    kernel_state& st = state();
    lock guard(st.mutex);
    // Null is accepted and leaves no default: merge then goes to the pool, and get_default can
    // make a new stream.
    if (stream && !stream_alive(stream)) return outcome(KRV::err::stream_not_found);
    st.default_stream = stream;
    return {};
}

outcome create(HISTORY_STREAM*& out) {
    KRV_ENTRY("ZKI_HISTORY::create");
    kernel_state& st = state();
    lock guard(st.mutex);
    out = make_stream(st);
    return {};
}

outcome clear(HISTORY_STREAM* stream, bool destroy_stream) {
    KRV_ENTRY("ZKI_HISTORY::clear", stream, destroy_stream);
    if (!stream) return outcome(KRV::err::null_argument);
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!stream_alive(stream)) return outcome(KRV::err::stream_not_found);
    delete_stream_entities(stream);
    if (destroy_stream) {
        // The default must be dropped and both table entries erased before the delete; otherwise
        // they would point at freed memory, and the id is read from the stream itself.
        if (st.default_stream == stream) st.default_stream = nullptr;
        st.streams.erase(stream->id());
        st.stream_set.erase(stream);
        delete stream;
    }
    return {};
}

outcome move_entities(std::size_t count, entity_group const* groups, HISTORY_STREAM* const* streams) {
    KRV_ENTRY("ZKI_HISTORY::move_entities", count, groups, streams);
    // Comes before the null checks, so an empty request may pass null arrays.
    if (count == 0) return {};
    if (!groups || !streams) return outcome(KRV::err::null_argument);
    kernel_state& st = state();
    lock guard(st.mutex);
    // Check everything first so that a bad input moves nothing.
    for (std::size_t i = 0; i < count; ++i) {
        if (streams[i] && !stream_alive(streams[i])) return outcome(KRV::err::stream_not_found);
        if (groups[i].count && !groups[i].first) return outcome(KRV::err::null_argument);
        for (std::uint64_t k = 0; k < groups[i].count; ++k) {
            ENTITY* e = groups[i].first[k];
            if (!e) return outcome(KRV::err::null_argument);
            if (!entity_alive(e)) return outcome(KRV::err::entity_not_found);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        HISTORY_STREAM* target = resolve(st, streams[i]);
        for (std::uint64_t k = 0; k < groups[i].count; ++k) {
            // Each listed entity brings along everything collect_tree finds from it.
            for (ENTITY* e : KRV::collect_tree(groups[i].first[k])) {
                // Free-standing entities belong to whoever destroys them: they never move.
                if (!entity_alive(e) || e->is_free_standing()) continue;
                // Also covers an entity reached twice, through two groups or trees: the second
                // time it is already in place.
                if (registry::stream(e) == target) continue;
                registry::detach(e);
                registry::attach(e, target);
            }
        }
    }
    return {};
}

outcome merge(HISTORY_STREAM* stream) {
    KRV_ENTRY("ZKI_HISTORY::merge", stream);
    if (!stream) return outcome(KRV::err::null_argument);
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!stream_alive(stream)) return outcome(KRV::err::stream_not_found);
    // Without a default stream the entities go to the pool. The emptied stream itself stays alive;
    // only clear destroys it.
    HISTORY_STREAM* target = resolve(st, st.default_stream);
    if (target == stream) return {};
    for (ENTITY* e : stream_entities(stream)) {
        registry::detach(e);
        registry::attach(e, target);
    }
    return {};
}

outcome get_history_from_entity(ENTITY* entity, HISTORY_STREAM*& out) {
    KRV_ENTRY("ZKI_HISTORY::get_history_from_entity", entity);
    out = nullptr;
    if (!entity) return outcome(KRV::err::null_argument);
    kernel_state& st = state();
    lock guard(st.mutex);
    if (!entity_alive(entity)) return outcome(KRV::err::entity_not_found);
    HISTORY_STREAM* s = registry::stream(entity);
    if (!s) return outcome(KRV::err::entity_free_standing);
    // Null with success means the pool, the same meaning null has in move_entities, so the answer
    // can be passed back there.
    out = s->is_pool() ? nullptr : s;
    return {};
}

}  // namespace ZKI_HISTORY

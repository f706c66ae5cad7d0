#pragma once
// History streams: each stream owns the entities registered with it. An entity
// belongs to the stream that was the default when it was made; clearing a stream
// deletes its entities; moving and merging re-home them.
//
// Lifetime of streams (platform's choice): a stream made by create() lives until
// clear(stream, true) or process exit. clear(stream, false) deletes the entities and
// keeps the emptied stream usable, so a pointer saved earlier (for instance by a
// scope guard) stays valid. Every stream still alive at process exit is cleared and
// freed then, together with the stream-less pool of entities made under a null
// default. Pointers to streams are checked against the live set: a stale pointer
// fails with KRV::err::stream_not_found instead of being used.

#include <cstddef>
#include <cstdint>

#include "krv/outcome.h"

class ENTITY;
class HISTORY_STREAM;  // opaque; identity by pointer

namespace ZKI_HISTORY {

struct entity_group {
    std::uint64_t count = 0;
    ENTITY* const* first = nullptr;
};

// The current default stream (null allowed). With create_if_none a new stream is
// made and becomes the default when there is none.
outcome get_default(HISTORY_STREAM*& out, bool create_if_none = false);
// Makes the stream the default; null is allowed (entities then go to the stream-less pool).
outcome set_default(HISTORY_STREAM* stream);
// A new empty stream; the default is not changed.
outcome create(HISTORY_STREAM*& out);
// Deletes every entity of the stream. destroy_stream also frees the stream itself
// (a destroyed default leaves a null default).
outcome clear(HISTORY_STREAM* stream, bool destroy_stream = false);
// Group i (each entity with everything it owns) moves to streams[i] (null: the
// stream-less pool). All inputs are checked before anything moves. Free-standing
// entities never move.
outcome move_entities(std::size_t count, entity_group const* groups, HISTORY_STREAM* const* streams);
// Every entity of the stream joins the current default (or the pool when the default
// is null); the emptied stream stays alive.
outcome merge(HISTORY_STREAM* stream);
// The stream owning the entity (null in the stream-less pool). A free-standing entity
// fails with KRV::err::entity_free_standing and answers null.
outcome get_history_from_entity(ENTITY* entity, HISTORY_STREAM*& out);

}  // namespace ZKI_HISTORY

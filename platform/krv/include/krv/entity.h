#pragma once
// ENTITY: base of every kernel object that lives in the model (topology and
// geometry).
//
// Contract for subclasses:
// - Registration. The constructor registers the entity with the default history
//   stream of that moment; the destructor unregisters it. With a null default the
//   entity lives in no user-visible stream: the kernel keeps it in its stream-less
//   pool (get_history_from_entity answers null for it) and frees it at process exit
//   unless it is deleted before. Free-standing entities (constructor with
//   KRV::free_standing, or make_free_standing()) are in no stream and no pool: only
//   their owner deletes them (e.g. curve_xs::destroy); clearing a stream never does.
// - Destruction never cascades. A destructor frees the entity's own resources only
//   (OCCT handles, arrays) and must not touch other entities: when a stream is
//   cleared its entities are deleted one by one, in any order. Deleting an entity
//   together with what it owns is KRV::delete_entity_tree.
// - Ownership is declared by collect_owned(): the direct sub-entities that belong
//   to this one (a body its lumps and wires, a face its loops and surface, an edge
//   its vertices and curve, ...). Shared sub-entities may be listed by several
//   owners; the kernel deduplicates. move_entities, delete_entity_tree and
//   copy_entity_tree follow collect_owned() recursively.
// - Deep copy in two phases (cycles such as partner rings need both):
//   copy_self() makes a new entity of the same kind carrying this entity's own
//   values but no references to other entities (it lands in the current default
//   stream through the constructor); then copy_links(source, map) is called on
//   every copy to set its references, mapping each referenced source entity with
//   map.find() (null when the referenced entity was not copied, e.g. the owner
//   above the copied root). Attributes are carried by the kernel, not by subclasses.
// - type_name() names the kind for logs ("BODY", "EDGE", ...).

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "krv/attributes.h"
#include "krv/outcome.h"

class HISTORY_STREAM;

namespace KRV {
struct free_standing_t {
    explicit free_standing_t() = default;
};
inline constexpr free_standing_t free_standing{};

class copy_map;
namespace detail {
struct registry;
// The kernel's entity memory: per-thread free lists by size class (src/entity_pool.cpp).
void* allocate_entity(std::size_t size);
void free_entity(void* p, std::size_t size) noexcept;
}  // namespace detail

// Containers in the kernel's entity memory, for what entities keep by the thousand (a
// face's list of loops) and the kernel's small per-entity parts.
template <class T>
struct entity_allocator {
    using value_type = T;
    entity_allocator() = default;
    template <class U>
    entity_allocator(entity_allocator<U> const&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(detail::allocate_entity(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { detail::free_entity(p, n * sizeof(T)); }
    template <class U>
    bool operator==(entity_allocator<U> const&) const noexcept {
        return true;
    }
};
// The sub-entities an entity lists (a body's lumps, a face's loops).
template <class T>
using entity_list = std::vector<T*, entity_allocator<T*>>;
}  // namespace KRV

class ENTITY {
public:
    ENTITY(ENTITY const&) = delete;
    ENTITY& operator=(ENTITY const&) = delete;
    virtual ~ENTITY();

    // Entities come from the kernel's own pools (sized delete: the virtual destructor
    // passes the size of the entity's own kind).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    virtual char const* type_name() const { return "ENTITY"; }

    // Direct sub-entities owned by this one (appended to out).
    virtual void collect_owned(std::vector<ENTITY*>& out) const;
    // Phase 1 of a copy: a new unlinked entity of the same kind with this one's values.
    virtual ENTITY* copy_self() const = 0;
    // Phase 2 of a copy: called on the copy with its source; sets the references.
    virtual void copy_links(ENTITY const& source, KRV::copy_map const& map);
    // The entity directly above this one on the way to its body (null at the top and
    // for entities outside topology).
    virtual ENTITY* upper() const { return nullptr; }

    // The user-visible stream that owns this entity; null in the stream-less pool
    // and for free-standing entities.
    HISTORY_STREAM* history() const;
    bool is_free_standing() const { return free_standing_; }
    // Takes the entity out of its stream (or pool); from now on its owner deletes it.
    void make_free_standing();

    unsigned long object_id() const { return object_id_; }

    // The attributes: most entities carry none, so the set is made on the first
    // request through a non-const entity; a const one without any answers an empty set.
    KRV::attribute_set& attributes();
    KRV::attribute_set const& attributes() const { return attributes_ ? *attributes_ : no_attributes(); }

protected:
    ENTITY();                                  // registers with the default stream
    explicit ENTITY(KRV::free_standing_t);     // registers nowhere

private:
    friend struct KRV::detail::registry;
    HISTORY_STREAM* stream_ = nullptr;  // internal: includes the stream-less pool
    ENTITY* stream_prev_ = nullptr;     // intrusive list of the owning stream
    ENTITY* stream_next_ = nullptr;
    unsigned long object_id_ = 0;
    mutable unsigned long walk_mark_ = 0;  // stamp of the last tree walk that listed it
    bool free_standing_ = false;
    std::unique_ptr<KRV::attribute_set> attributes_;
    static KRV::attribute_set const& no_attributes();
};

namespace KRV {

// Source -> copy map of one copy operation (a source added twice maps to its last copy).
class copy_map {
public:
    ENTITY* find(ENTITY const* source) const;
    template <class T>
    T* find_as(T const* source) const { return static_cast<T*>(find(source)); }
    void add(ENTITY const* source, ENTITY* copy) {
        entries_.emplace_back(source, copy);
        sorted_ = false;
    }
    std::size_t size() const;
    void reserve(std::size_t n) { entries_.reserve(n); }

private:
    // Sorted by source at the first look-up after additions: a copy adds every entry
    // before it looks any up, and a flat list costs no allocation per entry.
    void sort() const;
    mutable std::vector<std::pair<ENTITY const*, ENTITY*>> entries_;
    mutable bool sorted_ = true;
};

// The entity and everything it owns (recursively, each once, root first, then
// depth-first in collect_owned order).
std::vector<ENTITY*> collect_tree(ENTITY const* root);

// Copies root with everything it owns into the current default stream; attributes
// per filter. `copy` receives the copy of root. Fails for a null or dead root, or
// when a subclass answers null from copy_self (then nothing is left behind).
outcome copy_entity_tree(ENTITY const* root, ZKI_ATTRIB::filter const& filter, ENTITY*& copy,
                         copy_map* map_out = nullptr);

// Deletes root and everything it owns, each once. Fails for a null or dead root.
// The caller unlinks the root from entities that reference it first.
outcome delete_entity_tree(ENTITY* root);

// True while the entity exists (it was made and not yet deleted). Safe for any
// pointer value; an address reused by a newer entity answers true.
bool is_alive(ENTITY const* entity);

}  // namespace KRV

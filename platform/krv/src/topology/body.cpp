// BODY, LUMP and SHELL: the upper levels of the topology graph.
#include <algorithm>

#include "krv/geometry.h"
#include "krv/topology.h"

namespace {
// Removes the first match and keeps the order of the rest. False means the item was not in the
// list, and the remove methods then leave the child's upward pointer as it was.
template <class List>
bool erase_one(List& items, typename List::value_type item) {
    auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return false;
    items.erase(it);
    return true;
}

// Keeps the source order and leaves out children without a copy, so the result holds no null
// entries: three lumps of which the second was not copied give a list of two.
template <class List>
List mapped(List const& sources, KRV::copy_map const& map) {
    List out;
    out.reserve(sources.size());
    for (auto* s : sources)
        if (auto* c = map.find_as(s)) out.push_back(c);
    return out;
}
}  // namespace

// ---- BODY ---------------------------------------------------------------------------

BODY::BODY() = default;
// Counts as a change, so a generation recorded while the body existed no longer matches.
BODY::~BODY() { KRV::detail::graph_changed(); }

void BODY::collect_owned(std::vector<ENTITY*>& out) const { out.insert(out.end(), lumps_.begin(), lumps_.end()); }

ENTITY* BODY::copy_self() const {
    auto* b = new BODY;
    b->transform_ = transform_;
    return b;
}

// The source must be a BODY. The list is filled directly and not through add_lump, since each
// copied lump takes its own body_ from the same map.
void BODY::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    lumps_ = mapped(static_cast<BODY const&>(source).lumps_, map);
}

void BODY::add_lump(LUMP* lump) {
    if (!lump || lump->body_ == this) return;
    // The old body must let go first: remove_lump refuses a lump whose body_ is not that body, and
    // it sets body_ to null. Setting body_ to this body earlier would leave the lump listed in
    // both.
    if (lump->body_) lump->body_->remove_lump(lump);
    KRV::detail::graph_changed();
    lumps_.push_back(lump);
    lump->body_ = this;
}

// Unlinks the lump without deleting it. The body_ test comes before the search, so a lump of
// another body is turned down without touching this list.
bool BODY::remove_lump(LUMP* lump) {
    if (!lump || lump->body_ != this || !erase_one(lumps_, lump)) return false;
    KRV::detail::graph_changed();
    lump->body_ = nullptr;
    return true;
}

// ---- LUMP ---------------------------------------------------------------------------

LUMP::LUMP() = default;
LUMP::~LUMP() = default;

void LUMP::collect_owned(std::vector<ENTITY*>& out) const { out.insert(out.end(), shells_.begin(), shells_.end()); }

ENTITY* LUMP::copy_self() const { return new LUMP; }

void LUMP::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    auto const& s = static_cast<LUMP const&>(source);
    // Null when the body was not copied along, so a lump copied by itself belongs to no body.
    body_ = map.find_as(s.body_);
    shells_ = mapped(s.shells_, map);
}

void LUMP::add_shell(SHELL* shell) {
    if (!shell || shell->lump_ == this) return;
    if (shell->lump_) shell->lump_->remove_shell(shell);
    KRV::detail::graph_changed();
    shells_.push_back(shell);
    shell->lump_ = this;
}

bool LUMP::remove_shell(SHELL* shell) {
    if (!shell || shell->lump_ != this || !erase_one(shells_, shell)) return false;
    KRV::detail::graph_changed();
    shell->lump_ = nullptr;
    return true;
}

// ---- SHELL --------------------------------------------------------------------------

SHELL::SHELL() = default;
SHELL::~SHELL() = default;

// Faces come before wires, each in list order. Only direct children are added; what lies below
// them comes from their own collect_owned.
void SHELL::collect_owned(std::vector<ENTITY*>& out) const {
    out.insert(out.end(), faces_.begin(), faces_.end());
    out.insert(out.end(), wires_.begin(), wires_.end());
}

ENTITY* SHELL::copy_self() const { return new SHELL; }

void SHELL::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    auto const& s = static_cast<SHELL const&>(source);
    lump_ = map.find_as(s.lump_);
    faces_ = mapped(s.faces_, map);
    wires_ = mapped(s.wires_, map);
}

// Moves the face here from any shell it was in; null, or a face already here, changes nothing and
// keeps its place in the list.
void SHELL::add_face(FACE* face) {
    if (!face || face->shell_ == this) return;
    if (face->shell_) face->shell_->remove_face(face);
    KRV::detail::graph_changed();
    // A shell has at least a box's six faces as a rule: one allocation instead of four.
    if (faces_.empty()) faces_.reserve(8);
    faces_.push_back(face);
    face->shell_ = this;
}

bool SHELL::remove_face(FACE* face) {
    if (!face || face->shell_ != this || !erase_one(faces_, face)) return false;
    KRV::detail::graph_changed();
    face->shell_ = nullptr;
    return true;
}

void SHELL::add_wire(WIRE* wire) {
    if (!wire || wire->shell_ == this) return;
    if (wire->shell_) wire->shell_->remove_wire(wire);
    KRV::detail::graph_changed();
    wires_.push_back(wire);
    wire->shell_ = this;
}

bool SHELL::remove_wire(WIRE* wire) {
    if (!wire || wire->shell_ != this || !erase_one(wires_, wire)) return false;
    KRV::detail::graph_changed();
    wire->shell_ = nullptr;
    return true;
}

/*
 * Keeps two lists on an entity, id entries and named attributes, and carries them over when
 * entities are copied, split, merged or transformed. The entry points that work on one entity take
 * the state lock, then check the entity, then touch its lists, so a failed check changes nothing.
 * The functions that carry attributes between entities take no lock and make no liveness check
 * themselves. Reads go through the const accessor, and the non-const one is called only when
 * something is about to be written. Lists are appended to in order, and only merging looks for
 * duplicates.
 */
#include "krv/attributes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "kernel_state.h"
#include "krv/errors.h"
#include "krv/testing.h"

using namespace KRV::detail;

DXID_DATA::DXID_DATA(char const* name, char const* id) {
    set_dx_name(name);
    set_dx_id(id);
}

// The flag keeps null apart from an empty string: null gives has_id_ false and "" gives true,
// though id_ is empty in both cases.
void DXID_DATA::set_dx_id(char const* id) {
    has_id_ = id != nullptr;
    id_ = id ? id : "";
}

void DXID_DATA::set_dx_name(char const* name) {
    has_name_ = name != nullptr;
    name_ = name ? name : "";
}

namespace ZKI_ATTRIB {
namespace {
// Rejects both kinds of attribute, so copy_attributes run with it carries nothing over.
class pass_none : public filter {
public:
    bool pass(DXID_DATA const&) const override { return false; }
    bool pass(KRV::named_attribute const&) const override { return false; }
};
filter const g_all_pass;
pass_none const g_no_pass;
}  // namespace
// Callers get base-class references, which keeps pass_none private to this file.
filter const& all_pass_filter = g_all_pass;
filter const& no_pass_filter = g_no_pass;
}  // namespace ZKI_ATTRIB

namespace {
// Null and dead entities fail cleanly; the state stays locked by the caller's guard.
int check_entity(ENTITY const* e) {
    // Null has to be tested before entity_alive is asked about the pointer. Zero means success,
    // which lets callers write the check as an if with an initialiser.
    if (!e) return KRV::err::null_argument;
    if (!entity_alive(e)) return KRV::err::entity_not_found;
    return 0;
}
}  // namespace

outcome zki_get_datax_id(ENTITY* entity, KRV::krv_array<DXID_DATA>& out) {
    KRV_ENTRY("zki_get_datax_id", entity);
    lock guard(state().mutex);
    if (int e = check_entity(entity)) return outcome(e);
    // Entries are gathered in a local array and moved out at the end, so out keeps its old content
    // when the entity check fails. An entity without entries succeeds with an empty array.
    KRV::krv_array<DXID_DATA> result;
    for (DXID_DATA const& d : std::as_const(*entity).attributes().dxids) result.push_back(d);
    out = std::move(result);
    return {};
}

outcome zki_set_datax_id(ENTITY* entity, DXID_DATA const& entry) {
    KRV_ENTRY("zki_set_datax_id", entity, entry.dx_name(), entry.dx_id());
    lock guard(state().mutex);
    if (int e = check_entity(entity)) return outcome(e);
    // This appends and never replaces: setting the same entry twice leaves two of them on the
    // entity.
    entity->attributes().dxids.push_back(entry);
    return {};
}

outcome zki_remove_datax_id(ENTITY* entity) {
    KRV_ENTRY("zki_remove_datax_id", entity);
    lock guard(state().mutex);
    if (int e = check_entity(entity)) return outcome(e);
    // The const look comes first so that an entity with no entries is not opened for writing.
    // Removing from an empty list still succeeds.
    if (!std::as_const(*entity).attributes().dxids.empty()) entity->attributes().dxids.clear();
    return {};
}

namespace ZKI_GENERIC_NAMED_ATTRIB {

outcome add(ENTITY* entity, char const* name, char const* value, KRV::ga_split_action split,
            KRV::ga_merge_action merge, KRV::ga_trans_action trans, KRV::ga_copy_action copy) {
    KRV_ENTRY("ZKI_GENERIC_NAMED_ATTRIB::add", entity, name, value, split, merge, trans, copy);
    lock guard(state().mutex);
    if (int e = check_entity(entity)) return outcome(e);
    // An empty name is refused here along with null, whereas find and remove refuse only null.
    if (!name || !*name) return outcome(KRV::err::bad_argument);
    // A null value is stored as an empty string. Names need not be unique, so a second add under
    // one name gives two attributes, and find returns both.
    entity->attributes().named.push_back(
        KRV::named_attribute{name, value ? value : "", split, merge, trans, copy});
    return {};
}

outcome find(ENTITY* entity, char const* name, KRV::krv_array<KRV::named_attribute>& out) {
    KRV_ENTRY("ZKI_GENERIC_NAMED_ATTRIB::find", entity, name);
    lock guard(state().mutex);
    if (int e = check_entity(entity)) return outcome(e);
    if (!name) return outcome(KRV::err::null_argument);
    KRV::krv_array<KRV::named_attribute> result;
    // Names are compared exactly, and every match is returned in the order stored.
    for (KRV::named_attribute const& a : std::as_const(*entity).attributes().named)
        if (a.name == name) result.push_back(a);
    out = std::move(result);
    return {};
}

outcome remove(ENTITY* entity, char const* name) {
    KRV_ENTRY("ZKI_GENERIC_NAMED_ATTRIB::remove", entity, name);
    lock guard(state().mutex);
    if (int e = check_entity(entity)) return outcome(e);
    if (!name) return outcome(KRV::err::null_argument);
    if (std::as_const(*entity).attributes().named.empty()) return {};
    // Every attribute of that name goes and the rest keep their order. When none matches the call
    // still succeeds.
    std::erase_if(entity->attributes().named, [name](KRV::named_attribute const& a) { return a.name == name; });
    return {};
}

}  // namespace ZKI_GENERIC_NAMED_ATTRIB

namespace {
// Shared body of the three get_id overloads, with N taken from the caller's variable. The number
// is written only after the entity has passed the check.
template <class N>
outcome object_id(ENTITY* entity, N& number) {
    lock guard(state().mutex);
    if (int e = check_entity(entity)) return outcome(e);
    number = static_cast<N>(entity->object_id());
    return {};
}
}  // namespace

outcome ZKI_OBJECT_ID::get_id(ENTITY* entity, unsigned int& number) const {
    KRV_ENTRY("ZKI_OBJECT_ID::get_id", entity);
    return object_id(entity, number);
}
outcome ZKI_OBJECT_ID::get_id(ENTITY* entity, int& number) const {
    KRV_ENTRY("ZKI_OBJECT_ID::get_id", entity);
    return object_id(entity, number);
}
outcome ZKI_OBJECT_ID::get_id(ENTITY* entity, unsigned long& number) const {
    KRV_ENTRY("ZKI_OBJECT_ID::get_id", entity);
    return object_id(entity, number);
}

namespace KRV {

namespace {
template <class T>
bool contains(std::vector<T> const& list, T const& item) {
    for (T const& x : list)
        if (x == item) return true;
    return false;
}

bool has_name(std::vector<named_attribute> const& list, std::string const& name) {
    for (named_attribute const& a : list)
        if (a.name == name) return true;
    return false;
}
}  // namespace

// Appends to whatever the target already holds. Copying onto itself returns early, since pushing
// into a list while looping over it would invalidate the loop. An attribute marked ga_copy_lose is
// dropped before the filter is asked, so no filter can bring it back.
void copy_attributes(ENTITY const& from, ENTITY& to, ZKI_ATTRIB::filter const& f) {
    // The target's set is made only when there is something to carry.
    if (&from == &to || from.attributes().empty()) return;
    attribute_set& target = to.attributes();
    for (DXID_DATA const& d : from.attributes().dxids)
        if (f.pass(d)) target.dxids.push_back(d);
    for (named_attribute const& a : from.attributes().named)
        if (a.copy != ga_copy_lose && f.pass(a)) target.named.push_back(a);
}

// Unlike copy_attributes, this takes no filter and ignores the copy action, so even a ga_copy_lose
// attribute is carried over.
void inherit_attributes(ENTITY const& from, ENTITY& to) {
    if (&from == &to || from.attributes().empty()) return;
    attribute_set& target = to.attributes();
    for (DXID_DATA const& d : from.attributes().dxids) target.dxids.push_back(d);
    for (named_attribute const& a : from.attributes().named) target.named.push_back(a);
}

// Works on one part per call, and the caller says which part counts as first. Id entries go to
// whichever part is given; only named attributes have a split action.
void split_attributes(ENTITY const& from, ENTITY& part, bool first_part) {
    if (&from == &part || from.attributes().empty()) return;
    attribute_set& target = part.attributes();
    for (DXID_DATA const& d : from.attributes().dxids) target.dxids.push_back(d);
    for (named_attribute const& a : from.attributes().named) {
        // With two parts, a ga_split_lose attribute reaches neither, a ga_split_keep_first one
        // reaches only the part passed with first_part true, and other actions reach both.
        if (a.split == ga_split_lose) continue;
        if (a.split == ga_split_keep_first && !first_part) continue;
        target.named.push_back(a);
    }
}

void merge_attributes(std::vector<ENTITY const*> const& sources, ENTITY& into) {
    // Returns before the target is opened for writing unless some source other than the target has
    // attributes.
    if (std::none_of(sources.begin(), sources.end(),
                     [&into](ENTITY const* src) { return src && src != &into && !src->attributes().empty(); }))
        return;
    attribute_set& target = into.attributes();
    // Names already taken by a keep_first attribute of an earlier source.
    std::vector<std::string> first_taken;
    for (ENTITY const* src : sources) {
        // The target may be listed among its own sources. Skipping it avoids growing the lists
        // being looped over, and what it already holds stays.
        if (!src || src == &into) continue;
        for (DXID_DATA const& d : src->attributes().dxids)
            if (!contains(target.dxids, d)) target.dxids.push_back(d);
        for (named_attribute const& a : src->attributes().named) {
            switch (a.merge) {
                case ga_merge_lose:
                    break;
                case ga_merge_keep_first:
                    // The order of sources decides: if two sources both hold "colour" as
                    // keep_first, the earlier one's is kept. A "colour" already on the target,
                    // under whatever merge action, beats both.
                    if (!contains(first_taken, a.name) && !has_name(target.named, a.name)) {
                        target.named.push_back(a);
                        first_taken.push_back(a.name);
                    }
                    break;
                default:
                    // Only an equal attribute blocks this one; sharing a name is not enough, so
                    // one name can end up on the target several times.
                    if (!contains(target.named, a)) target.named.push_back(a);
                    break;
            }
        }
    }
}

// Only named attributes have a transform action, so id entries stay as they are.
void transform_attributes(ENTITY& entity) {
    if (std::as_const(entity).attributes().named.empty()) return;
    std::erase_if(entity.attributes().named, [](named_attribute const& a) { return a.trans == ga_trans_lose; });
}

}  // namespace KRV

#pragma once
// Attributes and ids of entities: data-exchange ids (DXID_DATA, insertion order)
// and generic named string attributes with their split/merge/transform/copy
// actions; object ids; the attribute filter of copies; and the helpers that
// carry attributes from source entities to result entities.
//
// Actions (platform's choice of numbering; the library passes 1, 1, 1, 2):
//   split  0 lose       no part of a split entity keeps it
//          1 keep       every part keeps it
//          2 keep_first only the first part keeps it
//   merge  0 lose       the merged entity does not get it
//          1 keep_all   it is kept from every source (identical name and value once)
//          2 keep_first only the first source's attribute of that name is kept
//   trans  0 lose       dropped when its entity is transformed
//          1 keep       kept unchanged
//          2 transform  kept (a string value has nothing to transform)
//   copy   0 lose       not carried to copies
//          1 keep       carried to copies
//          2 copy       carried to copies as an independent copy
// Data-exchange ids are carried by copies (when the filter passes them), kept by
// every part of a split, kept from every source of a merge (identical entries
// once) and kept by transforms.

#include <cstddef>
#include <string>
#include <vector>

#include "krv/containers.h"
#include "krv/outcome.h"

class ENTITY;

class DXID_DATA {
public:
    DXID_DATA() = default;
    // Name first, then id; a null text means "none" and reads back as "".
    DXID_DATA(char const* name, char const* id);
    char const* dx_name() const { return name_.c_str(); }
    char const* dx_id() const { return id_.c_str(); }
    bool has_dx_id() const { return has_id_; }
    bool has_dx_name() const { return has_name_; }
    void set_dx_id(char const* id);
    void set_dx_name(char const* name);

    friend bool operator==(DXID_DATA const& a, DXID_DATA const& b) {
        return a.has_name_ == b.has_name_ && a.has_id_ == b.has_id_ && a.name_ == b.name_ && a.id_ == b.id_;
    }

private:
    std::string name_;
    std::string id_;
    bool has_name_ = false;
    bool has_id_ = false;
};

namespace KRV {

enum ga_split_action : int { ga_split_lose = 0, ga_split_keep = 1, ga_split_keep_first = 2 };
enum ga_merge_action : int { ga_merge_lose = 0, ga_merge_keep_all = 1, ga_merge_keep_first = 2 };
enum ga_trans_action : int { ga_trans_lose = 0, ga_trans_keep = 1, ga_trans_transform = 2 };
enum ga_copy_action : int { ga_copy_lose = 0, ga_copy_keep = 1, ga_copy_copy = 2 };

// One generic named attribute as stored on an entity.
struct named_attribute {
    std::string name;
    std::string value;
    ga_split_action split = ga_split_keep;
    ga_merge_action merge = ga_merge_keep_all;
    ga_trans_action trans = ga_trans_keep;
    ga_copy_action copy = ga_copy_copy;
    friend bool operator==(named_attribute const&, named_attribute const&) = default;
};

// Everything an entity carries besides its own data.
struct attribute_set {
    std::vector<DXID_DATA> dxids;            // insertion order
    std::vector<named_attribute> named;      // insertion order, duplicates allowed
    bool empty() const { return dxids.empty() && named.empty(); }
};

}  // namespace KRV

namespace ZKI_ATTRIB {
// Decides which attributes a copy carries. A named attribute is carried when its
// copy action is not ga_copy_lose and the filter passes it.
class filter {
public:
    virtual ~filter() = default;
    virtual bool pass(DXID_DATA const&) const { return true; }
    virtual bool pass(KRV::named_attribute const&) const { return true; }
};
extern filter const& all_pass_filter;  // passes every attribute
extern filter const& no_pass_filter;   // passes none
}  // namespace ZKI_ATTRIB

// Data-exchange ids. A null entity fails with KRV::err::null_argument, a deleted one
// with KRV::err::entity_not_found.
outcome zki_get_datax_id(ENTITY* entity, KRV::krv_array<DXID_DATA>& out);  // all entries, in order
outcome zki_set_datax_id(ENTITY* entity, DXID_DATA const& entry);          // appends
outcome zki_remove_datax_id(ENTITY* entity);                               // removes all entries

namespace ZKI_GENERIC_NAMED_ATTRIB {
// Adds a string attribute (duplicates allowed). A null or empty name fails with
// KRV::err::bad_argument; a null value is stored as "".
outcome add(ENTITY* entity, char const* name, char const* value,
            KRV::ga_split_action split, KRV::ga_merge_action merge,
            KRV::ga_trans_action trans, KRV::ga_copy_action copy);
// Every attribute of exactly that name, in insertion order (out is replaced; an
// empty result is a success).
outcome find(ENTITY* entity, char const* name, KRV::krv_array<KRV::named_attribute>& out);
// Removes every attribute of that name.
outcome remove(ENTITY* entity, char const* name);
}  // namespace ZKI_GENERIC_NAMED_ATTRIB

// Stable object number of an entity (from a process-wide counter, never reused).
class ZKI_OBJECT_ID {
public:
    outcome get_id(ENTITY* entity, unsigned int& number) const;
    outcome get_id(ENTITY* entity, int& number) const;
    outcome get_id(ENTITY* entity, unsigned long& number) const;
};

namespace KRV {
// Helpers for operations that make new entities from old ones (copy, bridge
// rebuild after an OCCT algorithm). All append to what the target already carries.

// A copy of `from`: what its copy actions and the filter allow.
void copy_attributes(ENTITY const& from, ENTITY& to, ZKI_ATTRIB::filter const& f = ZKI_ATTRIB::all_pass_filter);
// `to` is `from` living on after a modification (one to one): everything is carried.
void inherit_attributes(ENTITY const& from, ENTITY& to);
// `part` is one of the pieces `from` was split into; first_part marks the first piece.
void split_attributes(ENTITY const& from, ENTITY& part, bool first_part);
// `into` was made by merging the sources (in that order; null sources are skipped).
void merge_attributes(std::vector<ENTITY const*> const& sources, ENTITY& into);
// The entity was transformed: drops the attributes whose transform action is lose.
void transform_attributes(ENTITY& entity);
}  // namespace KRV

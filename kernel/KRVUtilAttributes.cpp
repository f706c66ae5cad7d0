// KRVUtil entity ids, named attributes and shell tags.
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/IdSet.h>
#include <krv/accessors.h>
#include <krv/attributes.h>
#include <krv/operations.h>
#include <krv/topology.h>

namespace GVX {

namespace {

// Stands in for the name when AttachDxidToKRVEntity is given an empty one.
constexpr char const* kDefaultEntityName = "KRV ENTITY";
constexpr char const* kExternalShellTag = "GVX_ExternalShell";
constexpr char const* kInternalShellTag = "GVX_InternalShell";

// Outcomes of tag writes are not acted on: a failure only reaches the assertion hook.
void AssertOnly(outcome const& result) {
    KRVErrorChecker checker;
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    checker.Check(result);
}

// True means the lookup worked, not that ids exist: an entity without ids can give true with an
// empty array, so callers that need an entry test the size as well.
bool ReadIds(ENTITY* entity, KRV::krv_array<DXID_DATA>& ids) {
    if (!entity) return false;
    outcome result = zki_get_datax_id(entity, ids);
    result.set_checked();
    return result.ok();
}

// Adds a named attribute with the library's actions; the entity's stream is active.
void AddTag(ENTITY* entity, char const* name, char const* value) {
    AssertOnly(ZKI_GENERIC_NAMED_ATTRIB::add(entity, name, value, KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                             KRV::ga_trans_keep, KRV::ga_copy_copy));
}

// Opens a scope of its own for each entity, so that every removal runs with that entity's own
// history stream active.
void RemoveIdsInScope(ENTITY* entity) {
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(entity);
    AssertOnly(zki_remove_datax_id(entity));
}

}  // namespace

// A null entity or an empty id is ignored, while an empty name is replaced by the default. Mind
// the order: the parameters are id then name, but DXID_DATA takes name then id.
void KRVUtil::AttachDxidToKRVEntity(ENTITY* entity, UTF8String const& id, UTF8String const& name) {
    if (!entity || id.IsEmpty()) return;
    KRVGlobalDataSaveRestore scope;
    DXID_DATA entry(name.IsEmpty() ? kDefaultEntityName : name.Value(), id.Value());
    KRVHistoryUtil::SetActiveHistoryStream(entity);
    AssertOnly(zki_set_datax_id(entity, entry));
}

// Reads the first entry only. On false both outputs keep the values the caller gave them.
bool KRVUtil::EntityDxid(ENTITY* entity, UTF8String& name, UTF8String& id) {
    KRV::krv_array<DXID_DATA> ids;
    if (!ReadIds(entity, ids) || ids.size() == 0) return false;
    name = UTF8String(ids[0].dx_name());
    id = UTF8String(ids[0].dx_id());
    return true;
}

IdSet KRVUtil::EntityDxids(ENTITY* entity) {
    IdSet out;
    KRV::krv_array<DXID_DATA> ids;
    if (!ReadIds(entity, ids)) return out;
    // Entries with an empty id string are skipped. The set is told not to look for duplicates, so
    // an id repeated on the entity is not filtered out here.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (*ids[i].dx_id()) out.AddWithoutUniquenessCheck(UTF8String(ids[i].dx_id()));
    return out;
}

bool KRVUtil::FindEntityDxid(ENTITY* entity, UTF8String const& name) {
    UTF8String ignored;
    return FindEntityDxid(entity, name, ignored);
}

// Searches by name and returns the id of the first entry that matches. Without a match, id is left
// as it was.
bool KRVUtil::FindEntityDxid(ENTITY* entity, UTF8String const& name, UTF8String& id) {
    KRV::krv_array<DXID_DATA> ids;
    if (!ReadIds(entity, ids)) return false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (name.Str() == ids[i].dx_name()) {
            id = UTF8String(ids[i].dx_id());
            return true;
        }
    }
    return false;
}

// Changes one entry by rewriting the whole list: read all, edit the local copy, remove all from
// the entity, then write each back in its old order. Only the first match changes: with ids A, B,
// B, replacing B by C gives A, C, B. True means that a match was found; the kernel writes
// themselves are only asserted.
bool KRVUtil::ReplaceEntityDxid(ENTITY* entity, UTF8String const& oldId, UTF8String const& newId) {
    if (!entity || newId.IsEmpty()) return false;
    KRV::krv_array<DXID_DATA> ids;
    if (!ReadIds(entity, ids) || ids.size() == 0) return false;
    // The size serves as the "not found" value, since no valid index can equal it. It also ends
    // the loop at the first match.
    std::size_t found = ids.size();
    for (std::size_t i = 0; i < ids.size() && found == ids.size(); ++i)
        if (ids[i].has_dx_id() && oldId.Str() == ids[i].dx_id()) found = i;
    if (found == ids.size()) return false;
    ids[found].set_dx_id(newId.Value());
    // The other entries come back exactly as they were (names, missing ids and all),
    // in one scope: re-attaching through AttachDxidToKRVEntity would rename or drop them.
    KRVGlobalDataSaveRestore scope;
    // The removal takes out all entries at once, so it has to come after they were read and before
    // the first one is written back.
    KRVHistoryUtil::SetActiveHistoryStream(entity);
    AssertOnly(zki_remove_datax_id(entity));
    for (std::size_t i = 0; i < ids.size(); ++i) AssertOnly(zki_set_datax_id(entity, ids[i]));
    return true;
}

void KRVUtil::RemoveDxid(ENTITY* entity) {
    if (entity) RemoveIdsInScope(entity);
}

// Covers the body itself and its faces, edges and vertices. Ids held by lumps, shells or other
// entities in between are not touched.
void KRVUtil::RemoveBodyDxid(BODY* body) {
    if (!body) return;
    RemoveIdsInScope(body);
    for (FACE* face : KRV::entity_iterator<BODY, FACE>(body)) RemoveIdsInScope(face);
    for (EDGE* edge : KRV::entity_iterator<BODY, EDGE>(body)) RemoveIdsInScope(edge);
    for (VERTEX* vertex : KRV::entity_iterator<BODY, VERTEX>(body)) RemoveIdsInScope(vertex);
}

// An empty name is refused, but an empty value is passed on and stored as given.
void KRVUtil::AttachGenericAttributeToKRVEntity(ENTITY* entity, UTF8String const& name, UTF8String const& value) {
    if (!entity || name.IsEmpty()) return;
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(entity);
    AddTag(entity, name.Value(), value.Value());
}

void KRVUtil::TagShells(BODY* body) {
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
    KRV::krv_array<SHELL*> shells;
    outcome listed = ZKI_QUERY::get_shells(body, shells);
    listed.set_checked();
    if (!listed.ok() || shells.size() == 0) return;
    // A single shell is tagged external without asking the kernel. With two or more, each is
    // classified on its own.
    if (shells.size() == 1) {
        AddTag(shells[0], kExternalShellTag, "true");
        return;
    }
    for (std::size_t i = 0; i < shells.size(); ++i) {
        // Kind starts at 0, which matches neither test below, so a shell whose query sets no kind
        // gets no tag.
        int kind = 0;
        outcome asked = ZKI_QUERY::is_shell_external(shells[i], kind);
        asked.set_checked();
        if (kind == 1) AddTag(shells[i], kExternalShellTag, "true");
        if (kind == 2) AddTag(shells[i], kInternalShellTag, "true");
    }
}

}  // namespace GVX

/*
 * Keeps two id-keyed maps, one to style sets and one to persistent ids, each paired with a list of
 * its keys in first-insertion order. The map answers lookups, while the list fixes the order in
 * which styles are appended to another map. A change of keys must update both, so that a key is
 * listed exactly once while it is in the map.
 */
#include <gvx/SubEntityMaps.h>

#include <algorithm>

namespace GVX {

namespace {
void EraseFromOrder(std::vector<UTF8String>& order, UTF8String const& id) {
    auto const it = std::find(order.begin(), order.end(), id);
    if (it != order.end()) order.erase(it);
}
}  // namespace

SubEntityToStylesMap::~SubEntityToStylesMap() = default;

IdSet SubEntityToStylesMap::Styles(UTF8String const& id) const {
    auto const it = m_styles.find(id);
    return it == m_styles.end() ? IdSet() : it->second;
}

void SubEntityToStylesMap::SetStyles(UTF8String const& id, IdSet const& styles) {
    auto const [it, inserted] = m_styles.insert_or_assign(id, styles);
    (void)it;
    // Replacing the value of a known id keeps its original place.
    if (inserted) m_order.push_back(id);
}

void SubEntityToStylesMap::AppendStylesMap(SubEntityToStylesMap const& other) {
    // Appending to itself would add to a set while iterating over it.
    if (&other == this) return;
    for (UTF8String const& id : other.m_order) {
        IdSet const& add = other.m_styles.at(id);
        auto const it = m_styles.find(id);
        if (it == m_styles.end()) {
            SetStyles(id, add);
        } else {
            // Styles are merged for an id known to both, whereas AppendPersistentIDsMap lets the
            // incoming value replace the old one.
            for (UTF8String const& style : add) it->second.Add(style);
        }
    }
}

void SubEntityToStylesMap::RemoveStyles(UTF8String const& id) {
    // The list search is linear, so it is skipped for an unknown id.
    if (m_styles.erase(id) != 0) EraseFromOrder(m_order, id);
}

void SubEntityToStylesMap::RemoveAllStyles() {
    m_styles.clear();
    m_order.clear();
}

DataIdToPersistentIdMap::~DataIdToPersistentIdMap() = default;

bool DataIdToPersistentIdMap::PersistentID(UTF8String const& dataId, UTF8String& persistentId) const {
    auto const it = m_ids.find(dataId);
    // On a miss persistentId is left untouched.
    if (it == m_ids.end()) return false;
    persistentId = it->second;
    return true;
}

void DataIdToPersistentIdMap::Set(UTF8String const& dataId, UTF8String const& persistentId) {
    auto const [it, inserted] = m_ids.insert_or_assign(dataId, persistentId);
    (void)it;
    if (inserted) m_order.push_back(dataId);
}

void DataIdToPersistentIdMap::Remove(UTF8String const& dataId) {
    if (m_ids.erase(dataId) != 0) EraseFromOrder(m_order, dataId);
}

void DataIdToPersistentIdMap::RemoveAll() {
    m_ids.clear();
    m_order.clear();
}

EditableDataIdToPersistentIdMap::~EditableDataIdToPersistentIdMap() = default;

void EditableDataIdToPersistentIdMap::AppendPersistentIDsMap(DataIdToPersistentIdMap const& other) {
    if (&other == this) return;
    for (UTF8String const& id : other.DataIds()) {
        UTF8String pid;
        if (other.PersistentID(id, pid)) Set(id, pid);
    }
}

}  // namespace GVX

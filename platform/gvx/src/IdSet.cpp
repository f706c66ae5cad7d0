/*
 * Keeps ids in insertion order without adding duplicates, and lists of such sets addressed by
 * index. Lookups are linear searches, and an index past the end yields a shared empty object
 * instead of failing.
 */
#include <gvx/IdSet.h>

#include <algorithm>

namespace GVX {

namespace {
UTF8String const kEmptyId;
IdSet const kEmptySet;
}  // namespace

UTF8String const& IdSet::At(std::size_t index) const { return index < m_ids.size() ? m_ids[index] : kEmptyId; }

bool IdSet::Contains(UTF8String const& id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

bool IdSet::Add(UTF8String const& id) {
    if (Contains(id)) return false;
    m_ids.push_back(id);
    return true;
}

std::size_t IdSet::Remove(UTF8String const& id) {
    auto const it = std::remove(m_ids.begin(), m_ids.end(), id);
    std::size_t const removed = static_cast<std::size_t>(m_ids.end() - it);
    m_ids.erase(it, m_ids.end());
    return removed;
}

IdSet const& IdSetSet::At(std::size_t index) const { return index < m_sets.size() ? m_sets[index] : kEmptySet; }

// Unlike IdSet::Add, this accepts a set equal to one already held and returns the new index.
std::size_t IdSetSet::Add(IdSet const& set) {
    m_sets.push_back(set);
    return m_sets.size() - 1;
}

// Gives the first equal set, or the number of sets when there is none.
std::size_t IdSetSet::IndexOf(IdSet const& set) const {
    return static_cast<std::size_t>(std::find(m_sets.begin(), m_sets.end(), set) - m_sets.begin());
}

}  // namespace GVX

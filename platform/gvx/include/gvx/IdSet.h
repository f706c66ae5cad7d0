#pragma once

#include <gvx/Export.h>
#include <gvx/String.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace GVX {

// An ordered list of ids (styles, materials, channels). Duplicates are kept
// when added without the uniqueness check.
class GVX_API IdSet {
public:
    using const_iterator = std::vector<UTF8String>::const_iterator;

    IdSet() = default;
    IdSet(std::initializer_list<UTF8String> ids) : m_ids(ids) {}

    bool IsEmpty() const { return m_ids.empty(); }
    std::size_t Size() const { return m_ids.size(); }
    // The id at `index`; an index outside the set answers the empty id.
    UTF8String const& At(std::size_t index) const;
    bool Contains(UTF8String const& id) const;

    void AddWithoutUniquenessCheck(UTF8String const& id) { m_ids.push_back(id); }
    // Adds the id unless it is there already; answers whether it was added.
    bool Add(UTF8String const& id);
    // Removes every occurrence; answers how many were removed.
    std::size_t Remove(UTF8String const& id);
    void Clear() { m_ids.clear(); }

    const_iterator begin() const { return m_ids.begin(); }
    const_iterator end() const { return m_ids.end(); }

    friend bool operator==(IdSet const& a, IdSet const& b) { return a.m_ids == b.m_ids; }
    friend bool operator!=(IdSet const& a, IdSet const& b) { return !(a == b); }

private:
    std::vector<UTF8String> m_ids;
};

// An ordered list of id sets (the style sets of a mesh's polygons).
class GVX_API IdSetSet {
public:
    using const_iterator = std::vector<IdSet>::const_iterator;

    bool IsEmpty() const { return m_sets.empty(); }
    std::size_t Size() const { return m_sets.size(); }
    // The set at `index`; an index outside answers an empty set.
    IdSet const& At(std::size_t index) const;
    // Appends the set; answers its index.
    std::size_t Add(IdSet const& set);
    // The index of an equal set, or Size() when there is none.
    std::size_t IndexOf(IdSet const& set) const;
    void Clear() { m_sets.clear(); }

    const_iterator begin() const { return m_sets.begin(); }
    const_iterator end() const { return m_sets.end(); }

private:
    std::vector<IdSet> m_sets;
};

}  // namespace GVX

#pragma once

#include <gvx/Export.h>
#include <gvx/IdSet.h>
#include <gvx/String.h>

#include <cstddef>
#include <map>
#include <vector>

namespace GVX {

// Styles per sub-entity (face, edge ...) id, in order of first insertion.
class GVX_API SubEntityToStylesMap {
public:
    SubEntityToStylesMap() = default;
    SubEntityToStylesMap(SubEntityToStylesMap const&) = default;
    SubEntityToStylesMap& operator=(SubEntityToStylesMap const&) = default;
    virtual ~SubEntityToStylesMap();

    std::size_t SubEntityCount() const { return m_order.size(); }
    // The styles of `id`; an unknown id answers an empty set.
    IdSet Styles(UTF8String const& id) const;
    bool HasStyles(UTF8String const& id) const { return m_styles.count(id) != 0; }
    // The ids in order of first insertion.
    std::vector<UTF8String> const& SubEntityIds() const { return m_order; }

    // Replaces the styles of `id`.
    void SetStyles(UTF8String const& id, IdSet const& styles);
    // Ids new to this map take the other's styles; for ids present in both, the
    // other's styles not yet in the set are appended in their order.
    void AppendStylesMap(SubEntityToStylesMap const& other);
    void RemoveStyles(UTF8String const& id);
    void RemoveAllStyles();

private:
    std::map<UTF8String, IdSet> m_styles;
    std::vector<UTF8String> m_order;
};

// Persistent id per data id, read-only for its users.
class GVX_API DataIdToPersistentIdMap {
public:
    DataIdToPersistentIdMap() = default;
    DataIdToPersistentIdMap(DataIdToPersistentIdMap const&) = default;
    DataIdToPersistentIdMap& operator=(DataIdToPersistentIdMap const&) = default;
    virtual ~DataIdToPersistentIdMap();

    std::size_t Count() const { return m_order.size(); }
    // Answers whether `dataId` has a persistent id, and writes it.
    bool PersistentID(UTF8String const& dataId, UTF8String& persistentId) const;
    std::vector<UTF8String> const& DataIds() const { return m_order; }

protected:
    void Set(UTF8String const& dataId, UTF8String const& persistentId);
    void Remove(UTF8String const& dataId);
    void RemoveAll();

private:
    std::map<UTF8String, UTF8String> m_ids;
    std::vector<UTF8String> m_order;
};

class GVX_API EditableDataIdToPersistentIdMap : public DataIdToPersistentIdMap {
public:
    EditableDataIdToPersistentIdMap() = default;
    explicit EditableDataIdToPersistentIdMap(DataIdToPersistentIdMap const& other) : DataIdToPersistentIdMap(other) {}
    ~EditableDataIdToPersistentIdMap() override;

    void SetPersistentID(UTF8String const& dataId, UTF8String const& persistentId) { Set(dataId, persistentId); }
    // The other's entries are added; for a data id present in both, the other's
    // persistent id replaces this one's.
    void AppendPersistentIDsMap(DataIdToPersistentIdMap const& other);
    void RemovePersistentID(UTF8String const& dataId) { Remove(dataId); }
    void RemoveAllPersistentIDs() { RemoveAll(); }
};

}  // namespace GVX

#pragma once
// MergeInfo: one merged entity of a body (the merger) and the source entities it was made from (the mergees).

#include <gvx/Export.h>
#include <gvx/String.h>

#include <cstddef>
#include <vector>

namespace GVX {

class GVX_API MergeInfo {
public:
    // An entity named by its data id and display name.
    struct Entry {
        UTF8String id;
        UTF16String name;
        friend bool operator==(Entry const& a, Entry const& b) { return a.id == b.id && a.name == b.name; }
    };

    MergeInfo() = default;
    MergeInfo(MergeInfo const&) = default;
    MergeInfo& operator=(MergeInfo const&) = default;
    virtual ~MergeInfo();

    void SetMerger(UTF8String const& id, UTF16String const& name);
    void RemoveAllMergees() { m_mergees.clear(); }
    // Mergees keep the order they were added in; an id given twice is kept twice.
    void AddMergee(UTF8String const& id, UTF16String const& name);

    Entry const& Merger() const { return m_merger; }
    std::size_t MergeeCount() const { return m_mergees.size(); }
    std::vector<Entry> const& Mergees() const { return m_mergees; }

private:
    Entry m_merger;
    std::vector<Entry> m_mergees;
};

}  // namespace GVX

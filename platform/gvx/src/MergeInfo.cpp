// MergeInfo: the merger and its mergees.
#include <gvx/MergeInfo.h>

namespace GVX {

MergeInfo::~MergeInfo() = default;

void MergeInfo::SetMerger(UTF8String const& id, UTF16String const& name) { m_merger = Entry{id, name}; }

void MergeInfo::AddMergee(UTF8String const& id, UTF16String const& name) { m_mergees.push_back(Entry{id, name}); }

}  // namespace GVX

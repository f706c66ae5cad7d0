// KRVLumpData and KRVWireData: shells of a lump, coedges of a wire.
#include "kernel/readmodel/KRVLumpData.h"

#include <gvx/NumericConverter.h>
#include <gvxkrv/KRVCoEdgeData.h>
#include <gvxkrv/KRVShellData.h>
#include <krv/krv.h>

namespace GVX {

// Exposes the shells of a lump and the coedges of a wire through index-based access. Both adapters
// take their list from the kernel at construction, so counts and indices stay fixed even if the
// topology changes later. A null entity leaves the list empty, which makes the count 0 and every
// index fail. Adapters handed out get this object as owner.
KRVLumpData::KRVLumpData(LUMP* lump, IBaseData const* owner) : KRVEntityData<ILumpData>(owner), m_lump(lump) {
    if (lump) ZKI_QUERY::get_shells(lump, m_shells).set_checked();
    m_shellData.assign(m_shells.size(), nullptr);
}

KRVLumpData::~KRVLumpData() = default;

ENTITY* KRVLumpData::GetEntity() const { return m_lump; }

DataReturnCodeEnum KRVLumpData::NumberOfShells(int& count) const {
    count = NumericConverter::SizeToInt(m_shells.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVLumpData::Shell(int index, IShellData*& shell) const {
    // Cleared before the index check, so a failed call never leaves an old pointer with the
    // caller.
    shell = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_shells.size()) return kDataFailure;
    // Bound by reference so that the new adapter lands in the cache and repeated calls return the
    // same one.
    IShellData*& slot = m_shellData[static_cast<std::size_t>(index)];
    if (!slot) slot = new KRVShellData(m_shells[static_cast<std::size_t>(index)], this);
    shell = slot;
    return kDataSuccess;
}

KRVWireData::KRVWireData(WIRE* wire, IBaseData const* owner) : KRVEntityData<IWireData>(owner), m_wire(wire) {
    if (wire) ZKI_QUERY::get_coedges(wire, m_coedges).set_checked();
}

KRVWireData::~KRVWireData() = default;

ENTITY* KRVWireData::GetEntity() const { return m_wire; }

DataReturnCodeEnum KRVWireData::NumberOfCoEdges(int& count) const {
    count = NumericConverter::SizeToInt(m_coedges.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVWireData::CoEdge(int index, ICoEdgeData*& coedge) const {
    coedge = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_coedges.size()) return kDataFailure;
    // Two calls with the same index give two distinct adapters, so callers must not compare
    // coedges by adapter pointer.
    coedge = new KRVCoEdgeData(m_coedges[static_cast<std::size_t>(index)], this);
    return kDataSuccess;
}

}  // namespace GVX

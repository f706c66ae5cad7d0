// KRVShellData: faces and wires of a shell, its kind from the shell tags.
#include <gvxkrv/KRVShellData.h>

#include <gvx/NumericConverter.h>
#include <gvxkrv/KRVFaceData.h>
#include <krv/krv.h>

#include <vector>

#include "kernel/readmodel/KRVLumpData.h"

namespace GVX {

// Lists the wires and faces of a shell once at construction and hands out adapters for them by
// index. Face adapters are kept, one per index, while wire adapters are created anew on each
// request. The kind of shell is not stored here but looked up from named attributes whenever it is
// asked for. A second Face overload gives direct access to the kernel face behind an index.
class KRVShellDataImpl {
public:
    SHELL* shell = nullptr;
    KRV::krv_array<WIRE*> wires;
    KRV::krv_array<FACE*> faces;
    std::vector<IFaceData*> faceData;
};

namespace {
// Only the presence of an attribute matters, not its value. A lookup that finds nothing, for
// whatever reason, reads as absent.
bool HasNamedAttribute(SHELL* shell, char const* name) {
    KRV::krv_array<KRV::named_attribute> found;
    outcome o = ZKI_GENERIC_NAMED_ATTRIB::find(shell, name, found);
    o.set_checked();
    return !found.empty();
}
}  // namespace

KRVShellData::KRVShellData(SHELL* shell, IBaseData const* owner)
    : KRVEntityData<IShellData>(owner), m_impl(std::make_unique<KRVShellDataImpl>()) {
    m_impl->shell = shell;
    if (shell) {
        ZKI_QUERY::get_wires(shell, m_impl->wires).set_checked();
        ZKI_QUERY::get_faces(shell, m_impl->faces).set_checked();
    }
    // One null slot per face, sized after the face list is filled, so that both share the same
    // index.
    m_impl->faceData.assign(m_impl->faces.size(), nullptr);
}

KRVShellData::~KRVShellData() = default;

ENTITY* KRVShellData::GetEntity() const { return m_impl->shell; }

DataReturnCodeEnum KRVShellData::NumberOfWires(int& count) const {
    count = NumericConverter::SizeToInt(m_impl->wires.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVShellData::Wire(int index, IWireData*& wire) const {
    // Nulled first, so a bad index returns kDataFailure with no pointer left to misuse.
    wire = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_impl->wires.size()) return kDataFailure;
    wire = new KRVWireData(m_impl->wires[static_cast<std::size_t>(index)], this);
    return kDataSuccess;
}

DataReturnCodeEnum KRVShellData::NumberOfFaces(int& count) const {
    count = NumericConverter::SizeToInt(m_impl->faces.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVShellData::Face(int index, IFaceData*& face) const {
    face = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_impl->faces.size()) return kDataFailure;
    IFaceData*& slot = m_impl->faceData[static_cast<std::size_t>(index)];
    if (!slot) slot = new KRVFaceData(m_impl->faces[static_cast<std::size_t>(index)], this);
    face = slot;
    return kDataSuccess;
}

// Answers false for any index, without a range check; the sense of a face is available from the
// face adapter's Reversed.
DataReturnCodeEnum KRVShellData::IsFaceReversed(int, bool& reversed) const {
    reversed = false;
    return kDataSuccess;
}

// The external tag is tested first and wins if a shell carries both. A shell with neither gives
// kShellTypeNone, so callers need a case for the unknown kind.
ShellTypeEnum KRVShellData::ShellType_ex() const {
    if (HasNamedAttribute(m_impl->shell, "GVX_ExternalShell")) return kShellTypeExternal;
    if (HasNamedAttribute(m_impl->shell, "GVX_InternalShell")) return kShellTypeInternal;
    return kShellTypeNone;
}

DataReturnCodeEnum KRVShellData::IsSheet_ex(bool& sheet) const {
    sheet = KRV::SHELL_const_xs(m_impl->shell).is_sheet();
    return kDataSuccess;
}

FACE* KRVShellData::Face(std::size_t index) const {
    // Callers outside may pass any index: past the list there is no face.
    return index < m_impl->faces.size() ? m_impl->faces[index] : nullptr;
}

}  // namespace GVX

#pragma once
// KRVShellData: a kernel SHELL as framework shell data (its faces, wires and kind).

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVEntityData.h>

#include <gvx/ITopologyData.h>

#include <cstddef>
#include <memory>

class SHELL;
class FACE;

namespace GVX {

class KRVShellDataImpl;

// Faces and wires listed once at construction; one face adapter kept per index, a new
// wire adapter on every request.
class GVXKRV_EXPORT KRVShellData : public KRVEntityData<IShellData> {
public:
    KRVShellData(SHELL* shell, IBaseData const* owner);
    ~KRVShellData() override;
    KRVShellData(KRVShellData const&) = delete;
    KRVShellData& operator=(KRVShellData const&) = delete;

    DataReturnCodeEnum NumberOfWires(int& count) const override;
    DataReturnCodeEnum Wire(int index, IWireData*& wire) const override;
    DataReturnCodeEnum NumberOfFaces(int& count) const override;
    DataReturnCodeEnum Face(int index, IFaceData*& face) const override;
    // False for every face.
    DataReturnCodeEnum IsFaceReversed(int index, bool& reversed) const override;
    // From the shell tags: "GVX_ExternalShell" present 1, else "GVX_InternalShell" 2,
    // else 0; only presence counts, not the value.
    ShellTypeEnum ShellType_ex() const override;
    DataReturnCodeEnum IsSheet_ex(bool& sheet) const override;

    // The kernel face at that index of the face list; null at or past the count.
    FACE* Face(std::size_t index) const;

protected:
    ENTITY* GetEntity() const override;

private:
    std::unique_ptr<KRVShellDataImpl> m_impl;
};

}  // namespace GVX

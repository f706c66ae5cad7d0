#pragma once
// KRVLumpData and KRVWireData: a kernel LUMP and WIRE as framework lump and wire data.

#include <gvxkrv/KRVEntityData.h>

#include <gvx/ITopologyData.h>
#include <krv/containers.h>

#include <vector>

class LUMP;
class SHELL;
class WIRE;
class COEDGE;

namespace GVX {

// Shells listed once at construction; one shell adapter kept per index.
class KRVLumpData : public KRVEntityData<ILumpData> {
public:
    KRVLumpData(LUMP* lump, IBaseData const* owner);
    ~KRVLumpData() override;

    DataReturnCodeEnum NumberOfShells(int& count) const override;
    DataReturnCodeEnum Shell(int index, IShellData*& shell) const override;

protected:
    ENTITY* GetEntity() const override;

private:
    LUMP* m_lump;
    KRV::krv_array<SHELL*> m_shells;
    mutable std::vector<IShellData*> m_shellData;
};

// Coedges listed once at construction; a new coedge adapter on every request.
class KRVWireData : public KRVEntityData<IWireData> {
public:
    KRVWireData(WIRE* wire, IBaseData const* owner);
    ~KRVWireData() override;

    DataReturnCodeEnum NumberOfCoEdges(int& count) const override;
    DataReturnCodeEnum CoEdge(int index, ICoEdgeData*& coedge) const override;

protected:
    ENTITY* GetEntity() const override;

private:
    WIRE* m_wire;
    KRV::krv_array<COEDGE*> m_coedges;
};

}  // namespace GVX

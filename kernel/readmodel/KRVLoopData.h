#pragma once
// KRVLoopData: a kernel LOOP as framework loop data (its coedges and whether it is outer).

#include <gvxkrv/KRVEntityData.h>

#include <gvx/ITopologyData.h>
#include <krv/containers.h>

#include <vector>

class LOOP;
class COEDGE;

namespace GVX {

// Coedges listed once at construction in loop order; one coedge adapter kept per index.
class KRVLoopData : public KRVEntityData<ILoopData> {
public:
    KRVLoopData(LOOP* loop, IBaseData const* owner);
    ~KRVLoopData() override;

    DataReturnCodeEnum NumberOfCoEdges(int& count) const override;
    DataReturnCodeEnum CoEdge(int index, ICoEdgeData*& coedge) const override;
    // The kernel's classification; kDataFailure (flag false) when the kernel cannot tell.
    DataReturnCodeEnum IsOuter(bool& outer) const override;

protected:
    ENTITY* GetEntity() const override;

private:
    LOOP* m_loop;
    KRV::krv_array<COEDGE*> m_coedges;
    mutable std::vector<ICoEdgeData*> m_coedgeData;
};

}  // namespace GVX

// Topology data interfaces: destructors and the framework's defaults.
#include <gvx/ITopologyData.h>

namespace GVX {

IBodyData::~IBodyData() = default;
ILumpData::~ILumpData() = default;
IShellData::~IShellData() = default;
IWireData::~IWireData() = default;
IFaceData::~IFaceData() = default;
ILoopData::~ILoopData() = default;
ICoEdgeData::~ICoEdgeData() = default;
IEdgeData::~IEdgeData() = default;
IVertexData::~IVertexData() = default;

// The loop type stays unwritten, so the return code must be checked first.
DataReturnCodeEnum ILoopData::LoopType_ex(LoopTypeEnum&) const { return kDataNotProvided; }

// Callable on a const edge: the flag can change through a pointer or reference that otherwise
// allows no modification.
void IEdgeData::SetNonMergeable(bool nonMergeable) const { m_nonMergeable = nonMergeable; }

}  // namespace GVX

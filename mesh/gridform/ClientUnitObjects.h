#pragma once

// Definitions, not declarations: each translation unit that includes this header
// gets its own set of the client layer's constant objects, built at load in the
// order below and released at unload in reverse. Exactly two units include it:
// the mesh converter (mesh/RIvidavUtil.cpp) and the crease operation
// (mesh/gridform/CreaseOperation.cpp). Nothing reads these objects; they belong
// to the layer's load and unload sequence (a comb per unit, the released
// constants, the network-instance handle, and the first requests of the debug
// streams). Client code that needs the null instance uses SurfInst(), a counted
// copy of the same null handle.

#include "mesh/gridform/ClientPlane.h"
#include "mesh/gridform/DebugStreams.h"
#include "mesh/gridform/Handles.h"
#include "mesh/gridform/TopoElement.h"

#include <cstdint>
#include <limits>

namespace gridform {
namespace {

class UnitComb {
public:
    UnitComb() : m_comb(gridform_createComb(-1, 0.0)) {}
    ~UnitComb() {
        if (m_comb != 0) {
            gridform_destroyComb(m_comb);
            m_comb = 0;
        }
    }
    UnitComb(UnitComb const&) = delete;
    UnitComb& operator=(UnitComb const&) = delete;

private:
    gridform_Comb m_comb;
};

// 32 bytes: a position no surface has, and a counted copy of the null instance.
struct InvalidPositionConstant {
    double u = std::numeric_limits<double>::max();
    double v = std::numeric_limits<double>::max();
    std::int32_t face = -1;
    std::int32_t spoke = -1;
    SurfInst instance;
};
static_assert(sizeof(InvalidPositionConstant) == 32, "invalid position constant is 32 bytes");

// 40 bytes: the origin, no element, the null instance.
struct InvalidPointConstant {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::int32_t element = 0;
    std::int32_t kind = -1;
    SurfInst instance;
};
static_assert(sizeof(InvalidPointConstant) == 40, "invalid point constant is 40 bytes");

class UnitNetInstance {
public:
    UnitNetInstance() = default;
    ~UnitNetInstance() { gridform_CNetInst_decRefCount(m_handle); }
    UnitNetInstance(UnitNetInstance const&) = delete;
    UnitNetInstance& operator=(UnitNetInstance const&) = delete;

private:
    gridform_CNetInst m_handle = 0;
};

[[maybe_unused]] UnitComb const unitComb;
[[maybe_unused]] SurfInst const NullSurfInst = SurfInst::Adopt(0);
[[maybe_unused]] ClientPlane const unitDefaultPlane;
[[maybe_unused]] TopoElement const unitInvalidTopoElement;
[[maybe_unused]] TopoElement const unitInvalidElements[5] = {
    {NullSurfInst, -1, 0}, {NullSurfInst, -1, 0}, {NullSurfInst, -1, 0}, {NullSurfInst, -1, 0}, {NullSurfInst, -1, 0}};
[[maybe_unused]] InvalidPositionConstant const unitInvalidPositions[2] = {{}, {}};
[[maybe_unused]] InvalidPointConstant const unitInvalidPoint;
[[maybe_unused]] UnitNetInstance const unitNetInstance;

[[maybe_unused]] std::ostream* const unitDebugOutStream = &debug::DebugOutStream();
[[maybe_unused]] debug::LockedDebugStream* const unitLockedDebugOutStream = &debug::LockedDebugOutStream();
[[maybe_unused]] std::ostream* const unitDebugLogStream = &debug::DebugLogStream();
[[maybe_unused]] debug::LockedDebugStream* const unitLockedDebugLogStream = &debug::LockedDebugLogStream();

}  // namespace
}  // namespace gridform

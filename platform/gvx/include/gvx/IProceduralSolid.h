#pragma once
// The framework's procedural solid object: its procedural data, unit and tolerance.

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/Units.h>

namespace GVX {

class IProceduralBodyData;

// A solid described by procedural data. A solid object may also be an IBrep
// (found by dynamic cast), which then gives its linear tolerance.
class GVX_API IProceduralSolid {
public:
    virtual ~IProceduralSolid();
    // The procedural data (null when there is none); the solid keeps it.
    virtual IProceduralBodyData const* ProceduralBodyData() const = 0;
    // Writes the unit of the data's lengths and answers kValueSpecified, or
    // answers kValueNotSpecified and leaves it alone.
    virtual IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const = 0;
    // Whether the solid was built from several pieces (framework bookkeeping).
    virtual bool IsComposite() const;
    // The solid's own modelling tolerance, in its length unit.
    virtual IsValueSpecifiedEnum Tolerance(double& tolerance) const = 0;
};

}  // namespace GVX

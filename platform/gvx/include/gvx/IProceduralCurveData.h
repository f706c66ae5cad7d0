#pragma once
// IProceduralCurveData: a curve data object that also has a procedural description,
// reached from its curve data by cross cast.

#include <gvx/Enums.h>
#include <gvx/Export.h>

namespace GVX {

class ICurveData;
class Matrix3d;

class GVX_API IProceduralCurveData {
public:
    virtual ~IProceduralCurveData();
    // The procedural data (a clothoid, gradient or segmented reference), owned by
    // the object that answers.
    virtual ICurveData* ProceduralCurveData() const = 0;
    // The placement of the procedural curve.
    virtual DataReturnCodeEnum Position(Matrix3d& position) const = 0;
};

}  // namespace GVX

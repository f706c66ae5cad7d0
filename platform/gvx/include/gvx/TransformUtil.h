#pragma once

#include <gvx/Export.h>
#include <gvx/Matrix3d.h>
#include <gvx/Units.h>

namespace GVX {

// Placements and unit changes. The unit factor from `from` to `to` is
// UnitUtil::ScaleFactorToCM(from) / UnitUtil::ScaleFactorToCM(to); a factor of
// exactly 1 changes nothing.
class GVX_API TransformUtil {
public:
    static double UnitScaleFactor(UnitTypeEnum from, UnitTypeEnum to);

    // The placement followed by the uniform scaling from `from` to `to`: the
    // result maps the placement's local coordinates to world coordinates in
    // unit `to`. With a factor of 1 the result is a copy of the placement (so it
    // may hold no transform); a null placement counts as one holding none.
    static Matrix3d UnitScaleTransform(Matrix3d const& placement, UnitTypeEnum from, UnitTypeEnum to);
    static Matrix3d UnitScaleTransform(Matrix3d const* placement, UnitTypeEnum from, UnitTypeEnum to);

    // The placement for geometry that itself was rescaled from `from` to `to`:
    // only the translation is multiplied by the factor. A null placement, or one
    // holding no transform, gives a placement holding none.
    static Matrix3d UnitScaleTranslate(Matrix3d const* placement, UnitTypeEnum from, UnitTypeEnum to);

    // `first` followed by `second`. Two placements holding none give one holding
    // none; when only one holds a transform the result is a copy of it. Null
    // counts as holding none.
    static Matrix3d ConcatenateTransforms(Matrix3d const* first, Matrix3d const* second);
    static Matrix3d ConcatenateTransforms(Matrix3d const& first, Matrix3d const& second);
};

}  // namespace GVX

/*
 * Converts placements between length units and chains them. A placement may be a null pointer or a
 * Matrix3d that holds no Transf, and both count as the identity.
 */
#include <gvx/TransformUtil.h>

namespace GVX {

// Going through centimetres, inch to millimetre gives 2.54 / 0.1, about 25.4.
double TransformUtil::UnitScaleFactor(UnitTypeEnum from, UnitTypeEnum to) {
    return UnitUtil::ScaleFactorToCM(from) / UnitUtil::ScaleFactorToCM(to);
}

Matrix3d TransformUtil::UnitScaleTransform(Matrix3d const& placement, UnitTypeEnum from, UnitTypeEnum to) {
    double const factor = UnitScaleFactor(from, to);
    if (factor == 1.0) return placement;
    Transf const scale = Transf::MakeScaling(factor);
    Transf const* held = placement.GVXTransf();
    // The scale is multiplied on the right and so acts after the placement, which scales its
    // translation as well.
    return Matrix3d(held ? *held * scale : scale);
}

Matrix3d TransformUtil::UnitScaleTransform(Matrix3d const* placement, UnitTypeEnum from, UnitTypeEnum to) {
    return UnitScaleTransform(placement ? *placement : Matrix3d(), from, to);
}

Matrix3d TransformUtil::UnitScaleTranslate(Matrix3d const* placement, UnitTypeEnum from, UnitTypeEnum to) {
    if (!placement || !placement->GVXTransf()) return Matrix3d();
    double const factor = UnitScaleFactor(from, to);
    if (factor == 1.0) return *placement;
    Transf const& t = *placement->GVXTransf();
    // Only the translation changes unit; the matrix and scaling stay, so the existing flags remain
    // valid and are passed on.
    return Matrix3d(Transf(t.Affine(), t.Translation() * factor, t.Scaling(), t.Rotate(), t.Reflect(), t.Shear()));
}

Matrix3d TransformUtil::ConcatenateTransforms(Matrix3d const* first, Matrix3d const* second) {
    Transf const* a = first ? first->GVXTransf() : nullptr;
    Transf const* b = second ? second->GVXTransf() : nullptr;
    if (!a && !b) return Matrix3d();
    if (!b) return Matrix3d(*a);
    if (!a) return Matrix3d(*b);
    // The first transform acts on a point before the second.
    return Matrix3d(*a * *b);
}

Matrix3d TransformUtil::ConcatenateTransforms(Matrix3d const& first, Matrix3d const& second) {
    return ConcatenateTransforms(&first, &second);
}

}  // namespace GVX

// GVXSpiral and GVXClothoid: a placement and an approximating NURBS curve that answers
// the geometry; the clothoid adds its constant.
#include <gvxkrv/GVXSpiral.h>

#include <gvx/Matrix3d.h>
#include <gvxkrv/GVXNurbsCurve.h>

namespace GVX {

// Represents a spiral by a placement matrix and a NURBS curve that approximates it. Range,
// closure, validity and end points come from the NURBS curve alone, while the placement is only
// stored, transformed and handed back. GVXClothoid derives from GVXSpiral and keeps its constant
// in a second impl of its own, so copying and assigning a clothoid has to handle both levels.
class GVXSpiralImpl {
public:
    GVXSpiralImpl() = default;
    GVXSpiralImpl(Matrix3d const& placement, INurbsCurveData* approximation)
        : position(placement), nurbs(approximation) {}

    Matrix3d position;
    GVXNurbsCurve nurbs;
};

class GVXClothoidImpl {
public:
    double constant = 0.0;
};

GVXSpiral::GVXSpiral() : m_impl(std::make_unique<GVXSpiralImpl>()) {}
GVXSpiral::GVXSpiral(Matrix3d const& position, INurbsCurveData* approximation)
    : m_impl(std::make_unique<GVXSpiralImpl>(position, approximation)) {}
GVXSpiral::GVXSpiral(GVXSpiral const& other)
    : GVXCurve(other), m_impl(std::make_unique<GVXSpiralImpl>(*other.m_impl)) {}

GVXSpiral& GVXSpiral::operator=(GVXSpiral const& other) {
    // Copies into the existing impl, so references obtained earlier from Position and NurbsCurve
    // remain usable and show the new content.
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXSpiral::~GVXSpiral() = default;

Matrix3d const& GVXSpiral::Position() const { return m_impl->position; }
GVXNurbsCurve& GVXSpiral::NurbsCurve() { return m_impl->nurbs; }
GVXNurbsCurve const& GVXSpiral::NurbsCurve() const { return m_impl->nurbs; }
void GVXSpiral::ParameterRange(double& t0, double& t1) const { m_impl->nurbs.ParameterRange(t0, t1); }
bool GVXSpiral::Closed() const { return m_impl->nurbs.Closed(); }
bool GVXSpiral::Periodic() const { return m_impl->nurbs.Periodic(); }
bool GVXSpiral::IsValid() const { return m_impl->nurbs.IsValid(); }
GVXPoint GVXSpiral::StartPoint() const { return m_impl->nurbs.StartPoint(); }
GVXPoint GVXSpiral::EndPoint() const { return m_impl->nurbs.EndPoint(); }

void GVXSpiral::ApplyTransform(Matrix3d const& m) {
    // The placement and the curve are separate data, so both must take the same transform. With
    // only one updated, Position would no longer match the geometry that the end points report.
    m_impl->position.Transform(m);
    m_impl->nurbs.ApplyTransform(m);
}

GVXClothoid::GVXClothoid() : m_impl(std::make_unique<GVXClothoidImpl>()) {}
// GVXClothoidImpl has no constructor taking a double, so braces build a temporary that make_unique
// then copies or moves from.
GVXClothoid::GVXClothoid(double constant, Matrix3d const& position, INurbsCurveData* approximation)
    : GVXSpiral(position, approximation), m_impl(std::make_unique<GVXClothoidImpl>(GVXClothoidImpl{constant})) {}
GVXClothoid::GVXClothoid(GVXClothoid const& other)
    : GVXSpiral(other), m_impl(std::make_unique<GVXClothoidImpl>(*other.m_impl)) {}

GVXClothoid& GVXClothoid::operator=(GVXClothoid const& other) {
    if (this != &other) {
        // The base call copies the placement and the curve. The m_impl named on the next line is
        // the clothoid's own and carries just the constant, so without this call the constant
        // would change while the geometry stayed as it was.
        GVXSpiral::operator=(other);
        *m_impl = *other.m_impl;
    }
    return *this;
}

GVXClothoid::~GVXClothoid() = default;

double GVXClothoid::ClothoidConstant() const { return m_impl->constant; }
// IsValid looks at the NURBS curve only, so the constant has no say in whether a clone is made.
GVXCurve* GVXClothoid::Clone() const { return IsValid() ? new GVXClothoid(*this) : nullptr; }

}  // namespace GVX

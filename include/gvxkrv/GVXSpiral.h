#pragma once
// GVXSpiral, the abstract spiral (a placement and an approximating NURBS curve), and
// GVXClothoid, the spiral with a clothoid constant.

#include <gvxkrv/GVXCurve.h>

#include <memory>

namespace GVX {

class GVXClothoidImpl;
class GVXNurbsCurve;
class GVXSpiralImpl;
class INurbsCurveData;

class GVXKRV_EXPORT GVXSpiral : public GVXCurve {
public:
    ~GVXSpiral() override;

    Matrix3d const& Position() const;
    // The approximation, owned by the spiral.
    GVXNurbsCurve& NurbsCurve();
    GVXNurbsCurve const& NurbsCurve() const;

    // Answered by the approximation.
    void ParameterRange(double& t0, double& t1) const override;
    bool Closed() const override;
    bool Periodic() const override;
    bool IsValid() const override;
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;
    // Moves the placement and the approximation.
    void ApplyTransform(Matrix3d const& m) override;

protected:
    GVXSpiral();
    // Reads the approximation (only reads it); null throws the NURBS constructor's
    // "GVXNurbsCurveImpl::GVXNurbsCurveImpl: pCurveDI is null.".
    GVXSpiral(Matrix3d const& position, INurbsCurveData* approximation);
    GVXSpiral(GVXSpiral const& other);
    GVXSpiral& operator=(GVXSpiral const& other);

private:
    std::unique_ptr<GVXSpiralImpl> m_impl;
};

class GVXKRV_EXPORT GVXClothoid : public GVXSpiral {
public:
    GVXClothoid();
    GVXClothoid(double constant, Matrix3d const& position, INurbsCurveData* approximation);
    GVXClothoid(GVXClothoid const& other);
    GVXClothoid& operator=(GVXClothoid const& other);
    ~GVXClothoid() override;

    double ClothoidConstant() const;

    GVXCurve* Clone() const override;
    // The calculated clothoid data over this clothoid and its approximation.
    // Implemented beside its adapter, in curves/GVXSpiralData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;

private:
    std::unique_ptr<GVXClothoidImpl> m_impl;
};

}  // namespace GVX

#pragma once
// ICurve: the framework's curve object, a geometric object whose geometry is a list
// of curve data.

#include <cstddef>

#include <gvx/Export.h>
#include <gvx/IBrep.h>
#include <gvx/IGeometry.h>

namespace GVX {

class ICurveData;

class GVX_API ICurve : public IGeometry, public ISubEntityStyles {
public:
    ~ICurve() override;

    virtual std::size_t CurveDICount() const = 0;
    // Curve data i (borrowed from the object; may be null).
    virtual ICurveData* CurveDI(std::size_t i) const = 0;
    // Graphic product manufacturing information; the framework's objects answer false.
    virtual bool IsGraphicPMI_ex() const;
    // The framework's objects keep no sub-entity styles: null.
    SubEntityToStylesMap* StylesMap() const override;
};

}  // namespace GVX

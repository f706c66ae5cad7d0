#pragma once
// Private: the half-space converters, KRVHalfSpaceToBodyConverter (a visitor over the
// three half-space kinds) and KRVHalfSpaceSurfaceToBodyConverter (a visitor over the
// base surface, planes only) (procedural/KRVHalfSpaceToBodyConverter.cpp).

#include <gvx/ISurfaceData.h>
#include <gvx/Matrix3d.h>
#include <gvx/ProceduralBodyDataVisitor.h>
#include <gvx/Units.h>
#include <gvx/Vector.h>
#include <krv/values.h>

#include <memory>

#include "procedural/KRVHalfSpaceUtil.h"

class BODY;

namespace GVX {

class EventManager;
class ICurveData;
class KRVConversionSettings;

using HalfSpaceBodyPtr = std::unique_ptr<BODY, KRVOwnStreamBodyDeleter>;

// A half space as a finite block over the caller's box, cut down to its enclosure or
// to the prism over its boundary. Lives for one conversion.
class KRVHalfSpaceToBodyConverter : public ProceduralBodyDataVisitor {
public:
    // The box is the per-axis range of the two corners, taken to the kernel unit.
    KRVHalfSpaceToBodyConverter(IHalfSpaceData const* halfSpace, UnitTypeEnum unit, Position const& corner1,
                                Position const& corner2, UnitTypeEnum boxUnit, double pointTolerance,
                                KRVConversionSettings const* settings, EventManager const* eventManager);
    ~KRVHalfSpaceToBodyConverter() override;

    // The block of the half space's kind (the caller owns it, alone in its stream) or null;
    // the converter is left empty.
    BODY* ConvertToKRVBody();

    using ProceduralBodyDataVisitor::Visit;
    void Visit(IPolygonalBoundedHalfSpaceData const* data) override;
    void Visit(IBoxedHalfSpaceData const* data) override;
    void Visit(IHalfSpaceData const* data) override;

    // The prism over the closed boundary curve (placed, in the half space's unit) reaching
    // through the whole box on both sides of the curve's plane; `scale` is the half
    // space's unit in centimetres. Alone in a stream of its own, or null after a warning.
    BODY* ExtrudeProfile(ICurveData const* curve, Matrix3d const* placement, double scale);

private:
    // The block of the plain half space (through its base surface), or null.
    HalfSpaceBodyPtr PlainBlock(IHalfSpaceData const* data) const;
    // The result becomes the block cut down to the bound, or null after `failure`.
    void CutDown(HalfSpaceBodyPtr const& block, HalfSpaceBodyPtr const& bound, char const* failure);

    HalfSpaceBodyPtr m_body;
    IHalfSpaceData const* m_halfSpace;
    KRVConversionSettings const* m_settings;
    EventManager const* m_eventManager;
    KRV::box m_box;
    double m_pointTolerance;
    UnitTypeEnum m_unit;
    UnitTypeEnum m_boxUnit;
};

// The block of a half space over its base surface; surfaces other than planes give none.
class KRVHalfSpaceSurfaceToBodyConverter : public SurfaceDataVisitor {
public:
    // `box` is already in the kernel unit; `unit` is the half space's.
    KRVHalfSpaceSurfaceToBodyConverter(IHalfSpaceData const* halfSpace, EventManager const* eventManager,
                                       KRV::box const& box, UnitTypeEnum unit);
    ~KRVHalfSpaceSurfaceToBodyConverter() override;

    // Lets the half space's base surface accept the converter and hands out its block.
    BODY* ConvertToKRVBody();

    using SurfaceDataVisitor::Visit;
    void Visit(IPlaneData* data) override;

private:
    HalfSpaceBodyPtr m_body;
    IHalfSpaceData const* m_halfSpace;
    EventManager const* m_eventManager;
    KRV::box m_box;
    UnitTypeEnum m_unit;
    double m_centre[3] = {0.0, 0.0, 0.0};
    double m_normal[3] = {0.0, 0.0, 0.0};
    bool m_agreement = false;
};

}  // namespace GVX

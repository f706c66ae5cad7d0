// Builders of framework data for the procedural tests.
#include "ProceduralData.h"

namespace ProceduralData {

// Runs through the four corners and back to the first, so the end points coincide as well as the
// closed flag being set. With x0 < x1 and y0 < y1 the order is counter-clockwise: (0, 0, 10, 6)
// gives (0,0), (10,0), (10,6), (0,6), (0,0). As with the other builders, Keep stores the shared
// pointer in the Store and hands out a raw one, which callers must not delete or use after the
// Store is gone.
GVX::ICurveData* Store::Rectangle(double x0, double y0, double x1, double y1) {
    auto p = std::make_shared<GVX::EditablePolyLineData>(std::vector<GVX::Position>{
        {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}});
    p->SetClosed(true);
    return Keep(p);
}

GVX::ICurveData* Store::Circle(double cx, double cy, double r) {
    // The major axis vector (r, 0, 0) carries the radius, and the ratio 1.0 makes the minor axis
    // just as long. The normal +z makes the circle run counter-clockwise.
    auto c = std::make_shared<GVX::EditableEllipseData>(GVX::Position(cx, cy, 0), GVX::Vector(0, 0, 1),
                                                        GVX::Vector(r, 0, 0), 1.0);
    c->SetClosed(true);
    c->SetPeriodic(true);
    return Keep(c);
}

GVX::EditableCurveBoundedProfileWithVoidsData* Store::Profile(GVX::ICurveData* outer,
                                                              std::vector<GVX::ICurveData*> inner) {
    return Keep(std::make_shared<GVX::EditableCurveBoundedProfileWithVoidsData>(outer, std::move(inner)));
}

GVX::EditableCompositeProfileData* Store::Composite(std::vector<GVX::IProfileData const*> components) {
    return Keep(std::make_shared<GVX::EditableCompositeProfileData>(std::move(components)));
}

GVX::EditableExtrudedAreaSolidData* Store::Extrusion(GVX::IProfileData const* profile, GVX::Vector const& v,
                                                     GVX::Matrix3d const& placement) {
    // The solid starts empty and is filled by setters. The vector is stored apart from the
    // placement and is not turned by it here.
    auto d = std::make_shared<GVX::EditableExtrudedAreaSolidData>();
    d->SetSweptArea(profile);
    d->SetExtrusionVector(v);
    d->SetTransform(placement);
    return Keep(d);
}

GVX::EditableRevolvedAreaSolidData* Store::Revolution(GVX::IProfileData const* profile, GVX::Position const& axisStart,
                                                      GVX::UnitVector const& axisDirection, double angle,
                                                      GVX::Matrix3d const& placement) {
    auto d = std::make_shared<GVX::EditableRevolvedAreaSolidData>();
    d->SetSweptArea(profile);
    d->SetAxis(axisStart, axisDirection);
    d->SetRevolveAngle(angle);
    d->SetTransform(placement);
    return Keep(d);
}

}  // namespace ProceduralData

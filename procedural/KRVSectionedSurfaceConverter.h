#pragma once
// Private: the sectioned-surface converter, a surface-data visitor over the converter
// framework (the entries are ProceduralSolidConversionUtil::SectionedSurfaceToKRV).

#include "procedural/KRVProceduralGeometryConverter.h"

#include <gvx/ISurfaceData.h>

namespace GVX {

class ISurfaceData;

// Lets a sectioned surface accept it and hands the bodies its visits add to the
// caller. Sectioned surfaces are visited through the SurfaceDataVisitor slots of
// ISectionedSpineSurfaceData and ISectionedSurfaceData; their lofting worker is not
// part of this converter yet, so those slots keep the framework default (nothing).
// Bodies are never kept per profile.
class KRVSectionedSurfaceConverter : public KRVProceduralGeometryConverter, public SurfaceDataVisitor {
public:
    // brep: the surface's source, for its length unit and tolerance (may be null: the
    // unit is then not specified and the tolerance is kLINEARTOLERANCE).
    KRVSectionedSurfaceConverter(IBrep const* brep, ISurfaceData* surface, KRVConversionSettings const* settings,
                                 EventManager const* eventManager);
    ~KRVSectionedSurfaceConverter() override;

    // The bodies the surface's visit made (empty without a surface); every body goes to
    // the caller.
    std::vector<std::pair<BODY*, std::vector<IProfileData const*>>> Convert();

    IsValueSpecifiedEnum SourceLengthUnit(UnitTypeEnum& unit) const override;
    IBrep const* SourceBrep() const override;

    void Visit(ISectionedSpineSurfaceData* data) override;
    void Visit(ISectionedSurfaceData* data) override;

private:
    IBrep const* m_brep;
    ISurfaceData* m_surface;
};

}  // namespace GVX

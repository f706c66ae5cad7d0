#pragma once
// Private: the procedural solid converter, a visitor dispatching each procedural kind
// to its worker (one source file per worker).

#include "procedural/KRVProceduralGeometryConverter.h"

#include <gvx/ProceduralBodyDataVisitor.h>

namespace GVX {

class IProceduralSolid;

class KRVProceduralSolidConverter : public ProceduralBodyDataVisitor, public KRVProceduralGeometryConverter {
public:
    KRVProceduralSolidConverter(IProceduralSolid const* solid, bool keepBodiesPerProfile,
                                KRVConversionSettings const* settings, EventManager const* eventManager);
    ~KRVProceduralSolidConverter() override;

    // Visits the solid's data (a second time with the solid's own tolerance when the
    // first pass gave nothing and that tolerance is finer); every body goes to the caller.
    std::vector<std::pair<BODY*, std::vector<IProfileData const*>>> Convert();

    IsValueSpecifiedEnum SourceLengthUnit(UnitTypeEnum& unit) const override;
    IBrep const* SourceBrep() const override;

    using ProceduralBodyDataVisitor::Visit;
    void Visit(IExtrudedAreaSolidData const* data) override;

    // Worker of extruded area solids (ConvertExtrudedAreaSolidData.cpp).
    bool ConvertExtrudedAreaSolidDataToKRVBody(IExtrudedAreaSolidData const* data, UTF8String& error);

private:
    // Runs a worker and posts its error text when it answers false.
    template <class Data, class Worker>
    void RunWorker(Data const* data, Worker worker);

    IProceduralSolid const* m_solid;
};

}  // namespace GVX

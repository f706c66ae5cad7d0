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
    void Visit(ISphereSolidData const* data) override;
    void Visit(IPyramidSolidData const* data) override;
    void Visit(ICylinderSolidData const* data) override;
    void Visit(IConeSolidData const* data) override;
    void Visit(IBlockSolidData const* data) override;
    void Visit(IExtrudedAreaSolidData const* data) override;

    // Worker of extruded area solids (ConvertExtrudedAreaSolidData.cpp).
    bool ConvertExtrudedAreaSolidDataToKRVBody(IExtrudedAreaSolidData const* data, UTF8String& error);

    // Workers of the primitive solids, each built in its local frame and then placed
    // (ConvertPrimitiveSolidData.cpp).
    bool ConvertBlockSolidDataToKRVBody(IBlockSolidData const* data, UTF8String& error);
    bool ConvertCylinderSolidDataToKRVBody(ICylinderSolidData const* data, UTF8String& error);
    bool ConvertConeSolidDataToKRVBody(IConeSolidData const* data, UTF8String& error);
    bool ConvertSphereSolidDataToKRVBody(ISphereSolidData const* data, UTF8String& error);
    bool ConvertPyramidSolidDataToKRVBody(IPyramidSolidData const* data, UTF8String& error);
    // A solid along z from 0 to height with an elliptic bottom section and the top
    // radius (0: a cone); null after a warning of role 0 when the kernel refuses.
    static BODY* CreateKRVCylinderOrConeBody(double bottomMajorRadius, double bottomMinorRadius, double topRadius,
                                             double height, EventManager const* eventManager);
    // The pyramid on [0, width] x [0, depth] with its apex at (width/2, depth/2,
    // height), built face by face; null with the kernel's message in `error`.
    static BODY* CreateKRVPyramidBody(double width, double depth, double height, UTF8String& error);

private:
    // Runs a worker and posts its error text when it answers false.
    template <class Data, class Worker>
    void RunWorker(Data const* data, Worker worker);

    IProceduralSolid const* m_solid;
};

}  // namespace GVX

#pragma once
// Private: the procedural solid converter, a visitor dispatching each procedural kind
// to its worker (one source file per worker).

#include "procedural/KRVProceduralGeometryConverter.h"

#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvx/Interval.h>
#include <gvx/ProceduralBodyDataVisitor.h>
#include <gvx/Vector.h>
#include <krv/containers.h>
#include <krv/values.h>

#include <memory>
#include <optional>

class FACE;
class HISTORY_STREAM;
class curve;

namespace GVX {

class ICurveData;
class IProceduralSolid;
class TrimmedCurveData;
struct LoftSection;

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
    void Visit(ISweptDiskSolidData const* data) override;
    void Visit(ISurfaceCurveSweptAreaSolidData const* data) override;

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

    void Visit(IRevolvedAreaSolidData const* data) override;
    // Worker of revolved area solids and its face split (ConvertRevolvedAreaSolidData.cpp).
    bool ConvertRevolvedAreaSolidDataToKRVBody(IRevolvedAreaSolidData const* data, UTF8String& error);
    // Replaces each face that the axis crosses by its pieces on either side of it (the
    // profile kept with each); a face that cannot be split is left out.
    static void SplitFacesIntersectingAxisOfRevolution(std::vector<KRVProfileDataUtil::FaceWithProfile>& faces,
                                                       Position const& axisStart, UnitVector const& axisDirection,
                                                       double tolerance, EventManager const* eventManager);
    // A free straight segment of the axis across the face's extent (a tenth longer at
    // each end), or null when the axis misses the face; the caller destroys it.
    static curve* FindIntersectAxisCurveSegment(KRV::position const& axisPoint, KRV::unit_vector const& axisDirection,
                                                FACE* face, double tolerance, EventManager const* eventManager);
    // The face's pieces when cut along the segment (slivers thinner than the tolerance
    // dropped), each the face of a sheet of its own; false after a posted failure.
    // `cut` (when given) tells whether the segment divided the face at all.
    static bool FindSplitKRVFaces(curve* segment, FACE* face, std::vector<FACE*>& out, double tolerance,
                                  IProfileData const* profile, EventManager const* eventManager, bool* cut = nullptr);

    void Visit(IExtrudedAreaSolidTaperedData const* data) override;
    void Visit(ISectionedSolidHorizontalData const* data) override;
    void Visit(ISectionedSpineSolidData const* data) override;
    // Worker of tapered extrusions and its loft (ConvertExtrudedAreaSolidTaperedData.cpp).
    bool ConvertExtrudedAreaSolidTaperedDataToKRVBody(IExtrudedAreaSolidTaperedData const* data, UTF8String& error);
    // One solid loft between the sections, or null with the kernel's reason in `error`.
    BODY* LoftBetweenSections(LoftSection const& start, LoftSection const& end, UTF8String& error);

    // Workers of swept disks and surface-curve swept areas, and their steps
    // (ConvertSweptSolidData.cpp).
    bool ConvertSweptDiskSolidDataToKRVBody(ISweptDiskSolidData const* data, UTF8String& error);
    bool ConvertSurfaceCurveSweptAreaSolidDataToKRVBody(ISurfaceCurveSweptAreaSolidData const* data,
                                                        UTF8String& error);
    // Circles of the radii square to the curve at its start, as faces in `target`.
    static std::vector<FACE*> MakeDiskFaces(curve const* startCurve, double radius,
                                            std::optional<double> const& innerRadius, HISTORY_STREAM* target,
                                            EventManager const* eventManager, Import::ImportSettings* importSettings);
    static bool ExtractSweptAreaProfileData(ISweptAreaSolidData const* data, UTF8String& error,
                                            IProfileData const*& profile, Matrix3d& placement);

private:
    // Reads one value through the data's getter; a failing getter leaves `text` as the error.
    template <class Data, class Owner, class Value>
    static bool ReadValue(Data const* data, DataReturnCodeEnum (Owner::*getter)(Value&) const, Value& value,
                          char const* text, UTF8String& error) {
        if ((data->*getter)(value) == kDataSuccess) return true;
        error = text;
        return false;
    }

    // Runs a worker and posts its error text when it answers false.
    template <class Data, class Worker>
    void RunWorker(Data const* data, Worker worker);

    bool MakeDirectrixWire(ICurveData const* directrix, std::optional<Interval> const& range, HISTORY_STREAM* stream,
                           Import::ImportSettings& importSettings, std::unique_ptr<TrimmedCurveData>& trimmed,
                           BODY*& wire, KRV::krv_array<curve*>& curves, UTF8String& error);

    IProceduralSolid const* m_solid;
};

}  // namespace GVX

// The surface import adapters of the framework's surface kinds: plain forwarding, the
// plane's closure, the NURBS original-surface answers and the child surfaces and curves.
#include <gvxkrv/KRVConversionDataUtility.h>
#include <gvxkrv/KRVConversionSurfaceKindData.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// One child entry (a curve or a surface) is all the kinds with a child keep.
class KRVConversionSurfaceKindImpl : public detail::AdapterMemory {
public:
    // Set by KRVConversionRevolvedSurfaceData::Curve alone. It starts null, and SingleChild gets
    // it by reference as the place to keep the profile curve's adapter between calls.
    CurveDataInterface* m_curve = nullptr;
    // Set by KRVConversionOffsetSurfaceData::Surface alone, for the adapter of the surface being
    // offset. One adapter uses one of the two entries, so the other stays null.
    SurfaceDataInterface* m_surface = nullptr;
};

#define GVXKRV_SURFACE_ADAPTER_LIFE(Name, I)                                  \
    Name::Name(I* data, EntityDataInterface const* owner)                     \
        : KRVConversionSurfaceData(data, owner), m_impl(new KRVConversionSurfaceKindImpl) {} \
    Name::~Name() { delete m_impl; }

// The kinds without child surfaces or curves keep nothing beside the framework object.
#define GVXKRV_SURFACE_LEAF_LIFE(Name, I)                                                   \
    Name::Name(I* data, EntityDataInterface const* owner) : KRVConversionSurfaceData(data, owner) {} \
    Name::~Name() = default;

// Defines a const getter that calls the framework method of the same name and maps its return
// code. Params and Args carry their own parentheses, so the commas inside them do not split the
// macro arguments. Outputs go to the framework by reference and are not altered here.
#define GVXKRV_FORWARD(Name, Op, Params, Args) \
    EntityDataInterface::errCode Name::Op Params const { return ToErrCode(this->m_data->Op Args); }

// The same for a framework method under another name: with Op OriginDir and Getter
// OriginDirection, the adapter's OriginDir calls m_data->OriginDirection.
#define GVXKRV_FORWARD_AS(Name, Op, Getter, Params, Args) \
    EntityDataInterface::errCode Name::Op Params const { return ToErrCode(this->m_data->Getter Args); }

// ---- plane ---------------------------------------------------------------------------
GVXKRV_SURFACE_LEAF_LIFE(KRVConversionPlaneData, IPlaneData)
GVXKRV_FORWARD(KRVConversionPlaneData, Center, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionPlaneData, Normal, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionPlaneData, UAxis, (double& x, double& y, double& z), (x, y, z))

EntityDataInterface::errCode KRVConversionPlaneData::IsClosed(bool& u, bool& v) const {
    // The qualified name calls IPlaneData's own IsClosed without virtual dispatch, so an override
    // in a class derived from it is not reached from here.
    errCode const status = ToErrCode(m_data->GVX::IPlaneData::IsClosed(u, v));
    // The base class answers only when the framework gave none. It receives the same u and v, so
    // its answer replaces whatever the framework call left in them.
    if (status == not_provided) return PlaneDataInterface::IsClosed(u, v);
    // Success and real failures alike go back as mapped; a failure does not fall through to the
    // default.
    return status;
}

// Works as IsClosed does, with its own pair of calls, so one may be answered by the framework and
// the other by the base class.
EntityDataInterface::errCode KRVConversionPlaneData::IsPeriodic(bool& u, bool& v) const {
    // Qualified for the same effect as in IsClosed: IPlaneData's own version runs.
    errCode const status = ToErrCode(m_data->GVX::IPlaneData::IsPeriodic(u, v));
    // Default for a plane whose framework data says nothing about periodicity.
    if (status == not_provided) return PlaneDataInterface::IsPeriodic(u, v);
    // Any status other than not_provided is final.
    return status;
}

// ---- cone ----------------------------------------------------------------------------
GVXKRV_SURFACE_LEAF_LIFE(KRVConversionConeData, IConeData)
GVXKRV_FORWARD(KRVConversionConeData, Center, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionConeData, CenterAxis, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionConeData, MajorAxis, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionConeData, EllipticRatio, (double& ratio), (ratio))
GVXKRV_FORWARD(KRVConversionConeData, ConeAngle, (double& angle), (angle))

// ---- sphere --------------------------------------------------------------------------
GVXKRV_SURFACE_LEAF_LIFE(KRVConversionSphereData, ISphereData)
GVXKRV_FORWARD(KRVConversionSphereData, Radius, (double& radius), (radius))
GVXKRV_FORWARD(KRVConversionSphereData, Center, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD_AS(KRVConversionSphereData, OriginDir, OriginDirection, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD_AS(KRVConversionSphereData, PoleDir, PoleDirection, (double& x, double& y, double& z), (x, y, z))

// ---- torus ---------------------------------------------------------------------------
GVXKRV_SURFACE_LEAF_LIFE(KRVConversionTorusData, ITorusData)
GVXKRV_FORWARD(KRVConversionTorusData, Center, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionTorusData, CenterAxis, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionTorusData, MajorRadius, (double& radius), (radius))
GVXKRV_FORWARD(KRVConversionTorusData, MinorRadius, (double& radius), (radius))
GVXKRV_FORWARD_AS(KRVConversionTorusData, OriginDir, OriginDirection, (double& x, double& y, double& z), (x, y, z))

// ---- NURBS ---------------------------------------------------------------------------
GVXKRV_SURFACE_LEAF_LIFE(KRVConversionNurbsSurfaceData, INurbsSurfaceData)
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, UDegree, (int& degree), (degree))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, VDegree, (int& degree), (degree))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, NumberOfUKnots, (int& count), (count))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, NumberOfVKnots, (int& count), (count))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, NumberOfUControlPts, (int& count), (count))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, NumberOfVControlPts, (int& count), (count))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, IsRational, (bool& rational), (rational))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, UKnot, (int i, double& value), (i, value))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, VKnot, (int i, double& value), (i, value))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, ControlPoint,
               (int i, int j, double& x, double& y, double& z, double& w), (i, j, x, y, z, w))
GVXKRV_FORWARD(KRVConversionNurbsSurfaceData, KnotTolerance, (double& tolerance), (tolerance))

EntityDataInterface::errCode KRVConversionNurbsSurfaceData::AdjustedDegree(int& u, int& v) const {
    // OriginalSurfaceData returns degrees and parameter range in one call. Only the degrees are
    // wanted here, so the four range values land in locals and are dropped.
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    // The argument order is fixed: the two degrees first, then the u range and the v range.
    return ToErrCode(m_data->OriginalSurfaceData(u, v, a, b, c, d));
}

EntityDataInterface::errCode KRVConversionNurbsSurfaceData::TrimmingRange(double& u0, double& u1, double& v0,
                                                                          double& v1) const {
    // The counterpart of AdjustedDegree: the degrees are dropped and the range goes to the caller.
    // Both methods repeat the whole framework call, since nothing is kept between them.
    int du = 0, dv = 0;
    // The range comes out as u start, u end, v start, v end, in the order of this method's own
    // parameters.
    return ToErrCode(m_data->OriginalSurfaceData(du, dv, u0, u1, v0, v1));
}

// ---- surface of revolution -----------------------------------------------------------
GVXKRV_SURFACE_ADAPTER_LIFE(KRVConversionRevolvedSurfaceData, IRevolvedSurfaceData)
GVXKRV_FORWARD(KRVConversionRevolvedSurfaceData, Center, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionRevolvedSurfaceData, CenterAxis, (double& x, double& y, double& z), (x, y, z))

EntityDataInterface::errCode KRVConversionRevolvedSurfaceData::Curve(CurveDataInterface*& curve) const {
    // A local copy of the pointer lets the lambda capture just that, without capturing this.
    auto* data = m_data;
    // SingleChild gets the cache entry, the caller's output, the framework query and a maker that
    // has this adapter as owner. NoFallback means no default curve is supplied from here.
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->Curve(c); }, detail::CurveChildMaker(this),
        detail::NoFallback{});
}

// ---- offset --------------------------------------------------------------------------
GVXKRV_SURFACE_ADAPTER_LIFE(KRVConversionOffsetSurfaceData, IOffsetSurfaceData)
GVXKRV_FORWARD(KRVConversionOffsetSurfaceData, OffsetDist, (double& distance), (distance))

EntityDataInterface::errCode KRVConversionOffsetSurfaceData::Surface(SurfaceDataInterface*& surface) const {
    // Both locals are captured by value: data for the query, self as the owner of the child.
    auto* data = m_data;
    KRVConversionOffsetSurfaceData const* self = this;
    // The framework answers with a plain ISurfaceData, whose kind is not known here, so the
    // adapter comes from CreateSurfaceDI and not from a named class. An offset of an offset
    // therefore goes through the same route again, each level owned by the one above.
    return detail::SingleChild<SurfaceDataInterface, ISurfaceData>(
        m_impl->m_surface, surface, [data](ISurfaceData*& s) { return data->Surface(s); },
        [self](ISurfaceData* answer) { return KRVConversionDataUtility::CreateSurfaceDI(answer, self); },
        detail::NoFallback{});
}

#undef GVXKRV_FORWARD_AS
#undef GVXKRV_FORWARD
#undef GVXKRV_SURFACE_LEAF_LIFE
#undef GVXKRV_SURFACE_ADAPTER_LIFE

}  // namespace GVX

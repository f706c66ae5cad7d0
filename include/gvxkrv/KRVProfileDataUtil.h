#pragma once
// KRVProfileDataUtil: profiles as planar kernel faces, and the kernel-curve utilities
// (curve data to kernel curves, curves to edges, edges to healed wire bodies,
// surface data to a kernel surface, the plane test of curves).

#include <gvxkrv/Export.h>
#include <gvxkrv/ProfileDataConverter.h>

#include <gvx/Vector.h>
#include <krv/containers.h>
#include <krv/values.h>

#include <optional>
#include <utility>
#include <vector>

class BODY;
class COEDGE;
class CurveDataInterface;
class EDGE;
class FACE;
class HISTORY_STREAM;
class WIRE;
class curve;
class surface;

namespace Import {
class ImportSettings;
}

namespace GVX {

class EventManager;
class GVXCurve;
struct ProfileEdges;
struct ProfileKRVCurves;
struct ProfileWires;
class ICenterLineProfileData;
class ICurveData;
class IProfileData;
class ISurfaceData;
class KRVConversionSettings;

class GVXKRV_EXPORT KRVProfileDataUtil {
public:
    // A planar face (a free copy in the caller's stream) and the profile it came from.
    using FaceWithProfile = std::pair<FACE*, IProfileData const*>;
    // A point on the profile plane and its normal.
    using ProfilePlane = std::optional<std::pair<Position, UnitVector>>;

    // Every face of every record of the profile, in record order, made in `target`.
    static std::vector<FaceWithProfile> ConvertProfileDataToKRVFaces(IProfileData const* profile,
                                                                     EventManager const* eventManager,
                                                                     HISTORY_STREAM* target,
                                                                     KRVConversionSettings const* settings,
                                                                     Import::ImportSettings* importSettings);
    // The faces of one record (none without an outer curve). With the split setting the
    // importer keeps polylines unsmoothed (this changes `importSettings`) and the faces'
    // composite curves are decomposed.
    static std::vector<FaceWithProfile> ConvertProfileDataToKRVFace(
        ProfileDataConverter::ProfileCurvesData const& record, ProfilePlane const& plane, HISTORY_STREAM* target,
        KRVConversionSettings const* settings, Import::ImportSettings* importSettings,
        EventManager const* eventManager);
    // The faces bounded by kernel curves (the outer curves, then each hole); the curves stay the caller's.
    static std::vector<FACE*> ConvertProfileDataToKRVFace(KRV::krv_array<curve*> const& outer,
                                                          std::vector<KRV::krv_array<curve*>> const& inners,
                                                          EventManager const* eventManager, ProfilePlane const& plane,
                                                          HISTORY_STREAM* target,
                                                          Import::ImportSettings* importSettings);

    // Whether the curves lie in the plane (the distance bound is kLINEARTOLERANCE squared);
    // edges for the test are made in the current default stream.
    static bool CurveLiesInPlane(std::vector<curve*> const& curves, std::pair<Position, UnitVector> const& plane,
                                 EventManager const* eventManager);
    // The curve data through its import adapter and the importer into `out` (appended,
    // the caller destroys them). A kind without adapter or a kernel failure posts a
    // warning and answers false. Implemented in curves/KRVProfileDataUtilCurveConversion.cpp.
    static bool ConvertCurveDataToKRVCurve(ICurveData const* data, EventManager const* eventManager,
                                           Import::ImportSettings& settings, KRV::krv_array<curve*>& out);
    // Kernel curves of the adapters in order (the caller destroys them); empty on a failure.
    static std::vector<curve*> ConvertCurveDataInterfacesToKRVCurves(std::vector<CurveDataInterface*> const& adapters,
                                                                     Import::ImportSettings* importSettings,
                                                                     EventManager const* eventManager);
    // The kernel curves of the curve data appended to `out` (the caller destroys them);
    // a kernel failure is posted and answers false.
    static bool ConvertCurveDataToKRVCurve(ICurveData const* curveData, EventManager const* eventManager,
                                           Import::ImportSettings const& importSettings,
                                           KRV::krv_array<curve*>& out);
    // The same through a temporary array: `out` is unchanged on failure.
    static bool ConvertCurveDataToKRVCurves(ICurveData const* curveData, EventManager const* eventManager,
                                            Import::ImportSettings* importSettings, KRV::krv_array<curve*>& out);
    // One edge per curve in `stream`; `failures` counts the curves that gave none. Always true.
    static bool ConvertKRVCurveToKRVEdge(KRV::krv_array<curve*> const& curves, HISTORY_STREAM* stream,
                                         EventManager const* eventManager, std::vector<EDGE*>& out, int& failures);
    // A healed wire body of the edges (consumed) in `stream`, or null. A failure to hand
    // the edges over throws GVX::KRVException; a failed wire is posted and answers null.
    static BODY* CreateWireBodyFromCurves(std::vector<EDGE*> const& edges, HISTORY_STREAM* stream, double tolerance,
                                          EventManager const* eventManager);
    // A kernel surface of the surface data in `out` (the caller destroys it). A failed
    // import only raises the assertion hook and answers true with `out` as the importer
    // left it (null): callers test `out`. A kernel exception is posted and answers false.
    static bool ConvertSurfaceDataToKRVSurface(ISurfaceData* surfaceData, EventManager const* eventManager,
                                               Import::ImportSettings* importSettings, surface*& out);
    // Destroys every curve of the array.
    static void DestroyKRVCurves(KRV::krv_array<curve*> const& curves);

    // Centre-line outlines and wire curves (procedural/KRVProfileDataUtilCenterLine.cpp).
    // The band of `thickness` about the centre line in the plane of `normal` as a new
    // stand-alone composite curve data without owner data (owned by the caller), or null.
    static ICurveData* MakeClosedCurveFromCenterLineProfile(ICurveData const* centreLine, Vector const& normal,
                                                            double thickness, int gapClosure, double tolerance,
                                                            EventManager const* eventManager);
    // The band's boundary appended to `out` as kernel curves: the left offset in wire
    // order, the right offset turned round, the end cap, the start cap.
    static bool MakeCenterLineOutlineCurves(ICurveData const* centreLine, Vector const& normal, double thickness,
                                            double tolerance, int gapClosure, EventManager const* eventManager,
                                            KRV::krv_array<curve*>& out);
    static bool ConvertCenterLineProfileDataToKRVCurve(ICenterLineProfileData const* profile, double tolerance,
                                                       int gapClosure, EventManager const* eventManager,
                                                       KRV::krv_array<curve*>& out);
    // The curve data as a healed wire body in `stream`, or null.
    static BODY* ConvertCurveDataToKRVWireBody(ICurveData const* curveData, HISTORY_STREAM* stream,
                                               EventManager const* eventManager,
                                               Import::ImportSettings const* settings);
    // The wire offset by `distance` in the plane of `normal`, made in `stream`, or null.
    static BODY* OffsetPlanarWire(BODY* wire, HISTORY_STREAM* stream, Vector const& normal, double distance,
                                  int gapClosure, EventManager const* eventManager);
    static BODY* OffsetCurveDataAsWire(ICurveData const* curveData, HISTORY_STREAM* target, Vector const& normal,
                                       double distance, int gapClosure, EventManager const* eventManager,
                                       Import::ImportSettings const* settings);
    // Copies of the curves of the body's one wire appended to `out` (turned round with
    // `reversed`); `start` and `end` are the wire's own ends.
    static bool WireBodyToKRVCurves(BODY* body, bool reversed, EventManager const* eventManager,
                                    KRV::krv_array<curve*>& out, KRV::position& start, KRV::position& end);
    static bool WireToGVXCurves(WIRE* wire, bool reversed, EventManager const* eventManager,
                                KRV::krv_array<curve*>& out, KRV::position& start, KRV::position& end);
    // A new kernel curve along the coedge (against it with `reversed`), or null.
    static curve* CopyCoEdgeCurve(COEDGE* coedge, bool reversed, EventManager const* eventManager);
    // A new library curve of the kernel curve, or null.
    static GVXCurve* MakeGVXCurve(curve const* c, EventManager const* eventManager);

    // Profiles as loft sections (procedural/ProfileLoftSections.cpp). One record of wire
    // bodies in `stream` per closed area of the profile that converted.
    static std::vector<ProfileWires> ConvertProfileDataToKRVSections(IProfileData const* profile,
                                                                     EventManager const* eventManager,
                                                                     HISTORY_STREAM* stream,
                                                                     Import::ImportSettings* importSettings);
    // The profile's closed areas as kernel curves (the caller destroys them).
    static std::vector<ProfileKRVCurves> ConvertProfileDataToKRVCurves(IProfileData const* profile,
                                                                       EventManager const* eventManager,
                                                                       double tolerance);
    static bool ConvertProfileDataToKRVCurve(ProfileDataConverter::ProfileCurvesData const& record,
                                             EventManager const* eventManager, double tolerance,
                                             ProfileKRVCurves& out);
    static ProfileEdges ConvertProfileCurvesToKRVEdges(KRV::krv_array<curve*> const& outer,
                                                       std::vector<KRV::krv_array<curve*>> const& holes,
                                                       EventManager const* eventManager, HISTORY_STREAM* stream);
};

}  // namespace GVX

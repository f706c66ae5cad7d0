// Workers of swept disk and surface-curve swept solids: a disk or a profile carried
// square along a directrix wire by the kernel's perpendicular sweep.
#include "procedural/KRVProceduralSolidConverter.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVProfileDataUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/KRVConversionSettings.h>
#include <gvx/MathUtil.h>
#include <gvx/ProceduralBodyData.h>
#include <krv/geometry.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/sweep.h>
#include <krv/transform.h>

#include <cmath>
#include <memory>
#include <optional>

#include "curves/TrimmedCurveData.h"
#include "kernel/KRVWarnings.h"
#include "procedural/KRVDirectrixWire.h"
#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

namespace {

constexpr ComponentRoleEnum kSweepRole = static_cast<ComponentRoleEnum>(1);

// The solid's trim range, only when both parameters are given.
std::optional<Interval> TrimRange(double start, DataReturnCodeEnum startCode, double end, DataReturnCodeEnum endCode) {
    // One parameter alone is not enough: a start of 2 with no end gives no range, and the whole
    // directrix is used.
    if (startCode != kDataSuccess || endCode != kDataSuccess) return std::nullopt;
    return Interval(Interval::kIntervalFinite, start, end);
}

// Releases what a sweep worker made outside its temporary stream on every way out.
struct SweepParts {
    // Owns the trimmed adapter that MakeDirectrixWire creates, so it lives as long as the worker.
    // The destructor's body releases the curves and the surface first, and this member goes after
    // them.
    std::unique_ptr<TrimmedCurveData> trimmed;
    KRV::krv_array<curve*> directrixCurves;
    surface* reference = nullptr;
    ~SweepParts() {
        KRVProfileDataUtil::DestroyKRVCurves(directrixCurves);
        if (reference) KRV::surface_xs::destroy(reference).set_checked();
    }
};

// The point and unit tangent at the low end of the curve's range, when it is bounded.
bool StartFrame(curve const* c, KRV::position& p, KRV::unit_vector& t) {
    // The point and tangent may be used only when the result is true; a missing curve ends here
    // before it is wrapped.
    if (!c) return false;
    KRV::curve_const_xs xs(c);
    KRV::interval range = xs.param_range();
    // An unbounded curve, such as an endless straight line, has no start point at which a profile
    // could be placed.
    if (!range.bounded()) return false;
    return xs.evaluate_tangent(range.start_pt(), p, t);
}

}  // namespace

// The directrix the solid follows: trimmed when its range asks for it, as a wire.
// False with the error text when the trim misses the curve or no wire is made.
bool KRVProceduralSolidConverter::MakeDirectrixWire(ICurveData const* directrix, std::optional<Interval> const& range,
                                                    HISTORY_STREAM* stream, Import::ImportSettings& importSettings,
                                                    std::unique_ptr<TrimmedCurveData>& trimmed, BODY*& wire,
                                                    KRV::krv_array<curve*>& curves, UTF8String& error) {
    // A range that the check turns down is no error here: the directrix is then followed
    // untrimmed.
    if (range && CheckDirectrixTrimRange(*range, m_eventManager)) {
        // Stored in the caller's pointer because directrix refers to it from here on, and a local
        // owner would delete it on return.
        trimmed.reset(TrimDirectrixCurveData(directrix, *range));
        if (!trimmed) {
            error = "DirectrixCurveData trimming failed.";
            return false;
        }
        directrix = trimmed.get();
    }
    // The settings are the caller's own object, so this choice also holds for the profile faces
    // converted with them later.
    if (m_settings && m_settings->WantSplitCompositeAndPolylineCurvesForProceduralGeometry())
        importSettings.set_interpolate_polylines(false);
    DirectrixWire made = ConvertDirectrixToKRVWireBody(directrix, stream, m_eventManager, &importSettings);
    // Handed over before the test below, so that the caller's SweepParts destroys the curves even
    // when the wire is missing.
    curves = made.second;
    wire = made.first;
    // An empty curve list fails as well, which lets the callers read directrixCurves[0] without a
    // test of their own.
    if (!wire || curves.empty()) {
        error = "DirectrixCurveData To KRV wire body conversion failed.";
        return false;
    }
    return true;
}

// Builds the disk directly at the start of the path and square to its tangent, so the faces need
// no later move. An empty result means that there was no start frame, no circle or no face.
std::vector<FACE*> KRVProceduralSolidConverter::MakeDiskFaces(curve const* startCurve, double radius,
                                                              std::optional<double> const& innerRadius,
                                                              HISTORY_STREAM* target, EventManager const* eventManager,
                                                              Import::ImportSettings* importSettings) {
    KRV::position p;
    KRV::unit_vector t;
    if (!StartFrame(startCurve, p, t)) return {};
    // Any direction across the path serves as the circles' major axis.
    Vector across = std::fabs(t.x()) > std::fabs(t.z()) ? Vector(-t.y(), t.x(), 0.0) : Vector(0.0, t.z(), -t.y());
    // Both choices above are perpendicular to the tangent and cannot be zero, but they may be
    // shorter than 1. A tangent of (0.6, 0, 0.8) takes the second and gives (0, 0.8, 0), which
    // becomes (0, 1, 0); unscaled, a radius of 10 would come out as 8.
    MathUtil::Normalize(across);
    KRV::vector const v(across.X(), across.Y(), across.Z());
    KRV::krv_array<curve*> outer;
    // An ellipse with ratio 1 is a circle, and the length of its major axis vector is the radius.
    outer.push_back(KRV::ellipse_xs::make(p, t, v * radius, 1.0));
    std::vector<KRV::krv_array<curve*>> holes;
    // The inner circle shares centre, plane and axis direction with the outer one, so the ring has
    // the same width all round.
    if (innerRadius) {
        holes.emplace_back();
        holes.back().push_back(KRV::ellipse_xs::make(p, t, v * *innerRadius, 1.0));
    }
    std::vector<FACE*> faces;
    // If either circle could not be made, no face is tried and the list stays empty; the curves
    // are released below in both cases.
    if (outer[0] && (holes.empty() || holes[0][0]))
        faces = KRVProfileDataUtil::ConvertProfileDataToKRVFace(outer, holes, eventManager, std::nullopt, target,
                                                                importSettings);
    KRVProfileDataUtil::DestroyKRVCurves(outer);
    for (auto const& hole : holes) KRVProfileDataUtil::DestroyKRVCurves(hole);
    return faces;
}

// The placement is read only after the swept area was obtained, so the error names the first
// getter that failed.
bool KRVProceduralSolidConverter::ExtractSweptAreaProfileData(ISweptAreaSolidData const* data, UTF8String& error,
                                                              IProfileData const*& profile, Matrix3d& placement) {
    return ReadValue(data, &ISweptAreaSolidData::SweptArea, profile, "ISweptAreaSolidData::SweptArea failed.", error) &&
           ReadValue(data, &ISweptAreaSolidData::Transform, placement, "ISweptAreaSolidData::Transform failed.", error);
}

bool KRVProceduralSolidConverter::ConvertSweptDiskSolidDataToKRVBody(ISweptDiskSolidData const* data,
                                                                     UTF8String& error) {
    if (!data) {
        error = "nullptr passed to ConvertSweptDiskSolidDataToKRVBody";
        return false;
    }
    ICurveData const* directrix = nullptr;
    // A getter that succeeds but hands back null counts as a failure too, since everything below
    // needs the curve.
    if (data->DirectrixCurve(directrix) != kDataSuccess || !directrix) {
        error = "ISweptDiskSolidData::DirectrixCurve failed.";
        return false;
    }
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    Import::ImportSettings importSettings;
    importSettings.set_point_tol(GetLinearTolerance());
    double start = 0.0, end = 0.0;
    DataReturnCodeEnum const startCode = data->StartParam(start);
    DataReturnCodeEnum const endCode = data->EndParam(end);
    // Declared after the temporary stream, so the curves are released while that stream still
    // exists.
    SweepParts parts;
    BODY* wire = nullptr;
    if (!MakeDirectrixWire(directrix, TrimRange(start, startCode, end, endCode), temporary.get(), importSettings,
                           parts.trimmed, wire, parts.directrixCurves, error))
        return false;
    double radius = 0.0;
    data->Radius(radius);  // not examined: a missing radius stays 0
    double inner = 0.0;
    std::optional<double> innerRadius;
    // Without an inner radius the optional stays empty and the disk is full, giving a rod; with
    // one the disk is a ring, giving a tube.
    if (data->InnerRadius(inner) == kDataSuccess) innerRadius = inner;
    std::vector<FACE*> faces = MakeDiskFaces(parts.directrixCurves[0], radius, innerRadius, temporary.get(),
                                             m_eventManager, &importSettings);
    if (faces.empty()) {
        error = "IExtrudedAreaSolidData::SweptArea is invalid.";
        return false;
    }
    bool const split = m_settings && m_settings->WantSplitCompositeAndPolylineCurvesForProceduralGeometry();
    try {
        for (FACE* face : faces) {
            // The wire has to be split before it is given to the sweep, so that the sweep runs
            // along the separate pieces.
            if (split) KRVUtil::DecomposeCompositeCurves(wire, m_eventManager);
            KRVErrorChecker checker(kSweepRole);
            ZKI_PERP_SWEEP sweep;
            checker = sweep.set(face, wire);
            sweep.set_cut_end_off(true).set_checked();
            BODY* body = nullptr;
            outcome swept = sweep.compute(body);
            // Only this error gets a second try. The first outcome is not given to the checker
            // before the test, since a failure there would leave the loop at once.
            if (swept.error_number() == KRV::err::sweep_self_intersection) {
                // The kernel's answer to a sweep that runs into itself: again, checking intersections.
                swept.set_checked();
                // A new sweep object knows nothing of the first one's input, so the face, the wire
                // and the end cut are all set again.
                ZKI_PERP_SWEEP again;
                checker = again.set(face, wire);
                again.set_cut_end_off(true).set_checked();
                again.set_check_intersections(1).set_checked();
                body = nullptr;
                swept = again.compute(body);
            }
            // Judges whichever attempt came last: swept holds the first outcome, or the second one
            // after a retry. A failure ends in the catch block below.
            checker = swept;
            AddResultBody(body, {});
        }
    } catch (KRVException const& failure) {
        error = UTF8String("ZKI_PERP_SWEEP failed.") + FormatOutcomeError(failure.KRVErrorNumber());
        // Failure leaves no partial result: if the second of two faces fails, the body already
        // swept from the first is dropped too.
        m_results.clear();
        return false;
    }
    // Sweeps that report success but add nothing to the results still count as a failure.
    if (m_results.empty()) {
        error = "ZKI_PERP_SWEEP gave no body.";
        return false;
    }
    // The directrix is in model coordinates: only the unit scale applies.
    ApplyTransform(Matrix3d());
    return true;
}

// Works in the solid's own coordinates throughout: the profile faces are moved to the start of the
// directrix, turned to the surface normal there and swept, and the solid's placement is applied to
// the finished bodies.
bool KRVProceduralSolidConverter::ConvertSurfaceCurveSweptAreaSolidDataToKRVBody(
    ISurfaceCurveSweptAreaSolidData const* data, UTF8String& error) {
    if (!data) {
        error = "nullptr passed to ConvertSurfaceCurveSweptAreaSolidDataToKRVBody";
        return false;
    }
    IProfileData const* profile = nullptr;
    Matrix3d placement;
    if (!ExtractSweptAreaProfileData(data, error, profile, placement)) {
        error = "ExtractSweptAreaProfileData failed.";
        return false;
    }
    ICurveData const* directrix = nullptr;
    if (data->DirectrixCurve(directrix) != kDataSuccess) {
        error = "ISurfaceCurveSweptAreaSolidData::DirectrixCurve failed.";
        return false;
    }
    ISurfaceData* referenceData = nullptr;
    if (data->ReferenceSurface(referenceData) != kDataSuccess) {
        error = "ISurfaceCurveSweptAreaSolidData::ReferenceSurface failed.";
        return false;
    }
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    Import::ImportSettings importSettings;
    SetImportPointTolerance(&importSettings);
    SweepParts parts;
    // The surface is stored in parts at once, so later error returns release it as well.
    if (!KRVProfileDataUtil::ConvertSurfaceDataToKRVSurface(referenceData, m_eventManager, &importSettings,
                                                             parts.reference)) {
        error = "KRVProfileDataUtil::ConvertSurfaceDataToKRVSurface failed.";
        return false;
    }
    double start = 0.0, end = 0.0;
    DataReturnCodeEnum const startCode = data->StartParam(start);
    DataReturnCodeEnum const endCode = data->EndParam(end);
    BODY* wire = nullptr;
    if (!MakeDirectrixWire(directrix, TrimRange(start, startCode, end, endCode), temporary.get(), importSettings,
                           parts.trimmed, wire, parts.directrixCurves, error))
        return false;

    // The profile's x axis along the surface normal, its y axis across the path: its
    // plane is square to the directrix where it starts.
    struct PlacedFace {
        FACE* face;
        KRV::transf frame;
        IProfileData const* profile;
    };
    // Keeps each face with its source profile, so that the body swept from it can be recorded
    // under that profile.
    std::vector<PlacedFace> placed;
    KRV::position p;
    KRV::unit_vector t;
    // If this or the normal below cannot be had, the list stays empty and the test after the block
    // reports it.
    if (parts.reference && profile && StartFrame(parts.directrixCurves[0], p, t)) {
        KRV::surface_const_xs surface(parts.reference);
        KRV::par_pos uv;
        KRV::position on;
        KRV::unit_vector n;
        // The start point is turned into surface parameters first, because the normal is evaluated
        // at parameters and not at a point in space.
        if (surface.param(p, uv) && surface.evaluate_normal(uv, on, n) >= 1) {
            // For a path along (1, 0, 0) on a surface with normal (0, 0, 1), x is (0, 0, 1) and y
            // is (0, -1, 0). Their cross product is (1, 0, 0), the path's own direction. Swapping
            // t and n in the cross product would mirror the profile's y axis.
            KRV::transf const frame = KRV::coordinate_transf(p, KRV::normalise(n), KRV::normalise(KRV::cross(t, n)));
            // One profile may give several faces. All share the one frame, so their positions
            // relative to each other are kept.
            for (auto const& [face, faceProfile] : KRVProfileDataUtil::ConvertProfileDataToKRVFaces(
                     profile, m_eventManager, temporary.get(), m_settings, &importSettings))
                if (face) placed.push_back({face, frame, faceProfile});
        }
    }
    if (placed.empty()) {
        error = "ISurfaceCurveSweptAreaSolidData::SweptArea is invalid.";
        return false;
    }
    KRVHistoryUtil::SetActiveHistoryStream(temporary.get());
    bool const split = m_settings && m_settings->WantSplitCompositeAndPolylineCurvesForProceduralGeometry();
    try {
        for (PlacedFace const& f : placed) {
            KRVErrorChecker checker(kSweepRole);
            // The face is still in profile coordinates here and must be moved before the sweep
            // takes it. The loop visits a face once, so the frame is not applied twice.
            checker = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(f.face, f.frame, 1);
            if (split) KRVUtil::DecomposeCompositeCurves(wire, m_eventManager);
            ZKI_PERP_SWEEP sweep;
            checker = sweep.set(f.face, wire);
            checker = sweep.set_cut_end_off(true);
            BODY* body = nullptr;
            checker = sweep.compute(body);
            AddResultBody(body, {f.profile});
        }
    } catch (KRVException const& failure) {
        error = UTF8String("ZKI_PERP_SWEEP failed.") + FormatOutcomeError(failure.KRVErrorNumber());
        m_results.clear();
        return false;
    }
    // Applied last, to the swept bodies: the directrix, the surface and the profile were all left
    // unplaced. The disk worker passes an identity matrix instead.
    ApplyTransform(placement);
    return true;
}

}  // namespace GVX

// Half spaces to kernel bodies: the block over the caller's box, bounded by the half
// space's enclosure or by the prism over its polygonal boundary.
#include "procedural/KRVHalfSpaceToBodyConverter.h"

#include <gvxkrv/KRVBoolean.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVProfileDataUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/MathUtil.h>
#include <gvx/ProceduralBodyData.h>
#include <krv/extrude.h>
#include <krv/import.h>
#include <krv/operations.h>
#include <krv/transform.h>

#include <cmath>

#include "kernel/KRVWarnings.h"
#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

namespace {

// Turns half-space data into bounded kernel bodies by visitor dispatch. The entry function builds
// a KRVHalfSpaceToBodyConverter, which scales the caller's box to centimetres and lets the half
// space pick a Visit overload. Each overload first gets a plain block over the box from
// KRVHalfSpaceSurfaceToBodyConverter, which visits the base surface; the boxed and polygonal ones
// then intersect it with an enclosure box or an extruded prism. Both converters leave their result
// in m_body and release it to the caller at the end, so an empty m_body becomes a null answer.
constexpr ComponentRoleEnum kRole = kComponentRoleUnspecified;
char const kVisitPlane[] = "KRVHalfSpaceSurfaceToBodyConverter::Visit(IPlaneData*): ";

// The per-axis range of two corners in any order, scaled (a coordinate that is not a
// number stays in it, so that the box counts as empty).
KRV::box RangeOf(Position const& a, Position const& b, double scale) {
    auto range = [scale](double p, double q) {
        // Corners 3 and 1 at scale 100 give [100, 300]. A comparison with a value that is not a
        // number is false, so such a value goes through the second branch and is kept for
        // IsEmptyBox to find.
        return p <= q ? KRV::interval(p * scale, q * scale) : KRV::interval(q * scale, p * scale);
    };
    return KRV::box(range(a.X(), b.X()), range(a.Y(), b.Y()), range(a.Z(), b.Z()));
}

Position AsPosition(KRV::position const& p) { return Position(p.x(), p.y(), p.z()); }

bool IsEmptyBox(KRV::box const& box) {
    // Only the x range is asked for emptiness; the loop then rejects a box with an infinite or
    // not-a-number coordinate on any of the three axes.
    if (box.x_range().empty()) return true;
    KRV::position const low = box.low(), high = box.high();
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(low.coordinate(axis)) || !std::isfinite(high.coordinate(axis))) return true;
    return false;
}

}  // namespace

// ---- the surface converter ---------------------------------------------------------------

KRVHalfSpaceSurfaceToBodyConverter::KRVHalfSpaceSurfaceToBodyConverter(IHalfSpaceData const* halfSpace,
                                                                       EventManager const* eventManager,
                                                                       KRV::box const& box, UnitTypeEnum unit)
    : m_halfSpace(halfSpace), m_eventManager(eventManager), m_box(box), m_unit(unit) {}

KRVHalfSpaceSurfaceToBodyConverter::~KRVHalfSpaceSurfaceToBodyConverter() = default;

BODY* KRVHalfSpaceSurfaceToBodyConverter::ConvertToKRVBody() {
    ISurfaceData* surface = nullptr;
    // The tests short-circuit, so a null half space is never queried and ends in the same warning
    // as a failed query.
    if (!m_halfSpace || m_halfSpace->BaseSurface(surface) != kDataSuccess || !surface) {
        ReportWarning("KRVHalfSpaceToBodyConverter::ConvertToKRVBody: Failed to query the BaseSurface!", m_eventManager,
                      kRole);
        return nullptr;
    }
    // The surface calls back the Visit overload for its own type, and a plane fills m_body there.
    // If the visit leaves m_body empty, the release below returns null.
    surface->AcceptVisitor(this);
    return m_body.release();
}

void KRVHalfSpaceSurfaceToBodyConverter::Visit(IPlaneData* data) {
    if (!data) return;
    auto failed = [this](char const* what) {
        ReportWarning(UTF8String(kVisitPlane) + "Failed to query the " + what + "!", m_eventManager, kRole);
    };
    // Each early return leaves m_body empty, which ConvertToKRVBody passes on as null after the
    // warning posted here.
    if (data->Center(m_centre[0], m_centre[1], m_centre[2]) != kDataSuccess) return failed("Center");
    if (data->Normal(m_normal[0], m_normal[1], m_normal[2]) != kDataSuccess) return failed("Normal");
    UnitVector const normal(m_normal[0], m_normal[1], m_normal[2]);
    double u[3] = {0.0, 0.0, 0.0};
    UnitVector xAxis;
    // The U axis is optional, unlike the centre, normal and agreement. Without one, a direction
    // orthogonal to the normal serves as the x axis, so no warning is needed.
    if (data->UAxis(u[0], u[1], u[2]) == kDataSuccess) {
        xAxis = UnitVector(u[0], u[1], u[2]);
    } else {
        KRV::vector const other = KRV::vector(normal.X(), normal.Y(), normal.Z()).orthogonal();
        xAxis = UnitVector(other.x(), other.y(), other.z());
    }
    if (m_halfSpace->AgreementFlag(m_agreement) != kDataSuccess) return failed("agreement");
    // Two units meet in this call: the centre is in the half space's unit, while m_box was already
    // scaled to the kernel's. Each is passed with its own unit, so scaling either beforehand would
    // apply the factor twice.
    m_body.reset(KRVHalfSpaceUtil::MakeHalfSpace(Position(m_centre[0], m_centre[1], m_centre[2]), normal, xAxis, m_unit,
                                                 m_agreement, AsPosition(m_box.low()), AsPosition(m_box.high()),
                                                 kUnitKernelModel, m_eventManager));
}

// ---- the half-space converter ------------------------------------------------------------

KRVHalfSpaceToBodyConverter::KRVHalfSpaceToBodyConverter(IHalfSpaceData const* halfSpace, UnitTypeEnum unit,
                                                         Position const& corner1, Position const& corner2,
                                                         UnitTypeEnum boxUnit, double pointTolerance,
                                                         KRVConversionSettings const* settings,
                                                         EventManager const* eventManager)
    : m_halfSpace(halfSpace),
      m_settings(settings),
      m_eventManager(eventManager),
      m_box(RangeOf(corner1, corner2, UnitUtil::ScaleFactorToCM(boxUnit))),
      m_pointTolerance(pointTolerance),
      m_unit(unit),
      m_boxUnit(boxUnit) {}

KRVHalfSpaceToBodyConverter::~KRVHalfSpaceToBodyConverter() = default;

BODY* KRVHalfSpaceToBodyConverter::ConvertToKRVBody() {
    if (!m_halfSpace) {
        ReportWarning("KRVHalfSpaceToBodyConverter::ConvertToKRVBody: Half space is null!", m_eventManager, kRole);
        return nullptr;
    }
    // Checked before the dispatch because every overload builds its block from this box.
    if (IsEmptyBox(m_box)) {
        ReportWarning("KRVHalfSpaceToBodyConverter::ConvertToKRVBody: Computed bounding box is empty!", m_eventManager,
                      kRole);
        return nullptr;
    }
    // The half space's own type decides which Visit overload runs, and that overload sets m_body
    // or leaves it empty.
    m_halfSpace->AcceptVisitor(this);
    return m_body.release();
}

// Takes ownership of the released body; the pointer is empty when the surface conversion failed,
// and callers must test it.
HalfSpaceBodyPtr KRVHalfSpaceToBodyConverter::PlainBlock(IHalfSpaceData const* data) const {
    KRVHalfSpaceSurfaceToBodyConverter surfaceConverter(data, m_eventManager, m_box, m_unit);
    return HalfSpaceBodyPtr(surfaceConverter.ConvertToKRVBody());
}

void KRVHalfSpaceToBodyConverter::CutDown(HalfSpaceBodyPtr const& block, HalfSpaceBodyPtr const& bound,
                                          char const* failure) {
    KRVBoolean boolean(m_eventManager, kRole);
    // The bound is the tool and the block is the blank. DoBoolean works on copies, so the two
    // inputs stay with the caller's pointers, and the result sits in its own stream, where it
    // outlives the temporary stream of the calling Visit.
    m_body.reset(boolean.DoBoolean(bound.get(), block.get(), KRVBoolean::kIntersect));
    // This names the overload that failed, in addition to the warning DoBoolean posts itself.
    if (!m_body) ReportWarning(failure, m_eventManager, kRole);
}

void KRVHalfSpaceToBodyConverter::Visit(IHalfSpaceData const* data) { m_body = PlainBlock(data); }

void KRVHalfSpaceToBodyConverter::Visit(IBoxedHalfSpaceData const* data) {
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    // Declared after the temporary stream, so the block and the bound are released before that
    // stream ends.
    HalfSpaceBodyPtr block = PlainBlock(data);
    if (!block) return;
    Position low, high;
    // Without an enclosure m_body stays empty, so the caller gets null rather than the unbounded
    // block.
    if (data->Enclosure(low, high) != kDataSuccess) return;
    // The enclosure is the half space's own data, so in the half space's unit.
    HalfSpaceBodyPtr enclosure(
        KRVHalfSpaceUtil::MakeBox(RangeOf(low, high, UnitUtil::ScaleFactorToCM(m_unit)), m_eventManager));
    if (!enclosure) return;
    CutDown(block, enclosure,
            "KRVHalfSpaceToBodyConverter::Visit(const IBoxedHalfSpaceData* pData): KRVBoolean::DoBoolean failed.");
}

void KRVHalfSpaceToBodyConverter::Visit(IPolygonalBoundedHalfSpaceData const* data) {
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    HalfSpaceBodyPtr block = PlainBlock(data);
    if (!block) return;
    Matrix3d placement;
    data->Position(placement);
    ICurveData* boundary = nullptr;
    if (data->PolygonalBoundary(boundary) != kDataSuccess) return;
    // The scale is used only to compare the face with the box; the prism comes back still in the
    // half space's unit.
    HalfSpaceBodyPtr prism(ExtrudeProfile(boundary, &placement, UnitUtil::ScaleFactorToCM(m_unit)));
    if (!prism) {
        // The unbounded block stands in for the bounded half space.
        m_body = std::move(block);
        return;
    }
    // The block is already in the kernel's unit, so the prism must be brought to it before the two
    // are intersected.
    KRVUtil::UnitScaleKRVBodyToTargetUnit(m_unit, kUnitKernelModel, prism.get(), m_eventManager);
    CutDown(block, prism,
            "KRVHalfSpaceToBodyConverter::Visit(const IPolygonalBoundedHalfSpaceData* pData): KRVBoolean::DoBoolean "
            "failed.");
}

BODY* KRVHalfSpaceToBodyConverter::ExtrudeProfile(ICurveData const* curve, Matrix3d const* placement, double scale) {
    auto importSettings = std::make_unique<Import::ImportSettings>();
    // A negative tolerance selects the default: -1 gives kLINEARTOLERANCE, while 0 is kept as 0.
    importSettings->set_point_tol(m_pointTolerance < 0.0 ? MathUtil::kLINEARTOLERANCE : m_pointTolerance);
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    ProfileDataConverter::ProfileCurvesData record;
    record.OuterCurve = const_cast<ICurveData*>(curve);
    std::vector<KRVProfileDataUtil::FaceWithProfile> faces = KRVProfileDataUtil::ConvertProfileDataToKRVFace(
        record, std::nullopt, temporary.get(), m_settings, importSettings.get(), m_eventManager);
    // No face is answered with null and no warning from here.
    if (faces.empty()) return nullptr;
    // Only the first face is extruded.
    FACE* face = faces.front().first;
    char const kFailed[] = "KRVHalfSpaceToBodyConverter::ExtrudeProfile failed.";
    // Failures raised while the face is moved or extruded end in one warning and a null answer,
    // which the polygonal Visit takes as its cue to keep the plain block.
    try {
        // Makes the temporary stream the active one for the steps below, whatever the face
        // conversion left active.
        KRVHistoryUtil::SetActiveHistoryStream(temporary.get());
        KRVErrorChecker checker(static_cast<ComponentRoleEnum>(1));
        KRV::transf place;
        if (placement) KRVUtil::KRVTransf(*placement, place);
        checker = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(face, place, 1);
        // Long enough to reach through the whole box from anywhere in the face's plane;
        // the face is in the half space's unit, the box in the kernel's.
        KRV::box faceBox;
        ZKI_BBOX::get_box(face, faceBox).set_checked();
        // An empty face box adds nothing, so the reach is then the caller's box alone. Otherwise
        // the face is scaled first, because the union needs both boxes in the kernel's unit.
        KRV::box reach =
            faceBox.empty() ? KRV::box() : RangeOf(AsPosition(faceBox.low()), AsPosition(faceBox.high()), scale);
        reach |= m_box;
        // The diagonal plus one percent, taken back to the half space's unit: a diagonal of 500 at
        // scale 100 gives 1.01 * 500 / 100 = 5.05.
        double const d = 1.01 * std::sqrt(reach.diameter_sq()) / scale;
        // The placement's z axis (its third row in the row-vector form).
        KRV::vector const axis = placement
                                     ? KRV::normalise(KRV::vector(placement->Element(2, 0), placement->Element(2, 1),
                                                                  placement->Element(2, 2)))
                                     : KRV::vector(0.0, 0.0, 1.0);
        // The face is moved back by d and then extruded by 2d, so the prism reaches equally far on
        // both sides of the profile's plane: with d = 5.05, from -5.05 to 5.05.
        checker = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(face, KRV::translate_transf(-d * axis), 1);
        ZKI_EXTRUDE extrude;
        checker = extrude.set(face, 2.0 * d * axis);
        BODY* body = nullptr;
        checker = extrude.compute(body);
        ENTITY* entity = KRVUtil::BodyToEntity(body);
        // The body has to leave the temporary stream before this function returns and that stream
        // ends.
        KRVHistoryUtil::CreateSeparateHistoryStream(1, &entity);
        return body;
    } catch (KRVException const& failure) {
        ReportKRVExceptionWarning(kFailed, m_eventManager, failure, kRole);
    } catch (...) {
        ReportWarning(kFailed, m_eventManager, kRole);
    }
    return nullptr;
}

// ---- the entry ---------------------------------------------------------------------------

BODY* KRVUtil::ConvertHalfSpaceToKRVBody(IHalfSpaceData const* halfSpace, UnitTypeEnum unit, Position const& corner1,
                                         Position const& corner2, UnitTypeEnum cornerUnit, double pointTolerance,
                                         KRVConversionSettings const* settings, EventManager const* eventManager) {
    // The converter lives only for this call; the body it releases belongs to the caller.
    KRVHalfSpaceToBodyConverter converter(halfSpace, unit, corner1, corner2, cornerUnit, pointTolerance, settings,
                                          eventManager);
    return converter.ConvertToKRVBody();
}

}  // namespace GVX

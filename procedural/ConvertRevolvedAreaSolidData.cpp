// Worker of revolved area solids: profile faces cut where the axis crosses them, each
// piece turned about the axis, then placed.
#include "procedural/KRVProceduralSolidConverter.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/MathUtil.h>
#include <gvx/ProceduralBodyData.h>
#include <gvx/StringUtil.h>
#include <gvx/Transf.h>
#include <krv/bounding_volume.h>
#include <krv/imprint.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/revolve.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "kernel/KRVWarnings.h"
#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

namespace {

// The split's own warnings go out under role 0.
constexpr ComponentRoleEnum kSplitRole = kComponentRoleUnspecified;

// The smallest box about the box's corners mapped by the transform.
KRV::box MappedBox(KRV::box const& box, KRV::transf const& transform) {
    KRV::position const low = box.low(), high = box.high();
    KRV::box mapped;
    // All eight corners are needed, since after a rotation any of them can become an extreme. The
    // bits of the counter pick the sides: corner 5 is high x, low y, high z.
    for (int corner = 0; corner < 8; ++corner) {
        KRV::position p((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                        (corner & 4) ? high.z() : low.z());
        mapped |= p * transform;
    }
    return mapped;
}

// The sheet's faces; a failed query or a sheet without faces posts `text` and answers false.
bool SheetFaces(BODY* sheet, KRV::krv_array<FACE*>& faces, EventManager const* eventManager) {
    UTF8String const text("FindSplitKRVFaces: ZKI_QUERY::get_faces failed.");
    outcome result = ZKI_QUERY::get_faces(sheet, faces);
    if (!result.ok()) {
        ReportOutcomeWarning(text, eventManager, result, kSplitRole);
        return false;
    }
    // Callers take faces[0] without a check of their own, so true must mean at least one face.
    if (faces.size() == 0) {
        ReportWarning(text, eventManager, kSplitRole);
        return false;
    }
    return true;
}

// A sheet of the one face; a failure posts its warning and answers null.
BODY* SheetOf(FACE* face, EventManager const* eventManager) {
    BODY* sheet = nullptr;
    outcome result = ZKI_CONSTRUCT::sheet_from_faces(1, &face, sheet);
    if (!sheet) ReportOutcomeWarning("FindSplitKRVFaces: ZKI_CONSTRUCT::sheet_from_faces failed.", eventManager, result, kSplitRole);
    return sheet;
}

// Segments made during one split, destroyed when it ends.
class SegmentList {
public:
    ~SegmentList() {
        for (curve* segment : m_segments) KRV::curve_xs::destroy(segment).set_checked();
    }
    void Keep(curve* segment) { m_segments.push_back(segment); }

private:
    std::vector<curve*> m_segments;
};

}  // namespace

// Reads profile, axis and angle, turns the profile into faces, has those crossed by the axis cut
// along it, and revolves each remaining face on its own. A face lying on both sides of the axis
// would otherwise sweep through itself. Input errors end with false and a text; once faces exist,
// failures are warnings and the answer is true.
bool KRVProceduralSolidConverter::ConvertRevolvedAreaSolidDataToKRVBody(IRevolvedAreaSolidData const* data,
                                                                        UTF8String& error) {
    if (!data) {
        error = "nullptr passed to ConvertRevolvedAreaSolidDataToKRVBody";
        return false;
    }
    IProfileData const* profile = nullptr;
    Matrix3d placement;
    if (!ExtractSweptAreaProfileData(data, error, profile, placement)) return false;
    // No profile is no area to turn: said as for a profile that gives no face.
    if (!profile) {
        error = "IRevolvedAreaSolidData::SweptArea is invalid.";
        return false;
    }
    Position axisStart;
    UnitVector axisDirection;
    double angle = 0.0;
    if (!ReadValue(data, &IRevolvedAreaSolidData::AxisStart, axisStart, "IRevolvedAreaSolidData::AxisStart failed.",
                   error) ||
        !ReadValue(data, &IRevolvedAreaSolidData::AxisDirection, axisDirection,
                   "IRevolvedAreaSolidData::AxisDirection failed.", error) ||
        !ReadValue(data, &IRevolvedAreaSolidData::RevolveAngle, angle, "IRevolvedAreaSolidData::RevolveAngle failed.",
                   error))
        return false;
    // The negated test also refuses NaN; negative angles pass, as only the size counts.
    if (!(std::fabs(angle) >= MathUtil::kZEROTOLERANCE)) {
        error = StringUtil::FromDouble(angle, "Revolve angle %.6f of IRevolvedAreaSolidData is invalid");
        return false;
    }
    // More than a full turn is cut back to one: 7.0 becomes about 6.283, and -10.0 becomes about
    // -6.283.
    angle = std::clamp(angle, -2.0 * MathUtil::kPI, 2.0 * MathUtil::kPI);

    Import::ImportSettings importSettings;
    SetImportPointTolerance(&importSettings);

    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    std::vector<KRVProfileDataUtil::FaceWithProfile> faces = KRVProfileDataUtil::ConvertProfileDataToKRVFaces(
        profile, m_eventManager, temporary.get(), m_settings, &importSettings);
    if (faces.empty()) {
        error = "IRevolvedAreaSolidData::SweptArea is invalid.";
        return false;
    }
    // The split's sheets and pieces, and the solids, are made in the temporary stream.
    KRVHistoryUtil::SetActiveHistoryStream(temporary.get());
    // Rewrites the face list in place: crossed faces are replaced by their pieces, and faces whose
    // cutting fails are missing afterwards. The tolerance is the one the profile was imported
    // with.
    SplitFacesIntersectingAxisOfRevolution(faces, axisStart, axisDirection, importSettings.get_point_tol(),
                                           m_eventManager);
    KRVHistoryUtil::SetActiveHistoryStream(temporary.get());
    KRV::position const axisPoint(axisStart.X(), axisStart.Y(), axisStart.Z());
    KRV::unit_vector const axis(axisDirection.X(), axisDirection.Y(), axisDirection.Z());
    for (auto const& [face, faceProfile] : faces) {
        // The split passes a null face on after warning about it, so null can still turn up here.
        if (!face) continue;
        ZKI_REVOLVE revolve;
        KRVErrorChecker checker(static_cast<ComponentRoleEnum>(1));
        try {
            checker = revolve.set(face, axisPoint, axis, angle);
            BODY* body = nullptr;
            checker = revolve.compute(body);
            // A face revolved in place: its own body is the solid.
            if (!body) {
                SHELL* shell = face->shell();
                LUMP* lump = shell ? shell->lump() : nullptr;
                body = lump ? lump->body() : nullptr;
            }
            if (!body) {
                PostWarning("KRVProceduralSolidConverter::ConvertRevolvedAreaSolidDataToKRVBody could not find KRV body.");
                continue;
            }
            AddResultBody(body, {faceProfile});
        } catch (KRVException const& failure) {
            PostKRVExceptionWarning("ZKI_REVOLVE::compute failed. The result body might be missing or incomplete.",
                                    failure);
        }
    }
    ApplyTransform(placement);
    return true;
}

// Builds a new list in the old order. A face without a segment is kept as it is, which covers both
// an axis that misses it and a face that could not be examined; a crossed face gives its pieces,
// each with the profile it came from.
void KRVProceduralSolidConverter::SplitFacesIntersectingAxisOfRevolution(
    std::vector<KRVProfileDataUtil::FaceWithProfile>& faces, Position const& axisStart,
    UnitVector const& axisDirection, double tolerance, EventManager const* eventManager) {
    KRV::position const axisPoint(axisStart.X(), axisStart.Y(), axisStart.Z());
    KRV::unit_vector const axis(axisDirection.X(), axisDirection.Y(), axisDirection.Z());
    std::vector<KRVProfileDataUtil::FaceWithProfile> split;
    split.reserve(2 * faces.size());
    SegmentList segments;
    for (auto const& [face, profile] : faces) {
        curve* segment = FindIntersectAxisCurveSegment(axisPoint, axis, face, tolerance, eventManager);
        if (!segment) {
            split.emplace_back(face, profile);
            continue;
        }
        segments.Keep(segment);
        std::vector<FACE*> pieces;
        bool cut = false;
        // On failure the warning is already out and the face is dropped whole, along with any
        // pieces collected so far.
        if (!FindSplitKRVFaces(segment, face, pieces, tolerance, profile, eventManager, &cut)) continue;
        // A face the axis only touches along its boundary comes back whole: nothing to say.
        if (cut)
            ReportWarningWithId("SplitFacesIntersectingAxisOfRevolution: Profile of revolved area solid intersected by "
                                "axis of revolution has been split.",
                                profile, eventManager, kSplitRole);
        for (FACE* piece : pieces) split.emplace_back(piece, profile);
    }
    // Replaced only after the loop, which refers to elements of the old list.
    faces = std::move(split);
}

// Gives the stretch of the axis line that runs over the face. Null can mean that the axis misses
// the face, without a warning, or that the face is null, not planar or fails a query, with one.
// The caller owns the segment and has to destroy it.
curve* KRVProceduralSolidConverter::FindIntersectAxisCurveSegment(KRV::position const& axisPoint,
                                                                  KRV::unit_vector const& axisDirection, FACE* face,
                                                                  double tolerance, EventManager const* eventManager) {
    if (!face) {
        ReportWarning("FindIntersectAxisCurveSegment: pFace is nullptr! ", eventManager, kSplitRole);
        return nullptr;
    }
    if (!KRV::FACE_const_xs(face).is_planar()) {
        ReportWarning("FindIntersectAxisCurveSegment: Face is not planar! ", eventManager, kSplitRole);
        return nullptr;
    }
    surface const* plane = KRV::FACE_const_xs(face).geometry();
    if (!plane) {
        ReportWarning("FindIntersectAxisCurveSegment: Queried surface is null! ", eventManager, kSplitRole);
        return nullptr;
    }
    KRV::box box;
    outcome result = ZKI_BBOX::get_box(face, box);
    if (!result.ok()) {
        ReportOutcomeWarning("FindIntersectAxisCurveSegment: Failed to compute bounding box!", eventManager, result,
                             kSplitRole);
        return nullptr;
    }
    if (box.x_range().start_pt() > box.x_range().end_pt()) return nullptr;

    // Quick rejection: the box centre's distance from the axis line against half the diagonal.
    KRV::vector const d = box.mid() - axisPoint;
    double const length = d.len();
    // A centre exactly at the axis point has no direction; the zero vector makes the distance 0,
    // and the face goes on to the closer test.
    KRV::unit_vector const u = length > 0.0 ? KRV::unit_vector(d.x(), d.y(), d.z()) : KRV::unit_vector(0, 0, 0);
    // Length times the sine of the angle to the axis gives the distance: with d = (3, 4, 0) and
    // the axis along x this is 5 * 0.8 = 4.
    double const s = (axisDirection * u).len() * length;
    // Compares squares, so no root is needed: a distance of 4 gives 64, which rejects a box with
    // diagonal 6 (36) but not one with diagonal 10 (100).
    if (4.0 * s * s > box.diameter_sq()) return nullptr;

    // The frame: x along the axis, y across it in the face's plane.
    KRV::vector normal = KRV::plane_const_xs(plane).get_normal();
    // The plane belongs to the body's own space, so the owner's transform has to turn the normal
    // before it is combined with the axis.
    if (BODY const* owner = KRV::owning_body(face); owner && owner->transform()) normal = normal * *owner->transform();
    // Perpendicular to both, so it lies in the face's plane; its length shrinks to 0 as the axis
    // nears the normal.
    KRV::vector const across = normal * axisDirection;
    if (!(across.len() > KRV::get_resnor())) return nullptr;  // an axis along the normal crosses no face
    Transf const frame = Transf::CoordinateTransf(Position(axisPoint.x(), axisPoint.y(), axisPoint.z()),
                                                  UnitVector(axisDirection.x(), axisDirection.y(), axisDirection.z()),
                                                  UnitVector(across.x(), across.y(), across.z()));
    KRV::transf toModel;
    KRVUtil::ConvertGVXTransfToKRVTransf(frame, toModel);
    KRV::box const local = MappedBox(box, toModel.inverse());
    // In the frame the axis is the line y = 0. With tolerance 0.001, a box with y from 0.0005 to 5
    // still passes, one from 1 to 5 does not.
    if (!local.y_range().contains(0.0, tolerance)) return nullptr;

    // A tenth of the length is added at either end so that the segment runs past the boundary: x
    // from 2 to 12 becomes 1 to 13.
    double const extent = local.x_range().length();
    KRV::position const start = KRV::position(local.x_range().start_pt() - 0.1 * extent, 0, 0) * toModel;
    KRV::position const end = KRV::position(local.x_range().end_pt() + 0.1 * extent, 0, 0) * toModel;
    curve* segment = KRV::straight_xs::make(start, end);
    if (segment) KRV::curve_xs(segment).limit(KRV::interval(0.0, (end - start).len())).set_checked();
    return segment;
}

// Imprints the segment on a sheet made of the face, then gives every resulting face a sheet of its
// own and collects the faces of those sheets in out. The list counts only when the answer is true,
// since a failure part way leaves earlier pieces in it.
bool KRVProceduralSolidConverter::FindSplitKRVFaces(curve* segment, FACE* face, std::vector<FACE*>& out,
                                                    double tolerance, IProfileData const* profile,
                                                    EventManager const* eventManager, bool* cut) {
    if (cut) *cut = false;
    BODY* sheet = SheetOf(face, eventManager);
    if (!sheet) return false;
    KRV::krv_array<FACE*> faces;
    if (!SheetFaces(sheet, faces, eventManager)) return false;
    KRV::krv_array<EDGE*> newEdges;
    outcome result = ZKI_BOOL_TOOLS::imprint(faces[0], segment, newEdges, 0);
    if (!result.ok()) {
        ReportOutcomeWarning("FindSplitKRVFaces: ZKI_BOOL_TOOLS::imprint failed.", eventManager, result, kSplitRole);
        return false;
    }
    result = ZKI_QUERY::get_faces(sheet, faces);
    if (!result.ok()) {
        ReportOutcomeWarning("FindSplitKRVFaces: ZKI_QUERY::get_faces failed.", eventManager, result, kSplitRole);
        return false;
    }
    // Counted before thin pieces are dropped, so a cut is still reported when only one piece is
    // left.
    if (cut) *cut = faces.size() > 1;
    for (FACE* imprinted : faces) {
        // A separate sheet gives each piece its own body, to which the revolve worker can fall
        // back for its result.
        BODY* pieceSheet = SheetOf(imprinted, eventManager);
        if (!pieceSheet) return false;
        KRV::krv_array<FACE*> pieceFaces;
        if (!SheetFaces(pieceSheet, pieceFaces, eventManager)) return false;
        KRV::box extents;
        KRV::transf frame;
        outcome bounded = ZKI_BOUNDING_VOLUME(pieceFaces[0]).compute_minimum_oriented_bounding_box(extents, frame);
        bounded.set_checked();
        // Without a usable box thinness cannot be judged, and the piece is kept.
        if (bounded.ok() && !extents.empty()) {
            double const sizes[] = {extents.x_range().length(), extents.y_range().length(),
                                    extents.z_range().length()};
            // Sizes of exactly 0 do not count, as a flat face has no thickness: with tolerance
            // 0.001, sizes 5, 3 and 0 stay, while 5, 0.0004 and 0 are dropped.
            bool const thin =
                std::any_of(std::begin(sizes), std::end(sizes), [&](double e) { return e > 0.0 && e < tolerance; });
            if (thin) {
                ReportWarningWithId("FindSplitKRVFaces: Thin face created by split of profile is ignored.", profile,
                                    eventManager, kSplitRole);
                continue;
            }
        }
        out.push_back(pieceFaces[0]);
    }
    return true;
}

}  // namespace GVX

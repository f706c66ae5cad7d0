// KRVProfileDataUtil's centre-line outlines: the centre line as a wire, offset by half
// the thickness to both sides, closed by two caps; and kernel wires back to kernel and
// library curves.
#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/MathUtil.h>
#include <gvx/ProfileData.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/offset_wire.h>
#include <krv/operations.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "kernel/KRVHistoryCleanup.h"
#include "kernel/KRVWarnings.h"
#include "procedural/GVXCurveDataStandAlone.h"

namespace GVX {

namespace {

constexpr ComponentRoleEnum kRole = kComponentRoleUnspecified;

// The caller's gap-closure values to the kernel's offset gap-closure types.
std::unordered_map<int, int> const& GapClosureTable() {
    // Built on the first call and shared by later ones. A value outside 0 to 2 has no entry;
    // OffsetPlanarWire then uses 1.
    static std::unordered_map<int, int> const table{{0, 0}, {1, 1}, {2, 2}};
    return table;
}

// A temporary stream for one call, cleared and freed on every way out.
struct TemporaryStream {
    // Whatever is built in this stream goes away with it, so a result that must outlive the call
    // has to be made in another stream or copied out as plain curves. The users declare it after
    // their KRVGlobalDataSaveRestore, so it is cleared before that scope ends.
    HISTORY_STREAM* stream = nullptr;
    TemporaryStream() { KRVHistoryUtil::CreateHistoryStream(stream); }
    ~TemporaryStream() { ClearHistoryStreamNoThrow(stream, true); }
};

// The straight from a to b, bounded to the segment (null when they coincide).
curve* Segment(KRV::position const& a, KRV::position const& b) {
    curve* made = KRV::straight_xs::make(a, b);
    // The limits are measured as length from a: for a = (0,0,0) and b = (3,4,0) the distance is 5
    // and the segment runs over 0 to 5. Without them the straight would have no ends, and
    // MakeGVXCurve turns down an unbounded curve.
    if (made) KRV::curve_xs(made).limit(KRV::interval(0.0, KRV::distance(a, b))).set_checked();
    return made;
}

GVXPoint Point(KRV::position const& p) { return GVXPoint(p.x(), p.y(), p.z()); }
GVXVector Direction(KRV::vector const& v) { return GVXVector(v.x(), v.y(), v.z()); }

}  // namespace

// Runs curve data through three stages: kernel curves, one edge per curve, and a wire body in the
// given stream. The settings are required because their point tolerance is also the tolerance for
// joining the edges. Null comes back when the settings are missing, the conversion fails or no
// wire can be made.
BODY* KRVProfileDataUtil::ConvertCurveDataToKRVWireBody(ICurveData const* curveData, HISTORY_STREAM* stream,
                                                        EventManager const* eventManager,
                                                        Import::ImportSettings const* settings) {
    if (!settings) return nullptr;
    KRV::krv_array<curve*> curves;
    if (!ConvertCurveDataToKRVCurve(curveData, eventManager, *settings, curves)) return nullptr;
    std::vector<EDGE*> edges;
    int failures = 0;
    ConvertKRVCurveToKRVEdge(curves, stream, eventManager, edges, failures);
    DestroyKRVCurves(curves);  // each edge owns a copy
    return CreateWireBodyFromCurves(edges, stream, settings->get_point_tol(), eventManager);
}

// The sign of distance picks the side of the wire, which is how MakeCenterLineOutlineCurves gets
// both sides from one centre line. The result is a new body in the given stream; null, after a
// warning, when the kernel cannot compute it. The wire itself has to exist, which both callers
// here check first.
BODY* KRVProfileDataUtil::OffsetPlanarWire(BODY* wire, HISTORY_STREAM* stream, Vector const& normal, double distance,
                                           int gapClosure, EventManager const* eventManager) {
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(stream);
    auto const& table = GapClosureTable();
    auto found = table.find(gapClosure);
    ZKI_OFFSET_PLANAR_WIRE offset(wire, KRV::unit_vector(normal.X(), normal.Y(), normal.Z()));
    // An unknown gap-closure value falls back to type 1 instead of failing the call.
    offset.set_gap_closure(found == table.end() ? 1 : found->second).set_checked();
    BODY* result = nullptr;
    outcome made = offset.compute(distance, result);
    if (!made.ok()) {
        ReportOutcomeWarning("ZKI_OFFSET_PLANAR_WIRE::compute failed.", eventManager, made, kRole);
        result = nullptr;
    }
    return result;
}

// Uses two streams: the unshifted wire is only an intermediate and goes into the temporary one,
// while the offset wire is made in target and so outlives this call.
BODY* KRVProfileDataUtil::OffsetCurveDataAsWire(ICurveData const* curveData, HISTORY_STREAM* target,
                                                Vector const& normal, double distance, int gapClosure,
                                                EventManager const* eventManager,
                                                Import::ImportSettings const* settings) {
    KRVGlobalDataSaveRestore scope;
    TemporaryStream temporary;
    BODY* wire = ConvertCurveDataToKRVWireBody(curveData, temporary.stream, eventManager, settings);
    if (!wire) return nullptr;
    KRVHistoryUtil::SetActiveHistoryStream(target);
    return OffsetPlanarWire(wire, target, normal, distance, gapClosure, eventManager);
}

// Makes a new curve from the geometry of a coedge's edge, for the caller to destroy; the edge's
// own geometry is only read. Null stands for a missing edge, an edge without geometry or a curve
// type not handled below.
curve* KRVProfileDataUtil::CopyCoEdgeCurve(COEDGE* coedge, bool reversed, EventManager const* eventManager) {
    if (!coedge || !coedge->edge() || !coedge->edge()->geometry()) return nullptr;
    EDGE* edge = coedge->edge();
    curve const* geometry = edge->geometry();
    // True when an odd number of the three flags is set, since two reversals cancel out. With
    // reversed and the coedge's flag set and the edge's clear, the first comparison gives false
    // and so does the second: no flip.
    bool const flip = (reversed != coedge->reversed()) != edge->reversed();
    switch (KRV::curve_const_xs(geometry).get_type()) {
        case KRV::curve_straight: {
            KRV::position a = coedge->start()->point(), b = coedge->end()->point();
            if (flip) std::swap(a, b);
            return Segment(a, b);
        }
        case KRV::curve_ellipse: {
            KRV::ellipse_const_xs e(geometry);
            KRV::interval range = KRV::EDGE_const_xs(edge).param_range();
            KRV::vector major = e.get_major_axis();
            if (flip) {
                major = -major;
                range = KRV::interval(-range.end_pt(), -range.start_pt());
            }
            curve* made = KRV::ellipse_xs::make(e.get_centre(), e.get_normal(), major, e.get_radius_ratio());
            if (made) KRV::curve_xs(made).limit(range).set_checked();
            return made;
        }
        case KRV::curve_intcurve: {
            curve* made = KRV::curve_const_xs(geometry).make_copy();
            // Negating the copy leaves the edge's curve as it was, which matters because the body
            // still uses it.
            if (made && flip) KRV::curve_xs(made).negate();
            return made;
        }
        case KRV::curve_intcurve + 1:
            // The types under default give null without a message. In both cases WireToGVXCurves
            // gives up the whole wire.
            ReportWarning("CopyCoEdgeCurve: unknown curve type!", eventManager, kRole);
            return nullptr;
        default:
            return nullptr;
    }
}

// Copies the curves of a wire in coedge order, or back to front when reversed. They are gathered
// in a local list first, so on failure out is unchanged and the copies made so far are destroyed.
// The two positions may already have been written by then and mean nothing after a false.
bool KRVProfileDataUtil::WireToGVXCurves(WIRE* wire, bool reversed, EventManager const* eventManager,
                                         KRV::krv_array<curve*>& out, KRV::position& start, KRV::position& end) {
    if (!wire) {
        ReportWarning("WireToGVXCurves: wire is nullptr", eventManager, kRole);
        return false;
    }
    KRV::krv_array<COEDGE*> coedges;
    if (!ZKI_QUERY::get_coedges(wire, coedges).ok()) {
        ReportWarning("WireToGVXCurves: ZKI_QUERY::get_coedges failed!", eventManager, kRole);
        return false;
    }
    if (coedges.empty()) return false;
    KRV::krv_array<curve*> made;
    for (std::size_t i = 0; i < coedges.size(); ++i) {
        COEDGE* c = coedges[i];
        // Both points follow the wire's own order, whatever reversed says. For a reversed wire,
        // start is therefore where the output list finishes; the caps in
        // MakeCenterLineOutlineCurves count on this.
        if (i == 0) start = c->start()->point();
        if (i + 1 == coedges.size()) end = c->end()->point();
        curve* copy = c->edge() ? CopyCoEdgeCurve(c, reversed, eventManager) : nullptr;
        if (!copy) {
            DestroyKRVCurves(made);
            return false;
        }
        made.push_back(copy);
    }
    // Turning each curve round is not enough; their order has to be turned too, or the end of one
    // would not meet the start of the next.
    if (reversed) std::reverse(made.begin(), made.end());
    for (curve* c : made) out.push_back(c);
    return true;
}

bool KRVProfileDataUtil::WireBodyToKRVCurves(BODY* body, bool reversed, EventManager const* eventManager,
                                             KRV::krv_array<curve*>& out, KRV::position& start, KRV::position& end) {
    KRV::krv_array<WIRE*> wires;
    outcome listed = ZKI_QUERY::get_wires(static_cast<BODY*>(KRVUtil::BodyToEntity(body)), wires);
    if (!listed.ok()) {
        ReportOutcomeWarning("WireBodyToKRVCurves: ZKI_QUERY::get_wires failed.", eventManager, listed, kRole);
        return false;
    }
    // An outline side must be one unbranched run of curves, so anything but a single wire is
    // refused: none means an empty body, several mean that the run is split.
    if (wires.size() != 1) {
        ReportWarning("WireBodyToKRVCurves: Empty or branched wire body is not expected.", eventManager, kRole);
        return false;
    }
    return WireToGVXCurves(wires[0], reversed, eventManager, out, start, end);
}

// Makes a library curve from a kernel curve, which is only read and stays with its owner; the
// caller owns the new one. Straights and ellipses carry over exactly with their parameter range,
// an intcurve becomes a NURBS approximation, and other types give null.
GVXCurve* KRVProfileDataUtil::MakeGVXCurve(curve const* c, EventManager const* eventManager) {
    if (!c) return nullptr;
    KRV::curve_const_xs xs(c);
    int const type = xs.get_type();
    if (type == KRV::curve_straight || type == KRV::curve_ellipse) {
        KRV::interval const range = xs.param_range();
        // The range supplies the start and end parameters of the library curve, so an endless line
        // has nothing to pass on.
        if (!range.finite()) {
            ReportWarning("MakeGVXCurve: KRV curve is not bounded!", eventManager, kRole);
            return nullptr;
        }
        if (type == KRV::curve_straight) {
            KRV::straight_const_xs s(c);
            return new GVXLine(Point(s.get_root_point()), Direction(s.get_direction()), true, range.start_pt(),
                               range.end_pt());
        }
        KRV::ellipse_const_xs e(c);
        return new GVXEllipse(Point(e.get_centre()), Direction(e.get_normal()), Direction(e.get_major_axis()),
                              e.get_radius_ratio(), range.start_pt(), range.end_pt());
    }
    if (type == KRV::curve_intcurve) {
        bs3_curve_def* definition = nullptr;
        // The tolerance asked of the approximation.
        double tolerance = MathUtil::kLINEARTOLERANCE;
        outcome approx = ZKI_APPROX_CURVE(c).get_approx(definition, tolerance);
        if (!approx.ok() || !definition) {
            ReportOutcomeWarning("MakeGVXCurve: ZKI_APPROX_CURVE::get_approx failed!", eventManager, approx, kRole);
            return nullptr;
        }
        auto* made = new GVXNurbsCurve(KRV::bs3_curve_xs(definition));
        // The definition is only needed to build the NURBS curve and is destroyed here, on the one
        // path that got it.
        KRV::bs3_curve_xs::destroy(definition);
        return made;
    }
    if (type == KRV::curve_intcurve + 1) ReportWarning("MakeGVXCurve: unknown curve type!", eventManager, kRole);
    return nullptr;
}

// Builds the closed outline as one list: left side forward, cap, right side backward, cap. On
// false, out may already hold the curves of the left side, so the caller must destroy its contents
// either way. The curves are copies and do not depend on the temporary stream that holds the
// wires.
bool KRVProfileDataUtil::MakeCenterLineOutlineCurves(ICurveData const* centreLine, Vector const& normal,
                                                     double thickness, double tolerance, int gapClosure,
                                                     EventManager const* eventManager, KRV::krv_array<curve*>& out) {
    KRVGlobalDataSaveRestore scope;
    TemporaryStream temporary;
    Import::ImportSettings settings;
    // This tolerance serves twice: for importing the centre line and, read back from the settings,
    // for joining its edges.
    settings.set_point_tol(tolerance);
    BODY* wire = ConvertCurveDataToKRVWireBody(centreLine, temporary.stream, eventManager, &settings);
    if (!wire) return false;
    KRVHistoryUtil::SetActiveHistoryStream(temporary.stream);
    // Each side moves by half the thickness: a thickness of 4 gives offsets of 2 and -2, so the
    // sides end up 4 apart with the centre line midway.
    BODY* left = OffsetPlanarWire(wire, temporary.stream, normal, thickness * 0.5, gapClosure, eventManager);
    BODY* right = OffsetPlanarWire(wire, temporary.stream, normal, thickness * -0.5, gapClosure, eventManager);
    if (!left || !right) return false;
    KRV::position sL, eL, sR, eR;
    if (!WireBodyToKRVCurves(left, false, eventManager, out, sL, eL)) return false;
    if (!WireBodyToKRVCurves(right, true, eventManager, out, sR, eR)) return false;
    // The caps close the ring. The left side ends at eL and the reversed right side begins at eR,
    // so the first cap joins those; the right side then finishes at sR, and the second cap leads
    // back to sL. Swapping the points of a cap would break the direction of travel.
    out.push_back(Segment(eL, eR));
    out.push_back(Segment(sR, sL));
    return true;
}

ICurveData* KRVProfileDataUtil::MakeClosedCurveFromCenterLineProfile(ICurveData const* centreLine,
                                                                     Vector const& normal, double thickness,
                                                                     int gapClosure, double tolerance,
                                                                     EventManager const* eventManager) {
    KRV::krv_array<curve*> curves;
    struct Destroy {
        // Held by reference, so the guard sees the curves added after it was set up. They are
        // destroyed on every return, also when the outline was only partly built; the library
        // curves made from them are separate objects.
        KRV::krv_array<curve*>& curves;
        ~Destroy() { DestroyKRVCurves(curves); }
    } destroy{curves};
    if (!MakeCenterLineOutlineCurves(centreLine, normal, thickness, tolerance, gapClosure, eventManager, curves))
        return nullptr;
    std::vector<std::unique_ptr<GVXCurve>> made;
    for (curve* c : curves) {
        std::unique_ptr<GVXCurve> one(MakeGVXCurve(c, eventManager));
        // An outline lacking one piece would not close, so a single failure drops the whole
        // result. The unique_ptr list frees the curves converted until then.
        if (!one) return nullptr;
        made.push_back(std::move(one));
    }
    if (made.empty()) return nullptr;
    std::vector<GVXCurve*> components;
    // Ownership is let go only after every curve has converted, so the early returns above leave
    // nothing behind.
    for (auto& c : made) components.push_back(c.release());
    auto* composite = new GVXCompositeCurve(components);
    // No owner: the caller (the converter's record) frees it; with the centre line as its
    // owner it would be freed twice when the centre line went first.
    return new GVXCompositeCurveDataStandAlone(composite, nullptr);
}

// Reads the centre line and thickness from the profile and leaves the rest to
// MakeCenterLineOutlineCurves, whose rule on a partly filled out also holds here. The centre line
// is not freed, as it comes from the profile.
bool KRVProfileDataUtil::ConvertCenterLineProfileDataToKRVCurve(ICenterLineProfileData const* profile,
                                                                double tolerance, int gapClosure,
                                                                EventManager const* eventManager,
                                                                KRV::krv_array<curve*>& out) {
    if (!profile) {
        ReportWarning("nullptr passed to KRVProfileDataUtil::ConvertCenterLineProfileDataToKRVCurve!", eventManager,
                      kRole);
        return false;
    }
    ICurveData* centreLine = nullptr;
    if (profile->Curve(centreLine) != kDataSuccess || !centreLine) {
        ReportWarning("ICenterLineProfileData::Curve failed!", eventManager, kRole);
        return false;
    }
    double thickness = 0.0;
    if (profile->Thickness(thickness) != kDataSuccess) {
        ReportWarning("ICenterLineProfileData::Thickness failed!", eventManager, kRole);
        return false;
    }
    // The offset is taken about the z axis, so the centre line is expected to lie in a plane of
    // constant z.
    return MakeCenterLineOutlineCurves(centreLine, Vector(0, 0, 1), thickness, tolerance, gapClosure, eventManager,
                                       out);
}

}  // namespace GVX

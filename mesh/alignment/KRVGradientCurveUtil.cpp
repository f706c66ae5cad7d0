// KRVGradientCurveUtil: a gradient curve sampled into 3-D points: the base curve's
// tessellation in plan, the profile's elevation at each station, and, where the profile
// has more pieces than the base, the profile's own tessellation points.
#include <gvxkrv/KRVGradientCurveUtil.h>

#include <gvx/CurveDataUtil.h>
#include <gvx/ICompositeCurveData.h>
#include <gvx/IGradientData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/KRVTessellationSettings.h>
#include <gvx/MathUtil.h>
#include <gvxkrv/KRVCurve.h>
#include <gvxkrv/TessellationUtil.h>

#include <algorithm>
#include <cmath>

#include "curves/ConcreteKRVCurve.h"
#include "kernel/KRVWarnings.h"
#include "mesh/alignment/AlignmentSampling.h"

namespace GVX {

using alignment::LengthEntry;
using alignment::StationRecord;

namespace {

constexpr char const* kCalculate = "KRVGradientCurveUtilImpl::CalculateTessellated3DCurvePoints(): ";

// A point of the tessellated profile in the profile's own plane, with its station.
struct ProfileRecord {
    double x = 0, y = 0;
    double station = 0;
};

// MergeChain mirrors stations within the range from start to start + length, so both must be
// filled in although every record carries its own station.
template <class Record>
struct Chain {
    std::vector<Record> records;
    double start = 0;
    double length = 0;
};

// The kernel curves of one base piece (copies) and whether the piece runs backwards.
struct BasePiece {
    // Owned by hand: the vector frees only the pointers, so these copies must go through
    // alignment::DestroyCurves.
    std::vector<curve*> curves;
    bool reversed = false;
};

double PlanDistance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

// Appends the chain to the merged list, turned round when it runs away from the
// junction `reference` with the list so far; the shared junction point is kept once
// (the last piece keeps its far end). `reference` moves to the chain's end in travel
// order. Answers whether the chain was turned round.
template <class Record>
bool MergeChain(Chain<Record> const& chain, std::vector<Record>& merged, std::size_t i, std::size_t n, double (&reference)[2],
                double tolerance) {
    auto const& r = chain.records;
    if (r.empty()) return false;
    bool const last = i + 1 == n;
    // The first piece has no junction to be compared with and keeps its stored direction. Its end
    // point is left out unless it is also the last piece, because the next piece brings that point
    // again.
    if (i == 0) {
        reference[0] = r.back().x;
        reference[1] = r.back().y;
        merged.insert(merged.end(), r.begin(), n == 1 ? r.end() : r.end() - 1);
        return false;
    }
    // With the junction at (10, 0), a piece stored from (25, 0) to (10, 0) gives dFirst 15 and
    // dLast 0 and is turned round. Distances equal within the tolerance, as on a closed loop,
    // leave it as stored.
    double const dFirst = PlanDistance(reference[0], reference[1], r.front().x, r.front().y);
    double const dLast = PlanDistance(reference[0], reference[1], r.back().x, r.back().y);
    bool const backwards =
        !MathUtil::IsEqual(dFirst, dLast, tolerance) && MathUtil::IsGreaterThan(dFirst, dLast, tolerance);
    if (backwards) {
        // Walking backwards, the far end is record 0. The loop stops at record 1 to leave that
        // point to the next piece, and goes down to 0 only for the last piece.
        for (std::size_t k = r.size(); k-- > (last ? 0u : 1u);) {
            Record turned = r[k];
            // Mirrors the station inside the chain's range, so that stations still rise in the
            // turned order. With start 100 and length 40, a record at 110 moves to 130 and one at
            // 140 moves to 100.
            turned.station = chain.start + chain.length - (turned.station - chain.start);
            merged.push_back(turned);
        }
        reference[0] = r.front().x;
        reference[1] = r.front().y;
    } else {
        merged.insert(merged.end(), r.begin(), last ? r.end() : r.end() - 1);
        reference[0] = r.back().x;
        reference[1] = r.back().y;
    }
    return backwards;
}

// The points of every polyline of a tessellation result, `first` .. `count - drop`.
template <class Each>
void ForEachPolylinePoint(ICurve const* result, bool dropLast, Each each) {
    // Curve data that is no polyline, or whose point count cannot be read, adds nothing, and a
    // failing point is passed over alone.
    for (std::size_t d = 0; d < result->CurveDICount(); ++d) {
        auto const* polyline = dynamic_cast<IPolyLineData const*>(result->CurveDI(d));
        int n = 0;
        if (!polyline || polyline->NumberOfPoints(n) != kDataSuccess) continue;
        int const upto = dropLast ? n - 1 : n;
        for (int p = 0; p < upto; ++p) {
            double x = 0, y = 0, z = 0;
            if (polyline->Point(p, x, y, z) == kDataSuccess) each(KRV::position(x, y, z));
        }
    }
}

// The arc length from the start of c's range to the foot of `p` on c, with the foot.
std::optional<std::pair<KRV::position, double>> Project(curve const* c, KRV::position const& p) {
    // Measuring along the curve itself, not along the tessellation's chords, keeps stations in
    // step with the curve lengths summed in the length tables. Callers leave out a point that has
    // no foot.
    KRV::curve_const_xs xs(c);
    KRV::position foot;
    double t = 0.0;
    if (!xs.point_perp(p, foot, &t)) return std::nullopt;
    return std::make_pair(foot, xs.length(xs.param_range().start_pt(), t));
}

}  // namespace

class KRVGradientCurveUtilImpl {
public:
    // KRVGradientCurveUtil's constructor brace-initialises these fields in this order, so a
    // reordering has to be made in both places.
    IGradientData const* data;
    EventManager const* eventManager;
    KRVTessellationSettings const* settings;
    double tolerance;
    UnitTypeEnum unit;
    std::vector<Position> cache;

    std::vector<Position> CalculateTessellated3DCurvePoints() const;

private:
    void Warn(char const* text) const { ReportWarning(UTF8String(kCalculate) + text, eventManager, kComponentRoleUnspecified); }
    Chain<StationRecord> SampleCurveStations(KRV::krv_array<curve*> const& curves, KRVCurve const& converted,
                                             double& accumulator, TessellationUtil& tessellation) const;
    std::unique_ptr<ConcreteKRVCurve> MakePieceCurve(curve const* c, KRVCurve const* converted, double angularTolerance,
                                                     double paramTolerance, Matrix3d const* transform) const;
    void PopulateElevation(std::vector<StationRecord>& chain, std::vector<curve*> const& profile) const;
    std::vector<StationRecord> AddProfileStations(std::vector<curve*> const& profile,
                                                  std::vector<BasePiece> const& base) const;
    std::optional<KRV::position> PointOnBaseAtStation(double s, std::vector<BasePiece> const& base) const;
};

// Wraps a single kernel curve, as a copy, in a curve object of its own, so that its tessellation
// can be projected back onto exactly that curve. Identity, visibility and styles come from
// `converted`, the linear tolerance from this object. Null input gives null, which the caller
// skips.
std::unique_ptr<ConcreteKRVCurve> KRVGradientCurveUtilImpl::MakePieceCurve(curve const* c, KRVCurve const* converted,
                                                                           double angularTolerance,
                                                                           double paramTolerance,
                                                                           Matrix3d const* transform) const {
    if (!c || !converted) return nullptr;
    auto piece = std::make_unique<ConcreteKRVCurve>(converted->Id(), converted->Label());
    KRV::krv_array<curve*> held;
    held.push_back(KRV::curve_const_xs(c).make_copy());
    piece->SetCurves(held);
    UnitTypeEnum length = kUnitNone;
    if (converted->LengthUnit(length) == kValueSpecified) piece->lengthUnit = length;
    UTF8String persistent;
    if (converted->VersionPersistentId(persistent) == kValueSpecified) piece->persistentId = persistent;
    if (transform) piece->SetTransform(*transform);
    piece->visible = converted->IsVisible();
    piece->netVisible = converted->IsNetVisible();
    piece->SetStyles(converted->Styles());
    piece->SetNetStyles(converted->NetStyles());
    piece->angularTolerance = angularTolerance;
    piece->paramTolerance = paramTolerance;
    piece->linearTolerance = tolerance;
    return piece;
}

// Tessellates the kernel curves one by one and gives each point its station along the base.
// `accumulator` carries the station from piece to piece: entered at 100 with curves of length 30
// and 20, it yields stations 100 to 130 and 130 to 150, a chain length of 50, and leaves at 150.
Chain<StationRecord> KRVGradientCurveUtilImpl::SampleCurveStations(KRV::krv_array<curve*> const& curves,
                                                                   KRVCurve const& converted, double& accumulator,
                                                                   TessellationUtil& tessellation) const {
    double const angular = converted.AngularTolerance();
    double const param = converted.ParamTolerance();
    Matrix3d const* transform = converted.Transform();
    Chain<StationRecord> chain;
    chain.start = accumulator;
    std::size_t j = 0;
    for (curve* c : curves) {
        std::unique_ptr<ConcreteKRVCurve> piece = MakePieceCurve(c, &converted, angular, param, transform);
        ICurve const* result = piece ? tessellation.TessellateCurve(piece.get()) : nullptr;
        if (!result) continue;
        double const length = KRV::curve_const_xs(c).length();
        chain.length += length;
        // A curve's end point is also the start of the next one, so it is dropped except on the
        // last curve; joints between whole pieces are left to MergeChain.
        ForEachPolylinePoint(result, j + 1 != curves.size(), [&](KRV::position const& p) {
            if (auto foot = Project(c, p))
                chain.records.push_back({foot->first.x(), foot->first.y(), foot->first.z(), accumulator + foot->second});
        });
        accumulator += length;
        ++j;
    }
    return chain;
}

// The profile is read as height over station: the y of the point found becomes z. A record without
// a profile point repeats the last height, so after 5.0 at station 40 a miss at 41 also gets 5.0;
// misses before the first hit get 0.
void KRVGradientCurveUtilImpl::PopulateElevation(std::vector<StationRecord>& chain,
                                                 std::vector<curve*> const& profile) const {
    std::vector<LengthEntry> const table = alignment::MakeLengthTable(profile);
    double elevation = 0.0;
    for (StationRecord& r : chain) {
        if (auto p = alignment::PointOnProfileAtStation(r.station, table, tolerance)) {
            r.z = p->y();
            elevation = r.z;
        } else {
            r.z = elevation;
            ReportWarning("KRVGradientCurveUtilImpl::PopulateElevation(): could not update the elevation!", eventManager,
                          kComponentRoleUnspecified);
        }
    }
}

// Lays the copied base curves end to end in a length table, rebuilt on every call, and looks s up
// in it. When no entry contains s the result is empty and the caller drops that profile point.
std::optional<KRV::position> KRVGradientCurveUtilImpl::PointOnBaseAtStation(double s,
                                                                            std::vector<BasePiece> const& base) const {
    std::vector<LengthEntry> table;
    double at = 0.0;
    for (BasePiece const& piece : base)
        for (curve* c : piece.curves) {
            double const length = KRV::curve_const_xs(c).length();
            table.push_back({at, at + length, c, piece.reversed});
            at += length;
        }
    LengthEntry const* e = alignment::FindStation(s, table, tolerance);
    if (!e) return std::nullopt;
    // Stations of a piece that MergeChain turned round are mirrored, so the arc length counts back
    // from the end: on a reversed entry from 100 to 140, station 110 lies at arc length 30, not
    // 10.
    return alignment::PointAtArcLength(e->c, e->reversed ? e->end - s : s - e->start);
}

// Samples the profile in its own plane, joins the pieces, then looks each station up on the base
// for x and y while the profile's y becomes z. This adds points where the profile bends but the
// base, being straight there, has few of its own.
std::vector<StationRecord> KRVGradientCurveUtilImpl::AddProfileStations(std::vector<curve*> const& profile,
                                                                        std::vector<BasePiece> const& base) const {
    EditableKRVTessellationSettings defaults;
    TessellationUtil tessellation(settings ? settings : &defaults, eventManager);
    std::vector<Chain<ProfileRecord>> chains;
    double start = 0.0;
    for (curve* c : profile) {
        double const length = KRV::curve_const_xs(c).length();
        ConcreteKRVCurve piece{UTF8String(), UTF16String()};
        KRV::krv_array<curve*> held;
        held.push_back(KRV::curve_const_xs(c).make_copy());
        piece.SetCurves(held);
        piece.linearTolerance = tolerance;
        ICurve const* result = tessellation.TessellateCurve(&piece);
        if (result) {
            Chain<ProfileRecord> chain;
            chain.start = start;
            chain.length = length;
            ForEachPolylinePoint(result, false, [&](KRV::position const& p) {
                if (auto foot = Project(c, p)) chain.records.push_back({foot->first.x(), foot->first.y(), start + foot->second});
            });
            chains.push_back(std::move(chain));
        }
        // Advances even when the tessellation gave nothing, so that later profile pieces keep
        // their stations.
        start += length;
    }
    std::vector<ProfileRecord> merged;
    double reference[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < chains.size(); ++i) {
        Chain<ProfileRecord>& chain = chains[i];
        if (chain.records.empty()) continue;
        // A profile drawn in its own local stations is moved to its place along the base.
        if (chain.start > 10.0 && std::fabs(chain.records.front().x - chain.start) > 0.5 * chain.start)
            for (ProfileRecord& r : chain.records) r.x += chain.start;
        // The shift has to come before this merge, which compares x and y with the end of the
        // previous piece. A chain starting at 200 whose first x is 0 is off by 200, more than half
        // its start, and is moved; with a first x of 195 it stays.
        MergeChain(chain, merged, i, profile.size(), reference, tolerance);
    }
    std::vector<StationRecord> added;
    for (ProfileRecord const& r : merged)
        if (auto p = PointOnBaseAtStation(r.station, base)) added.push_back({p->x(), p->y(), r.y, r.station});
    return added;
}

// Flattens base and profile into pieces, samples the base into station records, then gives them
// heights from the profile. Missing input ends in a warning and an empty result; a piece that
// cannot be converted is only skipped with a warning.
std::vector<Position> KRVGradientCurveUtilImpl::CalculateTessellated3DCurvePoints() const {
    if (!data || !eventManager) {
        Warn("IGradientData or EventManager not available!");
        return {};
    }
    ICurveData* baseCurve = nullptr;
    if (data->BaseCurve(baseCurve) != kDataSuccess) {
        Warn("IGradientData base curve not available!");
        return {};
    }
    ICompositeCurveData* segmentCurve = nullptr;
    if (data->SegmentCurve(segmentCurve) != kDataSuccess) {
        Warn("IGradientData segment curve not available!");
        return {};
    }
    std::vector<ICurveData*> baseItems, profileItems;
    CurveDataUtil::FlattenCompositeCurve(baseCurve, eventManager, kComponentRoleUnspecified, baseItems);
    CurveDataUtil::FlattenCompositeCurve(segmentCurve, eventManager, kComponentRoleUnspecified, profileItems);
    std::size_t const nBase = baseItems.size(), nProfile = profileItems.size();
    bool const addProfile = nProfile > nBase;

    // Used when the caller gave no settings; declared before the tessellation so that it outlives
    // it.
    EditableKRVTessellationSettings defaults;
    TessellationUtil tessellation(settings ? settings : &defaults, eventManager);
    alignment::CurveDataConversion conversion;
    std::vector<StationRecord> merged;
    std::vector<BasePiece> basePieces;
    std::vector<curve*> profileCurves;
    double accumulator = 0.0;
    std::size_t mergedPieces = 0;
    double reference[2] = {0.0, 0.0};
    for (ICurveData* item : baseItems) {
        KRVCurve* converted = conversion.Convert(item, tolerance, unit);
        if (!converted) {
            Warn("could not convert base curve into KRVCurve!");
            continue;
        }
        KRV::krv_array<curve*> curves;
        converted->Curves(curves);
        if (curves.empty()) continue;
        BasePiece piece;
        // The next Convert call drops the current kernel curves, while AddProfileStations needs
        // them after the loop, hence the copies.
        if (addProfile) alignment::AppendCurveCopies(converted, piece.curves);
        Chain<StationRecord> chain = SampleCurveStations(curves, *converted, accumulator, tessellation);
        if (chain.records.empty()) {
            alignment::DestroyCurves(piece.curves);
            continue;
        }
        piece.reversed = MergeChain(chain, merged, mergedPieces, nBase, reference, tolerance);
        if (addProfile) basePieces.push_back(std::move(piece));
        ++mergedPieces;
    }
    for (ICurveData* item : profileItems) {
        KRVCurve* converted = conversion.Convert(item, tolerance, unit);
        if (!converted) {
            Warn("could not convert segment curve into KRVCurve!");
            continue;
        }
        alignment::AppendCurveCopies(converted, profileCurves);
    }
    // Must run before the profile's points are added: those already carry their height, and only
    // the base records still need one.
    PopulateElevation(merged, profileCurves);
    if (addProfile) {
        std::vector<StationRecord> added = AddProfileStations(profileCurves, basePieces);
        merged.insert(merged.end(), added.begin(), added.end());
        // The sort is stable and base records stand first, so at equal stations the base point
        // precedes the profile point and is the one kept below. With a tolerance of 0.01, a base
        // point at 50 absorbs a profile point at 50.004 but not one at 50.02.
        std::stable_sort(merged.begin(), merged.end(),
                         [](StationRecord const& a, StationRecord const& b) { return a.station < b.station; });
        std::vector<StationRecord> kept;
        for (StationRecord const& r : merged)
            if (kept.empty() || !MathUtil::IsEqual(r.station, kept.back().station, tolerance)) kept.push_back(r);
        merged.swap(kept);
        for (BasePiece& piece : basePieces) alignment::DestroyCurves(piece.curves);
    }
    alignment::DestroyCurves(profileCurves);
    std::vector<Position> points;
    points.reserve(merged.size());
    for (StationRecord const& r : merged) points.emplace_back(r.x, r.y, r.z);
    return points;
}

// Nothing is computed here. The data, event manager and settings are kept as pointers and read on
// a later call, so they must outlive this object.
KRVGradientCurveUtil::KRVGradientCurveUtil(IGradientData const* data, EventManager const* eventManager,
                                           double tolerance, UnitTypeEnum const& unit,
                                           KRVTessellationSettings const* settings)
    : m_impl(new KRVGradientCurveUtilImpl{data, eventManager, settings, tolerance, unit, {}}) {}

KRVGradientCurveUtil::~KRVGradientCurveUtil() { delete m_impl; }

// This const method can fill the cache because constness does not reach through the m_impl
// pointer.
DataReturnCodeEnum KRVGradientCurveUtil::Tessellated3DCurvePoints(std::vector<Position>& points) const {
    return alignment::AnswerCachedPoints(
        m_impl->cache, [this] { return m_impl->CalculateTessellated3DCurvePoints(); }, points);
}

// The argument is left untouched; the sampled points are available through
// Tessellated3DCurvePoints.
DataReturnCodeEnum KRVGradientCurveUtil::Gradient3DCurve(ICurve*&) const { return kDataNotProvided; }

}  // namespace GVX

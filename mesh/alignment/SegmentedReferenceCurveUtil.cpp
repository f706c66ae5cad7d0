// SegmentedReferenceCurveUtil: the points of a gradient's tessellated polyline, each
// raised by the segment profile's height at the point's plan station.
#include <gvxkrv/SegmentedReferenceCurveUtil.h>

#include <gvx/CurveDataUtil.h>
#include <gvx/ICompositeCurveData.h>
#include <gvx/IGradientData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/ISegmentedReferenceData.h>

#include <cmath>

#include "kernel/KRVWarnings.h"
#include "mesh/alignment/AlignmentSampling.h"

namespace GVX {

using alignment::StationRecord;

class SegmentedReferenceCurveUtilImpl {
public:
    // The constructor below brace-initialises these fields in this order, so both must be changed
    // together.
    ISegmentedReferenceData const* data;
    EventManager const* eventManager;
    KRVTessellationSettings const* settings;  // kept: the base's own tessellation is used
    double tolerance;
    UnitTypeEnum unit;
    std::vector<Position> cache;

    std::vector<Position> CalculateTessellated3DCurvePoints() const;

private:
    void Warn(char const* text) const {
        ReportWarning(UTF8String("SegmentedReferenceCurveUtilImpl::CalculateTessellated3DCurvePoints(): ") + text,
                      eventManager, kComponentRoleUnspecified);
    }
    void PopulateZCoordinate(std::vector<StationRecord>& records, std::vector<curve*> const& profile) const;
};

// Adds the profile's height to the z a record already has from the gradient. A record without a
// profile point does not keep its own z but takes the last sum: with a base height of 12 and a
// profile height of 0.5 the result is 12.5, and a following miss with base height 13 also gets
// 12.5. The lookup is made without a tolerance.
void SegmentedReferenceCurveUtilImpl::PopulateZCoordinate(std::vector<StationRecord>& records,
                                                          std::vector<curve*> const& profile) const {
    auto const table = alignment::MakeLengthTable(profile);
    double z = 0.0;
    for (StationRecord& r : records) {
        if (auto p = alignment::PointOnProfileAtStation(r.station, table, std::nullopt)) {
            r.z += p->y();
            z = r.z;
        } else {
            r.z = z;
            ReportWarning("SegmentedReferenceCurveUtilImpl::PopulateZCoordinate(): run off segment curve. The elevation "
                          "(z_coordinate) will be constant from there.",
                          eventManager, kComponentRoleUnspecified);
        }
    }
}

// Takes the gradient's finished polyline instead of tessellating again, gives each point a plan
// station, and raises it by the segment profile. Missing input or an unreadable point ends in a
// warning and an empty result, while a profile piece that cannot be converted is only skipped.
std::vector<Position> SegmentedReferenceCurveUtilImpl::CalculateTessellated3DCurvePoints() const {
    if (!data || !eventManager) {
        Warn("ISegmentedReferenceData or EventManager not available!");
        return {};
    }
    ICurveData* base = nullptr;
    if (data->BaseCurve(base) != kDataSuccess) {
        Warn("ISegmentedReferenceData base curve not available!");
        return {};
    }
    // Only a gradient can supply the tessellated polyline, so a base curve of another kind ends
    // here, as does a gradient that answers with a null polyline.
    auto const* gradient = dynamic_cast<IGradientData const*>(base);
    IPolyLineData* polyline = nullptr;
    if (!gradient || gradient->TessellatedGradientCurve(polyline) != kDataSuccess || !polyline) {
        Warn("IGradientData tessellated base curve not available!");
        return {};
    }
    int n = 0;
    if (polyline->NumberOfPoints(n) != kDataSuccess) {
        Warn("Tessellated base curve have zero segment!");
        return {};
    }
    std::vector<StationRecord> records;
    for (int j = 0; j < n; ++j) {
        double x = 0, y = 0, z = 0;
        // One unreadable point gives up the whole result, because each later station is built on
        // the distance from the point before it.
        if (polyline->Point(j, x, y, z) != kDataSuccess) {
            Warn("Tessellated base curve point retrieval error!");
            return {};
        }
        // Stations add up distances in plan and ignore z, so slopes do not lengthen them. The
        // points (0, 0, 5), (3, 4, 9) and (3, 10, 9) get the stations 0, 5 and 11.
        double const station =
            records.empty() ? 0.0 : records.back().station + std::hypot(x - records.back().x, y - records.back().y);
        records.push_back({x, y, z, station});
    }
    ICompositeCurveData* segment = nullptr;
    if (data->SegmentCurve(segment) != kDataSuccess) {
        Warn("ISegmentedReferenceData segment curve not available!");
        return {};
    }
    std::vector<ICurveData*> items;
    CurveDataUtil::FlattenCompositeCurve(segment, eventManager, kComponentRoleUnspecified, items);
    alignment::CurveDataConversion conversion;
    std::vector<curve*> profile;
    for (ICurveData* item : items) {
        KRVCurve* converted = conversion.Convert(item, tolerance, unit);
        if (!converted) {
            Warn("could not convert segment curve into KRVCurve!");
            continue;
        }
        // Copies are needed because the next Convert call drops the kernel curves of this one.
        // They are destroyed once the heights are set.
        alignment::AppendCurveCopies(converted, profile);
    }
    PopulateZCoordinate(records, profile);
    alignment::DestroyCurves(profile);
    std::vector<Position> points;
    points.reserve(records.size());
    for (StationRecord const& r : records) points.emplace_back(r.x, r.y, r.z);
    return points;
}

// The pointers are stored and first read when points are asked for, so what they refer to must
// outlive this object.
SegmentedReferenceCurveUtil::SegmentedReferenceCurveUtil(ISegmentedReferenceData const* data,
                                                         EventManager const* eventManager, double tolerance,
                                                         UnitTypeEnum unit, KRVTessellationSettings const* settings)
    : m_impl(new SegmentedReferenceCurveUtilImpl{data, eventManager, settings, tolerance, unit, {}}) {}

SegmentedReferenceCurveUtil::~SegmentedReferenceCurveUtil() { delete m_impl; }

DataReturnCodeEnum SegmentedReferenceCurveUtil::Tessellated3DCurvePoints(std::vector<Position>& points) const {
    return alignment::AnswerCachedPoints(
        m_impl->cache, [this] { return m_impl->CalculateTessellated3DCurvePoints(); }, points);
}

}  // namespace GVX

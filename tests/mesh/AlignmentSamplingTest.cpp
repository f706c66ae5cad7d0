// Gradient and segmented-reference curves sampled into 3-D points: plan positions from
// the base, elevations from the profile by station, piece order, the profile's own
// points, and the warnings and answers when data is missing.
#include <gtest/gtest.h>

#include <gvx/EditableCurveData.h>
#include <gvxkrv/KRVGradientCurveUtil.h>
#include <gvxkrv/SegmentedReferenceCurveUtil.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordingEventManager.h"

using namespace GVX;

namespace {

constexpr double kTol = 1e-6;
// The full text is needed, because Count compares whole strings and not parts of them.
constexpr char const* kElevationWarning = "KRVGradientCurveUtilImpl::PopulateElevation(): could not update the elevation!";

// Curve data that the tests build and own: straight pieces in the XY plane.
class Curves {
public:
    // The direction is divided by the length, so the parameter runs in units of distance and the
    // range 0..length ends exactly at the second point. The two points must differ, or this
    // divides zero by zero. Each line sits behind a unique_ptr, so the returned pointer stays
    // valid when the vector grows, for as long as this object lives.
    EditableStraightData* Line(double x0, double y0, double x1, double y1) {
        double const dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
        auto line = std::make_unique<EditableStraightData>(Position(x0, y0, 0), Vector(dx / length, dy / length, 0));
        line->SetRange(Interval(Interval::kIntervalFinite, 0.0, length));
        m_lines.push_back(std::move(line));
        return m_lines.back().get();
    }
    // The order of the parts is the order of the pieces. The component list is built from the bare
    // pointers, so the parts have to stay alive as long as the composite is used; parts made by
    // Line live as long as this object.
    EditableCompositeCurveData* Composite(std::vector<ICurveData*> parts) {
        std::vector<EditableCompositeCurveData::Component> components;
        for (ICurveData* part : parts) components.push_back({part});
        m_composites.push_back(std::make_unique<EditableCompositeCurveData>(components));
        return m_composites.back().get();
    }

private:
    std::vector<std::unique_ptr<EditableStraightData>> m_lines;
    std::vector<std::unique_ptr<EditableCompositeCurveData>> m_composites;
};

// Builds a new utility on each call, so nothing computed for one gradient reaches the next. A
// failed status is reported but does not stop the test, which is why callers assert the number of
// points before they index them. Warnings gather in the events object over several calls.
std::vector<Position> Sample(EditableGradientData const& gradient, GVXTest::RecordingEventManager& events) {
    KRVGradientCurveUtil util(&gradient, &events, kTol, kUnitNone, nullptr);
    std::vector<Position> points;
    EXPECT_EQ(util.Tessellated3DCurvePoints(points), kDataSuccess);
    return points;
}

int Count(std::vector<std::string> const& texts, std::string const& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

}  // namespace

TEST(GradientCurveUtil, ElevationFollowsTheProfileByStation) {
    Curves c;
    EditableAlignmentParts parts;
    parts.base = c.Line(0, 0, 100, 0);
    // In a profile x is the distance along and y is the elevation, so this one climbs from 10 to
    // 20.
    parts.segment = c.Composite({c.Line(0, 10, 100, 20)});
    EditableGradientData gradient(parts);
    GVXTest::RecordingEventManager events;
    std::vector<Position> points = Sample(gradient, events);
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points.front().X(), 0.0, 1e-9);
    EXPECT_NEAR(points.front().Z(), 10.0, 1e-9);
    // The profile's arc length is the station: z at the base's end is a little under 20.
    double const slope = 10.0 / std::hypot(100.0, 10.0);
    EXPECT_NEAR(points.back().X(), 100.0, 1e-9);
    // The profile is about 100.499 long, so at station 100 the climb is 10 * 100 / 100.499 = 9.950
    // and z is about 19.950.
    EXPECT_NEAR(points.back().Z(), 10.0 + 100.0 * slope, 1e-6);
    // The base lies on the x axis and starts at 0, so x is the station itself and the formula
    // holds for however many points come back.
    for (Position const& p : points) {
        EXPECT_NEAR(p.Y(), 0.0, 1e-9);
        EXPECT_NEAR(p.Z(), 10.0 + p.X() * slope, 1e-6);
    }
    EXPECT_TRUE(events.WarningTexts().empty());
}

TEST(GradientCurveUtil, ABackwardBasePieceIsTurnedAndItsJunctionKeptOnce) {
    Curves c;
    EditableAlignmentParts parts;
    // The second piece runs from the far end back to the junction at x = 50.
    parts.base = c.Composite({c.Line(0, 0, 50, 0), c.Line(100, 0, 50, 0)});
    parts.segment = c.Composite({c.Line(0, 0, 100, 0)});  // flat: z = 0 along it
    EditableGradientData gradient(parts);
    GVXTest::RecordingEventManager events;
    std::vector<Position> points = Sample(gradient, events);
    // Two pieces with two ends each would give four points; the shared one at x = 50 is listed
    // once. Without turning the second piece, x would run out to 100 and back to 50.
    ASSERT_EQ(points.size(), 3u);
    double const xs[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(points[i].X(), xs[i], 1e-9) << i;
    EXPECT_TRUE(events.WarningTexts().empty());

    // The same base with a rising profile: the turned piece's stations rise with x.
    EditableAlignmentParts rising = parts;
    rising.segment = c.Composite({c.Line(0, 0, 100, 10)});
    EditableGradientData climbing(rising);
    std::vector<Position> up = Sample(climbing, events);
    ASSERT_EQ(up.size(), 3u);
    double const arc = std::hypot(100.0, 10.0);
    // The arc is about 100.499 long, so z is 0, then 4.975 at x = 50 and 9.950 at x = 100.
    // Stations measured from the wrong end of the second piece would break this rising order.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(up[i].Z(), xs[i] * 10.0 / arc, 1e-6) << i;
}

TEST(GradientCurveUtil, AProfileOfMorePiecesAddsItsOwnPointsInStationOrder) {
    Curves c;
    EditableAlignmentParts parts;
    parts.base = c.Line(0, 0, 100, 0);
    // The corners at 30 and 60 are where the slope changes, so sampling the ends of the straight
    // base alone would miss the shape of the profile.
    parts.segment = c.Composite({c.Line(0, 0, 30, 3), c.Line(30, 3, 60, 3), c.Line(60, 3, 100, 7)});
    EditableGradientData gradient(parts);
    GVXTest::RecordingEventManager events;
    std::vector<Position> points = Sample(gradient, events);
    // Base ends (stations 0 and 100) and the profile's two inner corners at their
    // stations (arc lengths along the profile); the profile's start is the base's
    // start, kept once, and its end lies past the base.
    double const s1 = std::hypot(30.0, 3.0), s2 = s1 + 30.0;
    ASSERT_EQ(points.size(), 4u);
    double const xs[] = {0, s1, s2, 100};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(points[i].X(), xs[i], 1e-6) << i;
    EXPECT_NEAR(points[0].Z(), 0.0, 1e-9);
    EXPECT_NEAR(points[1].Z(), 3.0, 1e-9);
    EXPECT_NEAR(points[2].Z(), 3.0, 1e-9);
    // The last piece climbs 4 over a length of about 40.200. From s2 to station 100 it covers
    // about 39.850, so z ends near 6.965 and not at 7.
    EXPECT_NEAR(points[3].Z(), 3.0 + 4.0 * (100.0 - s2) / std::hypot(40.0, 4.0), 1e-6);

    // A profile of one piece over a base of three adds nothing and keeps piece order.
    EditableAlignmentParts three;
    three.base = c.Composite({c.Line(0, 0, 10, 0), c.Line(10, 0, 20, 0), c.Line(20, 0, 30, 0)});
    three.segment = c.Composite({c.Line(0, 1, 30, 1)});
    EditableGradientData flat(three);
    std::vector<Position> plain = Sample(flat, events);
    // Three pieces of 10 have four distinct ends, at 0, 10, 20 and 30. The profile brings no inner
    // corner, so nothing is added between them.
    ASSERT_EQ(plain.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(plain[i].X(), 10.0 * i, 1e-9);
        EXPECT_NEAR(plain[i].Z(), 1.0, 1e-9);
    }
}

TEST(GradientCurveUtil, StationsPastTheProfileKeepTheLastElevationWithAWarningEach) {
    Curves c;
    EditableAlignmentParts parts;
    parts.base = c.Composite({c.Line(0, 0, 40, 0), c.Line(40, 0, 80, 0), c.Line(80, 0, 120, 0)});
    // The profile ends at station 50 while the base runs to 120, so stations 0 and 40 are covered
    // and the later two are not.
    parts.segment = c.Composite({c.Line(0, 2, 50, 2)});
    EditableGradientData gradient(parts);
    GVXTest::RecordingEventManager events;
    std::vector<Position> points = Sample(gradient, events);
    // Running past the profile is not a failure: the call still succeeds and no point is dropped.
    ASSERT_EQ(points.size(), 4u);
    for (Position const& p : points) EXPECT_NEAR(p.Z(), 2.0, 1e-9);
    EXPECT_EQ(Count(events.WarningTexts(), kElevationWarning), 2);  // stations 80 and 120
}

TEST(GradientCurveUtil, MissingDataAnswersNoPointsAndLeavesTheListAlone) {
    Curves c;
    std::string const prefix = "KRVGradientCurveUtilImpl::CalculateTessellated3DCurvePoints(): ";
    EditableAlignmentParts parts;
    parts.base = c.Line(0, 0, 1, 0);
    parts.segment = c.Composite({c.Line(0, 0, 1, 0)});
    EditableGradientData gradient(parts);
    // Starts with one recognisable point, so that clearing the list, adding to it or replacing its
    // content on a failure would all show up in the checks below.
    std::vector<Position> untouched{Position(7, 7, 7)};
    GVXTest::RecordingEventManager events;

    // Without an event manager there is nowhere to send a warning, so the status is the only sign
    // of failure. The data itself is complete here.
    KRVGradientCurveUtil noEvents(&gradient, nullptr, kTol, kUnitNone, nullptr);
    EXPECT_EQ(noEvents.Tessellated3DCurvePoints(untouched), kDataFailure);
    ICurve* curve = nullptr;
    // The 3-D curve answers with a different status from the points, and the caller's pointer
    // stays null.
    EXPECT_EQ(noEvents.Gradient3DCurve(curve), kDataNotProvided);
    EXPECT_EQ(curve, nullptr);
    KRVGradientCurveUtil noData(nullptr, &events, kTol, kUnitNone, nullptr);
    EXPECT_EQ(noData.Tessellated3DCurvePoints(untouched), kDataFailure);

    // Both start as copies of the complete parts, so each lacks exactly one curve and the warning
    // can be tied to it.
    EditableAlignmentParts noBase = parts, noSegment = parts;
    noBase.base = nullptr;
    noSegment.segment = nullptr;
    EditableGradientData withoutBase(noBase), withoutSegment(noSegment);
    KRVGradientCurveUtil a(&withoutBase, &events, kTol, kUnitNone, nullptr);
    KRVGradientCurveUtil b(&withoutSegment, &events, kTol, kUnitNone, nullptr);
    EXPECT_EQ(a.Tessellated3DCurvePoints(untouched), kDataFailure);
    EXPECT_EQ(b.Tessellated3DCurvePoints(untouched), kDataFailure);
    ASSERT_EQ(untouched.size(), 1u);
    EXPECT_EQ(untouched[0].X(), 7.0);
    // Compares the whole list, so the number and the order of the warnings count too: first the
    // utility without data, then the one without a base, then the one without a segment. The
    // utility without events adds nothing here.
    EXPECT_EQ(events.WarningTexts(), (std::vector<std::string>{prefix + "IGradientData or EventManager not available!",
                                                               prefix + "IGradientData base curve not available!",
                                                               prefix + "IGradientData segment curve not available!"}));
}

TEST(GradientCurveUtil, PointsAreComputedOnceAndCopiedOut) {
    Curves c;
    EditableAlignmentParts parts;
    parts.base = c.Line(0, 0, 10, 0);
    parts.segment = c.Composite({c.Line(0, 1, 10, 1)});
    EditableGradientData gradient(parts);
    GVXTest::RecordingEventManager events;
    KRVGradientCurveUtil util(&gradient, &events, kTol, kUnitNone, nullptr);
    std::vector<Position> first, second;
    ASSERT_EQ(util.Tessellated3DCurvePoints(first), kDataSuccess);
    ASSERT_EQ(util.Tessellated3DCurvePoints(second), kDataSuccess);
    // Two requests for the points led to a single read of the base curve, so the second answer
    // came from the stored result.
    EXPECT_EQ(gradient.CallCount("BaseCurve"), 1);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].X(), second[i].X());
}

namespace {

// A reference curve on top of a gradient curve, with the objects both point to. Members are
// destroyed in reverse order, so the gradient goes before the polyline and the lines it was built
// from. The three polyline points lie at plan distances 0, 5 and 10 from the start, all at height
// 5.
struct ReferenceFixture {
    Curves c;
    std::unique_ptr<EditablePolyLineData> polyline =
        std::make_unique<EditablePolyLineData>(std::vector<Position>{{0, 0, 5}, {3, 4, 5}, {6, 8, 5}});
    std::unique_ptr<EditableGradientData> gradient;
    EditableAlignmentParts reference;

    explicit ReferenceFixture(double profileLength) {
        EditableAlignmentParts g;
        g.tessellated = polyline.get();
        g.base = c.Line(0, 0, 6, 8);
        // This profile is flat at 0 while the polyline is at 5, which lets a test tell which of
        // the two the heights were taken from.
        g.segment = c.Composite({c.Line(0, 0, 10, 0)});
        gradient = std::make_unique<EditableGradientData>(g);
        reference.base = gradient.get();
        // A flat profile at height 1, so it raises every station it covers by 1. Its length
        // decides whether station 10 is still covered.
        reference.segment = c.Composite({c.Line(0, 1, profileLength, 1)});
    }
};

}  // namespace

TEST(SegmentedReferenceCurveUtil, PointsAreRaisedByTheProfileAtTheirPlanStations) {
    // Length 20 covers all three stations; length 7 covers 0 and 5 but not 10.
    for (double length : {20.0, 7.0}) {
        ReferenceFixture f(length);
        EditableSegmentedReferenceData data(f.reference);
        GVXTest::RecordingEventManager events;
        SegmentedReferenceCurveUtil util(&data, &events, kTol, kUnitNone, nullptr);
        std::vector<Position> points;
        ASSERT_EQ(util.Tessellated3DCurvePoints(points), kDataSuccess) << length;
        ASSERT_EQ(points.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(points[i].X(), 3.0 * i, 1e-12);
            EXPECT_NEAR(points[i].Y(), 4.0 * i, 1e-12);
            // The polyline's 5 plus the profile's 1 gives 6. With the short profile the third
            // point still gets 6, because the last raise is carried on.
            EXPECT_NEAR(points[i].Z(), 6.0, 1e-9) << length << " point " << i;
        }
        // A profile 7 long ends before station 10: one warning for the third point.
        EXPECT_EQ(Count(events.WarningTexts(), "SegmentedReferenceCurveUtilImpl::PopulateZCoordinate(): run off "
                                               "segment curve. The elevation (z_coordinate) will be constant from "
                                               "there."),
                  length < 10 ? 1 : 0);
    }
}

TEST(SegmentedReferenceCurveUtil, MissingOrUnreadableBaseAnswersNoPoints) {
    std::string const prefix = "SegmentedReferenceCurveUtilImpl::CalculateTessellated3DCurvePoints(): ";
    struct Case {
        char const* name;
        // Damages one part of an otherwise complete fixture, either by replacing a pointer or by
        // making a polyline call report failure.
        std::function<void(ReferenceFixture&)> spoil;
        std::string warning;
    };
    std::vector<Case> cases{
        {"not a gradient", [](ReferenceFixture& f) { f.reference.base = f.c.Line(0, 0, 1, 0); },
         "IGradientData tessellated base curve not available!"},
        {"no base", [](ReferenceFixture& f) { f.reference.base = nullptr; },
         "ISegmentedReferenceData base curve not available!"},
        {"no segment", [](ReferenceFixture& f) { f.reference.segment = nullptr; },
         "ISegmentedReferenceData segment curve not available!"},
        {"unreadable point", [](ReferenceFixture& f) { f.polyline->SetStatus("Point", kDataFailure); },
         "Tessellated base curve point retrieval error!"},
        {"no point count", [](ReferenceFixture& f) { f.polyline->SetStatus("NumberOfPoints", kDataFailure); },
         "Tessellated base curve have zero segment!"},
    };
    for (Case const& k : cases) {
        // Each case gets a new fixture, since the damage stays in it. The damage has to come
        // before the data object is built from f.reference, or a changed pointer would not be part
        // of what it is given.
        ReferenceFixture f(20.0);
        k.spoil(f);
        EditableSegmentedReferenceData data(f.reference);
        GVXTest::RecordingEventManager events;
        SegmentedReferenceCurveUtil util(&data, &events, kTol, kUnitNone, nullptr);
        std::vector<Position> untouched{Position(7, 7, 7)};
        EXPECT_EQ(util.Tessellated3DCurvePoints(untouched), kDataFailure) << k.name;
        EXPECT_EQ(untouched.size(), 1u) << k.name;
        // The list must hold exactly this one text, so a failure may not set off further warnings
        // from later steps.
        EXPECT_EQ(events.WarningTexts(), std::vector<std::string>{prefix + k.warning}) << k.name;
    }
    ReferenceFixture f(20.0);
    EditableSegmentedReferenceData data(f.reference);
    // The fixture is undamaged, so the failure below comes from the missing event manager alone.
    SegmentedReferenceCurveUtil silent(&data, nullptr, kTol, kUnitNone, nullptr);
    std::vector<Position> points;
    EXPECT_EQ(silent.Tessellated3DCurvePoints(points), kDataFailure);
}

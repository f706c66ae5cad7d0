// Shape curve generator: fillets, their room, the polyline and composite outlines, placement,
// and the curve data that owns the outline.
#include "ProceduralFixture.h"

#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXPolyline.h>

#include <gvx/ICompositeCurveData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/Matrix3d.h>

#include <memory>

#include "procedural/KRVShapeCurveGenerator.h"

namespace {

using GVX::KRVShapeCurveGenerator;
using GVX::ShapeVertex;

constexpr double kTol = 1e-6;

// The square of side 10 about the origin, counter-clockwise from (5, 5), every corner rounded by r.
std::vector<ShapeVertex> Square(double r) { return {{{5, 5}, r}, {{-5, 5}, r}, {{-5, -5}, r}, {{5, -5}, r}}; }

// The outcome of one build: either a curve, or no curve and the reason in the error text.
struct Built {
    std::unique_ptr<GVX::GVXCurve> curve;
    GVX::UTF8String error;
};

// BuildCurve returns a plain pointer that the caller owns, so it goes straight into the
// unique_ptr. A failed build leaves that pointer null, and tests print the error when they
// expected a curve.
Built Build(std::vector<ShapeVertex> const& vertices, bool closed = true,
            GVX::Matrix3d const& placement = GVX::Matrix3d()) {
    Built b;
    b.curve.reset(KRVShapeCurveGenerator(kTol).BuildCurve(vertices, placement, closed, b.error));
    return b;
}

// This is the distance between the end points in the xy plane, which equals the length only for a
// straight piece. It is therefore used on lines and not on arcs.
double Length(GVX::GVXCurve const* c) {
    GVX::GVXPoint s = c->StartPoint(), e = c->EndPoint();
    return std::hypot(e.x - s.x, e.y - s.y);
}

TEST(KRVShapeCurveGeneratorTest, RoundedSquareAlternatesArcsAndTangentLines) {
    Built b = Build(Square(1));
    auto* composite = dynamic_cast<GVX::GVXCompositeCurve*>(b.curve.get());
    ASSERT_NE(composite, nullptr) << b.error.Value();
    // Four arcs and four lines. The check must stop the test here, because the loop below reads
    // all eight components by index.
    ASSERT_EQ(composite->NumComponents(), 8);
    for (int i = 0; i < 8; ++i) {
        GVX::GVXCurve const* piece = composite->ComponentCurveAt(i);
        // The value 2 is expected at every joint, including the one from the last line back to the
        // first arc, since each line leaves its arc along the tangent.
        EXPECT_EQ(composite->TransitionContinuity(i), 2);
        if (i % 2 == 0) {
            auto const* arc = dynamic_cast<GVX::GVXEllipse const*>(piece);
            ASSERT_NE(arc, nullptr) << i;
            EXPECT_DOUBLE_EQ(arc->CenterAxis().z, 1.0);  // every corner turns left
        } else {
            ASSERT_NE(dynamic_cast<GVX::GVXLine const*>(piece), nullptr) << i;
            // Each side of 10 loses a setback of 1 at both ends: 10 - 1 - 1 = 8. At a right angle
            // the setback equals the radius.
            EXPECT_NEAR(Length(piece), 8.0, 1e-9);
        }
    }
    // The first arc rounds the first corner: from its tangent point on the closing side.
    GVX::GVXPoint start = composite->StartPoint();
    // The side that closes the square runs up from (5, -5) to (5, 5). Going back by 1 from the
    // corner gives (5, 4).
    EXPECT_NEAR(start.x, 5.0, 1e-9);
    EXPECT_NEAR(start.y, 4.0, 1e-9);
    OutlineMeasure m = MeasureOutline(*composite);
    EXPECT_TRUE(m.closed);
    // A rounded corner loses the square of the radius less a quarter circle, 1 - pi / 4. Four of
    // them take away 4 - pi, which leaves about 99.14.
    EXPECT_NEAR(m.area, 100 - (4 - kPi), 1e-9);
    EXPECT_NEAR(m.xmin, -5, 1e-9);
    EXPECT_NEAR(m.ymax, 5, 1e-9);
}

TEST(KRVShapeCurveGeneratorTest, FilletsThatMeetLeaveTheirLineOut) {
    // Radius 5: the square becomes a circle of four arcs with exactly no room to spare.
    Built b = Build(Square(5));
    auto* composite = dynamic_cast<GVX::GVXCompositeCurve*>(b.curve.get());
    ASSERT_NE(composite, nullptr) << b.error.Value();
    OutlineMeasure m = MeasureOutline(*composite);
    // Two setbacks of 5 use up the whole side of 10. The line between them would have length zero
    // and is left out, so only the arcs remain and they must still close.
    EXPECT_EQ(m.arcs, 4);
    EXPECT_EQ(m.lines, 0);
    EXPECT_TRUE(m.closed);
    EXPECT_NEAR(m.area, 25 * kPi, 1e-9);
}

TEST(KRVShapeCurveGeneratorTest, RefusedCornerListsNameTheirFault) {
    // These three texts are shared by several cases, while the two about too few vertices stand in
    // their own rows.
    std::string const room = "KRVShapeCurveGenerator: There is not enough space for fillet.";
    std::string const colinear = "KRVShapeCurveGenerator: Fillet cannot be applied to colinear segments.";
    std::string const coincident = "KRVShapeCurveGenerator: Vertices are coincident.";
    struct Case {
        char const* name;
        std::vector<ShapeVertex> vertices;
        bool closed;
        std::string error;
    };
    // With radius 6 two setbacks need 12 on a side of 10. In the colinear rows the corner turns by
    // 0 or 180 degrees, so no arc can touch both sides. With equal points one side has no length
    // and therefore no direction. A radius is what triggers these two refusals, as sharp corners
    // of the same shape are accepted.
    Case const cases[] = {
        {"radius 6 on a square of 10", Square(6), true, room},
        // The rectangle 10 by 2: rounding (-5, 1) by 3 would overrun the side of 2 that
        // follows it, rounding (-5, -1) by 3 the side of 2 before it.
        {"setback beyond the next sharp corner", {{{5, 1}, 0}, {{-5, 1}, 3}, {{-5, -1}, 0}, {{5, -1}, 0}}, true, room},
        {"setback beyond the previous sharp corner", {{{5, 1}, 0}, {{-5, 1}, 0}, {{-5, -1}, 3}, {{5, -1}, 0}}, true, room},
        {"straight through", {{{0, 0}, 0}, {{1, 0}, 1}, {{2, 0}, 0}}, false, colinear},
        {"folding back", {{{0, 0}, 0}, {{2, 0}, 1}, {{1, 0}, 0}}, false, colinear},
        {"radius on the first of two equal points", {{{0, 0}, 0}, {{1, 0}, 0.1}, {{1, 0}, 0}, {{1, 1}, 0}}, true, coincident},
        {"radius on the second of two equal points", {{{0, 0}, 0}, {{1, 0}, 0}, {{1, 0}, 0.1}, {{1, 1}, 0}}, true, coincident},
        {"closed with two corners", {{{0, 0}, 0}, {{1, 0}, 0}}, true,
         "KRVShapeCurveGenerator: At least 3 vertices are required for close profile."},
        {"open with one corner", {{{0, 0}, 0}}, false,
         "KRVShapeCurveGenerator: At least 2 vertices are required for open profile."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Built b = Build(c.vertices, c.closed);
        // A refusal has two parts, no curve and the exact text, and both are checked for each row.
        EXPECT_EQ(b.curve, nullptr);
        EXPECT_EQ(b.error.Value(), c.error);
    }
}

TEST(KRVShapeCurveGeneratorTest, SharpOutlinesArePolylinesThatKeepEveryPoint) {
    // Closed: n + 1 points, the last the first; a straight-through corner and a repeated
    // point without radius stay as they are.
    std::vector<ShapeVertex> corners{{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}, {{2, 0}, 0}, {{2, 1}, 0}, {{0, 1}, 0}};
    Built closed = Build(corners);
    auto* polyline = dynamic_cast<GVX::GVXPolyline*>(closed.curve.get());
    ASSERT_NE(polyline, nullptr) << closed.error.Value();
    // Six corners give seven points, with the repeated (2, 0) counted twice. The area is still
    // that of the 2 by 1 rectangle, as the extra points lie on its border.
    ASSERT_EQ(polyline->NumberOfPoints(), 7);
    EXPECT_DOUBLE_EQ(polyline->PointAt(6).x, 0.0);
    EXPECT_DOUBLE_EQ(polyline->PointAt(6).y, 0.0);
    EXPECT_NEAR(MeasureOutline(*polyline).area, 2.0, 1e-12);
    // Open: the end corners are never rounded, whatever their radius.
    Built open = Build({{{0, 0}, 1}, {{4, 0}, 0}, {{4, 4}, 1}}, false);
    // Both ends carry a radius of 1 and the middle corner none. An end of an open outline has only
    // one side, so the radius is ignored and the result stays a polyline.
    auto* line = dynamic_cast<GVX::GVXPolyline*>(open.curve.get());
    ASSERT_NE(line, nullptr) << open.error.Value();
    EXPECT_EQ(line->NumberOfPoints(), 3);
    // A repeated point inside a rounded outline gives no zero-length line.
    Built rounded = Build({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 0}, 0}, {{2, 2}, 0.5}, {{0, 2}, 0}});
    ASSERT_NE(rounded.curve, nullptr) << rounded.error.Value();
    OutlineMeasure m = MeasureOutline(*rounded.curve);
    // Five corners have five sides, but the one between the two equal points has no length, so
    // four lines and one arc remain.
    EXPECT_EQ(m.lines, 4);
    EXPECT_EQ(m.arcs, 1);
    EXPECT_TRUE(m.closed);
    EXPECT_NEAR(m.area, 4 - 0.25 * (1 - kPi / 4), 1e-9);
}

TEST(KRVShapeCurveGeneratorTest, ReEntrantCornersTurnClockwiseAndOpenOutlinesRoundTheirInside) {
    // An L of legs 4 and thickness 1, counter-clockwise; its inner corner (1, 1) turns right.
    Built b = Build({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 1}, 0}, {{1, 1}, 0.5}, {{1, 4}, 0}, {{0, 4}, 0}});
    auto* composite = dynamic_cast<GVX::GVXCompositeCurve*>(b.curve.get());
    ASSERT_NE(composite, nullptr) << b.error.Value();
    OutlineMeasure m = MeasureOutline(*composite);
    // With exactly one arc, the branch for arcs in the loop below is sure to run, and to run once.
    ASSERT_EQ(m.arcs, 1);
    for (int i = 0; i < composite->NumComponents(); ++i)
        if (auto const* arc = dynamic_cast<GVX::GVXEllipse const*>(composite->ComponentCurveAt(i))) {
            // The outline runs counter-clockwise, so a corner that turns right needs a clockwise
            // arc, whose axis points down.
            EXPECT_DOUBLE_EQ(arc->CenterAxis().z, -1.0);
            // The sides at (1, 1) run towards +x and +y. The centre lies 0.5 from both of them, in
            // the open notch of the L and not in its material.
            EXPECT_NEAR(arc->Center().x, 1.5, 1e-12);
            EXPECT_NEAR(arc->Center().y, 1.5, 1e-12);
            EXPECT_EQ(composite->TransitionContinuity(i), 2);
        } else if (i == 0) {
            EXPECT_EQ(composite->TransitionContinuity(i), 1);  // a sharp corner follows
        }
    EXPECT_TRUE(m.closed);
    // The legs give 4 * 1 + 3 * 1 = 7, and the fillet fills 0.25 * (1 - pi / 4), about 0.05.
    EXPECT_NEAR(m.area, 7 + 0.25 * (1 - kPi / 4), 1e-9);  // the fillet adds material

    Built open = Build({{{0, 0}, 0}, {{4, 0}, 1}, {{4, 4}, 0}}, false);
    auto* path = dynamic_cast<GVX::GVXCompositeCurve*>(open.curve.get());
    ASSERT_NE(path, nullptr) << open.error.Value();
    // A line, an arc and a line: only the middle corner is rounded and no piece leads back to the
    // start.
    EXPECT_EQ(path->NumComponents(), 3);
    EXPECT_NEAR(path->EndPoint().y, 4.0, 1e-12);
}

TEST(KRVShapeCurveGeneratorTest, PlacementMovesTheFinishedCurveAndTheDataOwnsIt) {
    // The turn has to act before the shift. The centre then ends at (100, 0), while the other
    // order would swing it round to (0, 100) and fail the bounds below.
    GVX::Transf turn = GVX::Transf::MakeRotation(GVX::Vector(0, 0, 1), kPi / 2);
    turn *= GVX::Transf::MakeTranslation(GVX::Vector(100, 0, 0));
    GVX::Matrix3d placement(turn);
    // A 4 by 2 rectangle rounded by 0.5: turned it is 2 wide and 4 tall about (100, 0).
    std::vector<ShapeVertex> corners{{{2, 1}, 0.5}, {{-2, 1}, 0.5}, {{-2, -1}, 0.5}, {{2, -1}, 0.5}};
    Built b = Build(corners, true, placement);
    ASSERT_NE(b.curve, nullptr) << b.error.Value();
    OutlineMeasure m = MeasureOutline(*b.curve);
    EXPECT_NEAR(m.xmin, 99, 1e-9);
    EXPECT_NEAR(m.xmax, 101, 1e-9);
    EXPECT_NEAR(m.ymin, -2, 1e-9);
    EXPECT_NEAR(m.ymax, 2, 1e-9);
    // Four corners of radius 0.5 lose 4 * 0.25 * (1 - pi / 4) = 1 - pi / 4 together. Turning and
    // shifting do not change the area.
    EXPECT_NEAR(m.area, 8 - (1 - kPi / 4), 1e-9);

    GVX::UTF8String error;
    // One generator serves the rounded, the sharp and the refused outline in turn, so no call may
    // depend on what an earlier one left behind.
    KRVShapeCurveGenerator generator(kTol);
    // The returned data is owned by the caller, and the outline lives as long as this object does.
    std::unique_ptr<GVX::ICurveData> rounded(generator.MakeCurveData(corners, placement, true, nullptr, error));
    auto const* composite = dynamic_cast<GVX::ICompositeCurveData const*>(rounded.get());
    ASSERT_NE(composite, nullptr);
    int count = 0;
    EXPECT_EQ(composite->NumComponents(count), GVX::kDataSuccess);
    EXPECT_EQ(count, 8);
    int continuity = 0;
    // Index 1 is the line after the first arc, so the tangent joint must survive the step from
    // curve to curve data.
    EXPECT_EQ(composite->TransitionContinuity(1, continuity), GVX::kDataSuccess);
    EXPECT_EQ(continuity, 2);
    std::unique_ptr<GVX::ICurveData> sharp(
        generator.MakeCurveData(Square(0), GVX::Matrix3d(), true, nullptr, error));
    auto const* polyline = dynamic_cast<GVX::IPolyLineData const*>(sharp.get());
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->NumberOfPoints(count), GVX::kDataSuccess);
    // Radius 0 everywhere gives a polyline with the four corners and the first one repeated.
    EXPECT_EQ(count, 5);
    // The same error object went through the two successful calls before, so the text checked next
    // must come from this refusal.
    EXPECT_EQ(generator.MakeCurveData(Square(6), GVX::Matrix3d(), true, nullptr, error), nullptr);
    EXPECT_EQ(error.Str(), "KRVShapeCurveGenerator: There is not enough space for fillet.");
}

}  // namespace

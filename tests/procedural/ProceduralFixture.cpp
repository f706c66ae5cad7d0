// Shared fixture of the procedural tests.
#include "ProceduralFixture.h"

#include <krv/entity.h>
#include <krv/topology.h>

// Saves the current default stream, then makes a fresh caller stream the default, so anything a
// test builds directly lands in m_caller and can be told from what the library makes. A failed
// ASSERT leaves this method at once, so the later steps are skipped.
void ProceduralTest::SetUp() {
    ASSERT_TRUE(ZKI_MODELER::start().ok());
    KRV::testing::reset();
    KRV::testing::set_call_log_enabled(true);
    GVX::AssertOption::SetAssertEnabled(false);
    // Must come before set_default below, or TearDown would have no earlier stream to go back to.
    m_savedDefault = KRV::testing::default_stream();
    ASSERT_TRUE(ZKI_HISTORY::create(m_caller).ok());
    ASSERT_TRUE(ZKI_HISTORY::set_default(m_caller).ok());
}

void ProceduralTest::TearDown() {
    KRV::testing::reset();
    // The old default goes back first, so that the default is no longer m_caller when that stream
    // is cleared.
    ZKI_HISTORY::set_default(m_savedDefault);
    ZKI_HISTORY::clear(m_caller, true);
    GVX::AssertOption::SetAssertEnabled(true);
}

BODY* ProceduralTest::Block(KRV::position const& low, KRV::position const& high) {
    BODY* body = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(low, high, body).ok());
    return body;
}

// Looks from the stream to the body: one entity in the stream that the body's tree does not hold
// is enough for false. A body without a stream, or one in m_caller, also gives false.
bool ProceduralTest::AloneInNewStream(BODY* body) const {
    HISTORY_STREAM* s = KRV::testing::stream_of(body);
    if (!s || s == m_caller) return false;
    // Every entity of the stream belongs to the body.
    std::vector<ENTITY*> tree = KRV::collect_tree(body);
    std::set<ENTITY*> own(tree.begin(), tree.end());
    for (ENTITY* e : KRV::testing::entities_of(s))
        if (!own.count(e)) return false;
    return true;
}

// Clears the whole stream and not just the body, so it suits bodies that are alone in theirs, as
// Convert checks. A null body or one without a stream is passed over.
void ProceduralTest::Release(BODY* body) {
    if (!body) return;
    HISTORY_STREAM* s = KRV::testing::stream_of(body);
    if (s) ZKI_HISTORY::clear(s, true);
}

GVX::ProceduralResult ProceduralTest::Convert(GVX::IProceduralSolid const* solid, bool keep,
                                              GVX::KRVConversionSettings const* settings) {
    GVX::ProceduralResult r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(solid, keep, settings, &m_events);
    // These checks are EXPECTs, so a failure is recorded and the result still reaches the test. An
    // empty result passes the loop, and a null body is reported without being handed to
    // AloneInNewStream.
    for (auto const& [body, profiles] : r) {
        EXPECT_NE(body, nullptr);
        if (body) { EXPECT_TRUE(AloneInNewStream(body)); }
    }
    EXPECT_EQ(KRV::testing::default_stream(), m_caller);
    return r;
}

void ProceduralTest::ReleaseAll(GVX::ProceduralResult const& r) {
    for (auto const& [body, profiles] : r) Release(body);
}

KRV::box ProceduralTest::Box(BODY* body) {
    KRV::box b;
    EXPECT_TRUE(ZKI_BBOX::get_box(body, b).ok());
    return b;
}

#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXPolyline.h>

#include <algorithm>
#include <cmath>

namespace {

// Running state of one outline: Piece and Arc feed it in order, Extend grows the box, and first
// says that no point has been taken yet.
struct OutlineWalk {
    OutlineMeasure m;
    bool first = true;
    GVX::GVXPoint start, last;

    // Seeds the box while first is set but does not clear the flag, so the caller has to clear it
    // after the first point.
    void Extend(double x, double y) {
        if (first) {
            m.xmin = m.xmax = x;
            m.ymin = m.ymax = y;
        }
        m.xmin = std::min(m.xmin, x);
        m.xmax = std::max(m.xmax, x);
        m.ymin = std::min(m.ymin, y);
        m.ymax = std::max(m.ymax, y);
    }
    // A piece from a to b: chains on, adds the chord's part of the shoelace sum.
    void Piece(GVX::GVXPoint const& a, GVX::GVXPoint const& b) {
        // A gap above 1e-9 marks the outline open for good, but area and box go on being summed.
        if (first) start = a;
        else if (std::hypot(a.x - last.x, a.y - last.y) > 1e-9) m.closed = false;
        Extend(a.x, a.y);
        // Cleared between the two points: if it were still set, b would restart the box and a
        // would be lost from it.
        first = false;
        Extend(b.x, b.y);
        // For the rectangle 10 x 6 from the origin the four sides add 0, 30, 30 and 0, which is
        // 60; run the other way round it gives -60.
        m.area += (a.x * b.y - b.x * a.y) / 2;
        last = b;
    }
    void Arc(GVX::GVXEllipse const& e) {
        GVX::GVXPoint c = e.Center(), s = e.StartPoint(), t = e.EndPoint();
        double nz = e.CenterAxis().z > 0 ? 1.0 : -1.0;
        double r = std::hypot(s.x - c.x, s.y - c.y);
        double a0 = std::atan2(s.y - c.y, s.x - c.x);
        // The difference of two atan2 values can have either sign, so whole turns are added until
        // the sweep is positive. Counter-clockwise from 170 to -170 degrees gives -340, then 20.
        // Equal ends give a full turn.
        double sweep = nz * (std::atan2(t.y - c.y, t.x - c.x) - a0);
        while (sweep <= 1e-12) sweep += 2 * kPi;
        Piece(s, t);
        // Adds the circular segment between chord and arc, signed by direction. A half circle of
        // radius 1 has sweep pi and sine 0, so it adds pi / 2.
        m.area += nz * r * r / 2 * (sweep - std::sin(sweep));
        // The arc's extreme points in x and y where the sweep passes them.
        for (int q = 0; q < 4; ++q) {
            // Angle travelled from the start to the quarter direction q, brought into [0, 2 pi).
            // For a counter-clockwise arc from 45 to 135 degrees, q = 1 gives 45, which is within
            // the sweep of 90, while q = 0 gives 315 and is skipped.
            double along = nz * (q * kPi / 2 - a0);
            along -= 2 * kPi * std::floor(along / (2 * kPi));
            if (along < sweep) Extend(c.x + r * std::cos(q * kPi / 2), c.y + r * std::sin(q * kPi / 2));
        }
        ++m.arcs;
    }
};

}  // namespace

OutlineMeasure MeasureOutline(GVX::GVXCurve const& curve) {
    OutlineWalk walk;
    // Starts out true because Piece can only clear it; the final check covers the joint between
    // last and first.
    walk.m.closed = true;
    if (auto const* polyline = dynamic_cast<GVX::GVXPolyline const*>(&curve)) {
        for (int i = 0; i + 1 < polyline->NumberOfPoints(); ++i) walk.Piece(polyline->PointAt(i), polyline->PointAt(i + 1));
        // Without the lower bound a polyline with no points would count as -1 lines.
        walk.m.lines = std::max(polyline->NumberOfPoints() - 1, 0);
    } else if (auto const* composite = dynamic_cast<GVX::GVXCompositeCurve const*>(&curve)) {
        for (int i = 0; i < composite->NumComponents(); ++i) {
            GVX::GVXCurve const* piece = composite->ComponentCurveAt(i);
            if (auto const* e = dynamic_cast<GVX::GVXEllipse const*>(piece)) {
                walk.Arc(*e);
            } else {
                // Any piece that is not an ellipse is measured as the straight line between its
                // ends.
                walk.Piece(piece->StartPoint(), piece->EndPoint());
                ++walk.m.lines;
            }
        }
    } else if (auto const* e = dynamic_cast<GVX::GVXEllipse const*>(&curve); e && e->Closed()) {
        // A full ellipse: pi a b, and its axis-aligned box.
        GVX::GVXPoint c = e->Center();
        GVX::GVXVector u = e->MajorAxis();
        double a = std::hypot(u.x, u.y), b = a * e->EllipticRatio();
        double nz = e->CenterAxis().z > 0 ? 1.0 : -1.0;
        double ux = u.x / a, uy = u.y / a;
        // Half extents of a turned ellipse. With a = 2, b = 1 and the major axis along y, hx =
        // hypot(0, 1) = 1 and hy = hypot(2, 0) = 2.
        double hx = std::hypot(a * ux, b * uy), hy = std::hypot(a * uy, b * ux);
        walk.Extend(c.x - hx, c.y - hy);
        walk.first = false;
        walk.Extend(c.x + hx, c.y + hy);
        walk.m.area = nz * kPi * a * b;
        walk.m.arcs = 1;
        return walk.m;
    } else {
        walk.m.closed = false;
        return walk.m;
    }
    // If first is still set, no piece was walked, and an empty outline counts as open.
    if (walk.first || std::hypot(walk.last.x - walk.start.x, walk.last.y - walk.start.y) > 1e-9) walk.m.closed = false;
    return walk.m;
}

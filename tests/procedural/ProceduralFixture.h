#pragma once
// Shared fixture of the procedural tests: a running kernel, a fresh caller stream,
// the call log on, a recording event manager, and stream bookkeeping so that tests
// can assert that nothing was left behind.

#include <gtest/gtest.h>

#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/Assert.h>
#include <krv/construct.h>
#include <krv/history.h>
#include <krv/modeler.h>
#include <krv/operations.h>
#include <krv/testing.h>
#include <krv/testing_geometry.h>

#include <set>
#include <string>
#include <vector>

#include "support/RecordingEventManager.h"

inline constexpr double kPi = 3.14159265358979323846;

class ProceduralTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A block between two corners in the caller's stream.
    static BODY* Block(KRV::position const& low, KRV::position const& high);
    // True when the body is the only top-level entity of a stream made since SetUp.
    bool AloneInNewStream(BODY* body) const;
    // Clears the stream of a body handed out by the library.
    static void Release(BODY* body);
    // Converts the solid; checks that every body is alone in a stream of its own and
    // that the caller's default stream is back.
    GVX::ProceduralResult Convert(GVX::IProceduralSolid const* solid, bool keep = false,
                                  GVX::KRVConversionSettings const* settings = nullptr);
    static void ReleaseAll(GVX::ProceduralResult const& r);
    // The body's box in model space.
    static KRV::box Box(BODY* body);

    GVXTest::RecordingEventManager m_events;
    HISTORY_STREAM* m_caller = nullptr;

private:
    HISTORY_STREAM* m_savedDefault = nullptr;
};

namespace GVX {
class GVXCurve;
}

// What a test checks of an outline in the XY plane, measured on the library curve
// itself: polyline points, line ends, and arcs and ellipses from their centre, radius
// and sweep (each arc adds its circular segment to the polygon of its chord).
struct OutlineMeasure {
    bool closed = false;  // each piece starts where the one before it ends, the last where the first starts
    double area = 0.0;    // signed: positive for a counter-clockwise outline
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    int lines = 0, arcs = 0;
};
OutlineMeasure MeasureOutline(GVX::GVXCurve const& curve);

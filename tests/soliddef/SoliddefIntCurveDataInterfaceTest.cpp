// The intersection-curve data interface over ready kernel interfaces: its range from the
// framework curve, no model-space curve, the borrowed parameter-space curves and surfaces.

#include "soliddef/SoliddefIntCurveDataInterface.h"

#include <gvx/EditableCurveData.h>
#include <gvx/Interval.h>

#include <gtest/gtest.h>

using namespace GVX;

// Checks what the interface reports from its seven constructor arguments. A table of ranges
// exercises ParameterRange, then the same curve is made to fail. After that an interface without a
// framework curve must hand back the very pointers and ids it was given, each query with its own
// status. Outputs are preset so that a check can tell a written value from an untouched one.
TEST(SoliddefIntCurveDataInterface, RangeCurvesAndSurfaces) {
    EditableStraightData model(Position(0, 0, 0), Vector(1, 0, 0));
    EditableIntCurveData curve(&model);
    struct Case {
        char const* name;
        bool withCurve;
        Interval range;
        EntityDataInterface::errCode status;
    } const cases[] = {
        {"both ends", true, Interval(Interval::kIntervalFinite, 1.0, 3.0), EntityDataInterface::success},
        {"start only", true, Interval(Interval::kIntervalStartOnly, 1.0), EntityDataInterface::unbounded_or_degenerate},
        {"no curve", false, Interval(), EntityDataInterface::failure},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // One curve serves all cases, so its range is replaced each time; the "no curve" case
        // passes null instead and never reads it.
        curve.SetRange(c.range);
        SoliddefIntCurveDataInterface di(c.withCurve ? &curve : nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
        // ParameterRange must write both ends or neither: the start-only range has a valid start
        // of 1.0, yet start has to stay -7.
        double start = -7, end = -7;
        EXPECT_EQ(di.ParameterRange(start, end), c.status);
        EXPECT_EQ(start, c.status == EntityDataInterface::success ? 1.0 : -7.0);
        EXPECT_EQ(end, c.status == EntityDataInterface::success ? 3.0 : -7.0);
    }
    // A failure status from the framework curve must come back as failure, not as an unbounded
    // range.
    curve.SetStatus("ParameterRange", kDataFailure);
    SoliddefIntCurveDataInterface failing(&curve, nullptr, nullptr, nullptr, nullptr, 0, 0);
    double start = 0, end = 0;
    EXPECT_EQ(failing.ParameterRange(start, end), EntityDataInterface::failure);

    // Interfaces are only handed on, never called: any two do.
    SoliddefIntCurveDataInterface pcurve(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    CurveDataInterface* model2 = &pcurve;
    class AnySurface : public SurfaceDataInterface {
    public:
        AnySurface() : SurfaceDataInterface(nullptr) {}
        // This 0 must not surface below: the owning ids come from the constructor's 4 and 9.
        unsigned long surfaceId() const override { return 0; }
        bool DoesSurfaceSelfIntersect() const override { return false; }
    } anySurface;
    SurfaceDataInterface* surface = &anySurface;
    SoliddefIntCurveDataInterface di(nullptr, model2, nullptr, surface, nullptr, 4, 9);
    // Starts non-null, so the null expected next proves that the call cleared it.
    CurveDataInterface* m = model2;
    EXPECT_EQ(di.ModelSpaceCurve(m), EntityDataInterface::success);
    EXPECT_EQ(m, nullptr);
    CurveDataInterface *a = nullptr, *b = model2;
    EXPECT_EQ(di.ParameterSpaceCurves(a, b), EntityDataInterface::success);
    EXPECT_EQ(a, model2);
    EXPECT_EQ(b, nullptr);
    SurfaceDataInterface* s = nullptr;
    EXPECT_EQ(di.getFirstOwningSurface(s), EntityDataInterface::success);
    EXPECT_EQ(s, surface);
    // An absent surface has its own status, whereas the absent second parameter-space curve above
    // is a null under success.
    EXPECT_EQ(di.getSecondOwningSurface(s), EntityDataInterface::not_provided);
    EXPECT_EQ(di.getFirstOwningSurfaceId(), 4u);
    EXPECT_EQ(di.getSecondOwningSurfaceId(), 9u);
    bool first = true, second = true;
    EXPECT_EQ(di.ParameterSpaceCurvesReversed(first, second), EntityDataInterface::success);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

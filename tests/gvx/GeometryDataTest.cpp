// The curve and surface data interfaces: the framework's defaults that kinds keep,
// visitor dispatch, check sums and ownership through the resource chain.
#include <gvx/ICurveData.h>
#include <gvx/ISurfaceData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace GVX;

// A straight line p + t d over [a, b] answering only what a reader must give.
class Line : public IStraightData {
public:
    // The owner goes to the base class, which links the new line to it as a managed child; nullptr
    // makes a line that its creator must release.
    Line(IBaseData const* owner, double a, double b, double dx = 1.0) : IStraightData(owner), m_a(a), m_b(b), m_dx(dx) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataSuccess; }
    // This is the point at parameter 0, not at the start of the range. For the range [2, 5] the
    // curve begins at x = 3 while this still answers 1, which lets the tests tell StartPoint from
    // StartPoint_ex.
    DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override {
        x = 1;
        y = 2;
        z = 3;
        return kDataSuccess;
    }
    DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override {
        x = m_dx;
        y = z = 0;
        return kDataSuccess;
    }
    DataReturnCodeEnum ParameterRange(Interval& range) const override {
        range = Interval(m_kind, m_a, m_b);
        return kDataSuccess;
    }
    DataReturnCodeEnum Evaluate_ex(double t, double* xyz) const override {
        xyz[0] = 1 + t * m_dx;
        xyz[1] = 2;
        xyz[2] = 3;
        return kDataSuccess;
    }
    // Public so that a test can open the range after construction; ParameterRange builds its
    // interval anew from this kind on each call.
    Interval::IntervalTypeEnum m_kind = Interval::kIntervalFinite;

private:
    double m_a, m_b, m_dx;
};

// Only the two radii carry values. The other answers report success and leave their outputs
// untouched, so a test must not read those outputs.
class Torus : public ITorusData {
public:
    Torus(double major, double minor) : ITorusData(nullptr), m_major(major), m_minor(minor) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataSuccess; }
    DataReturnCodeEnum Center(double&, double&, double&) const override { return kDataSuccess; }
    DataReturnCodeEnum CenterAxis(double&, double&, double&) const override { return kDataSuccess; }
    DataReturnCodeEnum MajorRadius(double& r) const override {
        r = m_major;
        return kDataSuccess;
    }
    DataReturnCodeEnum MinorRadius(double& r) const override {
        r = m_minor;
        return kDataSuccess;
    }
    DataReturnCodeEnum OriginDirection(double&, double&, double&) const override { return kDataSuccess; }
    DataReturnCodeEnum Hollow_ex(bool&) const override { return kDataSuccess; }
    DataReturnCodeEnum IsLemon(bool&) const override { return kDataSuccess; }
    DataReturnCodeEnum VAxis_ex(double&, double&, double&) const override { return kDataSuccess; }

private:
    double m_major, m_minor;
};

class Plane : public IPlaneData {
public:
    Plane() : IPlaneData(nullptr) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataSuccess; }
    DataReturnCodeEnum Center(double&, double&, double&) const override { return kDataSuccess; }
    DataReturnCodeEnum Normal(double&, double&, double&) const override { return kDataSuccess; }
    DataReturnCodeEnum UAxis(double&, double&, double&) const override { return kDataSuccess; }
    DataReturnCodeEnum VAxis_ex(double&, double&, double&) const override { return kDataSuccess; }
};

// The overrides below would hide the remaining Visit overloads of both bases; the using
// declarations keep them visible. A kind without an override here falls back to the base Visit and
// adds nothing to the string.
struct KindRecorder : CurveDataVisitor, SurfaceDataVisitor {
    using CurveDataVisitor::Visit;
    using SurfaceDataVisitor::Visit;
    void Visit(IStraightData*) override { seen += "straight "; }
    void Visit(ITorusData*) override { seen += "torus "; }
    std::string seen;
};

TEST(GeometryData, CurveEndPointsDefaultToTheRangeEnds) {
    Line line(nullptr, 2.0, 5.0);
    double x = 0, y = 0, z = 0;
    // The default evaluates the curve at the ends of its range: 1 + 2 * 1 = 3 at the start and 1 +
    // 5 * 1 = 6 at the end.
    ASSERT_EQ(line.StartPoint_ex(x, y, z), kDataSuccess);
    EXPECT_DOUBLE_EQ(x, 3.0);
    ASSERT_EQ(line.EndPoint_ex(x, y, z), kDataSuccess);
    EXPECT_DOUBLE_EQ(x, 6.0);
    line.m_kind = Interval::kIntervalStartOnly;
    x = -7;
    EXPECT_EQ(line.EndPoint_ex(x, y, z), kDataNotProvided);
    EXPECT_EQ(x, -7) << "nothing written without an end";
    // Both flags begin as true, so the check for false passes only if the defaults really write
    // their answer.
    bool closed = true, periodic = true;
    EXPECT_EQ(line.IsClosed(closed), kDataSuccess);
    EXPECT_EQ(line.IsPeriodic(periodic), kDataSuccess);
    EXPECT_FALSE(closed || periodic);
    double t = 0;
    double p[3] = {0, 0, 0};
    EXPECT_EQ(line.Param_ex(p, t), kDataNotProvided);
}

TEST(GeometryData, CheckSumsFollowTheGeometry) {
    // Each of the last two lines differs from the first in one input, the range end or the
    // direction, so a sum that left out either would be caught. The equal pair shows that the
    // object's address plays no part.
    Line a(nullptr, 0.0, 1.0), same(nullptr, 0.0, 1.0), longer(nullptr, 0.0, 2.0), steeper(nullptr, 0.0, 1.0, 2.0);
    std::uint64_t sa = 0, ss = 0, sl = 0, st = 0;
    ASSERT_EQ(a.CheckSum(sa), kDataSuccess);
    same.CheckSum(ss);
    longer.CheckSum(sl);
    steeper.CheckSum(st);
    EXPECT_EQ(sa, ss);
    EXPECT_NE(sa, sl);
    EXPECT_NE(sa, st);
}

TEST(GeometryData, SurfaceDefaultsAnswerWhatTheKindKnows) {
    struct torus_case {
        double major, minor;
        // The expected type follows from comparing the radii: 0 when the major is larger, 1 when
        // they are equal, 2 when the minor is larger.
        int type;
    } const cases[] = {{3, 1, 0}, {2, 2, 1}, {1, 2, 2}};
    for (auto const& c : cases) {
        Torus t(c.major, c.minor);
        int type = -1;
        ASSERT_EQ(t.TorusType_ex(type), kDataSuccess);
        EXPECT_EQ(type, c.type) << c.major << " " << c.minor;
    }
    Plane plane;
    bool u = true, v = true;
    EXPECT_EQ(plane.IsClosed(u, v), kDataSuccess);
    EXPECT_FALSE(u || v);
    bool singular = true;
    // Unlike EndPoint_ex, which leaves its outputs alone when it has no answer, this default
    // returns kDataNotProvided and still writes false.
    EXPECT_EQ(plane.IsSingular_ex(kSurfaceEndHighV, singular), kDataNotProvided);
    EXPECT_FALSE(singular);
    ParameterBox box;
    EXPECT_EQ(plane.ParameterRange(box), kDataNotProvided);
    EXPECT_EQ(plane.SurfaceId(), 0u);
}

TEST(GeometryData, VisitorsReachTheKindAndChildrenGoWithTheirOwner) {
    KindRecorder recorder;
    Torus torus(3, 1);
    auto* owner = new Line(nullptr, 0, 1);
    // From here the owner is responsible for the child; deleting the child directly as well would
    // risk releasing it twice.
    auto* child = new Line(owner, 0, 1);
    EXPECT_EQ(child->Owner(), owner);
    EXPECT_EQ(owner->ManagedChildCount(), 1u);
    ICurveData* curve = child;
    // The call goes through the general curve interface, yet it must arrive at the Visit overload
    // for straight lines.
    curve->AcceptVisitor(&recorder);
    ISurfaceData* surface = &torus;
    surface->AcceptVisitor(&recorder);
    Plane plane;
    static_cast<ISurfaceData&>(plane).AcceptVisitor(&recorder);  // no Visit for planes: nothing
    EXPECT_EQ(recorder.seen, "straight torus ");
    delete owner;  // releases the child too (ASan would see a leak or a double free)
}

}  // namespace

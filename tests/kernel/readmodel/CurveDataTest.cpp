// The curve adapters read back kernel curves exactly; the factory's kinds, tolerances
// and approximation fallbacks; NURBS caches and negation; lines bounded by their edge;
// the entity ids of every adapter.
#include "ReadmodelFixture.h"

#include <cmath>

using namespace GVX;
using KRV::position;
using KRV::unit_vector;
using KRV::vector;

namespace {
struct Point {
    double x = 0, y = 0, z = 0;
};

// Builds a clamped quadratic with 5 points and 5 + 2 + 1 = 8 knots. The inner knot 1 occurs twice,
// as often as the degree, so the curve passes through point 2 at (2, 0, 0) with only positional
// continuity and a corner there. The caller receives the definition and must destroy it or hand it
// on.
bs3_curve_def* Kinked(bool rational) {
    position const p[] = {position(0, 0, 0), position(1, 1, 0), position(2, 0, 0), position(3, 2, 0),
                          position(4, 0, 0)};
    double const w[] = {1, 2, 1, 0.5, 1};
    double const k[] = {0, 0, 0, 1, 1, 2, 2, 2};
    return KRV::bs3_curve_xs::make(2, rational, 5, p, rational ? w : nullptr, 8, k);
}
}  // namespace

TEST_F(ReadModelTest, EllipsesAndStraightsReadBackExactly) {
    // Centre, normal and major axis differ from each other so that no accessor can pass by
    // returning another one's value. The circle starts at centre plus major axis, (1 + 2, 2, 3),
    // which gives the start x of 3 below.
    ellipse* circle = Keep(KRV::ellipse_xs::make(position(1, 2, 3), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0));
    std::unique_ptr<ICurveData> data(KRVCurveDataFactory::Make(circle, nullptr));
    auto* e = dynamic_cast<IEllipseData*>(data.get());
    ASSERT_NE(e, nullptr);
    Point c, n, m;
    double ratio = 0;
    EXPECT_EQ(e->Center(c.x, c.y, c.z), kDataSuccess);
    EXPECT_EQ(e->CenterAxis(n.x, n.y, n.z), kDataSuccess);
    EXPECT_EQ(e->MajorAxis(m.x, m.y, m.z), kDataSuccess);
    EXPECT_EQ(e->EllipticRatio(ratio), kDataSuccess);
    EXPECT_DOUBLE_EQ(c.x, 1);
    EXPECT_DOUBLE_EQ(c.z, 3);
    EXPECT_DOUBLE_EQ(n.z, 1);
    EXPECT_DOUBLE_EQ(std::hypot(m.x, m.y, m.z), 2.0) << "the major axis carries the radius";
    EXPECT_DOUBLE_EQ(ratio, 1.0);
    bool closed = false, periodic = false;
    data->IsClosed(closed);
    data->IsPeriodic(periodic);
    EXPECT_TRUE(closed && periodic);
    Point s;
    EXPECT_EQ(data->StartPoint_ex(s.x, s.y, s.z), kDataSuccess);
    EXPECT_NEAR(s.x, 3.0, 1e-12);
    // This point is the centre plus 2 along y, the direction of normal cross major axis. It
    // therefore lies a quarter turn after the start, at parameter pi/2.
    double xyz[3] = {1, 4, 3}, t = -1;
    ASSERT_EQ(data->Param_ex(xyz, t), kDataSuccess);
    EXPECT_NEAR(t, kPi / 2, 1e-9);
    // The count covers everything done with the circle so far, both the factory call and the
    // reads, and it relies on the call log that the fixture switches on.
    EXPECT_EQ(KRV::testing::call_count("ZKI_APPROX_CURVE::get_approx"), 0) << "analytic kinds need no approximation";

    // Kernel straights run at unit speed: the tangent is length over parameter length,
    // and the unit direction for a range of zero length.
    struct tangent_case {
        char const* name;
        double a, b;
    } const cases[] = {{"range 5", 0.0, 5.0}, {"range 10 from 2", 2.0, 12.0}, {"zero length", 3.0, 3.0}};
    // The direction (0, 3, 4) normalises to (0, 0.6, 0.8). For the range [2, 12] the tangent is 10
    // units of length over 10 of parameter, again (0, 0.6, 0.8). For [3, 3] the same quotient
    // would be 0 / 0, so the adapter has to answer the direction itself.
    for (auto const& tc : cases) {
        SCOPED_TRACE(tc.name);
        straight* line = Keep(KRV::straight_xs::make(position(0, 0, 0), unit_vector(0, 3, 4)));
        ASSERT_TRUE(KRV::curve_xs(line).limit(KRV::interval(tc.a, tc.b)).ok());
        std::unique_ptr<ICurveData> made(KRVCurveDataFactory::Make(line, nullptr));
        auto* adapter = dynamic_cast<KRVStraightData*>(made.get());
        ASSERT_NE(adapter, nullptr);
        Point d;
        ASSERT_EQ(adapter->Tangent(d.x, d.y, d.z), kDataSuccess);
        EXPECT_NEAR(d.y, 0.6, 1e-12);
        EXPECT_NEAR(d.z, 0.8, 1e-12);
        Point p;
        // StartPoint and EndPoint_ex do not describe the same pair of ends: the first gives the
        // root point whatever the range, the second evaluates at the end of the range. For [2, 12]
        // that is y = 0 against z = 0.8 * 12 = 9.6.
        adapter->StartPoint(p.x, p.y, p.z);
        EXPECT_EQ(p.y, 0.0) << "the root point, not the range start";
        adapter->EndPoint_ex(p.x, p.y, p.z);
        EXPECT_NEAR(p.z, 0.8 * tc.b, 1e-12);
        Interval r;
        adapter->ParameterRange(r);
        EXPECT_EQ(r.Type(), Interval::kIntervalFinite);
        EXPECT_NEAR(r.EndPt() - r.StartPt(), tc.b - tc.a, 1e-12);
        bool closed = true;
        adapter->IsClosed(closed);
        EXPECT_FALSE(closed);
    }
    // Unbounded and without an edge: the unit direction, not infinity over infinity.
    straight* endless = Keep(KRV::straight_xs::make(position(0, 0, 0), unit_vector(0, 3, 4)));
    // The adapter is built directly, without the factory, and has neither limits nor an edge to
    // take a range from, so it must report an unbounded range instead of inventing ends.
    KRVStraightData free(endless, nullptr);
    Point d;
    free.Tangent(d.x, d.y, d.z);
    EXPECT_NEAR(d.z, 0.8, 1e-12);
    Interval r;
    free.ParameterRange(r);
    EXPECT_EQ(r.Type(), Interval::kIntervalUnbounded);
}

TEST_F(ReadModelTest, UnboundedStraightsTakeRangeAndEndsFromTheirEdge) {
    // The line itself has no limits, so a finite range or end point read further down can only
    // have come from the edge.
    BODY* body = KRV::testing::build_unbounded_straight_edge(position(0, 0, 0), unit_vector(0, 0, 1));
    EDGE* edge = KRV::entity_iterator<BODY, EDGE>(body)[0];
    ASSERT_NE(edge, nullptr);
    // The edge runs against its line, over [0, 2] on it: its range is (-2, -0).
    edge->set_bounds(KRV::interval(0.0, 2.0));
    // Reversal swaps the roles of the vertices: the edge starts where the line parameter is 2 and
    // ends where it is 0. The start vertex is therefore placed at z = 2 and the end vertex at z =
    // 0.
    edge->set_reversed(true);
    VERTEX* start = edge->start();
    VERTEX* end = edge->end();
    start->set_point(position(0, 0, 2));
    end->set_point(position(0, 0, 0));
    KRVEdgeData edgeData(edge, nullptr);
    double a = 0, b = 0;
    // EdgeRange_ex negates both ends of the kernel range (-2, -0), giving a = 2 and b = 0. Here a
    // is the larger value, and the straight's range must come out as (b, a) = (0, 2) to be
    // ascending on the line.
    edgeData.EdgeRange_ex(a, b);
    ICurveData* curveData = nullptr;
    ASSERT_EQ(edgeData.Curve(curveData), kDataSuccess);
    auto* intCurve = dynamic_cast<IIntCurveData*>(curveData);
    ASSERT_NE(intCurve, nullptr) << "an edge presents every curve as an intersection curve";
    ICurveData* model = nullptr;
    // The straight is reached in two steps, from the edge to its intersection curve and from there
    // to the model space curve. Building a straight adapter directly would leave out the link to
    // the edge that supplies its range and ends.
    ASSERT_EQ(intCurve->ModelSpaceCurve(model), kDataSuccess);
    auto* straightData = dynamic_cast<KRVStraightData*>(model);
    ASSERT_NE(straightData, nullptr);
    Interval r;
    straightData->ParameterRange(r);
    EXPECT_DOUBLE_EQ(r.StartPt(), b) << "(b, a) for a reversed edge";
    EXPECT_DOUBLE_EQ(r.EndPt(), a);
    Point s, e;
    ASSERT_EQ(straightData->StartPoint_ex(s.x, s.y, s.z), kDataSuccess);
    ASSERT_EQ(straightData->EndPoint_ex(e.x, e.y, e.z), kDataSuccess);
    EXPECT_DOUBLE_EQ(s.z, 0.0) << "the edge's end vertex";
    EXPECT_DOUBLE_EQ(e.z, 2.0) << "the edge's start vertex";
    Point root;
    // The root point and the start of the range coincide here because the range begins at
    // parameter 0. The straights limited to [2, 12] are the case that tells the two apart.
    straightData->StartPoint(root.x, root.y, root.z);
    EXPECT_DOUBLE_EQ(root.z, 0.0);
    Point tangent;
    straightData->Tangent(tangent.x, tangent.y, tangent.z);
    EXPECT_NEAR(std::hypot(tangent.x, tangent.y, tangent.z), 1.0, 1e-12) << "2 units over 2 parameters";
    // The children go with the edge adapter (ASan sees a leak otherwise).
}

TEST_F(ReadModelTest, BsplineCurvesReadBackTheirDefinition) {
    for (bool rational : {false, true}) {
        SCOPED_TRACE(rational ? "rational" : "non-rational");
        bs3_curve_def* def = Kinked(rational);
        intcurve* c = Keep(KRV::intcurve_xs::make(def));
        // The definition can go as soon as the intcurve exists. All values read below come through
        // the curve, so they also show that it does not depend on the destroyed definition.
        KRV::bs3_curve_xs::destroy(def);
        std::unique_ptr<ICurveData> data(KRVCurveDataFactory::Make(c, nullptr));
        auto* nurbs = dynamic_cast<KRVNurbsCurveData*>(data.get());
        ASSERT_NE(nurbs, nullptr);
        int degree = 0, knots = 0, points = 0;
        // Starts as the opposite of the expected answer, so an accessor that leaves its output
        // unwritten fails the comparison.
        bool isRational = !rational;
        nurbs->Degree(degree);
        nurbs->NumberOfKnots(knots);
        nurbs->NumberOfControlPts(points);
        nurbs->IsRational(isRational);
        EXPECT_EQ(degree, 2);
        EXPECT_EQ(knots, 8);
        EXPECT_EQ(points, 5);
        EXPECT_EQ(isRational, rational);
        double k = -1;
        // Indexes count from zero over the full knot vector with repeats: 0, 0, 0, 1 makes knot 3
        // equal to 1. Valid indexes run from 0 to 7, so -1 and 8 are the nearest ones outside.
        ASSERT_EQ(nurbs->Knot(3, k), kDataSuccess);
        EXPECT_DOUBLE_EQ(k, 1.0);
        EXPECT_EQ(nurbs->Knot(-1, k), kDataFailure);
        EXPECT_EQ(nurbs->Knot(8, k), kDataFailure);
        double x, y, z, w;
        // The coordinates come back undivided and unmultiplied by the weight. Point 3 is (3, 2, 0)
        // with weight 0.5, and x must read 3, not 1.5. A non-rational curve answers weight 1.
        ASSERT_EQ(nurbs->ControlPoint(3, x, y, z, w), kDataSuccess);
        EXPECT_DOUBLE_EQ(x, 3.0);
        EXPECT_DOUBLE_EQ(y, 2.0);
        EXPECT_DOUBLE_EQ(w, rational ? 0.5 : 1.0);
        EXPECT_EQ(nurbs->ControlPoint(5, x, y, z, w), kDataFailure);
        double kt = -1;
        nurbs->KnotTolerance(kt);
        EXPECT_EQ(kt, 0.0);

        // Negation reverses once; the caches follow.
        EXPECT_FALSE(nurbs->IsNegated_ex());
        // The second call must change nothing, since Negate_ex sets a state and does not toggle
        // it. The points and knots were already read above, so stale cached values would show up
        // in the reads that follow.
        nurbs->Negate_ex();
        nurbs->Negate_ex();
        EXPECT_TRUE(nurbs->IsNegated_ex());
        nurbs->ControlPoint(0, x, y, z, w);
        EXPECT_DOUBLE_EQ(x, 4.0) << "the last point comes first";
        // Negation maps the knots 0, 0, 0, 1, 1, 2, 2, 2 to -2, -2, -2, -1, -1, 0, 0, 0. They are
        // both negated and put in reverse order, which keeps them ascending.
        nurbs->Knot(0, k);
        EXPECT_DOUBLE_EQ(k, -2.0) << "t -> -t";
        Point s;
        nurbs->StartPoint_ex(s.x, s.y, s.z);
        EXPECT_DOUBLE_EQ(s.x, 4.0);
    }
}

TEST_F(ReadModelTest, ApproximationToleranceAndFallbacks) {
    ellipse* arc = KRV::ellipse_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(1, 0, 0), 0.5);
    Keep(arc);
    ASSERT_TRUE(KRV::curve_xs(arc).limit(KRV::interval(0.0, 1.0)).ok());
    // An ellipse arc handed over as a kernel intcurve: its approximation.
    bs3_curve_def* exact = KRV::bs3_curve_xs::make_from_curve(arc);
    intcurve* c = Keep(KRV::intcurve_xs::make(exact));
    KRV::bs3_curve_xs::destroy(exact);

    // The tolerance asked of the kernel is the body's, held between 1e-06 and 0.001: 1e-8 is
    // raised to the lower bound, 0.01 is cut to the upper one and 0.0005 passes through. Without a
    // body the upper bound is used. The asked column is text because it is compared with the
    // logged arguments.
    struct tolerance_case {
        char const* name;
        double body;  // < 0: no body adapter on the chain
        char const* asked;
    } const cases[] = {{"no owner", -1, "0.001"},
                       {"tiny body tolerance raised", 1e-8, "1e-06"},
                       {"large body tolerance lowered", 0.01, "0.001"},
                       {"body tolerance kept", 0.0005, "0.0005"}};
    for (auto const& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The log is emptied on each pass so that the single entry expected below belongs to this
        // row's approximation and not to an earlier one.
        KRV::testing::clear_call_log();
        TestBodyData body;
        body.SetLinearTolerance(tc.body);
        TestFaceData face(nullptr, &body);  // the body is found through the chain
        std::unique_ptr<ICurveData> data(KRVCurveDataFactory::Make(c, tc.body < 0 ? nullptr : &face));
        ASSERT_NE(dynamic_cast<KRVNurbsCurveData*>(data.get()), nullptr);
        auto args = ApproximationArguments("ZKI_APPROX_CURVE::get_approx");
        ASSERT_EQ(args.size(), 1u);
        // The separators on both sides make the match cover the whole argument. Without them 0.001
        // would also be found inside a longer number such as 0.0015.
        EXPECT_NE(args[0].find(std::string(", ") + tc.asked + ","), std::string::npos) << args[0];
        auto const* base = dynamic_cast<IBaseData const*>(data.get());
        EXPECT_EQ(base->Owner(), tc.body < 0 ? nullptr : static_cast<IBaseData const*>(&face))
            << "the owner given, not the body adapter";
    }

    // An approximation may answer success and still bring no B-spline, so the factory has to look
    // at the result as well as the outcome. It then tries once more, and returns null if that
    // attempt brings nothing either.
    struct fallback_case {
        char const* name;
        int failures;  // approximations answering success without a B-spline
        bool made;
    } const fallbacks[] = {{"first fails", 1, true}, {"both fail", 2, false}};
    for (auto const& fc : fallbacks) {
        SCOPED_TRACE(fc.name);
        KRV::testing::clear_call_log();
        // Call 1 only, or every call.
        KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline, fc.failures == 1 ? 1 : 0);
        std::unique_ptr<ICurveData> data(KRVCurveDataFactory::Make(c, nullptr));
        EXPECT_EQ(data != nullptr, fc.made);
        auto args = ApproximationArguments("ZKI_APPROX_CURVE::get_approx");
        // Both rows expect exactly two calls: the first row stops because the second attempt
        // succeeds, the second because there is no third attempt.
        ASSERT_EQ(args.size(), 2u);
        EXPECT_NE(args[1].find(", 0.001,"), std::string::npos) << "the kernel's default: " << args[1];
        // The second row's failure applies to every call, so it would reach the code after the
        // loop if it were not cleared here.
        KRV::testing::clear_faults();
    }
    // Here the kernel call itself reports an error, unlike the rows above where it succeeds with
    // nothing to show. The factory's answer is the same null pointer, as it is for a null curve.
    KRV::testing::inject_fault("ZKI_APPROX_CURVE::get_approx", KRV::err::approximation_failed);
    EXPECT_EQ(KRVCurveDataFactory::Make(c, nullptr), nullptr);
    KRV::testing::clear_faults();
    EXPECT_EQ(KRVCurveDataFactory::Make(nullptr, nullptr), nullptr);
}

TEST_F(ReadModelTest, ParameterSpaceNurbsAnswerPlaneCoordinates) {
    KRV::par_pos const p[] = {KRV::par_pos(0, 0), KRV::par_pos(1, 2), KRV::par_pos(3, 1)};
    double const k[] = {0, 0, 0, 1, 1, 1};
    // A quadratic with 3 points and 3 + 2 + 1 = 6 knots. The definition is handed to the adapter
    // and not destroyed by the test.
    KRVNurbsPSCurveData pc(KRV::bs2_curve_xs::make(2, false, 3, p, nullptr, 6, k), nullptr);
    double x, y, z, w;
    ASSERT_EQ(pc.ControlPoint(1, x, y, z, w), kDataSuccess);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
    EXPECT_DOUBLE_EQ(z, 0.0);
    EXPECT_DOUBLE_EQ(w, 1.0) << "non-rational: weight 1, as in 3-D (0 would divide by zero)";
    // Both flags start as true so that each accessor has to write its answer. The curve runs from
    // (0, 0) to (3, 1), so its ends do not meet.
    bool closed = true, periodic = true;
    pc.IsClosed(closed);
    pc.IsPeriodic(periodic);
    EXPECT_FALSE(closed || periodic);
    Point e;
    ASSERT_EQ(pc.EndPoint_ex(e.x, e.y, e.z), kDataSuccess);
    EXPECT_DOUBLE_EQ(e.x, 3.0);
    // Only one evaluation is made to fail, and StartPoint_ex must pass that on as a failure. The
    // negation after it uses the control points, where the last one, (3, 1), has to come first.
    KRV::testing::inject_failure(KRV::testing::points::evaluate_minus_one, 1);
    EXPECT_EQ(pc.StartPoint_ex(e.x, e.y, e.z), kDataFailure);
    pc.Negate_ex();
    pc.ControlPoint(0, x, y, z, w);
    EXPECT_DOUBLE_EQ(x, 3.0);
    double t[3] = {0, 0, 0}, out = 0;
    // The answer differs from kDataFailure: the adapter does not offer this query at all, which
    // callers can tell from a query that was tried and failed.
    EXPECT_EQ(pc.Param_ex(t, out), kDataNotProvided) << "the framework's default";
}

TEST_F(ReadModelTest, DataIdsComeFromTheEntityOrItsObjectNumber) {
    curve* line = KRV::testing::make_straight_curve(position(0, 0, 0), position(1, 0, 0));
    KRVIntCurveData plain(line, nullptr), again(line, nullptr);
    // Both outputs hold old text beforehand, so DataId must replace what it finds, not append to
    // it or leave it.
    UTF8String id("stale");
    UTF16String name(u"stale");
    ASSERT_EQ(plain.DataId(id, name), kDataSuccess);
    unsigned long number = 0;
    ASSERT_TRUE(ZKI_OBJECT_ID().get_id(line, number).ok());
    EXPECT_EQ(std::string(id.Value()), "_KRVEntityID_" + std::to_string(number));
    EXPECT_EQ(name, UTF16String(u"KRV ENTITY"));
    UTF8String id2;
    UTF16String name2;
    again.DataId(id2, name2);
    EXPECT_EQ(id, id2) << "two adapters over one entity";

    // With several data-exchange ids on an entity the first one attached is used. The constructor
    // takes the name before the id, so DataId must return "first" as the id and "Erste" as the
    // name.
    ASSERT_TRUE(zki_set_datax_id(line, DXID_DATA("Erste", "first")).ok());
    ASSERT_TRUE(zki_set_datax_id(line, DXID_DATA("Zweite", "second")).ok());
    plain.DataId(id, name);
    EXPECT_EQ(std::string(id.Value()), "first");
    EXPECT_EQ(name, UTF16String(u"Erste"));

    // Kernel failures fall back: a failed id read to the object number, a failed object
    // number to the low 32 bits of the entity's address.
    KRV::testing::inject_fault("zki_get_datax_id");
    plain.DataId(id, name);
    EXPECT_EQ(std::string(id.Value()), "_KRVEntityID_" + std::to_string(number));
    // The earlier fault on reading the ids must still be in force here. Otherwise DataId would
    // answer "first" and never get as far as the object number or the address.
    KRV::testing::inject_fault("ZKI_OBJECT_ID::get_id");
    plain.DataId(id, name);
    // The cast to ENTITY comes first because a base class pointer can differ in value from the
    // derived one. The expected number must be taken from the same pointer type before it is cut
    // to 32 bits.
    auto low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(static_cast<ENTITY*>(line)));
    EXPECT_EQ(std::string(id.Value()), "_KRVEntityID_" + std::to_string(low));
    KRV::testing::clear_faults();

    // B-spline adapters present no entity: the kernel is not asked about them.
    KRV::testing::clear_call_log();
    KRVNurbsCurveData nurbs(Kinked(false), nullptr);
    nurbs.DataId(id, name);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The number after the prefix is left open, as no entity stands behind it.
    EXPECT_EQ(std::string(id.Value()).rfind("_KRVEntityID_", 0), 0u);
    EXPECT_EQ(KRV::testing::call_count("zki_get_datax_id"), 0);
    EXPECT_EQ(KRV::testing::call_count("ZKI_OBJECT_ID::get_id"), 0);
}

TEST_F(ReadModelTest, EdgeAdaptersAndTheCurveHolder) {
    KRV::testing::body_builder b;
    VERTEX* v0 = b.vertex(position(0, 0, 0));
    VERTEX* v1 = b.vertex(position(1, 0, 0));
    EDGE* edge = b.edge(v0, v1, KRV::testing::make_straight_curve(position(0, 0, 0), position(1, 0, 0)), true);
    WIRE* wire = b.wire(b.shell(b.lump()));
    b.coedge(wire, edge);
    KRVEdgeData data(edge, nullptr);
    double a = 0, c = 0;
    data.EdgeRange_ex(a, c);
    KRV::interval kernel = KRV::EDGE_const_xs(edge).param_range();
    EXPECT_DOUBLE_EQ(a, -kernel.start_pt()) << "both ends negated for a reversed edge";
    EXPECT_DOUBLE_EQ(c, -kernel.end_pt());
    // The edge is used by one coedge of a wire and borders no face, which is what makes it free.
    bool free = false;
    ASSERT_EQ(data.IsFree_ex(free), kDataSuccess);
    EXPECT_TRUE(free);
    IVertexData* s1 = nullptr;
    IVertexData* s2 = nullptr;
    // Each call makes another vertex adapter, so callers must compare vertices by VertexId and not
    // by pointer. Both adapters stay registered with the edge adapter, hence the child count of 2.
    data.StartVertex(s1);
    data.StartVertex(s2);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(s1->VertexId(), s2->VertexId());
    EXPECT_EQ(data.ManagedChildCount(), 2u) << "children released with the edge adapter";

    curve* own = KRV::straight_xs::make(position(0, 0, 0), position(0, 1, 0));
    // The count is taken just before the holder's scope and compared as a difference, so curves
    // destroyed earlier in the test do not matter.
    int before = KRV::testing::call_count("curve_xs::destroy");
    { CurveDataHolder holder(nullptr, own); }
    EXPECT_EQ(KRV::testing::call_count("curve_xs::destroy"), before + 1) << "the curve goes even without data";
}

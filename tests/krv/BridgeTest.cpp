// The bridge between the graph and the engine: shapes the engine made stay valid
// through rebuilds, copies and further materialisations; senses, attributes and
// transforms survive; the body's materialisation is cached until the graph changes.
#include <algorithm>
#include <string>
#include <utility>

#include "geometry_fixture.h"
#include "krv/boolean.h"
#include "krv/brep.h"
#include "krv/bspline.h"
#include "krv/transform.h"

using KRV::position;

namespace {

// Centred on the origin. The check inside is non-fatal: if construction fails, the failure is
// recorded and the test still carries on with whatever b then holds, which starts as null.
BODY* ball_of(double r) {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_sphere(position(0, 0, 0), r, b).ok());
    return b;
}

// A straight cylinder is a cone whose radii agree, so r is passed three times. The last of the
// three is the radius at the top: the cone tests pass 1, 1, 0 there to end in an apex.
BODY* cylinder(position const& bottom, position const& top, double r) {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(bottom, top, r, r, r, nullptr, b).ok());
    return b;
}

// The copy comes back as a plain ENTITY, and the downcast is unchecked. It holds because the
// source is a BODY.
BODY* copy_of(BODY* b) {
    ENTITY* out = nullptr;
    EXPECT_TRUE(ZKI_COPY::copy(b, out).ok());
    return static_cast<BODY*>(out);
}



// Counts the edges that carry no curve, adding each comparison as 0 or 1. An edge collapsed to a
// sphere's pole would show up here, so the tests expect 0.
int curveless_edges(BODY* b) {
    int n = 0;
    for (EDGE* e : KRV::entity_iterator<BODY, EDGE>(b)) n += e->geometry() == nullptr;
    return n;
}

}  // namespace

// Runs each solid through three states (fresh from the boolean, after a round trip, after a copy)
// and asks the same four things of each: volume, validity, closedness and no edges without a
// curve.
TEST_F(KrvGeometry, EngineShapesStayValidThroughRebuildCopyAndRematerialising) {
    // A sphere of radius 2 less a quarter, and one with a blind hole in its side.
    double r = 2.0, hole = 0.5;
    double ball = 4.0 / 3.0 * kPi * r * r * r;
    // Volume removed by the hole, not what is left. Over the disc of radius 0.5 the ball reaches x
    // = sqrt(4 - rho^2); integrating that gives 2 pi / 3 * (8 - 3.75^1.5), about 1.546. The hole
    // starts at x = 1, so the part from x = 0 to 1, pi * 0.25 or about 0.785, is taken off, which
    // leaves about 0.761. The expected remainder is about 33.510 - 0.761 = 32.750.
    double drilled = 2.0 * kPi / 3.0 * (8.0 - std::pow(r * r - hole * hole, 1.5)) - kPi * hole * hole;
    struct row {
        char const* what;
        // Both tools reach x = 3, past the ball's radius of 2, so they cut clean through its
        // surface and no tool face touches it from inside at the far end.
        BODY* tool;
        double volume;
    } const rows[] = {
        {"sphere less a quarter", block(position(0, 0, -3), position(3, 3, 3)), 0.75 * ball},
        {"sphere with a side hole", cylinder(position(1, 0, 0), position(3, 0, 0), hole), ball - drilled},
    };
    for (row const& c : rows) {
        SCOPED_TRACE(c.what);
        BODY* b = ball_of(r);
        // The tool goes first and the body to be cut second. The result is left in b, which the
        // checks below go on using.
        ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(c.tool, b, BOOL_SUBTRACT).ok());
        EXPECT_NEAR(KRV::testing::volume(b), c.volume, 1e-6 * c.volume);
        EXPECT_TRUE(KRV::testing::is_valid(b));
        EXPECT_TRUE(KRV::BODY_const_xs(b).is_closed_solid());
        EXPECT_EQ(curveless_edges(b), 0) << "no pole edges in the graph";

        BODY* again = nullptr;
        ASSERT_TRUE(KRV::testing::round_trip(b, again).ok());
        // A second materialisation after the cache went stale.
        again->set_transform(KRV::translate_transf(KRV::vector(0, 0, 0.5)));
        // Setting and clearing the transform are two changes to the graph that cancel out, so the
        // body is back in place and must give the same answers as b.
        again->clear_transform();
        BODY* copy = copy_of(b);
        for (BODY* x : {again, copy}) {
            EXPECT_NEAR(KRV::testing::volume(x), c.volume, 1e-6 * c.volume);
            EXPECT_TRUE(KRV::testing::is_valid(x));
            EXPECT_TRUE(KRV::BODY_const_xs(x).is_closed_solid());
            EXPECT_EQ(curveless_edges(x), 0);
        }
    }
}

// Builds the same band twice, with the loop's direction and the face's sense both turned in the
// second round. The two changes cancel, so area and validity must agree.
TEST_F(KrvGeometry, HandBuiltSeamSheetHasItsAreaWhicheverWayItsLoopRuns) {
    // Cylinder r = 1 from z = 0 to 2: bottom circle, seam up, top circle, seam down;
    // no p-curves stored, the seam's two coedges tell its two sides apart by sense.
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "loop reversed, face reversed" : "loop counter-clockwise");
        KRV::testing::body_builder b;
        FACE* f = b.face(b.shell(b.lump()),
                         KRV::testing::make_cylinder_surface(position(0, 0, 0), KRV::unit_vector(0, 0, 1), 1.0),
                         clockwise);
        LOOP* loop = b.loop(f);
        // One vertex per circle: each circle starts and ends at the same vertex, and the seam
        // joins the two at x = 1, where both circles begin.
        VERTEX* v0 = b.vertex(position(1, 0, 0));
        VERTEX* v1 = b.vertex(position(1, 0, 2));
        EDGE* bottom = b.edge(v0, v0, KRV::testing::make_circle_curve(position(0, 0, 0), KRV::unit_vector(0, 0, 1),
                                                                       KRV::vector(1, 0, 0)));
        EDGE* top = b.edge(v1, v1, KRV::testing::make_circle_curve(position(0, 0, 2), KRV::unit_vector(0, 0, 1),
                                                                    KRV::vector(1, 0, 0)));
        EDGE* seam = b.edge(v0, v1, KRV::testing::make_straight_curve(position(1, 0, 0), position(1, 0, 2)));
        // The last argument turns the coedge against its edge. In angle and height this loop runs
        // along the bottom from 0 to 2 pi, up the seam at 2 pi, back along the top to 0 and down
        // the seam at 0, which is counter-clockwise. Each coedge has to start at the vertex where
        // the one before it ended.
        if (!clockwise) {
            b.coedge(loop, bottom, false);
            b.coedge(loop, seam, false);
            b.coedge(loop, top, true);
            b.coedge(loop, seam, true);
        } else {
            // The same rectangle the other way round: up the seam at angle 0, forward along the
            // top, down the seam at 2 pi, back along the bottom. The order changes along with the
            // senses, otherwise the ends would not meet.
            b.coedge(loop, seam, false);
            b.coedge(loop, top, false);
            b.coedge(loop, seam, true);
            b.coedge(loop, bottom, true);
        }
        // Circumference 2 pi times height 2. Taking both uses of the seam for the same side would
        // leave the loop enclosing no such area.
        EXPECT_NEAR(KRV::testing::area(f), 4.0 * kPi, 1e-6);
        EXPECT_TRUE(KRV::testing::is_valid(b.body()));
    }
}

// Turns one edge against its curve and one surface left-handed without moving the block, then cuts
// both in two and checks that the pieces inherit those senses.
TEST_F(KrvGeometry, SplitPiecesKeepTheSenseOfTheirSource) {
    BODY* b = block(position(0, 0, 0), position(2, 2, 2));
    // An edge along x turned against its curve, and the top face on a left-handed
    // surface (the face turned with it, so it still faces +z).
    EDGE* along_x = nullptr;
    for (EDGE* e : all<EDGE>(b)) {
        KRV::vector d = e->end()->point() - e->start()->point();
        // Picks the one edge on the x axis, from (0,0,0) to (2,0,0) or back: no extent in y or z,
        // and a start at y = z = 0. The start needs no fabs because the block has no negative
        // coordinates.
        if (std::fabs(d.y()) + std::fabs(d.z()) < 1e-9 && e->start()->point().y() < 1e-9 &&
            e->start()->point().z() < 1e-9)
            along_x = e;
    }
    ASSERT_NE(along_x, nullptr);
    KRV::curve_xs(along_x->geometry()).negate();
    ASSERT_TRUE(along_x->reversed());
    // Taken from the vertices and not from the curve, since the curve now runs the other way. The
    // pieces are compared with this direction after the cut.
    KRV::vector source_dir = along_x->end()->point() - along_x->start()->point();
    FACE* top = nullptr;
    for (FACE* f : all<FACE>(b))
        if (KRV::surface_const_xs(f->geometry()).get_type() == KRV::surface_plane &&
            f->loop()->start()->start()->point().z() > 1.9 && f->loop()->start()->end()->point().z() > 1.9)
            top = f;
    ASSERT_NE(top, nullptr);
    KRV::testing::set_left_handed(top->geometry(), true);
    // Making the surface left-handed flips its normal, so the face's sense has to flip with it.
    // Changing one without the other would turn the top face inward.
    top->set_reversed(!top->reversed());
    double volume = KRV::testing::volume(b);
    // The changes so far describe the same block, so it must still measure 2 * 2 * 2 = 8 before it
    // is cut.
    ASSERT_NEAR(volume, 8.0, 1e-9);

    // A slab through the middle cuts every edge along x in two.
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(block(position(0.9, -1, -1), position(1.1, 3, 3)), b, BOOL_SUBTRACT).ok());
    // The slab is 0.2 thick in x and overshoots the block in y and z, so it takes away 0.2 * 2 * 2
    // = 0.8 and leaves 7.2 in two separate parts.
    EXPECT_NEAR(KRV::testing::volume(b), 7.2, 1e-9);
    int pieces = 0, tops = 0;
    for (EDGE* e : all<EDGE>(b)) {
        position s = e->start()->point(), t = e->end()->point();
        // Both ends must lie on the x axis. Testing the start alone would also let in the new
        // edges that leave the axis at x = 0.9 and x = 1.1. What remains is 0 to 0.9 and 1.1 to 2.
        if (std::fabs(s.y()) > 1e-9 || std::fabs(s.z()) > 1e-9 || std::fabs(t.y()) > 1e-9 || std::fabs(t.z()) > 1e-9)
            continue;
        ++pieces;
        EXPECT_GT(KRV::dot(t - s, source_dir), 0.0) << "the piece runs the source's way";
        EXPECT_TRUE(e->reversed());
    }
    EXPECT_EQ(pieces, 2);
    for (FACE* f : all<FACE>(b)) {
        // The left-handed surface serves as the mark of the old top face: its two halves are
        // recognised by it, and the count of 2 below fails if the cut loses the flag.
        if (!KRV::surface_const_xs(f->geometry()).left_handed_uv()) continue;
        ++tops;
        // A plane has the same normal everywhere, so any parameter will do, even one outside the
        // piece. The face's own sense then decides the sign.
        KRV::unit_vector n = KRV::surface_const_xs(f->geometry()).eval_normal(KRV::par_pos(0, 0));
        EXPECT_GT((f->reversed() ? -1.0 : 1.0) * n.z(), 0.0) << "still facing up";
    }
    EXPECT_EQ(tops, 2);
    EXPECT_TRUE(KRV::testing::is_valid(b));
}

TEST_F(KrvGeometry, TransformedBodiesMaterialiseWithTheirWiresAndSenses) {
    // A shell with two wires under a body transform.
    KRV::testing::body_builder wb;
    SHELL* sh = wb.shell(wb.lump());
    for (double y : {0.0, 1.0}) {
        WIRE* w = wb.wire(sh);
        VERTEX* a = wb.vertex(position(0, y, 0));
        VERTEX* c = wb.vertex(position(2, y, 0));
        // The edge takes its end points from the vertices, so the curve and the vertices cannot
        // disagree.
        wb.coedge(w, wb.edge(a, c, KRV::testing::make_straight_curve(a->point(), c->point())));
    }
    wb.body()->set_transform(KRV::translate_transf(KRV::vector(0, 0, 5)));
    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(wb.body(), box).ok());
    // z = 0 moved up by 5 shows that the transform was applied. The high y of 1 comes from the
    // second wire alone, so it shows that both wires were taken in.
    EXPECT_NEAR(box.low().z(), 5.0, 1e-9);
    EXPECT_NEAR(box.high().y(), 1.0, 1e-9);

    // A reflected block: coedge uses (and so their attributes) follow the faces the
    // reflection turned round.
    BODY* b = block(position(0, 0, 0), position(1, 2, 3));
    int i = 0;
    // Gives each coedge a name of its own, so that it can be recognised after the round trip. i
    // ends up as their number and sizes the expected list.
    for (COEDGE* c : all<COEDGE>(b)) name(c, "coedge " + std::to_string(i++));
    b->set_transform(KRV::reflect_transf(KRV::vector(1, 0, 0)));
    BODY* again = nullptr;
    ASSERT_TRUE(KRV::testing::round_trip(b, again).ok());
    // A mirror image keeps its volume, 1 * 2 * 3 = 6.
    EXPECT_NEAR(KRV::testing::volume(again), 6.0, 1e-9);
    EXPECT_TRUE(KRV::testing::is_valid(again));
    std::vector<std::string> names;
    for (COEDGE* c : all<COEDGE>(again)) names.push_back(name_of(c));
    std::vector<std::string> expected;
    for (int k = 0; k < i; ++k) expected.push_back("coedge " + std::to_string(k));
    // The order of the coedges may differ after the round trip, so both lists are sorted. The sort
    // is by text ("coedge 10" before "coedge 2"), which does no harm as both sides use it. A lost
    // name or one given twice makes the lists differ.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "every coedge found its source";
    for (COEDGE* c : all<COEDGE>(again)) {
        // A coedge runs with its face on the left: the next one starts where it ends.
        EXPECT_EQ(c->end(), c->next()->start());
    }
}

TEST_F(KrvGeometry, ResidueEdgeInsideAFaceStaysValid) {
    BODY* b = KRV::testing::build_block_with_residue_edge(position(0, 0, 0), position(2, 2, 1));
    ASSERT_NE(b, nullptr);
    int slits = 0;
    for (LOOP* l : all<LOOP>(b)) {
        std::vector<COEDGE*> cs = l->coedges();
        // A slit is a loop of exactly two coedges on the same edge: it runs along the edge and
        // back, and encloses nothing.
        if (cs.size() == 2 && cs[0]->edge() == cs[1]->edge()) {
            ++slits;
            EXPECT_NE(cs[0]->reversed(), cs[1]->reversed()) << "there and back";
        }
    }
    EXPECT_EQ(slits, 1);
    // The 12 edges of a block and the residue edge.
    EXPECT_EQ(count_topology(b).edges, 13u);
    for (BODY* x : {b, copy_of(b)}) {
        EXPECT_TRUE(KRV::testing::is_valid(x));
        // 2 * 2 * 1 = 4: the slit adds no volume, in the original or in the copy.
        EXPECT_NEAR(KRV::testing::volume(x), 4.0, 1e-9);
    }
}

TEST_F(KrvGeometry, MaterialisationIsCachedUntilTheGraphChanges) {
    BODY* b = block(position(0, 0, 0), position(1, 2, 3));
    // Switched on once the block exists, as the counts below are meant for the queries that
    // follow.
    KRV::testing::set_call_log_enabled(true);
    KRV::box box;
    // Five boxes, four volumes and one validity check make ten queries of three kinds. A single
    // materialisation therefore has to serve different kinds of query, not just repeats of one.
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(KRV::testing::volume(b), 6.0, 1e-9);
    EXPECT_TRUE(KRV::testing::is_valid(b));
    EXPECT_EQ(KRV::testing::call_count("bridge::materialise"), 1) << "ten queries, one materialisation";

    // A change anywhere in the graph makes the next query materialise again, and the
    // answer follows the change.
    VERTEX* v = all<VERTEX>(b).front();
    // Kept so that the vertex can later be given back the very point it has. That write changes no
    // coordinate, yet it must still count as a change to the graph.
    KRV::position p = v->point();
    b->set_transform(KRV::translate_transf(KRV::vector(1, 0, 0)));
    ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
    EXPECT_NEAR(box.low().x(), 1.0, 1e-9);
    EXPECT_EQ(KRV::testing::call_count("bridge::materialise"), 2);
    // Nothing has changed since the box query, so this volume has to reuse the second
    // materialisation.
    EXPECT_NEAR(KRV::testing::volume(b), 6.0, 1e-9);
    EXPECT_EQ(KRV::testing::call_count("bridge::materialise"), 2);
    v->set_point(p);
    EXPECT_NEAR(KRV::testing::volume(b), 6.0, 1e-9);
    EXPECT_EQ(KRV::testing::call_count("bridge::materialise"), 3);
}

// Asks of each loop on faces of one surface type whether it is an outer boundary. A loop that goes
// right round a closed direction, such as a cone's base circle, must answer no.
TEST_F(KrvGeometry, LoopsAreClassifiedByTheirWindingInParameterSpace) {
    BODY* cone = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 2), 1, 1, 0, nullptr, cone).ok());
    BODY* cut = ball_of(2.0);
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(block(position(0, 0, -3), position(3, 3, 3)), cut, BOOL_SUBTRACT).ok());
    BODY* drilled = block(position(0, 0, 0), position(4, 4, 2));
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(cylinder(position(2, 2, -1), position(2, 2, 3), 0.5), drilled,
                                             BOOL_SUBTRACT)
                    .ok());
    struct row {
        char const* what;
        BODY* body;
        // Faces of other types on the same body are skipped, which lets the drilled block appear
        // twice. The wall of its round hole is found as surface_cone: a cylinder counts as a cone
        // here.
        int surface_kind;
        std::vector<bool> external;  // per loop of each face of that kind, in kernel order
    } const rows[] = {
        {"cone side: its base circle goes round the apex", cone, KRV::surface_cone, {false}},
        {"sphere less a quarter: one outer loop through the poles", cut, KRV::surface_sphere, {true}},
        {"hole side in a block: both circles go round", drilled, KRV::surface_cone, {false, false}},
        {"block with a hole: top and bottom have an outer loop and a hole", drilled, KRV::surface_plane,
         {true, true, true, true, true, false, true, false}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<bool> answers;
        for (FACE* f : all<FACE>(r.body)) {
            if (KRV::surface_const_xs(f->geometry()).get_type() != r.surface_kind) continue;
            for (LOOP* l : f->loops()) {
                bool external = false;
                ASSERT_TRUE(ZKI_QUERY::is_loop_external(l, external).ok());
                answers.push_back(external);
            }
        }
        // Sorting discards the order, so this compares how many loops answered each way. For the
        // drilled block's planes that is six true (four sides, top, bottom) and two false (the
        // hole's rim in top and bottom).
        std::vector<bool> sorted = answers, expected = r.external;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
    }
}

// A B-spline fitted to a cylinder band is closed round the axis without being periodic:
// the band's face needs its seam all the same (two p-curves, one at each end of the
// spline's u range), whichever way the spline's u runs, and its circles go round. Fitted
// coarsely, with the circles fitted as well, the two fits stand apart by up to their
// tolerance: the edges' tolerances must cover the gap for the body to stay valid.
TEST_F(KrvGeometry, FacesOnClosedSplinesGetTheirSeams) {
    double const r = 1.5, h = 2.0;
    for (auto [u_back, tol] : {std::pair{false, 1e-6}, std::pair{true, 1e-6}, std::pair{false, 1e-3}}) {
        SCOPED_TRACE(u_back ? "spline u against the circles" : "spline u along the circles");
        SCOPED_TRACE(tol > 1e-4 ? "coarse fits of band and circles" : "fine fit of the band");
        BODY* b = cylinder(position(0, 0, 0), position(0, 0, h), r);
        if (tol > 1e-4) {
            // In the coarse round the circles are replaced as well, so edge curves and side
            // surface each stand off the true cylinder on their own account.
            for (EDGE* e : all<EDGE>(b)) {
                ZKI_APPROX_CURVE fit_circle(e->geometry());
                fit_circle.set_tolerance(tol);
                bs3_curve_def* circle = nullptr;
                double reached = 0.0;
                ASSERT_TRUE(fit_circle.get_approx(circle, reached).ok());
                intcurve* fitted = KRV::intcurve_xs::make(circle);
                KRV::bs3_curve_xs::destroy(circle);
                // Passing the edge's present sense keeps it running the same way along the fitted
                // curve.
                ASSERT_TRUE(ZKI_BREP().set_curve(e, fitted, e->reversed(), KRV::illegal_geometry_policy::accept).ok());
                // The edge's geometry is read again on the next line, so the test relies on the
                // edge not needing the caller's curve after set_curve.
                KRV::curve_xs::destroy(fitted).set_checked();
                EXPECT_EQ(KRV::curve_const_xs(e->geometry()).get_type(), KRV::curve_intcurve);
            }
        }
        // The side has to be found while it still lies on a cone surface. Once the spline is set
        // this search would miss it, so the pointer is kept for the checks at the end.
        FACE* side = nullptr;
        for (FACE* f : all<FACE>(b))
            if (KRV::surface_const_xs(f->geometry()).get_type() == KRV::surface_cone) side = f;
        ASSERT_NE(side, nullptr);
        KRV::par_box range;
        ASSERT_TRUE(ZKI_QUERY::param_range(side, range).ok());
        // The fit is made from a copy cut down to the face's parameter range. The spline then
        // covers just the band between the two circles, and the face's own surface is not limited.
        surface* band = KRV::surface_const_xs(side->geometry()).make_copy();
        ASSERT_TRUE(KRV::surface_xs(band).limit(range).ok());
        ZKI_APPROX_SURFACE approx(band);
        approx.set_tolerance(tol);
        bs3_surf_def* fit = nullptr;
        double achieved = 0.0;
        ASSERT_TRUE(approx.get_approx(fit, achieved).ok());
        KRV::surface_xs::destroy(band).set_checked();
        ASSERT_NE(fit, nullptr);
        KRV::bs3_surface_xs xs(fit);
        // Between two bools, != means that exactly one of them holds: closed in one direction and
        // open in the other, whichever of the two runs round the axis.
        EXPECT_TRUE(xs.closed_u() != xs.closed_v() && !xs.periodic_u() && !xs.periodic_v())
            << "the case: closed round the axis, not periodic";
        // The spline's normal is du x dv: turn the face round where it points in.
        if (u_back) xs.reverse_u();
        // Two things can turn the spline's normal inward: u running backwards, and a source
        // surface that was left-handed. Both together cancel, hence !=. With u_back set on a
        // right-handed side, inward is true and the face's sense is flipped below; with neither,
        // it stays. This has to be read before set_surface replaces the geometry.
        bool inward = u_back != KRV::surface_const_xs(side->geometry()).left_handed_uv();
        spline* s = KRV::spline_xs::make(fit);
        KRV::bs3_surface_xs::destroy(fit);
        ZKI_BREP brep;
        ASSERT_TRUE(
            brep.set_surface(side, s, side->reversed() != inward, KRV::illegal_geometry_policy::accept).ok());
        KRV::surface_xs::destroy(s).set_checked();

        EXPECT_TRUE(KRV::testing::is_valid(b));
        EXPECT_TRUE(KRV::BODY_const_xs(b).is_closed_solid());
        // The side's area, 2 pi * 1.5 * 2 or about 18.85, times the distance it may move: about
        // 1.9e-5 for the fine fits and 0.019 for the coarse one. The same bound is used for the
        // area and for the volume.
        double const slack = std::max(1e-5, 2 * kPi * r * h * tol);  // what the fit may move the side
        EXPECT_NEAR(KRV::testing::area(side), 2 * kPi * r * h, slack);
        EXPECT_NEAR(KRV::testing::volume(b), kPi * r * r * h, slack);
        for (LOOP* l : side->loops()) {
            // Starts as true, the wrong answer, so a query that succeeded without setting it would
            // fail the check.
            bool external = true;
            ASSERT_TRUE(ZKI_QUERY::is_loop_external(l, external).ok());
            EXPECT_FALSE(external) << "a circle round the closed direction";
        }
    }
}

// Compares each body with itself before and after its shapes are dropped, so no volume formulas
// are needed. The bodies cover the different ways a face can close: poles, an apex, seams, a whole
// sphere without a boundary, and a slit.
TEST_F(KrvGeometry, FacesMadeAfreshGetTheirSeamsAndPoles) {
    // Touching every vertex drops the engine's own shapes: the faces are built from the
    // graph's kernel view (no seams, no poles) and must come out as valid as before.
    BODY* cut = ball_of(2.0);
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(block(position(0, 0, -3), position(3, 3, 3)), cut, BOOL_SUBTRACT).ok());
    BODY* side_hole = ball_of(2.0);
    ASSERT_TRUE(
        ZKI_BOOLEAN::do_full_boolean(cylinder(position(0, 1, 0), position(0, 3, 0), 0.5), side_hole, BOOL_SUBTRACT).ok());
    // Takes off everything above z = 1, so what is left of the sphere still contains its lowest
    // point at z = -2.
    BODY* capped = ball_of(2.0);
    ASSERT_TRUE(ZKI_BOOLEAN::do_full_boolean(block(position(-3, -3, 1), position(3, 3, 3)), capped, BOOL_SUBTRACT).ok());
    BODY* cone = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 2), 1, 1, 0, nullptr, cone).ok());
    BODY* drilled = block(position(0, 0, 0), position(4, 4, 2));
    ASSERT_TRUE(
        ZKI_BOOLEAN::do_full_boolean(cylinder(position(2, 2, -1), position(2, 2, 3), 0.5), drilled, BOOL_SUBTRACT).ok());
    struct row {
        char const* what;
        BODY* body;
    } const rows[] = {
        {"sphere less a quarter (poles)", cut},
        {"sphere with a side hole (natural boundary)", side_hole},
        {"sphere less a cap (seam to the far pole)", capped},
        {"cone (seam to the apex)", cone},
        {"cylinder", cylinder(position(0, 0, 0), position(0, 0, 3), 1.0)},
        {"full sphere", ball_of(1.5)},
        {"block with a hole (band with two circles)", drilled},
        {"block with a residue edge", KRV::testing::build_block_with_residue_edge(position(0, 0, 0), position(2, 2, 1))},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        double volume = KRV::testing::volume(r.body);
        // The state before the change is a precondition: a body that is empty or invalid here ends
        // the test, so a failure further down points to the rebuild.
        ASSERT_TRUE(volume > 0);
        ASSERT_TRUE(KRV::testing::is_valid(r.body));
        // Writes back the tolerance the vertex already has. The value stays the same; the write
        // itself is what matters.
        for (VERTEX* v : all<VERTEX>(r.body)) v->set_tolerance(v->tolerance());
        for (FACE* f : all<FACE>(r.body)) {
            // Flipped twice, so each face ends with the sense it had. Stopping after one flip
            // would turn the solid inside out.
            f->set_reversed(!f->reversed());
            f->set_reversed(!f->reversed());
        }
        EXPECT_TRUE(KRV::testing::is_valid(r.body));
        EXPECT_NEAR(KRV::testing::volume(r.body), volume, 1e-6 * volume);
    }
}

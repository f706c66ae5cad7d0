// Primitive solids: topology in the kernel's style, volumes and boxes through the
// engine, argument checks and injected faults.
#include "geometry_fixture.h"

using KRV::position;

// Checks a 2 x 3 x 4 block from its counts down to the links between coedges, then its measures
// and corners. The uneven sides make swapped axes visible.
TEST_F(KrvGeometry, BlockHasTheTopologyVolumeAndBoxOfTheKernelBlock) {
    BODY* b = block(position(0, 0, 0), position(2, 3, 4));
    ASSERT_NE(b, nullptr);
    // Six faces with four coedges each give 24, and two coedges to an edge leave 12 edges.
    EXPECT_EQ(count_topology(b), (topology_counts{1, 1, 6, 6, 24, 12, 8, 0}));
    EXPECT_TRUE(KRV::BODY_const_xs(b).is_closed_solid());
    EXPECT_FALSE(KRV::BODY_const_xs(b).is_wire_body());
    EXPECT_FALSE(KRV::BODY_const_xs(b).is_sheet_body());

    // Walks the links both ways. Across an edge the partners share the edge, run in opposite
    // senses and lie on different faces; along a loop each coedge hands over to the next.
    for (COEDGE* c : all<COEDGE>(b)) {
        COEDGE* p = KRV::COEDGE_const_xs(c).partner();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->edge(), c->edge());
        EXPECT_NE(p->reversed(), c->reversed()) << "partners must run in opposite senses";
        // The partners form a ring. Two steps leading back to the start show that it has exactly
        // two members, where a third face on the edge would make it longer.
        EXPECT_EQ(p->partner(), c) << "an edge of a block has exactly two coedges";
        EXPECT_NE(p->loop()->face(), c->loop()->face());
        // Consecutive coedges of a loop meet at a vertex.
        EXPECT_EQ(c->end(), c->next()->start());
        EXPECT_EQ(c->next()->previous(), c);
    }
    for (FACE* f : all<FACE>(b)) {
        EXPECT_TRUE(KRV::FACE_const_xs(f).is_planar());
        EXPECT_EQ((KRV::entity_iterator<FACE, EDGE>(f).count()), 4u);
    }
    EXPECT_NEAR(KRV::testing::volume(b), 24.0, 1e-9);
    // The sides measure 2 x 3, 2 x 4 and 3 x 4, each present twice, which makes 52.
    EXPECT_NEAR(KRV::testing::area(b), 2 * (6 + 8 + 12), 1e-9);

    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
    EXPECT_NEAR(box.low().x(), 0, 1e-9);
    EXPECT_NEAR(box.low().y(), 0, 1e-9);
    EXPECT_NEAR(box.low().z(), 0, 1e-9);
    EXPECT_NEAR(box.high().x(), 2, 1e-9);
    EXPECT_NEAR(box.high().y(), 3, 1e-9);
    EXPECT_NEAR(box.high().z(), 4, 1e-9);

    // Every vertex is a corner of the block.
    for (VERTEX* v : all<VERTEX>(b)) {
        KRV::position p;
        ASSERT_TRUE(ZKI_QUERY::get_point(v, p).ok());
        // Dividing by the block's extents brings each coordinate of a corner to 0 or 1: (2, 0, 4)
        // becomes 1, 0, 1.
        for (double c : {p.x() / 2, p.y() / 3, p.z() / 4}) EXPECT_TRUE(std::fabs(c) < 1e-9 || std::fabs(c - 1) < 1e-9);
    }
}

TEST_F(KrvGeometry, BlockCornersMayComeInAnyOrder) {
    // High and low are exchanged on all three axes, and the volume must still be positive: the
    // block is not turned inside out.
    BODY* b = block(position(2, 3, 4), position(0, 0, 0));
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(KRV::testing::volume(b), 24.0, 1e-9);
}

TEST_F(KrvGeometry, SphereIsOneFaceWithoutLoops) {
    BODY* b = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_sphere(position(1, 2, 3), 2.0, b).ok());
    // One lump, one shell and one face, and nothing below: the surface closes on itself, so there
    // is no edge to bound it.
    EXPECT_EQ(count_topology(b), (topology_counts{1, 1, 1, 0, 0, 0, 0, 0}));
    FACE* f = all<FACE>(b).front();
    EXPECT_EQ(KRV::surface_const_xs(KRV::FACE_const_xs(f).geometry()).get_type(), KRV::surface_sphere);
    EXPECT_TRUE(KRV::BODY_const_xs(b).is_closed_solid());
    EXPECT_NEAR(KRV::testing::volume(b), 4.0 / 3.0 * kPi * 8.0, 1e-6);

    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
    // Centre and radius give the limits: 1 - 2 = -1 along x here, and 3 + 2 = 5 along z on the
    // next line.
    EXPECT_NEAR(box.low().x(), -1, 1e-6);
    EXPECT_NEAR(box.high().z(), 5, 1e-6);

    KRV::par_box range;
    ASSERT_TRUE(ZKI_QUERY::param_range(f, range).ok());
    // The kernel's sphere: u the latitude, v the longitude.
    EXPECT_NEAR(range.v_range().length(), 2 * kPi, 1e-9);
    EXPECT_NEAR(range.u_range().start_pt(), -kPi / 2, 1e-9);
    EXPECT_NEAR(range.u_range().end_pt(), kPi / 2, 1e-9);
}

TEST_F(KrvGeometry, CylinderSideFaceIsBoundedByTwoCircles) {
    BODY* b = nullptr;
    double r = 1.5, h = 4.0;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, h), r, r, r, nullptr, b).ok());
    // The side face has two loops and each cap one, which makes four. Each loop is a single
    // coedge, and the two circles are shared between side and cap.
    EXPECT_EQ(count_topology(b), (topology_counts{1, 1, 3, 4, 4, 2, 2, 0}));
    EXPECT_TRUE(KRV::BODY_const_xs(b).is_closed_solid());

    int sides = 0;
    for (FACE* f : all<FACE>(b)) {
        if (KRV::FACE_const_xs(f).is_planar()) continue;
        ++sides;
        // The kernel has no separate type for a cylinder: the side is a cone surface whose radius
        // stays the same.
        EXPECT_EQ(KRV::surface_const_xs(f->geometry()).get_type(), KRV::surface_cone);
        KRV::krv_array<LOOP*> loops;
        ASSERT_TRUE(ZKI_QUERY::get_loops(f, loops).ok());
        ASSERT_EQ(loops.size(), 2u);
        for (LOOP* l : loops) {
            KRV::krv_array<COEDGE*> coedges;
            ASSERT_TRUE(ZKI_QUERY::get_coedges(l, coedges).ok());
            ASSERT_EQ(coedges.size(), 1u);
            EDGE* e = coedges[0]->edge();
            EXPECT_EQ(KRV::curve_const_xs(e->geometry()).get_type(), KRV::curve_ellipse);
            EXPECT_EQ(KRV::ellipse_const_xs(e->geometry()).get_radius_ratio(), 1.0);
            EXPECT_NEAR(KRV::ellipse_const_xs(e->geometry()).get_major_axis().len(), r, 1e-9);
            EXPECT_EQ(e->start(), e->end()) << "a full circle closes on one vertex";
            bool external = false;
            ASSERT_TRUE(ZKI_QUERY::is_loop_external(l, external).ok());
            EXPECT_FALSE(external) << "a loop round the period bounds no outside";
        }
    }
    // Makes sure that the loop checks above ran once; had no curved face been found, they would
    // have passed unnoticed.
    EXPECT_EQ(sides, 1);
    EXPECT_NEAR(KRV::testing::volume(b), kPi * r * r * h, 1e-6);
}

TEST_F(KrvGeometry, ConesFrustaAndEllipticCylindersHaveTheirVolumes) {
    struct row {
        char const* what;
        // The radii at the base along the two axes, then the major radius at the top. A top of 0
        // gives a pointed cone, and a top equal to major gives parallel sides.
        double major, minor, top;
        double volume;
    };
    double h = 3.0;
    row const rows[] = {
        {"cone", 2.0, 2.0, 0.0, kPi * 4.0 * h / 3.0},
        {"frustum", 2.0, 2.0, 1.0, kPi * h / 3.0 * (4.0 + 2.0 + 1.0)},
        {"elliptic cylinder", 2.0, 1.0, 2.0, kPi * 2.0 * 1.0 * h},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        BODY* b = nullptr;
        // Lies on the y axis, so the major radius is laid along y. For the round shapes that makes
        // no difference.
        position axis_point(0, 5, 0);
        ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, h), r.major, r.minor, r.top,
                                                       &axis_point, b)
                        .ok());
        EXPECT_TRUE(KRV::BODY_const_xs(b).is_closed_solid());
        // The tolerance is relative to the expected volume. The frustum comes to 7 x pi, about
        // 21.99, and may be off by about 0.0022.
        EXPECT_NEAR(KRV::testing::volume(b), r.volume, 1e-4 * r.volume);
    }
    // The major axis follows the reference point: the elliptic section reaches 2 along y.
    BODY* e = nullptr;
    // Only the direction of the point counts: it lies 1 from the axis, yet the section reaches the
    // major radius of 2.
    position along_y(0, 1, 0);
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 1), 2.0, 1.0, 2.0, &along_y, e).ok());
    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(e, box).ok());
    EXPECT_NEAR(box.high().y(), 2.0, 1e-6);
    EXPECT_NEAR(box.high().x(), 1.0, 1e-6);
}

TEST_F(KrvGeometry, DegeneratePrimitivesFailWithoutABody) {
    struct row {
        char const* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        outcome (*make)(BODY*&);
    };
    row const rows[] = {
        {"flat block", [](BODY*& b) { return ZKI_CONSTRUCT::solid_block(position(0, 0, 0), position(1, 1, 0), b); }},
        {"zero sphere", [](BODY*& b) { return ZKI_CONSTRUCT::solid_sphere(position(0, 0, 0), 0.0, b); }},
        {"negative sphere", [](BODY*& b) { return ZKI_CONSTRUCT::solid_sphere(position(0, 0, 0), -1.0, b); }},
        {"no height", [](BODY*& b) {
             return ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 0), 1, 1, 1, nullptr, b);
         }},
        {"negative top", [](BODY*& b) {
             return ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 1), 1, 1, -1, nullptr, b);
         }},
        {"axis point on the axis", [](BODY*& b) {
             // A point on the axis gives no direction across it, so the major axis would stay
             // undefined.
             position on_axis(0, 0, 7);
             return ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 1), 1, 1, 1, &on_axis, b);
         }},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        // A non-null dummy that is never followed. Finding null afterwards proves that the failing
        // call wrote its output.
        BODY* b = reinterpret_cast<BODY*>(0x1);
        EXPECT_EQ(r.make(b).error_number(), KRV::err::bad_argument);
        EXPECT_EQ(b, nullptr);
    }
    EXPECT_EQ(KRV::testing::entity_count(stream_), 0u) << "a failed construction leaves nothing behind";
}

TEST_F(KrvGeometry, InjectedFaultsFailTheNamedOperationWithTheChosenNumber) {
    KRV::testing::set_call_log_enabled(true);
    // The last argument picks the call to fail: the first block is built as usual and the second
    // returns 4242.
    KRV::testing::inject_fault("ZKI_CONSTRUCT::solid_block", 4242, 2);
    BODY* first = block(position(0, 0, 0), position(1, 1, 1));
    EXPECT_NE(first, nullptr);
    BODY* second = reinterpret_cast<BODY*>(0x1);
    EXPECT_EQ(ZKI_CONSTRUCT::solid_block(position(0, 0, 0), position(1, 1, 1), second).error_number(), 4242);
    // The call that failed by injection is counted as well.
    EXPECT_EQ(KRV::testing::call_count("ZKI_CONSTRUCT::solid_block"), 2);

    // Without a call number the fault strikes the next call of the operation.
    KRV::testing::inject_fault("ZKI_QUERY::get_faces", KRV::err::bad_topology);
    KRV::krv_array<FACE*> faces;
    EXPECT_EQ(ZKI_QUERY::get_faces(first, faces).error_number(), KRV::err::bad_topology);
    KRV::testing::inject_fault("ZKI_BBOX::get_box", 77);
    KRV::box box;
    EXPECT_EQ(ZKI_BBOX::get_box(first, box).error_number(), 77);
    EXPECT_TRUE(box.empty()) << "a failed query leaves its output alone";
    // Takes the faults away, after which the same query on the same body succeeds.
    KRV::testing::clear_faults();
    EXPECT_TRUE(ZKI_QUERY::get_faces(first, faces).ok());
    EXPECT_EQ(faces.size(), 6u);
}

TEST_F(KrvGeometry, ClearingTheStreamDeletesThePrimitives) {
    // Counted before anything is built, so the equal count at the end shows that the clear left no
    // geometry or topology behind.
    std::size_t before = KRV::testing::live_entity_count();
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    BODY* s = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_sphere(position(0, 0, 0), 1.0, s).ok());
    EXPECT_GT(KRV::testing::live_entity_count(), before);
    EXPECT_EQ(KRV::testing::stream_of(b), stream_);
    // The curves of the edges belong to the stream too, unlike free geometry, and therefore go
    // with it when it is cleared.
    for (EDGE* e : all<EDGE>(b)) EXPECT_EQ(KRV::testing::stream_of(e->geometry()), stream_);
    ASSERT_TRUE(ZKI_HISTORY::clear(stream_, false).ok());
    EXPECT_FALSE(KRV::is_alive(b));
    EXPECT_FALSE(KRV::is_alive(s));
    EXPECT_EQ(KRV::testing::live_entity_count(), before);
}

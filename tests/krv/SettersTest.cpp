// Setters and geometry mutators keep what depends on them consistent: p-curves are
// dropped with the surface, curve or sense they belong to, and negating an edge's
// curve keeps the edge where it was.
#include "geometry_fixture.h"

using KRV::position;

namespace {

// The face's plane with its root moved within the plane: the same plane in other
// parameters.
surface* same_plane_elsewhere(FACE* f) {
    KRV::unit_vector n = KRV::surface_const_xs(f->geometry()).eval_normal(KRV::par_pos(0, 0));
    position on = f->loop()->start()->start()->point();
    return KRV::testing::make_plane_surface(on + n.orthogonal() * 5.0, n);
}

}  // namespace

TEST_F(KrvGeometry, NewGeometryDropsTheOldParameterCurves) {
    // Each row swaps one face's surface or one edge's curve for the same geometry in
    // other parameters; p-curves kept from the old geometry would misplace the face.
    struct row {
        char const* what;
        bool edge;
    } const rows[] = {{"face surface", false}, {"edge curve", true}};
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        BODY* b = block(position(0, 0, 0), position(2, 2, 2));
        ASSERT_TRUE(KRV::testing::is_valid(b));
        if (r.edge) {
            EDGE* e = all<EDGE>(b).front();
            position a = e->start()->point(), z = e->end()->point();
            KRV::vector d = z - a;
            // The same line, parameter 0 five lengths before the start.
            curve* moved = KRV::testing::make_straight_curve(a - d * 5.0, z);
            double len = d.len();
            curve* old = e->set_geometry(moved);
            e->set_bounds(KRV::interval(5.0 * len, 6.0 * len));
            e->set_reversed(false);
            ZKI_DELETE::delete_all(old);
        } else {
            FACE* f = all<FACE>(b).front();
            surface* old = f->set_geometry(same_plane_elsewhere(f));
            ZKI_DELETE::delete_all(old);
        }
        EXPECT_TRUE(KRV::testing::is_valid(b));
        EXPECT_NEAR(KRV::testing::volume(b), 8.0, 1e-9);
        KRV::box box;
        ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
        EXPECT_NEAR(box.high().x(), 2.0, 1e-9);
    }
}

TEST_F(KrvGeometry, NegatingAnEdgesCurveKeepsTheEdge) {
    BODY* wire = KRV::testing::build_wire_body({position(0, 0, 0), position(2, 0, 0)}, false);
    EDGE* e = all<EDGE>(wire).front();
    bool was_reversed = e->reversed();
    KRV::interval before = e->param_range();
    KRV::curve_xs(e->geometry()).negate();

    EXPECT_NE(e->reversed(), was_reversed) << "the edge now runs against its curve";
    KRV::interval after = e->param_range();
    EXPECT_NEAR(after.start_pt(), before.start_pt(), 1e-12);
    EXPECT_NEAR(after.end_pt(), before.end_pt(), 1e-12);
    // The edge's start is still at its start vertex: its curve at the first parameter.
    KRV::position p;
    double t = e->reversed() ? -after.start_pt() : after.start_pt();
    ASSERT_GE(KRV::curve_const_xs(e->geometry()).evaluate(t, p), 0);
    EXPECT_TRUE(KRV::same_point(p, position(0, 0, 0)));

    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(wire, box).ok());
    EXPECT_NEAR(box.low().x(), 0.0, 1e-9);
    EXPECT_NEAR(box.high().x(), 2.0, 1e-9);
}

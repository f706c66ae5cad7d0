// Setters and geometry mutators keep what depends on them consistent: p-curves are
// dropped with the surface, curve or sense they belong to, and negating an edge's
// curve keeps the edge where it was.
#include "geometry_fixture.h"

#include <future>
#include <thread>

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

// The change counter (engine shapes and faceting results are checked against it) counts
// a change whichever thread made it, and keeps counting it once that thread has ended.
TEST_F(KrvGeometry, ChangesCountOnEveryThreadAndOutliveTheirThread) {
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    std::vector<VERTEX*> const vertices = all<VERTEX>(b);
    ASSERT_GE(vertices.size(), 2u);
    std::uint64_t const before = KRV::detail::graph_generation();
    std::promise<void> changed, finish;
    std::thread other([&] {
        vertices[0]->set_point(vertices[0]->point());
        changed.set_value();
        finish.get_future().wait();
    });
    changed.get_future().wait();
    std::uint64_t const live = KRV::detail::graph_generation();
    EXPECT_GT(live, before);
    finish.set_value();
    other.join();
    std::uint64_t const ended = KRV::detail::graph_generation();
    EXPECT_GE(ended, live);
    vertices[1]->set_point(vertices[1]->point());
    EXPECT_GT(KRV::detail::graph_generation(), ended);
}

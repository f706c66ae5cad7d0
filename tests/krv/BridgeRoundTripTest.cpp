// Graph -> engine -> graph: counts, senses and attributes survive; the direct
// builders' bodies (faces without loops, seams, reversed edges and faces, voids,
// body transforms) materialise correctly.
#include <algorithm>
#include <string>

#include "geometry_fixture.h"

using KRV::position;

namespace {

// Everything that identifies a body's topology in kernel order: senses of faces,
// coedges and edges, loop sizes.
struct senses {
    std::vector<bool> faces, coedges, edges;
    std::vector<std::size_t> loop_sizes;
    // Compares the four lists entry by entry, so a change of order counts as a difference just
    // like a changed sense.
    friend bool operator==(senses const&, senses const&) = default;
};

// Collects in the order the iterators give. Two bodies therefore compare equal when entities with
// the same index agree, not when just their totals do.
senses senses_of(BODY* b) {
    senses s;
    for (FACE* f : KRV::entity_iterator<BODY, FACE>(b)) s.faces.push_back(f->reversed());
    for (COEDGE* c : KRV::entity_iterator<BODY, COEDGE>(b)) s.coedges.push_back(c->reversed());
    for (EDGE* e : KRV::entity_iterator<BODY, EDGE>(b)) s.edges.push_back(e->reversed());
    for (LOOP* l : KRV::entity_iterator<BODY, LOOP>(b)) s.loop_sizes.push_back(l->coedges().size());
    return s;
}



// Names every entity of the body after its kind and kernel index.
template <class Kind>
void name_all(BODY* b, char const* kind) {
    // The index starts again at 0 for each kind, which gives names such as "face0" and "edge0".
    int i = 0;
    for (Kind* e : KRV::entity_iterator<BODY, Kind>(b)) name(e, kind + std::to_string(i++));
}

// The names of one kind in iterator order, so comparing two such lists also checks that each name
// sits on the entity with the same index.
template <class Kind>
std::vector<std::string> names(BODY* b) {
    std::vector<std::string> out;
    for (Kind* e : KRV::entity_iterator<BODY, Kind>(b)) out.push_back(name_of(e));
    return out;
}

// A unit square sheet on z = 0 built edge by edge with reversed edges, a reversed
// face and left-handed nothing: the loop runs clockwise seen from +z, so the face
// normal is -z.
BODY* reversed_square() {
    KRV::testing::body_builder b;
    // The plane's own normal is +z, and the reversed flag turns the face to -z.
    FACE* f = b.face(b.shell(b.lump()), KRV::testing::make_plane_surface(position(0, 0, 0), KRV::unit_vector(0, 0, 1)),
                     true);
    LOOP* loop = b.loop(f);
    position p[4] = {position(0, 0, 0), position(0, 1, 0), position(1, 1, 0), position(1, 0, 0)};
    VERTEX* v[4];
    // The four vertices are made once and shared by neighbouring edges, which is what joins the
    // loop at its corners.
    for (int i = 0; i < 4; ++i) v[i] = b.vertex(p[i]);
    for (int i = 0; i < 4; ++i) {
        VERTEX* s = v[i];
        VERTEX* e = v[(i + 1) % 4];
        // Odd edges run against their curve; their coedges run against the edge.
        bool odd = i % 2 == 1;
        // For i = 1 the loop goes from (0, 1) to (1, 1). The curve runs that way too, but the edge
        // is given its vertices in the other order and marked as reversed, so it starts at (1, 1).
        EDGE* edge = odd ? b.edge(e, s, KRV::testing::make_straight_curve(s->point(), e->point()), true)
                         : b.edge(s, e, KRV::testing::make_straight_curve(s->point(), e->point()));
        // The coedge of an odd edge is reversed as well. The two reversals cancel, and the loop
        // passes all four corners in one direction.
        b.coedge(loop, edge, odd);
    }
    return b.body();
}

}  // namespace

TEST_F(KrvGeometry, RoundTripKeepsCountsSensesAndAttributes) {
    BODY* sphere = nullptr;
    BODY* cylinder = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_sphere(position(0, 0, 0), 1.0, sphere).ok());
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 2), 1, 1, 1, nullptr, cylinder).ok());
    struct row {
        char const* what;
        // The rows cover solids, sheets and a wire, faces with and without a seam, and a body with
        // two shells.
        BODY* body;
    } const rows[] = {
        {"block", block(position(0, 0, 0), position(2, 3, 4))},
        {"sphere", sphere},
        {"cylinder", cylinder},
        {"reversed square", reversed_square()},
        {"seam sheet", KRV::testing::build_seam_sheet(1.0, 2.0)},
        {"wire", KRV::testing::build_wire_body({position(0, 0, 0), position(1, 0, 0), position(1, 1, 0)}, false)},
        {"solid with void", KRV::testing::build_solid_with_void(position(0, 0, 0), position(4, 4, 4), position(1, 1, 1),
                                                                position(2, 2, 2))},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        BODY* b = r.body;
        ASSERT_NE(b, nullptr);
        name(b, "the body");
        // A wire body has no faces, so for that row the face names are two empty lists, which
        // compare equal.
        name_all<SHELL>(b, "shell");
        name_all<FACE>(b, "face");
        name_all<EDGE>(b, "edge");
        name_all<VERTEX>(b, "vertex");
        name_all<COEDGE>(b, "coedge");
        // An attribute of another kind than the names, compared through dxids further down.
        ASSERT_TRUE(zki_set_datax_id(b, DXID_DATA("body", "B-1")).ok());

        BODY* again = nullptr;
        ASSERT_TRUE(KRV::testing::round_trip(b, again).ok());
        ASSERT_NE(again, nullptr);
        // The round trip must build a second body. If it handed back the source, each comparison
        // below would hold without showing anything.
        EXPECT_NE(again, b);
        EXPECT_EQ(count_topology(again), count_topology(b));
        EXPECT_EQ(senses_of(again), senses_of(b));
        EXPECT_EQ(name_of(again), "the body");
        EXPECT_EQ(KRV::testing::dxids(again), KRV::testing::dxids(b));
        EXPECT_EQ(names<SHELL>(again), names<SHELL>(b));
        EXPECT_EQ(names<FACE>(again), names<FACE>(b));
        EXPECT_EQ(names<EDGE>(again), names<EDGE>(b));
        EXPECT_EQ(names<VERTEX>(again), names<VERTEX>(b));
        EXPECT_EQ(names<COEDGE>(again), names<COEDGE>(b));
        // Compared with the source and not with a fixed value, because the rows hold closed
        // solids, sheets and a wire.
        EXPECT_EQ(KRV::BODY_const_xs(again).is_closed_solid(), KRV::BODY_const_xs(b).is_closed_solid());
        EXPECT_EQ(KRV::BODY_const_xs(again).is_wire_body(), KRV::BODY_const_xs(b).is_wire_body());
        EXPECT_NEAR(KRV::testing::volume(again), KRV::testing::volume(b), 1e-6);
        // The rebuilt body has to land in the stream the fixture works with.
        EXPECT_EQ(KRV::testing::stream_of(again), stream_);
    }
}

// Names only the last entity of one kind; after a round trip exactly that one is named.
template <class Kind>
void expect_lone_name_carried(BODY* b) {
    KRV::entity_iterator<BODY, Kind> it(b);
    // Gathered into a list first, because the last entity is needed and the iterator runs
    // forwards.
    std::vector<Kind*> const entities(it.begin(), it.end());
    // back() on an empty list is undefined, so a body without this kind has to stop here.
    ASSERT_FALSE(entities.empty());
    // The entities of this kind before it carry no name, so a search that gave up after the first
    // ones would miss it.
    name(entities.back(), "the only one");
    BODY* again = nullptr;
    ASSERT_TRUE(KRV::testing::round_trip(b, again).ok());
    // The whole lists are compared: the name must arrive at the same index, and the entities
    // without a name must stay without one.
    EXPECT_EQ(names<Kind>(again), names<Kind>(b));
}

TEST_F(KrvGeometry, RoundTripCarriesAnAttributeOnAnyOneEntity) {
    // Whether there is anything to carry is noted while materialising: a single
    // attribute anywhere in the graph must be found, whatever kind holds it.
    auto wire = [] {
        return KRV::testing::build_wire_body({position(0, 0, 0), position(1, 0, 0), position(1, 1, 0)}, false);
    };
    // A new body for each call, so that a name given for one kind cannot help the next one to
    // pass.
    auto solid = [this] { return block(position(0, 0, 0), position(2, 3, 4)); };
    {
        SCOPED_TRACE("block");
        // Lumps and loops get their names here; the test above names neither.
        expect_lone_name_carried<LUMP>(solid());
        expect_lone_name_carried<SHELL>(solid());
        expect_lone_name_carried<FACE>(solid());
        expect_lone_name_carried<LOOP>(solid());
        expect_lone_name_carried<COEDGE>(solid());
        expect_lone_name_carried<EDGE>(solid());
        expect_lone_name_carried<VERTEX>(solid());
    }
    {
        SCOPED_TRACE("wire");
        // A wire's coedges hang on the wire and not on a loop, so they are reached by another way
        // than those of the block.
        expect_lone_name_carried<WIRE>(wire());
        expect_lone_name_carried<COEDGE>(wire());
        expect_lone_name_carried<EDGE>(wire());
        expect_lone_name_carried<VERTEX>(wire());
    }
}

TEST_F(KrvGeometry, WireRoundTripsKeepTheirWalk) {
    // The points a wire body's coedges start from, in the wire's order, and its last end.
    auto walk_of = [](BODY* b) {
        std::vector<position> out;
        // Reads just the first wire, which is enough for bodies built with one.
        std::vector<COEDGE*> const coedges = all<WIRE>(b).front()->coedges();
        for (COEDGE* c : coedges) out.push_back(c->start()->point());
        // Adds the end of the last coedge, so n coedges give n + 1 points. For a closed ring the
        // last point repeats the first, as in the walk 0, 1, 2, 3, 0.
        if (!coedges.empty()) out.push_back(coedges.back()->end()->point());
        return out;
    };
    // Corners of a zig-zag; each case lists the wire's coedges as corner pairs in the
    // order they are added, some running against their edge.
    position const p[5] = {position(0, 0, 0), position(1, 0, 0), position(1, 1, 0), position(0, 1, 0),
                           position(0.5, 2, 0)};
    struct step {
        int from, to;
        bool against;  // the edge runs to -> from, its coedge against it
    };
    struct wire_case {
        char const* name;
        std::vector<step> steps;
        bool closed;
        // In the case listed out of order the steps begin at corner 1, yet the walk begins at 0,
        // where the chain has its free end. In the two last cases a corner is passed twice and the
        // wire still counts as open.
        std::vector<int> walk;  // corners the rebuilt wire passes, in order
    };
    std::vector<wire_case> const cases = {
        {"open chain in order", {{0, 1, false}, {1, 2, true}, {2, 3, false}}, false, {0, 1, 2, 3}},
        {"closed ring in order", {{0, 1, true}, {1, 2, false}, {2, 3, true}, {3, 0, false}}, true, {0, 1, 2, 3, 0}},
        {"open chain listed out of order", {{1, 2, false}, {2, 3, true}, {0, 1, false}}, false, {0, 1, 2, 3}},
        {"chain back through a corner", {{0, 1, false}, {1, 2, true}, {2, 3, false}, {3, 1, true}}, false,
         {0, 1, 2, 3, 1}},
        {"chain round a closed ring and out", {{4, 2, false}, {2, 3, false}, {3, 0, true}, {0, 1, false}, {1, 2, true}},
         false, {4, 2, 3, 0, 1, 2}},
    };
    for (wire_case const& wc : cases) {
        SCOPED_TRACE(wc.name);
        KRV::testing::body_builder b;
        // Whether the wire is closed is stated here and not worked out from its coedges.
        WIRE* w = b.wire(b.shell(b.lump()), wc.closed);
        VERTEX* v[5];
        for (int i = 0; i < 5; ++i) v[i] = b.vertex(p[i]);
        for (step const& s : wc.steps) {
            VERTEX* a = v[s.from];
            VERTEX* z = v[s.to];
            // For the step {1, 2, true} the edge is built from corner 2 to corner 1 and its coedge
            // runs against it, so the wire still goes from 1 to 2.
            EDGE* e = s.against ? b.edge(z, a, KRV::testing::make_straight_curve(z->point(), a->point()))
                                : b.edge(a, z, KRV::testing::make_straight_curve(a->point(), z->point()));
            b.coedge(w, e, s.against);
        }
        BODY* again = nullptr;
        ASSERT_TRUE(KRV::testing::round_trip(b.body(), again).ok());
        std::vector<position> expected;
        for (int i : wc.walk) expected.push_back(p[i]);
        std::vector<position> const walk = walk_of(again);
        // Stops the test on a difference in length, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(walk.size(), expected.size());
        for (std::size_t i = 0; i < walk.size(); ++i)
            EXPECT_TRUE(KRV::same_point(walk[i], expected[i])) << "corner " << i;
        // Each rebuilt edge's vertices sit on its curve at its bounds, taken in its sense.
        for (EDGE* e : all<EDGE>(again)) {
            // The bounds are parameters of the curve itself. On a reversed edge the start vertex
            // therefore belongs to the upper bound, and the two ends change places below.
            KRV::interval const bounds = e->bounds();
            position from, to;
            KRV::curve_const_xs curve(e->geometry());
            // A negative answer from evaluate counts as a failure, and the point must not be used
            // then.
            ASSERT_GE(curve.evaluate(e->reversed() ? bounds.end_pt() : bounds.start_pt(), from), 0);
            ASSERT_GE(curve.evaluate(e->reversed() ? bounds.start_pt() : bounds.end_pt(), to), 0);
            EXPECT_TRUE(KRV::same_point(from, e->start()->point()));
            EXPECT_TRUE(KRV::same_point(to, e->end()->point()));
        }
    }
    // Long chains, whose check sorts their corners another way: a zig-zag of 5,000
    // edges left open, closed back to its start, and coming back through a corner.
    struct long_case {
        char const* name;
        int back_to;  // the corner the last edge ends at (-1: a corner of its own)
        bool closed;
    };
    long_case const long_cases[] = {{"long open chain", -1, false},
                                    {"long closed ring", 0, true},
                                    {"long chain back through a corner", 10, false}};
    int const n = 5000;
    for (long_case const& lc : long_cases) {
        SCOPED_TRACE(lc.name);
        KRV::testing::body_builder b;
        WIRE* w = b.wire(b.shell(b.lump()), lc.closed);
        std::vector<VERTEX*> corners;
        // The corners go up in x by 1 and swing between y = 0 and y = 0.5, so no two of them fall
        // together.
        for (int i = 0; i < n; ++i) corners.push_back(b.vertex(position(i, (i % 2) * 0.5, 0)));
        // A corner of its own is set off to z = 1. Otherwise the chain ends on a vertex it already
        // has: 0 closes the ring, and 10 makes the chain touch itself and stay open.
        VERTEX* last = lc.back_to < 0 ? b.vertex(position(n, (n % 2) * 0.5, 1)) : corners[lc.back_to];
        for (int i = 0; i < n; ++i) {
            VERTEX* a = corners[i];
            // The last of the n edges has no following corner in the list and goes to last
            // instead.
            VERTEX* z = i + 1 < n ? corners[i + 1] : last;
            // The edges 1, 4, 7 and so on run against the wire, so both senses are mixed along the
            // chain.
            bool const against = i % 3 == 1;
            EDGE* e = against ? b.edge(z, a, KRV::testing::make_straight_curve(z->point(), a->point()))
                              : b.edge(a, z, KRV::testing::make_straight_curve(a->point(), z->point()));
            b.coedge(w, e, against);
        }
        BODY* again = nullptr;
        ASSERT_TRUE(KRV::testing::round_trip(b.body(), again).ok());
        std::vector<position> const walk = walk_of(again);
        ASSERT_EQ(walk.size(), static_cast<std::size_t>(n + 1));
        // Stops at the first wrong corner, since one slip in the order could otherwise report
        // thousands.
        for (int i = 0; i < n; ++i)
            if (!KRV::same_point(walk[i], corners[i]->point())) {
                ADD_FAILURE() << "corner " << i;
                break;
            }
        EXPECT_TRUE(KRV::same_point(walk[n], last->point()));
        EXPECT_EQ(all<WIRE>(again).front()->closed(), lc.closed);
        // Corners that edges share must not come back doubled: 5,001 vertices for the open chain
        // and 5,000 for the two that end on an existing corner.
        EXPECT_EQ(all<VERTEX>(again).size(), all<VERTEX>(b.body()).size());
    }
}

TEST_F(KrvGeometry, WiresSharingCornersRoundTripOntoSharedVertices) {
    // Wires of one body as corner lists, in one shell; corners with the same number
    // are one vertex. After the round trip each corner is one vertex again, meeting
    // as many edges as before, and every wire keeps its count and its closure.
    position const p[6] = {position(0, 0, 0), position(1, 0, 0), position(2, 1, 0),
                           position(3, 0, 0), position(4, 1, 0), position(5, 0, 0)};
    struct wire_spec {
        // The corners in the order the wire passes them. A closed wire does not repeat its first
        // corner at the end.
        std::vector<int> corners;
        bool closed;
    };
    struct shared_case {
        char const* name;
        std::vector<wire_spec> wires;
        // In the last case the first wire loses its edge from 3 to 4 and ends at 3. The two wires
        // then share corners 2 and 3, and three edges meet at each of these.
        int dropped;  // coedges taken off the first wire before the round trip
    };
    std::vector<shared_case> const cases = {
        {"closed ring", {{{0, 1, 2, 3}, true}}, 0},
        {"two chains meeting at an end", {{{0, 1, 2, 3}, false}, {{5, 4, 3}, false}}, 0},
        {"a chain leaving a ring's corner", {{{0, 1, 2}, true}, {{2, 3, 4, 5}, false}}, 0},
        {"a shortened chain meeting another", {{{0, 1, 2, 3, 4}, false}, {{5, 4, 3, 2}, false}}, 1},
    };
    for (shared_case const& sc : cases) {
        SCOPED_TRACE(sc.name);
        KRV::testing::body_builder b;
        SHELL* shell = b.shell(b.lump());
        VERTEX* v[6];
        for (int i = 0; i < 6; ++i) v[i] = b.vertex(p[i]);
        std::vector<WIRE*> wires;
        for (wire_spec const& ws : sc.wires) {
            WIRE* w = b.wire(shell, ws.closed);
            std::size_t const n = ws.corners.size();
            // An open wire has one edge fewer than corners, a closed one as many. Three corners of
            // a ring give i = 0, 1, 2, and the remainder takes the last edge back to corner 0.
            // Adding on the left avoids n - 1, which would wrap round for an empty list.
            for (std::size_t i = 0; i + (ws.closed ? 0 : 1) < n; ++i) {
                VERTEX* a = v[ws.corners[i]];
                VERTEX* z = v[ws.corners[(i + 1) % n]];
                b.coedge(w, b.edge(a, z, KRV::testing::make_straight_curve(a->point(), z->point())));
            }
            wires.push_back(w);
        }
        for (int k = 0; k < sc.dropped; ++k) {
            // The last coedge of the first wire goes, with its edge and the end vertex it
            // alone used.
            COEDGE* last = wires.front()->coedges().back();
            // The edge and its end vertex are fetched first, because the links that lead to them
            // are cut below.
            EDGE* e = last->edge();
            VERTEX* end = e->end();
            ASSERT_TRUE(wires.front()->remove_coedge(last));
            // The links are cut before anything is deleted, so that deleting the coedge or the
            // edge does not reach vertices that other edges still use.
            last->set_edge(nullptr);
            e->set_start(nullptr);
            e->set_end(nullptr);
            // A vertex that another wire uses must stay. Here corner 4 is still met by two edges
            // of the second wire.
            if (end->edges().empty()) {
                ASSERT_TRUE(KRV::delete_entity_tree(end).ok());
            }
            ASSERT_TRUE(KRV::delete_entity_tree(last).ok());
            ASSERT_TRUE(KRV::delete_entity_tree(e).ok());
        }
        BODY* source = b.body();
        // Corners by position, with how many edges meet there.
        auto valences = [](BODY* body) {
            std::vector<std::pair<position, std::size_t>> out;
            for (VERTEX* x : all<VERTEX>(body)) out.emplace_back(x->point(), x->edges().size());
            // The two bodies may list their vertices in different orders, so they are brought into
            // one order by x and then y. The corners used here differ in x already.
            std::sort(out.begin(), out.end(), [](auto const& l, auto const& r) {
                return l.first.x() != r.first.x() ? l.first.x() < r.first.x() : l.first.y() < r.first.y();
            });
            return out;
        };
        BODY* again = nullptr;
        ASSERT_TRUE(KRV::testing::round_trip(source, again).ok());
        auto const before = valences(source), after = valences(again);
        // A corner rebuilt as two vertices would show here as a larger count.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(KRV::same_point(after[i].first, before[i].first)) << "corner " << i;
            // The right number of vertices is not enough: each must join as many edges as before,
            // or wires that met would have come apart.
            EXPECT_EQ(after[i].second, before[i].second) << "corner " << i;
        }
        ENTITY* copied = nullptr;
        // Copies the rebuilt body, so that the wires are also checked after a copy of the
        // entities.
        ASSERT_TRUE(KRV::copy_entity_tree(again, ZKI_ATTRIB::all_pass_filter, copied).ok());
        // The source is checked as well, since taking off a coedge must have left its first wire
        // in order.
        for (BODY* body : {source, again, static_cast<BODY*>(copied)}) {
            std::vector<WIRE*> const rebuilt = all<WIRE>(body);
            ASSERT_EQ(rebuilt.size(), sc.wires.size());
            for (std::size_t i = 0; i < rebuilt.size(); ++i) {
                std::vector<COEDGE*> const cs = rebuilt[i]->coedges();
                // The count the wire gives must agree with the list it returns, also after
                // coedge_count has had to follow a removal.
                EXPECT_EQ(rebuilt[i]->coedge_count(), cs.size());
                EXPECT_EQ(rebuilt[i]->closed(), sc.wires[i].closed);
                // Compares vertices and not positions: a ring is closed when its last coedge ends
                // at the very vertex where the first one starts.
                EXPECT_EQ(cs.back()->end() == cs.front()->start(), sc.wires[i].closed);
            }
        }
    }
}

TEST_F(KrvGeometry, ReversedFacesAndEdgesMaterialiseWithTheKernelSenses) {
    BODY* b = reversed_square();
    FACE* f = all<FACE>(b).front();
    EXPECT_NEAR(KRV::testing::area(f), 1.0, 1e-9) << "a consistent loop gives a positive area";
    EXPECT_TRUE(KRV::BODY_const_xs(b).is_sheet_body());

    // Edge parameters in the kernel convention: the reversed edge from (1,1) to (0,1)
    // lies on a straight from (0,1) to (1,1) over [0, 1], so its range is [-1, 0].
    EDGE* odd = all<EDGE>(b)[1];
    ASSERT_TRUE(odd->reversed());
    KRV::interval range;
    ASSERT_TRUE(KRV::EDGE_const_xs(odd).param_range(range).ok());
    // The signs are turned and the ends change places, so the range still rises along the edge's
    // own direction.
    EXPECT_NEAR(range.start_pt(), -1.0, 1e-12);
    EXPECT_NEAR(range.end_pt(), 0.0, 1e-12);
    KRV::position start;
    // Asks the engine's side too: the start of the reversed edge is the upper end of its curve.
    ASSERT_TRUE(ZKI_QUERY::get_point(odd->start(), start).ok());
    EXPECT_TRUE(KRV::same_point(start, position(1, 1, 0)));
}

TEST_F(KrvGeometry, BodyTransformMovesTheMaterialisedShape) {
    BODY* b = block(position(0, 0, 0), position(1, 2, 3));
    // In a product the left factor acts first. The x range 0 to 1 becomes 10 to 11 and then 20 to
    // 22; in the other order it would be 10 to 12.
    b->set_transform(KRV::translate_transf(KRV::vector(10, 0, 0)) * KRV::scale_transf(2.0));
    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
    // Translated first, then scaled about the origin.
    EXPECT_NEAR(box.low().x(), 20, 1e-9);
    EXPECT_NEAR(box.high().x(), 22, 1e-9);
    EXPECT_NEAR(box.high().z(), 6, 1e-9);
    // A scale of 2 multiplies the volume 6 by 8.
    EXPECT_NEAR(KRV::testing::volume(b), 48.0, 1e-9);

    // A shear goes through the general affine path; volume scales with the determinant.
    KRV::transf shear(KRV::matrix(KRV::vector(1, 0, 0), KRV::vector(0.5, 1, 0), KRV::vector(0, 0, 1)),
                      KRV::vector(0, 0, 0), 1.0, false, false, true);
    // Takes the place of the former transform and is not combined with it. The determinant is 1,
    // so the volume is 6 again and not 48.
    b->set_transform(shear);
    EXPECT_NEAR(KRV::testing::volume(b), 6.0, 1e-6);
    ASSERT_TRUE(ZKI_BBOX::get_box(b, box).ok());
    EXPECT_NEAR(box.high().x(), 2.0, 1e-6) << "x' = x + 0.5 y reaches 1 + 0.5 * 2";

    BODY* moved = nullptr;
    // The shear is replaced in turn, so the body sent through the round trip is just raised by 5.
    b->set_transform(KRV::translate_transf(KRV::vector(0, 0, 5)));
    ASSERT_TRUE(KRV::testing::round_trip(b, moved).ok());
    EXPECT_EQ(moved->transform(), nullptr) << "the rebuilt body carries the transform in its geometry";
    ASSERT_TRUE(ZKI_BBOX::get_box(moved, box).ok());
    // The transform is null by now, so the height of 5 must come from the geometry itself.
    EXPECT_NEAR(box.low().z(), 5, 1e-9);
    EXPECT_EQ(senses_of(moved), senses_of(b));
}

TEST_F(KrvGeometry, DirectBuildersMakeTheShapesTheyName) {
    BODY* sphere = KRV::testing::build_sphere_without_loops(position(0, 0, 0), 2.0);
    // A whole sphere needs no boundary: one face, and no loops, edges or vertices.
    EXPECT_EQ(count_topology(sphere), (topology_counts{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_NEAR(KRV::testing::volume(sphere), 4.0 / 3.0 * kPi * 8.0, 1e-6);

    BODY* seam = KRV::testing::build_seam_sheet(1.0, 2.0);
    // The one loop passes the seam twice and each of the two circles once: 4 coedges on 3 edges,
    // with one vertex at each end of the seam.
    EXPECT_EQ(count_topology(seam), (topology_counts{1, 1, 1, 1, 4, 3, 2, 0}));
    EXPECT_TRUE(KRV::BODY_const_xs(seam).is_sheet_body());
    FACE* face = all<FACE>(seam).front();
    int seam_edges = 0;
    for (EDGE* e : KRV::entity_iterator<FACE, EDGE>(face)) {
        COEDGE* c = KRV::EDGE_const_xs(e).coedge();
        COEDGE* p = KRV::COEDGE_const_xs(c).partner();
        // An edge is a seam when its coedge has a partner on the same face. The circles have no
        // partner, so the pointer is tested before it is followed.
        if (p && KRV::LOOP_const_xs(KRV::COEDGE_const_xs(c).loop()).face() ==
                     KRV::LOOP_const_xs(KRV::COEDGE_const_xs(p).loop()).face())
            ++seam_edges;
    }
    EXPECT_EQ(seam_edges, 1);
    // The circumference 2 * pi * 1 times the height 2.
    EXPECT_NEAR(KRV::testing::area(face), 2 * kPi * 2.0, 1e-6);

    BODY* wire = KRV::testing::build_wire_body({position(0, 0, 0), position(1, 0, 0), position(1, 1, 0)}, true);
    // Three corners of a closed wire give three edges, where an open one would have two.
    EXPECT_EQ(count_topology(wire), (topology_counts{1, 1, 0, 0, 3, 3, 3, 1}));
    EXPECT_TRUE(KRV::BODY_const_xs(wire).is_wire_body());
    WIRE* w = all<WIRE>(wire).front();
    for (COEDGE* c : w->coedges()) {
        // A coedge belongs either to a loop or to a wire. Here it must name the wire and no loop,
        // and it has no partner because no face meets it.
        EXPECT_EQ(KRV::COEDGE_const_xs(c).loop(), nullptr);
        EXPECT_EQ(KRV::COEDGE_const_xs(c).wire(), w);
        EXPECT_EQ(KRV::COEDGE_const_xs(c).partner(), nullptr);
        // This includes the last coedge, whose next one must be the first again.
        EXPECT_EQ(c->end(), c->next()->start()) << "a closed wire is a ring";
    }

    BODY* curveless = KRV::testing::build_curveless_edge_body(position(1, 1, 1));
    EDGE* bare = all<EDGE>(curveless).front();
    // The edge has no curve, and its two ends are one vertex.
    EXPECT_EQ(KRV::EDGE_const_xs(bare).geometry(), nullptr);
    EXPECT_EQ(KRV::EDGE_const_xs(bare).start(), KRV::EDGE_const_xs(bare).end());

    BODY* unbounded = KRV::testing::build_unbounded_straight_edge(position(0, 0, 0), KRV::unit_vector(1, 0, 0));
    EDGE* line = all<EDGE>(unbounded).front();
    EXPECT_EQ(KRV::EDGE_const_xs(line).param_range().type(), KRV::interval_infinite);
    // The edge has a start vertex although its range is infinite, so a vertex alone does not show
    // that an edge is bounded.
    EXPECT_NE(KRV::EDGE_const_xs(line).start(), nullptr);
    KRV::box box;
    EXPECT_EQ(ZKI_BBOX::get_box(unbounded, box).error_number(), KRV::err::bad_geometry)
        << "an unbounded edge has no finite shape";

    BODY* with_void = KRV::testing::build_solid_with_void(position(0, 0, 0), position(4, 4, 4), position(1, 1, 1),
                                                          position(2, 2, 2));
    // Twice the counts of a single block, in one lump: the outer boundary and that of the void are
    // two shells.
    EXPECT_EQ(count_topology(with_void), (topology_counts{1, 2, 12, 12, 48, 24, 16, 0}));
    EXPECT_TRUE(KRV::BODY_const_xs(with_void).is_closed_solid());
    // The void's faces look into the hollow, so its unit cube is taken off the 64 and not added.
    EXPECT_NEAR(KRV::testing::volume(with_void), 64.0 - 1.0, 1e-9);
}

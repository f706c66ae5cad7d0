// Links of the topology graph: wire chains appended at their end, the partner ring of
// a non-manifold edge, the vertices left by deleting part of an edge chain, and the
// edges a vertex lists.
#include <algorithm>
#include <map>
#include <vector>

#include "geometry_fixture.h"

using KRV::position;

namespace {

// The partner ring of the edge from edge->coedge(), walked at most `limit` steps so
// that a broken ring fails the test instead of hanging it.
std::vector<COEDGE*> ring_of(EDGE const* edge, std::size_t limit) {
    std::vector<COEDGE*> ring;
    COEDGE* head = edge->coedge();
    for (COEDGE* c = head; c && ring.size() <= limit; c = c->partner()) {
        ring.push_back(c);
        if (c->partner() == head) break;
    }
    return ring;
}

// Start points of a wire's coedges in chain order.
std::vector<position> chain_points(WIRE const* wire) {
    std::vector<position> points;
    for (COEDGE* c : wire->coedges()) points.push_back(c->start()->point());
    return points;
}

void expect_points(std::vector<position> const& actual, std::vector<position> const& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-12) << "coedge " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-12) << "coedge " << i;
    }
}

}  // namespace

// The wire keeps its end, so appending after removals, closing, opening and copying
// still lands the new coedge last and keeps the chain's ends open.
TEST_F(KrvGeometry, WireChainsAppendAtTheirEnd) {
    BODY* body = KRV::testing::build_wire_body({position(0, 0, 0), position(1, 0, 0), position(2, 0, 0)}, false);
    WIRE* wire = all<WIRE>(body).front();
    KRV::testing::body_builder extra;
    auto straight_to = [&](position const& a, position const& b) {
        return extra.edge(extra.vertex(a), extra.vertex(b), KRV::testing::make_straight_curve(a, b));
    };

    // Remove the last coedge, then append: the new one follows the new last.
    std::vector<COEDGE*> coedges = wire->coedges();
    ASSERT_EQ(coedges.size(), 2u);
    ASSERT_TRUE(wire->remove_coedge(coedges[1]));
    ASSERT_TRUE(ZKI_DELETE::delete_all(coedges[1]).ok());
    extra.coedge(wire, straight_to(position(1, 0, 0), position(1, 1, 0)));
    expect_points(chain_points(wire), {position(0, 0, 0), position(1, 0, 0)});
    EXPECT_EQ(wire->coedges().back()->next(), nullptr);
    EXPECT_EQ(wire->coedges()[1]->previous(), wire->coedges()[0]);

    // Closed, the last coedge leads back to the first; opened again the ends are free
    // and an append goes on at the end.
    wire->set_closed(true);
    EXPECT_EQ(wire->coedges().back()->next(), wire->start());
    EXPECT_EQ(wire->start()->previous(), wire->coedges().back());
    wire->set_closed(false);
    EXPECT_EQ(wire->start()->previous(), nullptr);
    extra.coedge(wire, straight_to(position(1, 1, 0), position(0, 1, 0)));
    expect_points(chain_points(wire), {position(0, 0, 0), position(1, 0, 0), position(1, 1, 0)});

    // Removing every coedge empties the wire; the next append starts it again.
    for (COEDGE* c : wire->coedges()) ASSERT_TRUE(wire->remove_coedge(c));
    EXPECT_EQ(wire->start(), nullptr);
    COEDGE* lone = extra.coedge(wire, straight_to(position(5, 0, 0), position(6, 0, 0)));
    EXPECT_EQ(wire->coedges(), std::vector<COEDGE*>{lone});
    EXPECT_EQ(lone->next(), nullptr);
    EXPECT_EQ(lone->previous(), nullptr);

    // A copy appends at its own end, not at the source's.
    BODY* source = KRV::testing::build_wire_body({position(0, 0, 0), position(0, 2, 0), position(0, 4, 0)}, false);
    ENTITY* copied = nullptr;
    ASSERT_TRUE(ZKI_COPY::copy(source, copied).ok());
    WIRE* copy_wire = all<WIRE>(static_cast<BODY*>(copied)).front();
    extra.coedge(copy_wire, straight_to(position(0, 4, 0), position(3, 4, 0)));
    expect_points(chain_points(copy_wire), {position(0, 0, 0), position(0, 2, 0), position(0, 4, 0)});
    EXPECT_EQ(all<WIRE>(source).front()->coedges().size(), 2u) << "the source wire is untouched";
    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(static_cast<BODY*>(copied), box).ok());
    EXPECT_NEAR(box.high().x(), 3.0, 1e-6);
    EXPECT_NEAR(box.high().y(), 4.0, 1e-6);
}

// Coedges of one non-manifold edge join, leave and rejoin its partner ring in any
// order; the ring stays one cycle in joining order and a further join ends.
TEST_F(KrvGeometry, PartnerRingsOfNonManifoldEdgesStayOneRing) {
    struct move {
        int coedge;
        int edge;  // -1: leave every ring
    };
    struct script_case {
        char const* name;
        std::vector<move> moves;
    };
    std::vector<script_case> const cases = {
        {"in order", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"reverse order", {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"head leaves and rejoins", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 0}, {3, 0}}},
        {"middle leaves and rejoins", {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 0}, {3, 0}}},
        {"last leaves for no edge", {{0, 0}, {1, 0}, {2, 0}, {2, -1}, {3, 0}, {2, 0}}},
        {"whole ring moves across", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 1}, {3, 1}}},
    };
    for (script_case const& sc : cases) {
        SCOPED_TRACE(sc.name);
        KRV::testing::body_builder b;
        EDGE* edges[2];
        for (int i = 0; i < 2; ++i) {
            position a(0, i, 0), z(0, i, 1);
            edges[i] = b.edge(b.vertex(a), b.vertex(z), KRV::testing::make_straight_curve(a, z));
        }
        COEDGE* coedges[4];
        for (COEDGE*& c : coedges) c = new COEDGE;
        std::map<int, std::vector<COEDGE*>> model;  // edge -> ring in joining order
        for (move const& m : sc.moves) {
            coedges[m.coedge]->set_edge(m.edge < 0 ? nullptr : edges[m.edge]);
            for (auto& [e, ring] : model) std::erase(ring, coedges[m.coedge]);
            if (m.edge >= 0) model[m.edge].push_back(coedges[m.coedge]);
            for (int e = 0; e < 2; ++e) {
                std::vector<COEDGE*> const& expected = model[e];
                EXPECT_EQ(ring_of(edges[e], 4), expected) << "edge " << e;
                EXPECT_EQ(edges[e]->coedges(), expected) << "edge " << e;
                for (COEDGE* c : expected) {
                    EXPECT_EQ(c->edge(), edges[e]);
                    EXPECT_EQ(c->partner() == nullptr, expected.size() == 1);
                }
            }
        }
        for (COEDGE* c : coedges) {
            if (!c->edge()) {
                EXPECT_EQ(c->partner(), nullptr) << "a coedge without edge is in no ring";
            }
            c->set_edge(nullptr);
            delete c;
        }
        EXPECT_EQ(edges[0]->coedge(), nullptr);
        EXPECT_EQ(edges[1]->coedge(), nullptr);
        ASSERT_TRUE(ZKI_DELETE::delete_all(edges[0]).ok());
        ASSERT_TRUE(ZKI_DELETE::delete_all(edges[1]).ok());
    }
}

// Three fins share their spine edge; deleting one fin's face leaves the other two
// partners on the spine, and the sheet keeps their area.
TEST_F(KrvGeometry, DeletingOneFinOfANonManifoldEdgeLeavesARingOfTheOthers) {
    KRV::testing::body_builder b;
    SHELL* shell = b.shell(b.lump());
    position const bottom(0, 0, 0), top(0, 0, 1);
    VERTEX* v_bottom = b.vertex(bottom);
    VERTEX* v_top = b.vertex(top);
    EDGE* spine = b.edge(v_bottom, v_top, KRV::testing::make_straight_curve(bottom, top));
    std::vector<FACE*> fins;
    // Unit-square fins along +x, +y and -x: spine up, outer edge down.
    for (KRV::vector dir : {KRV::vector(1, 0, 0), KRV::vector(0, 1, 0), KRV::vector(-1, 0, 0)}) {
        position const ob = bottom + dir, ot = top + dir;
        KRV::vector const n = dir * KRV::vector(0, 0, 1);
        FACE* f = b.face(shell, KRV::testing::make_plane_surface(bottom, KRV::unit_vector(n.x(), n.y(), n.z())));
        LOOP* l = b.loop(f);
        VERTEX* vob = b.vertex(ob);
        VERTEX* vot = b.vertex(ot);
        // Loop: bottom -> ob -> ot -> top -> bottom (counter-clockwise about n).
        b.coedge(l, b.edge(v_bottom, vob, KRV::testing::make_straight_curve(bottom, ob)));
        b.coedge(l, b.edge(vob, vot, KRV::testing::make_straight_curve(ob, ot)));
        b.coedge(l, b.edge(vot, v_top, KRV::testing::make_straight_curve(ot, top)));
        b.coedge(l, spine, true);
        fins.push_back(f);
    }
    ASSERT_EQ(ring_of(spine, 4).size(), 3u);
    EXPECT_NEAR(KRV::testing::area(b.body()), 3.0, 1e-9);

    ASSERT_TRUE(ZKI_DELETE::delete_all(fins[1]).ok());
    std::vector<COEDGE*> ring = ring_of(spine, 4);
    ASSERT_EQ(ring.size(), 2u);
    for (COEDGE* c : ring) {
        EXPECT_TRUE(KRV::is_alive(c));
        EXPECT_TRUE(c->loop()->face() == fins[0] || c->loop()->face() == fins[2]);
    }
    EXPECT_NEAR(KRV::testing::area(b.body()), 2.0, 1e-9);
    EXPECT_EQ(all<FACE>(b.body()).size(), 2u);
}

// Deleting one edge of a chain keeps the vertex it shares with the rest, and that
// vertex then lists only the edges that remain, whichever end of each edge it is.
TEST_F(KrvGeometry, DeletingAnEdgeOfAChainLeavesTheSharedVertexListingTheOthers) {
    struct chain_case {
        char const* name;
        int edges;           // a chain p0 - p1 - ... of this many edges
        int doomed;          // the edge deleted
        bool reverse_first;  // the first edge runs p1 -> p0 (the shared vertex is its start)
    };
    chain_case const cases[] = {
        {"first edge, shared vertex at its end", 2, 0, false},
        {"first edge, shared vertex at its start", 2, 0, true},
        {"second edge, shared vertex at its start", 2, 1, false},
        {"second edge, shared vertex at its start, other edge reversed", 2, 1, true},
        {"middle edge, shared vertices at both ends", 3, 1, false},
    };
    for (chain_case const& cc : cases) {
        SCOPED_TRACE(cc.name);
        KRV::testing::body_builder b;
        std::vector<VERTEX*> v;
        for (int i = 0; i <= cc.edges; ++i) v.push_back(b.vertex(position(i, 0, 0)));
        std::vector<EDGE*> e;
        for (int i = 0; i < cc.edges; ++i) {
            VERTEX* from = v[i];
            VERTEX* to = v[i + 1];
            if (i == 0 && cc.reverse_first) std::swap(from, to);
            e.push_back(b.edge(from, to, KRV::testing::make_straight_curve(from->point(), to->point())));
        }
        EDGE* doomed = e[cc.doomed];
        VERTEX* doomed_start = doomed->start();
        VERTEX* doomed_end = doomed->end();
        ASSERT_TRUE(ZKI_DELETE::delete_all(doomed).ok());
        EXPECT_FALSE(KRV::is_alive(doomed));
        for (VERTEX* end : {doomed_start, doomed_end}) {
            std::vector<EDGE*> others;
            for (EDGE* x : e)
                if (x != doomed && (x->start() == end || x->end() == end)) others.push_back(x);
            if (others.empty()) {
                EXPECT_FALSE(KRV::is_alive(end)) << "a vertex of the deleted edge alone goes with it";
                continue;
            }
            ASSERT_TRUE(KRV::is_alive(end));
            EXPECT_EQ(end->edges().to_vector(), others);
            EXPECT_EQ(end->edge(), others.front());
            for (EDGE* x : others) {
                KRV::krv_array<VERTEX*> ends;
                ASSERT_TRUE(ZKI_QUERY::get_vertices(x, ends).ok());
                EXPECT_NE(std::find(ends.begin(), ends.end(), end), ends.end());
            }
            // The survivor stays where it was.
            KRV::position p;
            ASSERT_TRUE(ZKI_QUERY::get_point(end, p).ok());
            EXPECT_EQ(p.x(), static_cast<double>(std::find(v.begin(), v.end(), end) - v.begin()));
        }
        for (EDGE* x : e) {
            if (x == doomed) continue;
            ASSERT_TRUE(ZKI_DELETE::delete_all(x).ok());
        }
    }
}

// A hub where several edges meet lists each once, in the order they came, whether they
// fit the few places a vertex keeps in itself or spill beyond them: after setting an end
// to the hub again, in a copy, and after deleting a spoke in the middle.
TEST_F(KrvGeometry, AVertexListsItsEdgesInTheOrderTheyCame) {
    struct hub_case {
        int spokes;
        int doomed;
    };
    hub_case const cases[] = {{2, 0}, {3, 1}, {4, 3}, {6, 2}, {9, 4}};
    for (hub_case const& hc : cases) {
        SCOPED_TRACE(testing::Message() << hc.spokes << " spokes, spoke " << hc.doomed << " deleted");
        KRV::testing::body_builder b;
        WIRE* w = b.wire(b.shell(b.lump()));
        VERTEX* hub = b.vertex(position(0, 0, 0));
        std::vector<EDGE*> spokes;
        for (int i = 0; i < hc.spokes; ++i) {
            VERTEX* tip = b.vertex(position(1 + i, i, 0));
            spokes.push_back(b.edge(hub, tip, KRV::testing::make_straight_curve(hub->point(), tip->point())));
            b.coedge(w, spokes.back());
            spokes.back()->set_start(hub);  // the same vertex again: still listed once
        }
        BODY* body = b.body();
        EXPECT_EQ(hub->edges().to_vector(), spokes);

        KRV::copy_map map;
        ENTITY* copied = nullptr;
        ASSERT_TRUE(KRV::copy_entity_tree(body, ZKI_ATTRIB::all_pass_filter, copied, &map).ok());
        auto const* hub_copy = map.find_as(hub);
        ASSERT_NE(hub_copy, nullptr);
        ASSERT_EQ(hub_copy->edges().size(), spokes.size());
        for (std::size_t i = 0; i < spokes.size(); ++i) {
            EDGE* e = hub_copy->edges()[i];
            EXPECT_EQ(e, map.find_as(spokes[i])) << "spoke " << i;
            // Each copied spoke still runs from the hub to its own tip.
            EXPECT_EQ(e->start(), hub_copy);
            EXPECT_TRUE(KRV::same_point(e->end()->point(), spokes[i]->end()->point()));
        }

        ASSERT_TRUE(ZKI_DELETE::delete_all(spokes[hc.doomed]).ok());
        spokes.erase(spokes.begin() + hc.doomed);
        ASSERT_TRUE(KRV::is_alive(hub));
        EXPECT_EQ(hub->edges().to_vector(), spokes);
        EXPECT_EQ(hub->edge(), spokes.front());
    }
}

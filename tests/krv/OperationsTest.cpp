// Copy, delete, queries and classification over real bodies.
#include <set>
#include <string>

#include "geometry_fixture.h"

using KRV::position;

namespace {
// A failed ASSERT leaves only this helper, not the calling test, which would carry on without the
// attribute. The last action, ga_copy_copy, is what lets the tag travel with a copy; the filter
// test uses ga_copy_lose for the contrast.
void tag(ENTITY* e, char const* value) {
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::add(e, "tag", value, KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                              KRV::ga_trans_keep, KRV::ga_copy_copy)
                    .ok());
}
}  // namespace

// Builds and tags a block, switches the default stream and copies. The copy is then compared with
// the original in topology, attributes, ids, geometry and stream, and finally removed through its
// stream alone.
TEST_F(KrvGeometry, DeepCopyCarriesEveryAttributeIntoTheDefaultStream) {
    BODY* original = block(position(0, 0, 0), position(2, 3, 4));
    tag(original, "body");
    std::vector<FACE*> faces = all<FACE>(original);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Each face gets a value of its own, so attributes that land on the wrong face of the copy
        // show up.
        tag(faces[i], ("face" + std::to_string(i)).c_str());
        ASSERT_TRUE(zki_set_datax_id(faces[i], DXID_DATA("face", std::to_string(i).c_str())).ok());
    }
    // One edge and one vertex stand for their kinds. Their positions in the list are used again
    // below to find the counterparts in the copy.
    tag(all<EDGE>(original)[3], "edge3");
    tag(all<VERTEX>(original)[5], "vertex5");

    HISTORY_STREAM* target = make_stream();
    // Switched only after the original is built, so that the original and its copy live in
    // different streams.
    ASSERT_TRUE(ZKI_HISTORY::set_default(target).ok());
    // Taken with the original already alive: once the copy is cleared away, the count has to
    // return to exactly this number.
    std::size_t before = KRV::testing::live_entity_count();
    ENTITY* out = nullptr;
    ASSERT_TRUE(ZKI_COPY::copy(original, out, true, ZKI_ATTRIB::all_pass_filter).ok());
    // The wrapper yields null for an entity that is no body, so this checks the type of the result
    // too.
    BODY* copy = KRV::BODY_xs(out).get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);

    EXPECT_EQ(count_topology(copy), count_topology(original));
    EXPECT_NEAR(KRV::testing::volume(copy), 24.0, 1e-9);
    for (ENTITY* e : KRV::collect_tree(copy)) EXPECT_EQ(KRV::testing::stream_of(e), target) << e->type_name();
    // The equal size shows that the target holds one entity for each one in the original's tree,
    // with no leftovers of the copying.
    EXPECT_EQ(KRV::testing::entity_count(target), KRV::collect_tree(original).size());

    EXPECT_EQ(KRV::testing::named_attributes(copy), KRV::testing::named_attributes(original));
    std::vector<FACE*> copied = all<FACE>(copy);
    // Pairing by position works because the copy lists its faces in the same order as the
    // original.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(KRV::testing::named_attributes(copied[i]), KRV::testing::named_attributes(faces[i]));
        EXPECT_EQ(KRV::testing::dxids(copied[i]), KRV::testing::dxids(faces[i]));
        // Each copied face needs a surface of its own; a shared one would tie the copy to the
        // original's lifetime.
        EXPECT_NE(copied[i]->geometry(), faces[i]->geometry());
    }
    EXPECT_EQ(KRV::testing::named_attributes(all<EDGE>(copy)[3]), KRV::testing::named_attributes(all<EDGE>(original)[3]));
    EXPECT_EQ(KRV::testing::named_attributes(all<VERTEX>(copy)[5]),
              KRV::testing::named_attributes(all<VERTEX>(original)[5]));
    for (COEDGE* c : all<COEDGE>(copy)) {
        // Checked first because owning_body is then asked about the partner. In a closed block
        // each coedge has one, and a pointer left on the original would name the wrong body.
        ASSERT_NE(c->partner(), nullptr);
        EXPECT_EQ(KRV::owning_body(c->partner()), copy) << "partners stay inside the copy";
    }

    // The copy's stream goes without touching the original.
    ASSERT_TRUE(ZKI_HISTORY::clear(target, false).ok());
    EXPECT_EQ(KRV::testing::live_entity_count(), before);
    EXPECT_TRUE(KRV::is_alive(original));
    EXPECT_NEAR(KRV::testing::volume(original), 24.0, 1e-9);
}

// Covers the two ways an attribute can stay behind, its own copy action and the filter of the
// call, and what a face looks like when copied without its body.
TEST_F(KrvGeometry, CopiesFollowTheFilterAndStandAlone) {
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    FACE* face = all<FACE>(b)[2];
    tag(face, "kept");
    // Differs from the tag above in its last action, ga_copy_lose, so it should stay with the
    // original when the face is copied.
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::add(face, "dropped", "x", KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                              KRV::ga_trans_keep, KRV::ga_copy_lose)
                    .ok());
    ENTITY* out = nullptr;
    ASSERT_TRUE(ZKI_COPY::deep_copy(face, out).ok());
    FACE* copy = dynamic_cast<FACE*>(out);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shell(), nullptr) << "a copied face has no owner";
    EXPECT_EQ(copy->loops().size(), 1u);
    EXPECT_NEAR(KRV::testing::area(copy), 1.0, 1e-9);
    // In the block each of these edges also had a coedge on the neighbouring face. That face is
    // not part of the copy, so no partner remains.
    for (COEDGE* c : copy->loops()[0]->coedges()) EXPECT_EQ(c->partner(), nullptr) << "partners were not copied";
    // Asserted, not merely expected, because the next line reads element 0.
    ASSERT_EQ(KRV::testing::named_attributes(copy).size(), 1u);
    EXPECT_EQ(KRV::testing::named_attributes(copy)[0].value, "kept");

    // The face still carries "kept", whose own action asks to be copied. With no_pass_filter it
    // stays behind all the same: the filter has the last word.
    ASSERT_TRUE(ZKI_COPY::copy(b, out, false, ZKI_ATTRIB::no_pass_filter).ok());
    EXPECT_TRUE(KRV::testing::named_attributes(all<FACE>(KRV::BODY_xs(out).get())[2]).empty());
    EXPECT_NEAR(KRV::testing::volume(KRV::BODY_xs(out).get()), 1.0, 1e-9) << "a shallow copy is a full body too";

    // At this point out still points to the previous copy, so finding null afterwards proves that
    // the failed call resets it.
    EXPECT_EQ(ZKI_COPY::copy(nullptr, out).error_number(), KRV::err::null_argument);
    EXPECT_EQ(out, nullptr);
}

// Assembles an edge by hand to show ownership: once the vertices and the curve are set on the
// edge, deleting the edge deletes them too.
TEST_F(KrvGeometry, DeleteAllOfAnEdgeDeletesItsVerticesAndCurve) {
    auto* start = new VERTEX(position(0, 0, 0));
    auto* end = new VERTEX(position(1, 0, 0));
    auto* edge = new EDGE;
    curve* line = KRV::testing::make_straight_curve(start->point(), end->point());
    edge->set_start(start);
    edge->set_end(end);
    edge->set_geometry(line);
    edge->set_bounds(KRV::interval(0, 1));
    // The refused destroy must leave the curve in place, since the edge still refers to it and is
    // deleted with it below.
    EXPECT_EQ(KRV::curve_xs::destroy(line).error_number(), KRV::err::bad_argument) << "the edge owns its curve";

    ASSERT_TRUE(ZKI_DELETE::delete_all(edge).ok());
    // The pointers are stale from here on and serve only to ask whether their entities still live.
    for (ENTITY* e : std::vector<ENTITY*>{edge, start, end, line}) EXPECT_FALSE(KRV::is_alive(e));
    EXPECT_EQ(ZKI_DELETE::delete_all(edge).error_number(), KRV::err::entity_not_found) << "never twice";
    EXPECT_EQ(ZKI_DELETE::delete_all(nullptr).error_number(), KRV::err::null_argument);
}

TEST_F(KrvGeometry, DeletingPartOfABodyLeavesTheRestConsistent) {
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    FACE* top = all<FACE>(b)[0];
    // Collected before the delete, because the face can no longer be asked for its edges
    // afterwards.
    std::vector<EDGE*> edges = all<EDGE>(top);
    ASSERT_TRUE(ZKI_DELETE::delete_all(top).ok());
    EXPECT_FALSE(KRV::is_alive(top));
    EXPECT_EQ(all<FACE>(b).size(), 5u);
    // The face's edges live on in the neighbours, now with a single coedge each.
    for (EDGE* e : edges) {
        ASSERT_TRUE(KRV::is_alive(e));
        KRV::krv_array<COEDGE*> coedges;
        ASSERT_TRUE(ZKI_QUERY::get_coedges(e, coedges).ok());
        // Inside the closed block each edge had two coedges. The one on the deleted face is gone,
        // and the survivor must not keep a partner pointer to it.
        EXPECT_EQ(coedges.size(), 1u);
        EXPECT_EQ(coedges[0]->partner(), nullptr);
    }
    // With one of six faces missing the shell is open, so the body now counts as a sheet.
    EXPECT_TRUE(KRV::BODY_const_xs(b).is_sheet_body());
    // All corners stay: each one still belongs to two of the remaining faces.
    EXPECT_EQ(all<VERTEX>(b).size(), 8u);
    EXPECT_NEAR(KRV::testing::area(b), 5.0, 1e-9);

    std::size_t before = KRV::testing::live_entity_count();
    // The tree has to be counted while the body is alive. An edge or vertex reached from several
    // faces must count once, or the subtraction below would not come out.
    std::size_t tree = KRV::collect_tree(b).size();
    ASSERT_TRUE(ZKI_DELETE::delete_all(b).ok());
    EXPECT_EQ(KRV::testing::live_entity_count(), before - tree);
}

// Free geometry has no owner and does not go with a stream. It lives until it is destroyed by
// hand, either through a wrapper or through the static call.
TEST_F(KrvGeometry, FreeCurvesAreDestroyedNotDeletedByStreams) {
    straight* line = KRV::straight_xs::make(position(0, 0, 0), position(0, 0, 2));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(KRV::testing::is_free_standing(line));
    ASSERT_TRUE(ZKI_HISTORY::clear(stream_, false).ok());
    EXPECT_TRUE(KRV::is_alive(line)) << "a stream never deletes free geometry";
    KRV::curve_xs xs(line);
    // The member form also empties the wrapper, so xs does not keep the stale pointer; line still
    // holds it for the checks below.
    EXPECT_TRUE(xs.destroy().ok());
    EXPECT_EQ(xs.get(), nullptr);
    EXPECT_FALSE(KRV::is_alive(line));
    EXPECT_EQ(KRV::curve_xs::destroy(nullptr).error_number(), KRV::err::null_argument);
    EXPECT_EQ(KRV::curve_xs::destroy(line).error_number(), KRV::err::entity_not_found) << "never twice";
}

// Lists the same block several times to fix the order of the results, then feeds the queries null
// and deleted entities. Each failure is told apart by its error number.
TEST_F(KrvGeometry, QueriesListInKernelOrderAndFailCleanlyOnNull) {
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    KRV::krv_array<FACE*> first, second;
    ASSERT_TRUE(ZKI_QUERY::get_faces(b, first).ok());
    ASSERT_TRUE(ZKI_QUERY::get_faces(b, second).ok());
    // Compares the pointers in sequence, so the same faces in another order would fail.
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::vector<FACE*>(first.begin(), first.end()), all<FACE>(b));

    KRV::krv_array<LUMP*> lumps;
    KRV::krv_array<SHELL*> shells;
    KRV::krv_array<EDGE*> edges;
    KRV::krv_array<WIRE*> wires;
    ASSERT_TRUE(ZKI_QUERY::get_lumps(b, lumps).ok());
    // Each level feeds the next: the lump found gives the shell, and the shell gives the wires.
    ASSERT_TRUE(ZKI_QUERY::get_shells(lumps[0], shells).ok());
    ASSERT_TRUE(ZKI_QUERY::get_edges(b, edges).ok());
    ASSERT_TRUE(ZKI_QUERY::get_wires(shells[0], wires).ok());
    EXPECT_EQ(shells.size(), 1u);
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_TRUE(wires.empty());
    std::set<EDGE*> distinct(edges.begin(), edges.end());
    // Six faces with four edges each visit 24 places, so listing the edges once means that each
    // second visit is dropped.
    EXPECT_EQ(distinct.size(), 12u) << "each edge once";
    // Edges of a face come in loop order.
    KRV::krv_array<COEDGE*> loop;
    ASSERT_TRUE(ZKI_QUERY::get_coedges(first[1]->loop(), loop).ok());
    std::vector<EDGE*> face_edges = all<EDGE>(first[1]);
    // A face of the block has one loop, so its edges and the coedges of that loop match position
    // by position.
    for (std::size_t i = 0; i < loop.size(); ++i) EXPECT_EQ(loop[i]->edge(), face_edges[i]);

    // Null and stale inputs fail and leave an empty output.
    KRV::krv_array<FACE*> faces{first[0]};
    // The list starts with one face in it, so an empty list afterwards shows that the failing call
    // clears its output. The cast gives the null pointer the type the overload needs.
    EXPECT_EQ(ZKI_QUERY::get_faces(static_cast<BODY*>(nullptr), faces).error_number(), KRV::err::null_argument);
    EXPECT_TRUE(faces.empty());
    KRV::position p;
    EXPECT_EQ(ZKI_QUERY::get_point(nullptr, p).error_number(), KRV::err::null_argument);
    bool external = false;
    EXPECT_EQ(ZKI_QUERY::is_loop_external(nullptr, external).error_number(), KRV::err::null_argument);
    int kind = 0;
    EXPECT_EQ(ZKI_QUERY::is_shell_external(nullptr, kind).error_number(), KRV::err::null_argument);
    KRV::par_box range;
    EXPECT_EQ(ZKI_QUERY::param_range(nullptr, range).error_number(), KRV::err::null_argument);
    KRV::box box;
    EXPECT_EQ(ZKI_BBOX::get_box(static_cast<BODY*>(nullptr), box).error_number(), KRV::err::null_argument);
    // A negative start value, which no valid tolerance has, shows at the end that the successful
    // call wrote its answer.
    double tol = -1;
    EXPECT_EQ(KRV::EDGE_const_xs(nullptr).get_tolerance(tol).error_number(), KRV::err::null_argument);
    EXPECT_EQ(KRV::VERTEX_const_xs(nullptr).get_tolerance(tol).error_number(), KRV::err::null_argument);
    EXPECT_TRUE(KRV::EDGE_const_xs(edges[0]).get_tolerance(tol).ok());
    EXPECT_GE(tol, 0.0);

    BODY* gone = block(position(0, 0, 0), position(1, 1, 1));
    ASSERT_TRUE(ZKI_DELETE::delete_all(gone).ok());
    // A deleted body is reported as entity_not_found, not as null_argument: its pointer is set but
    // its entity is gone.
    EXPECT_EQ(ZKI_QUERY::get_faces(gone, faces).error_number(), KRV::err::entity_not_found);

    for (auto n : {KRV::entity_iterator<BODY, FACE>(nullptr).count(), KRV::entity_iterator<BODY, EDGE>(nullptr).count(),
                   KRV::entity_iterator<BODY, VERTEX>(nullptr).count(), KRV::entity_iterator<FACE, EDGE>(nullptr).count()})
        EXPECT_EQ(n, 0u);
    KRV::entity_iterator<BODY, VERTEX> it(b);
    int n = 0;
    // The iterator signals its end with a null pointer, from first() as well as from next().
    for (VERTEX* v = it.first(); v; v = it.next()) ++n;
    EXPECT_EQ(n, 8);
}

// Asks for the role of loops and shells on real bodies first, then overrides single answers by
// script to show that these take precedence.
TEST_F(KrvGeometry, LoopsAndShellsAreClassified) {
    // Switched on before the first query, because the calls are counted further down.
    KRV::testing::set_call_log_enabled(true);
    BODY* plate = KRV::testing::build_plate_with_holes(10.0);
    FACE* face = all<FACE>(plate).front();
    KRV::krv_array<LOOP*> loops;
    ASSERT_TRUE(ZKI_QUERY::get_loops(face, loops).ok());
    ASSERT_EQ(loops.size(), 3u);
    std::vector<bool> answers;
    for (LOOP* l : loops) {
        // Starts as true so that the false answers for the holes must have been written by the
        // query.
        bool external = true;
        ASSERT_TRUE(ZKI_QUERY::is_loop_external(l, external).ok());
        answers.push_back(external);
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true})) << "loops come as [hole, hole, outer]";
    // The plate measures 10 x 10, and each of the two holes takes away 4.
    EXPECT_NEAR(KRV::testing::area(face), 100.0 - 4.0 - 4.0, 1e-9);
    KRV::par_box range;
    ASSERT_TRUE(ZKI_QUERY::param_range(face, range).ok());
    EXPECT_NEAR(range.u_range().length(), 10.0, 1e-9);

    KRV::testing::script_loop_external(loops[0], true);
    // Starts as false, which is also what this loop answered before, so true can only come from
    // the script.
    bool external = false;
    ASSERT_TRUE(ZKI_QUERY::is_loop_external(loops[0], external).ok());
    EXPECT_TRUE(external) << "a scripted answer wins";
    // Three calls in the loop above and the scripted one: a scripted answer is logged like a real
    // one.
    EXPECT_EQ(KRV::testing::call_count("ZKI_QUERY::is_loop_external"), 4);

    BODY* hollow = KRV::testing::build_solid_with_void(position(0, 0, 0), position(3, 3, 3), position(1, 1, 1),
                                                       position(2, 2, 2));
    KRV::krv_array<SHELL*> shells;
    ASSERT_TRUE(ZKI_QUERY::get_shells(hollow, shells).ok());
    ASSERT_EQ(shells.size(), 2u);
    int kinds[2] = {0, 0};
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(ZKI_QUERY::is_shell_external(shells[i], kinds[i]).ok());
    // The outer shell answers 1 and the shell of the void 2; the sheet further down answers 0.
    EXPECT_EQ(kinds[0], 1);
    EXPECT_EQ(kinds[1], 2);
    // The 7 lies outside the answers 0, 1 and 2 seen in this test, so it can only be the scripted
    // value.
    KRV::testing::script_shell_external(shells[1], 7);
    ASSERT_TRUE(ZKI_QUERY::is_shell_external(shells[1], kinds[1]).ok());
    EXPECT_EQ(kinds[1], 7);

    // A sheet shell is neither.
    BODY* sheet = KRV::testing::build_seam_sheet(1.0, 1.0);
    int kind = -1;
    ASSERT_TRUE(ZKI_QUERY::is_shell_external(all<SHELL>(sheet).front(), kind).ok());
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(KRV::SHELL_const_xs(all<SHELL>(sheet).front()).is_sheet());
    EXPECT_FALSE(KRV::SHELL_const_xs(shells[0]).is_sheet());
}

// Collects one body of each kind, with the borderline ones, in a table and asks all four questions
// of each. No row answers yes to more than one of them, and the empty and null bodies answer no to
// all.
TEST_F(KrvGeometry, BodyKindsAreAnsweredInTheKernelsOrder) {
    BODY* solid = block(position(0, 0, 0), position(1, 1, 1));
    BODY* sheet = KRV::testing::build_seam_sheet(1.0, 1.0);
    BODY* wire = KRV::testing::build_wire_body({position(0, 0, 0), position(1, 0, 0)}, false);
    // A mixed body: the sheet's shell also holds a wire.
    BODY* mixed = KRV::testing::build_seam_sheet(1.0, 1.0);
    {
        // The wire is built in a body of its own because the builder needs a lump and a shell to
        // hang it on.
        KRV::testing::body_builder scratch;
        WIRE* w = scratch.wire(scratch.shell(scratch.lump()));
        VERTEX* a = scratch.vertex(position(5, 0, 0));
        VERTEX* b = scratch.vertex(position(6, 0, 0));
        scratch.coedge(w, scratch.edge(a, b, KRV::testing::make_straight_curve(a->point(), b->point())));
        // The wire has to move to the sheet's shell before the scratch body is deleted, or it
        // would be deleted along with it.
        all<SHELL>(mixed).front()->add_wire(w);
        ASSERT_TRUE(ZKI_DELETE::delete_all(scratch.body()).ok());
    }
    // The builder is a temporary that ends with this statement, while the body is used further
    // down: a body does not depend on its builder staying around.
    BODY* empty = KRV::testing::body_builder().body();
    // A face without loops closes itself only on a surface without boundary.
    KRV::testing::body_builder unbounded;
    unbounded.face(unbounded.shell(unbounded.lump()),
                   KRV::testing::make_plane_surface(position(0, 0, 0), KRV::unit_vector(0, 0, 1)));
    BODY* ball = KRV::testing::build_sphere_without_loops(position(0, 0, 0), 1.0);
    struct row {
        char const* what;
        BODY* body;
        bool wire, closed, sheet, mixed;
    } const rows[] = {
        {"solid", solid, false, true, false, false}, {"sheet", sheet, false, false, true, false},
        {"wire", wire, true, false, false, false},   {"mixed", mixed, false, false, false, true},
        {"empty", empty, false, false, false, false}, {"null", nullptr, false, false, false, false},
        {"plane without loops", unbounded.body(), false, false, true, false},
        {"sphere without loops", ball, false, true, false, false},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        // Built from null in one row: the wrapper then answers no instead of failing.
        KRV::BODY_const_xs xs(r.body);
        EXPECT_EQ(xs.is_wire_body(), r.wire);
        EXPECT_EQ(xs.is_closed_solid(), r.closed);
        EXPECT_EQ(xs.is_sheet_body(), r.sheet);
        EXPECT_EQ(xs.is_mixed_body(), r.mixed);
    }
    // The wrappers check the kind of entity they are given: a face is no body and a body is no
    // edge, so both come out null.
    EXPECT_EQ(KRV::BODY_xs(all<FACE>(solid).front()).get(), nullptr);
    EXPECT_EQ(KRV::BODY_xs(solid).get(), solid);
    EXPECT_EQ(KRV::EDGE_xs(solid).get(), nullptr);
}

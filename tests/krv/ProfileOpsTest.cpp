// Profile operations of the kernel stand-in: planar sheets from unordered curves, wires
// from edges, separation, check and repair with the faulty mark, attribute-filtered copies.
#include "geometry_fixture.h"

#include "krv/attributes.h"
#include "krv/extrude.h"
#include "krv/repair.h"
#include "krv/loft.h"
#include "krv/offset_wire.h"
#include "krv/selective_boolean.h"
#include "krv/sweep.h"
#include "krv/wire_sheet.h"

#include <algorithm>

namespace {

using KRV::position;
using KRV::unit_vector;
using KRV::vector;

// A bounded straight segment from a to b (free to be handed to the sheet maker).
curve* segment(position const& a, position const& b) {
    // A curve fresh from make_straight_curve is unbounded and add_curves refuses it, so it is cut
    // to the range from 0 to the distance between the points. From (0, 0, 0) to (4, 0, 0) that is
    // [0, 4].
    curve* c = KRV::testing::make_straight_curve(a, b);
    EXPECT_TRUE(KRV::curve_xs(c).limit(KRV::interval(0.0, (b - a).len())).ok());
    return c;
}

// The four sides of the rectangle [x0, x1] x [y0, y1] at height z, shuffled and some reversed.
std::vector<curve*> rectangle(double x0, double y0, double x1, double y1, double z = 0.0) {
    position a(x0, y0, z), b(x1, y0, z), c(x1, y1, z), d(x0, y1, z);
    // Walking round as a, b, c, d, the sides a-d and c-b run backwards and none follows its
    // neighbour in the list. The sheet maker therefore has to chain them by their end points and
    // turn two of them.
    return {segment(c, d), segment(a, b), segment(a, d), segment(c, b)};
}

// The length of the third argument is the radius. A full circle is closed and already bounded, so
// it goes to the sheet maker without a limit call.
curve* circle(position const& centre, double r) {
    return KRV::testing::make_circle_curve(centre, unit_vector(0, 0, 1), vector(r, 0, 0));
}

// Flattens the groups into one list by copying pointers, so the result refers to the same curves
// as the parts. Which group was the outer boundary is lost, and the nesting must be found from the
// geometry.
std::vector<curve*> join(std::vector<std::vector<curve*>> parts) {
    std::vector<curve*> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class ProfileOps : public KrvGeometry {};

// Runs each profile through the direct path and then through the engine path, and expects the same
// counts, area and orientation from both. The same curve pointers are handed over in both passes,
// so the sheet maker must leave them usable.
TEST_F(ProfileOps, SheetsNestLoopsIntoFacesWithHoles) {
    struct Case {
        char const* name;
        std::vector<curve*> curves;
        std::size_t faces;
        std::size_t loops;
        double area;
    };
    std::vector<Case> cases;
    // The face has an outer loop and one hole loop. Its area is 10 * 6 less the unit circle's pi.
    cases.push_back({"rectangle with circular hole", join({rectangle(0, 0, 10, 6), {circle(position(5, 3, 0), 1)}}),
                     1, 2, 60 - kPi});
    cases.push_back({"two apart", join({rectangle(0, 0, 2, 2), rectangle(5, 0, 8, 1)}), 2, 2, 4 + 3});
    // Nesting alternates between material and hole. The 10 x 10 square with the 6 x 6 hole is one
    // face of area 64 with two loops, and the 2 x 2 square inside the hole is a second face with
    // one loop, which gives 68 in all.
    cases.push_back({"island in a hole", join({rectangle(0, 0, 10, 10), rectangle(2, 2, 8, 8), rectangle(4, 4, 6, 6)}),
                     2, 3, 100 - 36 + 4});
    // The direct pass comes first, so its cases run before this test has injected any refusal.
    for (bool engine : {false, true})
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(engine ? "engine path" : "direct path");
        // Makes the direct construction decline, which sends create_planar_sheet down the engine
        // path. It is set again for each case, before the operation is created.
        if (engine) KRV::testing::inject_failure(KRV::testing::points::sheet_direct_refused);
        ZKI_SHEET_FROM_PROFILE_CURVES op;
        op.set_gap_tol(1e-6);
        ASSERT_TRUE(op.add_curves(static_cast<int>(c.curves.size()), c.curves.data()).ok());
        BODY* sheet = nullptr;
        ASSERT_EQ(op.create_planar_sheet(sheet).error_number(), 0);
        ASSERT_NE(sheet, nullptr);
        topology_counts n = count_topology(sheet);
        EXPECT_EQ(n.faces, c.faces);
        EXPECT_EQ(n.loops, c.loops);
        EXPECT_NEAR(KRV::testing::area(sheet), c.area, 1e-6);
        KRV::krv_array<KRV::check_problem> problems;
        ASSERT_TRUE(ZKI_REPAIR(sheet).check(false, problems, nullptr).ok());
        EXPECT_EQ(problems.size(), 0u) << (problems.size() ? problems[0].text : "");
        // Plain sheets face +z.
        for (FACE* f : all<FACE>(sheet)) {
            // A plane has the same normal everywhere, so any parameter pair will do. A reversed
            // face points against its surface, hence the sign in the next check.
            unit_vector nrm = KRV::surface_const_xs(f->geometry()).eval_normal(KRV::par_pos(0, 0));
            EXPECT_GT((f->reversed() ? -1.0 : 1.0) * nrm.z(), 0.99);
        }
    }
}

TEST_F(ProfileOps, SheetClosesGapsWithinToleranceAndProjectsOntoThePlane) {
    // A square whose corners miss by 1e-5, lifted to z = 0.25, projected onto z = 0.
    std::vector<curve*> curves{segment(position(0, 0, 0.25), position(4, 0, 0.25)),
                               segment(position(4, 0.00001, 0.25), position(4, 4, 0.25)),
                               segment(position(4, 4, 0.25), position(0, 4, 0.25)),
                               segment(position(0, 4, 0.25), position(0, 0.00001, 0.25))};
    {
        // The gaps of 1e-5 are a hundred times wider than this tolerance, so the chain stays open
        // and the call fails with bad_geometry, leaving the sheet null.
        ZKI_SHEET_FROM_PROFILE_CURVES tight;
        tight.set_gap_tol(1e-7);
        ASSERT_TRUE(tight.add_curves(4, curves.data()).ok());
        BODY* sheet = nullptr;
        EXPECT_EQ(tight.create_planar_sheet(sheet).error_number(), KRV::err::bad_geometry);
        EXPECT_EQ(sheet, nullptr);
    }
    ZKI_SHEET_FROM_PROFILE_CURVES op;
    // Now the tolerance is ten times the gap and the same four curves close. Their reuse also
    // shows that the failed attempt did not spoil them.
    op.set_gap_tol(1e-4);
    ASSERT_TRUE(op.add_curves(4, curves.data()).ok());
    BODY* sheet = nullptr;
    // The plane is given by a point and a normal. The normal points down here, and the curves
    // still have to land on z = 0 from 0.25 above it.
    ASSERT_EQ(op.create_planar_sheet_from_projected_curves(position(0, 0, 0), unit_vector(0, 0, -1), sheet).error_number(), 0);
    KRV::box b;
    ASSERT_TRUE(ZKI_BBOX::get_box(sheet, b).ok());
    EXPECT_NEAR(b.high().z(), 0.0, 1e-6);
    // Two corners are off by 1e-5 along sides of length 4, so closing them can change the area by
    // up to about 4e-5. The 1e-6 used for exact profiles would be too narrow.
    EXPECT_NEAR(KRV::testing::area(sheet), 16.0, 1e-3);
}

TEST_F(ProfileOps, SheetRefusesBadCurves) {
    // Deliberately left without a limit call, so its range is infinite and it cannot be a side of
    // a profile.
    curve* unbounded = KRV::testing::make_straight_curve(position(0, 0, 0), position(1, 0, 0));
    curve* none[] = {nullptr};
    ZKI_SHEET_FROM_PROFILE_CURVES op;
    EXPECT_EQ(op.add_curves(1, &unbounded).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(op.add_curves(1, none).error_number(), KRV::err::null_argument);
    BODY* sheet = nullptr;
    // Both additions above were refused and must have left no curve behind. An empty set is a bad
    // argument, while the open chain below is bad geometry.
    EXPECT_EQ(op.create_planar_sheet(sheet).error_number(), KRV::err::bad_argument);  // nothing added
    // An open chain closes no loop.
    std::vector<curve*> open{segment(position(0, 0, 0), position(1, 0, 0)), segment(position(1, 0, 0), position(1, 1, 0))};
    // The same operation object takes good curves after its refusals, so an error does not lock
    // it.
    ASSERT_TRUE(op.add_curves(2, open.data()).ok());
    EXPECT_EQ(op.create_planar_sheet(sheet).error_number(), KRV::err::bad_geometry);
}

// A free edge from a to b on a straight.
EDGE* free_edge(position const& a, position const& b) {
    // Each call makes two vertices of its own, so edges that meet at a point do not share a vertex
    // until a wire operation merges them. The builder ends with the function while the edge lives
    // on.
    KRV::testing::body_builder builder;
    return builder.edge(builder.vertex(a), builder.vertex(b), KRV::testing::make_straight_curve(a, b));
}

// Four edges with eight separate vertices go in. The operation has to sort them into connected
// chains, turn the edge that runs the wrong way and join ends that lie within the tolerance.
TEST_F(ProfileOps, WiresChainShuffledEdgesAndMergeTheirVertices) {
    // A triangle given out of order, one edge reversed, with a gap of 1e-7; and a lone segment apart.
    std::vector<EDGE*> edges{free_edge(position(1, 0, 0), position(0, 1, 0)),
                             free_edge(position(5, 5, 0), position(6, 5, 0)),
                             free_edge(position(0, 0, 0), position(1, 0, 0)),
                             free_edge(position(0, 0, 0), position(0, 1 + 1e-7, 0))};
    ZKI_MAKE_WIRE_FROM_EDGES op;
    op.set_check_for_self_ints(false);
    // Ten times the 1e-7 gap at the corner (0, 1, 0), so that corner closes. The lone segment is
    // far outside it and stays a wire of its own.
    op.set_tolerance(1e-6);
    ASSERT_TRUE(op.add_edges_to_consume(4, edges.data()).ok());
    BODY* wire = nullptr;
    ASSERT_EQ(op.make_wire(wire).error_number(), 0);
    std::vector<WIRE*> wires = all<WIRE>(wire);
    ASSERT_EQ(wires.size(), 2u);
    // The triangle is expected first, in line with the input, whose first edge belongs to it. The
    // lone segment comes second and is open.
    EXPECT_TRUE(wires[0]->closed());
    EXPECT_FALSE(wires[1]->closed());
    std::vector<COEDGE*> tri = wires[0]->coedges();
    ASSERT_EQ(tri.size(), 3u);
    // Compares vertex pointers, not positions, so it passes only if the corners were truly merged.
    // The remainder by 3 ties the last coedge back to the first. Start and end are the coedge's
    // own, so they follow the walk even along the reversed edge.
    for (std::size_t i = 0; i < tri.size(); ++i) EXPECT_EQ(tri[i]->end(), tri[(i + 1) % 3]->start()) << i;
    EXPECT_EQ(count_topology(wire).vertices, 5u);  // 3 merged corners, 2 ends of the segment
    // The new body must belong to the fixture's stream, like the edges it was made from.
    EXPECT_EQ(KRV::testing::stream_of(wire), stream_);
}

TEST_F(ProfileOps, WireRefusesEdgesInUseAndAnEmptySet) {
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    // This edge already belongs to the block's topology. Consuming it would take it away from a
    // live body, so the operation refuses it.
    EDGE* used = all<EDGE>(b).front();
    EDGE* none = nullptr;
    ZKI_MAKE_WIRE_FROM_EDGES op;
    EXPECT_EQ(op.add_edges_to_consume(1, &used).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(op.add_edges_to_consume(1, &none).error_number(), KRV::err::null_argument);
    BODY* wire = nullptr;
    // Neither refused edge was kept, so the set is still empty. That is reported as an error and
    // no empty body is made.
    EXPECT_EQ(op.make_wire(wire).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(wire, nullptr);
}

TEST_F(ProfileOps, SeparationGivesTheInsideFirstAndTheOutsideSecond) {
    struct Case {
        char const* name;
        position lo, hi;
        double inside, outside;  // 0: no part
    };
    // The blank is the cube [0, 10], volume 1000. In the overlap case the common part is [5, 10]
    // in each direction, so 125 lies inside the tool and 875 outside.
    Case const cases[] = {
        {"overlap", position(5, 5, 5), position(15, 15, 15), 125, 875},
        {"tool contains blank", position(-1, -1, -1), position(11, 11, 11), 1000, 0},
        {"apart", position(20, 0, 0), position(21, 1, 1), 0, 1000},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* blank = block(position(0, 0, 0), position(10, 10, 10));
        BODY* tool = block(c.lo, c.hi);
        BODY* first = nullptr;
        BODY* second = nullptr;
        ASSERT_EQ(ZKI_SELECTIVE_BOOLEAN::separate_blank(blank, tool, first, second).error_number(), 0);
        // A part with no volume is reported as a null pointer, not as an empty body, so callers
        // must test both results even after success.
        EXPECT_EQ(first != nullptr, c.inside > 0);
        EXPECT_EQ(second != nullptr, c.outside > 0);
        // The checks above do not stop the test, so the pointer is tested again before its volume
        // is measured.
        if (first) { EXPECT_NEAR(KRV::testing::volume(first), c.inside, 1e-6); }
        if (second) { EXPECT_NEAR(KRV::testing::volume(second), c.outside, 1e-6); }
        EXPECT_NEAR(KRV::testing::volume(blank), 1000, 1e-6);  // inputs unchanged
    }
}

// Follows the faulty mark through its whole life: check reports it, a deep copy inherits it, the
// boolean refuses a marked blank, and repair removes it so that the same boolean succeeds.
TEST_F(ProfileOps, FaultyMarkIsCheckedCopiedRefusedAndRepaired) {
    // The healthy cube lies in a corner of the faulty one, so the two overlap and can serve as
    // tool and blank in the separations below.
    BODY* healthy = block(position(0, 0, 0), position(1, 1, 1));
    BODY* faulty = block(position(0, 0, 0), position(2, 2, 2));
    KRV::testing::mark_faulty(faulty);
    KRV::krv_array<KRV::check_problem> problems, warnings;
    ASSERT_TRUE(ZKI_REPAIR(healthy).check(false, problems, nullptr).ok());
    EXPECT_EQ(problems.size(), 0u);
    // This overload sorts its findings into problems and warnings. The mark counts as a problem,
    // and the entity named is the body itself, not one of its faces or edges.
    ASSERT_TRUE(ZKI_REPAIR(faulty).check(problems, warnings).ok());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].entity, faulty);

    ENTITY* copy = nullptr;
    ASSERT_TRUE(ZKI_COPY::deep_copy(faulty, copy, true, true).ok());
    EXPECT_TRUE(KRV::is_marked_faulty(copy));
    BODY* first = nullptr;
    BODY* second = nullptr;
    EXPECT_EQ(ZKI_SELECTIVE_BOOLEAN::separate_blank(static_cast<BODY*>(copy), healthy, first, second).error_number(),
              KRV::err::bad_topology);

    // Repair works on the copy in place; the source body is not touched here.
    ASSERT_TRUE(ZKI_REPAIR(static_cast<BODY*>(copy)).repair(0, nullptr).ok());
    // The array still holds the one problem found before. Expecting zero afterwards means that
    // check replaces the contents and does not append to them.
    ASSERT_TRUE(ZKI_REPAIR(static_cast<BODY*>(copy)).check(false, problems, nullptr).ok());
    EXPECT_EQ(problems.size(), 0u);
    // Clearing the mark must leave the shape alone: the cube of side 2 still has volume 8.
    EXPECT_NEAR(KRV::testing::volume(static_cast<BODY*>(copy)), 8.0, 1e-9);
    // The same blank and tool that were refused above, so the mark was the only obstacle.
    EXPECT_EQ(ZKI_SELECTIVE_BOOLEAN::separate_blank(static_cast<BODY*>(copy), healthy, first, second).error_number(), 0);
}

// The body carries one attribute of each kind, and the two flags of deep_copy must act
// independently: a kind that is switched off is absent from the copy while the other still
// arrives.
TEST_F(ProfileOps, DeepCopyCarriesTheAttributeKindsAskedFor) {
    BODY* b = block(position(0, 0, 0), position(1, 1, 1));
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::add(b, "colour", "red", KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                              KRV::ga_trans_keep, KRV::ga_copy_copy).ok());
    ASSERT_TRUE(zki_set_datax_id(b, DXID_DATA("name", "id-1")).ok());
    struct Case {
        bool named, ids;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        ENTITY* copy = nullptr;
        ASSERT_TRUE(ZKI_COPY::deep_copy(b, copy, c.named, c.ids).ok());
        EXPECT_EQ(copy->attributes().named.size(), c.named ? 1u : 0u);
        EXPECT_EQ(copy->attributes().dxids.size(), c.ids ? 1u : 0u);
    }
    FACE* face = nullptr;
    ASSERT_TRUE(ZKI_COPY::copy_face(all<FACE>(b).front(), face).ok());
    // The copied face hangs in no shell, so it belongs to no body until it is put into one.
    EXPECT_EQ(face->shell(), nullptr);
    EXPECT_NEAR(KRV::testing::area(face), 1.0, 1e-9);
}

}  // namespace

namespace {

TEST_F(ProfileOps, PlanarityOfEdgeSets) {
    KRV::testing::body_builder b;
    VERTEX* on_circle = b.vertex(position(1, 0, 1));
    // The edge starts and ends at the same vertex, which is how a full circle is closed. The
    // vertex (1, 0, 1) lies on the circle of radius 1 about (0, 0, 1).
    EDGE* circle_edge = b.edge(on_circle, on_circle, circle(position(0, 0, 1), 1));
    EDGE* chord = free_edge(position(-1, 0, 1), position(3, 2, 1));
    EDGE* up = free_edge(position(0, 0, 0), position(0, 0, 5));
    EDGE* along_x = free_edge(position(0, 0, 0), position(1, 0, 0));
    EDGE* along_x2 = free_edge(position(2, 0, 0), position(3, 0, 0));
    EDGE* along_y = free_edge(position(0, 0, 0), position(0, 1, 0));
    struct Case {
        char const* name;
        std::vector<EDGE*> edges;
        int kind;
    };
    // The kind is 2 when the edges fix one plane, 1 when they all lie on one line and so leave the
    // plane open, and 0 when no plane holds them all, as with the three axes.
    Case const cases[] = {
        {"circle and chord at z = 1", {circle_edge, chord}, 2},
        {"three axes", {up, along_x, along_y}, 0},
        {"collinear straights", {along_x, along_x2}, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that is no valid answer, so a call that forgets to set it is noticed.
        int kind = -1;
        position p;
        unit_vector n;
        ASSERT_TRUE(ZKI_QUERY::is_planar(static_cast<int>(c.edges.size()), c.edges.data(), kind, p, n).ok());
        EXPECT_EQ(kind, c.kind);
        if (kind == 2) {
            // The side the normal points to is left open, so only its size along z is tested.
            // Point and normal are examined for kind 2 alone, where the plane is unique.
            EXPECT_NEAR(std::fabs(n.z()), 1.0, 1e-9);
            EXPECT_NEAR(p.z(), 1.0, 1e-9);
        }
    }
}

}  // namespace

namespace {

TEST_F(ProfileOps, EdgesFromCurvesOwnTheirCopyAndRefuseUnboundedRanges) {
    curve* line = KRV::testing::make_straight_curve(position(0, 0, 0), position(1, 0, 0));
    EDGE* edge = nullptr;
    EXPECT_EQ(ZKI_CONSTRUCT::edge_from_curve(line, edge).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(edge, nullptr);
    // The range may run past the second defining point, which lies at x = 1. The points fix the
    // line and its parameter, and the interval decides which part becomes the edge, here x = 1 to
    // x = 4.
    KRV::interval part(1.0, 4.0);
    ASSERT_TRUE(ZKI_CONSTRUCT::edge_from_curve(line, edge, &part).ok());
    // The edge must hold a curve of its own, so the caller's line stays the caller's.
    EXPECT_NE(edge->geometry(), line);
    EXPECT_NEAR(edge->start()->point().x(), 1.0, 1e-12);
    EXPECT_NEAR(edge->end()->point().x(), 4.0, 1e-12);

    curve* ring = circle(position(0, 0, 0), 2);
    EDGE* closed = nullptr;
    // A circle is bounded by its own period, so no interval is needed, unlike for the straight.
    // Both ends fall on one shared vertex.
    ASSERT_TRUE(ZKI_CONSTRUCT::edge_from_curve(ring, closed).ok());
    EXPECT_EQ(closed->start(), closed->end());
    // The parameter is the angle, not the arc length: with radius 2 the circumference would be 4
    // pi, but the range is 2 pi.
    EXPECT_NEAR(closed->param_range().length(), 2 * kPi, 1e-12);
    // Ten is more than the period of about 6.28, so the edge would overlap itself.
    KRV::interval outside(0.0, 10.0);
    EXPECT_EQ(ZKI_CONSTRUCT::edge_from_curve(ring, closed, &outside).error_number(), KRV::err::bad_argument);
}

}  // namespace

namespace {

// A sheet of the curves with an attribute on its face and on every edge (named after
// the edge's place), for comparing what the two extrusion paths carry.
BODY* labelled_sheet(std::vector<curve*> curves) {
    ZKI_SHEET_FROM_PROFILE_CURVES op;
    op.set_gap_tol(1e-6);
    EXPECT_TRUE(op.add_curves(static_cast<int>(curves.size()), curves.data()).ok());
    BODY* sheet = nullptr;
    EXPECT_TRUE(op.create_planar_sheet(sheet).ok());
    // The expectations above record a failure but do not stop, so a missing sheet has to be caught
    // here before it is iterated.
    if (!sheet) return nullptr;
    int n = 0;
    // Numbers the edges in the sheet's iteration order. Both extrusions start from the same sheet,
    // so a label means the same edge in either result.
    for (EDGE* e : KRV::entity_iterator<BODY, EDGE>(sheet))
        ZKI_GENERIC_NAMED_ATTRIB::add(e, "edge", std::to_string(n++).c_str(), KRV::ga_split_keep,
                                      KRV::ga_merge_keep_all, KRV::ga_trans_keep, KRV::ga_copy_copy);
    for (FACE* f : KRV::entity_iterator<BODY, FACE>(sheet))
        ZKI_GENERIC_NAMED_ATTRIB::add(f, "face", "profile", KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                      KRV::ga_trans_keep, KRV::ga_copy_copy);
    return sheet;
}

// The named attributes of the body's faces, sorted, as one text per face.
std::vector<std::string> face_labels(BODY* b) {
    std::vector<std::string> out;
    for (FACE* f : KRV::entity_iterator<BODY, FACE>(b)) {
        std::string text;
        // Attributes are joined in the order the face holds them. Two faces with the same
        // attributes in a different order would give different texts.
        for (auto const& a : f->attributes().named) text += a.name + "=" + a.value + ";";
        out.push_back(text);
    }
    // The two paths may build their faces in a different order, so sorting leaves the labels alone
    // to be compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Extrudes one labelled face by the direct path and by the engine's prism, and then compares
// volume, topology counts and face labels. The face serves both runs, so the first extrusion must
// not consume it.
TEST_F(ProfileOps, DirectExtrusionMatchesTheEnginePrism) {
    struct Case {
        char const* name;
        std::vector<curve*> curves;
        vector v;
        double volume;
    };
    // The profiles lie in z = 0, so the volume is the area times the height of the vector along z.
    // The slanted vector (3, 1, 4) therefore gives 60 * 4 = 240, just as (0, 0, 4) would, and -2
    // counts as 2.
    std::vector<Case> cases;
    cases.push_back({"rectangle with circular hole", join({rectangle(0, 0, 10, 6), {circle(position(5, 3, 0), 1)}}),
                     vector(0, 0, 4), 4 * (60 - kPi)});
    cases.push_back({"rectangle against the normal", rectangle(0, 0, 10, 6), vector(0, 0, -2), 120});
    cases.push_back({"rectangle, oblique", rectangle(0, 0, 10, 6), vector(3, 1, 4), 240});
    // An oblique circle sweeps an elliptic cylinder: only the engine's prism makes it.
    cases.push_back({"rectangle with circular hole, oblique",
                     join({rectangle(0, 0, 10, 6), {circle(position(5, 3, 0), 1)}}), vector(3, 1, 4),
                     4 * (60 - kPi)});
    cases.push_back({"disk with two square holes",
                     join({{circle(position(0, 0, 0), 5)}, rectangle(-3, -1, -1, 1), rectangle(1, -1, 3, 1)}),
                     vector(0, 0, 1), 25 * kPi - 8});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* sheet = labelled_sheet(c.curves);
        ASSERT_NE(sheet, nullptr);
        FACE* face = all<FACE>(sheet).front();
        BODY* direct = nullptr;
        BODY* prism = nullptr;
        {
            ZKI_EXTRUDE op;
            ASSERT_TRUE(op.set(face, c.v).ok());
            ASSERT_EQ(op.compute(direct).error_number(), 0);
        }
        // Set after the direct run and before the second one, so that only the second operation is
        // pushed onto the engine path.
        KRV::testing::inject_failure(KRV::testing::points::extrude_direct_refused);
        {
            ZKI_EXTRUDE op;
            ASSERT_TRUE(op.set(face, c.v).ok());
            ASSERT_EQ(op.compute(prism).error_number(), 0);
        }
        // Without this the refusal could still be active for the next case and its direct run
        // would not be direct.
        KRV::testing::clear_faults();
        // The engine integrates an elliptic cylinder to about 1e-8 of the volume.
        double const tol = 1e-6 + 1e-8 * c.volume;
        EXPECT_NEAR(KRV::testing::volume(direct), c.volume, tol);
        EXPECT_NEAR(KRV::testing::volume(prism), c.volume, tol);
        KRV::krv_array<KRV::check_problem> problems;
        ASSERT_TRUE(ZKI_REPAIR(direct).check(false, problems, nullptr).ok());
        EXPECT_EQ(problems.size(), 0u) << (problems.size() ? problems[0].text : "");
        topology_counts d = count_topology(direct), p = count_topology(prism);
        EXPECT_EQ(d.faces, p.faces);
        EXPECT_EQ(d.loops, p.loops);
        EXPECT_EQ(d.edges, p.edges);
        EXPECT_EQ(d.vertices, p.vertices);
        EXPECT_EQ(face_labels(direct), face_labels(prism));
    }
}

}  // namespace

namespace {

// A planar sheet of the curves (the outer boundary first, then holes).
FACE* sheet_face(std::vector<curve*> curves) {
    ZKI_SHEET_FROM_PROFILE_CURVES op;
    op.set_gap_tol(1e-6);
    EXPECT_TRUE(op.add_curves(static_cast<int>(curves.size()), curves.data()).ok());
    BODY* sheet = nullptr;
    EXPECT_TRUE(op.create_planar_sheet(sheet).ok());
    // Hands out the first face, so it suits profiles with one outer boundary. The face stays part
    // of its sheet body, and null is returned if no sheet was made.
    return sheet ? KRV::entity_iterator<BODY, FACE>(sheet)[0] : nullptr;
}

// The circle lies in the plane x = 0, square to a path along x, as a perpendicular sweep needs.
curve* circle_across_x(double r) {
    return KRV::testing::make_circle_curve(position(0, 0, 0), unit_vector(1, 0, 0), vector(0, r, 0));
}

}  // namespace

TEST_F(ProfileOps, PerpendicularSweepCarriesTheFaceAlongThePath) {
    BODY* path = KRV::testing::build_wire_body({position(0, 0, 0), position(10, 0, 0)}, false);
    struct Case {
        char const* name;
        std::vector<curve*> curves;
        double volume;
        std::size_t faces;
    };
    // The rod is pi * 1 * 10 with one side and two end faces. The tube loses the inner quarter of
    // the section, pi * 0.25, and gains an inner wall, so it has four faces.
    std::vector<Case> cases{{"rod", {circle_across_x(1.0)}, 10 * kPi, 3},
                            {"tube", {circle_across_x(1.0), circle_across_x(0.5)}, 10 * kPi * 0.75, 4}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        FACE* face = sheet_face(c.curves);
        ASSERT_NE(face, nullptr);
        ZKI_PERP_SWEEP sweep;
        ASSERT_TRUE(sweep.set(face, path).ok());
        ASSERT_TRUE(sweep.set_cut_end_off(true).ok());
        BODY* solid = nullptr;
        ASSERT_EQ(sweep.compute(solid).error_number(), 0);
        ASSERT_NE(solid, nullptr);
        EXPECT_NEAR(KRV::testing::volume(solid), c.volume, 1e-6);
        EXPECT_EQ(count_topology(solid).faces, c.faces);
        EXPECT_TRUE(KRV::is_alive(face)) << "the profile face stays";
    }
    // The kernel's refusals: nothing set, null or dead input, a scripted self-intersection.
    ZKI_PERP_SWEEP unset;
    BODY* none = nullptr;
    EXPECT_EQ(unset.compute(none).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(unset.set(nullptr, path).error_number(), KRV::err::null_argument);
    FACE* face = sheet_face({circle_across_x(1.0)});
    ZKI_PERP_SWEEP sweep;
    ASSERT_TRUE(sweep.set(face, path).ok());
    // The count of 1 limits the fault to the next compute. The following call on the same object
    // must then succeed, so a failed sweep can be retried without setting it again.
    KRV::testing::inject_fault("ZKI_PERP_SWEEP::compute", KRV::err::sweep_self_intersection, 1);
    EXPECT_EQ(sweep.compute(none).error_number(), KRV::err::sweep_self_intersection);
    EXPECT_EQ(none, nullptr);
    ASSERT_TRUE(sweep.compute(none).ok()) << "the fault fires once";
}

TEST_F(ProfileOps, AWireThatComesBackToItsStartAndRunsOnIsBranched) {
    position a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(-1, 0, 0);
    struct Case {
        char const* name;
        std::vector<std::pair<position, position>> ends;
        bool branched;
    };
    // In the last case the third edge returns to a and the fourth leaves from it, so three edges
    // meet there. In the other two cases no vertex has more than two.
    std::vector<Case> cases{{"open chain", {{a, b}, {b, c}}, false},
                            {"closed triangle", {{a, b}, {b, c}, {c, a}}, false},
                            {"triangle and a tail", {{a, b}, {b, c}, {c, a}, {a, d}}, true}};
    for (Case const& k : cases) {
        std::vector<EDGE*> edges;
        for (auto const& [from, to] : k.ends) edges.push_back(free_edge(from, to));
        ZKI_MAKE_WIRE_FROM_EDGES op;
        op.set_tolerance(1e-6);
        ASSERT_TRUE(op.add_edges_to_consume(static_cast<int>(edges.size()), edges.data()).ok()) << k.name;
        BODY* wire = nullptr;
        ASSERT_EQ(op.make_wire(wire).error_number(), 0) << k.name;
        bool branched = false;
        // The edges may end up in more than one wire, so a single branched one is enough to count.
        for (WIRE* w : all<WIRE>(wire)) branched = branched || KRV::WIRE_const_xs(w).is_branched();
        EXPECT_EQ(branched, k.branched) << k.name;
    }
    // A null wire is accepted and answers false.
    EXPECT_FALSE(KRV::WIRE_const_xs(nullptr).is_branched());
}

TEST_F(ProfileOps, PlanarWiresOffsetToEitherSideInTheirPlane) {
    BODY* line = KRV::testing::build_wire_body({position(0, 0, 0), position(10, 0, 0)}, false);
    BODY* ell = KRV::testing::build_wire_body({position(0, 0, 0), position(10, 0, 0), position(10, 10, 0)}, false);
    struct Case {
        char const* name;
        BODY* wire;
        double distance;
        // The value 1 extends the neighbours until they meet, 0 rounds the corner with an arc, and
        // 3 is refused further down.
        int gap;
        KRV::box expected;
    };
    // With the normal +z a positive distance goes to the right of the direction of travel. The
    // first leg of the L runs along +x and moves to y = -1, the second runs along +y and moves to
    // x = 11. The rounded corner is an arc about (10, 0) that stays within those limits, so its
    // box equals the extended one.
    std::vector<Case> cases{
        {"line, right", line, 1.0, 1, KRV::box(position(0, -1, 0), position(10, -1, 0))},
        {"line, left", line, -1.0, 1, KRV::box(position(0, 1, 0), position(10, 1, 0))},
        {"L outside, extended", ell, 1.0, 1, KRV::box(position(0, -1, 0), position(11, 10, 0))},
        {"L inside", ell, -1.0, 1, KRV::box(position(0, 1, 0), position(9, 10, 0))},
        {"L outside, rounded", ell, 1.0, 0, KRV::box(position(0, -1, 0), position(11, 10, 0))},
    };
    for (Case const& c : cases) {
        ZKI_OFFSET_PLANAR_WIRE offset(c.wire, unit_vector(0, 0, 1));
        ASSERT_TRUE(offset.set_gap_closure(c.gap).ok()) << c.name;
        BODY* made = nullptr;
        ASSERT_EQ(offset.compute(c.distance, made).error_number(), 0) << c.name;
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(all<WIRE>(made).size(), 1u) << c.name;
        KRV::box b;
        ASSERT_TRUE(ZKI_BBOX::get_box(made, b).ok()) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.low().coordinate(k), c.expected.low().coordinate(k), 1e-6) << c.name << " low " << k;
            EXPECT_NEAR(b.high().coordinate(k), c.expected.high().coordinate(k), 1e-6) << c.name << " high " << k;
        }
    }
    ZKI_OFFSET_PLANAR_WIRE offset(line, unit_vector(0, 0, 1));
    BODY* none = nullptr;
    EXPECT_EQ(offset.set_gap_closure(3).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(offset.compute(0.0, none).error_number(), KRV::err::bad_argument);
    // The constructor takes the null wire without complaint; the error appears when compute is
    // called.
    EXPECT_EQ(ZKI_OFFSET_PLANAR_WIRE(nullptr, unit_vector(0, 0, 1)).compute(1.0, none).error_number(),
              KRV::err::null_argument);
}

namespace {

// The square of side a about the z axis at height z, as a closed wire body.
BODY* square_wire(double a, double z) {
    double const h = a / 2;
    // The last argument closes the wire from the fourth point to the first. Each square starts at
    // its (-h, -h) corner and turns the same way, so two of them correspond corner by corner in
    // order.
    return KRV::testing::build_wire_body({position(-h, -h, z), position(h, -h, z), position(h, h, z), position(-h, h, z)},
                                         true);
}

ZKI_LOFT_COMMON::SECTION section_of(BODY* wire) {
    // Takes the coedges of the first wire in their order along it; other wires of the body would
    // be left out.
    std::vector<COEDGE*> coedges = KRV::entity_iterator<BODY, WIRE>(wire)[0]->coedges();
    ZKI_LOFT_COMMON::SECTION s;
    EXPECT_TRUE(s.set_coedges(static_cast<int>(coedges.size()), coedges.data()).ok());
    return s;
}

}  // namespace

TEST_F(ProfileOps, LoftsJoinSectionsVertexToVertex) {
    // A 4 x 4 square at z = 0 to a 2 x 2 one at z = 3: the frustum h/3 (A1 + A2 + sqrt(A1 A2)).
    ZKI_LOFT_COMMON::SECTION sections[] = {section_of(square_wire(4, 0)), section_of(square_wire(2, 3))};
    // With h = 3 and areas 16 and 4 the formula gives 3 / 3 * (16 + 4 + 8) = 28.
    double const frustum = 28.0;
    struct Case {
        char const* name;
        std::vector<std::vector<position>> mappings;
        bool twisted;
    };
    // Each mapping pairs one vertex of the first section with one of the second. The quarter turn
    // ties (-2, -2) to the next corner, (1, -1), so the sides twist and the volume moves away from
    // 28.
    std::vector<Case> cases{
        {"default", {}, false},
        {"corner to corner", {{position(-2, -2, 0), position(-1, -1, 3)}, {position(2, -2, 0), position(1, -1, 3)}}, false},
        {"a quarter turn", {{position(-2, -2, 0), position(1, -1, 3)}}, true},
    };
    for (Case const& c : cases) {
        ZKI_LOFT loft;
        ASSERT_TRUE(loft.set_solid(true).ok());
        // Sections come before mappings, because add_mapping checks its points against the section
        // vertices. The same two sections serve every case, so building must leave them intact.
        ASSERT_TRUE(loft.set_sections(2, sections).ok()) << c.name;
        // No count is passed, so the array must hold one point for each section, here two, in
        // section order.
        for (auto const& m : c.mappings) ASSERT_TRUE(loft.add_mapping(m.data()).ok()) << c.name;
        BODY* solid = nullptr;
        ASSERT_EQ(loft.build_body(solid).error_number(), 0) << c.name;
        if (c.twisted) {
            EXPECT_GT(std::fabs(KRV::testing::volume(solid) - frustum), 0.1) << c.name;
        } else {
            EXPECT_NEAR(KRV::testing::volume(solid), frustum, 1e-6) << c.name;
            // Four side faces and the two end caps.
            EXPECT_EQ(count_topology(solid).faces, 6u) << c.name;
        }
    }
    ZKI_LOFT loft;
    BODY* none = nullptr;
    // The centres of the two squares: inside the sections but not at any of their vertices.
    position off[] = {position(0, 0, 0), position(0, 0, 3)};
    EXPECT_EQ(loft.build_body(none).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(loft.set_sections(1, sections).error_number(), KRV::err::bad_argument);
    ASSERT_TRUE(loft.set_sections(2, sections).ok());
    EXPECT_EQ(loft.add_mapping(off).error_number(), KRV::err::bad_argument) << "the points must be section vertices";
    ZKI_LOFT_COMMON::SECTION empty;
    EXPECT_EQ(empty.set_coedges(0, nullptr).error_number(), KRV::err::null_argument);
}

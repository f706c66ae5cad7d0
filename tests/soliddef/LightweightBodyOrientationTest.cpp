// Orientation of copied bodies by their facet volume: boxes built face by face pointing
// out or in, tiny, open or hollow, and the retry on a post-processed body when the
// faceter fails.

#include "soliddef/LightweightBodyBuilder.h"

#include <gvx/Assert.h>
#include <krv/accessors.h>
#include <krv/geometry.h>
#include <krv/history.h>
#include <krv/operations.h>
#include <krv/testing.h>
#include <krv/testing_geometry.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

using KRV::position;

namespace {

// A fresh default stream per test, cleared afterwards: nothing may be left behind.
class LightweightOrientation : public ::testing::Test {
protected:
    // The baseline is counted after the reset and before the test's stream exists, so the count in
    // TearDown covers the stream as well as whatever a test builds in it.
    void SetUp() override {
        KRV::testing::reset();
        ZKI_HISTORY::get_default(saved_, false).set_checked();
        base_ = KRV::testing::live_entity_count();
        ASSERT_TRUE(ZKI_HISTORY::create(stream_).ok());
        ASSERT_TRUE(ZKI_HISTORY::set_default(stream_).ok());
    }
    void TearDown() override {
        // The earlier default is put back before the test's stream is cleared, so the stream being
        // emptied is no longer the default one. The tests don't delete their bodies, so the count
        // below holds only if clearing the stream releases them.
        ZKI_HISTORY::set_default(saved_).set_checked();
        ZKI_HISTORY::clear(stream_, true).set_checked();
        EXPECT_EQ(KRV::testing::live_entity_count(), base_) << "entities left behind";
        KRV::testing::reset();
    }
    HISTORY_STREAM* stream_ = nullptr;

private:
    HISTORY_STREAM* saved_ = nullptr;
    std::size_t base_ = 0;
};

// Axis-aligned boxes as shells of one body, built through ZKI_BREP face by face.
class BoxBody {
public:
    BoxBody() { Check(brep_.add_body(body_)); }
    // This keeps naming the body built here even when a caller's own copy of the pointer is later
    // moved to a backup, which lets a test tell the two apart.
    BODY* Body() const { return body_; }

    // A shell from `low` to `high`; `inward` turns every face and loop towards the inside;
    // `skip` leaves one face out (an open shell). The first shell starts the lump.
    void AddBox(position const& low, position const& high, bool inward = false, int skip = -1) {
        // Only the first call makes the lump. A later box becomes a further shell of the same
        // lump, which is how a void is added. On each axis low must lie below high: swapping one
        // axis mirrors the corners and turns every ring the other way.
        if (!lump_) {
            Check(brep_.add_lump(lump_));
            Check(brep_.set_lump(body_, lump_));
        }
        SHELL* shell = nullptr;
        Check(brep_.add_shell(shell));
        Check(brep_.set_shell(lump_, shell));
        position corners[8];
        VERTEX* vertices[8];
        for (int i = 0; i < 8; ++i) {
            // Bit 0 of the index picks x, bit 1 picks y and bit 2 picks z. Corner 5 (binary 101)
            // is therefore high x, low y, high z.
            corners[i] = position(i & 1 ? high.x() : low.x(), i & 2 ? high.y() : low.y(), i & 4 ? high.z() : low.z());
            Check(brep_.add_vertex(vertices[i]));
            Check(brep_.set_position(vertices[i], corners[i]));
        }
        // Corners of each side counterclockwise seen from outside.
        static constexpr std::array<std::array<int, 4>, 6> sides = {
            {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
        // Keyed by the smaller and larger corner index, so two neighbouring sides find the same
        // edge. The map lives for one call, so separate shells share no edges.
        std::map<std::pair<int, int>, EDGE*> edges;
        for (int s = 0; s < 6; ++s) {
            if (s == skip) continue;
            std::array<int, 4> ring = sides[s];
            // Exchanging the second and fourth corner reverses the ring but keeps its starting
            // corner: 0, 2, 3, 1 becomes 0, 1, 3, 2. The plane normal below is computed from the
            // same ring, so it turns along with the loop.
            if (inward) std::swap(ring[1], ring[3]);
            EDGE* loopEdges[4];
            bool senses[4];
            for (int k = 0; k < 4; ++k) {
                int const a = ring[k], b = ring[(k + 1) % 4];
                int const lo = std::min(a, b), hi = std::max(a, b);
                // A reference into the map: the entry starts null, and add_edge fills it in place
                // for the next side that meets this edge.
                EDGE*& e = edges[{lo, hi}];
                if (!e) {
                    Check(brep_.add_edge(vertices[lo], vertices[hi], e));
                    curve* line = KRV::straight_xs::make(corners[lo], corners[hi]);
                    Check(brep_.set_curve(e, line, false, 0));
                    KRV::curve_xs::destroy(line).set_checked();
                }
                loopEdges[k] = e;
                // Edges run from the smaller to the larger index, so the sense is true when the
                // ring walks one backwards. The first side walks 3 to 1 (true) and the last walks
                // 1 to 3 (false), as neighbours on a shared edge must.
                senses[k] = a != lo;
            }
            FACE* face = nullptr;
            LOOP* loop = nullptr;
            Check(brep_.add_face(face));
            Check(brep_.set_face(shell, face));
            Check(brep_.add_loop(loop));
            Check(brep_.set_loop(face, loop));
            Check(brep_.add_coedges_to_loop(loop, 4, loopEdges, senses));
            position const& p = corners[ring[0]];
            // For the first side of an outward box the two arms run along +y and +x, and their
            // cross product points to -z, out of the solid. A box with no extent along an arm
            // would leave a zero vector to normalise.
            KRV::vector n = KRV::cross(corners[ring[1]] - p, corners[ring[3]] - p);
            plane* surface = KRV::plane_xs::make(p, KRV::normalise(n));
            Check(brep_.set_surface(face, surface, false, 0));
            KRV::surface_xs::destroy(surface).set_checked();
        }
    }

private:
    // A failure is recorded but doesn't stop the building, so the first reported error is the one
    // to look at; later ones may only follow from it.
    static void Check(outcome const& o) { EXPECT_EQ(o.error_number(), 0); }
    ZKI_BREP brep_;
    BODY* body_ = nullptr;
    LUMP* lump_ = nullptr;
};

// The volume the engine measures.
double Volume(BODY* body) { return KRV::testing::volume(body); }

}  // namespace

// Only a closed solid of one shell is checked; a body that points inwards, or encloses no
// measurable volume, is turned; the body pointer stays the same.
TEST_F(LightweightOrientation, ClosedOneShellBodiesAreTurnedWhenTheirVolumeIsNotPositive) {
    struct Case {
        char const* name;
        std::vector<std::pair<position, position>> boxes;
        bool inward;
        int skip;
        // Signed volumes, negative when the faces point inwards. Different values also mean that
        // the body is expected to be turned; the open box has equal values for that reason alone,
        // as its volume is not measured.
        double before, after;
    } const cases[] = {
        {"box pointing outwards", {{{0, 0, 0}, {1, 2, 3}}}, false, -1, 6.0, 6.0},
        {"box pointing inwards", {{{0, 0, 0}, {1, 2, 3}}}, true, -1, -6.0, 6.0},
        {"box away from the origin, inwards", {{{10, 20, 30}, {12, 21, 31}}}, true, -1, -2.0, 2.0},
        {"tiny box pointing outwards", {{{0, 0, 0}, {1e-3, 1e-3, 1e-3}}}, false, -1, 1e-9, -1e-9},
        {"open box pointing inwards (a sheet)", {{{0, 0, 0}, {1, 1, 1}}}, true, 2, 0.0, 0.0},
        {"box with a void (two shells)", {{{0, 0, 0}, {4, 4, 4}}, {{1, 1, 1}, {2, 2, 2}}}, true, -1, -63.0, -63.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BoxBody box;
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            // The void's shell points into the solid, the other way from the outer one.
            box.AddBox(c.boxes[i].first, c.boxes[i].second, i == 0 ? c.inward : !c.inward, c.skip);
        BODY* body = box.Body();
        bool const closed = c.skip < 0;
        if (closed) {
            // The absolute part keeps rounding from failing the tiny box, whose relative part is
            // just 1e-18. At 1e-15 it is still far below the volume of 1e-9, so a wrong sign is
            // caught.
            EXPECT_NEAR(Volume(body), c.before, 1e-9 * std::abs(c.before) + 1e-15);
        }
        std::vector<bool> senses;
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) senses.push_back(f->reversed());

        GVX::LightweightBodyBuilder builder(nullptr);
        builder.OrientBodyByVolume(body);
        ASSERT_EQ(body, box.Body());
        if (closed) {
            EXPECT_NEAR(Volume(body), c.after, 1e-9 * std::abs(c.after) + 1e-15);
        }
        // Both values are literals from the table, so comparing them exactly is sound.
        bool const turned = c.before != c.after;
        std::size_t i = 0;
        // Each face must have flipped if the body was turned and kept its sense if not. The
        // comparison relies on both walks visiting the faces in the same order.
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) EXPECT_EQ(f->reversed(), senses[i++] != turned);
    }
}

TEST_F(LightweightOrientation, MeshVolumeOutputSumsSixTimesTheSignedVolumeAndStopsAtOtherFacets) {
    BoxBody box;
    // The box measures 1 by 2 by 3, so its volume is 6 and the expected sum 36. It lies away from
    // the origin, so a sum that depended on the position would show.
    box.AddBox(position(1, 1, 1), position(2, 3, 4));
    BODY* body = box.Body();
    ZKI_FACET_ENTITY faceter(1, &body);
    ASSERT_TRUE(faceter.compute().ok());
    GVX::MeshVolumeOutput sum;
    ASSERT_TRUE(faceter.get_face_results(nullptr, sum).ok());
    EXPECT_NEAR(sum.Sum(), 6.0 * 6.0, 1e-9);

    ZKI_FACET_ENTITY quads(1, &body);
    // The flat rectangular sides can now come out as four-edged facets. Computing them succeeds;
    // the refusal comes only when the output reads them.
    ASSERT_TRUE(quads.set_max_facet_edge_count(4).ok());
    ASSERT_TRUE(quads.set_quad_dominant(true).ok());
    ASSERT_TRUE(quads.compute().ok());
    GVX::MeshVolumeOutput stopped;
    EXPECT_FALSE(quads.get_face_results(nullptr, stopped).ok()) << "a quad asks the faceter to stop";
}

// When faceting fails, the body is post-processed and faceted again with a backup copy
// kept; the backup replaces the body only when the retry fails.
TEST_F(LightweightOrientation, FailedFacetingRetriesOnThePostProcessedBody) {
    struct Case {
        char const* name;
        char const* operation;
        int call;  // 0: every call
        bool backupReturned;
        bool turned;
        // How many assertion reports the call is expected to add.
        int assertions;
    } const cases[] = {
        {"first faceting fails, the retry turns the body", "ZKI_FACET_ENTITY::compute", 1, false, true, 0},
        {"both fail: the backup comes back as it was", "ZKI_FACET_ENTITY::compute", 0, true, false, 1},
        {"post-processing fails: the backup comes back", "ZKI_BREP::post_process", 0, true, false, 1},
        {"reading facets fails after the retry: the backup", "ZKI_FACET_ENTITY::get_face_results", 0, true, false, 0},
        {"the copy fails: nothing changes", "ZKI_COPY::copy", 0, false, false, 0},
        {"turning fails: the backup comes back", "ZKI_TOPT::reverse_body", 0, true, false, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BoxBody box;
        // Built inwards with a volume of -2, so a successful turn gives +2 and an untouched body
        // or backup still measures -2.
        box.AddBox(position(0, 0, 0), position(1, 1, 2), true);
        BODY* body = box.Body();
        // Taken anew for each case, because the bodies of earlier cases stay in the stream until
        // TearDown.
        std::size_t const before = KRV::testing::live_entity_count();
        // Every case loses its first faceting, which forces the retry path; the case's own fault
        // then strikes somewhere along it.
        KRV::testing::inject_fault("ZKI_FACET_ENTITY::compute", KRV::err::injected_fault, 1);
        // The case that fails only the first faceting needs nothing more than the fault set above.
        if (std::string(c.operation) != "ZKI_FACET_ENTITY::compute" || c.call == 0)
            KRV::testing::inject_fault(c.operation, KRV::err::injected_fault, c.call);
        // The report count is a running total, so only its growth belongs to this case.
        std::uint64_t const reports = GVX::AssertOption::ReportCount();

        GVX::LightweightBodyBuilder builder(nullptr);
        builder.OrientBodyByVolume(body);
        // Faults are cleared before the checks, so measuring the volume below cannot run into one.
        KRV::testing::clear_faults();

        // A changed pointer means the caller was handed the backup. When the copy itself fails
        // there is no backup, and the original must stay.
        EXPECT_EQ(body != box.Body(), c.backupReturned);
        EXPECT_TRUE(KRV::testing::is_alive(body));
        if (c.backupReturned) {
            EXPECT_FALSE(KRV::testing::is_alive(box.Body())) << "the processed body is deleted";
        }
        EXPECT_NEAR(Volume(body), c.turned ? 2.0 : -2.0, 1e-9);
        EXPECT_EQ(KRV::testing::live_entity_count(), before) << "one body is left, backup or processed";
        EXPECT_EQ(GVX::AssertOption::ReportCount() - reports, static_cast<std::uint64_t>(c.assertions));
    }
}

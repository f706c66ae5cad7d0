// Bodies split per lump without touching the source, and points classified against faces.
#include "geometry_fixture.h"
#include "krv/intersect.h"
#include "krv/topt.h"

namespace {

class SeparateAndPoint : public KrvGeometry {};

TEST_F(SeparateAndPoint, EveryLumpBecomesABodyOfItsOwnAndTheSourceStaysWhole) {
    // The volumes tell the lumps apart: 1 for this block and 2 * 1 * 1 = 2 for the other.
    BODY* body = block({0, 0, 0}, {1, 1, 1});
    BODY* other = block({2, 0, 0}, {4, 1, 1});
    while (!other->lumps().empty()) body->add_lump(other->lumps().front());
    // The loop above has emptied the other body, so deleting it does not take the moved lump
    // along.
    ASSERT_TRUE(ZKI_DELETE::delete_all(other).ok());
    // Set before the split, so that the new bodies have a transform to take over.
    body->set_transform(KRV::translate_transf(KRV::vector(0, 5, 0)));
    KRV::krv_array<BODY*> lumps;
    ASSERT_TRUE(ZKI_TOPT::separate_body(body, lumps).ok());
    ASSERT_EQ(lumps.size(), 2u);
    EXPECT_NEAR(KRV::testing::volume(lumps[0]), 1.0, 1e-9);
    EXPECT_NEAR(KRV::testing::volume(lumps[1]), 2.0, 1e-9);
    ASSERT_NE(lumps[1]->transform(), nullptr);
    EXPECT_EQ(body->lumps().size(), 2u);
    // The total of 1 + 2 = 3 shows that the source still owns both lumps and that the split worked
    // on copies.
    EXPECT_NEAR(KRV::testing::volume(body), 3.0, 1e-9);
    EXPECT_EQ(ZKI_TOPT::separate_body(nullptr, lumps).error_number(), KRV::err::null_argument);
    // A refused call empties the array, so results of the earlier split cannot be mistaken for its
    // answer.
    EXPECT_EQ(lumps.size(), 0u);
}

TEST_F(SeparateAndPoint, PointsOnTheFaceInsideItsBoundaryAreOn) {
    BODY* plate = KRV::testing::build_plate_with_holes(6.0);
    FACE* face = all<FACE>(plate).front();
    struct Case {
        KRV::position p;
        KRV::point_containment expected;
    } cases[] = {
        {{0.1, 0.1, 0}, KRV::point_on},   // inside, near the corner
        {{0, 3, 0}, KRV::point_on},       // on the outer boundary
        {{-1, 3, 0}, KRV::point_off},     // beside the plate
        {{0.1, 0.1, 1}, KRV::point_off},  // above it
    };
    for (auto const& c : cases) {
        // Starting from unknown, which no case expects, means that a call that leaves the answer
        // unset fails.
        KRV::point_containment answer = KRV::point_unknown;
        ASSERT_TRUE(ZKI_INTERSECT_TEST::point_test(c.p, face, answer).ok());
        EXPECT_EQ(answer, c.expected) << c.p.x() << " " << c.p.y() << " " << c.p.z();
    }
    KRV::point_containment answer = KRV::point_unknown;
    // A null face is reported as an error, not answered as a point that is off.
    EXPECT_EQ(ZKI_INTERSECT_TEST::point_test({0, 0, 0}, nullptr, answer).error_number(), KRV::err::null_argument);
}

}  // namespace

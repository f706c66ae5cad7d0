// Debug buffers and the client plane.

#include "mesh/gridform/ClientPlane.h"
#include "mesh/gridform/DebugStreams.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks three things: a stream buffer hands its text to a callback at each flush, the debug
// streams are single objects, and a plane built from four coefficients is normalised. The callback
// is a plain function, so the buffer tests collect its text in a global vector, which the fixture
// clears before each test. The plane tests compare all four components of each vector through one
// helper.
std::vector<std::string> gForwarded;

int RecordText(char const* text) {
    gForwarded.emplace_back(text);
    return 0;
}

class DebugBufTest : public ::testing::Test {
protected:
    void SetUp() override { gForwarded.clear(); }
};

TEST_F(DebugBufTest, FlushForwardsPendingTextOnceAndEmptiesTheBuffer) {
    gridform::debug::DebugBuf buffer(&RecordText);
    std::ostream stream(&buffer);

    stream.flush();
    EXPECT_TRUE(gForwarded.empty()) << "an empty buffer calls nothing";

    stream << "abc";
    EXPECT_TRUE(gForwarded.empty()) << "nothing is forwarded before the flush";
    stream.flush();
    EXPECT_EQ(gForwarded, std::vector<std::string>{"abc"});
    EXPECT_TRUE(buffer.str().empty());

    stream.flush();
    EXPECT_EQ(gForwarded.size(), 1u);

    // endl writes its newline before it flushes, so both pieces arrive in one call.
    stream << "de" << std::endl;
    EXPECT_EQ(gForwarded, (std::vector<std::string>{"abc", "de\n"}));
}

TEST_F(DebugBufTest, WithoutCallbackTheBufferStillEmptiesItself) {
    gridform::debug::DebugBuf buffer(nullptr);
    std::ostream stream(&buffer);
    stream << "lost" << std::flush;
    EXPECT_TRUE(buffer.str().empty());
}

TEST_F(DebugBufTest, PendingTextIsNotForwardedAtDestruction) {
    {
        // The inner scope destroys the stream and then the buffer before the check runs.
        gridform::debug::DebugBuf buffer(&RecordText);
        std::ostream stream(&buffer);
        stream << "pending";
    }
    EXPECT_TRUE(gForwarded.empty());
}

TEST(DebugStreams, EachStreamExistsOncePerProcess) {
    EXPECT_EQ(&gridform::debug::DebugOutStream(), &gridform::debug::DebugOutStream());
    EXPECT_EQ(&gridform::debug::DebugLogStream(), &gridform::debug::DebugLogStream());
    EXPECT_NE(&gridform::debug::DebugOutStream(), &gridform::debug::DebugLogStream());
    EXPECT_NE(&gridform::debug::LockedDebugOutStream(), &gridform::debug::LockedDebugLogStream());
    EXPECT_EQ(&gridform::debug::LockedDebugLogStream(), &gridform::debug::LockedDebugLogStream());
}

void ExpectVector(gridform::ClientVector4 const& actual, gridform::ClientVector4 const& expected) {
    EXPECT_DOUBLE_EQ(actual.x, expected.x);
    EXPECT_DOUBLE_EQ(actual.y, expected.y);
    EXPECT_DOUBLE_EQ(actual.z, expected.z);
    EXPECT_DOUBLE_EQ(actual.w, expected.w);
}

TEST(ClientPlane, NoNormalGivesTheDegeneratePlane) {
    // A normal of length 1e-6 counts as no normal, and its fourth coefficient 5 must not survive
    // in the offset.
    for (gridform::ClientPlane const& plane : {gridform::ClientPlane(), gridform::ClientPlane(0, 0, 0, 0),
                                              gridform::ClientPlane(1e-6, 0, 0, 5)}) {
        gridform::ClientVector4 const zero{0, 0, 0, 0};
        ExpectVector(plane.origin, zero);
        ExpectVector(plane.firstAxis, zero);
        ExpectVector(plane.secondAxis, zero);
        ExpectVector(plane.normal, zero);
        EXPECT_EQ(plane.offset, 0.0);
    }
}

TEST(ClientPlane, NormalIsMadeUnitLengthWithItsOffset) {
    // Dividing by the length 2 gives normal (0, 0, 1) and offset 4 / 2 = 2. The origin is -2 times
    // the normal; w is 1 for the point and 0 for directions.
    gridform::ClientPlane const plane(0, 0, 2, 4);
    ExpectVector(plane.normal, {0, 0, 1, 0});
    ExpectVector(plane.origin, {0, 0, -2, 1});
    ExpectVector(plane.firstAxis, {1, 0, 0, 0});
    ExpectVector(plane.secondAxis, {0, 1, 0, 0});
    EXPECT_DOUBLE_EQ(plane.offset, 2.0);
}

TEST(ClientPlane, NormalAlongTheSeedTakesTheSecondSeed) {
    // The length is already 1, so the offset stays 3 and the origin is -3 * (-1, 0, 0). The second
    // axis is normal x firstAxis = (0, 0, -1).
    gridform::ClientPlane const plane(-1, 0, 0, 3);
    ExpectVector(plane.normal, {-1, 0, 0, 0});
    ExpectVector(plane.origin, {3, 0, 0, 1});
    ExpectVector(plane.firstAxis, {0, 1, 0, 0});
    ExpectVector(plane.secondAxis, {0, 0, -1, 0});
    // The origin lies on the plane.
    EXPECT_DOUBLE_EQ(plane.normal.x * plane.origin.x + plane.offset, 0.0);
}

}  // namespace

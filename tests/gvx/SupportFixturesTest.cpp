/*
 * Checks two test helpers by what remains once their scope closes: the error stream must have its
 * earlier buffer back, and the directory must be gone from disk together with the file written
 * into it.
 */
#include "support/StreamCapture.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(StreamCapture, CollectsAndRestoresTheStream) {
    std::streambuf* const original = std::cerr.rdbuf();
    {
        GVXTest::StreamCapture capture;
        std::cerr << "KRV error: " << 7 << std::endl;
        EXPECT_EQ(capture.Text(), "KRV error: 7\n");
    }
    EXPECT_EQ(std::cerr.rdbuf(), original);
}

TEST(TempDirectory, IsFreshAndRemovedWithItsContent) {
    std::filesystem::path kept;
    {
        GVXTest::TempDirectory dir;
        GVXTest::TempDirectory other;
        EXPECT_NE(dir.Path(), other.Path());
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the directory is removed.
        std::ofstream(dir.File("model.kvb")) << "data";
        EXPECT_TRUE(std::filesystem::exists(dir.File("model.kvb")));
        kept = dir.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace

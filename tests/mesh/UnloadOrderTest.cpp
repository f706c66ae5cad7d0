// The unload order of the client layer's process-wide objects, seen from a
// child process that links the shared library.

#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(std::string const& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

int RunHelper(std::string const& tablesPath, std::string const& destroyPath) {
    pid_t const child = fork();
    if (child == 0) {
        execl(GVXKRV_UNLOAD_HELPER, GVXKRV_UNLOAD_HELPER, tablesPath.c_str(), destroyPath.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Per translation unit, in reverse order of construction: the network handle,
// ten null instances (point, two positions, five elements, invalid element,
// the null instance itself), then the comb.
void ExpectUnitBlock(std::vector<std::string> const& lines, std::size_t& at, std::string& comb) {
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at++], "gridform_CNetInst_decRefCount 0");
    for (int i = 0; i < 10; ++i) {
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], "gridform_ChainGroup_decRefCount 0") << "constant " << i;
    }
    ASSERT_LT(at, lines.size());
    std::string const prefix = "gridform_destroyComb ";
    ASSERT_EQ(lines[at].rfind(prefix, 0), 0u) << lines[at];
    comb = lines[at++].substr(prefix.size());
}

TEST(UnloadOrder, FirstUseObjectsGoFirstThenEachUnitsObjectsInReverse) {
    GVXTest::TempDirectory const directory;
    std::string const tablesPath = directory.File("tables.txt").string();
    std::string const destroyPath = directory.File("destroys.txt").string();
    ASSERT_EQ(RunHelper(tablesPath, destroyPath), 0);

    std::vector<std::string> const tables = ReadLines(tablesPath);
    std::vector<std::string> const lines = ReadLines(destroyPath);
    // Control points, flat indices, face sizes, topology elements, vertex lists,
    // instance records, edge lists.
    ASSERT_EQ(tables.size(), 7u);

    std::size_t at = 0;
    for (auto table = tables.rbegin(); table != tables.rend(); ++table, ++at) {
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at], "gridform_destroyContCallbacks " + *table);
    }
    // The shared chain group is still the library's default: forgotten, not destroyed.
    std::string secondComb;
    std::string firstComb;
    ExpectUnitBlock(lines, at, secondComb);
    ExpectUnitBlock(lines, at, firstComb);
    EXPECT_NE(firstComb, secondComb);
    EXPECT_EQ(at, lines.size()) << "nothing else is released at unload";
    for (std::string const& line : lines) {
        EXPECT_EQ(line.find("gridform_destroyChainGroup"), std::string::npos);
    }
}

}  // namespace

/*
 * Checks the plumbing under the geometry: container calls that go through client callback tables,
 * the log of calls, the debug sinks and the file that records destroy calls. The tests use the
 * fixture's tables where a complete one will do and create their own where a callback must be
 * missing or a handle must die. Much of the state involved is process-wide, so logs are cleared
 * and sinks set just before the calls being checked.
 */
#include "GridformFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace gftest;
namespace gt = gridform_testing;

namespace {

class Containers : public GridformTest {};

TEST_F(Containers, AccessGoesThroughTheClientCallbacks) {
    std::vector<int32_t> v{4, 5, 6};
    const gridform_ContCallbacks t = ints_.handle();
    EXPECT_EQ(gridform_Container_size(t, &v), 3u);
    EXPECT_EQ(gridform_Container_data(t, &v), v.data());
    EXPECT_EQ(gridform_Container_dataMutable(t, &v), v.data());
    const int32_t seven = 7;
    // The element is passed by address, and the table's add copies its bytes into the vector.
    gridform_Container_add(t, &v, &seven);
    EXPECT_EQ(v, (std::vector<int32_t>{4, 5, 6, 7}));
    gridform_Container_clear(t, &v);
    EXPECT_TRUE(v.empty());

    // Unknown tables and missing callbacks answer nothing and do nothing.
    const gridform_ContCallbacks bare = gridform_createContCallbacks();
    // One known element makes a wrong effect visible: a working clear would lose the 1, and a
    // working add would append a 7.
    v = {1};
    EXPECT_EQ(gridform_Container_size(bare, &v), 0u);
    EXPECT_EQ(gridform_Container_data(bare, &v), nullptr);
    gridform_Container_clear(bare, &v);
    gridform_Container_add(bare, &v, &seven);
    EXPECT_EQ(v, (std::vector<int32_t>{1}));
    EXPECT_EQ(gridform_Container_size(0, &v), 0u);
    EXPECT_EQ(gridform_Container_size(t, nullptr), 0u);
    gridform_destroyContCallbacks(bare);
    EXPECT_EQ(gridform_Container_size(bare, &v), 0u);  // destroyed: unknown
}

TEST_F(Containers, DestroyUsesTheDestroyCallbackOnlyWhenOneIsSet) {
    std::vector<int32_t> onStack{1, 2};
    gridform_Container_destroy(ints_.handle(), &onStack);  // no destroy callback: left alone
    EXPECT_EQ(onStack.size(), 2u);

    VectorTable<int32_t> heapLists({.data = true, .destroy = true});
    // The counter is static and shared by all tables over int32_t, so the test compares with the
    // value before the call, not with zero.
    const int before = VectorTable<int32_t>::destroyed;
    auto* heap = new std::vector<int32_t>{3};
    gridform_Container_destroy(heapLists.handle(), heap);  // frees it (LeakSanitizer watches)
    EXPECT_EQ(VectorTable<int32_t>::destroyed, before + 1);
}

TEST_F(Containers, CallLogRecordsNamesAndKeyArguments) {
    const gridform_SurfInst inst = makeChain(gridMesh(1));
    // Building the chain makes calls of its own; clearing afterwards leaves just the lock and its
    // release in the log.
    gt::clearCallLog();
    const gridform_ChainLock lock = gridform_acquireChainLock(inst, 1);
    gridform_destroyChainLock(lock);
    const auto log = gt::callLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "gridform_acquireChainLock");
    EXPECT_EQ(log[0].args, (std::vector<int64_t>{int64_t(inst), 1}));
    EXPECT_EQ(log[1].name, "gridform_destroyChainLock");
    EXPECT_EQ(log[1].args, (std::vector<int64_t>{int64_t(lock)}));
    gridform_ChainGroup_decRefCount(inst);
}

int outLines = 0;
int countOut(const char*) { return ++outLines; }

TEST_F(Containers, ProcessObjectsSinksAndTheDestroyLog) {
    EXPECT_EQ(gfdebug_DebugStream_getLogCallback(), nullptr);
    EXPECT_EQ(gfdebug_DebugStream_getOutCallback(), nullptr);
    gt::setOutCallback(&countOut);
    EXPECT_EQ(gfdebug_DebugStream_getOutCallback(), &countOut);

    const std::string path = ::testing::TempDir() + "gridform_destroys.log";
    // Removes a file left by an earlier run, whose lines could otherwise end up in the text
    // compared below.
    std::remove(path.c_str());
    gridform_testing_logDestroysTo(path.c_str());
    const gridform_Comb comb = gridform_createComb(-1, 0.0);
    EXPECT_NE(comb, 0u);
    const gridform_ContCallbacks table = gridform_createContCallbacks();
    gridform_destroyContCallbacks(table);
    gridform_destroyComb(comb);
    // Releasing handle 0 refers to no object, yet the call is still written to the file, as the
    // expected text shows.
    gridform_CNetInst_decRefCount(0);
    gridform_ChainGroup_decRefCount(0);
    // Null ends the recording, so the second destroy of the comb below adds no line.
    gridform_testing_logDestroysTo(nullptr);
    gridform_destroyComb(comb);  // not logged any more (and ignored: already gone)

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "gridform_destroyContCallbacks " + std::to_string(table) + "\n" +
                              "gridform_destroyComb " + std::to_string(comb) + "\n" +
                              "gridform_CNetInst_decRefCount 0\n" + "gridform_ChainGroup_decRefCount 0\n");
    // The three are points_, ints_ and unsigneds_; the comb and the extra table must no longer
    // count.
    EXPECT_EQ(gt::liveProcessObjectCount(), 3u);  // the fixture's tables only
}

}  // namespace

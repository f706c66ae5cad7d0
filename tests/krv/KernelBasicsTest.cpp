// Outcomes, the error table, the modeler and its versions, containers, the class
// allocator, importer diagnostics and the live-entity registry (also on several threads at once).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core_fixture.h"
#include "krv/containers.h"
#include "krv/errors.h"
#include "krv/import_result.h"
#include "krv/modeler.h"
#include "krv/outcome.h"
#include "krv/testing.h"
#include "krv/values.h"

namespace {

// Takes a const reference on purpose of the test: it compiles just as long as set_checked() can be
// called on a const outcome.
void mark(outcome const& result) { result.set_checked(); }

}  // namespace

TEST(KrvOutcome, CarriesAnyNumberAndACheckedFlagThroughConstReferences) {
    // Covers zero, a negative number, a small one, one from the error table and the largest 32-bit
    // int. Zero alone counts as success, so a negative number is an error too.
    for (int number : {0, -5, 1, 115044, 2147483647}) {
        outcome const result(number);
        EXPECT_EQ(result.error_number(), number);
        EXPECT_EQ(result.ok(), number == 0);
        EXPECT_FALSE(result.checked());
        mark(result);
        EXPECT_TRUE(result.checked());
    }
    EXPECT_TRUE(outcome().ok());
}

TEST(KrvErrors, OneTableWithDistinctIdentifiersAndMessages) {
    int const numbers[] = {
        KRV::err::none, KRV::err::failed, KRV::err::null_argument, KRV::err::bad_argument,
        KRV::err::entity_not_found, KRV::err::wrong_entity_type, KRV::err::not_started,
        KRV::err::injected_fault, KRV::err::out_of_memory, KRV::err::stream_not_found,
        KRV::err::entity_free_standing, KRV::err::occt_exception, KRV::err::algorithm_not_done,
        KRV::err::sanity_check_failed, KRV::err::bad_geometry, KRV::err::bad_topology,
        KRV::err::evaluation_failed, KRV::err::approximation_failed, KRV::err::faceting_failed,
        KRV::err::self_intersection, KRV::err::save_failed, KRV::err::restore_bad_data,
        KRV::err::restore_version, KRV::err::restore_insecure, KRV::err::loft_g1_continuity,
        KRV::err::loft_section_continuity, KRV::err::sweep_self_intersection};
    // insert(...).second is false for a value already in the set, so each check in the loop fails
    // on a duplicate. The texts are stored as std::string and so compared by content, not by
    // pointer.
    std::set<int> seen_numbers;
    std::set<std::string> idents, messages;
    for (int n : numbers) {
        EXPECT_TRUE(seen_numbers.insert(n).second) << n;
        EXPECT_TRUE(KRV::err::is_known(n)) << n;
        EXPECT_TRUE(idents.insert(find_err_ident(n)).second) << n;
        EXPECT_TRUE(messages.insert(find_err_mess(n)).second) << n;
        EXPECT_GT(std::strlen(find_err_mess(n)), 0u) << n;
    }
    // These values are pinned as literals, so renumbering them in the table fails here even if the
    // numbers stay distinct.
    EXPECT_EQ(KRV::err::sweep_self_intersection, 115044);
    EXPECT_EQ(KRV::err::loft_g1_continuity, 114023);
    EXPECT_EQ(KRV::err::loft_section_continuity, 114024);
    EXPECT_STREQ(find_err_ident(0), "KRV_OK");
    EXPECT_STREQ(find_err_ident(KRV::err::null_argument), "KRV_ERR_NULL_ARGUMENT");

    // Unknown numbers still give texts, and the same ones every time.
    EXPECT_FALSE(KRV::err::is_known(424242));
    EXPECT_STREQ(find_err_ident(424242), "KRV_ERR_UNKNOWN");
    // Two different unknown numbers share one message, so the text does not depend on the number.
    EXPECT_STREQ(find_err_mess(424242), find_err_mess(-1));
}

// Adds nothing to KrvCore; it gives the modeler tests a suite name of their own with the same
// set-up.
class KrvModeler : public KrvCore {};

TEST_F(KrvModeler, StartIsIdempotentAndCounted) {
    // The call counts at the end depend on the log being switched on before the first call.
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::set_modeler_started(false);
    EXPECT_FALSE(ZKI_MODELER::is_started());
    EXPECT_TRUE(ZKI_MODELER::start().ok());
    EXPECT_TRUE(ZKI_MODELER::is_started());
    EXPECT_TRUE(ZKI_MODELER::start().ok());
    EXPECT_TRUE(ZKI_MODELER::is_started());
    // A repeated start is still logged although it changes nothing. The three is_started calls are
    // the ones before, between and after the two starts.
    EXPECT_EQ(KRV::testing::call_count("ZKI_MODELER::start"), 2);
    EXPECT_EQ(KRV::testing::call_count("ZKI_MODELER::is_started"), 3);
}

TEST_F(KrvModeler, FailedStartLeavesTheModelerStopped) {
    KRV::testing::set_modeler_started(false);
    KRV::testing::inject_fault("ZKI_MODELER::start", KRV::err::not_started);
    EXPECT_EQ(ZKI_MODELER::start().error_number(), KRV::err::not_started);
    EXPECT_FALSE(ZKI_MODELER::is_started());
    // The fault has to go before the second attempt, which then starts the modeler for real.
    KRV::testing::clear_faults();
    EXPECT_TRUE(ZKI_MODELER::start().ok());
    EXPECT_TRUE(ZKI_MODELER::is_started());
}

TEST_F(KrvModeler, IsStartedCanBeScripted) {
    ZKI_MODELER::start();
    // The script wins over the real state in both directions: it says false while the modeler is
    // started, and later true while it is stopped.
    KRV::testing::script_is_started(false);
    EXPECT_FALSE(ZKI_MODELER::is_started());
    KRV::testing::set_modeler_started(false);
    KRV::testing::script_is_started(true);
    EXPECT_TRUE(ZKI_MODELER::is_started());
    KRV::testing::reset();  // the script goes, the real state shows again
    EXPECT_FALSE(ZKI_MODELER::is_started());
    // Leaves the modeler started, as it was at the top of the test.
    ZKI_MODELER::start();
}

TEST_F(KrvModeler, VersionsAndTheMajorVersionOverride) {
    EXPECT_GE(KRV::get_major_version(), 219);
    // The minimum above still holds after a version bump, but this exact value has to be changed
    // along with it.
    EXPECT_EQ(KRV::get_major_version(), 232);
    EXPECT_GE(KRV::get_minor_version(), 0);
    EXPECT_GE(KRV::get_point_version(), 0);
    EXPECT_GT(KRV::get_build_version(), 0);
    // The override is returned as given, even for 218, which lies below the minimum checked above.
    for (int major : {218, 219, 300}) {
        KRV::testing::set_major_version(major);
        EXPECT_EQ(KRV::get_major_version(), major);
    }
    KRV::testing::clear_major_version();
    EXPECT_EQ(KRV::get_major_version(), 232);
    KRV::testing::set_major_version(218);
    // A general reset also drops the override, so there are two ways back to the real version.
    KRV::testing::reset();
    EXPECT_EQ(KRV::get_major_version(), 232);
}

namespace {
// Counts its live instances, to show that arrays of pointers free nothing.
struct counted {
    // Goes up in the default constructor and down in the destructor. A copied object would not be
    // counted on the way in, so the tests must not copy one.
    static inline int alive = 0;
    counted() { ++alive; }
    ~counted() { --alive; }
};
}  // namespace

TEST(KrvContainers, ArraysNeverFreeTheirElementsAndHandOverStorage) {
    counted a, b;
    ASSERT_EQ(counted::alive, 2);
    {
        // The pointers refer to objects on the stack, so an array that deleted its elements would
        // be badly wrong as well as miscounted.
        KRV::krv_array<counted*> items{&a, &b};
        KRV::krv_array<counted*> copy = items;
        copy.clear();
        EXPECT_EQ(copy.size(), 0u);
        // Clearing the copy leaves the original full: copying an array copies the pointers into
        // storage of its own.
        EXPECT_EQ(items.size(), 2u);
    }
    // Both arrays are gone by now, and neither their destructors nor clear() touched a or b.
    EXPECT_EQ(counted::alive, 2);

    KRV::krv_array<int> source{1, 2, 3};
    KRV::krv_array<int> target{9};
    // The target's old content, 9, is replaced, and the source is left empty and not merely
    // unspecified.
    target = std::move(source);
    EXPECT_EQ(target.count(), 3);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): the hand-over is what is tested
    KRV::krv_array<int> other;
    swap(other, target);
    EXPECT_EQ(other[2], 3);
    EXPECT_TRUE(target.empty());

    // {1, 2, 3} without index 0 is {2, 3}, and putting 7 at index 1 gives {2, 7, 3}.
    other.remove(0);
    other.insert(1, 7);
    EXPECT_EQ(other, (KRV::krv_array<int>{2, 7, 3}));
    other.resize(5);
    // Growing fills the new places with zero: {2, 7, 3, 0, 0}.
    EXPECT_EQ(other[4], 0);
    // Index 5 equals the size and is already out of range for reading and removing. Index 6 is out
    // of range for inserting.
    EXPECT_THROW(other[5], std::out_of_range);
    EXPECT_THROW(other.remove(5), std::out_of_range);
    EXPECT_THROW(other.insert(6, 1), std::out_of_range);
}

TEST_F(KrvCore, EntityListKeepsOrderAndDistinctEntries) {
    test_node a, b, c;
    ENTITY_LIST list;
    // add returns the entry's index. Adding an entity again gives its old index, and a null takes
    // no place, which is why c gets 2.
    EXPECT_EQ(list.add(&a), 0);
    EXPECT_EQ(list.add(&b), 1);
    EXPECT_EQ(list.add(&a), 0);  // already there
    EXPECT_EQ(list.add(nullptr), -1);
    EXPECT_EQ(list.add(&c), 2);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list[1], &b);
    // An index outside the list gives null, where krv_array throws.
    EXPECT_EQ(list[3], nullptr);
    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(list.remove(&b), 1);
    // Removal closes the gap, so c moves from index 2 to 1. Indices kept from before a remove are
    // no longer valid.
    EXPECT_EQ(list[1], &c);
    EXPECT_EQ(list.lookup(&b), -1);
    EXPECT_EQ(list.remove(&b), -1);
}

TEST_F(KrvCore, ClassAllocatorAnswersNullWhenAllocationFails) {
    KRV::transf* made = new KRV::transf(KRV::scale_transf(3.0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->scaling(), 3.0);
    delete made;

    // The second allocation from here on fails and the others succeed. If a non-throwing operator
    // new returns null, C++ skips the constructor and the new expression yields null, so code that
    // makes these objects has to test the pointer and not wait for an exception.
    KRV::testing::inject_failure(KRV::testing::points::heap_allocate, 2);
    KRV::transf* first = new KRV::transf();
    KRV::transf* second = new KRV::transf();
    KRV::transf* third = new KRV::transf();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    delete first;
    delete third;
}

TEST(KrvImportResult, KeepsWhatTestsGiveIt) {
    // The fourth case passes null for both texts, which must read back as empty strings so that
    // callers can use the result without a null check.
    struct Case {
        int code;
        unsigned severity;
        char const* id;
        char const* debug;
    } const cases[] = {{-5, 0, "E1", "bad"}, {0, 1, "", ""}, {51, 2, "face 3", "x"}, {52, 3, nullptr, nullptr},
                       {2, 4, "E9", "fatal"}};
    for (Case const& c : cases) {
        ImportResult r(c.code, static_cast<ImportResult::ImportErrorSeverity>(c.severity), c.id, c.debug);
        EXPECT_EQ(r.GetErrorCode(), c.code);
        EXPECT_EQ(static_cast<unsigned>(r.GetErrSeverity()), c.severity);
        EXPECT_STREQ(r.GetEntityId(), c.id ? c.id : "");
        EXPECT_STREQ(r.GetDebugString(), c.debug ? c.debug : "");
    }
    KRV::krv_array<ImportResult> list;
    list.push_back(ImportResult(1, ImportResult::severity_warning, "a", "b"));
    // The list is filled from a temporary and then copied, and the text must still be readable
    // from the copy.
    KRV::krv_array<ImportResult> copy = list;
    EXPECT_STREQ(copy[0].GetEntityId(), "a");
}

// The live registry answers for every entity through many creations and deletions
// in scattered order (deleting must not hide entities registered after it).
TEST_F(KrvCore, LivenessFollowsEveryEntityThroughScatteredDeletions) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    std::size_t const before = KRV::testing::live_entity_count();
    constexpr std::size_t count = 5000;
    std::vector<test_node*> nodes;
    for (std::size_t i = 0; i < count; ++i) nodes.push_back(new test_node(static_cast<int>(i)));
    // A fixed scatter: every index once, far from creation order.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The seed is fixed, so a failure comes back on the next run with the same library.
    std::shuffle(order.begin(), order.end(), std::mt19937(20261226));

    // The expected state, kept apart from the registry and updated with each delete, so the
    // registry is compared with an independent record.
    std::vector<bool> alive(count, true);
    for (std::size_t k = 0; k < count / 2; ++k) {
        delete nodes[order[k]];
        alive[order[k]] = false;
    }
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(KRV::is_alive(nodes[i]), alive[i]) << "node " << i;
    // count - count / 2 is what remains after deleting count / 2, and it stays right for an odd
    // count.
    EXPECT_EQ(KRV::testing::live_entity_count(), before + count - count / 2);

    // Goes backwards through the second half of the order. The comparison uses k before the
    // decrement, so the body sees 4999 down to 2500 and the unsigned index never wraps.
    for (std::size_t k = count; k-- > count / 2;) delete nodes[order[k]];
    for (test_node* n : nodes) EXPECT_FALSE(KRV::is_alive(n));
    EXPECT_EQ(KRV::testing::live_entity_count(), before);
}

// Threads making entities into one stream at once, each then deleting what another made:
// the stream, the live set, the object ids and the memory pools stay consistent.
TEST_F(KrvCore, EntitiesMadeAndDeletedOnSeveralThreadsAtOnce) {
    HISTORY_STREAM* s = make_stream();
    // Set on the main thread, yet the entities made by the workers are expected in s, so the
    // default has to apply across threads.
    ZKI_HISTORY::set_default(s);
    std::size_t const before = KRV::testing::live_entity_count();
    constexpr int kThreads = 4;
    constexpr int kEach = 3000;
    // Sized before the threads start. Each one then appends to its own inner vector, so the test
    // needs no lock of its own.
    std::vector<std::vector<test_node*>> made(kThreads);
    // Runs work(t) on four threads and returns when they have finished. The threads hold go and
    // work by reference, which is valid because of the join before the return; t is copied, as the
    // loop goes on changing it.
    auto on_all_threads = [](auto const& work) {
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&go, &work, t] {
                while (!go.load()) std::this_thread::yield();
                work(t);
            });
        // Until now the threads wait in a loop, so they begin together and their work really
        // overlaps.
        go = true;
        for (std::thread& t : threads) t.join();
    };
    on_all_threads([&made](int t) {
        for (int i = 0; i < kEach; ++i) made[t].push_back(new test_node(t * kEach + i));
    });
    EXPECT_EQ(KRV::testing::live_entity_count(), before + kThreads * kEach);
    std::vector<ENTITY*> const listed = KRV::testing::entities_of(s);
    EXPECT_EQ(listed.size(), std::size_t(kThreads * kEach)) << "every entity once in the stream";
    // An id given to two entities would collapse in the set and leave it smaller than the list.
    std::set<unsigned long> ids;
    for (ENTITY* e : listed) ids.insert(e->object_id());
    EXPECT_EQ(ids.size(), listed.size()) << "object ids are distinct";

    on_all_threads([&made](int t) {
        // Thread t deletes what thread t + 1 made, and thread 3 what thread 0 made, so no thread
        // frees its own entities. The earlier join means the vectors are complete by now.
        for (test_node* n : made[(t + 1) % kThreads]) delete n;
    });
    for (auto const& nodes : made)
        for (test_node* n : nodes) EXPECT_FALSE(KRV::is_alive(n));
    EXPECT_EQ(KRV::testing::live_entity_count(), before);
    EXPECT_TRUE(KRV::testing::entities_of(s).empty());
    // Memory freed on other threads serves the next entities.
    std::vector<test_node*> again;
    for (int i = 0; i < kEach; ++i) again.push_back(new test_node(i));
    // If the pools had handed the same memory out twice, a later node would have overwritten an
    // earlier one's value.
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(again[i]->value(), i);
    EXPECT_EQ(KRV::testing::entities_of(s).size(), std::size_t(kEach));
    for (test_node* n : again) delete n;
}

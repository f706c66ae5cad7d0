/*
 * Pins down how KRVHistoryUtil, the deleter for bodies and the scope guard
 * KRVGlobalDataSaveRestore handle kernel history streams. The shared state is the kernel's default
 * stream, which receives newly built entities. A test makes a fresh stream the default, builds
 * blocks into it, runs one operation and then asks the kernel's testing functions which entities,
 * streams and calls are left. What replaces a lost default depends on the major version, which
 * must be set before the operation runs. Streams passed to Owned are cleared in TearDown, and
 * failures are injected by the name of a kernel function.
 */
#include <gvxkrv/KRVHistoryUtil.h>

#include <memory>
#include <stdexcept>

#include <gvx/Exception.h>
#include <krv/errors.h>
#include <krv/history.h>
#include <krv/topology.h>

#include "KernelTestFixture.h"
#include "kernel/KRVHistoryCleanup.h"

namespace {

using GVX::KRVBodyHistoryStreamDeleter;
using GVX::KRVGlobalDataSaveRestore;
using GVX::KRVHistoryUtil;
namespace kt = KRV::testing;

// Entities a block brings along: body, lump, shell, 6 faces with their loops and
// surfaces, 24 coedges, 12 edges with their curves, 8 vertices.
class HistoryTest : public KernelTest {
protected:
    // A fresh stream made the default, so each test owns what it builds.
    HISTORY_STREAM* UseFreshDefault() {
        HISTORY_STREAM* stream = nullptr;
        KRVHistoryUtil::CreateHistoryStream(stream);
        EXPECT_NE(stream, nullptr);
        // From here on MakeBlock puts its entities into this stream. The order of these calls in a
        // test thus decides which body lands in which stream.
        KRVHistoryUtil::SetActiveHistoryStream(stream);
        return stream;
    }

    void TearDown() override {
        KernelTest::TearDown();
        // Calls the kernel directly, since KRVHistoryUtil::Clear can throw when the default cannot
        // be switched. The outcome is dropped, so a refused clear does not fail the test.
        for (HISTORY_STREAM* stream : m_streams) static_cast<void>(ZKI_HISTORY::clear(stream, true));
    }

    // Cleared and freed at the end of the test.
    HISTORY_STREAM* Owned(HISTORY_STREAM* stream) {
        if (stream) m_streams.push_back(stream);
        return stream;
    }

    std::vector<HISTORY_STREAM*> m_streams;
};

// UseFreshDefault is left out on purpose of the counts: it would call set_default itself and spoil
// the expected zero.
TEST_F(HistoryTest, NullStreamAndNullBodyDoNothing) {
    KRVHistoryUtil::Clear(nullptr);
    KRVBodyHistoryStreamDeleter()(nullptr);
    GVX::ClearHistoryStreamNoThrow(nullptr);
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::clear"), 0);
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::set_default"), 0);
}

// Clearing the default switches it away first: to null from version 219 on,
// to a fresh stream on older kernels.
TEST_F(HistoryTest, ClearOfDefaultStreamByVersion) {
    // 218 and 219 are the two sides of the version limit, and 232 lies well above it.
    for (int major : {218, 219, 232}) {
        SCOPED_TRACE("major version " + std::to_string(major));
        kt::set_major_version(major);
        HISTORY_STREAM* stream = Owned(UseFreshDefault());
        BODY* body = MakeBlock(2, 3, 4);
        ASSERT_EQ(kt::stream_of(body), stream);
        // Taken once the fresh stream exists, so a difference afterwards comes from Clear alone.
        std::size_t const streamsBefore = kt::live_stream_count();

        KRVHistoryUtil::Clear(stream);

        EXPECT_FALSE(kt::is_alive(body));
        EXPECT_EQ(kt::entity_count(stream), 0u);
        HISTORY_STREAM* const now = kt::default_stream();
        EXPECT_NE(now, stream);
        if (major < 219) {
            EXPECT_NE(now, nullptr);
            EXPECT_TRUE(kt::is_live_stream(now));
            // One more, not the same number: the replacement is added and the cleared stream still
            // counts. Clear empties a stream but does not free it.
            EXPECT_EQ(kt::live_stream_count(), streamsBefore + 1);
            // Nobody else holds the replacement stream, so the test takes it over.
            Owned(now);
        } else {
            EXPECT_EQ(now, nullptr);
            EXPECT_EQ(kt::live_stream_count(), streamsBefore);
        }
    }
}

TEST_F(HistoryTest, ClearOfOtherStreamKeepsDefault) {
    HISTORY_STREAM* caller = Owned(UseFreshDefault());
    BODY* kept = MakeBlock(1, 1, 1);
    HISTORY_STREAM* temporary = Owned(UseFreshDefault());
    BODY* dropped = MakeBlock(1, 2, 3);
    // At this point `temporary` is the default. Switching back to `caller` makes it an ordinary
    // stream, which is the case under test.
    KRVHistoryUtil::SetActiveHistoryStream(caller);
    int const switchesBefore = kt::call_count("ZKI_HISTORY::set_default");

    KRVHistoryUtil::Clear(temporary);

    EXPECT_EQ(kt::default_stream(), caller);
    EXPECT_FALSE(kt::is_alive(dropped));
    EXPECT_TRUE(kt::is_alive(kept));
    // An equal count shows that the default was never touched, where the stream comparison alone
    // would also accept a switch away and back.
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::set_default"), switchesBefore);
}

TEST_F(HistoryTest, GuardWithoutDefaultByVersion) {
    for (int major : {218, 219}) {
        SCOPED_TRACE("major version " + std::to_string(major));
        kt::set_major_version(major);
        // The cast picks an overload: the function takes a stream or an entity, and a bare nullptr
        // would fit both.
        KRVHistoryUtil::SetActiveHistoryStream(static_cast<HISTORY_STREAM*>(nullptr));
        HISTORY_STREAM* inside = nullptr;
        {
            // Built while there is no default, so its destructor has to restore "none". Below
            // version 219 that gives a fresh live stream, and from 219 on it gives null.
            KRVGlobalDataSaveRestore guard;
            inside = Owned(UseFreshDefault());
        }
        HISTORY_STREAM* const restored = kt::default_stream();
        EXPECT_NE(restored, inside);
        if (major < 219) {
            EXPECT_NE(restored, nullptr);
            EXPECT_TRUE(kt::is_live_stream(restored));
            Owned(restored);
        } else {
            EXPECT_EQ(restored, nullptr);
        }
    }
}

TEST_F(HistoryTest, GuardRestoresDefaultWhenOperationThrows) {
    HISTORY_STREAM* caller = Owned(UseFreshDefault());
    HISTORY_STREAM* work = Owned(UseFreshDefault());
    BODY* body = MakeBlock(1, 1, 1);
    // The guard in the block below remembers `caller`. Making the body's stream active then moves
    // the default to `work`, and unwinding has to bring it back.
    KRVHistoryUtil::SetActiveHistoryStream(caller);

    EXPECT_THROW(
        {
            KRVGlobalDataSaveRestore guard;
            KRVHistoryUtil::SetActiveHistoryStream(body);
            ASSERT_EQ(kt::default_stream(), work);
            throw std::runtime_error("operation failed");
        },
        std::runtime_error);
    EXPECT_EQ(kt::default_stream(), caller);
}

// Restoring is checked with policy 1: a refused restore reaches the hook and
// never throws, even during unwinding.
TEST_F(HistoryTest, GuardRestoreFailureOnlyAsserts) {
    HISTORY_STREAM* caller = Owned(UseFreshDefault());
    {
        KRVGlobalDataSaveRestore guard;
        Owned(UseFreshDefault());
        // Injected after the inner stream became the default, because UseFreshDefault needs
        // set_default to work.
        kt::inject_fault("ZKI_HISTORY::set_default", KRV::err::stream_not_found);
        EXPECT_NO_THROW(guard.RestoreToDefault());
        EXPECT_EQ(AssertReports(), 1u);
    }
    // The destructor tries again although RestoreToDefault already ran, and the second refusal
    // adds the second report.
    EXPECT_EQ(AssertReports(), 2u);
    kt::clear_faults();
    // Both tries were refused, so the inner stream is still the default.
    EXPECT_NE(kt::default_stream(), caller);
}

TEST_F(HistoryTest, RestoreToDefaultCanRunTwice) {
    HISTORY_STREAM* caller = Owned(UseFreshDefault());
    KRVGlobalDataSaveRestore guard;
    Owned(UseFreshDefault());
    guard.RestoreToDefault();
    EXPECT_EQ(kt::default_stream(), caller);
    Owned(UseFreshDefault());
    // The guard keeps the remembered stream after the first restore, so it can undo a later switch
    // as well.
    guard.RestoreToDefault();
    EXPECT_EQ(kt::default_stream(), caller);
}

TEST_F(HistoryTest, SeparateStreamsForThreeBodies) {
    HISTORY_STREAM* shared = Owned(UseFreshDefault());
    BODY* bodies[] = {MakeBlock(1, 1, 1), MakeBlock(1, 2, 1), MakeBlock(2, 2, 2)};
    // Blocks have the same number of entities whatever their size, so a third of the stream
    // belongs to each body. With 77 entities a block, 231 / 3 gives 77; the next line makes sure
    // that nothing remains.
    std::size_t const perBody = kt::entity_count(shared) / 3;
    ASSERT_EQ(kt::entity_count(shared), 3 * perBody);

    // A separate array is needed because an array of BODY pointers does not convert to a pointer
    // to ENTITY pointers.
    ENTITY* entities[] = {bodies[0], bodies[1], bodies[2]};
    KRVHistoryUtil::CreateSeparateHistoryStream(3, entities);

    // New streams were created, yet the caller's default is unchanged, although it is empty now.
    EXPECT_EQ(kt::default_stream(), shared);
    EXPECT_EQ(kt::entity_count(shared), 0u);
    HISTORY_STREAM* streams[3];
    for (int i = 0; i < 3; ++i) {
        streams[i] = Owned(kt::stream_of(bodies[i]));
        ASSERT_NE(streams[i], nullptr);
        EXPECT_NE(streams[i], shared);
        // The whole body moved, not only its top entity.
        EXPECT_EQ(kt::entity_count(streams[i]), perBody);
        EXPECT_EQ(kt::stream_of(bodies[i]->lump()->shell()->face()), streams[i]);
    }
    EXPECT_NE(streams[0], streams[1]);
    EXPECT_NE(streams[1], streams[2]);
    EXPECT_NE(streams[0], streams[2]);
    // All three bodies move in a single kernel call, not one call for each body.
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::move_entities"), 1);
}

TEST_F(HistoryTest, SeparateAndMergeWithNothingCreateNothing) {
    std::size_t const streamsBefore = kt::live_stream_count();
    // Only compared, never dereferenced. A null start value could not show the difference between
    // an `out` left alone and an `out` set to null.
    HISTORY_STREAM* const sentinel = reinterpret_cast<HISTORY_STREAM*>(0x10);
    HISTORY_STREAM* out = sentinel;
    ENTITY* none[1] = {nullptr};

    KRVHistoryUtil::CreateSeparateHistoryStream(0, none);
    KRVHistoryUtil::CreateSeparateHistoryStream(1, nullptr);
    KRVHistoryUtil::MergeHistoryStreams(0, none, out);
    KRVHistoryUtil::MergeHistoryStreams(1, nullptr, out);

    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(kt::live_stream_count(), streamsBefore);
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::create"), 0);
    // A count of zero or a null array ends the call before a stream is made or the default is
    // touched.
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::set_default"), 0);
}

TEST_F(HistoryTest, MergeJoinsStreamsIntoNewDefault) {
    HISTORY_STREAM* first = Owned(UseFreshDefault());
    BODY* a = MakeBlock(1, 1, 1);
    HISTORY_STREAM* second = Owned(UseFreshDefault());
    BODY* b = MakeBlock(2, 1, 1);
    // Counts everything in both streams, so the check at the end shows that faces, edges and the
    // rest moved along with the two bodies.
    std::size_t const total = kt::entity_count(first) + kt::entity_count(second);

    ENTITY* entities[] = {a, b};
    HISTORY_STREAM* merged = nullptr;
    KRVHistoryUtil::MergeHistoryStreams(2, entities, merged);
    Owned(merged);

    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(kt::default_stream(), merged);
    EXPECT_EQ(kt::stream_of(a), merged);
    EXPECT_EQ(kt::stream_of(b), merged);
    EXPECT_EQ(kt::entity_count(merged), total);
}

TEST_F(HistoryTest, RefusedDefaultThrows) {
    HISTORY_STREAM* caller = Owned(UseFreshDefault());
    BODY* body = MakeBlock(1, 1, 1);
    kt::inject_fault("ZKI_HISTORY::set_default", KRV::err::stream_not_found);

    // Runs one call and expects the injected error number in the exception. ADD_FAILURE records a
    // missing exception and lets the remaining calls run.
    auto expectRefusal = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (GVX::KRVException const& e) {
            EXPECT_EQ(e.KRVErrorNumber(), KRV::err::stream_not_found);
        }
    };
    expectRefusal([&] { KRVHistoryUtil::SetActiveHistoryStream(body); });
    expectRefusal([&] { KRVHistoryUtil::SetActiveHistoryStream(static_cast<HISTORY_STREAM*>(nullptr)); });
    HISTORY_STREAM* merged = nullptr;
    ENTITY* entities[] = {body};
    expectRefusal([&] { KRVHistoryUtil::MergeHistoryStreams(1, entities, merged); });
    // Works whether or not the refused merge had filled `merged` before it threw, since Owned
    // ignores null.
    Owned(merged);
    EXPECT_EQ(kt::default_stream(), caller);
}

// A failed creation leaves null in `out`, never the stream it held before: a
// merge must not join the entities into an earlier stream of the caller.
TEST_F(HistoryTest, FailedCreationLeavesNullStream) {
    HISTORY_STREAM* earlier = Owned(UseFreshDefault());
    BODY* body = MakeBlock(1, 1, 1);
    // Makes another stream the default, so that `earlier` is reachable only through `out` and the
    // body.
    Owned(UseFreshDefault());
    kt::inject_fault("ZKI_HISTORY::create", KRV::err::failed);

    HISTORY_STREAM* out = earlier;
    KRVHistoryUtil::CreateHistoryStream(out);
    EXPECT_EQ(out, nullptr);
    // A failed creation is reported and does not throw, so callers have to test the stream for
    // null.
    EXPECT_EQ(AssertReports(), 1u);

    out = earlier;
    ENTITY* entities[] = {body};
    KRVHistoryUtil::MergeHistoryStreams(1, entities, out);
    EXPECT_EQ(out, nullptr);
    // The merge carries on with the null stream: it makes null the default and takes the body out
    // of `earlier`.
    EXPECT_EQ(kt::default_stream(), nullptr);
    EXPECT_NE(kt::stream_of(body), earlier);
    kt::clear_faults();
    // The body has left `earlier`, so clearing that stream in TearDown would not reach it and it
    // is deleted by hand.
    EXPECT_TRUE(KRV::delete_entity_tree(body).ok());
}

// A failed lookup reaches the hook and leaves null as the stream to make default.
TEST_F(HistoryTest, FailedLookupSetsNullDefault) {
    Owned(UseFreshDefault());
    BODY* body = MakeBlock(1, 1, 1);
    kt::inject_fault("ZKI_HISTORY::get_history_from_entity", KRV::err::failed);

    KRVHistoryUtil::SetActiveHistoryStream(body);

    // One report and no exception, unlike a refused set_default, which throws.
    EXPECT_EQ(AssertReports(), 1u);
    EXPECT_EQ(kt::default_stream(), nullptr);
}

TEST_F(HistoryTest, DeleterClearsEveryEntityOfTheBodysStream) {
    std::size_t const liveBefore = kt::live_entity_count();
    HISTORY_STREAM* caller = Owned(UseFreshDefault());
    HISTORY_STREAM* work = Owned(UseFreshDefault());
    BODY* sibling = MakeBlock(3, 3, 3);
    {
        // Built while `work` is still the default, so it shares that stream with `sibling`. The
        // deleter clears the whole stream, which is why the sibling dies too: a body held this way
        // needs a stream of its own if others are to survive.
        std::unique_ptr<BODY, KRVBodyHistoryStreamDeleter> owned(MakeBlock(2, 3, 4));
        // Moves the default off the body's stream, so the deleter has no need to switch it and
        // `caller` stays the default.
        KRVHistoryUtil::SetActiveHistoryStream(caller);
        EXPECT_GT(kt::live_entity_count(), liveBefore);
    }
    EXPECT_FALSE(kt::is_alive(sibling));
    EXPECT_EQ(kt::entity_count(work), 0u);
    EXPECT_EQ(kt::live_entity_count(), liveBefore);
    EXPECT_EQ(kt::default_stream(), caller);
}

// Clean-up never throws: a refused switch away from the body's stream (it is
// the default) reaches the hook, and the stream is still cleared. A direct
// Clear keeps its contract and throws, leaving the stream as it was.
TEST_F(HistoryTest, CleanupSurvivesRefusedSwitch) {
    HISTORY_STREAM* work = Owned(UseFreshDefault());
    BODY* cleared = MakeBlock(1, 1, 1);
    kt::inject_fault("ZKI_HISTORY::set_default", KRV::err::stream_not_found);

    EXPECT_THROW(KRVHistoryUtil::Clear(work), GVX::KRVException);
    EXPECT_TRUE(kt::is_alive(cleared));
    // The switch comes before the clear, so a refusal stops Clear while the body is still whole.
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::clear"), 0);

    // Drops whatever the throwing Clear reported, so that the count below belongs to the deleter
    // alone.
    GVX::AssertOption::ResetReports();
    EXPECT_NO_THROW(KRVBodyHistoryStreamDeleter()(cleared));
    EXPECT_EQ(AssertReports(), 1u);
    EXPECT_FALSE(kt::is_alive(cleared));
    EXPECT_EQ(kt::entity_count(work), 0u);
    // Emptied but not freed, so the clear in TearDown still has a valid stream to work on.
    EXPECT_TRUE(kt::is_live_stream(work));
}

// A body whose stream cannot be found is left alive.
TEST_F(HistoryTest, DeleterLeavesBodyWithoutStream) {
    // With no default a new body belongs to no stream, and the deleter has nothing to clear.
    KRVHistoryUtil::SetActiveHistoryStream(static_cast<HISTORY_STREAM*>(nullptr));
    BODY* pooled = MakeBlock(1, 1, 1);
    ASSERT_EQ(kt::stream_of(pooled), nullptr);

    KRVBodyHistoryStreamDeleter()(pooled);

    EXPECT_TRUE(kt::is_alive(pooled));
    EXPECT_EQ(kt::call_count("ZKI_HISTORY::clear"), 0);
    // No stream owns this body, so neither the deleter nor TearDown removes it.
    EXPECT_TRUE(KRV::delete_entity_tree(pooled).ok());
}

}  // namespace

/*
 * Follows errors and warnings from the throw to the record: exceptions are cloned or wrapped in
 * events, events are posted to a manager, and a recorder keeps clones that the tests read back.
 * Several tests destroy the source first, so a copy that still pointed at it would read freed
 * memory. The assertion switch and its report counter are static state, so their test clears the
 * counter and puts the switch back before it ends.
 */
#include <gvx/Assert.h>
#include <gvx/Events.h>
#include <gvx/Exception.h>

#include "support/RecordingEventManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace GVX;
using GVXTest::RecordingEventManager;

TEST(Exceptions, KRVExceptionIsCaughtAsFrameworkException) {
    try {
        KRVException e;
        e.SetKRVErrorNumber(115044);
        // Thrown as the derived type and caught by reference to the base, so nothing is sliced off
        // and the dynamic_cast below can still reach the number.
        throw e;
    } catch (Exception const& caught) {
        auto const* krv = dynamic_cast<KRVException const*>(&caught);
        ASSERT_NE(krv, nullptr);
        EXPECT_EQ(krv->KRVErrorNumber(), 115044);
        // No text was set: it is formed from the number, so 115044 yields "KRV error number
        // 115044".
        EXPECT_EQ(caught.Text(), "KRV error number 115044");
    }
    KRVException fresh;
    EXPECT_EQ(fresh.KRVErrorNumber(), 0);
}

TEST(Exceptions, CloneKeepsTypeTextAndReporter) {
    GeneralException e("Exceptions caught in MeshConverterImpl::ToRIvidav.");
    e.SetReporter(kComponentRoleConverter);
    // Clone returns a base pointer, so the cast below proves that the copy has the derived type
    // and is not a plain Exception.
    std::unique_ptr<Exception> const copy = e.Clone();
    ASSERT_NE(dynamic_cast<GeneralException const*>(copy.get()), nullptr);
    EXPECT_EQ(copy->Text(), e.Text());
    EXPECT_EQ(copy->Reporter(), kComponentRoleConverter);
}

TEST(Events, ExceptionEventOwnsACopyOfTheException) {
    std::unique_ptr<ExceptionEvent> event;
    {
        KRVException e;
        e.SetKRVErrorNumber(114023);
        e.SetReporter(kComponentRoleReader);
        event = std::make_unique<ExceptionEvent>(ExceptionEvent::kExceptionAborted, e);
    }  // the exception is gone; the event must not depend on it
    // kExceptionAborted has the value 2, the same event type that other tests here pass as a bare
    // number.
    EXPECT_EQ(event->Type(), 2);
    EXPECT_EQ(event->Category(), kEventCategoryException);
    EXPECT_EQ(event->KRVErrorNumber(), 114023);
    // The event was given no role of its own; it takes the reporter set on the exception.
    EXPECT_EQ(event->Role(), kComponentRoleReader);
    EXPECT_EQ(event->Text(), UTF16String("KRV error number 114023"));

    std::unique_ptr<ExceptionEvent> const clone(event->Clone());
    // The first event goes before the clone is read, so the clone must hold its own exception and
    // not share the one inside the original.
    event.reset();
    EXPECT_EQ(clone->KRVErrorNumber(), 114023);
    EXPECT_NE(dynamic_cast<KRVException const*>(&clone->GetException()), nullptr);

    // The temporary exception dies at the end of this declaration, so the text read below comes
    // from the event's copy. An exception of a type without a KRV number gives 0.
    ExceptionEvent const general(2, GeneralException("bad profile"));
    EXPECT_EQ(general.KRVErrorNumber(), 0);
    EXPECT_EQ(UTF8String(general.Text()), "bad profile");
}

TEST(Events, WarningCloneIsIndependent) {
    auto* warning = new GeneralWarningEvent(kComponentRoleWriter, UTF16String(u"\u00C4nderung"));
    std::unique_ptr<Event> const clone(warning->Clone());
    delete warning;
    EXPECT_EQ(clone->Role(), kComponentRoleWriter);
    EXPECT_EQ(clone->Text(), UTF16String(u"\u00C4nderung"));
    EXPECT_EQ(clone->Category(), kEventCategoryWarning);
}

TEST(AssertHook, CountsReportsOnlyWhileEnabled) {
    bool const wasEnabled = AssertOption::IsAssertEnabled();
    EXPECT_TRUE(wasEnabled);  // enabled when the library is loaded
    AssertOption::ResetReports();

    if (AssertOption::IsAssertEnabled()) {
        AssertMutexLockGuard guard;
        AssertOption::Report("first check");
    }
    EXPECT_EQ(AssertOption::ReportCount(), 1u);
    EXPECT_EQ(AssertOption::LastReport(), "first check");

    AssertOption::SetAssertEnabled(false);
    EXPECT_FALSE(AssertOption::IsAssertEnabled());
    // Report looks at the switch itself, so even a caller that skips the IsAssertEnabled test
    // changes neither the count nor the last text.
    AssertOption::Report("ignored");
    EXPECT_EQ(AssertOption::ReportCount(), 1u);
    EXPECT_EQ(AssertOption::LastReport(), "first check");

    AssertOption::SetAssertEnabled(true);
    {
        // A check failing while a report is made takes the lock again.
        AssertMutexLockGuard outer;
        AssertMutexLockGuard inner;
        AssertOption::Report(nullptr);
    }
    // A null message still counts as a report: the total goes from 1 to 2, with "ignored" left
    // out.
    EXPECT_EQ(AssertOption::ReportCount(), 2u);
    AssertOption::ResetReports();
    EXPECT_EQ(AssertOption::ReportCount(), 0u);
    AssertOption::SetAssertEnabled(wasEnabled);
}

// The poster owns the event and deletes it right after the call; the recorder
// keeps clones, in order, with role, type and text.
TEST(RecordingEventManager, KeepsClonesOfWhatWasPosted) {
    RecordingEventManager recorder;
    EventManager const* manager = &recorder;
    {
        auto warning = std::make_unique<GeneralWarningEvent>(kComponentRoleConverter, UTF16String("w\xC3\xA4rn"));
        manager->PostWarningEvent(warning.get());
    }
    {
        KRVException e;
        e.SetKRVErrorNumber(7);
        auto event = std::make_unique<ExceptionEvent>(2, e);
        manager->PostExceptionEvent(event.get());
    }
    // A null event counts as a call but leaves no record, hence two warning calls below against a
    // single recorded warning text.
    manager->PostWarningEvent(nullptr);

    // Taken by value, so the Clear further down does not empty this list while it is in use.
    auto const records = recorder.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].slot, RecordingEventManager::Slot::Warning);
    EXPECT_EQ(records[0].role, kComponentRoleConverter);
    EXPECT_EQ(records[0].text, "w\xC3\xA4rn");
    // A warning is recorded with its category value as its type, while the exception record keeps
    // the event type it was built with, 2.
    EXPECT_EQ(records[0].type, kEventCategoryWarning);
    EXPECT_EQ(records[1].slot, RecordingEventManager::Slot::Exception);
    EXPECT_EQ(records[1].type, 2);
    EXPECT_EQ(records[1].krvErrorNumber, 7);
    EXPECT_EQ(records[1].text, "KRV error number 7");
    ASSERT_NE(records[1].event, nullptr);
    EXPECT_EQ(records[1].event->Category(), kEventCategoryException);

    EXPECT_EQ(recorder.CallCount(RecordingEventManager::Slot::Warning), 2u);
    EXPECT_EQ(recorder.CallCount(RecordingEventManager::Slot::Exception), 1u);
    EXPECT_EQ(recorder.CallCount(RecordingEventManager::Slot::Event), 0u);
    EXPECT_EQ(recorder.WarningTexts(), std::vector<std::string>{"w\xC3\xA4rn"});
    EXPECT_EQ(recorder.ExceptionTexts(), std::vector<std::string>{"KRV error number 7"});

    recorder.Clear();
    EXPECT_TRUE(recorder.Records().empty());
    EXPECT_EQ(recorder.TotalCallCount(), 0u);
}

TEST(RecordingEventManager, ThrowsWhenToldTo) {
    RecordingEventManager recorder;
    GeneralWarningEvent warning(kComponentRoleUnspecified, UTF16String("lost"));
    recorder.ThrowOnNextPost("manager down");
    try {
        recorder.PostWarningEvent(&warning);
        FAIL() << "the post did not throw";
    } catch (GeneralException const& e) {
        EXPECT_EQ(e.Text(), "manager down");
    }
    EXPECT_TRUE(recorder.Records().empty());
    // A refused post is counted both as a call and as a throw, yet nothing is recorded.
    EXPECT_EQ(recorder.CallCount(RecordingEventManager::Slot::Warning), 1u);
    EXPECT_EQ(recorder.ThrowCount(), 1u);

    recorder.PostWarningEvent(&warning);  // only the next post was refused
    EXPECT_EQ(recorder.Warnings().size(), 1u);

    recorder.ThrowOnEveryPost(true);
    ExceptionEvent event(2, GeneralException("x"));
    EXPECT_THROW(recorder.PostExceptionEvent(&event), GeneralException);
    EXPECT_THROW(recorder.PostExceptionEvent(&event), GeneralException);
    recorder.ThrowOnEveryPost(false);
    recorder.PostExceptionEvent(&event);
    EXPECT_EQ(recorder.Exceptions().size(), 1u);
    // One throw from the single refusal plus two while every post was refused make 3; the
    // successful posts add none.
    EXPECT_EQ(recorder.ThrowCount(), 3u);
}

}  // namespace

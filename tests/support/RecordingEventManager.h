#pragma once

#include <gvx/Events.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GVXTest {

// An EventManager for tests. It keeps a clone of every event posted to it (the
// poster deletes the original right after the call), the role, the event type
// and the text in UTF-8, in posting order, and counts the calls of each of the
// five operations. It can be told to throw a GVX::GeneralException instead of
// taking the next post (or every post); such a call is counted but records
// nothing. A null event is counted and records nothing.
class RecordingEventManager : public GVX::EventManager {
public:
    enum class Slot { Event, Info, Error, Warning, Exception };

    struct Record {
        Slot slot;
        GVX::ComponentRoleEnum role;
        // ExceptionEvent::Type() for exception events, the category otherwise.
        int type;
        std::string text;            // the event's text converted to UTF-8
        int krvErrorNumber;          // of the exception of an exception event, else 0
        std::shared_ptr<GVX::Event const> event;  // the clone
    };

    RecordingEventManager() = default;
    ~RecordingEventManager() override;

    void PostEvent(GVX::Event* event) const override;
    void PostInfoEvent(GVX::GeneralInfoEvent* event) const override;
    void PostErrorEvent(GVX::GeneralErrorEvent* event) const override;
    void PostWarningEvent(GVX::GeneralWarningEvent* event) const override;
    void PostExceptionEvent(GVX::ExceptionEvent* event) const override;

    // The next post throws GVX::GeneralException(text) instead of recording.
    void ThrowOnNextPost(std::string text = "RecordingEventManager: post refused");
    // Every post throws until switched off.
    void ThrowOnEveryPost(bool on, std::string text = "RecordingEventManager: post refused");

    std::vector<Record> Records() const;
    std::vector<Record> Warnings() const;
    std::vector<Record> Exceptions() const;
    std::vector<std::string> WarningTexts() const;
    std::vector<std::string> ExceptionTexts() const;

    // Calls of one operation, null events and refused posts included.
    std::size_t CallCount(Slot slot) const;
    std::size_t TotalCallCount() const;
    std::size_t ThrowCount() const;

    // Forgets records and counts; the throw settings stay.
    void Clear();

private:
    void Take(Slot slot, GVX::Event const* event) const;

    mutable std::mutex m_mutex;
    mutable std::vector<Record> m_records;
    mutable std::size_t m_calls[5] = {0, 0, 0, 0, 0};
    mutable std::size_t m_throws = 0;
    mutable bool m_throwNext = false;
    bool m_throwAlways = false;
    std::string m_throwText;
};

}  // namespace GVXTest

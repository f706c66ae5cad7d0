/*
 * Funnels the five posting operations into Take, which counts the call, then either throws or
 * appends a record. Queries return copies made under the same mutex that guards posting, so a
 * caller can go through its result while other threads post. The posting methods are const, so the
 * state they change is mutable. Counts and records differ on purpose: after one null post and one
 * refused post, two calls and one throw are counted, but there are no records.
 */
#include "support/RecordingEventManager.h"

#include <gvx/Exception.h>

namespace GVXTest {

RecordingEventManager::~RecordingEventManager() = default;

void RecordingEventManager::PostEvent(GVX::Event* event) const { Take(Slot::Event, event); }

void RecordingEventManager::PostInfoEvent(GVX::GeneralInfoEvent* event) const { Take(Slot::Info, event); }

void RecordingEventManager::PostErrorEvent(GVX::GeneralErrorEvent* event) const { Take(Slot::Error, event); }

void RecordingEventManager::PostWarningEvent(GVX::GeneralWarningEvent* event) const { Take(Slot::Warning, event); }

void RecordingEventManager::PostExceptionEvent(GVX::ExceptionEvent* event) const { Take(Slot::Exception, event); }

void RecordingEventManager::Take(Slot slot, GVX::Event const* event) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counted before the throw and null checks, so refused and null posts are included.
    ++m_calls[static_cast<int>(slot)];
    if (m_throwNext || m_throwAlways) {
        // The one-shot request is used up by whichever post comes first, even when every post is
        // set to throw.
        m_throwNext = false;
        ++m_throws;
        // Copied while locked, because another thread may replace the text once the lock is
        // released.
        std::string const text = m_throwText;
        lock.unlock();
        throw GVX::GeneralException(GVX::UTF8String(text));
    }
    if (!event) return;
    Record r{slot, event->Role(), static_cast<int>(event->Category()), GVX::UTF8String(event->Text()).Str(), 0,
             std::shared_ptr<GVX::Event const>(event->Clone())};
    // Decided by the event's real class, not the slot: an ExceptionEvent sent through PostEvent
    // also gets its exception type and error number here.
    if (auto const* ex = dynamic_cast<GVX::ExceptionEvent const*>(event)) {
        r.type = ex->Type();
        r.krvErrorNumber = ex->KRVErrorNumber();
    }
    m_records.push_back(std::move(r));
}

void RecordingEventManager::ThrowOnNextPost(std::string text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_throwNext = true;
    m_throwText = std::move(text);
}

// Shares one text with ThrowOnNextPost, so the later call of the two sets the message for both.
void RecordingEventManager::ThrowOnEveryPost(bool on, std::string text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_throwAlways = on;
    m_throwText = std::move(text);
}

std::vector<RecordingEventManager::Record> RecordingEventManager::Records() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<RecordingEventManager::Record> RecordingEventManager::Warnings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Record> out;
    for (Record const& r : m_records)
        if (r.slot == Slot::Warning) out.push_back(r);
    return out;
}

std::vector<RecordingEventManager::Record> RecordingEventManager::Exceptions() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Record> out;
    for (Record const& r : m_records)
        if (r.slot == Slot::Exception) out.push_back(r);
    return out;
}

std::vector<std::string> RecordingEventManager::WarningTexts() const {
    std::vector<std::string> out;
    // No lock is taken here: Warnings() locks the mutex itself, and std::mutex must not be locked
    // twice by one thread.
    for (Record const& r : Warnings()) out.push_back(r.text);
    return out;
}

std::vector<std::string> RecordingEventManager::ExceptionTexts() const {
    std::vector<std::string> out;
    for (Record const& r : Exceptions()) out.push_back(r.text);
    return out;
}

std::size_t RecordingEventManager::CallCount(Slot slot) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls[static_cast<int>(slot)];
}

std::size_t RecordingEventManager::TotalCallCount() const {
    // One lock spans the whole sum, so no post can slip in between two slots.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t total = 0;
    for (std::size_t c : m_calls) total += c;
    return total;
}

std::size_t RecordingEventManager::ThrowCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_throws;
}

void RecordingEventManager::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    for (std::size_t& c : m_calls) c = 0;
    m_throws = 0;
}

}  // namespace GVXTest

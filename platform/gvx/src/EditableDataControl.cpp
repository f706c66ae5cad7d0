// Getter control of the editable data classes.
#include <gvx/EditableDataControl.h>

#include <atomic>

namespace GVX {

namespace {
// Answers getter calls with a status set per getter name and, while recording is on, counts and
// logs them. SetStatus fills a Record, Answer looks the getter up in it, and CallCount and CallLog
// read back what Answer noted. The Record is made on first need and shared by threads under its
// own mutex. The recording switch is one for the whole process.
std::atomic<bool> g_recording{true};
}  // namespace

// The mutex guards the other fields. A getter missing from status answers kDataSuccess.
struct EditableDataControl::Record {
    std::mutex mutex;
    std::map<std::string, DataReturnCodeEnum> status;
    std::map<std::string, int> counts;
    std::vector<std::string> log;
    UTF8String id;
    UTF16String name;
};

void EditableDataControl::SetCallRecording(bool on) { g_recording.store(on, std::memory_order_relaxed); }

// Const getters may land here, so two threads can both build a Record. The exchange lets one win;
// the loser deletes its own and uses the winner's, which the failed exchange left in expected.
EditableDataControl::Record& EditableDataControl::Own() const {
    if (Record* known = Find()) return *known;
    Record* made = new Record;
    Record* expected = nullptr;
    if (m_record.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return *made;
    delete made;  // another thread made it first
    return *expected;
}

// Statuses and the data id are copied; counters and the log stay with their object.
EditableDataControl::EditableDataControl(EditableDataControl const& other) : EditableDataControl() {
    *this = other;
}

EditableDataControl& EditableDataControl::operator=(EditableDataControl const& other) {
    if (this == &other) return *this;
    Record* const theirs = other.Find();
    if (!theirs) {
        // A source without a Record resets only what exists here, so no Record is made just to be
        // empty.
        if (Record* mine = Find()) {
            std::lock_guard<std::mutex> lock(mine->mutex);
            mine->status.clear();
            mine->id = UTF8String();
            mine->name = UTF16String();
        }
        m_hasStatus.store(false, std::memory_order_relaxed);
        return *this;
    }
    Record& mine = Own();
    // Both mutexes are taken together, so a = b and b = a on two threads cannot deadlock.
    std::scoped_lock lock(mine.mutex, theirs->mutex);
    mine.status = theirs->status;
    // Answer trusts this flag to skip the map, so it must change along with the map.
    m_hasStatus.store(!mine.status.empty(), std::memory_order_relaxed);
    mine.id = theirs->id;
    mine.name = theirs->name;
    return *this;
}

EditableDataControl::~EditableDataControl() { delete m_record.load(std::memory_order_relaxed); }

void EditableDataControl::SetStatus(std::string const& getter, DataReturnCodeEnum status) {
    Record& r = Own();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.status[getter] = status;
    m_hasStatus.store(true, std::memory_order_relaxed);
}

int EditableDataControl::CallCount(std::string const& getter) const {
    Record* const r = Find();
    if (!r) return 0;
    std::lock_guard<std::mutex> lock(r->mutex);
    auto it = r->counts.find(getter);
    return it == r->counts.end() ? 0 : it->second;
}

std::vector<std::string> EditableDataControl::CallLog() const {
    Record* const r = Find();
    if (!r) return {};
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->log;
}

void EditableDataControl::ClearCalls() {
    Record* const r = Find();
    if (!r) return;
    std::lock_guard<std::mutex> lock(r->mutex);
    r->counts.clear();
    r->log.clear();
}

void EditableDataControl::SetDataId(UTF8String const& id, UTF16String const& name) {
    Record& r = Own();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.id = id;
    r.name = name;
}

DataReturnCodeEnum EditableDataControl::Answer(char const* getter) const {
    bool const recording = g_recording.load(std::memory_order_relaxed);
    // With recording off and no status set, the call ends without a lock or a new Record.
    if (!recording && !m_hasStatus.load(std::memory_order_relaxed)) return kDataSuccess;
    Record& r = Own();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (recording) {
        ++r.counts[getter];
        r.log.emplace_back(getter);
    }
    if (r.status.empty()) return kDataSuccess;
    auto it = r.status.find(getter);
    return it == r.status.end() ? kDataSuccess : it->second;
}

DataReturnCodeEnum EditableDataControl::AnswerDataId(UTF8String& id, UTF16String& name) const {
    DataReturnCodeEnum status = Answer("DataId");
    if (status != kDataSuccess) return status;
    // Answer has already released the mutex, which is not recursive, so it can be locked again
    // here.
    if (Record* const r = Find()) {
        std::lock_guard<std::mutex> lock(r->mutex);
        id = r->id;
        name = r->name;
    } else {
        id = UTF8String();
        name = UTF16String();
    }
    return status;
}

}  // namespace GVX

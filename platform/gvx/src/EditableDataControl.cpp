// Getter control of the editable data classes.
#include <gvx/EditableDataControl.h>

#include <atomic>

namespace GVX {

namespace {
std::atomic<bool> g_recording{true};
}  // namespace

void EditableDataControl::SetCallRecording(bool on) { g_recording.store(on, std::memory_order_relaxed); }

EditableDataControl::EditableDataControl(EditableDataControl const& other) {
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_status = other.m_status;
    m_hasStatus.store(!m_status.empty(), std::memory_order_relaxed);
    m_id = other.m_id;
    m_name = other.m_name;
}

EditableDataControl& EditableDataControl::operator=(EditableDataControl const& other) {
    if (this == &other) return *this;
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_status = other.m_status;
    m_hasStatus.store(!m_status.empty(), std::memory_order_relaxed);
    m_id = other.m_id;
    m_name = other.m_name;
    return *this;
}

EditableDataControl::~EditableDataControl() = default;

void EditableDataControl::SetStatus(std::string const& getter, DataReturnCodeEnum status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status[getter] = status;
    m_hasStatus.store(true, std::memory_order_relaxed);
}

int EditableDataControl::CallCount(std::string const& getter) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_counts.find(getter);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<std::string> EditableDataControl::CallLog() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void EditableDataControl::ClearCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counts.clear();
    m_log.clear();
}

void EditableDataControl::SetDataId(UTF8String const& id, UTF16String const& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_id = id;
    m_name = name;
}

DataReturnCodeEnum EditableDataControl::Answer(char const* getter) const {
    if (!g_recording.load(std::memory_order_relaxed) && !m_hasStatus.load(std::memory_order_relaxed))
        return kDataSuccess;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (g_recording.load(std::memory_order_relaxed)) {
        ++m_counts[getter];
        m_log.emplace_back(getter);
    }
    if (m_status.empty()) return kDataSuccess;
    auto it = m_status.find(getter);
    return it == m_status.end() ? kDataSuccess : it->second;
}

DataReturnCodeEnum EditableDataControl::AnswerDataId(UTF8String& id, UTF16String& name) const {
    DataReturnCodeEnum status = Answer("DataId");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (status == kDataSuccess) {
        id = m_id;
        name = m_name;
    }
    return status;
}

}  // namespace GVX

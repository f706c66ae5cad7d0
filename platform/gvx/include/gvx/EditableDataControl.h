#pragma once
// Getter control shared by the editable data classes: programmable statuses,
// call counters and a call log per getter, and a settable data id.

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/String.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace GVX {

// Every getter of an editable data class calls Answer(name): it counts and logs
// the call and answers the status set for that getter (kDataSuccess by default).
class GVX_API EditableDataControl {
public:
    EditableDataControl() = default;
    EditableDataControl(EditableDataControl const& other);
    EditableDataControl& operator=(EditableDataControl const& other);
    virtual ~EditableDataControl();

    void SetStatus(std::string const& getter, DataReturnCodeEnum status);
    int CallCount(std::string const& getter) const;
    // Getter names in call order.
    std::vector<std::string> CallLog() const;
    void ClearCalls();

    void SetDataId(UTF8String const& id, UTF16String const& name = UTF16String());

    // Process-wide: whether getters count and log their calls (on by default). A
    // benchmark switches it off so that long runs do not grow the logs.
    static void SetCallRecording(bool on);

protected:
    DataReturnCodeEnum Answer(char const* getter) const;
    DataReturnCodeEnum AnswerDataId(UTF8String& id, UTF16String& name) const;

private:
    // Statuses, counters, the log and the data id: made when first needed, so that an
    // object nobody scripts or records carries one pointer instead of them all (a body
    // of ten thousand faces is a hundred thousand such objects).
    struct Record;
    Record& Own() const;
    Record* Find() const { return m_record.load(std::memory_order_acquire); }

    // Whether a status was ever set: with recording off, getters then answer without the lock.
    std::atomic<bool> m_hasStatus{false};
    mutable std::atomic<Record*> m_record{nullptr};
};

}  // namespace GVX

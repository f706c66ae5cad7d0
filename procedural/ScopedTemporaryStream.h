#pragma once
// Private: the temporary history stream of one call, made the default on creation and
// cleared on every way out. Declare it after the KRVGlobalDataSaveRestore scope, so the
// stream is cleared before the caller's default stream comes back.

#include <gvxkrv/KRVHistoryUtil.h>

class HISTORY_STREAM;

namespace GVX {

class ScopedTemporaryStream {
public:
    ScopedTemporaryStream() {
        KRVHistoryUtil::CreateHistoryStream(m_stream);
        KRVHistoryUtil::SetActiveHistoryStream(m_stream);
    }
    ~ScopedTemporaryStream() { KRVHistoryUtil::Clear(m_stream); }
    ScopedTemporaryStream(ScopedTemporaryStream const&) = delete;
    ScopedTemporaryStream& operator=(ScopedTemporaryStream const&) = delete;
    HISTORY_STREAM* get() const { return m_stream; }

private:
    HISTORY_STREAM* m_stream = nullptr;
};

}  // namespace GVX

#pragma once
// Private: the temporary history stream of one call, made the default on creation,
// cleared and freed on every way out (an emptied stream left behind would stay in the
// kernel's registry for good). Declare it after the KRVGlobalDataSaveRestore scope, so
// the stream is gone before the caller's default stream comes back.

#include <gvxkrv/KRVHistoryUtil.h>

#include "kernel/KRVHistoryCleanup.h"

class HISTORY_STREAM;

namespace GVX {

class ScopedTemporaryStream {
public:
    ScopedTemporaryStream() {
        KRVHistoryUtil::CreateHistoryStream(m_stream);
        KRVHistoryUtil::SetActiveHistoryStream(m_stream);
    }
    ~ScopedTemporaryStream() { ClearHistoryStreamNoThrow(m_stream, true); }
    ScopedTemporaryStream(ScopedTemporaryStream const&) = delete;
    ScopedTemporaryStream& operator=(ScopedTemporaryStream const&) = delete;
    HISTORY_STREAM* get() const { return m_stream; }

private:
    HISTORY_STREAM* m_stream = nullptr;
};

}  // namespace GVX

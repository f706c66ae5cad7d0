/*
 * Gathers streamed text in memory and passes it to a library callback on each flush. Four
 * accessors each pair one static buffer with one static stream: a plain and a mutex-carrying
 * stream for the output sink, and the same two for the log sink.
 */
#include "mesh/gridform/DebugStreams.h"

#include <string>

namespace gridform::debug {

DebugBuf::DebugBuf(gfdebug_TextCallback callback)
    : std::basic_stringbuf<char>(std::ios_base::in | std::ios_base::out), m_callback(callback) {}

DebugBuf::~DebugBuf() = default;

int DebugBuf::sync() {
    std::string const text = str();
    // The buffer is emptied before the callback runs, so text written from inside the callback is
    // kept for the next flush.
    str(std::string());
    if (m_callback != nullptr && !text.empty()) {
        m_callback(text.c_str());
    }
    return 0;
}

// Each buffer is made before its stream, so that the stream goes first at unload.

std::ostream& DebugOutStream() {
    static DebugBuf buffer(gfdebug_DebugStream_getOutCallback());
    static std::ostream stream(&buffer);
    return stream;
}

LockedDebugStream& LockedDebugOutStream() {
    static DebugBuf buffer(gfdebug_DebugStream_getOutCallback());
    static LockedDebugStream stream(&buffer);
    return stream;
}

std::ostream& DebugLogStream() {
    static DebugBuf buffer(gfdebug_DebugStream_getLogCallback());
    static std::ostream stream(&buffer);
    return stream;
}

LockedDebugStream& LockedDebugLogStream() {
    static DebugBuf buffer(gfdebug_DebugStream_getLogCallback());
    static LockedDebugStream stream(&buffer);
    return stream;
}

}  // namespace gridform::debug

#pragma once

// Debug streams of the T-spline client layer. Their buffers forward text to the
// library's output and log sinks when flushed. Each stream exists once per
// process, made on first use.

#include <gridform/gridform.h>

#include <mutex>
#include <ostream>
#include <sstream>

namespace gridform::debug {

// A string buffer that hands its text to a sink on every sync (flush) and then
// empties itself. Pending text is not forwarded at destruction.
class DebugBuf : public std::basic_stringbuf<char> {
public:
    // `callback` may be null: the buffer then only empties itself.
    explicit DebugBuf(gfdebug_TextCallback callback);
    ~DebugBuf() override;

    gfdebug_TextCallback Callback() const { return m_callback; }

protected:
    int sync() override;

private:
    gfdebug_TextCallback m_callback;
};

// A stream with a mutex beside it for writers that share it across threads.
struct LockedDebugStream {
    explicit LockedDebugStream(std::streambuf* buffer) : stream(buffer) {}

    std::ostream stream;
    std::mutex mutex;
};

// Each buffer takes the library's sink when the stream is first asked for.
std::ostream& DebugOutStream();
LockedDebugStream& LockedDebugOutStream();
std::ostream& DebugLogStream();
LockedDebugStream& LockedDebugLogStream();

}  // namespace gridform::debug

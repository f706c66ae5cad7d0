#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace GVXTest {

// Redirects a standard stream (std::cerr by default) into a buffer for its
// scope and restores the original buffer afterwards, also on exceptions.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& stream = std::cerr) : m_stream(stream), m_saved(stream.rdbuf(m_buffer.rdbuf())) {}
    ~StreamCapture() { m_stream.rdbuf(m_saved); }
    StreamCapture(StreamCapture const&) = delete;
    StreamCapture& operator=(StreamCapture const&) = delete;

    std::string Text() const { return m_buffer.str(); }
    void Clear() { m_buffer.str(std::string()); }

private:
    std::ostream& m_stream;
    std::ostringstream m_buffer;
    std::streambuf* m_saved;
};

}  // namespace GVXTest

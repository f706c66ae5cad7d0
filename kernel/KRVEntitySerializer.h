#pragma once
// KRVEntitySerializer: the byte stream the kernel saves into and restores from, over
// bytes held in memory (a GVX::UTF8String used as a byte string). Implemented in
// kernel/KRVEntitySerializer.cpp.

#include <cstddef>

#include <gvx/String.h>
#include <krv/save_restore.h>

namespace GVX {

class KRVEntitySerializer : public BinaryFile {
public:
    // Writes are gathered in a staging area of this size before they reach the data.
    static constexpr std::size_t kStagingSize = 10000;

    explicit KRVEntitySerializer(UTF8String const& data);
    ~KRVEntitySerializer() override;

    long tell_position() override;
    // A position at or past the end of the data (or below 0) leaves the read position.
    long seek_position(long position) override;
    // Copies at most what is left after the read position; fewer bytes than asked
    // tell the kernel the data ended.
    std::size_t read_raw(void* to, std::size_t n) override;
    void write_raw(void const* from, std::size_t n) override;

    // Appends the staged bytes to the data and answers a copy of it.
    UTF8String Data();
    // Appends the staged bytes to the data.
    void Flush();

private:
    std::size_t m_staged = 0;
    std::size_t m_readPosition = 0;
    char m_staging[kStagingSize];
    UTF8String m_data;
};

}  // namespace GVX

#pragma once
// Private: byte streams of the save code over a C file (std_file) and over memory
// (memory_file), and the UTF-16 path conversion (binary_file.cpp).

#include <cstdio>
#include <string>

#include "krv/save_restore.h"

namespace KRV::detail {

class std_file : public BinaryFile {
public:
    explicit std_file(FILE* f) : file_(f) {}
    long tell_position() override { return position_; }
    long seek_position(long position) override;
    std::size_t read_raw(void* to, std::size_t n) override;
    void write_raw(void const* from, std::size_t n) override;
    bool failed() const { return failed_; }

private:
    FILE* file_;
    long position_ = 0;
    bool failed_ = false;
};

// Bytes in memory: the payload is built here before the header is written.
class memory_file : public BinaryFile {
public:
    memory_file() = default;
    explicit memory_file(std::string data) : data_(std::move(data)) {}
    long tell_position() override { return static_cast<long>(position_); }
    long seek_position(long position) override;
    std::size_t read_raw(void* to, std::size_t n) override;
    void write_raw(void const* from, std::size_t n) override;
    std::string const& data() const { return data_; }

private:
    std::string data_;
    std::size_t position_ = 0;
};

bool utf16_to_utf8(char16_t const* s, std::string& out);

}  // namespace KRV::detail

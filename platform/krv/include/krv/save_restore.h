#pragma once
// Saving and restoring models: the byte-stream interfaces (FileInterface, BinaryFile),
// ZKI_SAVE and ZKI_RESTORE, and the kernel's wide-path file open and close.
//
// Save format (platform's choice), written strictly in order through the four raw
// operations of a FileInterface:
//   magic "KRVB" (binary) or "KRVT" (text), then the header: product id, scale (model
//   unit in millimetres), major, minor and point version, the payload length and its
//   checksum (64-bit FNV-1a); then the payload: the saved entities in list order
//   (bodies with their transform; edges with their curve's kernel data), every
//   attribute of their topology keyed by its place in the geometry, and the geometry
//   itself as one length-prefixed block in the geometry engine's own format.
// Binary values are little-endian; the text form writes the same values as
// space-separated tokens (texts as "length:bytes").
//
// Restore checks everything before it makes an entity: a short read, a bad magic, a
// length past the data, a checksum mismatch or undecodable geometry fail with
// KRV::err::restore_bad_data; a version outside the supported range with
// KRV::err::restore_version; data saved by a product whose id does not start with
// "GVX" with KRV::err::restore_insecure unless set_allow_insecure_restore(1) was
// called. Nothing is read past what the raw read hands over.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "krv/containers.h"
#include "krv/outcome.h"

class ENTITY;

// The four raw operations the kernel's typed I/O runs on. Writes are sequential and
// do not move the read position.
class FileInterface {
public:
    virtual ~FileInterface() = default;
    // The read position.
    virtual long tell_position() = 0;
    // Moves the read position; answers the requested position.
    virtual long seek_position(long position) = 0;
    // Copies up to n bytes to `to` and answers how many it copied: fewer than n only
    // at the end of the data (then the restore fails).
    virtual std::size_t read_raw(void* to, std::size_t n) = 0;
    virtual void write_raw(void const* from, std::size_t n) = 0;
};

// A byte stream for the kernel's save and restore: the kernel's typed reads and
// writes over a subclass's raw operations.
class BinaryFile : public FileInterface, public KRV::KRV_heap {
public:
    ~BinaryFile() override = default;

    // Typed I/O (the kernel's own). Reads answer false on a short or malformed read.
    void write_integer(std::int64_t v);
    void write_real(double v);
    void write_text(std::string const& s);
    bool read_integer(std::int64_t& v);
    bool read_real(double& v);
    // A text of at most max_length bytes.
    bool read_text(std::string& s, std::size_t max_length);
    // Exactly n raw bytes.
    void write_bytes(void const* from, std::size_t n) { write_raw(from, n); }
    bool read_bytes(void* to, std::size_t n) { return read_raw(to, n) == n; }

    // The text form writes values as tokens.
    bool text_mode() const { return text_; }
    void set_text_mode(bool text) { text_ = text; }

protected:
    BinaryFile() = default;

private:
    bool read_token(std::string& token);
    bool text_ = false;
};

class ZKI_SAVE {
public:
    // Stream form: binary save into `file` with the header values given.
    ZKI_SAVE(BinaryFile* file, char const* product_id, double scale, int major, int minor, int point,
             bool unused);
    // File form: text or binary save into an open file (version: the current major
    // until set_file_version).
    ZKI_SAVE(FILE* file, bool as_text, char const* product_id, double scale, int major, int minor, int point,
             bool unused);
    ~ZKI_SAVE();
    ZKI_SAVE(ZKI_SAVE const&) = delete;
    ZKI_SAVE& operator=(ZKI_SAVE const&) = delete;

    // A version that valid_save_file_version rejects fails with KRV::err::restore_version.
    // "ZKI_SAVE::set_file_version"
    outcome set_file_version(int major, int minor);
    // Saves the bodies and free edges of the list, in order (other kinds fail with
    // KRV::err::wrong_entity_type, an empty list with KRV::err::bad_argument). On
    // failure nothing is written. "ZKI_SAVE::execute_save"
    outcome execute_save(ENTITY_LIST& list);

    // Supported save versions: 200 up to the current major version, point 0.
    static bool valid_save_file_version(int major, int point);

    struct impl;

private:
    impl* impl_;
};

class ZKI_RESTORE {
public:
    // `options` is accepted and not used.
    ZKI_RESTORE(BinaryFile* file, int options);
    // A file written by the file form of ZKI_SAVE (text or binary, told by its magic).
    ZKI_RESTORE(FILE* file, int options);
    ~ZKI_RESTORE();
    ZKI_RESTORE(ZKI_RESTORE const&) = delete;
    ZKI_RESTORE& operator=(ZKI_RESTORE const&) = delete;

    // Non-zero: data of a product other than "GVX..." is accepted.
    // "ZKI_RESTORE::set_allow_insecure_restore"
    outcome set_allow_insecure_restore(int allow);
    // Restores the saved entities into the current default stream and appends them to
    // the list in saved order; on failure nothing is made. "ZKI_RESTORE::execute_restore"
    outcome execute_restore(ENTITY_LIST& list);
    // The version of the data read by the last execute_restore (also after a failure
    // once the header was read; 0 before). "ZKI_RESTORE::get_restore_file_version"
    outcome get_restore_file_version(double& major, double& minor, double& point);

    struct impl;

private:
    impl* impl_;
};

// The kernel's file open with a 16-bit wide path and mode (UTF-16), and its close.
FILE* krv_wfopen(char16_t const* path, char16_t const* mode);
int krv_fclose(FILE* file);

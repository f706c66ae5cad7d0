#pragma once
// KRVBodySaveToBuffer and KRVBodyRestoreFromBuffer: kernel bodies to and from bytes in
// memory through the kernel's own save format. Implemented in kernel/KRVBodyBuffers.cpp.

#include <gvxkrv/Export.h>

#include <cstddef>
#include <memory>

#include <gvx/String.h>
#include <gvx/Units.h>

class BODY;

namespace GVX {

class KRVBodySaveToBufferImpl;
class KRVBodyRestoreFromBufferImpl;

// Saves one body on the first Buffer() call and keeps the bytes. The header's scale
// is the unit's millimetres (unit 13, the centimetre, when none is given).
class GVXKRV_EXPORT KRVBodySaveToBuffer {
public:
    KRVBodySaveToBuffer(BODY* body, int major, int minor);
    KRVBodySaveToBuffer(BODY* body, UnitTypeEnum unit, int major, int minor);
    ~KRVBodySaveToBuffer();
    KRVBodySaveToBuffer(KRVBodySaveToBuffer const&) = delete;
    KRVBodySaveToBuffer& operator=(KRVBodySaveToBuffer const&) = delete;

    // The saved bytes; empty (and nothing kept, so the next call tries again) for a
    // null body or a failed save.
    UTF8String Buffer() const;

private:
    std::unique_ptr<KRVBodySaveToBufferImpl> m_impl;
};

// Restores the bodies of a buffer at once, into a new history stream that belongs to
// the caller with the bodies.
class GVXKRV_EXPORT KRVBodyRestoreFromBuffer {
public:
    // Null or empty data restores nothing (no error text). allowInsecure accepts
    // data saved by another product.
    KRVBodyRestoreFromBuffer(char const* data, std::size_t length, bool allowInsecure);
    ~KRVBodyRestoreFromBuffer();
    KRVBodyRestoreFromBuffer(KRVBodyRestoreFromBuffer const&) = delete;
    KRVBodyRestoreFromBuffer& operator=(KRVBodyRestoreFromBuffer const&) = delete;

    std::size_t BodyCount();
    // Null at or past the count.
    BODY* BodyAt(std::size_t index);
    // Major version of the restored data (0 when no header was read).
    int KRVMajorVersion() const;
    // Empty, or "<identifier> (<message>)" of the kernel's failure.
    UTF8String ErrorMessage();

private:
    std::unique_ptr<KRVBodyRestoreFromBufferImpl> m_impl;
};

}  // namespace GVX

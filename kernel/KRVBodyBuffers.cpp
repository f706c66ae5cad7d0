// KRVBodySaveToBuffer and KRVBodyRestoreFromBuffer over the kernel's save and restore.
#include <gvxkrv/KRVBodyBuffers.h>

#include <gvx/NumericConverter.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <krv/accessors.h>
#include <krv/containers.h>
#include <krv/errors.h>
#include <krv/history.h>
#include <krv/save_restore.h>
#include <krv/topology.h>

#include "KRVEntitySerializer.h"

namespace GVX {

namespace {
constexpr char const* kProductId = "GVX";
}  // namespace

// The save runs in Buffer(), not in the constructor, so the borrowed body must live until then.
class KRVBodySaveToBufferImpl {
public:
    BODY* body = nullptr;
    UnitTypeEnum unit = static_cast<UnitTypeEnum>(13);
    int major = 0;
    int minor = 0;
    UTF8String cache;
};

KRVBodySaveToBuffer::KRVBodySaveToBuffer(BODY* body, int major, int minor)
    : KRVBodySaveToBuffer(body, static_cast<UnitTypeEnum>(13), major, minor) {}

KRVBodySaveToBuffer::KRVBodySaveToBuffer(BODY* body, UnitTypeEnum unit, int major, int minor)
    : m_impl(std::make_unique<KRVBodySaveToBufferImpl>()) {
    m_impl->body = body;
    m_impl->unit = unit;
    m_impl->major = major;
    m_impl->minor = minor;
}

KRVBodySaveToBuffer::~KRVBodySaveToBuffer() = default;

UTF8String KRVBodySaveToBuffer::Buffer() const {
    if (!m_impl->body) return {};
    // An empty cache means no save has succeeded yet, so a failed one is tried again on the next
    // call. After a success the same bytes are answered, even if the body has changed since.
    if (!m_impl->cache.IsEmpty()) return m_impl->cache;
    // Must come before the switch to the body's stream: it remembers the current default stream
    // and puts it back on every way out, including the failure return.
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(m_impl->body);
    ENTITY_LIST list;
    list.add(m_impl->body);
    // The braces matter: with parentheses around UTF8String() this line would declare a function.
    KRVEntitySerializer serializer{UTF8String()};
    // The factor to centimetres times 10 is the unit's length in millimetres: an inch gives 2.54 *
    // 10 = 25.4.
    ZKI_SAVE save(&serializer, kProductId, UnitUtil::ScaleFactorToCM(m_impl->unit) * 10.0, m_impl->major,
                  m_impl->minor, 0, false);
    outcome result = save.execute_save(list);
    result.set_checked();
    // A failed save may have written part of the data: none of it is handed out.
    if (!result.ok()) return {};
    // Data() also appends the bytes still staged in the serializer, without which the end of the
    // save would be missing.
    m_impl->cache = serializer.Data();
    return m_impl->cache;
}

class KRVBodyRestoreFromBufferImpl {
public:
    // Stays 0 unless the restore succeeds, so BodyAt answers null for every index after a failure,
    // whatever the entity list holds by then.
    std::size_t count = 0;
    ENTITY_LIST entities;
    int major = 0;
    UTF8String error;
};

KRVBodyRestoreFromBuffer::KRVBodyRestoreFromBuffer(char const* data, std::size_t length, bool allowInsecure)
    : m_impl(std::make_unique<KRVBodyRestoreFromBufferImpl>()) {
    // An empty buffer is no data: restoring it would only read past its end.
    if (!data || length == 0) return;
    // Declared outside the block because it may be cleared only after the scope has put the
    // previous default stream back; inside, the new stream is the default that receives the
    // restored entities.
    HISTORY_STREAM* stream = nullptr;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::CreateHistoryStream(stream);
        KRVHistoryUtil::SetActiveHistoryStream(stream);
        KRVEntitySerializer serializer(UTF8String(data, length));
        ZKI_RESTORE restore(&serializer, -1);
        if (allowInsecure) {
            outcome insecure = restore.set_allow_insecure_restore(1);
            insecure.set_checked();
        }
        outcome result = restore.execute_restore(m_impl->entities);
        result.set_checked();
        if (!result.ok()) {
            // Reads as the error's identifier followed by its message in brackets.
            m_impl->error = UTF8String(find_err_ident(result.error_number())) + " (" +
                            find_err_mess(result.error_number()) + ")";
        } else {
            m_impl->count = static_cast<std::size_t>(m_impl->entities.count());
        }
        double major = 0, minor = 0, point = 0;
        outcome version = restore.get_restore_file_version(major, minor, point);
        version.set_checked();
        m_impl->major = NumericConverter::DoubleToInt(major);
    }
    // A stream without bodies would be out of the caller's reach: it goes at once.
    if (m_impl->count == 0 && stream) {
        // With at least one entity the stream is kept, since the bodies handed out by BodyAt live
        // in it; the destructor does not clear it either.
        outcome cleared = ZKI_HISTORY::clear(stream, true);
        cleared.set_checked();
    }
}

KRVBodyRestoreFromBuffer::~KRVBodyRestoreFromBuffer() = default;

std::size_t KRVBodyRestoreFromBuffer::BodyCount() { return m_impl->count; }

BODY* KRVBodyRestoreFromBuffer::BodyAt(std::size_t index) {
    // With a count of 2, index 2 already answers null. The check also keeps the cast to int in
    // range, as the count came from an int.
    if (index >= m_impl->count) return nullptr;
    return KRV::BODY_xs(m_impl->entities[static_cast<int>(index)]).get();
}

int KRVBodyRestoreFromBuffer::KRVMajorVersion() const { return m_impl->major; }

UTF8String KRVBodyRestoreFromBuffer::ErrorMessage() { return m_impl->error; }

}  // namespace GVX

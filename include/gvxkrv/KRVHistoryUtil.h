#pragma once

// The kernel's history streams as the library uses them. Every kernel entity
// belongs to the stream that was the default when it was made, and clearing a
// stream deletes its entities. An operation on a body therefore runs as
//
//     GVX::KRVGlobalDataSaveRestore guard;          // remembers the caller's default
//     GVX::KRVHistoryUtil::SetActiveHistoryStream(body);
//     ... kernel calls ...
//                                                    // guard restores the default
//
// and bodies handed between parts travel in
// std::unique_ptr<BODY, GVX::KRVBodyHistoryStreamDeleter>.
//
// Kernels of major version 219 and later accept a null default stream; on older
// ones a fresh stream is made wherever the library would set a null default.

#include <gvxkrv/Export.h>

#include <cstddef>
#include <memory>

class BODY;
class ENTITY;
class HISTORY_STREAM;

namespace GVX {

class KRVGlobalDataSaveRestoreImpl;

// Scope guard: remembers the kernel's default stream at construction and makes
// it the default again at destruction (also during unwinding). Never throws.
class GVXKRV_EXPORT KRVGlobalDataSaveRestore {
public:
    KRVGlobalDataSaveRestore();
    ~KRVGlobalDataSaveRestore();

    KRVGlobalDataSaveRestore(KRVGlobalDataSaveRestore const&) = delete;
    KRVGlobalDataSaveRestore& operator=(KRVGlobalDataSaveRestore const&) = delete;

    // Makes the saved stream the default again. Without a saved stream the
    // default becomes null (major version 219 on) or a fresh stream (older);
    // a second call does the same again. Failures reach the assertion hook only.
    void RestoreToDefault();

private:
    std::unique_ptr<KRVGlobalDataSaveRestoreImpl> m_impl;
};

// Stream bookkeeping. Members marked "throws" let GVX::KRVException pass when
// the kernel refuses a new default; other kernel failures go to the assertion
// hook only.
class GVXKRV_EXPORT KRVHistoryUtil {
public:
    // Deletes every entity of the stream (null: nothing). When it is the
    // current default, the default is switched away first, to null (219 on) or
    // a fresh stream. Throws when that switch is refused; the stream is then
    // left as it was. Clean-up code that must not throw uses the deleter.
    static void Clear(HISTORY_STREAM* stream);

    // A new stream in `out` (null when creation fails); the default is unchanged.
    static void CreateHistoryStream(HISTORY_STREAM*& out);

    // Moves each of the `count` entities (with what they own) into a new
    // stream of its own. The default is unchanged; the streams belong to the
    // entities and are found again from them.
    static void CreateSeparateHistoryStream(std::size_t count, ENTITY* const* entities);

    // Makes a new stream in `out`, makes it the default (it stays so) and joins
    // the stream of every entity into it. Nothing, and `out` untouched, for a
    // count of 0 or no entities. Throws when the new default is refused.
    static void MergeHistoryStreams(std::size_t count, ENTITY* const* entities, HISTORY_STREAM*& out);

    // Makes the entity's own stream the default (null entity: nothing).
    // Throws when the kernel refuses it.
    static void SetActiveHistoryStream(ENTITY* entity);
    // Makes the stream the default, null included. Throws when refused.
    static void SetActiveHistoryStream(HISTORY_STREAM* stream);
};

// Deleter for std::unique_ptr<BODY, KRVBodyHistoryStreamDeleter>: clears the
// body's stream, and with it the body and every other entity of that stream.
// A body whose stream cannot be found is left alive. Never throws: a refused
// switch of the default goes to the assertion hook and the stream is cleared.
class GVXKRV_EXPORT KRVBodyHistoryStreamDeleter {
public:
    KRVBodyHistoryStreamDeleter() = default;
    void operator()(BODY* body) const noexcept;
};

}  // namespace GVX

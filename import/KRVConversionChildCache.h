#pragma once
// Private: the three child rules of the import adapters (single child, pair, indexed
// list). The out-pointer is nulled first; the framework is asked with a pointer preset
// to null; a child is made from every non-null answer and kept only after a status 0.
// A non-null framework answer for which no adapter exists is answered 1 and not kept
// (never "success without a child"). An index outside the list, or asked while the list
// is empty, is put to the framework without keeping the child; a negative count is 0.

#include <gvxkrv/KRVConversionData.h>

#include <cstddef>
#include <type_traits>
#include <vector>

namespace GVX::detail {

using errCode = EntityDataInterface::errCode;

// For a child operation without a kernel implementation of its own.
struct NoFallback {};

// The memory of the adapters' child lists: a face's loops and a loop's coedges are a few
// pointers each, made and dropped with the adapters, so they share the adapters' memory.
template <class T>
struct AdapterAllocator {
    using value_type = T;
    AdapterAllocator() = default;
    template <class U>
    AdapterAllocator(AdapterAllocator<U> const&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateAdapterMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeAdapterMemory(p, n * sizeof(T)); }
    template <class U>
    bool operator==(AdapterAllocator<U> const&) const noexcept {
        return true;
    }
};
template <class Child>
using ChildList = std::vector<Child*, AdapterAllocator<Child*>>;

// Starts fetching the first lines of a framework object the caller is about to read: the
// importer asks for a loop's or an edge's children before reading any of them, so that
// their host objects come in together rather than one cache miss after another.
inline void FetchAhead(void const* object) {
#if defined(__GNUC__)
    __builtin_prefetch(object);
    __builtin_prefetch(static_cast<char const*>(object) + 64);
#else
    static_cast<void>(object);
#endif
}

// Makes the child from a non-null framework answer; an answer that makes no adapter is a
// failure (1), never a success with nothing in it.
template <class Child, class Answer, class Make>
errCode MakeChild(errCode status, Answer* answer, Child*& out, Make const& make) {
    if (!answer) return status;
    FetchAhead(answer);
    out = make(answer);
    if (!out) return EntityDataInterface::failure;
    return status;
}

// Single child. `ask(answer)` answers the framework status; `fallback(out)`, unless
// NoFallback, is the kernel's own implementation used on a mapped 5.
template <class Child, class Answer, class Ask, class Make, class Fallback>
errCode SingleChild(Child*& cache, Child*& out, Ask const& ask, Make const& make, Fallback const& fallback) {
    out = nullptr;
    if (cache) {
        out = cache;
        return EntityDataInterface::success;
    }
    Answer* answer = nullptr;
    errCode status = ToErrCode(ask(answer));
    if constexpr (!std::is_same_v<Fallback, NoFallback>) {
        if (status == EntityDataInterface::not_provided) {
            status = fallback(out);
            if (status == EntityDataInterface::success) cache = out;
            return status;
        }
    }
    status = MakeChild(status, answer, out, make);
    if (status == EntityDataInterface::success) cache = out;
    return status;
}

// Pair asked together; answered from the cache while either half is kept.
template <class Child, class Answer, class Ask, class Make>
errCode PairChild(Child*& cacheFirst, Child*& cacheSecond, Child*& first, Child*& second, Ask const& ask,
                  Make const& makeFirst, Make const& makeSecond) {
    first = nullptr;
    second = nullptr;
    if (cacheFirst || cacheSecond) {
        first = cacheFirst;
        second = cacheSecond;
        return EntityDataInterface::success;
    }
    Answer* a = nullptr;
    Answer* b = nullptr;
    errCode status = ToErrCode(ask(a, b));
    errCode const s1 = MakeChild(status, a, first, makeFirst);
    errCode const s2 = MakeChild(status, b, second, makeSecond);
    if (s1 != status) status = s1;
    else if (s2 != status) status = s2;
    if (status == EntityDataInterface::success) {
        cacheFirst = first;
        cacheSecond = second;
    }
    return status;
}

// Indexed list, sized once from the count (status ignored) while it is empty.
template <class Child, class Answer, class Count, class Ask, class Make>
errCode IndexedChild(ChildList<Child>& cache, int i, Child*& out, Count const& count, Ask const& ask,
                     Make const& make) {
    out = nullptr;
    if (cache.empty()) {
        int n = 0;
        count(n);
        if (n > 0) cache.assign(static_cast<std::size_t>(n), nullptr);
    }
    bool const listed = i >= 0 && static_cast<std::size_t>(i) < cache.size();
    if (listed && cache[static_cast<std::size_t>(i)]) {
        out = cache[static_cast<std::size_t>(i)];
        return EntityDataInterface::success;
    }
    Answer* answer = nullptr;
    errCode status = ToErrCode(ask(i, answer));  // asked before the answer is read
    status = MakeChild(status, answer, out, make);
    if (status == EntityDataInterface::success && listed) cache[static_cast<std::size_t>(i)] = out;
    return status;
}

}  // namespace GVX::detail

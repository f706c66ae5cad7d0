#pragma once
// The templates of every import adapter: KRVConversionEntityData<I, DI> (id and colour),
// KRVConversionCurveData<I, DI> (curve range and closure) and
// KRVConversionSurfaceData<I, DI> (surface range, closure, id and self-intersection),
// and ToErrCode, the framework status as the kernel's.
//
// Protocol of every adapter: each question asks the framework object once and hands the
// answer on with its status mapped by ToErrCode; where the kernel interface answers an
// operation itself, a mapped 5 (not provided) is answered by that kernel implementation,
// called on the adapter itself.

#include <gvxkrv/Export.h>

#include <cstddef>

#include <gvx/Enums.h>
#include <gvx/IBaseData.h>
#include <gvx/Interval.h>
#include <gvx/String.h>
#include <krv/containers.h>
#include <krv/import_data.h>

namespace GVX {

// Framework status to kernel status: 0 to 5 pass unchanged; any other value, negative
// ones included, becomes 0 (the platform's mapping, which callers may rely on).
inline EntityDataInterface::errCode ToErrCode(DataReturnCodeEnum status) {
    int const value = static_cast<int>(status);
    if (value >= 0 && value <= 5) return static_cast<EntityDataInterface::errCode>(value);
    return EntityDataInterface::success;
}

namespace detail {
// The owner's resource manager (null when it has none), the parent of an adapter's own.
// The owner must be completely constructed. Implemented in import/KRVConversionData.cpp.
GVXKRV_EXPORT IDataResourceManager const* ResourceParentOf(EntityDataInterface const* owner);
// The memory of the adapters and their implementation objects, reused per thread by
// size (import/KRVConversionAdapterMemory.cpp); sanitized builds use the heap directly.
GVXKRV_EXPORT void* AllocateAdapterMemory(std::size_t bytes);
GVXKRV_EXPORT void FreeAdapterMemory(void* memory, std::size_t bytes) noexcept;
// A base that gives a class that memory.
struct AdapterMemory {
    static void* operator new(std::size_t bytes) { return AllocateAdapterMemory(bytes); }
    static void operator delete(void* memory, std::size_t bytes) noexcept { FreeAdapterMemory(memory, bytes); }
};
// The bytes of a text, without terminating zero.
inline KRV::krv_array<char> BytesOf(UTF8String const& text) {
    KRV::krv_array<char> bytes(text.Length());
    for (std::size_t i = 0; i < text.Length(); ++i) bytes[i] = text.Value()[i];
    return bytes;
}
}  // namespace detail

template <class I, class DI>
class KRVConversionEntityData : public DI, public IDataResourceManager {
public:
    using errCode = EntityDataInterface::errCode;

    KRVConversionEntityData(I* data, EntityDataInterface const* owner)
        : DI(owner), IDataResourceManager(detail::ResourceParentOf(owner)), m_data(data) {}
    // The six indexed kinds: the position in the owner's list.
    KRVConversionEntityData(I* data, EntityDataInterface const* owner, int index)
        : DI(owner, index), IDataResourceManager(detail::ResourceParentOf(owner)), m_data(data) {}
    ~KRVConversionEntityData() override = default;

    // Adapters are made and released by the ten thousand: their memory is reused.
    static void* operator new(std::size_t bytes) { return detail::AllocateAdapterMemory(bytes); }
    static void operator delete(void* memory, std::size_t bytes) noexcept {
        detail::FreeAdapterMemory(memory, bytes);
    }

    using DI::GetEntityId;
    // The framework id and the name in UTF-8, exactly their bytes, whatever the status
    // (5: the kernel's own answer).
    errCode GetEntityId(KRV::krv_array<char>& id, KRV::krv_array<char>& name) const override {
        UTF8String frameworkId;
        UTF16String frameworkName;
        errCode const status = ToErrCode(m_data->DataId(frameworkId, frameworkName));
        if (status == EntityDataInterface::not_provided) return EntityDataInterface::GetEntityId(id, name);
        id = detail::BytesOf(frameworkId);
        name = detail::BytesOf(UTF8String(frameworkName));
        return status;
    }
    errCode GetEntityColor(double& r, double& g, double& b) const override {
        EntityColorValue color{r, g, b, 1.0};
        errCode const status = ToErrCode(m_data->EntityColor(color));
        if (status == EntityDataInterface::not_provided) return EntityDataInterface::GetEntityColor(r, g, b);
        r = color.red;
        g = color.green;
        b = color.blue;
        return status;
    }

protected:
    I* m_data;  // borrowed
};

template <class I, class DI>
class KRVConversionCurveData : public KRVConversionEntityData<I, DI> {
public:
    using errCode = EntityDataInterface::errCode;

    KRVConversionCurveData(I* data, EntityDataInterface const* owner) : KRVConversionEntityData<I, DI>(data, owner) {}
    ~KRVConversionCurveData() override = default;

    // Written only for a finite interval (else 2).
    errCode ParameterRange(double& start, double& end) const override {
        Interval range;
        errCode const status = ToErrCode(this->m_data->ParameterRange(range));
        if (status == EntityDataInterface::not_provided) return CurveDataInterface::ParameterRange(start, end);
        if (status != EntityDataInterface::success) return status;
        if (range.Type() != Interval::kIntervalFinite) return EntityDataInterface::unbounded_or_degenerate;
        start = range.StartPt();
        end = range.EndPt();
        return EntityDataInterface::success;
    }
    errCode IsClosed(bool& closed) const override {
        errCode const status = ToErrCode(this->m_data->IsClosed(closed));
        if (status == EntityDataInterface::not_provided) return CurveDataInterface::IsClosed(closed);
        return status;
    }
    errCode IsPeriodic(bool& periodic) const override {
        errCode const status = ToErrCode(this->m_data->IsPeriodic(periodic));
        if (status == EntityDataInterface::not_provided) return CurveDataInterface::IsPeriodic(periodic);
        return status;
    }
};

template <class I, class DI>
class KRVConversionSurfaceData : public KRVConversionEntityData<I, DI> {
public:
    using errCode = EntityDataInterface::errCode;

    KRVConversionSurfaceData(I* data, EntityDataInterface const* owner)
        : KRVConversionEntityData<I, DI>(data, owner) {}
    ~KRVConversionSurfaceData() override = default;

    // Written only when both ranges are finite (else 2).
    errCode ParameterRange(double& u0, double& u1, double& v0, double& v1) const override {
        ParameterBox box;
        errCode const status = ToErrCode(this->m_data->ParameterRange(box));
        if (status == EntityDataInterface::not_provided) return SurfaceDataInterface::ParameterRange(u0, u1, v0, v1);
        if (status != EntityDataInterface::success) return status;
        Interval const u = box.URange(), v = box.VRange();
        if (u.Type() != Interval::kIntervalFinite || v.Type() != Interval::kIntervalFinite)
            return EntityDataInterface::unbounded_or_degenerate;
        u0 = u.StartPt();
        u1 = u.EndPt();
        v0 = v.StartPt();
        v1 = v.EndPt();
        return EntityDataInterface::success;
    }
    errCode IsClosed(bool& u, bool& v) const override {
        errCode const status = ToErrCode(this->m_data->IsClosed(u, v));
        if (status == EntityDataInterface::not_provided) return SurfaceDataInterface::IsClosed(u, v);
        return status;
    }
    errCode IsPeriodic(bool& u, bool& v) const override {
        errCode const status = ToErrCode(this->m_data->IsPeriodic(u, v));
        if (status == EntityDataInterface::not_provided) return SurfaceDataInterface::IsPeriodic(u, v);
        return status;
    }
    unsigned long surfaceId() const override { return this->m_data->SurfaceId(); }
    bool DoesSurfaceSelfIntersect() const override { return this->m_data->IsSurfaceSelfIntersect(); }
};

}  // namespace GVX

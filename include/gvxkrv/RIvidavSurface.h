#pragma once
// gridform::Surface, the T-spline surface that GVX::RIvidavUtil::MeshConverter::ToRIvidav
// answers, and gridform::SurfInst, the counted surface instance it holds: with them a
// host calls the T-spline library on the converted surface (InstanceHandle()).

#include <gridform/gridform.h>

namespace gridform {

// A counted surface instance (or chain group: the library counts both alike).
class SurfInst {
public:
    // A counted copy of the null instance.
    SurfInst() noexcept : m_handle(0) { gridform_ChainGroup_incRefCount(0); }
    SurfInst(SurfInst const& other) noexcept : m_handle(other.m_handle) {
        gridform_ChainGroup_incRefCount(m_handle);
    }
    // Replaces the held handle only when the new one differs.
    SurfInst& operator=(SurfInst const& other) noexcept {
        if (other.m_handle != m_handle) {
            gridform_ChainGroup_decRefCount(m_handle);
            m_handle = other.m_handle;
            gridform_ChainGroup_incRefCount(m_handle);
        }
        return *this;
    }
    ~SurfInst() { gridform_ChainGroup_decRefCount(m_handle); }

    // Takes over a reference the library handed out (a new chain's instance).
    static SurfInst Adopt(gridform_SurfInst handle) noexcept { return SurfInst(handle, AdoptTag{}); }
    // A counted copy of a handle the library lends.
    static SurfInst Copy(gridform_SurfInst handle) noexcept {
        gridform_ChainGroup_incRefCount(handle);
        return SurfInst(handle, AdoptTag{});
    }

    gridform_SurfInst Get() const noexcept { return m_handle; }
    // Where the library may rewrite the instance in place (it keeps the count right).
    gridform_SurfInst* Address() noexcept { return &m_handle; }
    gridform_SurfInst const* Address() const noexcept { return &m_handle; }
    bool IsNull() const noexcept { return m_handle == 0; }
    bool Exists() const { return gridform_SurfInst_exists(m_handle); }

    friend bool operator==(SurfInst const& a, SurfInst const& b) noexcept { return a.m_handle == b.m_handle; }
    friend bool operator!=(SurfInst const& a, SurfInst const& b) noexcept { return a.m_handle != b.m_handle; }

private:
    struct AdoptTag {};
    SurfInst(gridform_SurfInst handle, AdoptTag) noexcept : m_handle(handle) {}

    gridform_SurfInst m_handle;
};

static_assert(sizeof(SurfInst) == sizeof(gridform_SurfInst), "SurfInst is one 8-byte handle");

// The converted T-spline surface: one counted instance, allocated by its owner (the
// converter keeps the one it answers).
class Surface {
public:
    // Holds the null instance.
    Surface() = default;

    // The instance for calls into the T-spline library (borrowed: valid while the
    // surface lives; a caller that keeps it longer takes its own count with
    // gridform_ChainGroup_incRefCount).
    gridform_SurfInst InstanceHandle() const noexcept { return instance.Get(); }

    SurfInst instance;
};

static_assert(sizeof(Surface) == sizeof(gridform_SurfInst), "a surface holder is exactly its instance");

}  // namespace gridform

#pragma once

// Value types over the T-spline library's opaque handles.
//
// Every library object is an 8-byte handle, 0 being null, compared by value.
// Counted kinds (surface instances, chain groups, extended outcomes) count every
// copy and every release with the library, also for the null handle, so that
// the library's reference ledger sees each copy given back exactly once.
// Single-owner kinds (locks, surface references, raw surfaces) release their
// object once, when non-null.

#include <gvxkrv/RIvidavSurface.h>

#include <gridform/gridform.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace gridform {


// A counted extended outcome; the last release destroys it.
class ExtOutcome {
public:
    ExtOutcome() noexcept : m_handle(0) { gridform_ExtOutcome_incRefCount(0); }
    ExtOutcome(ExtOutcome const& other) noexcept : m_handle(other.m_handle) {
        gridform_ExtOutcome_incRefCount(m_handle);
    }
    ExtOutcome& operator=(ExtOutcome const& other) noexcept {
        if (other.m_handle != m_handle) {
            Release();
            m_handle = other.m_handle;
            gridform_ExtOutcome_incRefCount(m_handle);
        }
        return *this;
    }
    ~ExtOutcome() { Release(); }

    gridform_ExtOutcome Get() const noexcept { return m_handle; }

private:
    void Release() noexcept {
        if (gridform_ExtOutcome_decRefCount(m_handle)) {
            gridform_destroyExtOutcome(m_handle);
        }
        m_handle = 0;
    }

    gridform_ExtOutcome m_handle;
};

static_assert(sizeof(ExtOutcome) == sizeof(gridform_ExtOutcome), "ExtOutcome is one 8-byte handle");

// Single owner of a library object released by `Destroy`.
template <void (*Destroy)(gridform_Handle)>
class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(gridform_Handle handle) noexcept : m_handle(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    UniqueHandle(UniqueHandle const&) = delete;
    UniqueHandle& operator=(UniqueHandle const&) = delete;
    ~UniqueHandle() { Reset(); }

    gridform_Handle Get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != 0; }
    // Gives up ownership without releasing.
    gridform_Handle Release() noexcept { return std::exchange(m_handle, 0); }
    void Reset(gridform_Handle handle = 0) noexcept {
        gridform_Handle const old = std::exchange(m_handle, handle);
        if (old != 0) {
            Destroy(old);
        }
    }

private:
    gridform_Handle m_handle = 0;
};

using ChainLock = UniqueHandle<&gridform_destroyChainLock>;
using SurfRef = UniqueHandle<&gridform_destroySurfRef>;
using RawSurface = UniqueHandle<&gridform_destroyRIvidavSurface>;

// Borrowed from its write lock; never released by the client.
using SurfManip = gridform_SurfManip;


// Outcome codes the client creates or tests. Codes not listed are the library's.
enum OutcomeCode : std::uint8_t {
    kOutcomeSuccess = 1,
    kOutcomeUnchanged = 3,                // edit succeeded, surface unchanged
    kOutcomeNoData = 6,                   // no mesh; reference without element data
    kOutcomeNoSurfaceOrElement = 14,      // chain without surface, or missing element
    kOutcomeMixedCreaseCodes = 16,        // edge and vertex creasing disagree
    kOutcomeNothingToDo = 23,             // start of every running total
    kOutcomeBadElementKind = 25,          // neither edge nor vertex
    kOutcomeNoEditOperation = 27,         // write lock without edit operation
    kOutcomeScopeMissesSelection = 29,    // a scope reference touches no selected surface
    kOutcomeNoSurfaceMade = 39,           // the library made no surface
    kOutcomeScopeWithoutReferences = 40,  // update scope holds no references
    kOutcomeMissingInstance = 74          // missing instance, surface-less read lock, null reference
};

// Result of every client operation; thrown as an exception inside the layer.
// Layout: code, instance, extended (the library folds outcomes in place).
class Outcome {
public:
    // From a code: null instance and null extended outcome (both counted copies of null).
    explicit Outcome(std::uint8_t outcomeCode) noexcept : code(outcomeCode) {}
    Outcome(Outcome const& other) noexcept = default;
    // Copies the code; the handles are replaced only when they differ.
    Outcome& operator=(Outcome const& other) noexcept {
        code = other.code;
        instance = other.instance;
        extended = other.extended;
        return *this;
    }
    // The extended outcome goes first, then the instance.
    ~Outcome() = default;

    bool IsSuccess() const { return gridform_Outcome_isSuccess(code); }
    // Folds a later step's outcome into this running total (the library's rules).
    void Fold(Outcome const& partial) {
        gridform_Outcome_addPartialOutcome(Data(), partial.Data());
    }

    gridform_OutcomeData* Data() noexcept { return reinterpret_cast<gridform_OutcomeData*>(this); }
    gridform_OutcomeData const* Data() const noexcept {
        return reinterpret_cast<gridform_OutcomeData const*>(this);
    }

    std::uint8_t code;
    SurfInst instance;
    ExtOutcome extended;
};

static_assert(sizeof(Outcome) == sizeof(gridform_OutcomeData), "Outcome has the library's layout");
static_assert(offsetof(Outcome, instance) == offsetof(gridform_OutcomeData, instance), "Outcome layout");
static_assert(offsetof(Outcome, extended) == offsetof(gridform_OutcomeData, extended), "Outcome layout");

}  // namespace gridform

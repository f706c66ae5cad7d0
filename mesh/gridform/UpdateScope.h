#pragma once

// Update scopes: an edit replaces a chain's instance with a new one, so the
// surface references that named the old one must follow. A scope holds the
// process-wide UpdateScopeMutex for its whole life, keeps copies of the
// references to bring forward, collects the (old, new) instance records of its
// edits and, when it closes, runs the library's updates with them.

#include "mesh/gridform/ContainerAdapter.h"
#include "mesh/gridform/Handles.h"
#include "mesh/gridform/TopoElement.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace gridform {

// The only lock the client takes; recursive so that one thread may hold several
// scopes. Made on first use and never destroyed.
std::recursive_mutex& UpdateScopeMutex();

// One instance replacement: 24 bytes, both instances counted, extra always -1.
struct InstanceRecord {
    InstanceRecord() = default;
    InstanceRecord(SurfInst const& fromInstance, SurfInst const& toInstance) : from(fromInstance), to(toInstance) {}

    SurfInst from;  // the instance the edit started from
    SurfInst to;    // the instance it produced (from itself when nothing changed)
    std::int32_t extra = -1;
};

static_assert(sizeof(InstanceRecord) == sizeof(gridform_InstanceRecordData), "InstanceRecord layout");
static_assert(offsetof(InstanceRecord, to) == offsetof(gridform_InstanceRecordData, to), "InstanceRecord layout");
static_assert(offsetof(InstanceRecord, extra) == offsetof(gridform_InstanceRecordData, extra),
              "InstanceRecord layout");

class UpdateScope {
public:
    // Locks UpdateScopeMutex and keeps a copy of each reference, in order.
    explicit UpdateScope(std::span<gridform_SurfRef const> references);
    // Hands the open scope over (to the crease operation, which ends it).
    UpdateScope(UpdateScope&& other) noexcept;
    UpdateScope(UpdateScope const&) = delete;
    UpdateScope& operator=(UpdateScope const&) = delete;
    UpdateScope& operator=(UpdateScope&&) = delete;
    // Closes, destroys the references, releases the records, unlocks.
    ~UpdateScope();

    // Notes that an edit went from `from` to `to`.
    void AddRecord(SurfInst const& from, SurfInst const& to);
    // Brings every reference forward along the records; may run more than once.
    void Close();
    // Drops every record and reference, so that the final close updates nothing.
    void Reset();

    std::vector<InstanceRecord> const& Records() const { return *m_currentRecords; }
    std::vector<SurfRef> const& References() const { return m_references; }

private:
    std::recursive_mutex* m_mutex;
    std::vector<InstanceRecord> m_records;
    std::vector<InstanceRecord>* m_currentRecords;
    std::vector<SurfRef> m_references;
};

// Throws Outcome 40 when the scope holds no reference, 29 when a reference that
// must follow the edit touches none of the selection's instances.
void CheckScopeCoversSelection(TopoSelection const& selection, UpdateScope& scope);

// Updates of a position (kind 6) or orientation (kind 7) reference along the
// records: each run of an existing instance is carried forward and rewritten
// with the instance as it now stands; elements of missing instances are dropped.
Outcome UpdatePositionReference(gridform_SurfRef reference, ContainerAdapter const& records);
Outcome UpdateOrientationReference(gridform_SurfRef reference, ContainerAdapter const& records);

}  // namespace gridform

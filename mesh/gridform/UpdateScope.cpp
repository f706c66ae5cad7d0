/*
 * Brings surface references forward after edits have replaced the instances they name. A scope
 * locks the shared mutex, copies the references and gathers (old, new) records; closing it applies
 * those records to each non-null reference. Position and orientation references are rewritten
 * here, run by run, while other kinds go to the library's own update call.
 * CheckScopeCoversSelection tests a scope's references against a selection and reports a mismatch
 * by throwing an Outcome.
 */
#include "mesh/gridform/UpdateScope.h"

#include "mesh/gridform/Chains.h"

#include <algorithm>
#include <cstring>

namespace gridform {

namespace {

// The values of gridform_SurfRef_type that this code tells apart. A kind not listed takes the
// default branch in Close and the gridform_SurfRef_hasSurface test in CheckScopeCoversSelection.
enum ReferenceKind : std::int32_t {
    kEdgeReference = 0,
    kReaderReference = 2,
    kVertexReference = 3,
    kPositionReference = 6,
    kOrientationReference = 7
};

// The spoke is reached by byte offset inside the triple; memcpy reads it without any demand on
// alignment or aliasing.
std::uint32_t ReadSpoke(PositionTriple const& data) {
    std::uint32_t spoke = 0;
    std::memcpy(&spoke, reinterpret_cast<unsigned char const*>(&data) + kSpokeOffset, sizeof(spoke));
    return spoke;
}

void WriteSpoke(PositionTriple& data, std::uint32_t spoke) {
    std::memcpy(reinterpret_cast<unsigned char*>(&data) + kSpokeOffset, &spoke, sizeof(spoke));
}

PositionElement const& PositionAt(SortedHandleView const& view, std::size_t position) {
    return *static_cast<PositionElement const*>(view.ElementAt(position));
}

// Position and orientation updates differ only inside a run of an existing
// instance; this walks the runs, carries each forward and writes the elements
// back with the instance as it now stands.
Outcome UpdatePositionalReference(gridform_SurfRef reference, ContainerAdapter const& records, bool orientations) {
    if (reference == 0) {
        return Outcome(kOutcomeMissingInstance);
    }
    gridform_Container const container = gridform_SurfRef_mutable_opaqueContainer(reference);
    if (gridform_Container_dataMutable(container.table, container.container) == nullptr) {
        return Outcome(kOutcomeNoData);
    }

    // A container without elements folds nothing, so this starting code is then the result.
    Outcome total(kOutcomeNothingToDo);
    // New elements wait here until the walk is over. The inner block also ends the view before the
    // container it was built on is cleared and refilled.
    std::vector<PositionElement> rewritten;
    {
        SortedHandleView const view = ViewOfPositionContainer(container, true);
        for (HandleRun run = view.FirstRun(); !run.Empty(); run = view.NextRun(run)) {
            // A separate copy, because the update calls below take its address and the rewritten
            // elements must carry whatever handle it holds afterwards.
            SurfInst instance = SurfInst::Copy(run.instance);
            if (!instance.Exists()) {
                // The skipped run adds nothing to `rewritten`, so the clear at the end is what
                // drops its elements.
                total.Fold(Outcome(kOutcomeMissingInstance));
                continue;
            }

            std::vector<PositionTriple> triples;
            std::vector<std::uint32_t> spokes;
            triples.reserve(run.end - run.begin);
            for (std::size_t position = run.begin; position < run.end; ++position) {
                PositionElement const& element = PositionAt(view, position);
                triples.push_back(element.data);
                if (!orientations) {
                    continue;
                }
                // The stored spoke is the fallback. If the element's instance exists, the library
                // works the spoke out from the surface under a read lock, before this run's update
                // call is made.
                std::uint32_t spoke = ReadSpoke(element.data);
                if (element.instance.Exists()) {
                    ChainLock const lock = AcquireReadLock(element.instance);
                    spoke = gridform_SurfOrient_ngonSpoke(reinterpret_cast<gridform_SurfPosElement const*>(&element),
                                                          spoke, LockedSurface(lock));
                }
                // Kept parallel to `triples`: for a run from 4 to 7, spokes[2] belongs to the
                // element at position 6. For positions the list stays empty and is not read.
                spokes.push_back(spoke);
            }

            ContainerAdapter const triplesAdapter(PositionTripleTable(), &triples, true);
            std::uint8_t code = 0;
            if (orientations) {
                ContainerAdapter const spokesAdapter = MakeUnsignedAdapter(spokes);
                code = gridform_updateOrients(triplesAdapter.Pair(), spokesAdapter.Pair(), instance.Address(),
                                              records.Pair());
            } else {
                code = gridform_updatePos(triplesAdapter.Pair(), instance.Address(), records.Pair());
            }
            total.Fold(Outcome(code));
            // Runs after the positional update, which has to receive the instance that the triples
            // were read with.
            gridform_updateSurface(instance.Address(), records.Pair());

            for (std::size_t i = 0; i < triples.size(); ++i) {
                PositionElement element{triples[i], instance};
                if (orientations) {
                    WriteSpoke(element.data, spokes[i]);
                }
                rewritten.push_back(element);
            }
        }
    }

    // The refill follows the order of the runs, which need not be the order the elements had
    // before.
    gridform_Container_clear(container.table, container.container);
    for (PositionElement const& element : rewritten) {
        gridform_Container_add(container.table, container.container, &element);
    }
    return total;
}

// Whether a position or orientation reference has an element of the instance.
bool PositionalReferenceTouches(gridform_SurfRef reference, std::vector<gridform_SurfInst> const& instances) {
    gridform_Container const container = gridform_SurfRef_opaqueContainer(reference);
    SortedHandleView const view = ViewOfPositionContainer(container, true);
    for (HandleRun run = view.FirstRun(); !run.Empty(); run = view.NextRun(run)) {
        // All elements of a run share one instance, so one comparison of handle values settles the
        // whole run.
        if (std::find(instances.begin(), instances.end(), run.instance) != instances.end()) {
            return true;
        }
    }
    return false;
}

}  // namespace

// A function-local static is initialised once even if several threads make the first call
// together, so all of them get the same mutex.
std::recursive_mutex& UpdateScopeMutex() {
    // Never destroyed: a scope may still be unwinding while the process exits.
    static std::recursive_mutex* const mutex = new std::recursive_mutex;
    return *mutex;
}

UpdateScope::UpdateScope(std::span<gridform_SurfRef const> references)
    : m_mutex(&UpdateScopeMutex()), m_currentRecords(&m_records) {
    m_mutex->lock();
    // The destructor does not run for an object whose constructor throws, so the copies made so
    // far and the lock must be given back here, the copies first while the mutex is still held.
    try {
        // With the room reserved, emplace_back cannot fail on allocation after a reference has
        // been copied, which would lose the copy.
        m_references.reserve(references.size());
        for (gridform_SurfRef const reference : references) {
            m_references.emplace_back(gridform_copySurfRef(reference));
        }
    } catch (...) {
        m_references.clear();
        m_mutex->unlock();
        throw;
    }
}

// The lock passes over without being released; a null m_mutex marks the source as handed over.
// m_currentRecords may point into the source object itself, so it is then redirected to this
// object's list instead of being copied. The new scope must end on the locking thread, as a
// recursive mutex can be unlocked only by its owner.
UpdateScope::UpdateScope(UpdateScope&& other) noexcept
    : m_mutex(std::exchange(other.m_mutex, nullptr)),
      m_records(std::move(other.m_records)),
      m_currentRecords(other.m_currentRecords == &other.m_records ? &m_records : other.m_currentRecords),
      m_references(std::move(other.m_references)) {
    other.m_records.clear();
    other.m_references.clear();
    other.m_currentRecords = &other.m_records;
}

UpdateScope::~UpdateScope() {
    if (m_mutex == nullptr) {
        return;  // handed over
    }
    // Close needs both lists, so they are emptied after it. Left to the member destructors, they
    // would be released only after the unlock.
    Close();
    m_references.clear();
    m_records.clear();
    m_mutex->unlock();
}

// Records stay in call order: an edit from A to B and then one from B to C are stored as (A, B),
// (B, C).
void UpdateScope::AddRecord(SurfInst const& from, SurfInst const& to) {
    m_currentRecords->emplace_back(from, to);
}

// Neither list is emptied, so a further call, including the one in the destructor, applies the
// whole record list again.
void UpdateScope::Close() {
    for (SurfRef const& reference : m_references) {
        ContainerAdapter const records(InstanceRecordTable(), m_currentRecords, true);
        if (!reference) {
            continue;
        }
        switch (gridform_SurfRef_type(reference.Get())) {
            case kPositionReference:
                UpdatePositionReference(reference.Get(), records.Borrowed());
                break;
            case kOrientationReference:
                UpdateOrientationReference(reference.Get(), records.Borrowed());
                break;
            default:
                gridform_SurfRef_runUpdates(reference.Get(), records.Pair());
                break;
        }
    }
}

// The library clears each reference through its handle, so this must come before the handles are
// destroyed. The mutex stays locked until the scope itself ends.
void UpdateScope::Reset() {
    m_currentRecords->clear();
    for (SurfRef const& reference : m_references) {
        gridform_SurfRef_clear(reference.Get());
    }
    m_references.clear();
}

Outcome UpdatePositionReference(gridform_SurfRef reference, ContainerAdapter const& records) {
    return UpdatePositionalReference(reference, records, false);
}

Outcome UpdateOrientationReference(gridform_SurfRef reference, ContainerAdapter const& records) {
    return UpdatePositionalReference(reference, records, true);
}

void CheckScopeCoversSelection(TopoSelection const& selection, UpdateScope& scope) {
    std::vector<SurfRef> const& references = scope.References();
    if (references.empty()) {
        throw Outcome(kOutcomeScopeWithoutReferences);
    }
    // Done before the return for an empty selection, so readers are released even when there is
    // nothing to compare.
    for (SurfRef const& reference : references) {
        if (gridform_SurfRef_type(reference.Get()) == kReaderReference) {
            gridform_SurfRef_releaseReader(reference.Get());
        }
    }
    if (selection.elements == nullptr) {
        return;
    }

    // Holds one handle per run, not per element: five elements in runs of three and two give two
    // entries.
    std::vector<gridform_SurfInst> instances;
    SortedHandleView const view = ViewOfSelection(selection, true);
    for (HandleRun run = view.FirstRun(); !run.Empty(); run = view.NextRun(run)) {
        instances.push_back(run.instance);
    }

    for (SurfRef const& reference : references) {
        void const* const data = gridform_SurfRef_data(reference.Get());
        std::int32_t const kind = gridform_SurfRef_type(reference.Get());
        // Not tested are a reference whose data is the selection array itself, one without data,
        // and the vertex and edge kinds.
        if (data == selection.elements || data == nullptr || kind == kVertexReference || kind == kEdgeReference) {
            continue;
        }
        bool touches = false;
        if (kind == kPositionReference || kind == kOrientationReference) {
            touches = PositionalReferenceTouches(reference.Get(), instances);
        } else {
            for (gridform_SurfInst const& instance : instances) {
                if (gridform_SurfRef_hasSurface(reference.Get(), &instance)) {
                    touches = true;
                    break;
                }
            }
        }
        // One shared instance is enough. With A and B selected, a reference that names only B
        // passes, and one that names only C throws.
        if (!touches) {
            throw Outcome(kOutcomeScopeMissesSelection);
        }
    }
}

}  // namespace gridform

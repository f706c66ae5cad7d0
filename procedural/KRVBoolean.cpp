// KRVBoolean: booleans, separation and slicing on copies, each result in a stream of its own.
#include "procedural/KRVBooleanImpl.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <krv/history.h>
#include <krv/boolean.h>
#include <krv/krv.h>
#include <krv/operations.h>
#include <krv/repair.h>
#include <krv/selective_boolean.h>

#include <unordered_map>

#include "kernel/KRVWarnings.h"
#include "procedural/KRVHalfSpaceUtil.h"
#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

namespace {

// Runs booleans, separations and plane slices for KRVBoolean, whose methods forward to
// KRVBooleanImpl. The copying path checks its arguments, opens a temporary stream, copies the
// blank and then the tool, runs the kernel on the copies and moves the result into its own stream
// before the temporary one ends. DoNonCopyingBoolean works on the caller's bodies instead, with
// the blank's stream made active. Slice builds a half space over the blank's box and hands it to
// Separate as the tool. Where an outcome is tested, a failure is posted as a warning and answered
// with null or false.
char const kPrefix[] = "KRVBooleanImpl::DoBoolean: ";

// Callers do this last, after the kernel call has succeeded, so that the result does not go down
// with the temporary stream when their scope ends.
void MoveAlone(BODY* body) {
    ENTITY* entity = KRVUtil::BodyToEntity(body);
    KRVHistoryUtil::CreateSeparateHistoryStream(1, &entity);
}

}  // namespace

BODY* CopyBodyForBoolean(BODY const* body, EventManager const* eventManager, ComponentRoleEnum role) {
    ENTITY* copy = nullptr;
    // The cast only drops const for BodyToEntity; the outcome is tested before the copy is used.
    outcome result = ZKI_COPY::deep_copy(KRVUtil::BodyToEntity(const_cast<BODY*>(body)), copy, true, true);
    if (!result.ok()) {
        ReportOutcomeWarning(UTF8String(kPrefix) + "Failed to create a copy of body", eventManager, result, role);
        return nullptr;
    }
    return KRVUtil::EntityToBody(copy);
}

// The answer steers BooleanWithRetry: false means the body was left as it was, so a second boolean
// on it would see the same input.
bool RepairForBoolean(BODY* body) {
    ZKI_REPAIR repair(body);
    KRV::krv_array<KRV::check_problem> problems;
    repair.check(false, problems, nullptr).set_checked();
    if (problems.size() == 0) return false;
    repair.repair(0, nullptr).set_checked();
    return true;
}

// On an unknown code kernelType keeps its old value, so callers must test the answer before they
// use it.
bool BooleanTypeFor(KRVBoolean::BooleanOperationEnum op, BOOL_TYPE& kernelType) {
    static std::unordered_map<int, BOOL_TYPE> const table = [] {
        std::unordered_map<int, BOOL_TYPE> t;
        // The cast relies on both enumerations numbering their operations alike: code 2 becomes
        // the BOOL_TYPE with value 2, while code 6 has no entry and is refused.
        for (int code = 0; code <= 5; ++code) t.emplace(code, static_cast<BOOL_TYPE>(code));
        return t;
    }();
    auto it = table.find(static_cast<int>(op));
    if (it == table.end()) return false;
    kernelType = it->second;
    return true;
}

bool CompareHistoryStreams(BODY* first, BODY* second, bool& same, EventManager const* eventManager,
                           ComponentRoleEnum role) {
    HISTORY_STREAM* a = nullptr;
    HISTORY_STREAM* b = nullptr;
    outcome result = ZKI_HISTORY::get_history_from_entity(KRVUtil::BodyToEntity(first), a);
    // The second lookup runs only after a good first one, so the warning below carries the outcome
    // of whichever lookup failed first, and `same` is not written.
    if (result.ok()) result = ZKI_HISTORY::get_history_from_entity(KRVUtil::BodyToEntity(second), b);
    if (!result.ok()) {
        ReportOutcomeWarning("KRVProfileDataUtil::CompareHistoryStreams: ZKI_HISTORY::get_history_from_entity failed.",
                             eventManager, result, role);
        return false;
    }
    // Streams are compared by address, not by content.
    same = a == b;
    return true;
}

namespace {

// The checks before any kernel state is touched; answers the kernel type.
bool Precheck(BODY const* tool, BODY const* blank, KRVBoolean::BooleanOperationEnum op, BOOL_TYPE& type,
              EventManager const* eventManager, ComponentRoleEnum role) {
    // The tests run in this order and stop at the first problem, so two null bodies post only the
    // tool's message. The third test also fills `type` as a side effect, which is why no separate
    // lookup follows.
    char const* problem = !tool    ? "Tool body is null"
                          : !blank ? "Blank body is null"
                          : !BooleanTypeFor(op, type) ? "Unknown boolean operation"
                                                      : nullptr;
    if (!problem) return true;
    ReportWarning(UTF8String(kPrefix) + problem, eventManager, role);
    return false;
}

// The blank copied first, then the tool; false after a failed copy (already posted).
bool CopiesForBoolean(BODY const* tool, BODY const* blank, BODY*& toolCopy, BODY*& blankCopy,
                      EventManager const* eventManager, ComponentRoleEnum role) {
    blankCopy = CopyBodyForBoolean(blank, eventManager, role);
    // Without a blank there is nothing to operate on, so the tool is not copied and toolCopy keeps
    // the null its caller gave it.
    if (!blankCopy) return false;
    toolCopy = CopyBodyForBoolean(tool, eventManager, role);
    return toolCopy != nullptr;
}

// The kernel boolean with one repair (the tool first, the blank only when the tool
// needed none) and one retry.
outcome BooleanWithRetry(BODY* tool, BODY* blank, BOOL_TYPE type) {
    outcome result = ZKI_BOOLEAN::do_full_boolean(tool, blank, type, nullptr);
    if (result.ok()) return result;
    bool repaired = RepairForBoolean(tool);
    if (!repaired) repaired = RepairForBoolean(blank);
    // The retry takes the same two pointers, so it depends on the repair having changed the body
    // in place. If neither body needed a repair, the outcome of the first attempt is returned.
    if (repaired) result = ZKI_BOOLEAN::do_full_boolean(tool, blank, type, nullptr);
    return result;
}

}  // namespace

BODY* KRVBooleanImpl::DoBoolean(BODY const* tool, BODY const* blank, KRVBoolean::BooleanOperationEnum op) const {
    BOOL_TYPE type{};
    if (!Precheck(tool, blank, op, type, m_eventManager, m_role)) return nullptr;
    KRVGlobalDataSaveRestore scope;
    // Locals are destroyed in reverse order, so the temporary stream ends before the scope object
    // above it. On the failure returns below the copies are left to that stream.
    ScopedTemporaryStream temporary;
    BODY* toolCopy = nullptr;
    BODY* blankCopy = nullptr;
    if (!CopiesForBoolean(tool, blank, toolCopy, blankCopy, m_eventManager, m_role)) return nullptr;
    outcome result = BooleanWithRetry(toolCopy, blankCopy, type);
    if (!result.ok()) {
        ReportOutcomeWarning(UTF8String(kPrefix) + "ZKI_BOOLEAN::do_full_boolean failed.", m_eventManager, result,
                             m_role);
        return nullptr;
    }
    // The kernel leaves the result in the blank, so the blank's copy is the body to hand out; the
    // tool's copy stays behind.
    MoveAlone(blankCopy);
    return blankCopy;
}

// Works directly on the caller's bodies: both the repair and the boolean may change them, and the
// answer on success is the blank pointer itself, not a new body.
BODY* KRVBooleanImpl::DoNonCopyingBoolean(BODY* tool, BODY* blank, KRVBoolean::BooleanOperationEnum op) const {
    BOOL_TYPE type{};
    if (!Precheck(tool, blank, op, type, m_eventManager, m_role)) return nullptr;
    KRVGlobalDataSaveRestore scope;
    HISTORY_STREAM* own = nullptr;
    ZKI_HISTORY::get_history_from_entity(KRVUtil::BodyToEntity(blank), own).set_checked();
    // The blank's stream has to be active before the boolean runs, so that the changes to the
    // blank are recorded in the stream it already belongs to.
    KRVHistoryUtil::SetActiveHistoryStream(own);
    outcome result = BooleanWithRetry(tool, blank, type);
    if (!result.ok()) {
        ReportOutcomeWarning(UTF8String(kPrefix) + "ZKI_BOOLEAN::do_full_boolean failed.", m_eventManager, result,
                             m_role);
        return nullptr;
    }
    return blank;
}

bool KRVBooleanImpl::Separate(BODY const* tool, BODY const* blank, BODY*& first, BODY*& second) const {
    char const* problem = !tool ? "KRVBooleanImpl::Separate: Tool body is null"
                          : !blank ? "KRVBooleanImpl::Separate: Blank body is null"
                                   : nullptr;
    if (problem) {
        ReportWarning(problem, m_eventManager, m_role);
        return false;
    }
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    BODY* toolCopy = nullptr;
    BODY* blankCopy = nullptr;
    if (!CopiesForBoolean(tool, blank, toolCopy, blankCopy, m_eventManager, m_role)) return false;
    BODY* inside = nullptr;
    BODY* outside = nullptr;
    // The blank comes first here, whereas do_full_boolean takes the tool first; swapping the two
    // would split the wrong body.
    outcome result = ZKI_SELECTIVE_BOOLEAN::separate_blank(blankCopy, toolCopy, inside, outside);
    if (!result.ok()) {
        // The odd text is the system's own.
        ReportOutcomeWarning("KRVBooleanImpl::DoBoolean", m_eventManager, result, m_role);
        return false;
    }
    // Either part may be null after a good call, so each is tested. Separate streams let the
    // caller keep or delete one part without the other.
    if (inside) MoveAlone(inside);
    if (outside) MoveAlone(outside);
    // The caller's pointers are written only on success, and even then one of them can be null.
    first = inside;
    second = outside;
    return true;
}

bool KRVBooleanImpl::Slice(BODY const* blank, Position const& point, UnitVector const& normal, BODY*& first,
                           BODY*& second) const {
    if (!blank) {
        ReportWarning("KRVBooleanImpl::Slice: pBlankBody is null!", m_eventManager, m_role);
        return false;
    }
    KRV::box box;  // empty until the kernel fills it
    outcome result = ZKI_BBOX::get_box(const_cast<BODY*>(blank), box);
    if (!result.ok() || box.x_range().empty()) {
        // Posts only for a failed call: an empty box on a good one answers false quietly.
        ReportOutcomeWarning("KRVBooleanImpl::Slice: ZKI_BBOX::get_box failed.", m_eventManager, result, m_role);
        return false;
    }
    KRV::position const low = box.low(), high = box.high();
    // The point and the box corners are both passed in the kernel's unit. The pointer owns the
    // half space until this method returns, which is enough because Separate works on a copy of
    // it.
    std::unique_ptr<BODY, KRVOwnStreamBodyDeleter> halfSpace(KRVHalfSpaceUtil::MakeHalfSpace(
        point, normal, std::nullopt, kUnitKernelModel, false, Position(low.x(), low.y(), low.z()),
        Position(high.x(), high.y(), high.z()), kUnitKernelModel, m_eventManager));
    if (!halfSpace) {
        ReportWarning("KRVBooleanImpl::Slice: KRVHalfSpaceUtil::MakeHalfSpace failed.", m_eventManager, m_role);
        return false;
    }
    // The half space is the tool, so `first` receives the part of the blank inside it and `second`
    // the part outside.
    return Separate(halfSpace.get(), blank, first, second);
}

KRVBoolean::KRVBoolean(EventManager const* eventManager, ComponentRoleEnum role)
    : m_impl(std::make_unique<KRVBooleanImpl>(eventManager, role)) {}

// Defaulted here rather than in the public header because deleting the implementation needs the
// complete KRVBooleanImpl type.
KRVBoolean::~KRVBoolean() = default;

BODY* KRVBoolean::DoBoolean(BODY const* tool, BODY const* blank, BooleanOperationEnum op) {
    return m_impl->DoBoolean(tool, blank, op);
}

BODY* KRVBoolean::DoNonCopyingBoolean(BODY* tool, BODY* blank, BooleanOperationEnum op) {
    return m_impl->DoNonCopyingBoolean(tool, blank, op);
}

bool KRVBoolean::Separate(BODY const* tool, BODY const* blank, BODY*& first, BODY*& second) {
    return m_impl->Separate(tool, blank, first, second);
}

bool KRVBoolean::Slice(BODY const* blank, Position const& point, UnitVector const& normal, BODY*& first,
                       BODY*& second) {
    return m_impl->Slice(blank, point, normal, first, second);
}

}  // namespace GVX

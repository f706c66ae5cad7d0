// The converter framework of procedural geometry: results, unions, placement, tolerance, warnings.
#include "procedural/KRVProceduralGeometryConverter.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/IBrep.h>
#include <gvx/MathUtil.h>
#include <gvx/TransformUtil.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/transform.h>

#include "kernel/KRVWarnings.h"

namespace GVX {

// Collects the bodies that workers build for one procedural source and gets them ready for the
// caller. AddResultBody puts each body in m_results, either as an entry of its own or united with
// the one already there. ApplyTransform then places and scales whatever the list holds at that
// moment, so it has to run after the bodies are added. ReleaseResults comes last, because it gives
// up ownership and leaves only null entries behind. The tolerance comes from one lookup that an
// override can redirect, and warnings share one prefix and role.
UTF8String const kProceduralMessagePrefix("KRVProceduralSolidConverter: ");

namespace {

constexpr ComponentRoleEnum kProceduralRole = static_cast<ComponentRoleEnum>(1);
// Target of the unit scale in ApplyTransform; a source already in this unit is placed without
// scaling.
constexpr UnitTypeEnum kKernelBodyUnit = static_cast<UnitTypeEnum>(13);

}  // namespace

KRVProceduralGeometryConverter::KRVProceduralGeometryConverter(bool keepBodiesPerProfile,
                                                               KRVConversionSettings const* settings,
                                                               EventManager const* eventManager)
    : m_settings(settings), m_keepBodiesPerProfile(keepBodiesPerProfile), m_eventManager(eventManager) {}

KRVProceduralGeometryConverter::~KRVProceduralGeometryConverter() = default;

// Three pieces added without m_keepBodiesPerProfile end as one entry: the first goes in as it is,
// the second and third are each united with it, and the profile list stays empty. With the flag
// set they end as three entries, each with its own profiles.
bool KRVProceduralGeometryConverter::AddResultBody(BODY* body, std::vector<IProfileData const*> const& profiles) {
    if (!m_results.empty() && !m_keepBodiesPerProfile) {
        BODY* united = UniteResultBodies(body, m_results.back().first.get(), KRVBoolean::kUnite);
        // A failed union leaves the earlier result in the list untouched.
        if (!united) return false;
        // The union is already alone in a stream of its own: it is not moved again.
        OwnedBody owned(united);
        // The old result was only lent to the union through get(), so it is freed here, once the
        // union exists and has an owner.
        m_results.clear();
        m_results.emplace_back(std::move(owned), std::vector<IProfileData const*>());
        return true;
    }
    if (!body) return false;
    ENTITY* entity = KRVUtil::BodyToEntity(body);
    // OwnedBody's deleter works on the body's whole stream, so the body must be alone in one
    // before it is wrapped.
    KRVHistoryUtil::CreateSeparateHistoryStream(1, &entity);
    m_results.emplace_back(OwnedBody(body),
                           m_keepBodiesPerProfile ? profiles : std::vector<IProfileData const*>());
    return true;
}

BODY* KRVProceduralGeometryConverter::UniteResultBodies(BODY* tool, BODY* blank, KRVBoolean::BooleanOperationEnum op) {
    if (!tool || !blank) return nullptr;
    if (BODY* result = KRVBoolean(m_eventManager, kComponentRoleUnspecified).DoBoolean(tool, blank, op)) return result;
    // Swapping the operands is tried for a union only, since a union does not depend on their
    // order while a subtraction does.
    if (op == KRVBoolean::kUnite) {
        if (BODY* result = KRVBoolean(m_eventManager, kComponentRoleUnspecified).DoBoolean(blank, tool, op))
            return result;
    }
    PostWarning("Failed to unite bodies of procedural solid using composite profile.");
    return nullptr;
}

void KRVProceduralGeometryConverter::ApplyTransform(Matrix3d const& placement) {
    UnitTypeEnum unit = static_cast<UnitTypeEnum>(0);
    // A unit reported as specified but equal to 0 counts as unknown too.
    bool unitKnown = SourceLengthUnit(unit) == kValueSpecified && unit != 0;
    // Position and orientation do not depend on the unit: an unknown unit only skips the scale.
    Matrix3d transform = placement;
    if (unitKnown && unit != kKernelBodyUnit) {
        Matrix3d none;
        Matrix3d scale = TransformUtil::UnitScaleTransform(&none, unit, kKernelBodyUnit);
        transform = TransformUtil::ConcatenateTransforms(&placement, &scale);
    }
    KRV::transf kernelTransform;
    KRVUtil::KRVTransf(transform, kernelTransform);
    // Nothing to move: the bodies and the active stream are left alone.
    if (kernelTransform.identity()) return;
    // A rigid placement goes into the geometry at once, while the new body is still in
    // the cache: every mesher bakes it before meshing, and later it costs a cold walk.
    bool const rigid = !(unitKnown && unit != kKernelBodyUnit) && !kernelTransform.shear() &&
                       !kernelTransform.reflect() && kernelTransform.scaling() == 1.0;
    KRVGlobalDataSaveRestore scope;
    for (auto& [body, profiles] : m_results) {
        if (!body) continue;
        // Each result lives in its own stream, so the active one has to be switched for every
        // body.
        KRVHistoryUtil::SetActiveHistoryStream(KRVUtil::BodyToEntity(body.get()));
        outcome result = ZKI_AFFINE_TRANSFORM::apply_transform(body.get(), kernelTransform, false);
        if (!result.ok()) {
            PostOutcomeWarning("ZKI_AFFINE_TRANSFORM::apply_transform failed!", result);
            continue;
        }
        // A refused bake leaves the placement in the body's transform, where it was.
        if (rigid) ZKI_EUCLIDEAN_TRANSFORM::apply_transform(body.get(), 1).set_checked();
    }
}

// The override wins so that a second conversion pass can run finer than the brep asks for.
double KRVProceduralGeometryConverter::GetLinearTolerance() const {
    if (m_toleranceOverride) return *m_toleranceOverride;
    if (IBrep const* brep = SourceBrep()) return brep->LinearTolerance();
    return MathUtil::kLINEARTOLERANCE;
}

void KRVProceduralGeometryConverter::SetImportPointTolerance(Import::ImportSettings* importSettings) const {
    if (importSettings) importSettings->set_point_tol(GetLinearTolerance());
}

void KRVProceduralGeometryConverter::PostWarning(UTF8String const& text) const {
    ReportWarning(kProceduralMessagePrefix + text, m_eventManager, kProceduralRole);
}

void KRVProceduralGeometryConverter::PostOutcomeWarning(UTF8String const& text, outcome const& result) const {
    ReportOutcomeWarning(kProceduralMessagePrefix + text, m_eventManager, result, kProceduralRole);
}

void KRVProceduralGeometryConverter::PostKRVExceptionWarning(UTF8String const& text, KRVException const& failure) const {
    ReportKRVExceptionWarning(kProceduralMessagePrefix + text, m_eventManager, failure, kProceduralRole);
}

std::vector<std::pair<BODY*, std::vector<IProfileData const*>>> KRVProceduralGeometryConverter::ReleaseResults() {
    std::vector<std::pair<BODY*, std::vector<IProfileData const*>>> out;
    // Reserved up front so that the vector does not have to grow while released bodies are held by
    // raw pointers alone.
    out.reserve(m_results.size());
    for (auto& [body, profiles] : m_results) out.emplace_back(body.release(), profiles);
    return out;
}

}  // namespace GVX

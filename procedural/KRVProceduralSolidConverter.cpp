// The procedural solid converter: dispatch by kind, the tolerance retry, the entries.
#include "procedural/KRVProceduralSolidConverter.h"

#include <gvxkrv/KRVUtil.h>
#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/IBrep.h>
#include <gvx/IProceduralSolid.h>
#include <gvx/MathUtil.h>

#include <algorithm>

#include "kernel/KRVWarnings.h"
#include "procedural/KRVSectionedBodyData.h"

namespace GVX {

// Turns one procedural solid into kernel bodies by double dispatch. Convert lets the solid's data
// accept the converter, the matching Visit picks a worker, and the worker's bodies gather in the
// m_results list of the base class until Convert releases them to the caller. Most kinds go
// through RunWorker, which posts the worker's error text, while the two sectioned kinds are
// wrapped in an adapter and share one base class routine. If the first pass leaves no result, a
// second one may run with a finer tolerance. The entry functions at the end create a fresh
// converter for each call.
KRVProceduralSolidConverter::KRVProceduralSolidConverter(IProceduralSolid const* solid, bool keepBodiesPerProfile,
                                                         KRVConversionSettings const* settings,
                                                         EventManager const* eventManager)
    : KRVProceduralGeometryConverter(keepBodiesPerProfile, settings, eventManager), m_solid(solid) {}

KRVProceduralSolidConverter::~KRVProceduralSolidConverter() = default;

// Without a solid the unit is reported as not specified, which makes ApplyTransform skip the
// scale.
IsValueSpecifiedEnum KRVProceduralSolidConverter::SourceLengthUnit(UnitTypeEnum& unit) const {
    return m_solid ? m_solid->LengthUnit(unit) : kValueNotSpecified;
}

// Gives null when the solid is not also an IBrep, and GetLinearTolerance then falls back to its
// constant.
IBrep const* KRVProceduralSolidConverter::SourceBrep() const { return dynamic_cast<IBrep const*>(m_solid); }

// The worker is a pointer to a member function, so one template serves data types that differ per
// kind. Null data returns without a warning.
template <class Data, class Worker>
void KRVProceduralSolidConverter::RunWorker(Data const* data, Worker worker) {
    if (!data) return;
    UTF8String error;
    if (!(this->*worker)(data, error))
        ReportWarning(kProceduralMessagePrefix + error, m_eventManager, static_cast<ComponentRoleEnum>(1));
}

void KRVProceduralSolidConverter::Visit(ISphereSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertSphereSolidDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(IPyramidSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertPyramidSolidDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(ICylinderSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertCylinderSolidDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(IConeSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertConeSolidDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(IBlockSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertBlockSolidDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(IExtrudedAreaSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertExtrudedAreaSolidDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(IRevolvedAreaSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertRevolvedAreaSolidDataToKRVBody);
}

// The adapter is a temporary that lives until ConvertSectionedBody returns, so nothing may keep a
// reference to it.
void KRVProceduralSolidConverter::Visit(ISectionedSolidHorizontalData const* data) {
    if (data) ConvertSectionedBody(KRVSectionedSolidHorizontalData(data));
}

void KRVProceduralSolidConverter::Visit(ISectionedSpineSolidData const* data) {
    if (data) ConvertSectionedBody(KRVSectionedSpineSolidData(data));
}

void KRVProceduralSolidConverter::Visit(IExtrudedAreaSolidTaperedData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertExtrudedAreaSolidTaperedDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(ISweptDiskSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertSweptDiskSolidDataToKRVBody);
}

void KRVProceduralSolidConverter::Visit(ISurfaceCurveSweptAreaSolidData const* data) {
    RunWorker(data, &KRVProceduralSolidConverter::ConvertSurfaceCurveSweptAreaSolidDataToKRVBody);
}

std::vector<std::pair<BODY*, std::vector<IProfileData const*>>> KRVProceduralSolidConverter::Convert() {
    if (!m_solid) return {};
    IProceduralBodyData const* data = m_solid->ProceduralBodyData();
    if (data) {
        data->AcceptVisitor(this);
        // One body from the first pass is enough to rule out the retry, even if other pieces
        // failed.
        if (m_results.empty()) {
            double own = 0.0;
            if (m_solid->Tolerance(own) == kValueSpecified) {
                double current = GetLinearTolerance();
                // The retry needs a current tolerance coarser than both the constant and the
                // solid's own. With 0.01 current, 0.001 own and a constant below that, it runs at
                // 0.001; with 0.02 own it does not run. A solid that is no IBrep and has no
                // override already sits at the constant, so the strict comparison keeps it to one
                // pass.
                if (current > std::max(MathUtil::kLINEARTOLERANCE, own)) {
                    // Must come before the second visit, because the workers see the new value
                    // only through GetLinearTolerance.
                    SetToleranceOverride(own);
                    data->AcceptVisitor(this);
                }
            }
        }
    }
    return ReleaseResults();
}

ProceduralResult ProceduralSolidConversionUtil::ProceduralSolidToKRV(IProceduralSolid const* solid,
                                                                     bool keepBodiesPerProfile,
                                                                     KRVConversionSettings const* settings,
                                                                     EventManager const* eventManager) {
    // The converter dies on return, but the bodies outlive it because Convert has released them.
    KRVProceduralSolidConverter converter(solid, keepBodiesPerProfile, settings, eventManager);
    return converter.Convert();
}

BODY* KRVUtil::ProceduralSolidToKRV(IProceduralSolid const* solid, KRVConversionSettings* settings,
                                    EventManager const* eventManager) {
    // Passing false makes AddResultBody unite the pieces into a single entry, which is why the
    // front element is enough. The caller owns that body.
    ProceduralResult result = ProceduralSolidConversionUtil::ProceduralSolidToKRV(solid, false, settings, eventManager);
    return result.empty() ? nullptr : result.front().first;
}

}  // namespace GVX

// The sectioned-surface converter and the SectionedSurfaceToKRV entries.
#include "procedural/KRVSectionedSurfaceConverter.h"

#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/IBrep.h>
#include <gvx/ISectionedSurfaceData.h>

#include "procedural/KRVSectionedBodyData.h"

namespace GVX {

// Turns a surface into kernel bodies by double dispatch. Convert lets the surface call back the
// Visit overload for its kind, which wraps the data in an adapter and passes it to
// ConvertSectionedBody, and ReleaseResults then hands the bodies over. The SectionedSurfaceToKRV
// entries run one converter per call and reduce its result to a single body. Source and surface
// are kept as plain pointers, so both must outlive the converter.
KRVSectionedSurfaceConverter::KRVSectionedSurfaceConverter(IBrep const* brep, ISurfaceData* surface,
                                                           KRVConversionSettings const* settings,
                                                           EventManager const* eventManager)
    : KRVProceduralGeometryConverter(false, settings, eventManager), m_brep(brep), m_surface(surface) {}

KRVSectionedSurfaceConverter::~KRVSectionedSurfaceConverter() = default;

IsValueSpecifiedEnum KRVSectionedSurfaceConverter::SourceLengthUnit(UnitTypeEnum& unit) const {
    return m_brep ? m_brep->LengthUnit(unit) : kValueNotSpecified;
}

IBrep const* KRVSectionedSurfaceConverter::SourceBrep() const { return m_brep; }

std::vector<std::pair<BODY*, std::vector<IProfileData const*>>> KRVSectionedSurfaceConverter::Convert() {
    if (!m_surface) return {};
    // Cleared before the visit so that a repeated call does not return bodies of an earlier one.
    m_results.clear();
    m_surface->AcceptVisitor(this);
    return ReleaseResults();
}

void KRVSectionedSurfaceConverter::Visit(ISectionedSpineSurfaceData* data) {
    // The adapter is a temporary that dies with this statement, so nothing may keep a reference to
    // it.
    if (data) ConvertSectionedBody(KRVSectionedSpineSurfaceData(data));
}

void KRVSectionedSurfaceConverter::Visit(ISectionedSurfaceData* data) {
    if (data) ConvertSectionedBody(KRVSectionedSurfaceData(data));
}

namespace {

// The first body of the run; any further body (none while bodies are united) is
// released rather than lost.
BODY* FirstBody(ProceduralResult result) {
    if (result.empty()) return nullptr;
    // Starts at 1 because body 0 goes to the caller: of three bodies, 1 and 2 are deleted here.
    for (std::size_t i = 1; i < result.size(); ++i) KRVBodyHistoryStreamDeleter()(result[i].first);
    return result.front().first;
}

}  // namespace

BODY* ProceduralSolidConversionUtil::SectionedSurfaceToKRV(IBrep const* brep, ISurfaceData* surface,
                                                           KRVConversionSettings const* settings,
                                                           EventManager const* eventManager) {
    KRVSectionedSurfaceConverter converter(brep, surface, settings, eventManager);
    return FirstBody(converter.Convert());
}

BODY* ProceduralSolidConversionUtil::SectionedSurfaceToKRV(IBrep const* brep, ISectionedSurfaceData const* surface,
                                                           KRVConversionSettings const* settings,
                                                           EventManager const* eventManager) {
    // The visit needs the surface as the framework hands it, not as a constant.
    ISurfaceData* asSurface = const_cast<ISectionedSurfaceData*>(surface);
    // The static type ISurfaceData* selects the other overload; passing `surface` itself would
    // call this function again without end.
    return SectionedSurfaceToKRV(brep, asSurface, settings, eventManager);
}

}  // namespace GVX

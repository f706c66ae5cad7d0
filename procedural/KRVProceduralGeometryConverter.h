#pragma once
// Private: the converter framework of procedural geometry: result list, union of
// composite pieces, placement and unit scale, tolerance, prefixed warnings.

#include <gvxkrv/KRVBoolean.h>
#include <gvxkrv/KRVHistoryUtil.h>

#include <gvx/Enums.h>
#include <gvx/Matrix3d.h>
#include <gvx/String.h>
#include <gvx/Units.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BODY;
class outcome;

namespace Import {
class ImportSettings;
}

namespace GVX {

class KRVSectionedBodyData;

class EventManager;
class IBrep;
class IProfileData;
class KRVConversionSettings;
class KRVException;

// "KRVProceduralSolidConverter: ", the start of every procedural warning.
extern UTF8String const kProceduralMessagePrefix;

class KRVProceduralGeometryConverter {
public:
    using OwnedBody = std::unique_ptr<BODY, KRVBodyHistoryStreamDeleter>;
    using ResultList = std::vector<std::pair<OwnedBody, std::vector<IProfileData const*>>>;

    KRVProceduralGeometryConverter(bool keepBodiesPerProfile, KRVConversionSettings const* settings,
                                   EventManager const* eventManager);
    virtual ~KRVProceduralGeometryConverter();
    KRVProceduralGeometryConverter(KRVProceduralGeometryConverter const&) = delete;
    KRVProceduralGeometryConverter& operator=(KRVProceduralGeometryConverter const&) = delete;

    virtual IsValueSpecifiedEnum SourceLengthUnit(UnitTypeEnum& unit) const = 0;
    virtual IBrep const* SourceBrep() const = 0;

    // Takes a body the worker made in its temporary stream. Without keepBodiesPerProfile
    // a further body is united with the result so far (the new body stays the worker's).
    // True when the body, or a union containing it, is now a result.
    bool AddResultBody(BODY* body, std::vector<IProfileData const*> const& profiles);
    // tool op blank as a new body alone in its stream (unite retried with the operands
    // swapped), or null after the prefixed union warning.
    BODY* UniteResultBodies(BODY* tool, BODY* blank, KRVBoolean::BooleanOperationEnum op);
    // Places every result by the placement and scales it from the source unit to the
    // kernel body unit (13). An unknown source unit skips the scale, not the placement.
    void ApplyTransform(Matrix3d const& placement);
    // The override, else the source brep's linear tolerance, else kLINEARTOLERANCE.
    double GetLinearTolerance() const;
    void SetImportPointTolerance(Import::ImportSettings* importSettings) const;
    void SetToleranceOverride(double tolerance) { m_toleranceOverride = tolerance; }

    // Lofts a sectioned body through its cross sections along its directrix, one body
    // per closed area (ConvertSectionedSolidData.cpp).
    bool ConvertSectionedSolidHorizontalToKRVBody(KRVSectionedBodyData const* data, UTF8String& error);
    // Converts and posts the prefixed error when it fails (role 1).
    void ConvertSectionedBody(KRVSectionedBodyData const& data);

    void PostWarning(UTF8String const& text) const;
    void PostOutcomeWarning(UTF8String const& text, outcome const& result) const;
    void PostKRVExceptionWarning(UTF8String const& text, KRVException const& failure) const;

protected:
    // Hands every body to the caller, in order (null entries stay behind).
    std::vector<std::pair<BODY*, std::vector<IProfileData const*>>> ReleaseResults();

    KRVConversionSettings const* m_settings;
    ResultList m_results;
    bool m_keepBodiesPerProfile;
    EventManager const* m_eventManager;
    std::optional<double> m_toleranceOverride;
};

}  // namespace GVX

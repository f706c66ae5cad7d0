// ProfileDataConverter: curve-bounded, centre-line, composite and derived profiles as boundary curve data.
#include <gvxkrv/ProfileDataConversionUtil.h>
#include <gvxkrv/ProfileDataConverter.h>

#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvxkrv/GVXTranformedCurveData.h>

#include <gvx/Events.h>
#include <gvx/StringUtil.h>

#include "kernel/KRVAssertionHook.h"

namespace GVX {

// Flattens a profile, however nested, into records of boundary curves. Convert lets the profile
// call back the matching Visit, which appends to m_records. A composite sends its components
// through this same converter, while a derived profile runs a nested one and wraps the resulting
// curves in its transform. The visits also maintain m_plane, which GetPlane reads after Convert. A
// profile that cannot be read adds no record and does not stop the others, so the result can be
// short or empty.
ProfileDataConverter::ProfileDataConverter(IProfileData const* profile, EventManager const* eventManager,
                                           double tolerance)
    : m_profile(profile), m_eventManager(eventManager), m_tolerance(tolerance) {}

ProfileDataConverter::~ProfileDataConverter() = default;

std::vector<ProfileDataConverter::ProfileCurvesData> ProfileDataConverter::Convert() {
    if (!m_profile) return {};
    // Records and plane are both reset, so a reused converter reports nothing from its previous
    // run.
    m_records.clear();
    m_plane.reset();
    m_profile->Accept(*this);
    // A member is not moved implicitly on return; without std::move the records would be copied
    // and also stay here.
    return std::move(m_records);
}

bool ProfileDataConverter::GetPlane(Position& origin, Vector& normal) const {
    // False leaves both outputs untouched, so callers must test the result before using them.
    if (!m_plane) return false;
    origin = m_plane->first;
    normal = Vector(m_plane->second.X(), m_plane->second.Y(), m_plane->second.Z());
    return true;
}

void ProfileDataConverter::ReportWarning(UTF8String const& text) const {
    UTF8String message = UTF8String("ProfileDataConverter: ") + text;
    if (m_eventManager) {
        // The event lives on the stack for this one post, so a handler must not keep its address.
        GeneralWarningEvent event(kComponentRoleWriter, UTF16String(message));
        m_eventManager->PostWarningEvent(&event);
    }
    RunAssertionHook("");
}

// Replaces any plane set before, so among several components the last one to set it wins.
void ProfileDataConverter::SetDefaultPlane() { m_plane.emplace(Position(0, 0, 0), UnitVector(0, 0, 1)); }

void ProfileDataConverter::Visit(ICenterLineProfileData const* profile) {
    if (!profile) return;
    ICurveData* centreLine = nullptr;
    // The pointer is tested as well as the status, because a success can still leave it null.
    if (profile->Curve(centreLine) != kDataSuccess || !centreLine) {
        ReportWarning("ICenterLineProfileData::Curve failed!");
        return;
    }
    double thickness = 0.0;
    if (profile->Thickness(thickness) != kDataSuccess) {
        ReportWarning("ICenterLineProfileData::Thickness failed!");
        return;
    }
    ICurveData* outline = KRVProfileDataUtil::MakeClosedCurveFromCenterLineProfile(centreLine, Vector(0, 0, 1), thickness,
                                                                                  1, m_tolerance, m_eventManager);
    if (!outline) {
        ReportWarning(UTF8String());  // the prefix alone: the outline's own steps posted why
        return;
    }
    // The record frees the outline.
    m_records.push_back(ProfileCurvesData{profile, outline, {}, {std::shared_ptr<ICurveData>(outline)}});
}

void ProfileDataConverter::Visit(ICompositeProfileData const* profile) {
    if (!profile) return;
    std::size_t count = 0;
    DataReturnCodeEnum status = profile->NumberOfComponentProfiles(count);
    if (status != kDataSuccess) {
        ReportWarning(StringUtil::FromDataReturnType(
            status, "ICompositeProfileData::NumberOfComponentProfiles failed with status %s"));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        IProfileData const* component = nullptr;
        status = profile->ComponentProfileAt(i, component);
        if (status != kDataSuccess) {
            ReportWarning(StringUtil::FromDataReturnType(
                status, "ICompositeProfileData::ComponentProfileAt failed with status %s"));
            // One unreadable component costs only itself: if the second of three fails, the first
            // and third still give records. A failed count, by contrast, ends the whole composite.
            continue;
        }
        // Records land in m_records in component order and name the component, not the composite,
        // as their profile; nested composites recurse through here.
        if (component) component->Accept(*this);
    }
}

void ProfileDataConverter::Visit(ICurveBoundedProfileData const* profile) {
    if (!profile) return;
    ICurveData* outer = nullptr;
    profile->OuterCurve(outer);
    // The status is not consulted: the pointer starts null, and a curve in it is what counts.
    if (!outer) return;
    // OwnedCurves stays empty because the record only borrows the curve, so the source data must
    // outlive the record.
    m_records.push_back(ProfileCurvesData{profile, outer, {}, {}});
    SetDefaultPlane();
}

void ProfileDataConverter::Visit(ICurveBoundedProfileWithVoidsData const* profile) {
    if (!profile) return;
    std::size_t count = 0;
    profile->NumberOfInnerCurves(count);
    std::vector<ICurveData*> inner;
    inner.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ICurveData* curve = nullptr;
        profile->InnerCurveAt(i, curve);
        // Null curves are dropped, so the list can be shorter than `count` and its positions need
        // not match the source indices.
        if (curve) inner.push_back(curve);
    }
    ICurveData* outer = nullptr;
    profile->OuterCurve(outer);
    if (outer) {
        m_records.push_back(ProfileCurvesData{profile, outer, std::move(inner), {}});
        SetDefaultPlane();
    } else if (!inner.empty()) {
        ReportWarning("The outer curve is not found, but there is at least one inner curve.");
    }
}

void ProfileDataConverter::Visit(IDerivedProfileData const* profile) {
    if (!profile) return;
    IProfileData const* parent = nullptr;
    profile->ParentProfile(parent);
    if (!parent) return;
    // The parent's records come back separately instead of joining m_records, since only their
    // transformed versions belong in the result.
    std::vector<ProfileCurvesData> parentRecords = ConvertSubProfile(parent);
    Matrix3d op;
    profile->Operator(op);
    Transf transform = op.GVXTransf() ? *op.GVXTransf() : Transf();
    // Each parent record yields one record that names the derived profile, with its inner curves
    // in the same order.
    for (ProfileCurvesData const& source : parentRecords) {
        // The wrappers refer to the parent's curve data: the record keeps those alive too.
        ProfileCurvesData record{profile, nullptr, {}, source.OwnedCurves};
        // Owned by the record alone (no owner data to release them a second time).
        auto wrap = [&](ICurveData* curve) {
            auto wrapper = std::make_shared<GVXTranformedCurveData>(curve, transform, nullptr);
            // Stored before the raw pointer is handed out: the shared pointer in the record is
            // what keeps the wrapper alive once the lambda returns.
            record.OwnedCurves.push_back(wrapper);
            return static_cast<ICurveData*>(wrapper.get());
        };
        record.OuterCurve = wrap(source.OuterCurve);
        for (ICurveData* inner : source.InnerCurves) record.InnerCurves.push_back(wrap(inner));
        // Moving the record leaves the wrappers where they are on the heap, so OuterCurve and
        // InnerCurves stay valid.
        m_records.push_back(std::move(record));
    }
    // The plane takes the same transform as the curves so that GetPlane matches them; the origin
    // goes through as a position, the normal as a direction.
    if (m_plane) {
        Position origin = transform.Apply(m_plane->first);
        Vector normal = transform.Apply(Vector(m_plane->second.X(), m_plane->second.Y(), m_plane->second.Z()));
        m_plane.emplace(origin, UnitVector(normal));
    }
}

std::vector<ProfileDataConverter::ProfileCurvesData> ProfileDataConverter::ConvertSubProfile(
    IProfileData const* other) {
    // A separate converter is needed because Convert clears its own records and plane, which here
    // would wipe the results of components already visited.
    ProfileDataConverter inner(other, m_eventManager, m_tolerance);
    std::vector<ProfileCurvesData> records = inner.Convert();
    // Copied only when the nested run set a plane; otherwise the current one stays.
    if (inner.m_plane) m_plane = inner.m_plane;
    return records;
}

std::vector<ProfileDataConverter::ProfileCurvesData> ProfileDataConversionUtil::ProfileDataToGVXCurveData(
    IProfileData const* profile, EventManager const* eventManager, double tolerance) {
    // The converter, and with it the plane, is gone on return; a caller that needs GetPlane has to
    // hold its own converter.
    ProfileDataConverter converter(profile, eventManager, tolerance);
    return converter.Convert();
}

}  // namespace GVX

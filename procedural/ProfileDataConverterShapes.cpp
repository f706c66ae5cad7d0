// ProfileDataConverter: the parametric shapes' visits, each running its shape worker.
#include <gvxkrv/ProfileDataConverter.h>

#include "procedural/ParametricProfileCurves.h"

namespace GVX {

// Runs a shape worker over a fresh record and decides what becomes of it; the visits differ mainly
// in the worker they bind. A null profile returns without a warning, a false result is reported
// with the worker's text, and a record with an outer curve joins m_records. A true result without
// an outer curve adds nothing, and warns only when inner curves were produced. The visits' lambdas
// capture by reference, which holds because the worker runs before AddParametricRecord returns.
void ProfileDataConverter::AddParametricRecord(IProfileData const* profile,
                                               std::function<bool(ProfileCurvesData&, UTF8String&)> const& worker) {
    if (!profile) return;
    ProfileCurvesData record{profile, nullptr, {}, {}};
    UTF8String error;
    // The text is read only on a false result, so anything a succeeding worker leaves in it goes
    // unreported.
    if (!worker(record, error)) {
        ReportWarning(error);
        return;
    }
    if (record.OuterCurve)
        m_records.push_back(std::move(record));
    else if (!record.InnerCurves.empty())
        ReportWarning("The outer curve is not found, but there is at least one inner curve.");
}

// The three rectangle kinds and the two circle kinds share a worker, which tells them
// apart by their interfaces.
#define GVX_RECTANGLE_VISIT(Kind)                                                     \
    void ProfileDataConverter::Visit(Kind const* profile) {                           \
        AddParametricRecord(profile, [&](ProfileCurvesData& record, UTF8String& error) { \
            return ConvertRectangleProfileToCurves(profile, m_tolerance, record, error); \
        });                                                                           \
    }
// One visit is needed per interface because the overload is chosen by static type, yet all three
// pointers convert to the worker's IRectangleProfileData parameter.
GVX_RECTANGLE_VISIT(IRectangleProfileData)
GVX_RECTANGLE_VISIT(IRoundedRectangleProfileData)
GVX_RECTANGLE_VISIT(IRectangleHollowProfileData)
#undef GVX_RECTANGLE_VISIT

void ProfileDataConverter::Visit(ICircleProfileData const* profile) {
    AddParametricRecord(profile, [&](ProfileCurvesData& record, UTF8String& error) {
        return ConvertCircleProfileToCurves(profile, record, error);
    });
}

void ProfileDataConverter::Visit(ICircleHollowProfileData const* profile) {
    // The cast selects the overload for the base interface; without it the call would resolve to
    // this same function and recurse without end.
    Visit(static_cast<ICircleProfileData const*>(profile));
}

void ProfileDataConverter::Visit(IEllipseProfileData const* profile) {
    AddParametricRecord(profile, [&](ProfileCurvesData& record, UTF8String& error) {
        return ConvertEllipseProfileToCurves(profile, record, error);
    });
}

// The kinds whose worker takes the converter's tolerance.
#define GVX_SHAPE_VISIT(Kind, Worker)                                                 \
    void ProfileDataConverter::Visit(Kind const* profile) {                           \
        AddParametricRecord(profile, [&](ProfileCurvesData& record, UTF8String& error) { \
            return Worker(profile, m_tolerance, record, error);                       \
        });                                                                           \
    }
GVX_SHAPE_VISIT(ITrapeziumProfileData, ConvertTrapeziumProfileToCurves)
GVX_SHAPE_VISIT(IIShapeProfileData, ConvertShapeProfileToCurves)
GVX_SHAPE_VISIT(IAsymmetricIShapeProfileData, ConvertIAsymmetricIShapeProfileToCurves)
GVX_SHAPE_VISIT(ILShapeProfileData, ConvertLShapeProfileToCurves)
GVX_SHAPE_VISIT(IUShapeProfileData, ConvertUShapeProfileToCurves)
GVX_SHAPE_VISIT(ITShapeProfileData, ConvertTShapeProfileToCurves)
GVX_SHAPE_VISIT(IZShapeProfileData, ConvertZShapeProfileToCurves)
#undef GVX_SHAPE_VISIT

void ProfileDataConverter::Visit(ICShapeProfileData const* profile) {
    AddParametricRecord(profile, [&](ProfileCurvesData& record, UTF8String& error) {
        // The callback gives this worker a way to post a warning without failing, since `error` is
        // reported only when it returns false.
        return ConvertCShapeProfileToCurves(profile, m_tolerance, record, error,
                                            [this](UTF8String const& text) { ReportWarning(text); });
    });
}

}  // namespace GVX

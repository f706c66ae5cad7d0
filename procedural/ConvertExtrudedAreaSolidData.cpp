// Worker of extruded area solids: profile faces swept along the extrusion vector, then placed.
#include "procedural/KRVProceduralSolidConverter.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvx/Exception.h>
#include <gvx/ProceduralBodyData.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/extrude.h>

#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

// Extrudes each face of a swept area along one vector and hands the solids over as result bodies.
// Input is read first: null data, an unreadable profile, placement or vector, or a profile without
// faces ends the work with false and a text in error. After that, failures are per face and become
// warnings. The placement comes last, so faces and vector are both taken in the profile's own
// frame.
bool KRVProceduralSolidConverter::ConvertExtrudedAreaSolidDataToKRVBody(IExtrudedAreaSolidData const* data,
                                                                        UTF8String& error) {
    if (!data) {
        error = "nullptr passed to ConvertExtrudedAreaSolidDataToKRVBody";
        return false;
    }
    IProfileData const* profile = nullptr;
    Matrix3d placement;
    Vector extrusion;
    if (!ExtractSweptAreaProfileData(data, error, profile, placement) ||
        !ReadValue(data, &IExtrudedAreaSolidData::ExtrusionVector, extrusion,
                   "IExtrudedAreaSolidData::ExtrusionVector failed.", error))
        return false;
    Import::ImportSettings importSettings;
    SetImportPointTolerance(&importSettings);

    // Declared before the temporary stream, so it is destroyed after it.
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    std::vector<KRVProfileDataUtil::FaceWithProfile> faces = KRVProfileDataUtil::ConvertProfileDataToKRVFaces(
        profile, m_eventManager, temporary.get(), m_settings, &importSettings);
    if (faces.empty()) {
        error = "IExtrudedAreaSolidData::SweptArea is invalid.";
        return false;
    }
    KRVHistoryUtil::SetActiveHistoryStream(temporary.get());
    KRV::vector vector(extrusion.X(), extrusion.Y(), extrusion.Z());
    for (auto const& [face, faceProfile] : faces) {
        ZKI_EXTRUDE extrude;
        KRVErrorChecker checker(static_cast<ComponentRoleEnum>(1));
        // Caught inside the loop: a face that fails costs only its own solid, the others are still
        // extruded, and the method answers true even if none succeeds.
        try {
            checker = extrude.set(face, vector);
            BODY* body = nullptr;
            checker = extrude.compute(body);
            AddResultBody(body, {faceProfile});
        } catch (KRVException const& failure) {
            PostKRVExceptionWarning("ZKI_EXTRUDE failed for the current swept area face. A partial result may occur.",
                                    failure);
        }
    }
    ApplyTransform(placement);
    return true;
}

}  // namespace GVX

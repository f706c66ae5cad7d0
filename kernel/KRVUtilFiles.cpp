// KRVUtil model files: bodies written to kernel text or binary files, unit converted.
#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Assert.h>
#include <gvx/StringUtil.h>
#include <krv/accessors.h>
#include <krv/attributes.h>
#include <krv/history.h>
#include <krv/modeler.h>
#include <krv/operations.h>
#include <krv/save_restore.h>
#include <krv/transform.h>

#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVHistoryCleanup.h"
#include "kernel/KRVWarnings.h"

namespace GVX {

namespace {

// The unit assumed when the caller passes a target of 0 or the brep has no length unit. When
// source and target are both this unit, the body is written directly, without a copy.
constexpr UnitTypeEnum kBodyUnit = static_cast<UnitTypeEnum>(13);

// The first matching test decides, so the order matters for a body that would answer yes to more
// than one. A null body, or one that matches none, is reported as unknown.
IBrep::ProducerGeometryTypeEnum ProducerTypeOf(BODY* body) {
    if (!body) return IBrep::kProducerGeometryUnknown;
    KRV::BODY_const_xs b(body);
    if (b.is_wire_body()) return IBrep::kProducerGeometryWire;
    if (b.is_closed_solid()) return IBrep::kProducerGeometrySolid;
    if (b.is_sheet_body()) return IBrep::kProducerGeometrySheet;
    if (b.is_mixed_body()) return IBrep::kProducerGeometryMixed;
    return IBrep::kProducerGeometryUnknown;
}

// The extension is lowered first, so "part.KVT" passes for text. It is compared with its leading
// dot.
bool ExtensionFits(UTF8String const& path, bool asText) {
    UTF8String ext = StringUtil::ToLower(StringUtil::ExtractExtension(path));
    return asText ? (ext == ".kvt" || ext == ".zkt") : (ext == ".kvb" || ext == ".zkb");
}

// Closes the file and clears the copy's stream on every way out.
struct SaveCleanup {
    FILE* file = nullptr;
    HISTORY_STREAM* copyStream = nullptr;
    ~SaveCleanup() {
        // Both members stay null until the save sets them, so an early return releases only what
        // exists by then. The destructor runs after the save object is gone, because that is
        // declared later in the same function.
        if (copyStream) ClearHistoryStreamNoThrow(copyStream);
        if (file) krv_fclose(file);
    }
};

}  // namespace

FILE* KRVUtil::OpenKrvFile(UTF8String const& path, UTF8String const& mode) {
    UTF16String widePath(path), wideMode(mode);
    return krv_wfopen(widePath.Value(), wideMode.Value());
}

void KRVUtil::CloseKrvFile(FILE* file) { krv_fclose(file); }

// Wraps the body in a temporary brep that carries its unit and geometry type, then uses the
// overload below. A null body is turned away there.
bool KRVUtil::SaveToKRVFile(BODY* body, UTF8String const& path, EventManager const* eventManager,
                            UnitTypeEnum bodyUnit, bool asText, UnitTypeEnum targetUnit, int version) {
    KRVBrep brep("tempObjId", UTF16String(u"tempLabel"), body, ProducerTypeOf(body));
    brep.SetLengthUnit(bodyUnit);
    return SaveToKRVFile(&brep, path, eventManager, asText, targetUnit, version);
}

// Checks the arguments, opens the file, converts a copy of the body if units require it, and
// writes it. The caller's body is never scaled. False covers every failure, but only some of them
// post a warning: a bad argument, a file that cannot be opened and a missing copy are silent.
bool KRVUtil::SaveToKRVFile(IBrep const* brep, UTF8String const& path, EventManager const* eventManager, bool asText,
                            UnitTypeEnum targetUnit, int version) {
    auto const* krvBrep = dynamic_cast<KRVBrep const*>(brep);
    if (path.IsEmpty() || !krvBrep || !krvBrep->Body()) return false;
    BODY* body = krvBrep->Body();
    if (targetUnit == 0) targetUnit = kBodyUnit;
    // A version the kernel does not accept is replaced by its own major version instead of failing
    // the save.
    if (!ZKI_SAVE::valid_save_file_version(version, 0)) version = KRV::get_major_version();
    // This test comes before the file is opened, so a mismatched extension leaves nothing on disk.
    if (!ExtensionFits(path, asText)) {
        ReportWarning(asText ? "KRVUtil::SaveToKRVFile: The output file extension does not correspond to bAsText "
                               "flag value. Use *.kvt or *.zkt extension when bAsText flag is set to true!"
                             : "KRVUtil::SaveToKRVFile: The output file extension does not correspond to bAsText "
                               "flag value. Use *.kvb or *.zkb extension when bAsText flag is set to false!",
                      eventManager, kComponentRoleUnspecified);
        return false;
    }
    SaveCleanup cleanup;
    cleanup.file = OpenKrvFile(path, asText ? "w" : "wb");
    if (!cleanup.file) return false;

    UnitTypeEnum brepUnit = kBodyUnit;
    // Resets the unit after a failed query, in case the call wrote to it.
    if (krvBrep->LengthUnit(brepUnit) != kValueSpecified) brepUnit = kBodyUnit;
    BODY* saved = body;
    // Any other unit on either side leads to a copy, even when both are equal; in that case it is
    // written without scaling.
    if (!(targetUnit == kBodyUnit && brepUnit == kBodyUnit)) {
        ENTITY* copy = nullptr;
        {
            KRVGlobalDataSaveRestore scope;
            HISTORY_STREAM* stream = nullptr;
            KRVHistoryUtil::CreateHistoryStream(stream);
            KRVHistoryUtil::SetActiveHistoryStream(stream);
            // Recorded before the copy is made, so the stream is cleared even if the copy throws.
            // The copy lives in this stream and must not be used after the cleanup.
            cleanup.copyStream = stream;
            KRVErrorChecker checker(kComponentRoleConverter);
            checker = ZKI_COPY::copy(body, copy, true, ZKI_ATTRIB::all_pass_filter);
        }
        RunAssertionHook("KRVUtil::SaveToKRVFile copy");
        if (!copy) return false;
        saved = static_cast<BODY*>(copy);
        if (targetUnit != brepUnit) {
            // The factor is the source unit's size over the target's: with 2.54 for the source and
            // 1 for the target, a length of 2 is written as 5.08.
            KRV::transf scale =
                KRV::scale_transf(UnitUtil::ScaleFactorToCM(brepUnit) / UnitUtil::ScaleFactorToCM(targetUnit));
            outcome scaled = ZKI_EUCLIDEAN_TRANSFORM::set_transform(saved, scale, 1);
            scaled.set_checked();
            // Writing the unscaled copy under the target unit's header would give a wrong file.
            if (!scaled.ok()) {
                ReportWarning("KRVUtil::SaveToKRVFile: set_transform failed!", eventManager, kComponentRoleUnspecified);
                return false;
            }
        }
    }
    ENTITY_LIST list;
    list.add(saved);
    // The header takes the target unit's size in millimetres, hence the factor of 10 on
    // centimetres. It has to describe the same unit the copy was scaled to.
    ZKI_SAVE save(cleanup.file, asText, "GVX::KRVUtil", UnitUtil::ScaleFactorToCM(targetUnit) * 10.0, 0, 0, 0, false);
    outcome versionSet = save.set_file_version(version, 0);
    versionSet.set_checked();
    outcome result = save.execute_save(list);
    result.set_checked();
    if (!result.ok()) {
        ReportWarning("zkiSave::execute_save failed!", eventManager, kComponentRoleUnspecified);
        return false;
    }
    return true;
}

}  // namespace GVX

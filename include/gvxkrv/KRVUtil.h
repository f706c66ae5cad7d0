#pragma once

// Static kernel utilities of the library: starting the kernel, its versions,
// and conversions of values between their framework and kernel forms.

#include <gvxkrv/Export.h>

#include <cstdio>

#include <gvx/Enums.h>
#include <gvx/GeomProcessMessage.h>
#include <gvx/IdSet.h>
#include <gvx/Interval.h>
#include <gvx/Matrix.h>
#include <gvx/Matrix3d.h>
#include <gvx/String.h>
#include <gvx/Transf.h>
#include <gvx/Units.h>
#include <krv/containers.h>
#include <krv/import_result.h>
#include <krv/values.h>

class BODY;
class ENTITY;
class HISTORY_STREAM;
class outcome;

namespace GVX {

class EventManager;
class IBrep;
class ICurve;
class IHalfSpaceData;
class IPolygonMesh;
class IProceduralSolid;
class KRVApproximationSettings;
class KRVConversionSettings;

class GVXKRV_EXPORT KRVUtil {
public:
    // ---- kernel start and versions ----------------------------------------------

    // Starts the kernel unless it already runs; true when it runs afterwards.
    // A failed start is written to the standard error stream by check_outcome.
    static bool StartModeler();
    // As StartModeler, and also writes "Failed to start the modeler" when the
    // start fails.
    static bool StartKRVModeler();

    // Marks the outcome checked; true when it carries no error. A failure is
    // written to the standard error stream as "KRV error: <n>:<message>".
    static bool check_outcome(outcome const& result);

    static int KRVBuildVersion();
    static int KRVMajorVersion();
    static int KRVMinorVersion();
    static int KRVPointVersion();

    // Forgets that the kernel's versions were queried, so that the next query
    // asks again.
    static void DeinitExtensionDlls();

    // ---- transforms and matrices --------------------------------------------------

    // The placement's transform; the identity when the placement holds none.
    static void KRVTransf(Matrix3d const& placement, KRV::transf& out);
    // A new kernel transform from the kernel's allocator, owned by the caller
    // (delete it); null when the placement holds no transform or the allocator
    // has no memory.
    static KRV::transf* KRVTransfPtr(Matrix3d const& placement);

    // Matrix rows keep their index in both directions; translation, scaling and
    // the rotate, reflect and shear flags are carried as they are.
    static void ConvertGVXTransfToKRVTransf(Transf const& transf, KRV::transf& out);
    static Transf ConvertKRVTransfToGVXTransf(KRV::transf const& transf);
    static void ConvertMatrixToKRVMatrix(Matrix& matrix, KRV::matrix& out);
    static Matrix ConvertKRVMatrixToMatrix(KRV::matrix& matrix);

    // ---- intervals -------------------------------------------------------------------

    // Kernel types 1 to 4 keep their kind and the ends they carry; type 0 and
    // any unknown type become a framework interval of type 0 with both ends.
    static Interval ConvertKRVInvertalToGVXInvertal(KRV::interval const& range);

    // ---- entities ----------------------------------------------------------------------

    static ENTITY* BodyToEntity(BODY* body);
    // The body the entity is, null when it is none (or null).
    static BODY* EntityToBody(ENTITY* entity);
    // The id of the entity's first data-exchange id; empty when it has none or is null.
    static UTF8String EntityDxid(ENTITY* entity);

    // ---- entity ids, named attributes and shell tags (kernel/KRVUtilAttributes.cpp) -----
    // Writers run with the entity's stream as the default (a refused switch throws
    // KRVException); readers answer empty or false for a null entity or a failed query.

    // Appends the entry (name "KRV ENTITY" when empty); nothing for an empty id.
    static void AttachDxidToKRVEntity(ENTITY* entity, UTF8String const& id, UTF8String const& name);
    // The first entry's name and id.
    static bool EntityDxid(ENTITY* entity, UTF8String& name, UTF8String& id);
    // Every entry's id in order (duplicates kept, entries without an id skipped).
    static IdSet EntityDxids(ENTITY* entity);
    static bool FindEntityDxid(ENTITY* entity, UTF8String const& name);
    // The id of the first entry with that name (id untouched when none has it).
    static bool FindEntityDxid(ENTITY* entity, UTF8String const& name, UTF8String& id);
    // Replaces the id of the first entry with oldId; every other entry stays as it was.
    static bool ReplaceEntityDxid(ENTITY* entity, UTF8String const& oldId, UTF8String const& newId);
    static void RemoveDxid(ENTITY* entity);
    // The entries of the body and of its faces, edges and vertices.
    static void RemoveBodyDxid(BODY* body);
    static void AttachGenericAttributeToKRVEntity(ENTITY* entity, UTF8String const& name, UTF8String const& value);
    // "GVX_ExternalShell" or "GVX_InternalShell" = "true" on each shell (a lone shell
    // is external without asking the kernel).
    static void TagShells(BODY* body);
    // One body per lump of `body`, each in a history stream of its own (the caller
    // releases them, e.g. with KRVBodyHistoryStreamDeleter); the body itself is left as
    // it is. A kernel failure is posted as a warning (when an event manager is given)
    // and answered; a failed switch of the default stream throws KRVException.
    static outcome SeparateLump(BODY* body, KRV::krv_array<BODY*>& lumps, EventManager const* eventManager);

    // ---- importer diagnostics ----------------------------------------------------------

    // Severity as given; error codes 0 to 51 as message type, any other code
    // becomes type 1; the entity id and the debug text carried over.
    static GeomProcessMessage ConvertKRVImportResultToGeomProcessMessage(ImportResult const& result);
    // The results of severity 0 to 2 in array order; severity 3 and above is dropped.
    static GeomProcessMessageSet ConvertKRVErrorsAndWarningsToGeomProcessMessageSet(
        KRV::krv_array<ImportResult> const& results);

    // ---- healing -------------------------------------------------------------------------

    // Splits the entity's edges on composite curves into one edge per component, inside
    // a scope with the entity's stream as default; false (after a warning) on failure.
    static bool DecomposeCompositeCurves(ENTITY* entity, EventManager const* eventManager);
    // Removes the body's sliver lumps (thinner than `tolerance`); true when any went,
    // false (after a warning) on failure.
    static bool RepairSliverVolumes(BODY* body, double tolerance, EventManager const* eventManager);

    // ---- body transforms (kernel/KRVUtilBodyOperations.cpp) ----------------------------

    // A rigid transform of the body; nothing for the identity; a kernel failure throws
    // KRVException.
    static void ApplyEuclideanTransformToBody(BODY* body, KRV::transf const& transform);
    // The placement applied to the body: rigidly when it neither scales nor shears, else
    // as a general transform (keepFlags reaches the kernel inverted). A failure is
    // posted as a warning.
    static void ApplyTransformToBody(BODY* body, Matrix3d const& placement, EventManager const* eventManager,
                                     bool keepFlags);
    // Replaces the body's geometry by B-splines, for the save version the settings give
    // (without one, for the current version); nothing when either argument is null. A
    // kernel failure (an unknown version among them) throws KRVException.
    static void ApproximateKRVBODY(BODY* body, KRVApproximationSettings* settings);
    // Rescales the body from one length unit to another (nothing for unit 0 or equal
    // factors); a failure is posted as a warning.
    static void UnitScaleKRVBodyToTargetUnit(UnitTypeEnum from, UnitTypeEnum to, BODY* body,
                                             EventManager const* eventManager);

    // A wire body in `stream` from the kernel curves of a KRVCurve: 1 when made (or the
    // object holds no curves, out null), 0 for another kind of curve, a null argument
    // or when the kernel makes no wire (its edges are deleted then). A curve that
    // cannot become an edge throws KRVException.
    static IsValueSpecifiedEnum KRVCurveToKRVWireBody(ICurve const* curve, HISTORY_STREAM* stream, BODY*& out);

    // ---- model files (kernel/KRVUtilFiles.cpp) ----------------------------------------------

    // Writes the body, in `bodyUnit`, to a kernel model file in `targetUnit` (0: unit 13),
    // text (".kvt", ".zkt") or binary (".kvb", ".zkb"); `version` falls back to the
    // kernel's major version when the kernel does not support it. False, with a warning
    // for a wrong extension, a failed scaling or a failed save.
    static bool SaveToKRVFile(BODY* body, UTF8String const& path, EventManager const* eventManager,
                              UnitTypeEnum bodyUnit, bool asText, UnitTypeEnum targetUnit, int version);
    // The same for the body of a KRVBrep, in the brep's length unit.
    static bool SaveToKRVFile(IBrep const* brep, UTF8String const& path, EventManager const* eventManager,
                              bool asText, UnitTypeEnum targetUnit, int version);
    // Opens a file through the kernel with a UTF-16 path; null when it cannot be opened.
    static FILE* OpenKrvFile(UTF8String const& path, UTF8String const& mode);
    static void CloseKrvFile(FILE* file);

    // ---- forwarders to other subsystems --------------------------------------------------

    // The first body of ProceduralSolidConversionUtil::ProceduralSolidToKRV without
    // bodies kept per profile, or null (procedural/KRVProceduralSolidConverter.cpp).
    static BODY* ProceduralSolidToKRV(IProceduralSolid const* solid, KRVConversionSettings* settings,
                                      EventManager const* eventManager);

    // The body of PolygonMeshToKRVBodyUtil::PolygonMeshToKRVBody, its placement assigned to
    // `placement` (mesh/meshbody/PolygonMeshToKRVBodyUtil.cpp).
    static BODY* PolygonMeshToKRVBody(IPolygonMesh const* mesh, EventManager const* eventManager,
                                      Matrix3d& placement, UnitTypeEnum targetUnit);
    // The same, the placement dropped.
    static BODY* PolygonMeshToKRVBody(IPolygonMesh const* mesh, EventManager const* eventManager,
                                      UnitTypeEnum targetUnit);
    // The half space as a block covering the box between the two corners (in `cornerUnit`)
    // on its side of its plane, cut down to its enclosure or boundary prism; the caller owns
    // it (release with KRVBodyHistoryStreamDeleter). Null after a warning
    // (procedural/KRVHalfSpaceToBodyConverter.cpp).
    static BODY* ConvertHalfSpaceToKRVBody(IHalfSpaceData const* halfSpace, UnitTypeEnum unit,
                                           Position const& corner1, Position const& corner2, UnitTypeEnum cornerUnit,
                                           double pointTolerance, KRVConversionSettings const* settings,
                                           EventManager const* eventManager);
};

}  // namespace GVX

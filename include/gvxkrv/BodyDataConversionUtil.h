#pragma once
// BodyDataConversionUtil: makes and releases the body data of a kernel body.

#include <gvxkrv/Export.h>

#include <gvx/Units.h>

class BODY;

namespace GVX {

class IBodyData;
class KRVBodyData;

class GVXKRV_EXPORT BodyDataConversionUtil {
public:
    // Bakes the body's transform into its geometry (this changes the body), then makes
    // a body data with the linear tolerance ScaleFactorToCM(unit) * tolerance and the
    // torus flag. Null for a null body and when the transform cannot be baked. Runs
    // in the body's history stream and restores the caller's default; throws
    // KRVException when the kernel refuses that stream.
    static KRVBodyData* CreateKRVBodyData(BODY* body, UnitTypeEnum unit, double tolerance, bool convertTorus);
    // Deletes the body data and the adapters it handed out; null does nothing.
    static void DeleteBodyData(IBodyData* data);
};

}  // namespace GVX

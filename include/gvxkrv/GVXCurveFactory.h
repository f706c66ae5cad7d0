#pragma once
// GVXCurveFactory: framework curve data of any kind as a new curve of the library.

#include <gvxkrv/Export.h>

namespace GVX {

class GVXCurve;
class ICurveData;

class GVXKRV_EXPORT GVXCurveFactory {
public:
    // A new curve of the matching kind owned by the caller; null for null data, a
    // kind without counterpart, or data from which no curve can be made. The data
    // is only read. Exceptions of the curve constructors pass out.
    static GVXCurve* Create(ICurveData* data);
};

}  // namespace GVX

#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXCompositeCurve.h>
namespace GVX {
ICurveData* GVXPolyline::ConvertToDI(IBaseData const*) { return nullptr; }
ICurveData* GVXCompositeCurve::ConvertToDI(IBaseData const*) { return nullptr; }
}

/*
 * Gives seven curve classes a ConvertToDI that ignores its argument and answers null, so a caller
 * gets no curve data from any of them and has to test the result before using it.
 */
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXCompositeCurve.h>
namespace GVX {
ICurveData* GVXPolyline::ConvertToDI(IBaseData const*) { return nullptr; }
ICurveData* GVXCompositeCurve::ConvertToDI(IBaseData const*) { return nullptr; }
}
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXRay.h>
#include <gvxkrv/GVXEllipse.h>
namespace GVX {
ICurveData* GVXLine::ConvertToDI(IBaseData const*) { return nullptr; }
ICurveData* GVXRay::ConvertToDI(IBaseData const*) { return nullptr; }
ICurveData* GVXEllipse::ConvertToDI(IBaseData const*) { return nullptr; }
}
#include <gvxkrv/GVXGradient.h>
#include <gvxkrv/GVXSegmentedReferenceCurve.h>
namespace GVX {
ICurveData* GVXGradient::ConvertToDI(IBaseData const*) { return nullptr; }
ICurveData* GVXSegmentedReferenceCurve::ConvertToDI(IBaseData const*) { return nullptr; }
}

// Parameter-space curves of coedges (engine data, private to the kernel).
#include <TColStd_Array1OfReal.hxx>

#include "geometry/geometry_impl.h"

void KRV::detail::pcurve_deleter::operator()(pcurve_data* p) const { delete p; }

void KRV::detail::negate_parameter(Handle(Geom2d_BSplineCurve) const& bs) {
    // After Reverse() the parameter is f + l - s; -s is that minus (f + l).
    double shift = bs->FirstParameter() + bs->LastParameter();
    bs->Reverse();
    TColStd_Array1OfReal knots = bs->Knots();
    for (int i = knots.Lower(); i <= knots.Upper(); ++i) knots(i) -= shift;
    bs->SetKnots(knots);
}

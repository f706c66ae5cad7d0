// Parameter-space curves of coedges (engine data, private to the kernel).
#include "geometry/geometry_impl.h"

void KRV::detail::pcurve_deleter::operator()(pcurve_data* p) const { delete p; }

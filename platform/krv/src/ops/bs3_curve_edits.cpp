// B-spline curve copies, knot multiplicities, conics and transforms.
#include <cmath>

#include <Geom_BSplineCurve.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/bspline.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

namespace KRV {

// Copies, inspects, builds and transforms B-spline curves held through an engine handle. An absent
// curve is no error here: the copy is null, the multiplicity is 0 and the transform does nothing.
// A copy has its own engine curve, so later edits to its poles do not reach the source.
bs3_curve_def* bs3_curve_const_xs::make_copy() const {
    if (!bs_ || bs_->geom.IsNull()) return nullptr;
    auto* copy = new bs3_curve_def;
    copy->geom = Handle(Geom_BSplineCurve)::DownCast(bs_->geom->Copy());
    return copy;
}

// Counts the entries of the knot list within 1e-10 of t, so a value that is not a knot gives 0.
int bs3_curve_const_xs::knot_multiplicity(double t) const {
    if (!bs_ || bs_->geom.IsNull()) return 0;
    int n = num_knots();
    std::vector<double> k(static_cast<std::size_t>(n));
    knots(k.data());
    int count = 0;
    for (double v : k)
        if (std::fabs(v - t) <= 1e-10) ++count;
    return count;
}

outcome bs3_curve_xs::make_conic(position const& p0, position const& p1, position const& p2, double weight,
                                 bs3_curve_def*& out) {
    out = nullptr;
    KRV_ENTRY("bs3_curve_xs::make_conic", weight);
    if (!(weight > 0.0)) return outcome(err::bad_argument);
    position const points[3] = {p0, p1, p2};
    // The middle weight picks the conic: below 1 an ellipse, 1 a parabola, above 1 a hyperbola. A
    // quarter circle with p1 at the tangent corner needs about 0.7071, the cosine of 45 degrees.
    double const weights[3] = {1.0, weight, 1.0};
    double const knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    out = make(2, true, 3, points, weights, 6, knots);
    return out ? outcome() : outcome(err::bad_geometry);
}

bs3_curve_xs& bs3_curve_xs::operator*=(transf const& t) {
    bs3_curve_def* bs = get();
    if (!bs || bs->geom.IsNull()) return *this;
    for (int i = 1; i <= bs->geom->NbPoles(); ++i) bs->geom->SetPole(i, to_gp(to_krv(bs->geom->Pole(i)) * t));
    return *this;
}

}  // namespace KRV

// The bare engine side of bench/CurveEvaluationBench.cpp, built only with the benchmarks.
#include "CurveEvaluationBare.h"

#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <gp_Ax2.hxx>

#include <chrono>

namespace bare_engine {

// Defined here rather than in the header, which keeps engine types away from code that includes
// it.
struct bare_curve {
    Handle(Geom_Curve) curve;
};

// The delete has to stand where bare_curve is complete; the header only declares the type.
void bare_curve_deleter::operator()(bare_curve* c) const { delete c; }

namespace {
gp_Pnt pnt(KRV::position const& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
// gp_Dir normalises its input again and raises an exception for a vector of nearly zero length.
gp_Dir dir(KRV::unit_vector const& d) { return gp_Dir(d.x(), d.y(), d.z()); }
}  // namespace

bare_curve_ptr make_engine_line(KRV::position const& origin, KRV::unit_vector const& direction) {
    return bare_curve_ptr(new bare_curve{new Geom_Line(pnt(origin), dir(direction))});
}

bare_curve_ptr make_engine_circle(KRV::position const& centre, KRV::unit_vector const& normal,
                                  KRV::unit_vector const& x_axis, double radius) {
    return bare_curve_ptr(new bare_curve{new Geom_Circle(gp_Ax2(pnt(centre), dir(normal), dir(x_axis)), radius)});
}

double evaluate_d1(bare_curve const& c, std::vector<double> const& params) {
    // The handle is dereferenced once, ahead of the clock, so the loop times the D1 calls and the
    // small sum.
    Geom_Curve const& engine = *c.curve;
    auto const start = std::chrono::steady_clock::now();
    gp_Pnt p;
    gp_Vec d1;
    double sum = 0;
    for (double t : params) {
        engine.D1(t, p, d1);
        // One component of the point and one of the derivative enter the sum, so both results are
        // used.
        sum += p.X() + d1.Y();
    }
    asm volatile("" : : "r,m"(sum) : "memory");  // keep the evaluations
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bare_engine

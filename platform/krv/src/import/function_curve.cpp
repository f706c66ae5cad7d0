// The evaluator adaptor of the importer and its B-spline approximation.
#include "import/function_curve.h"

#include <algorithm>

#include <GeomAbs_CurveType.hxx>
#include <GeomAbs_Shape.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <TColStd_Array1OfReal.hxx>

namespace KRV::detail {

namespace {

// Fits a B-spline to a callback by presenting the callback as an Open CASCADE curve adaptor.
// approximate_evaluator cleans the break list, wraps the evaluator and runs the approximation,
// which calls back into the adaptor for points and derivatives. These calls cannot return an
// error, so a failure is recorded in a flag shared by the adaptor, its trimmed copies and
// approximate_evaluator, which reads it once the fit is done.
class function_curve : public Adaptor3d_Curve {
public:
    function_curve(std::shared_ptr<curve_evaluator const> f, double first, double last, std::vector<double> breaks,
                   std::shared_ptr<bool> failed)
        : f_(std::move(f)), first_(first), last_(last), breaks_(std::move(breaks)), failed_(std::move(failed)) {}

    Standard_Real FirstParameter() const override { return first_; }
    Standard_Real LastParameter() const override { return last_; }
    // Breaks are places where a derivative jumps, so with any of them only C0 can be promised.
    GeomAbs_Shape Continuity() const override { return breaks_.empty() ? GeomAbs_C2 : GeomAbs_C0; }
    Standard_Integer NbIntervals(const GeomAbs_Shape s) const override {
        return s == GeomAbs_C0 ? 1 : static_cast<Standard_Integer>(breaks_.size()) + 1;
    }
    // Writes one bound more than NbIntervals counts. Over [0, 10] with a break at 4, C0 gives 0,
    // 10 and a higher order gives 0, 4, 10.
    void Intervals(TColStd_Array1OfReal& t, const GeomAbs_Shape s) const override {
        int i = t.Lower();
        t(i++) = first_;
        if (s != GeomAbs_C0)
            for (double b : breaks_) t(i++) = b;
        t(i) = last_;
    }
    // The copy shares the evaluator and the failure flag, so a failure inside a trimmed piece
    // still reaches approximate_evaluator. Breaks equal to a new end are dropped, as they would
    // make an empty interval.
    Handle(Adaptor3d_Curve) Trim(const Standard_Real f, const Standard_Real l, const Standard_Real) const override {
        std::vector<double> inside;
        for (double b : breaks_)
            if (b > f && b < l) inside.push_back(b);
        return new function_curve(f_, f, l, inside, failed_);
    }
    Standard_Boolean IsClosed() const override { return Standard_False; }
    Standard_Boolean IsPeriodic() const override { return Standard_False; }
    Standard_Real Period() const override { return 0.0; }
    Standard_Real Resolution(const Standard_Real r) const override { return r; }
    GeomAbs_CurveType GetType() const override { return GeomAbs_OtherCurve; }

    gp_Pnt Value(const Standard_Real t) const override {
        gp_Pnt p;
        D0(t, p);
        return p;
    }
    void D0(const Standard_Real t, gp_Pnt& p) const override { eval(t, 0, p, nullptr); }
    void D1(const Standard_Real t, gp_Pnt& p, gp_Vec& v) const override { eval(t, 1, p, &v); }
    void D2(const Standard_Real t, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2) const override {
        gp_Vec d[2];
        eval(t, 2, p, d);
        v1 = d[0];
        v2 = d[1];
    }
    void D3(const Standard_Real t, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2, gp_Vec& v3) const override {
        gp_Vec d[3];
        eval(t, 3, p, d);
        v1 = d[0];
        v2 = d[1];
        v3 = d[2];
    }
    gp_Vec DN(const Standard_Real t, const Standard_Integer n) const override {
        gp_Pnt p;
        gp_Vec d[3];
        // The evaluator supplies at most three derivatives and d holds three; orders above 3 are
        // evaluated as 3 and answered with zero.
        int k = std::clamp<int>(n, 1, 3);
        eval(t, k, p, d);
        return n > 3 ? gp_Vec(0, 0, 0) : d[k - 1];
    }

private:
    // On failure the outputs become zeros, so the approximation goes on with defined numbers. The
    // flag is never cleared here, so one failed sample condemns the whole fit.
    void eval(double t, int n, gp_Pnt& p, gp_Vec* d) const {
        if (!(*f_)(t, n, p, d)) {
            *failed_ = true;
            p.SetCoord(0, 0, 0);
            for (int i = 0; i < n; ++i) d[i].SetCoord(0, 0, 0);
        }
    }

    std::shared_ptr<curve_evaluator const> f_;
    double first_;
    double last_;
    std::vector<double> breaks_;
    std::shared_ptr<bool> failed_;
};

}  // namespace

Handle(Geom_BSplineCurve) approximate_evaluator(curve_evaluator const& f, double first, double last,
                                                std::vector<double> const& breaks, double tol,
                                                bool& evaluation_failed) {
    auto failed = std::make_shared<bool>(false);
    std::vector<double> inside;
    for (double b : breaks)
        if (b > first && b < last) inside.push_back(b);
    std::sort(inside.begin(), inside.end());
    // unique removes only neighbouring duplicates, hence the sort before it. Breaks {5, 2, 5, 0}
    // over [0, 10] end as {2, 5}.
    inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    Handle(Adaptor3d_Curve) adaptor =
        new function_curve(std::make_shared<curve_evaluator const>(f), first, last, inside, failed);
    GeomAbs_Shape order = inside.empty() ? GeomAbs_C2 : GeomAbs_C0;
    GeomConvert_ApproxCurve approx(adaptor, tol, order, 1000, 8);
    // Read after the constructor of approx, which does the fitting and so the evaluating.
    evaluation_failed = *failed;
    if (*failed || !approx.HasResult()) return nullptr;
    // The approximation reports its error; a result far outside the tolerance is none.
    if (approx.MaxError() > 10.0 * tol) return nullptr;
    // With tol 1e-6 an error of 5e-6 is still accepted, while 2e-5 has already returned null.
    return approx.Curve();
}

}  // namespace KRV::detail

// ZKI_FACE_PARAM: p-curves of a face's coedges fitted on the face's surface parameters.
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2dConvert_ApproxCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <optional>
#include <utility>
#include <vector>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/bspline.h"
#include "krv/face_param.h"
#include "krv/testing.h"

using KRV::detail::occt_guarded;

struct ZKI_FACE_PARAM::impl {
    FACE* face = nullptr;
    double tolerance = -1.0;  // as set
    double prepared = -1.0;   // in force since prepare_data
    bool ready = false;
    // The face alone when it belongs to no body; a body's faces use the body's cached shape.
    std::optional<KRV::bridge::materialised> own;
    BODY const* body = nullptr;
};

namespace {

outcome check_face(FACE* face) {
    if (!face) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face)) return outcome(KRV::err::entity_not_found);
    return {};
}

// A p-curve in the coedge's parameter s = sign * u (u the engine edge parameter).
Handle(Geom2d_BSplineCurve) along_coedge(Handle(Geom2d_BSplineCurve) bs, bool reversed) {
    if (reversed) KRV::detail::negate_parameter(bs);
    return bs;
}

// Exact for lines and B-splines (the parameter kept), else an approximation that keeps
// the parameter within tolerance; null when none stays within it.
Handle(Geom2d_BSplineCurve) fit(Handle(Geom2d_Curve) const& c2d, double first, double last, double tolerance) {
    Handle(Geom2d_Curve) basis = c2d;
    if (auto t = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) basis = t->BasisCurve();
    Handle(Geom2d_TrimmedCurve) piece = new Geom2d_TrimmedCurve(basis, first, last);
    if (basis->IsKind(STANDARD_TYPE(Geom2d_Line)) || basis->IsKind(STANDARD_TYPE(Geom2d_BSplineCurve)))
        // A copy: the engine may share a B-spline with the edge it came from.
        return Handle(Geom2d_BSplineCurve)::DownCast(Geom2dConvert::CurveToBSplineCurve(piece)->Copy());
    Geom2dConvert_ApproxCurve approx(piece, tolerance, GeomAbs_C2, 100, 9);
    if (!approx.HasResult() || approx.MaxError() > tolerance) return nullptr;
    return approx.Curve();
}

// The kernel's definition of the engine's B-spline (flat knots with their multiplicity), its
// points taken to the surface's kernel parameters (an affine map, exact on the control points).
bs2_curve_def* to_bs2(Handle(Geom2d_BSplineCurve) const& bs, surface::impl const& s) {
    if (bs->IsPeriodic()) bs->SetNotPeriodic();
    int const n = bs->NbPoles();
    std::vector<KRV::par_pos> poles;
    std::vector<double> weights;
    poles.reserve(n);
    for (int i = 1; i <= n; ++i) {
        gp_Pnt2d p = bs->Pole(i);
        double u = 0.0, v = 0.0;
        s.to_kernel(p.X(), p.Y(), u, v);
        poles.emplace_back(u, v);
        if (bs->IsRational()) weights.push_back(bs->Weight(i));
    }
    TColStd_Array1OfReal flat(1, n + bs->Degree() + 1);
    bs->KnotSequence(flat);
    std::vector<double> knots(flat.begin(), flat.end());
    return KRV::bs2_curve_xs::make(bs->Degree(), bs->IsRational(), n, poles.data(),
                                   bs->IsRational() ? weights.data() : nullptr, static_cast<int>(knots.size()),
                                   knots.data());
}

// A straight p-curve (the usual one on planes) written directly: degree 1 from the point at
// `first` to the point at `last`, in the coedge's parameter.
bs2_curve_def* line_bs2(Handle(Geom2d_Line) const& line, double first, double last, bool reversed,
                        surface::impl const& s) {
    gp_Pnt2d a = line->Value(first), b = line->Value(last);
    if (reversed) std::swap(a, b);
    KRV::par_pos poles[2];
    for (int i = 0; i < 2; ++i) {
        gp_Pnt2d const& p = i == 0 ? a : b;
        double u = 0.0, v = 0.0;
        s.to_kernel(p.X(), p.Y(), u, v);
        poles[i] = KRV::par_pos(u, v);
    }
    double const t0 = reversed ? -last : first, t1 = reversed ? -first : last;
    double const knots[4] = {t0, t0, t1, t1};
    return KRV::bs2_curve_xs::make(1, false, 2, poles, nullptr, 4, knots);
}

}  // namespace

ZKI_FACE_PARAM::ZKI_FACE_PARAM(FACE* face) : impl_(std::make_unique<impl>()) { impl_->face = face; }

ZKI_FACE_PARAM::~ZKI_FACE_PARAM() = default;

FACE* ZKI_FACE_PARAM::face() const { return impl_->face; }

double ZKI_FACE_PARAM::tolerance() const { return impl_->tolerance; }

outcome ZKI_FACE_PARAM::set_tolerance(double tolerance) {
    KRV_ENTRY("ZKI_FACE_PARAM::set_tolerance", impl_->face, tolerance);
    impl_->tolerance = tolerance > 0.0 ? tolerance : -1.0;
    return {};
}

outcome ZKI_FACE_PARAM::prepare_data() {
    KRV_ENTRY("ZKI_FACE_PARAM::prepare_data", impl_->face, impl_->tolerance);
    impl_->ready = false;
    outcome o = check_face(impl_->face);
    if (!o.ok()) return o;
    if (!impl_->face->geometry()) return outcome(KRV::err::bad_geometry);
    impl_->own.reset();
    impl_->body = KRV::owning_body(impl_->face);
    if (!impl_->body) {
        impl_->own.emplace();
        o = KRV::bridge::materialise(impl_->face, *impl_->own);
        if (!o.ok()) {
            impl_->own.reset();
            return o;
        }
    }
    impl_->prepared = impl_->tolerance;
    impl_->ready = true;
    return {};
}

outcome ZKI_FACE_PARAM::get_approx(COEDGE* coedge, bs2_curve_def*& out) {
    out = nullptr;  // also when a test makes the call fail
    KRV_ENTRY("ZKI_FACE_PARAM::get_approx", coedge, impl_->ready ? impl_->prepared : impl_->tolerance);
    if (!coedge) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(coedge)) return outcome(KRV::err::entity_not_found);
    FACE* face = impl_->face;
    if (!coedge->loop() || coedge->loop()->face() != face || !coedge->edge()) return outcome(KRV::err::bad_topology);
    // A live coedge in a loop of the face keeps the face alive.
    if (!impl_->ready) {
        outcome o = prepare_data();
        if (!o.ok()) return o;
    }
    if (KRV::testing::failure_injected(KRV::testing::points::face_param_without_curve)) return {};

    KRV::bridge::materialised const* m = impl_->own ? &*impl_->own : nullptr;
    if (!m) {
        outcome o = KRV::bridge::materialised_body(impl_->body, m, false);
        if (!o.ok()) return o;
    }
    TopoDS_Shape const* tf = m->find(face);
    TopoDS_Shape const* used = m->find(coedge);
    if (!tf || !used) return outcome(KRV::err::bad_topology);
    double tolerance = impl_->prepared > 0.0 ? impl_->prepared : KRV::get_resabs();
    return occt_guarded([&]() -> outcome {
        TopoDS_Edge const& e = TopoDS::Edge(*used);
        double first = 0.0, last = 0.0;
        Handle(Geom2d_Curve) c2d = BRep_Tool::CurveOnSurface(e, TopoDS::Face(*tf), first, last);
        if (c2d.IsNull()) return outcome(KRV::err::bad_geometry);
        bool reversed = e.Orientation() == TopAbs_REVERSED;
        if (auto line = Handle(Geom2d_Line)::DownCast(c2d)) {
            out = line_bs2(line, first, last, reversed, face->geometry()->data());
            return out ? outcome() : outcome(KRV::err::approximation_failed);
        }
        Handle(Geom2d_BSplineCurve) bs = fit(c2d, first, last, tolerance);
        if (bs.IsNull()) return outcome(KRV::err::approximation_failed);
        out = to_bs2(along_coedge(bs, reversed), face->geometry()->data());
        return out ? outcome() : outcome(KRV::err::approximation_failed);
    });
}

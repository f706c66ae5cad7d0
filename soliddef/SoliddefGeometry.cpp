// SoliddefCurve and SoliddefSurface (constructors, kinds, approximations) and the import
// data interfaces over ready kernel curves and surfaces.
#include "soliddef/SoliddefGeometry.h"

#include "soliddef/SoliddefEvaluated.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefIntCurveDataInterface.h"

#include <gvxkrv/KRVConversionDataUtility.h>

#include <gvx/IConicData.h>
#include <gvx/ICurveData.h>
#include <gvx/IEvaluatedCurveData.h>
#include <gvx/ISurfaceData.h>

#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/import.h>

namespace GVX {

namespace {

// Straight and ellipse keep their own codes and everything else collapses into 2, so the intcurve
// that ApproximateCurve returns reads as 2 even when it replaced an ellipse.
int KindFromCurveType(int type) { return type == KRV::curve_straight ? 0 : type == KRV::curve_ellipse ? 1 : 2; }

// The default also takes in splines, so a plane that ApproximateSurface turned into a spline goes
// from code 0 to code 4 when its kind is read back from the kernel.
int KindFromSurfaceType(int type) {
    switch (type) {
        case KRV::surface_plane: return 0;
        case KRV::surface_sphere: return 1;
        case KRV::surface_cone: return 2;
        case KRV::surface_torus: return 3;
        default: return 4;
    }
}

// The curve replaced by its approximation; a failure ends the build (the curve is
// freed first: the object that would own it is not made).
::curve* ApproximatedOrFail(::curve* c) {
    ::curve* a = SoliddefCurve::ApproximateCurve(c);
    // ApproximateCurve destroys its argument only when it returns a replacement, so on null `c`
    // still belongs to this function and has to be freed before failing.
    if (!a) {
        KRV::curve_xs::destroy(c).set_checked();
        SoliddefFail("Curve approximation fails.");
    }
    return a;
}

// A framework surface imported on its own (null when it cannot be).
::surface* ImportSurface(ISurfaceData* data, double scale, bool healingDisabled) {
    // Null data gives a null surface rather than a failure, so callers can pass an owning surface
    // that was never answered.
    if (!data) return nullptr;
    std::unique_ptr<SurfaceDataInterface> adapter(KRVConversionDataUtility::CreateSurfaceDI(data, nullptr));
    Import::ImportSettings settings;
    settings.set_healing_disabled(healingDisabled);
    settings.set_scale_factor(scale);
    ::surface* made = nullptr;
    outcome const result = Import::make_surface_from_data_interface(adapter.get(), made, &settings);
    // The importer can report failure and still have set a surface. That surface is destroyed
    // here, so the caller either gets a usable surface or null and has nothing to clean up.
    if (!result.ok() && made) {
        KRV::surface_xs::destroy(made).set_checked();
        made = nullptr;
    }
    return made;
}

}  // namespace

// ---- SoliddefCurve ---------------------------------------------------------------------

SoliddefCurve::SoliddefCurve(::curve* c, std::unique_ptr<curve_evaluator_interface> evaluator, bool approximate)
    : curve_(c), approximate_(approximate) {
    // The members keep their defaults here: null geometry and kind 0. The evaluator passed in is
    // released with the parameter.
    if (!c) return;
    // Straight curves are exact already and are left alone. For the others `c` is consumed, and
    // curve_ must be overwritten at once because the pointer stored by the initializer is no
    // longer valid.
    if (approximate && KRV::curve_const_xs(c).get_type() != KRV::curve_straight) curve_ = ApproximatedOrFail(c);
    // The evaluator is moved in only after the approximation. Until then the parameter keeps it
    // alive, which the approximation needs if `c` is external geometry that calls it back.
    evaluator_ = std::move(evaluator);
    // The kind is read from the final curve, so an ellipse that was approximated reports 2, not 1.
    // The constructor from framework data differs: it keeps the kind of the source.
    kind_ = KindFromCurveType(KRV::curve_const_xs(curve_).get_type());
}

SoliddefCurve::SoliddefCurve(ICurveData const* data, double scale, bool approximate) : approximate_(approximate) {
    auto* source = const_cast<ICurveData*>(data);
    if (dynamic_cast<IStraightData const*>(data)) {
        // The kind is settled from the data before any geometry exists and is not changed later,
        // so a circle approximated further down still reports 1.
        kind_ = 0;
    } else if (auto const* conic = dynamic_cast<IConicData const*>(data)) {
        int type = 0;
        if (conic->ConicType(type) != kDataSuccess) SoliddefFail("Unknown curve type.");
        kind_ = type == 0 || type == 3 ? 1 : 2;  // ellipses and circles; parabolas, hyperbolas
    } else {
        kind_ = 2;
    }

    KRV::krv_array<::curve*> made;
    if (auto const* evaluated = dynamic_cast<IEvaluatedCurveData const*>(data)) {
        // The evaluator goes into the member before the curve is made, because the external curve
        // is built on this raw pointer and may call it for as long as it lives. The scale is
        // handed to the evaluator here, since this branch does not go through the import settings.
        evaluator_ = std::make_unique<SoliddefEvaluatedCurve>(evaluated, scale);
        if (::curve* c = ZKI_MAKE_CURVE::make_external_curve(evaluator_.get())) made.push_back(c);
    } else {
        std::unique_ptr<CurveDataInterface> adapter;
        // An intersection curve: its parameter-space curves on its owning surfaces, made first.
        std::unique_ptr<CurveDataInterface> pcurves[2];
        std::unique_ptr<SurfaceDataInterface> owners[2];
        ::surface* surfaces[2] = {nullptr, nullptr};
        if (auto const* intCurve = dynamic_cast<IIntCurveData const*>(data)) {
            ISurfaceData* owning[2] = {nullptr, nullptr};
            ICurveData* onSurface[2] = {nullptr, nullptr};
            // The answers of these three getters are not tested. Whatever is not provided stays
            // null and is passed on as a null interface, which the adapter reports as not_provided
            // for an owning surface.
            intCurve->FirstOwningSurface(owning[0]);
            intCurve->SecondOwningSurface(owning[1]);
            intCurve->ParameterSpaceCurves(onSurface[0], onSurface[1]);
            for (int i = 0; i < 2; ++i) {
                surfaces[i] = ImportSurface(owning[i], scale, true);
                // The interface only refers to the surface and never destroys it, so surfaces[i]
                // remains owned by this constructor until the loop after the import.
                if (surfaces[i]) owners[i] = std::make_unique<GVXKRVSurfaceDataInterface>(surfaces[i]);
                if (onSurface[i])
                    pcurves[i].reset(KRVConversionDataUtility::CreateCurveDI(onSurface[i], nullptr,
                                                                             std::shared_ptr<KRVConvertWorkData>()));
            }
            adapter = std::make_unique<SoliddefIntCurveDataInterface>(nullptr, pcurves[0].get(), pcurves[1].get(),
                                                                      owners[0].get(), owners[1].get(), 0, 0);
        } else {
            adapter.reset(
                KRVConversionDataUtility::CreateCurveDI(source, nullptr, std::shared_ptr<KRVConvertWorkData>()));
        }
        Import::ImportSettings settings;
        settings.set_healing_disabled(true);
        settings.set_scale_factor(scale);
        outcome const result = Import::make_curves_from_data_interface(adapter.get(), made, &settings);
        // The owning surfaces serve the import only. They are destroyed before the result is
        // looked at, so success and failure both release them.
        for (::surface* s : surfaces)
            if (s) KRV::surface_xs::destroy(s).set_checked();
        if (!result.ok()) made.clear();
    }
    // A list whose first entry is null counts as a failure even if later entries exist, because
    // geometry() is always the first piece. Those later entries are freed before failing.
    if (made.empty() || !made[0]) {
        for (::curve* c : made)
            if (c) KRV::curve_xs::destroy(c).set_checked();
        SoliddefFail("Curve creation fails.");
    }
    curve_ = made[0];
    // A single curve is not listed. With three results, curve_ is made[0] and pieces_ holds all
    // three, so pieces_[0] and curve_ are the same pointer and only entries 1 and 2 are owned
    // through the list.
    if (made.size() >= 2) pieces_.assign(made.begin(), made.end());
    // Only the first piece is approximated; the later pieces stay as the importer made them.
    if (approximate && KRV::curve_const_xs(curve_).get_type() != KRV::curve_straight) {
        ::curve* a = SoliddefCurve::ApproximateCurve(curve_);
        if (!a) {
            // Everything made so far goes: the object is not made.
            KRV::curve_xs::destroy(curve_).set_checked();
            for (std::size_t i = 1; i < pieces_.size(); ++i) KRV::curve_xs::destroy(pieces_[i]).set_checked();
            SoliddefFail("Curve approximation fails.");
        }
        curve_ = a;
        // The old first piece was destroyed by ApproximateCurve, so the list must follow curve_ or
        // it would keep a dangling pointer.
        if (!pieces_.empty()) pieces_[0] = a;
    }
}

SoliddefCurve::~SoliddefCurve() {
    // The kernel geometry goes before the evaluator it may call back.
    if (curve_) KRV::curve_xs::destroy(curve_).set_checked();
    // Starts at 1 because entry 0 is curve_, destroyed just above; starting at 0 would free it
    // twice.
    for (std::size_t i = 1; i < pieces_.size(); ++i)
        if (pieces_[i]) KRV::curve_xs::destroy(pieces_[i]).set_checked();
    evaluator_.reset();
}

void* SoliddefCurve::user_ptr() const { return nullptr; }
::curve* SoliddefCurve::geometry() const { return curve_; }
int SoliddefCurve::kind() const { return kind_; }

// The swap leaves pieces_ empty, so the destructor afterwards frees only curve_. Entry 0 of the
// returned list is still owned by this object and must not be destroyed by the caller.
std::vector<::curve*> SoliddefCurve::TakePieces() {
    std::vector<::curve*> pieces;
    pieces.swap(pieces_);
    return pieces;
}

::curve* SoliddefCurve::ApproximateCurve(::curve* c) {
    KRV::interval const range = KRV::curve_const_xs(c).param_range();
    // A spline needs a bounded parameter range, so an unlimited or empty curve is refused before
    // anything is allocated and `c` is left untouched.
    if (!range.finite() || range.empty()) return nullptr;
    bs3_curve_def* approximation = nullptr;
    double achieved = 0.0;
    outcome const result = ZKI_APPROX_CURVE(c).get_approx(approximation, achieved);
    result.set_checked();
    // A failed fit may still have delivered a spline, which is released here. The achieved
    // tolerance is not examined: success of the call is the only criterion.
    if (!result.ok() || !approximation) {
        if (approximation) KRV::bs3_curve_xs::destroy(approximation);
        return nullptr;
    }
    ::curve* made = KRV::intcurve_xs::make(approximation);
    // Released whether or not the intcurve could be made, so neither way out leaves the raw spline
    // behind.
    KRV::bs3_curve_xs::destroy(approximation);
    if (!made) return nullptr;
    // The source goes last, once its replacement exists. This is what lets callers read null as
    // "`c` is still yours".
    KRV::curve_xs::destroy(c).set_checked();
    return made;
}

// ---- SoliddefSurface -------------------------------------------------------------------

SoliddefSurface::SoliddefSurface(::surface* s, std::unique_ptr<surface_evaluator_interface> evaluator,
                                 bool approximate)
    : surface_(s), approximate_(approximate) {
    // Unlike a curve, a surface that cannot be approximated is not an error: surface_ simply keeps
    // `s`. Approximate() therefore tells what was asked for, not what was achieved.
    if (approximate && s)
        if (::surface* a = ApproximateSurface(s)) surface_ = a;
    evaluator_ = std::move(evaluator);
    kind_ = KindFromSurfaceType(KRV::surface_const_xs(surface_).get_type());
}

SoliddefSurface::SoliddefSurface(ISurfaceData const* data, double scale, bool approximate)
    : kind_(KindFromSurfaceData(data)), approximate_(approximate) {
    // Evaluator surfaces are built only when no approximation is wanted; otherwise the same data
    // goes through the import adapter below. MakeEvaluatorSurface fills evaluator_, which must
    // live as long as the surface.
    if (!approximate && IsEvaluatorSurface(data)) {
        surface_ = MakeEvaluatorSurface(data, scale, evaluator_);
        return;
    }
    // Healing stays enabled here, whereas the owning surfaces of intersection curves are imported
    // with it disabled. A failed import leaves surface_ null without failing, so geometry() has to
    // be tested by its users.
    surface_ = ImportSurface(const_cast<ISurfaceData*>(data), scale, false);
    if (approximate && surface_)
        if (::surface* a = ApproximateSurface(surface_)) surface_ = a;
}

// Takes ownership of `copy`, which the destructor frees. No evaluator is attached and approximate_
// stays false.
SoliddefSurface::SoliddefSurface(ISurfaceData const* data, ::surface* copy)
    : surface_(copy), kind_(KindFromSurfaceData(data)) {}

SoliddefSurface::~SoliddefSurface() {
    // The surface goes before the evaluator, since an external surface may still call it while
    // being destroyed.
    if (surface_) KRV::surface_xs::destroy(surface_).set_checked();
    evaluator_.reset();
}

void* SoliddefSurface::user_ptr() const { return nullptr; }
::surface* SoliddefSurface::geometry() const { return surface_; }
int SoliddefSurface::kind() const { return kind_; }

// Null data passes through each cast as null and ends at 4, the same code as any surface that is
// none of the four analytic kinds.
int SoliddefSurface::KindFromSurfaceData(ISurfaceData const* data) {
    if (dynamic_cast<IPlaneData const*>(data)) return 0;
    if (dynamic_cast<ISphereData const*>(data)) return 1;
    if (dynamic_cast<IConeData const*>(data)) return 2;
    if (dynamic_cast<ITorusData const*>(data)) return 3;
    return 4;
}

::surface* SoliddefSurface::ApproximateSurface(::surface* s) {
    KRV::surface_const_xs const xs(s);
    KRV::par_box const box = xs.param_range();
    int const type = xs.get_type();
    // A plane must be bounded in both directions to be approximated, a cone only in u. A cone with
    // u from 0 to 5 passes whatever its v range is; with u open at one end it is refused and `s`
    // is kept.
    if (type == KRV::surface_plane && !(box.u_range().finite() && box.v_range().finite())) return nullptr;
    if (type == KRV::surface_cone && !box.u_range().finite()) return nullptr;
    bs3_surf_def* approximation = nullptr;
    double achieved = 0.0;
    outcome const result = ZKI_APPROX_SURFACE(s).get_approx(approximation, achieved);
    result.set_checked();
    if (!result.ok() || !approximation) {
        if (approximation) KRV::bs3_surface_xs::destroy(approximation);
        return nullptr;
    }
    // The spline keeps the surface's normal: a left-handed surface is turned round in u.
    if (xs.left_handed_uv()) KRV::bs3_surface_xs(approximation).reverse_u();
    ::surface* made = KRV::spline_xs::make(approximation);
    KRV::bs3_surface_xs::destroy(approximation);
    if (!made) return nullptr;
    // As with curves, the source is destroyed only after the spline surface exists, so every null
    // return above leaves `s` alive.
    KRV::surface_xs::destroy(s).set_checked();
    return made;
}

// ---- data interfaces over ready geometry -------------------------------------------------

GVXKRVCurveDataInterface::GVXKRVCurveDataInterface(::curve* c) : KRVCurveDataInterface(nullptr), curve_(c) {}
GVXKRVCurveDataInterface::~GVXKRVCurveDataInterface() = default;

// Answered from the kernel curve itself, because the base class is constructed without framework
// data. IsPeriodic works the same way.
EntityDataInterface::errCode GVXKRVCurveDataInterface::IsClosed(bool& closed) const {
    closed = KRV::curve_const_xs(curve_).closed();
    return success;
}

EntityDataInterface::errCode GVXKRVCurveDataInterface::IsPeriodic(bool& periodic) const {
    periodic = KRV::curve_const_xs(curve_).periodic();
    return success;
}

// The surface is borrowed: it must outlive this interface, and whoever made it has to destroy it.
GVXKRVSurfaceDataInterface::GVXKRVSurfaceDataInterface(::surface* s, std::uint32_t id)
    : KRVSurfaceDataInterface(nullptr), surface_(s), id_(id) {}
GVXKRVSurfaceDataInterface::~GVXKRVSurfaceDataInterface() = default;

EntityDataInterface::errCode GVXKRVSurfaceDataInterface::ParameterRange(double& u0, double& u1, double& v0,
                                                                        double& v1) const {
    // The range comes from the kernel surface, so it is in the units and parametrization of the
    // surface as built, not of the framework data it came from.
    KRV::par_box const box = KRV::surface_const_xs(surface_).param_range();
    u0 = box.u_range().start_pt();
    u1 = box.u_range().end_pt();
    v0 = box.v_range().start_pt();
    v1 = box.v_range().end_pt();
    return success;
}

EntityDataInterface::errCode GVXKRVSurfaceDataInterface::IsPeriodic(bool& u, bool& v) const {
    KRV::surface_const_xs const xs(surface_);
    u = xs.periodic_u();
    v = xs.periodic_v();
    return success;
}

}  // namespace GVX

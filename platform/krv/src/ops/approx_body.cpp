// ZKI_APPROX_BODY: every surface and curve of a body made a B-spline through the engine,
// the body rebuilt in place with its identity, senses and attributes.
#include <BRepBuilderAPI_ModifyShape.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepLib.hxx>
#include <ShapeCustom_BSplineRestriction.hxx>
#include <ShapeCustom_RestrictionParameters.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/approx_body.h"
#include "krv/history.h"
#include "krv/save_restore.h"
#include "krv/testing.h"

namespace {

// Refits every surface and curve (analytic ones too) by a non-rational B-spline.
class polynomial_refit : public BRepBuilderAPI_ModifyShape {
public:
    // modification() is static because it runs before the base class exists. The refit happens
    // right here; if it fails, IsDone() stays false and rebuild_from() turns that into an error.
    explicit polynomial_refit(TopoDS_Shape const& shape) : BRepBuilderAPI_ModifyShape(modification()) {
        DoModif(shape, myModification);
        // A refitted curve and its pcurves may no longer agree at equal parameters. Standard_True
        // forces the adjustment even on edges already flagged as agreeing.
        if (IsDone()) BRepLib::SameParameter(myShape, KRV::get_resabs(), Standard_True);
    }

private:
    static Handle(BRepTools_Modification) modification() {
        // Each kind of geometry has its own switch, and planes, for one, are skipped by default,
        // so every kind wanted is switched on by name.
        Handle(ShapeCustom_RestrictionParameters) modes = new ShapeCustom_RestrictionParameters;
        modes->ConvertPlane() = modes->ConvertBezierSurf() = modes->ConvertRevolutionSurf() = true;
        modes->ConvertExtrusionSurf() = modes->ConvertOffsetSurf() = modes->ConvertCylindricalSurf() = true;
        modes->ConvertConicalSurf() = modes->ConvertToroidalSurf() = modes->ConvertSphericalSurf() = true;
        modes->ConvertCurve3d() = modes->ConvertOffsetCurv3d() = true;
        modes->ConvertCurve2d() = modes->ConvertOffsetCurv2d() = true;
        double tol = KRV::get_resabs();
        // Asks for C1 splines of degree 9 at most with up to 100 segments, within the same
        // tolerance in space and in parameter space. Standard_False ranks the segment limit above
        // the degree, and the Standard_True after it makes rational splines polynomial.
        return new ShapeCustom_BSplineRestriction(Standard_True, Standard_True, Standard_True, tol, tol, GeomAbs_C1,
                                                  GeomAbs_C1, 9, 100, Standard_False, Standard_True, modes);
    }
};

// Makes the entity's stream the default while the object lives, so that what the
// operation makes belongs with the body.
class stream_of_entity {
public:
    explicit stream_of_entity(ENTITY* entity) {
        // The old default is read before it is replaced, so that the destructor can put it back on
        // every way out. A free-standing entity is not asked for a stream, and the default then
        // stays as it is.
        ZKI_HISTORY::get_default(previous_).set_checked();
        HISTORY_STREAM* own = nullptr;
        if (!entity->is_free_standing()) ZKI_HISTORY::get_history_from_entity(entity, own).set_checked();
        if (own) ZKI_HISTORY::set_default(own).set_checked();
    }
    ~stream_of_entity() { ZKI_HISTORY::set_default(previous_).set_checked(); }
    stream_of_entity(stream_of_entity const&) = delete;
    stream_of_entity& operator=(stream_of_entity const&) = delete;

private:
    HISTORY_STREAM* previous_ = nullptr;
};

template <class Algorithm>
outcome rebuild_from(Algorithm& algorithm, KRV::bridge::materialised const& input, BODY* body) {
    // Tested before Shape() and the history are asked for, since both need a finished algorithm.
    if (!algorithm.IsDone()) return outcome(KRV::err::algorithm_not_done);
    KRV::bridge::shape_history history = KRV::bridge::shape_history::of(algorithm, input);
    KRV::bridge::rebuild_options options;
    // Makes the rebuild fill the given body instead of handing out a new one, so `out` is not used
    // afterwards.
    options.into = body;
    BODY* out = nullptr;
    return KRV::bridge::rebuild(algorithm.Shape(), out, &history, &input, options);
}

}  // namespace

outcome ZKI_APPROX_BODY::set_approx_for_save_version(int major) {
    KRV_ENTRY("ZKI_APPROX_BODY::set_approx_for_save_version", body_, major);
    version_ = major;
    if (!ZKI_SAVE::valid_save_file_version(major, 0)) return outcome(KRV::err::restore_version);
    return {};
}

outcome ZKI_APPROX_BODY::approx() {
    KRV_ENTRY("ZKI_APPROX_BODY::approx", body_, version_);
    if (!body_) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body_)) return outcome(KRV::err::entity_not_found);
    // Zero skips this check. Any other number is checked again, because the setter stores a number
    // before it tests it.
    if (version_ != 0 && !ZKI_SAVE::valid_save_file_version(version_, 0)) return outcome(KRV::err::restore_version);
    if (body_->lumps().empty()) return {};
    KRV::bridge::materialised input;
    outcome o = KRV::bridge::materialise(body_, input, false);  // the body transform stays apart
    if (!o.ok()) return o;
    // Lives outside the guarded call, so the default stream comes back only after the rebuild has
    // ended, failed or not.
    stream_of_entity scope(body_);
    return KRV::detail::occt_guarded([&]() -> outcome {
        // A non-zero version below first_rational_save_version gets polynomial splines, which only
        // approximate a circle. Otherwise the conversion below keeps it exact as a rational
        // spline.
        if (version_ != 0 && version_ < first_rational_save_version) {
            polynomial_refit refit(input.shape);
            return rebuild_from(refit, input, body_);
        }
        BRepBuilderAPI_NurbsConvert convert(input.shape, Standard_True);
        return rebuild_from(convert, input, body_);
    });
}

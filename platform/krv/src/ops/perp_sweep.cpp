// ZKI_PERP_SWEEP: a planar face swept along a wire path, square to it all the way.
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <GProp_GProps.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/geometry.h"
#include "krv/sweep.h"
#include "krv/testing.h"

namespace {

// The path's chain as one engine wire: its own wire when it has one, else its edges joined.
bool path_wire(TopoDS_Shape const& shape, TopoDS_Wire& out) {
    // More than one wire gives false, yet out already holds the first by then, so callers may use
    // out only after true.
    TopExp_Explorer wires(shape, TopAbs_WIRE);
    if (wires.More()) {
        out = TopoDS::Wire(wires.Current());
        wires.Next();
        return !wires.More();
    }
    // MakeWire accepts an edge only if it connects to the wire built so far, so the order in which
    // the explorer yields edges matters. A gap, or a shape without edges, leaves it not done.
    BRepBuilderAPI_MakeWire joined;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) joined.Add(TopoDS::Edge(e.Current()));
    if (!joined.IsDone()) return false;
    out = joined.Wire();
    return true;
}

// The sign follows the orientation of the shape's faces, which is why compute tests the absolute
// value.
double volume_of(TopoDS_Shape const& shape) {
    GProp_GProps g;
    BRepGProp::VolumeProperties(shape, g);
    return g.Mass();
}

}  // namespace

// Both inputs are dropped before the checks, so after a failed set, compute returns bad_argument
// rather than sweeping an earlier pair.
outcome ZKI_PERP_SWEEP::set(FACE* face, BODY* path) {
    KRV_ENTRY("ZKI_PERP_SWEEP::set", face, path);
    face_ = nullptr;
    path_ = nullptr;
    if (!face || !path) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face) || !KRV::is_alive(path)) return outcome(KRV::err::entity_not_found);
    face_ = face;
    path_ = path;
    return {};
}

outcome ZKI_PERP_SWEEP::set_cut_end_off(bool cut) {
    KRV_ENTRY("ZKI_PERP_SWEEP::set_cut_end_off", cut);
    cut_end_off_ = cut;
    return {};
}

// Any nonzero value lets compute try to repair an invalid sweep; with 0 such a sweep fails at
// once.
outcome ZKI_PERP_SWEEP::set_check_intersections(int check) {
    KRV_ENTRY("ZKI_PERP_SWEEP::set_check_intersections", check);
    check_intersections_ = check;
    return {};
}

outcome ZKI_PERP_SWEEP::compute(BODY*& body) {
    KRV_ENTRY("ZKI_PERP_SWEEP::compute", face_, path_);
    body = nullptr;
    if (!face_ || !path_) return outcome(KRV::err::bad_argument);
    // Checked again although set did so, since either entity may have died between the two calls.
    if (!KRV::is_alive(face_) || !KRV::is_alive(path_)) return outcome(KRV::err::entity_not_found);
    KRV::bridge::materialised profile, path;
    outcome o = KRV::bridge::materialise(face_, profile);
    if (!o.ok()) return o;
    o = KRV::bridge::materialise(path_, path);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        TopoDS_Wire spine;
        if (!path_wire(path.shape, spine)) return outcome(KRV::err::bad_argument);
        // The corrected Frenet frame keeps the face at a fixed angle to the tangent:
        // square to the path where it starts square, without the Frenet frame's flips.
        BRepOffsetAPI_MakePipe pipe(spine, profile.shape, GeomFill_IsCorrectedFrenet);
        pipe.Build();
        if (!pipe.IsDone()) return outcome(KRV::err::algorithm_not_done);
        TopoDS_Shape result = pipe.Shape();
        // An invalid result is reported as a self-intersection whatever the checker objected to. A
        // repaired shape has to pass the same check before it replaces the result.
        if (!BRepCheck_Analyzer(result).IsValid()) {
            if (!check_intersections_) return outcome(KRV::err::sweep_self_intersection);
            Handle(ShapeFix_Shape) fix = new ShapeFix_Shape(result);
            fix->Perform();
            if (!BRepCheck_Analyzer(fix->Shape()).IsValid()) return outcome(KRV::err::sweep_self_intersection);
            result = fix->Shape();
        }
        // Rejects a sweep that encloses nothing, such as a face moved within its own plane; the
        // negated form also catches a NaN volume.
        if (!(std::fabs(volume_of(result)) > 0.0)) return outcome(KRV::err::sanity_check_failed);
        KRV::bridge::shape_history history = KRV::bridge::shape_history::of(pipe, profile);
        // The two end caps are both recorded under the profile face, so the one face maps to the
        // start and the end of the sweep.
        history.add(face_, pipe.FirstShape());
        history.add(face_, pipe.LastShape());
        return KRV::bridge::rebuild(result, body, &history, &profile);
    });
}

// ZKI_OFFSET_PLANAR_WIRE: a planar wire offset in its plane, open wires to one side.
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/geometry.h"
#include "krv/offset_wire.h"
#include "krv/testing.h"

// Offsets one planar wire inside the plane given by the caller's normal. The object holds the
// wire, the normal and the gap type, and compute reads them at each call, so a gap type set
// afterwards has no effect on that result. compute turns the wire into an engine shape, lays it on
// a face of that plane, offsets it and rebuilds the outcome as a body.
ZKI_OFFSET_PLANAR_WIRE::ZKI_OFFSET_PLANAR_WIRE(BODY* wire, KRV::unit_vector const& normal)
    : wire_(wire), normal_(normal) {}

// A rejected type leaves the earlier one in force. In compute, 0 closes gaps with arcs, while 1
// and 2 both extend the neighbours to their intersection.
outcome ZKI_OFFSET_PLANAR_WIRE::set_gap_closure(int type) {
    KRV_ENTRY("ZKI_OFFSET_PLANAR_WIRE::set_gap_closure", type);
    if (type < 0 || type > 2) return outcome(KRV::err::bad_argument);
    gap_closure_ = type;
    return {};
}

outcome ZKI_OFFSET_PLANAR_WIRE::compute(double distance, BODY*& result) {
    KRV_ENTRY("ZKI_OFFSET_PLANAR_WIRE::compute", wire_, distance);
    result = nullptr;
    if (!wire_) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(wire_)) return outcome(KRV::err::entity_not_found);
    // Written as a negated comparison so that a NaN distance fails too; negative distances pass. A
    // zero normal has to stop here because gp_Dir throws on one.
    if (!(std::fabs(distance) > KRV::get_resabs()) || normal_.is_zero(0.5)) return outcome(KRV::err::bad_argument);
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(wire_, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        TopExp_Explorer wires(m.shape, TopAbs_WIRE);
        if (!wires.More()) return outcome(KRV::err::bad_argument);
        TopoDS_Wire wire = TopoDS::Wire(wires.Current());
        wires.Next();
        // Exactly one wire is accepted; a second one is an error, not ignored.
        if (wires.More()) return outcome(KRV::err::bad_argument);
        TopExp_Explorer first(wire, TopAbs_VERTEX);
        if (!first.More()) return outcome(KRV::err::bad_argument);
        // The engine offsets a wire on a face: one on the caller's plane, which also fixes the side.
        gp_Pnt const origin = BRep_Tool::Pnt(TopoDS::Vertex(first.Current()));
        BRep_Builder builder;
        TopoDS_Face face;
        builder.MakeFace(face, new Geom_Plane(gp_Pln(origin, gp_Dir(KRV::detail::to_gp(normal_)))), KRV::get_resabs());
        builder.Add(face, wire);
        // The last argument asks for an open result, without which an open wire would get a closed
        // contour around it.
        BRepOffsetAPI_MakeOffset offset(face, gap_closure_ == 0 ? GeomAbs_Arc : GeomAbs_Intersection, Standard_True);
        offset.Perform(distance);
        if (!offset.IsDone() || offset.Shape().IsNull()) return outcome(KRV::err::algorithm_not_done);
        TopExp_Explorer made(offset.Shape(), TopAbs_WIRE);
        if (!made.More()) return outcome(KRV::err::algorithm_not_done);
        return KRV::bridge::rebuild(made.Current(), result);
    });
}

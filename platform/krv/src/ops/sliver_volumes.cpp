// ZKI_HEAL::repair_sliver_volumes: solid lumps thinner than the tolerance are removed.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_ShapeEnum.hxx>

#include <cmath>

#include "bridge/bridge.h"
#include "krv/entity.h"
#include "krv/repair.h"
#include "krv/testing.h"

// Removes the solid lumps of a body whose mean thickness lies below the tolerance. The body is
// turned into engine shapes, each solid is measured there, and the thin ones are then deleted from
// the entity graph. `changed` becomes true once a lump has gone.
outcome ZKI_HEAL::repair_sliver_volumes(BODY* body, double tolerance, bool& changed) {
    KRV_ENTRY("ZKI_HEAL::repair_sliver_volumes", body, tolerance);
    changed = false;
    if (!body) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body)) return outcome(KRV::err::entity_not_found);
    // Written as a negation so that NaN is refused too.
    if (!(tolerance > 0)) return outcome(KRV::err::bad_argument);
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(body, m, false);
    if (!o.ok()) return o;
    // Collected first, so the lump list isn't altered while it is being walked.
    std::vector<LUMP*> slivers;
    try {
        for (LUMP* lump : body->lumps()) {
            TopoDS_Shape const* s = m.find(lump);
            if (!s || s->ShapeType() != TopAbs_SOLID) continue;
            GProp_GProps volume, area;
            BRepGProp::VolumeProperties(*s, volume);
            // A 10 x 10 x 0.001 plate has volume 0.1 and area about 200; at tolerance 0.01 the
            // limit is about 1, so it goes.
            BRepGProp::SurfaceProperties(*s, area);
            // Mean thickness: volume over half the boundary area.
            if (area.Mass() > 0 && std::fabs(volume.Mass()) < 0.5 * area.Mass() * tolerance) slivers.push_back(lump);
        }
    } catch (Standard_Failure const&) {
        return outcome(KRV::err::occt_exception);
    }
    for (LUMP* lump : slivers) {
        body->remove_lump(lump);
        KRV::delete_entity_tree(lump).set_checked();
        changed = true;
    }
    return {};
}

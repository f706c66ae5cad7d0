// ZKI_INTERSECT_TEST::point_test: the point projected onto the face's surface, then
// classified against the face's boundary in its parameters.
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/intersect.h"
#include "krv/testing.h"

namespace {

// The engine parameters of the surface point nearest to p (closed forms for the
// analytic kinds); false when p lies farther than get_resabs() from the surface.
bool engine_parameters(Handle(Geom_Surface) const& s, gp_Pnt const& p, double& u, double& v) {
    // The closed forms give parameters for a point at any distance, so these branches fall through
    // to the distance test at the end. The general branch returns on its own.
    if (auto pl = Handle(Geom_Plane)::DownCast(s)) ElSLib::Parameters(pl->Pln(), p, u, v);
    else if (auto cy = Handle(Geom_CylindricalSurface)::DownCast(s)) ElSLib::Parameters(cy->Cylinder(), p, u, v);
    else if (auto co = Handle(Geom_ConicalSurface)::DownCast(s)) ElSLib::Parameters(co->Cone(), p, u, v);
    else if (auto sp = Handle(Geom_SphericalSurface)::DownCast(s)) ElSLib::Parameters(sp->Sphere(), p, u, v);
    else if (auto to = Handle(Geom_ToroidalSurface)::DownCast(s)) ElSLib::Parameters(to->Torus(), p, u, v);
    else {
        GeomAPI_ProjectPointOnSurf proj(p, s);
        // The projection may find no perpendicular foot at all, and LowerDistance may only be
        // asked for once there is one.
        if (proj.NbPoints() == 0 || proj.LowerDistance() > KRV::get_resabs()) return false;
        proj.LowerDistanceParameters(u, v);
        return true;
    }
    // For a point 5 above a plane, u and v are those of its foot, Value(u, v) lies 5 away and the
    // answer is false.
    return s->Value(u, v).Distance(p) <= KRV::get_resabs();
}

}  // namespace

// containment is written only on success; after an error it keeps the caller's value.
outcome ZKI_INTERSECT_TEST::point_test(KRV::position const& point, FACE* face, KRV::point_containment& containment) {
    KRV_ENTRY("ZKI_INTERSECT_TEST::point_test", face);
    if (!face) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face)) return outcome(KRV::err::entity_not_found);
    if (!face->geometry()) return outcome(KRV::err::bad_geometry);
    if (face->loops().empty()) {
        // A face without loops is its whole surface: only the distance counts.
        return KRV::detail::occt_guarded([&]() -> outcome {
            double u, v;
            containment = engine_parameters(face->geometry()->data().geom, KRV::detail::to_gp(point), u, v)
                              ? KRV::point_on
                              : KRV::point_off;
            return outcome();
        });
    }
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(face, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        // Whether a point lies in a face does not depend on which way the face points, so it is
        // taken forward.
        TopoDS_Face tf = TopoDS::Face(m.find(face)->Oriented(TopAbs_FORWARD));
        gp_Pnt p = KRV::detail::to_gp(point);
        double u, v;
        // Must come before the classifier, which sees only u and v: a point high above the face
        // would otherwise count as its foot.
        if (!engine_parameters(BRep_Tool::Surface(tf), p, u, v)) {
            containment = KRV::point_off;
            return outcome();
        }
        BRepClass_FaceClassifier classifier(tf, gp_Pnt2d(u, v), KRV::get_resabs());
        TopAbs_State s = classifier.State();
        // The boundary counts as on the face; a point inside a hole is outside the trimmed region
        // and so off.
        containment = (s == TopAbs_IN || s == TopAbs_ON) ? KRV::point_on : KRV::point_off;
        return outcome();
    });
}

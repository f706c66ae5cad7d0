// ZKI_INTERSECT_TEST::point_test: the point projected onto the face's surface, then
// classified against the face's boundary in its parameters.
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopoDS.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/intersect.h"
#include "krv/testing.h"

outcome ZKI_INTERSECT_TEST::point_test(KRV::position const& point, FACE* face, KRV::point_containment& containment) {
    KRV_ENTRY("ZKI_INTERSECT_TEST::point_test", face);
    if (!face) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face)) return outcome(KRV::err::entity_not_found);
    if (!face->geometry()) return outcome(KRV::err::bad_geometry);
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(face, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        TopoDS_Face tf = TopoDS::Face(m.find(face)->Oriented(TopAbs_FORWARD));
        gp_Pnt p = KRV::detail::to_gp(point);
        GeomAPI_ProjectPointOnSurf proj(p, BRep_Tool::Surface(tf));
        if (proj.NbPoints() == 0 || proj.LowerDistance() > KRV::get_resabs()) {
            containment = KRV::point_off;
            return outcome();
        }
        double u, v;
        proj.LowerDistanceParameters(u, v);
        BRepClass_FaceClassifier classifier(tf, gp_Pnt2d(u, v), KRV::get_resabs());
        TopAbs_State s = classifier.State();
        containment = (s == TopAbs_IN || s == TopAbs_ON) ? KRV::point_on : KRV::point_off;
        return outcome();
    });
}

// The faceter's engine path: the engine's mesher for the faces the direct path does not
// take (spline faces and analytic faces of other shapes). Its edge points become the
// shared points of those edges.
#include <algorithm>
#include <array>
#include <cmath>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "bridge/bridge.h"
#include "facet/facet_impl.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"

namespace KRV::detail {

namespace {

// Zero at a singular point (apex, pole): fixed from the facets there.
vector engine_normal(Handle(Geom_Surface) const& s, par_pos const& uv, bool reversed) {
    // The normal is the cross product of the two partial derivatives at uv, scaled to unit length
    // and turned over for a reversed face so that it points the way the face does.
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(uv.u(), uv.v(), p, du, dv);
    gp_Vec n = du.Crossed(dv);
    double len = n.Magnitude();
    double a = du.Magnitude(), b = dv.Magnitude();
    // Two cases count as singular: a cross product too short to divide by, and one derivative
    // vanishing against the other. With lengths 10 and 5e-7 the limit is 1e-6, so the result is
    // the zero vector.
    if (len <= 1e-300 || std::min(a, b) < 1e-7 * std::max(a, b)) return vector(0, 0, 0);
    vector out(n.X() / len, n.Y() / len, n.Z() / len);
    return reversed ? -out : out;
}

}  // namespace

// Meshes all the given faces in one engine run and writes face i into out[i], so out needs at
// least as many entries as faces. The first failure ends the call with false and may leave earlier
// entries filled; compute then fails as a whole. compute calls this before the direct path for
// each body, so the edges seeded here are already in the cache when the direct faces ask for them.
bool mesh_by_engine(BODY* body, std::vector<FACE*> const& faces, edge_cache& edges, facet_params const& params,
                    std::vector<facet_face>& out) {
    // The body's cached engine shapes: faces and edges made once per change of the body.
    bridge::materialised const* cached = nullptr;
    if (!bridge::materialised_body(body, cached, false).ok() || !cached) return false;
    bridge::materialised const& m = *cached;
    return occt_guarded([&]() -> outcome {
               BRep_Builder builder;
               TopoDS_Compound group;
               builder.MakeCompound(group);
               // The faces go into one compound so that the engine splits an edge common to two of
               // them once, with the same points on both sides.
               for (FACE* f : faces) {
                   TopoDS_Shape const* s = m.find(f);
                   if (!s) return outcome(err::faceting_failed);
                   builder.Add(group, *s);
               }
               // A mesh left on the shapes by an earlier call would be kept otherwise.
               BRepTools::Clean(group);
               IMeshTools_Parameters p;
               p.Deflection = params.tol;
               // The angle is in radians. compute passes 0 when no normal tolerance was set, and
               // the mesher then gets 0.5, about 29 degrees.
               p.Angle = params.angle > 0 ? params.angle : 0.5;
               // Not relative: the deflection is an absolute distance and is not scaled by the
               // size of each edge.
               p.Relative = Standard_False;
               p.InParallel = Standard_False;
               BRepMesh_IncrementalMesh mesher(group, p);
               if (!mesher.IsDone()) return outcome(err::faceting_failed);
               for (std::size_t i = 0; i < faces.size(); ++i) {
                   FACE* face = faces[i];
                   facet_face& ff = out[i];
                   ff.clear_mesh();
                   TopoDS_Face tf = TopoDS::Face(*m.find(face));
                   TopLoc_Location loc;
                   Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(tf, loc);
                   if (tri.IsNull() || tri->NbTriangles() == 0) return outcome(err::faceting_failed);
                   bool reversed = tf.Orientation() == TopAbs_REVERSED;
                   Handle(Geom_Surface) surf = BRep_Tool::Surface(tf);
                   // The nodes are stored in the triangulation's own frame and need the location
                   // applied. The surface fetched without a location argument already includes it,
                   // so the normals need no transformation.
                   gp_Trsf tr = loc.Transformation();
                   for (int k = 1; k <= tri->NbNodes(); ++k) {
                       gp_Pnt2d uv = tri->HasUVNodes() ? tri->UVNode(k) : gp_Pnt2d();
                       par_pos t(uv.X(), uv.Y());
                       ff.add_vertex(to_krv(tri->Node(k).Transformed(tr)), t, engine_normal(surf, t, reversed));
                   }
                   std::vector<std::array<int, 3>> triangles;
                   // The engine counts nodes from 1, the facet face from 0. On a reversed face two
                   // corners also change places to keep the winding in step with the normals:
                   // nodes 1, 2, 3 become 0, 2, 1.
                   for (int k = 1; k <= tri->NbTriangles(); ++k) {
                       int a, b, c;
                       tri->Triangle(k).Get(a, b, c);
                       if (reversed) std::swap(b, c);
                       triangles.push_back({a - 1, b - 1, c - 1});
                   }
                   // The triangles wait in the local list until this loop is done, because it
                   // moves boundary nodes and the test for collapsed triangles needs their final
                   // positions.
                   for (LOOP* l : face->loops()) {
                       for (COEDGE* c : l->coedges()) {
                           TopoDS_Shape const* es = m.find(c);
                           EDGE* e = c->edge();
                           if (!e) continue;
                           // A coedge left without a run: the edge results walk the topology.
                           ff.all_runs = ff.all_runs && es != nullptr;
                           if (!es) continue;
                           Handle(Poly_PolygonOnTriangulation) pol =
                               BRep_Tool::PolygonOnTriangulation(TopoDS::Edge(*es), tri, loc);
                           ff.all_runs = ff.all_runs && !pol.IsNull();
                           if (pol.IsNull()) continue;
                           std::vector<int> nodes;
                           for (int k = 1; k <= pol->NbNodes(); ++k) nodes.push_back(pol->Node(k) - 1);
                           curve const* cv = e->geometry();
                           // Only the first face to reach an edge seeds it; later ones take over
                           // the points already there.
                           if (!edges.has(e) && pol->HasParameters() && cv) {
                               // Seed the edge: its points increasing along the kernel curve.
                               std::vector<std::pair<double, int>> order;
                               for (int k = 1; k <= pol->NbNodes(); ++k)
                                   order.push_back({cv->data().to_kernel(pol->Parameter(k)), nodes[k - 1]});
                               // The engine may run against the kernel curve, so the points are
                               // sorted by kernel parameter.
                               std::sort(order.begin(), order.end());
                               std::vector<double> ts;
                               std::vector<position> ps;
                               for (auto const& [t, id] : order) {
                                   ts.push_back(t);
                                   ps.push_back(ff.points[id]);
                               }
                               // On a reversed edge the curve runs from the end vertex to the
                               // start vertex, so the end vertex has the low parameter.
                               VERTEX const* low = e->reversed() ? e->end() : e->start();
                               VERTEX const* high = e->reversed() ? e->start() : e->end();
                               if (low && high) {
                                   // The outermost points become the exact vertex positions, so
                                   // that all edges meeting at a vertex agree there.
                                   ps.front() = low->point();
                                   ps.back() = high->point();
                               }
                               edges.seed(e, ts, ps);
                           }
                           // Shared positions: the boundary nodes take the edge's points.
                           edge_points pts;
                           bool const known = edges.of(e, pts);
                           int const edge = pts.id;
                           // Points are matched one to one, so with differing counts the nodes
                           // stay where the engine put them.
                           if (known && pts.n == nodes.size()) {
                               bool increasing = true;
                               if (pol->HasParameters() && cv && nodes.size() > 1)
                                   increasing = cv->data().to_kernel(pol->Parameter(1)) <
                                                cv->data().to_kernel(pol->Parameter(pol->NbNodes()));
                               // The edge's points increase along the kernel curve. If the polygon
                               // runs the other way, node 0 of 5 takes point 4. This has to
                               // precede the reversal of the node list below, which would upset
                               // the pairing.
                               for (std::size_t k = 0; k < nodes.size(); ++k)
                                   ff.points[nodes[k]] = pts.p[increasing ? k : nodes.size() - 1 - k];
                           }
                           // The polygon runs along the engine edge; the coedge's shape is
                           // FORWARD when the coedge does too.
                           if (es->Orientation() != TopAbs_FORWARD) std::reverse(nodes.begin(), nodes.end());
                           ff.begin_coedge(c, edge);
                           edges.met(edge);
                           for (int id : nodes) ff.add_coedge_id(id);
                       }
                   }
                   // Triangles collapsed onto a pole or an apex are left out.
                   for (auto const& t : triangles) {
                       position const &a = ff.points[t[0]], &b = ff.points[t[1]], &c = ff.points[t[2]];
                       // With zero tolerance only corners that coincide count, so thin but real
                       // triangles stay.
                       if (same_point(a, b, 0) || same_point(b, c, 0) || same_point(a, c, 0)) continue;
                       ff.add_triangle(t[0], t[1], t[2]);
                   }
                   if (params.max_edge > 0) {
                       face_surface fs = surface_of(face);
                       if (fs.ok()) refine_long_edges(ff, fs, params.max_edge);
                       // Normals still zero after the refinement are evaluated again at their own
                       // uv. Those at a pole or an apex come out zero once more and are left to
                       // fix_singular_normals.
                       for (std::size_t k = 0; k < ff.points.size(); ++k)
                           if (ff.normals.size() > k && ff.normals[k].is_zero(1e-300))
                               ff.normals[k] = engine_normal(surf, ff.uv[k], reversed);
                   }
                   fix_singular_normals(ff, [&](par_pos const& uv) { return engine_normal(surf, uv, reversed); });
                   edges.keep_runs(ff);
                   ff.sort_coedges();
               }
               return outcome();
           })
        .ok();
}

}  // namespace KRV::detail

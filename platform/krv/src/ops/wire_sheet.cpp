// ZKI_MAKE_WIRE_FROM_EDGES and ZKI_SHEET_FROM_PROFILE_CURVES: wires from edges in the
// entity graph, planar sheets from unordered profile curves through the engine.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/geometry.h"
#include "krv/history.h"
#include "krv/testing.h"
#include "krv/wire_sheet.h"
#include "ops/sheet_direct.h"

using KRV::detail::occt_guarded;
using KRV::detail::to_gp;

// ---- wires from edges ------------------------------------------------------------

namespace {

// The edge's end vertex in its own direction, made when missing.
VERTEX* end_vertex(EDGE* e, bool at_end) {
    // An end that already has a vertex keeps it, so a repeated call makes no second vertex for the
    // same end.
    VERTEX* v = at_end ? e->end() : e->start();
    if (v) return v;
    KRV::interval r = e->param_range();
    KRV::position p;
    double t = at_end ? r.end_pt() : r.start_pt();
    // param_range() runs in the edge's direction while the curve keeps its own, so a reversed edge
    // needs the sign turned: with a range of [2, 5] its start lies at curve parameter -2 and its
    // end at -5.
    KRV::curve_const_xs(e->geometry()).evaluate(e->reversed() ? -t : t, p);
    v = new VERTEX(p);
    if (at_end) e->set_end(v);
    else e->set_start(v);
    return v;
}

// Joins `from` into `into` for the edge: the edge uses `into` at that end and a
// vertex no edge uses any more is deleted.
void merge_vertex(EDGE* e, bool at_end, VERTEX* into) {
    VERTEX* from = at_end ? e->end() : e->start();
    if (from == into) return;
    if (at_end) e->set_end(into);
    else e->set_start(into);
    // The test must follow the rebinding: only once the edge has let go of the old vertex does
    // edges() tell whether another edge still needs it.
    if (from && from->edges().empty()) KRV::delete_entity_tree(from);
}

// One step of a chain. The order of the links becomes the order of the coedges in the wire.
struct chain_link {
    EDGE* edge;
    bool reversed;  // the coedge runs against the edge
};

}  // namespace

outcome ZKI_MAKE_WIRE_FROM_EDGES::set_check_for_self_ints(bool check) {
    check_self_ints_ = check;
    return {};
}

// Stored as given; make_wire raises it to at least get_resabs(), so zero or a negative value means
// the kernel's own resolution.
outcome ZKI_MAKE_WIRE_FROM_EDGES::set_tolerance(double tolerance) {
    tolerance_ = tolerance;
    return {};
}

// Checks the whole array before it takes anything, so a refused call leaves the edges of earlier
// calls as they were. An edge must be alive, have a curve and not yet be used by a coedge.
outcome ZKI_MAKE_WIRE_FROM_EDGES::add_edges_to_consume(int count, EDGE** edges) {
    KRV_ENTRY("ZKI_MAKE_WIRE_FROM_EDGES::add_edges_to_consume", count);
    if (count < 0) return outcome(KRV::err::bad_argument);
    if (count > 0 && !edges) return outcome(KRV::err::null_argument);
    // Seeded with the edges already collected, so a duplicate is refused across calls as well as
    // inside one array.
    std::unordered_set<EDGE*> seen(edges_.begin(), edges_.end());
    for (int i = 0; i < count; ++i) {
        EDGE* e = edges[i];
        if (!e) return outcome(KRV::err::null_argument);
        if (!KRV::is_alive(e)) return outcome(KRV::err::entity_not_found);
        if (e->coedge() || !e->geometry() || !seen.insert(e).second) return outcome(KRV::err::bad_argument);
    }
    edges_.insert(edges_.end(), edges, edges + count);
    return {};
}

// Sorts the collected edges into chains, growing each from a seed edge at both of its ends, then
// gives each chain a wire in the single shell of a new body. Edges that do not touch are no error:
// they end up in separate wires.
outcome ZKI_MAKE_WIRE_FROM_EDGES::make_wire(BODY*& body) {
    KRV_ENTRY("ZKI_MAKE_WIRE_FROM_EDGES::make_wire", static_cast<int>(edges_.size()));
    body = nullptr;
    if (edges_.empty()) return outcome(KRV::err::bad_argument);
    // Edges are tested again because one may have been deleted, or built into something else,
    // since it was added.
    for (EDGE* e : edges_)
        if (!KRV::is_alive(e) || e->coedge()) return outcome(KRV::err::entity_not_found);
    double tol = std::max(tolerance_, KRV::get_resabs());
    // Each end must have a vertex before the chains are grown, since near() reads the points of
    // whatever vertices it gets.
    for (EDGE* e : edges_) {
        end_vertex(e, false);
        end_vertex(e, true);
    }
    auto near = [tol](VERTEX const* a, VERTEX const* b) {
        return a == b || KRV::same_point(a->point(), b->point(), tol);
    };

    std::vector<bool> used(edges_.size(), false);
    std::vector<std::vector<chain_link>> chains;
    std::vector<bool> closed;
    // The first edge not yet used seeds a chain and is taken forward, so that edge sets the
    // direction of the whole chain.
    for (std::size_t first = 0; first < edges_.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        std::vector<chain_link> chain{{edges_[first], false}};
        // The free ends of the chain in chain direction.
        auto head = [&]() { chain_link const& l = chain.front(); return l.reversed ? l.edge->end() : l.edge->start(); };
        // Both lambdas read the chain at each call, so they keep up as links are added at either
        // end.
        auto tail = [&]() { chain_link const& l = chain.back(); return l.reversed ? l.edge->start() : l.edge->end(); };
        // The forward pass appends at the tail until nothing fits, then the backward pass puts
        // edges before the head. Given B and then A, where A ends at B's start, B is the seed, the
        // forward pass finds nothing and the backward pass puts A in front.
        for (bool forward : {true, false}) {
            // Each added edge starts the scan of the list again, because an edge passed over
            // earlier may fit the new end.
            for (bool grew = true; grew;) {
                grew = false;
                // A chain of one edge skips this step; if its own two ends meet and nothing joins
                // it, they are merged after the growth loops.
                if (chain.size() > 1 && near(head(), tail())) {
                    // A closed chain has no free head, so there is nothing to grow backward from.
                    if (!forward) break;
                    // Back at its start, the chain's ends become one vertex, and an edge that
                    // runs on from there continues the chain through it: a branched wire.
                    if (head() != tail()) merge_vertex(chain.back().edge, !chain.back().reversed, head());
                }
                VERTEX* end = forward ? tail() : head();
                for (std::size_t i = 0; i < edges_.size() && !grew; ++i) {
                    if (used[i]) continue;
                    EDGE* e = edges_[i];
                    // The start is tried before the end, so an edge with both ends within
                    // tolerance of the chain joins by its start.
                    for (bool at_end : {false, true}) {
                        VERTEX* v = at_end ? e->end() : e->start();
                        if (!near(v, end)) continue;
                        // Going forward the new edge must start at the tail, going backward end at the head.
                        bool reversed = forward ? at_end : !at_end;
                        // The new edge takes over the chain's vertex, so neighbours share one
                        // vertex object and not just two close points. An edge met by its end at
                        // the tail is stored as reversed, and its start becomes the new tail.
                        merge_vertex(e, at_end, end);
                        used[i] = grew = true;
                        if (forward) chain.push_back({e, reversed});
                        else chain.insert(chain.begin(), chain_link{e, reversed});
                        break;
                    }
                }
            }
        }
        bool is_closed = near(head(), tail());
        // The tail is the last edge's end if the link runs forward and its start if it is
        // reversed, so !l.reversed picks the end to merge into the head.
        if (is_closed && head() != tail()) {
            chain_link const& l = chain.back();
            merge_vertex(l.edge, !l.reversed, head());
        }
        chains.push_back(std::move(chain));
        closed.push_back(is_closed);
    }

    // Topology is created only once the chains are settled, so the error returns above leave no
    // body behind.
    body = new BODY();
    LUMP* lump = new LUMP();
    SHELL* shell = new SHELL();
    body->add_lump(lump);
    lump->add_shell(shell);
    for (std::size_t k = 0; k < chains.size(); ++k) {
        WIRE* wire = new WIRE();
        shell->add_wire(wire);
        for (chain_link const& l : chains[k]) {
            COEDGE* c = new COEDGE();
            c->set_edge(l.edge);
            c->set_reversed(l.reversed);
            wire->add_coedge(c);
        }
        wire->set_closed(closed[k]);
    }
    // Consumed edges live where the body lives.
    HISTORY_STREAM* target = nullptr;
    ZKI_HISTORY::get_history_from_entity(body, target);
    for (EDGE* e : edges_) {
        HISTORY_STREAM* s = nullptr;
        // Free-standing edges and edges already in the body's stream stay where they are; the
        // others are moved one by one, as groups of one entity.
        if (e->is_free_standing() || (ZKI_HISTORY::get_history_from_entity(e, s).ok() && s == target)) continue;
        ENTITY* one = e;
        ZKI_HISTORY::entity_group g{1, &one};
        ZKI_HISTORY::move_entities(1, &g, &target);
    }
    // The edges now belong to the body. A second make_wire without new edges returns bad_argument.
    edges_.clear();
    return {};
}

// ---- planar sheets from curves ---------------------------------------------------

namespace {

// For surface properties the engine's mass is the area; the absolute value keeps the comparison of
// loops independent of its sign.
double face_area(TopoDS_Face const& f) {
    GProp_GProps g;
    BRepGProp::SurfaceProperties(f, g);
    return std::fabs(g.Mass());
}

// A point on the wire (its first vertex).
gp_Pnt wire_point(TopoDS_Wire const& w) {
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(w, v1, v2);
    if (!v1.IsNull()) return BRep_Tool::Pnt(v1);
    // TopExp::Vertices can leave both vertices null; the first one met in the wire then serves.
    // The wire must have at least one vertex.
    TopExp_Explorer ex(w, TopAbs_VERTEX);
    return BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()));
}

// The normal convention of plain sheets: +z, else +x, else +y.
gp_Dir conventional(gp_Dir n) {
    // The first component that is not nearly zero, in the order z, x, y, decides the sign: (0.6,
    // 0, -0.8) is turned into (-0.6, 0, 0.8), and (-1, 0, 0) into (1, 0, 0).
    double c = std::fabs(n.Z()) > 1e-9 ? n.Z() : std::fabs(n.X()) > 1e-9 ? n.X() : n.Y();
    return c < 0 ? n.Reversed() : n;
}

}  // namespace

outcome ZKI_SHEET_FROM_PROFILE_CURVES::set_gap_tol(double tolerance) {
    KRV_ENTRY("ZKI_SHEET_FROM_PROFILE_CURVES::set_gap_tol", tolerance);
    gap_tol_ = tolerance;
    return {};
}

outcome ZKI_SHEET_FROM_PROFILE_CURVES::add_curves(int count, curve** curves) {
    KRV_ENTRY("ZKI_SHEET_FROM_PROFILE_CURVES::add_curves", count);
    if (count < 0) return outcome(KRV::err::bad_argument);
    if (count > 0 && !curves) return outcome(KRV::err::null_argument);
    for (int i = 0; i < count; ++i) {
        if (!curves[i]) return outcome(KRV::err::null_argument);
        if (!KRV::is_alive(curves[i])) return outcome(KRV::err::entity_not_found);
        // The range must be finite, because the curve's ends are what the loops are joined by.
        if (!KRV::curve_const_xs(curves[i]).param_range().finite()) return outcome(KRV::err::bad_argument);
    }
    // Reached only when the whole array has passed, so a refused call adds none of its curves.
    curves_.insert(curves_.end(), curves, curves + count);
    return {};
}

outcome ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet(BODY*& sheet) {
    KRV_ENTRY("ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet", static_cast<int>(curves_.size()));
    return make(nullptr, nullptr, sheet);
}

outcome ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet_from_projected_curves(KRV::position const& point,
                                                                                 KRV::unit_vector const& normal,
                                                                                 BODY*& sheet) {
    KRV_ENTRY("ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet_from_projected_curves", point, normal);
    return make(&point, &normal, sheet);
}

// point and normal come together or both null: only point is tested before normal is read. Without
// them the plane is found from the curves.
outcome ZKI_SHEET_FROM_PROFILE_CURVES::make(KRV::position const* point, KRV::unit_vector const* normal,
                                            BODY*& sheet) {
    sheet = nullptr;
    if (curves_.empty()) return outcome(KRV::err::bad_argument);
    double tol = std::max(gap_tol_, KRV::get_resabs());
    return occt_guarded([&]() -> outcome {
        for (curve* c : curves_)
            if (!KRV::is_alive(c)) return outcome(KRV::err::entity_not_found);
        // Lines, polylines and circles in one plane are built directly.
        if (!KRV::testing::failure_injected(KRV::testing::points::sheet_direct_refused) &&
            KRV::detail::sheet_directly(curves_, tol, point, normal, sheet))
            return outcome();
        Handle(Geom_Plane) projection;
        if (point) projection = new Geom_Plane(to_gp(*point), gp_Dir(normal->x(), normal->y(), normal->z()));
        // A point moved onto the projection plane (unchanged without one).
        auto onto = [&projection](gp_Pnt const& p) {
            if (projection.IsNull()) return p;
            gp_Pln const& pl = projection->Pln();
            gp_Vec n(pl.Axis().Direction());
            // Takes away the height above the plane. With a plane through (0, 0, 5) and normal +z,
            // the point (1, 2, 8) has height 3 and moves to (1, 2, 5).
            return p.Translated(-n * gp_Vec(pl.Location(), p).Dot(n));
        };
        Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape();
        for (curve* c : curves_) {
            if (!KRV::is_alive(c)) return outcome(KRV::err::entity_not_found);
            KRV::interval r = c->data().engine_range();
            Handle(Geom_Curve) g = c->data().geom;
            double lo = r.start_pt(), hi = r.end_pt();
            // A polyline (a degree-1 spline) gives one straight edge per span.
            Handle(Geom_BSplineCurve) poly = Handle(Geom_BSplineCurve)::DownCast(g);
            if (!poly.IsNull() && poly->Degree() == 1 && !poly->IsRational()) {
                // Cuts at the knots strictly inside the range, plus both ends. Knots 0, 1, 2, 3
                // with the range [0.5, 3] give the cuts 0.5, 1, 2, 3 and so three edges.
                std::vector<double> cuts{lo};
                for (int k = 1; k <= poly->NbKnots(); ++k)
                    if (poly->Knot(k) > lo + Precision::PConfusion() && poly->Knot(k) < hi - Precision::PConfusion())
                        cuts.push_back(poly->Knot(k));
                cuts.push_back(hi);
                for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                    gp_Pnt a = onto(poly->Value(cuts[k])), b = onto(poly->Value(cuts[k + 1]));
                    // A span along the normal shrinks to a point in projection and would make no
                    // valid edge. The gap left by skipping it is at most tol.
                    if (a.Distance(b) <= tol) continue;
                    BRepBuilderAPI_MakeEdge me(a, b);
                    if (!me.IsDone()) return outcome(KRV::err::bad_geometry);
                    edges->Append(me.Edge());
                }
                continue;
            }
            // Curves already in the plane are taken as they are.
            bool in_plane = true;
            // Samples both ends and the quarter points, for a range of [0, 8] at 0, 2, 4, 6 and 8;
            // one point off the plane is enough to project the curve. Without a projection plane
            // the loop does not run.
            for (int k = 0; k <= 4 && in_plane && !projection.IsNull(); ++k) {
                gp_Pnt p = g->Value(lo + (hi - lo) * k / 4.0);
                in_plane = p.Distance(onto(p)) <= tol;
            }
            if (!in_plane) {
                g = GeomProjLib::ProjectOnPlane(new Geom_TrimmedCurve(g, lo, hi), projection,
                                                projection->Pln().Axis().Direction(), Standard_True);
                // The projected curve brings its own bounds, so the range of the source curve must
                // not be used with it.
                lo = g->FirstParameter();
                hi = g->LastParameter();
            }
            BRepBuilderAPI_MakeEdge me(g, lo, hi);
            if (!me.IsDone()) return outcome(KRV::err::bad_geometry);
            edges->Append(me.Edge());
        }
        Handle(TopTools_HSequenceOfShape) wires;
        // The false argument joins edges by the distance of their ends, not by shared vertices;
        // the edges made above share none with each other.
        ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, tol, Standard_False, wires);
        if (wires.IsNull() || wires->IsEmpty()) return outcome(KRV::err::bad_geometry);

        // The plane: the given one, else the one the curves lie in.
        gp_Pln pln;
        if (!projection.IsNull()) {
            pln = projection->Pln();
        } else {
            TopoDS_Compound all;
            BRep_Builder b;
            b.MakeCompound(all);
            for (int i = 1; i <= wires->Length(); ++i) b.Add(all, wires->Value(i));
            // The last argument restricts the search to planes, which the downcast below relies
            // on. Curves that do not lie in one plane within tol fail here.
            BRepLib_FindSurface find(all, tol, Standard_True);
            if (!find.Found()) return outcome(KRV::err::bad_geometry);
            pln = Handle(Geom_Plane)::DownCast(find.Surface())->Pln();
            pln.SetAxis(gp_Ax1(pln.Location(), conventional(pln.Axis().Direction())));
        }

        // Closed loops, each as a face of its own, largest first.
        struct loop_face {
            TopoDS_Wire wire;
            TopoDS_Face face;
            double area;
            // Index of the enclosing loop in the sorted vector, or -1 for an outermost loop.
            int parent = -1;
            // Number of loops around this one: even depths bound material, odd depths are holes.
            int depth = 0;
        };
        std::vector<loop_face> loops;
        for (int i = 1; i <= wires->Length(); ++i) {
            TopoDS_Wire w = TopoDS::Wire(wires->Value(i));
            ShapeFix_Wire fix(w, TopoDS_Face(), tol);
            fix.FixReorder();
            fix.FixConnected(tol);
            w = fix.Wire();
            // A wire whose end vertices are distinct but within tol still counts as closed. One
            // open profile fails the whole call.
            if (!BRep_Tool::IsClosed(w)) {
                TopoDS_Vertex v1, v2;
                TopExp::Vertices(w, v1, v2);
                if (v1.IsNull() || v2.IsNull() || BRep_Tool::Pnt(v1).Distance(BRep_Tool::Pnt(v2)) > tol)
                    return outcome(KRV::err::bad_geometry);
            }
            // The last argument asks for the finite side of the wire, whichever way it runs; both
            // the area and the containment test below need that.
            BRepBuilderAPI_MakeFace mf(pln, w, Standard_True);
            if (!mf.IsDone()) return outcome(KRV::err::bad_geometry);
            ShapeFix_Face ff(mf.Face());
            ff.FixOrientation();
            TopoDS_Face f = ff.Face();
            loops.push_back({w, f, face_area(f)});
        }
        // After the sort a parent stands before its children, so its depth is final when a child
        // reads it.
        std::stable_sort(loops.begin(), loops.end(), [](loop_face const& a, loop_face const& b) { return a.area > b.area; });
        // Each loop's parent is the smallest larger loop around it.
        for (std::size_t i = 0; i < loops.size(); ++i) {
            gp_Pnt p = wire_point(loops[i].wire);
            // Walks from the next larger loop to the largest, so the first hit is the smallest
            // loop around it. With nested areas 100, 50 and 10, the last loop tests 50 first and
            // gets depth 2.
            for (std::size_t j = i; j-- > 0;) {
                // One point stands for the whole loop, which holds as long as loops do not cross.
                BRepClass_FaceClassifier cls(loops[j].face, p, tol);
                if (cls.State() == TopAbs_IN) {
                    loops[i].parent = static_cast<int>(j);
                    loops[i].depth = loops[j].depth + 1;
                    break;
                }
            }
        }
        TopoDS_Compound faces;
        BRep_Builder builder;
        builder.MakeCompound(faces);
        for (std::size_t i = 0; i < loops.size(); ++i) {
            // A loop of even depth makes a face with its direct children as holes. Nested areas
            // 100, 50 and 10 give a ring between the first two and a separate face for the third.
            if (loops[i].depth % 2 != 0) continue;
            BRepBuilderAPI_MakeFace mf(pln, loops[i].wire, Standard_True);
            for (std::size_t k = 0; k < loops.size(); ++k)
                if (loops[k].parent == static_cast<int>(i)) mf.Add(loops[k].wire);
            if (!mf.IsDone()) return outcome(KRV::err::bad_geometry);
            // The holes were added in whatever direction their wires run; this step orients them
            // against the outer loop.
            ShapeFix_Face ff(mf.Face());
            ff.FixOrientation();
            builder.Add(faces, ff.Face());
        }
        return KRV::bridge::rebuild(faces, sheet);
    });
}

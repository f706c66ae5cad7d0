// ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH: planar faces from an indexed polygon mesh,
// joined along shared edges, closed pieces as solids.
#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/mesh_body.h"
#include "krv/testing.h"

// Turns an indexed polygon mesh with holes into a kernel body and remembers which polygons each
// face came from. compute runs mesh_builder in a fixed order: read welds vertices and checks the
// polygons, orient groups them into pieces that face one way, and build makes the engine shapes.
// Merging and the intersection check follow on request, then the bridge makes the body. Faces are
// matched to polygons by their TShape throughout, so the table of sources is rewritten when
// merging replaces faces. One object computes once.
polygon_with_holes_index_mesh_interface::~polygon_with_holes_index_mesh_interface() = default;

namespace {

// Welds mesh vertices closer than the tolerance into one (grid cells of the tolerance,
// neighbours searched).
class vertex_welder {
public:
    explicit vertex_welder(double tol) : tol_(tol) {}
    int weld(gp_Pnt const& p) {
        // Two points within the tolerance differ by at most one cell along each axis, so the 27
        // cells around the point are enough. With a tolerance of 1, x = 0.9 is in cell 0 and x =
        // 1.1 in cell 1, yet they are 0.2 apart. The first match wins, not the nearest, and the
        // earlier point keeps its position.
        std::array<long long, 3> c = cell(p);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find(key({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (it == cells_.end()) continue;
                    for (int id : it->second)
                        if (points_[id].SquareDistance(p) <= tol_ * tol_) return id;
                }
        int id = static_cast<int>(points_.size());
        points_.push_back(p);
        cells_[key(c)].push_back(id);
        return id;
    }
    std::vector<gp_Pnt> const& points() const { return points_; }

private:
    std::array<long long, 3> cell(gp_Pnt const& p) const {
        // floor is used because a plain cast would put -0.5 and 0.5 into the same cell 0 and make
        // that cell twice as wide.
        return {static_cast<long long>(std::floor(p.X() / tol_)), static_cast<long long>(std::floor(p.Y() / tol_)),
                static_cast<long long>(std::floor(p.Z() / tol_))};
    }
    // Different cells may share a key. That costs time only, because weld measures the distance
    // before it accepts a match.
    static std::uint64_t key(std::array<long long, 3> const& c) {
        return static_cast<std::uint64_t>(c[0]) * 0x9E3779B97F4A7C15ull ^
               static_cast<std::uint64_t>(c[1]) * 0xC2B2AE3D27D4EB4Full ^ static_cast<std::uint64_t>(c[2]);
    }
    double tol_;
    std::vector<gp_Pnt> points_;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

struct mesh_polygon {
    std::size_t source = 0;
    std::vector<std::vector<int>> loops;  // welded vertex ids; outer counter-clockwise about normal, holes against
    gp_XYZ area;                          // Newell vector of all loops: twice the area along the normal
    gp_Pnt origin;
    gp_Dir normal;
    // Set when the polygon faces against its stored normal; loops, area and normal themselves are
    // not changed by it.
    bool flip = false;
    int piece = -1;
};

struct mesh_edge {
    int a = 0, b = 0;  // a < b
    struct use {
        int polygon;
        bool forward;  // the polygon's loop runs a -> b (before flipping)
    };
    // One entry for each time a loop passes the edge: one at a border, two inside a surface, and
    // more where several sheets meet.
    std::vector<use> uses;
};

gp_XYZ newell(std::vector<int> const& loop, std::vector<gp_Pnt> const& pts) {
    // For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane the terms add up to (0, 0,
    // 2), twice the area, pointing to the side from which it runs counter-clockwise.
    gp_XYZ n(0, 0, 0);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        gp_XYZ const& p = pts[loop[i]].XYZ();
        gp_XYZ const& q = pts[loop[(i + 1) % loop.size()]].XYZ();
        n += gp_XYZ((p.Y() - q.Y()) * (p.Z() + q.Z()), (p.Z() - q.Z()) * (p.X() + q.X()),
                    (p.X() - q.X()) * (p.Y() + q.Y()));
    }
    return n;
}

// Consecutive repeats (also across the end) taken out.
void drop_repeats(std::vector<int>& loop) {
    // 5, 5, 7, 9, 5 becomes 5, 7, 9. A loop that falls into a single vertex keeps that one, and
    // read discards it as too short.
    std::vector<int> out;
    for (int v : loop)
        if (out.empty() || out.back() != v) out.push_back(v);
    while (out.size() > 1 && out.front() == out.back()) out.pop_back();
    loop.swap(out);
}

class mesh_builder {
public:
    mesh_builder(polygon_with_holes_index_mesh_interface const& mesh) : mesh_(mesh), welder_(KRV::get_resabs()) {}

    outcome read() {
        std::size_t const nv = mesh_.get_num_vertices();
        std::vector<int> welded(nv, -1);
        std::size_t const np = mesh_.get_num_polygons();
        for (std::size_t p = 0; p < np; ++p) {
            mesh_polygon poly;
            poly.source = p;
            std::size_t const nl = mesh_.get_num_loops(p);
            for (std::size_t l = 0; l < nl; ++l) {
                std::vector<int> loop;
                std::size_t const nc = mesh_.get_num_loop_vertices(p, l);
                for (std::size_t k = 0; k < nc; ++k) {
                    std::size_t v = mesh_.get_vertex_index(p, l, k);
                    if (v >= nv) return outcome(KRV::err::bad_argument);
                    if (welded[v] < 0) welded[v] = welder_.weld(KRV::detail::to_gp(mesh_.get_vertex_position(v)));
                    loop.push_back(welded[v]);
                }
                drop_repeats(loop);
                // Welding can shrink a loop below a triangle. Such a hole is skipped alone, so
                // loops.front() is the outer loop whenever loops is not empty.
                if (loop.size() < 3) {
                    if (l == 0) break;  // no outer loop: the polygon is left out
                    continue;
                }
                poly.loops.push_back(std::move(loop));
            }
            if (poly.loops.empty()) continue;
            outcome o = shape_up(poly);
            if (!o.ok()) return o;
            if (!poly.loops.empty()) polygons_.push_back(std::move(poly));
        }
        if (polygons_.empty()) return outcome(KRV::err::bad_argument);
        return {};
    }

    // Orients every piece consistently, closed pieces outwards.
    void orient() {
        for (std::size_t i = 0; i < polygons_.size(); ++i)
            for (auto const& loop : polygons_[i].loops)
                for (std::size_t k = 0; k < loop.size(); ++k) {
                    int a = loop[k], b = loop[(k + 1) % loop.size()];
                    mesh_edge& e = edge_of(a, b);
                    e.uses.push_back({static_cast<int>(i), a == e.a});
                }
        for (std::size_t s = 0; s < polygons_.size(); ++s) {
            if (polygons_[s].piece >= 0) continue;
            int const piece = static_cast<int>(pieces_.size());
            pieces_.push_back({});
            std::deque<int> queue{static_cast<int>(s)};
            polygons_[s].piece = piece;
            while (!queue.empty()) {
                int p = queue.front();
                queue.pop_front();
                pieces_[piece].polygons.push_back(p);
                for_each_edge(p, [&](mesh_edge& e, bool forward) {
                    // Borders and edges with three or more uses do not carry the walk on, so
                    // sheets meeting in such an edge may become separate pieces.
                    if (e.uses.size() != 2) return;
                    mesh_edge::use const& other = e.uses[0].polygon == p ? e.uses[1] : e.uses[0];
                    if (other.polygon == p) return;  // a slit of the polygon itself
                    mesh_polygon& q = polygons_[other.polygon];
                    // Its flip is already settled; a clash, as on a one-sided strip, is found in
                    // the closing pass.
                    if (q.piece >= 0) return;
                    bool const runs = forward != polygons_[p].flip;  // p runs a -> b as it faces now
                    // Example: p is not flipped and both loops run a -> b, so runs is true,
                    // other.forward equals it, and q is flipped to run b -> a.
                    q.flip = other.forward == runs;                  // q must run b -> a
                    q.piece = piece;
                    queue.push_back(other.polygon);
                });
            }
        }
        for (piece_info& pc : pieces_) {
            pc.closed = true;
            double six_volume = 0;
            for (int p : pc.polygons) {
                for_each_edge(p, [&](mesh_edge& e, bool) {
                    if (e.uses.size() != 2) {
                        pc.closed = false;
                        return;
                    }
                    mesh_polygon const& u = polygons_[e.uses[0].polygon];
                    mesh_polygon const& w = polygons_[e.uses[1].polygon];
                    if ((e.uses[0].forward != u.flip) == (e.uses[1].forward != w.flip)) pc.closed = false;
                });
                mesh_polygon const& poly = polygons_[p];
                // Adds the polygon's cone to the origin. area is twice the true area, hence the
                // division by 6: in the unit cube at the origin the three faces at 1 give 2 each,
                // the three at 0 give nothing, and 6 / 6 = 1.
                six_volume += (poly.flip ? -1.0 : 1.0) * poly.area.Dot(poly.origin.XYZ());
            }
            pc.volume = six_volume / 6.0;
            // A negative volume means the faces look inwards. Turning all of them keeps neighbours
            // consistent.
            if (pc.closed && pc.volume < 0) {
                for (int p : pc.polygons) polygons_[p].flip = !polygons_[p].flip;
                pc.volume = -pc.volume;
            }
        }
    }

    // The engine shape: a solid per closed piece (closed pieces inside one as its
    // voids), a shell per open piece. Faces are recorded with their polygon.
    TopoDS_Shape build() {
        BRep_Builder b;
        std::vector<TopoDS_Vertex> vertices(welder_.points().size());
        // tol_ has by now grown to the largest distance of a vertex from its plane, so read must
        // have finished. The vertices are shared, which lets the faces join.
        for (std::size_t i = 0; i < vertices.size(); ++i) b.MakeVertex(vertices[i], welder_.points()[i], tol_);
        std::vector<TopoDS_Edge> engine_edges(edges_.size());
        // Each edge is made once, from its lower to its higher vertex, and its neighbours share
        // it; the wires below turn it round where they run the other way.
        for (std::size_t i = 0; i < edges_.size(); ++i)
            engine_edges[i] = BRepBuilderAPI_MakeEdge(vertices[edges_[i].a], vertices[edges_[i].b]).Edge();
        for (piece_info& pc : pieces_) {
            b.MakeShell(pc.shell);
            for (int p : pc.polygons) {
                mesh_polygon const& poly = polygons_[p];
                gp_Dir const n = poly.flip ? poly.normal.Reversed() : poly.normal;
                TopoDS_Face f;
                b.MakeFace(f, new Geom_Plane(gp_Pln(poly.origin, n)), tol_);
                for (auto const& loop : poly.loops) {
                    TopoDS_Wire w;
                    b.MakeWire(w);
                    std::size_t const m = loop.size();
                    for (std::size_t k = 0; k < m; ++k) {
                        // A flipped polygon is walked backwards from the same start: for four
                        // vertices the steps are 0 -> 3, 3 -> 2, 2 -> 1, 1 -> 0. The normal was
                        // reversed above, so the outer loop still runs counter-clockwise about it.
                        int a = poly.flip ? loop[(m - k) % m] : loop[k];
                        int c = poly.flip ? loop[(2 * m - k - 1) % m] : loop[(k + 1) % m];
                        TopoDS_Edge e = engine_edges[edge_index(a, c)];
                        b.Add(w, a < c ? e : TopoDS::Edge(e.Reversed()));
                    }
                    w.Closed(true);
                    b.Add(f, w);
                }
                b.Add(pc.shell, f);
                // The TShape stays the same when the face is reversed with its shell, so it serves
                // as the key.
                face_polygons_[f.TShape().get()].push_back(poly.source);
            }
            pc.shell.Closed(pc.closed);
        }
        // Closed pieces, largest first; each inside its innermost container is a void
        // of it when that container is an outer shell.
        std::vector<int> closed;
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (pieces_[i].closed) closed.push_back(static_cast<int>(i));
        // A container is larger than what it holds, so in this order it comes first and is settled
        // before its contents.
        std::stable_sort(closed.begin(), closed.end(),
                         [&](int x, int y) { return pieces_[x].volume > pieces_[y].volume; });
        for (std::size_t j = 0; j < closed.size(); ++j) {
            piece_info& inner = pieces_[closed[j]];
            TopoDS_Solid own;
            b.MakeSolid(own);
            b.Add(own, inner.shell);
            inner.alone = own;
            // Searches from the next larger piece upwards, so the first hit is the innermost
            // container.
            for (std::size_t i = j; i-- > 0;) {
                piece_info& outer = pieces_[closed[i]];
                if (!inside(outer.alone, inner)) continue;
                inner.container = closed[i];
                break;
            }
        }
        std::vector<TopoDS_Shape> tops;
        for (int i : closed) {
            piece_info& pc = pieces_[i];
            // Nesting alternates: with volumes 1000, 100 and 10 inside one another, the first is a
            // solid, the second its void, and the third, whose container is a void, a solid of its
            // own.
            if (pc.container >= 0 && !pieces_[pc.container].is_void) {
                pc.is_void = true;
                // Reversed because the piece faces outwards, whereas the wall of a void has to
                // face into the hollow.
                b.Add(pieces_[pc.container].solid, pc.shell.Reversed());
                continue;
            }
            b.MakeSolid(pc.solid);
            b.Add(pc.solid, pc.shell);
        }
        for (int i : closed)
            if (!pieces_[i].is_void) tops.push_back(pieces_[i].solid);
        for (piece_info const& pc : pieces_)
            if (!pc.closed) tops.push_back(pc.shell);
        if (tops.size() == 1) return tops.front();
        TopoDS_Compound all;
        b.MakeCompound(all);
        for (TopoDS_Shape const& s : tops) b.Add(all, s);
        return all;
    }

    // Whether two polygons that share an edge lie in one plane (loosely: merging
    // decides for itself); without such neighbours merging has nothing to do.
    bool has_coplanar_neighbours() const {
        for (mesh_edge const& e : edges_)
            for (std::size_t i = 0; i + 1 < e.uses.size(); ++i)
                for (std::size_t j = i + 1; j < e.uses.size(); ++j) {
                    mesh_polygon const& a = polygons_[e.uses[i].polygon];
                    mesh_polygon const& b = polygons_[e.uses[j].polygon];
                    // The absolute value also admits opposite normals, since flip is not looked at
                    // here; the bound allows about 4.5e-5 radians between the planes.
                    if (&a == &b || std::fabs(a.normal.Dot(b.normal)) < 1 - 1e-9) continue;
                    if (std::fabs(gp_Vec(a.origin, b.origin).Dot(gp_Vec(a.normal))) <= 10 * KRV::get_resabs())
                        return true;
                }
        return false;
    }

    // Source polygons per engine face, by TShape.
    std::unordered_map<TopoDS_TShape const*, std::vector<std::size_t>>& face_polygons() { return face_polygons_; }

private:
    struct piece_info {
        std::vector<int> polygons;
        bool closed = false;
        double volume = 0;
        TopoDS_Shell shell;
        TopoDS_Solid alone, solid;
        int container = -1;
        bool is_void = false;
    };

    // Plane, orientation of holes and the planarity test of one polygon.
    outcome shape_up(mesh_polygon& poly) {
        std::vector<gp_Pnt> const& pts = welder_.points();
        std::vector<int> const& outer = poly.loops.front();
        gp_XYZ n = newell(outer, pts);
        extent box;
        gp_XYZ centre(0, 0, 0);
        for (int v : outer) {
            box.add(pts[v]);
            centre += pts[v].XYZ();
        }
        // The area limit below grows with this size, so long slivers go too: a strip 10 long has
        // an area of 10 times its width and is dropped once the width is down to about
        // get_resabs().
        double const size = box.diagonal();
        // No area: the polygon adds nothing to the surface and is left out.
        if (n.Modulus() / 2 <= KRV::get_resabs() * std::max(size, KRV::get_resabs())) {
            poly.loops.clear();
            return {};
        }
        poly.normal = gp_Dir(n);
        poly.origin = gp_Pnt(centre / static_cast<double>(outer.size()));
        // Large polygons may stray more: one 1000 across may be 0.001 off its plane, or
        // get_resabs() if that is more.
        double const allowed = std::max(KRV::get_resabs(), 1e-6 * size);
        poly.area = n;
        for (std::size_t l = 0; l < poly.loops.size(); ++l) {
            std::vector<int>& loop = poly.loops[l];
            for (int v : loop) {
                double d = std::fabs((pts[v].XYZ() - poly.origin.XYZ()).Dot(poly.normal.XYZ()));
                if (d > allowed) return outcome(KRV::err::bad_geometry);
                tol_ = std::max(tol_, d);
            }
            if (l == 0) continue;
            gp_XYZ h = newell(loop, pts);
            // A hole given in the outer loop's direction is turned round, so its area subtracts: a
            // 4 by 4 square with a unit hole has 32 - 2 = 30, twice 15.
            if (h.Dot(n) > 0) {
                std::reverse(loop.begin(), loop.end());
                h.Reverse();
            }
            poly.area += h;
        }
        return {};
    }

    // Whether the closed piece lies inside the solid: the first of its vertices that
    // is not on the solid's boundary decides.
    bool inside(TopoDS_Solid const& solid, piece_info const& piece) const {
        BRepClass3d_SolidClassifier classifier(solid);
        for (int p : piece.polygons)
            for (int v : polygons_[p].loops.front()) {
                classifier.Perform(welder_.points()[v], tol_);
                TopAbs_State s = classifier.State();
                if (s == TopAbs_IN) return true;
                if (s == TopAbs_OUT) return false;
            }
        return false;
    }

    static std::uint64_t edge_key(int a, int b) {
        // Order does not matter: (7, 3) and (3, 7) both give 3 in the upper and 7 in the lower 32
        // bits.
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
    }
    mesh_edge& edge_of(int a, int b) {
        // The size is the index a new edge will get; for a known edge emplace changes nothing and
        // the old index is used. The reference returned holds only until the next new edge, as
        // edges_ may move.
        auto [it, fresh] = edge_index_.emplace(edge_key(a, b), edges_.size());
        if (fresh) {
            mesh_edge e;
            e.a = std::min(a, b);
            e.b = std::max(a, b);
            edges_.push_back(std::move(e));
        }
        return edges_[it->second];
    }
    std::size_t edge_index(int a, int b) const { return edge_index_.at(edge_key(a, b)); }
    template <class F>
    void for_each_edge(int p, F&& f) {
        // Works on edges that orient has already recorded; an unknown pair makes edge_index throw.
        // The flag tells the stored direction, before any flip.
        for (auto const& loop : polygons_[p].loops)
            for (std::size_t k = 0; k < loop.size(); ++k) {
                int a = loop[k], b = loop[(k + 1) % loop.size()];
                f(edges_[edge_index(a, b)], a < b);
            }
    }

    // A box that answers its diagonal (empty: 0).
    struct extent {
        // Starts inside out, so the first point sets both corners and an empty box is recognised
        // by hi being below lo.
        gp_XYZ lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
        void add(gp_Pnt const& p) {
            lo.SetCoord(std::min(lo.X(), p.X()), std::min(lo.Y(), p.Y()), std::min(lo.Z(), p.Z()));
            hi.SetCoord(std::max(hi.X(), p.X()), std::max(hi.Y(), p.Y()), std::max(hi.Z(), p.Z()));
        }
        double diagonal() const { return hi.X() < lo.X() ? 0.0 : (hi - lo).Modulus(); }
    };

    polygon_with_holes_index_mesh_interface const& mesh_;
    vertex_welder welder_;
    double tol_ = Precision::Confusion();
    std::vector<mesh_polygon> polygons_;
    std::vector<mesh_edge> edges_;
    std::unordered_map<std::uint64_t, std::size_t> edge_index_;
    std::vector<piece_info> pieces_;
    std::unordered_map<TopoDS_TShape const*, std::vector<std::size_t>> face_polygons_;
};

}  // namespace

ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH(
    polygon_with_holes_index_mesh_interface const& mesh)
    : mesh_(mesh) {}

ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::~ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH() = default;

outcome ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::enable_face_merging(bool merge_edges, bool merge_faces) {
    KRV_ENTRY("ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::enable_face_merging", merge_edges, merge_faces);
    merge_edges_ = merge_edges;
    merge_faces_ = merge_faces;
    return {};
}

outcome ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::set_check_for_intersections(bool check) {
    KRV_ENTRY("ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::set_check_for_intersections", check);
    check_intersections_ = check;
    return {};
}

outcome ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::compute() {
    KRV_ENTRY("ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::compute", merge_edges_, merge_faces_,
              check_intersections_);
    if (computed_) return outcome(KRV::err::bad_argument);
    // Set before the work begins, so a failed run cannot be repeated on the same object either.
    computed_ = true;
    return KRV::detail::occt_guarded([&]() -> outcome {
        mesh_builder builder(mesh_);
        outcome o = builder.read();
        if (!o.ok()) return o;
        builder.orient();
        TopoDS_Shape shape = builder.build();
        auto& sources = builder.face_polygons();
        // Face merging alone is skipped when no neighbours share a plane; edge merging, when asked
        // for, is tried regardless.
        if (merge_edges_ || (merge_faces_ && builder.has_coplanar_neighbours())) {
            ShapeUpgrade_UnifySameDomain unify(shape, merge_edges_, merge_faces_, Standard_False);
            unify.Build();
            Handle(BRepTools_History) history = unify.History();
            std::unordered_map<TopoDS_TShape const*, std::vector<std::size_t>> merged;
            for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
                // Polygons follow their face through the merge: when the faces of polygons 4 and 5
                // become one, its list receives both. A face without a change keeps its list, and
                // a removed one passes nothing on.
                std::vector<std::size_t> const& from = sources[e.Current().TShape().get()];
                TopTools_ListOfShape const& into = history->Modified(e.Current());
                if (into.IsEmpty()) {
                    if (history->IsRemoved(e.Current())) continue;
                    auto& list = merged[e.Current().TShape().get()];
                    list.insert(list.end(), from.begin(), from.end());
                    continue;
                }
                for (TopTools_ListOfShape::Iterator it(into); it.More(); it.Next()) {
                    auto& list = merged[it.Value().TShape().get()];
                    list.insert(list.end(), from.begin(), from.end());
                }
            }
            shape = unify.Shape();
            sources.swap(merged);
        }
        if (check_intersections_) {
            // The flags leave out the search for small edges and ask for the one for
            // self-interference.
            BRepAlgoAPI_Check check(shape, Standard_False, Standard_True);
            if (!check.IsValid()) return outcome(KRV::err::self_intersection);
        }
        BODY* body = nullptr;
        o = KRV::bridge::rebuild(shape, body);
        if (!o.ok()) return o;
        for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) {
            std::vector<std::size_t> polygons;
            // A face that cannot be matched still gets an entry, with an empty list.
            if (KRV::detail::engine_shape const* e = f->engine()) {
                auto it = sources.find(e->shape.TShape().get());
                if (it != sources.end()) polygons = it->second;
            }
            std::sort(polygons.begin(), polygons.end());
            // The size before the push is the index of the list added next, so these two lines
            // must keep their order.
            face_index_.emplace(f, face_polygons_.size());
            face_polygons_.push_back(std::move(polygons));
        }
        // Set last, so get_body does not hand out a body from a run that failed.
        body_ = body;
        return outcome();
    });
}

BODY* ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::get_body() const {
    return body_;
}

outcome ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::get_polygon_indices(FACE const* face,
                                                                        KRV::krv_array<int>& polygons) const {
    KRV_ENTRY("ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::get_polygon_indices", face);
    polygons.clear();
    if (!face) return outcome(KRV::err::null_argument);
    auto it = face_index_.find(face);
    if (it == face_index_.end()) return outcome(KRV::err::bad_argument);
    for (std::size_t p : face_polygons_[it->second]) polygons.push_back(mesh_.size_to_int(p));
    return {};
}

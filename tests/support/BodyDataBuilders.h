#pragma once
// Framework bodies built with the editable body model for import tests and benchmarks:
// boxes (outward or, for voids, inward), a box with a cylindrical hole, a sheet with a
// hole, a sphere, a torus, a prism on a polygon, plates with holes and grids of boxes. Header-only, so that
// the benchmarks use the same builders.

#include <gvx/EditableBodyData.h>
#include <gvx/EditableCurveData.h>
#include <gvx/EditableSurfaceData.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace BodyBuilders {

inline constexpr double kTwoPi = 6.28318530717958647692;

// Edges between vertex pairs, made once: a second use runs against the first.
class EdgeBook {
public:
    explicit EdgeBook(GVX::EditableBodyData& body) : m_body(body) {}

    GVX::EditableVertexData* Vertex(GVX::Position const& p) {
        auto key = std::make_tuple(p.X(), p.Y(), p.Z());
        auto it = m_vertices.find(key);
        if (it != m_vertices.end()) return it->second;
        return m_vertices[key] = m_body.AddVertex(p);
    }
    // The straight from a to b, and whether the loop runs against it.
    std::pair<GVX::EditableEdgeData*, bool> Straight(GVX::Position const& a, GVX::Position const& b) {
        GVX::EditableVertexData* va = Vertex(a);
        GVX::EditableVertexData* vb = Vertex(b);
        auto it = m_edges.find({vb, va});
        if (it != m_edges.end()) return {it->second, true};
        GVX::EditableEdgeData* e = m_body.AddEdge(va, vb);
        auto* line = e->MakeCurve<GVX::EditableStraightData>(a, b - a);
        line->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, 1.0));
        m_edges[{va, vb}] = e;
        return {e, false};
    }
    // A full circle about the unit normal (counter-clockwise), starting at centre + radius x.
    GVX::EditableEdgeData* Circle(GVX::Position const& centre, GVX::Vector const& normal, GVX::Vector const& x,
                                  double radius) {
        GVX::EditableVertexData* v = Vertex(centre + x * radius);
        GVX::EditableEdgeData* e = m_body.AddEdge(v, v);
        auto* c = e->MakeCurve<GVX::EditableEllipseData>(centre, normal, x * radius, 1.0);
        c->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, kTwoPi));
        return e;
    }
    GVX::EditableEdgeData* Line(GVX::Position const& a, GVX::Position const& b) { return Straight(a, b).first; }

private:
    GVX::EditableBodyData& m_body;
    std::map<std::tuple<double, double, double>, GVX::EditableVertexData*> m_vertices;
    std::map<std::pair<GVX::EditableVertexData*, GVX::EditableVertexData*>, GVX::EditableEdgeData*> m_edges;
};

// A planar face with the polygon (counter-clockwise about `normal`) as its outer loop.
inline GVX::EditableFaceData* PolygonFace(GVX::EditableShellData* shell, EdgeBook& book,
                                          std::vector<GVX::Position> const& corners, GVX::Vector const& normal) {
    GVX::EditableFaceData* face = shell->AddFace();
    face->MakeSurface<GVX::EditablePlaneData>(corners[0], normal, corners[1] - corners[0]);
    GVX::EditableLoopData* loop = face->AddLoop();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        auto [edge, against] = book.Straight(corners[i], corners[(i + 1) % corners.size()]);
        loop->AddCoEdge(edge, against);
    }
    return face;
}

// The six faces of the box [lo, hi], normals outward, or inward for the shell of a void.
inline std::vector<GVX::EditableFaceData*> BoxFaces(GVX::EditableShellData* shell, EdgeBook& book,
                                                    GVX::Position const& lo, GVX::Position const& hi,
                                                    bool inward = false) {
    auto P = [&](int i, int j, int k) {
        return GVX::Position(i ? hi.X() : lo.X(), j ? hi.Y() : lo.Y(), k ? hi.Z() : lo.Z());
    };
    // Corners counter-clockwise seen from outside.
    std::vector<std::pair<std::vector<GVX::Position>, GVX::Vector>> sides = {
        {{P(0, 0, 0), P(0, 1, 0), P(1, 1, 0), P(1, 0, 0)}, GVX::Vector(0, 0, -1)},
        {{P(0, 0, 1), P(1, 0, 1), P(1, 1, 1), P(0, 1, 1)}, GVX::Vector(0, 0, 1)},
        {{P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)}, GVX::Vector(0, -1, 0)},
        {{P(1, 1, 0), P(0, 1, 0), P(0, 1, 1), P(1, 1, 1)}, GVX::Vector(0, 1, 0)},
        {{P(0, 1, 0), P(0, 0, 0), P(0, 0, 1), P(0, 1, 1)}, GVX::Vector(-1, 0, 0)},
        {{P(1, 0, 0), P(1, 1, 0), P(1, 1, 1), P(1, 0, 1)}, GVX::Vector(1, 0, 0)},
    };
    std::vector<GVX::EditableFaceData*> faces;
    for (auto& [corners, normal] : sides) {
        if (inward) {
            std::reverse(corners.begin(), corners.end());
            normal = -normal;
        }
        faces.push_back(PolygonFace(shell, book, corners, normal));
    }
    return faces;
}

inline GVX::EditableShellData* OneShell(GVX::EditableBodyData& body) { return body.AddLump()->AddShell(); }

// The box [0, size]^3 with a cylindrical hole of radius r along z through its centre:
// 7 faces; the hole face runs against its cylinder and is closed by a seam.
inline void BoxWithHole(GVX::EditableBodyData& body, double size, double r) {
    EdgeBook book(body);
    GVX::EditableShellData* shell = OneShell(body);
    auto faces = BoxFaces(shell, book, GVX::Position(0, 0, 0), GVX::Position(size, size, size));
    GVX::Position const c0(size / 2, size / 2, 0), c1(size / 2, size / 2, size);
    GVX::Vector const z(0, 0, 1), x(1, 0, 0);
    GVX::EditableEdgeData* bottom = book.Circle(c0, z, x, r);
    GVX::EditableEdgeData* top = book.Circle(c1, z, x, r);
    // Holes run clockwise about the face normal: the bottom face looks down (-z).
    faces[0]->AddLoop()->AddCoEdge(bottom, false);
    faces[1]->AddLoop()->AddCoEdge(top, true);
    GVX::EditableFaceData* hole = shell->AddFace();
    hole->MakeSurface<GVX::EditableConeData>(c0, z, x * r, 1.0, 0.0);
    hole->SetReversed(true);
    GVX::EditableEdgeData* seam = book.Line(c0 + x * r, c1 + x * r);
    GVX::EditableLoopData* loop = hole->AddLoop();
    loop->AddCoEdge(bottom, true);
    loop->AddCoEdge(seam, false);
    loop->AddCoEdge(top, false);
    loop->AddCoEdge(seam, true);
}

// A sphere bounded by its surface alone: one face without loops.
inline void Sphere(GVX::EditableBodyData& body, GVX::Position const& centre, double radius) {
    GVX::EditableFaceData* face = OneShell(body)->AddFace();
    face->MakeSurface<GVX::EditableSphereData>(centre, radius, GVX::Vector(1, 0, 0), GVX::Vector(0, 0, 1));
    face->SetNaturalBoundary(true);
}

inline void Torus(GVX::EditableBodyData& body, GVX::Position const& centre, double major, double minor) {
    GVX::EditableFaceData* face = OneShell(body)->AddFace();
    face->MakeSurface<GVX::EditableTorusData>(centre, GVX::Vector(0, 0, 1), major, minor, GVX::Vector(1, 0, 0));
    face->SetNaturalBoundary(true);
}

// The square [0, size]^2 in z = 0 (normal +z) with a circular hole of radius r.
inline void SheetWithHole(GVX::EditableBodyData& body, double size, double r) {
    EdgeBook book(body);
    GVX::EditableShellData* shell = OneShell(body);
    shell->SetSheet(true);
    GVX::EditableFaceData* face =
        PolygonFace(shell, book,
                    {GVX::Position(0, 0, 0), GVX::Position(size, 0, 0), GVX::Position(size, size, 0),
                     GVX::Position(0, size, 0)},
                    GVX::Vector(0, 0, 1));
    GVX::EditableEdgeData* hole =
        book.Circle(GVX::Position(size / 2, size / 2, 0), GVX::Vector(0, 0, 1), GVX::Vector(1, 0, 0), r);
    face->AddLoop()->AddCoEdge(hole, true);
}

// The box [0, outer]^3 with the cubic void [a, a + inner]^3 as a second shell.
inline void BoxWithVoid(GVX::EditableBodyData& body, double outer, double a, double inner) {
    EdgeBook book(body);
    GVX::EditableLumpData* lump = body.AddLump();
    BoxFaces(lump->AddShell(), book, GVX::Position(0, 0, 0), GVX::Position(outer, outer, outer));
    GVX::EditableShellData* cavity = lump->AddShell();
    cavity->SetType(GVX::kShellTypeInternal);
    BoxFaces(cavity, book, GVX::Position(a, a, a), GVX::Position(a + inner, a + inner, a + inner), true);
}

// The right prism of height h on the regular n-gon of circumradius r about the z axis:
// two n-sided faces and n side faces, normals outward.
inline void Prism(GVX::EditableBodyData& body, int n, double r, double h) {
    EdgeBook book(body);
    GVX::EditableShellData* shell = OneShell(body);
    std::vector<GVX::Position> bottom, top;
    for (int i = 0; i < n; ++i) {
        double const a = kTwoPi * i / n;
        bottom.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
        top.emplace_back(r * std::cos(a), r * std::sin(a), h);
    }
    PolygonFace(shell, book, top, GVX::Vector(0, 0, 1));
    std::vector<GVX::Position> under(bottom.rbegin(), bottom.rend());
    PolygonFace(shell, book, under, GVX::Vector(0, 0, -1));
    for (int i = 0; i < n; ++i) {
        int const j = (i + 1) % n;
        GVX::Vector const out = (bottom[j] - bottom[i]).Cross(GVX::Vector(0, 0, 1));
        PolygonFace(shell, book, {bottom[i], bottom[j], top[j], top[i]}, out * (1.0 / out.Length()));
    }
}

// `count` unit boxes, a lump each, on a square grid with gaps: 6 faces each.
inline void BoxGrid(GVX::EditableBodyData& body, int count) {
    EdgeBook book(body);
    int const side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        double const x = 2.0 * (i % side), y = 2.0 * (i / side);
        BoxFaces(OneShell(body), book, GVX::Position(x, y, 0), GVX::Position(x + 1, y + 1, 1));
    }
}

}  // namespace BodyBuilders

// The polygon triangulator: convex, concave, holed, tilted and degenerate loops.
#include <gvx/MeshUtil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Loop = std::vector<std::array<double, 2>>;

// Keeps the corners of the loops one after another in loopVertices, and loopSizes says how many of
// them belong to each loop in turn. The first loop is the outer boundary and the later ones are
// holes.
struct Polygon {
    GVX::VertexSet vertices;
    GVX::VertexIndexSet loopVertices, loopSizes;
};

// Loops in the plane z = 0, or tilted about the x axis by `tilt` radians.
Polygon Make(std::vector<Loop> const& loops, double tilt = 0) {
    Polygon p;
    for (Loop const& loop : loops) {
        for (auto [x, y] : loop) {
            // The index is read before the vertex is appended, so it is the position the vertex is
            // about to take. Loops share no vertices: a hole after the square starts at index 4.
            p.loopVertices.Append(static_cast<std::uint32_t>(p.vertices.Size()));
            p.vertices.Append({x, y * std::cos(tilt), y * std::sin(tilt)});
        }
        p.loopSizes.Append(static_cast<std::uint32_t>(loop.size()));
    }
    return p;
}

// Twice the area vector of triangle t.
std::array<double, 3> Cross(GVX::VertexSet const& v, GVX::VertexIndexSet const& t, std::size_t i) {
    // Takes the cross product of the edges a to b and a to c, so the vector points to the side
    // from which the corners run counterclockwise. The index i must be the first of a triple.
    GVX::PolygonVertex a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    double const ux = b.X() - a.X(), uy = b.Y() - a.Y(), uz = b.Z() - a.Z();
    double const wx = c.X() - a.X(), wy = c.Y() - a.Y(), wz = c.Z() - a.Z();
    return {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
}

Loop const kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
Loop Square(double x, double y, double s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }

TEST(MeshUtil, TrianglesCoverThePolygonAndRunAsItsOuterLoop) {
    // Reading the square backwards gives the same outline with its normal along -z, which its case
    // expects as facing -1.
    Loop clockwise(kSquare.rbegin(), kSquare.rend());
    Loop const ell = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    Loop const comb = {{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 2}, {6, 2}, {6, 10}, {4, 10}, {4, 2}, {2, 2}, {2, 10}, {0, 10}};
    Loop const straight = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    Loop holeCw = Square(6, 6, 2);
    std::reverse(holeCw.begin(), holeCw.end());
    // The expected counts follow from corners + 2 * holes - 2: the comb has 12 corners and gives
    // 10 triangles, and the square with two square holes has 12 corners and gives 12 + 4 - 2 = 14.
    // The comb's area is 100 less two notches of 2 by 8, which is 68.
    struct Case {
        char const* name;
        std::vector<Loop> loops;
        double tilt;
        double area;
        std::size_t triangles;
        double facing;  // the outer loop's normal along z (or along the tilted normal)
    } const cases[] = {
        {"square", {kSquare}, 0, 100, 2, 1},
        {"clockwise square", {clockwise}, 0, 100, 2, -1},
        {"concave ell", {ell}, 0, 75, 4, 1},
        {"comb", {comb}, 0, 68, 10, 1},
        {"corner on an edge", {straight}, 0, 100, 3, 1},
        {"two holes, either winding", {kSquare, Square(2, 2, 2), holeCw}, 0, 92, 14, 1},
        {"tilted with a hole", {kSquare, Square(4, 4, 2)}, 0.7, 96, 8, 1},
        {"degenerate hole ignored", {kSquare, {{1, 1}, {2, 2}}}, 0, 100, 2, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon p = Make(c.loops, c.tilt);
        GVX::VertexIndexSet t;
        t.Append(42);  // emptied first
        EXPECT_TRUE(GVX::MeshUtil::TriangulatePolygon(p.vertices, p.loopVertices, p.loopSizes,
                                                      GVX::IPolygonMesh::kOrientationCounterClockwise, t));
        ASSERT_EQ(t.Size(), 3 * c.triangles);
        double const ny = -std::sin(c.tilt), nz = std::cos(c.tilt);  // the plane's +z normal after tilting
        double area = 0;
        for (std::size_t i = 0; i < t.Size(); i += 3) {
            auto n = Cross(p.vertices, t, i);
            // Projecting the doubled area vector on the unit normal and halving it gives a signed
            // area, and facing turns the sign for a clockwise outer loop. A triangle wound against
            // its polygon, or one without area, therefore fails the check for a positive value.
            double const along = (n[1] * ny + n[2] * nz) / 2 * c.facing;
            EXPECT_GT(along, 0) << "triangle " << i / 3;
            area += along;
        }
        // With positive parts, a gap or an overlap shifts the sum unless the two happen to cancel
        // out.
        EXPECT_NEAR(area, c.area, 1e-9);
    }
}

TEST(MeshUtil, UnusableLoopsGiveNoTriangles) {
    Polygon line = Make({{{0, 0}, {1, 0}, {2, 0}}});
    Polygon two = Make({{{0, 0}, {1, 0}}});
    Polygon square = Make({kSquare});
    Polygon outside = Make({kSquare, Square(20, 20, 2)});
    GVX::VertexIndexSet tooLong, badIndex;
    // One loop of five corners is claimed while the square lists four.
    tooLong.Append(5);
    // Gives 0, 1, 9, 3, where 9 lies beyond the square's four vertices.
    for (int i = 0; i < 4; ++i) badIndex.Append(i == 2 ? 9 : i);
    struct Case {
        char const* name;
        // Refers to a polygon declared above. The two pointers replace its index lists, and null
        // means that the polygon's own list is used.
        Polygon const& p;
        GVX::VertexIndexSet const* loopVertices;
        GVX::VertexIndexSet const* loopSizes;
    } const cases[] = {
        {"no area", line, nullptr, nullptr},
        {"two corners", two, nullptr, nullptr},
        {"sizes beyond the corners", square, nullptr, &tooLong},
        {"position outside the vertices", square, &badIndex, nullptr},
        {"hole outside", outside, nullptr, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GVX::VertexIndexSet t;
        EXPECT_FALSE(GVX::MeshUtil::TriangulatePolygon(c.p.vertices, c.loopVertices ? *c.loopVertices : c.p.loopVertices,
                                                       c.loopSizes ? *c.loopSizes : c.p.loopSizes,
                                                       GVX::IPolygonMesh::kOrientationUnknown, t));
        EXPECT_TRUE(t.IsEmpty());
    }
}

}  // namespace

// The bare engine side of bench/BodyImportBench.cpp, built only with the benchmarks.
#include "BodyImportBare.h"

#include <BRep_Builder.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>

#include <array>
#include <chrono>
#include <cmath>

namespace {

// The same boxes as BodyBuilders::BoxGrid, straight into engine shapes.
TopoDS_Compound BareGrid(int count) {
    BRep_Builder bb;
    TopoDS_Compound all;
    bb.MakeCompound(all);
    // Columns per row, rounded up: 10 boxes give a root of about 3.16 and so 4 columns. A count of
    // zero makes this zero too, but the loop that divides by it then never runs.
    int const side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    // Corner indices of the six sides, counter-clockwise from outside (as the builder).
    static constexpr int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {3, 2, 6, 7}, {2, 0, 4, 6}, {1, 3, 7, 5}};
    static constexpr double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int b = 0; b < count; ++b) {
        // The integer division picks the row. With 4 columns, box 5 lies in column 1, row 1, at
        // (2, 2). The step of 2 leaves a gap of 1 between unit boxes.
        double const x = 2.0 * (b % side), y = 2.0 * (b / side);
        std::array<gp_Pnt, 8> p;
        std::array<TopoDS_Vertex, 8> v;
        for (int i = 0; i < 8; ++i) {
            // The bits of the corner index are its x, y and z offsets: corner 5, binary 101, is (x
            // + 1, y, 1). The table of sides relies on this numbering.
            p[i] = gp_Pnt(x + (i & 1), y + ((i >> 1) & 1), (i >> 2) & 1);
            bb.MakeVertex(v[i], p[i], Precision::Confusion());
        }
        // Entry [a][c] holds the edge built from corner a to corner c, and stays null until a side
        // first runs that way.
        std::array<std::array<TopoDS_Edge, 8>, 8> edges{};
        TopoDS_Shell shell;
        bb.MakeShell(shell);
        for (int s = 0; s < 6; ++s) {
            TopoDS_Wire wire;
            bb.MakeWire(wire);
            for (int k = 0; k < 4; ++k) {
                int const a = sides[s][k], c = sides[s][(k + 1) % 4];
                TopoDS_Edge e;
                // Neighbouring sides run along their common edge in opposite directions, so the
                // second one finds it under swapped indices. The first side makes 0 to 2, and the
                // fifth, needing 2 to 0, takes that edge reversed. Building a new one would leave
                // the faces unconnected.
                if (!edges[c][a].IsNull()) {
                    e = TopoDS::Edge(edges[c][a].Reversed());
                } else {
                    gp_Vec d(p[a], p[c]);
                    bb.MakeEdge(e, new Geom_Line(p[a], gp_Dir(d)), Precision::Confusion());
                    bb.Add(e, v[a].Oriented(TopAbs_FORWARD));
                    bb.Add(e, v[c].Oriented(TopAbs_REVERSED));
                    // The line starts at p[a] and has a unit direction, so its parameter is
                    // distance and the range ends at the edge's length.
                    bb.Range(e, 0.0, d.Magnitude());
                    edges[a][c] = e;
                }
                bb.Add(wire, e);
            }
            TopoDS_Face f;
            gp_Dir n(normals[s][0], normals[s][1], normals[s][2]);
            bb.MakeFace(f, new Geom_Plane(gp_Ax3(p[sides[s][0]], n, gp_Dir(gp_Vec(p[sides[s][0]], p[sides[s][1]])))),
                        Precision::Confusion());
            bb.Add(f, wire);
            bb.Add(shell, f);
        }
        TopoDS_Solid solid;
        bb.MakeSolid(solid);
        bb.Add(solid, shell);
        bb.Add(all, solid);
    }
    return all;
}

volatile bool g_sink;  // keeps the built shape observable

}  // namespace

namespace bare_engine {

double box_grid_seconds(int count) {
    auto const start = std::chrono::steady_clock::now();
    {
        // The inner scope destroys the compound before the clock is read again, which puts the
        // release inside the measured time.
        TopoDS_Compound c = BareGrid(count);
        g_sink = c.IsNull();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bare_engine

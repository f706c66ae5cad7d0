// A framework body of 1,000 and of 10,000 planar faces (a grid of boxes, a lump each)
// imported through KRVConversionBodyData into a kernel body, against the bare engine
// building the same vertices, edges, faces, shells and solids with BRep_Builder; the
// 10,000-face run also reports the library's growth over the 1,000-face run.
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
#include <cmath>

#include <gvxkrv/KRVConversionBodyData.h>

#include "BenchSupport.h"
#include "krv/import.h"
#include "support/BodyDataBuilders.h"

namespace {

int BoxesFor(int faces) { return (faces + 5) / 6; }

// The same boxes as BodyBuilders::BoxGrid, straight into engine shapes.
TopoDS_Compound BareGrid(int count) {
    BRep_Builder bb;
    TopoDS_Compound all;
    bb.MakeCompound(all);
    int const side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    // Corner indices of the six sides, counter-clockwise from outside (as the builder).
    static constexpr int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {3, 2, 6, 7}, {2, 0, 4, 6}, {1, 3, 7, 5}};
    static constexpr double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int b = 0; b < count; ++b) {
        double const x = 2.0 * (b % side), y = 2.0 * (b / side);
        std::array<gp_Pnt, 8> p;
        std::array<TopoDS_Vertex, 8> v;
        for (int i = 0; i < 8; ++i) {
            p[i] = gp_Pnt(x + (i & 1), y + ((i >> 1) & 1), (i >> 2) & 1);
            bb.MakeVertex(v[i], p[i], Precision::Confusion());
        }
        std::array<std::array<TopoDS_Edge, 8>, 8> edges{};
        TopoDS_Shell shell;
        bb.MakeShell(shell);
        for (int s = 0; s < 6; ++s) {
            TopoDS_Wire wire;
            bb.MakeWire(wire);
            for (int k = 0; k < 4; ++k) {
                int const a = sides[s][k], c = sides[s][(k + 1) % 4];
                TopoDS_Edge e;
                if (!edges[c][a].IsNull()) {
                    e = TopoDS::Edge(edges[c][a].Reversed());
                } else {
                    gp_Vec d(p[a], p[c]);
                    bb.MakeEdge(e, new Geom_Line(p[a], gp_Dir(d)), Precision::Confusion());
                    bb.Add(e, v[a].Oriented(TopAbs_FORWARD));
                    bb.Add(e, v[c].Oriented(TopAbs_REVERSED));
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

double g_small_ms = 0.0;  // the library's time for the 1,000-face run

void BM_BodyImport(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    GVX::EditableDataControl::SetCallRecording(false);
    int const faces = static_cast<int>(state.range(0));
    int const boxes = BoxesFor(faces);
    GVX::EditableBodyData data;
    BodyBuilders::BoxGrid(data, boxes);
    double library_total = 0.0;
    int rounds = 0;
    gvxkrv_bench::compare(
        state,
        [&] {
            BODY* body = nullptr;
            double const s = gvxkrv_bench::timed([&] {
                GVX::KRVConversionBodyData adapter(&data, nullptr);
                outcome const r = Import::make_body_from_data_interface(&adapter, body, nullptr);
                benchmark::DoNotOptimize(r);
            });
            if (!body) state.SkipWithError("the import failed");
            stream.clear();
            library_total += s;
            ++rounds;
            return s;
        },
        [&] {
            return gvxkrv_bench::timed([&] {
                TopoDS_Compound c = BareGrid(boxes);
                benchmark::DoNotOptimize(c);
            });
        },
        2.0);
    double const ms = rounds ? library_total * 1e3 / rounds : 0.0;
    if (faces <= 1000) {
        g_small_ms = ms;
    } else if (g_small_ms > 0.0) {
        state.counters["growth_from_1000"] = ms / g_small_ms;
        state.counters["growth_target"] = 12.0;
    }
}
BENCHMARK(BM_BodyImport)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

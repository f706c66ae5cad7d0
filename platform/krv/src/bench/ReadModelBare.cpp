// The bare engine side of bench/ReadModelBench.cpp, built only with the benchmarks.
#include "ReadModelBare.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <chrono>

namespace {

// Everything read, summed so that nothing is optimised away.
struct Reading {
    double sum = 0;
    long items = 0;
};

// The same reading straight from the engine's shape; p-curves come out as B-splines, as the
// framework reads them.
Reading ReadShape(TopoDS_Shape const& shape) {
    Reading r;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        TopoDS_Face const& f = TopoDS::Face(faces.Current());
        r.sum += BRep_Tool::Surface(f).IsNull() ? 0 : 1;
        for (TopExp_Explorer wires(f, TopAbs_WIRE); wires.More(); wires.Next()) {
            for (TopExp_Explorer edges(wires.Current(), TopAbs_EDGE); edges.More(); edges.Next()) {
                TopoDS_Edge const& e = TopoDS::Edge(edges.Current());
                double a = 0, b = 0, pa = 0, pb = 0;
                Handle(Geom_Curve) c = BRep_Tool::Curve(e, a, b);
                Handle(Geom2d_Curve) p = BRep_Tool::CurveOnSurface(e, f, pa, pb);
                Handle(Geom2d_BSplineCurve) bs =
                    p.IsNull() ? nullptr : Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(p, pa, pb));
                r.sum += b - a + BRep_Tool::Tolerance(e) + (bs.IsNull() ? 0 : 1) + (c.IsNull() ? 0 : 1);
                TopoDS_Vertex v1, v2;
                TopExp::Vertices(e, v1, v2, Standard_True);
                for (TopoDS_Vertex const& v : {v1, v2}) {
                    r.sum += BRep_Tool::Pnt(v).X() + BRep_Tool::Tolerance(v);
                    ++r.items;
                }
            }
        }
    }
    return r;
}

// `cubes` unit cubes in a row, each a lump: 6 faces each.
TopoDS_Shape EngineCubes(int cubes) {
    BRep_Builder bb;
    TopoDS_Compound all;
    bb.MakeCompound(all);
    for (int i = 0; i < cubes; ++i) bb.Add(all, BRepPrimAPI_MakeBox(gp_Pnt(2.0 * i, 0, 0), gp_Pnt(2.0 * i + 1, 1, 1)).Solid());
    return all;
}

volatile double g_sink;  // keeps the read observable

}  // namespace

namespace bare_engine {

struct bare_cubes {
    TopoDS_Shape shape;
};

void bare_cubes_deleter::operator()(bare_cubes* c) const { delete c; }

std::unique_ptr<bare_cubes, bare_cubes_deleter> make_cubes(int cubes) {
    return std::unique_ptr<bare_cubes, bare_cubes_deleter>(new bare_cubes{EngineCubes(cubes)});
}

long read_items(bare_cubes const& c) { return ReadShape(c.shape).items; }

double read_seconds(bare_cubes const& c) {
    auto const start = std::chrono::steady_clock::now();
    g_sink = ReadShape(c.shape).sum;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bare_engine

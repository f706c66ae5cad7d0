// Reading a whole body through KRVBrep::BodyDI (every face with its surface, loop, coedge with its
// p-curve, edge with its curve, range and tolerance, vertex with its point) against a bare
// TopExp_Explorer walk reading the same data from the engine's shape; 1,000 and 10,000 faces.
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

#include <gvx/ITopologyData.h>
#include <gvxkrv/BodyDataConversionUtil.h>
#include <gvxkrv/KRVBrep.h>

#include "BenchSupport.h"
#include "krv/testing_geometry.h"

namespace {

using namespace GVX;

// Everything read, summed so that nothing is optimised away.
struct Reading {
    double sum = 0;
    long items = 0;
};

void ReadVertex(IVertexData* v, Reading& r) {
    double x = 0, y = 0, z = 0, t = 0;
    v->Point(x, y, z);
    v->LocalTolerance_ex(t);
    r.sum += x + t;
    ++r.items;
}

void ReadCoEdge(ICoEdgeData* c, Reading& r) {
    IEdgeData* e = nullptr;
    INurbsCurveData* p = nullptr;
    c->ParameterSpaceCurve_ex(p);
    if (c->Edge(e) != kDataSuccess) return;
    ICurveData* curve = nullptr;
    double s = 0, t = 0, tol = 0;
    e->Curve(curve);
    e->EdgeRange_ex(s, t);
    e->LocalTolerance_ex(tol);
    r.sum += t - s + tol + (p ? 1 : 0) + (curve ? 1 : 0);
    IVertexData* v = nullptr;
    if (e->StartVertex(v) == kDataSuccess) ReadVertex(v, r);
    if (e->EndVertex(v) == kDataSuccess) ReadVertex(v, r);
}

void ReadFace(IFaceData* f, Reading& r) {
    ISurfaceData* s = nullptr;
    f->Surface(s);
    r.sum += s ? 1 : 0;
    int loops = 0;
    f->NumberOfLoops(loops);
    for (int i = 0; i < loops; ++i) {
        ILoopData* l = nullptr;
        if (f->Loop(i, l) != kDataSuccess) continue;
        int n = 0;
        l->NumberOfCoEdges(n);
        for (int j = 0; j < n; ++j) {
            ICoEdgeData* c = nullptr;
            if (l->CoEdge(j, c) == kDataSuccess) ReadCoEdge(c, r);
        }
    }
}

Reading ReadThroughBodyData(KRVBrep const& brep) {
    Reading r;
    IBodyData const* body = brep.BodyDI();
    int lumps = 0;
    body->NumLumps(lumps);
    for (int i = 0; i < lumps; ++i) {
        ILumpData* lump = nullptr;
        body->Lump(i, lump);
        int shells = 0;
        lump->NumberOfShells(shells);
        for (int j = 0; j < shells; ++j) {
            IShellData* shell = nullptr;
            lump->Shell(j, shell);
            int faces = 0;
            shell->NumberOfFaces(faces);
            for (int k = 0; k < faces; ++k) {
                IFaceData* f = nullptr;
                if (shell->Face(k, f) == kDataSuccess) ReadFace(f, r);
            }
        }
    }
    BodyDataConversionUtil::DeleteBodyData(const_cast<IBodyData*>(body));
    return r;
}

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

void BM_ReadWholeBody(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    int const cubes = static_cast<int>(state.range(0));
    BODY* body = KRV::testing::build_block_row(cubes);
    TopoDS_Shape shape = EngineCubes(cubes);
    KRVBrep brep(UTF8String("row"), UTF16String(u"row"), body, IBrep::kProducerGeometrySolid);
    if (ReadThroughBodyData(brep).items != ReadShape(shape).items) {
        state.SkipWithError("the two reads differ");
        return;
    }
    gvxkrv_bench::compare(
        state, [&] { return gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(ReadThroughBodyData(brep).sum); }); },
        [&] { return gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(ReadShape(shape).sum); }); }, 3.0);
    state.counters["faces"] = 6.0 * cubes;
}
BENCHMARK(BM_ReadWholeBody)->Arg(167)->Arg(1667)->UseManualTime()->Unit(benchmark::kMillisecond);

// Growth from 1,000 to 10,000 faces of the library's read (target: at most 12x).
void BM_ReadWholeBodyGrowth(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    KRVBrep small(UTF8String("s"), UTF16String(u"s"), KRV::testing::build_block_row(167), IBrep::kProducerGeometrySolid);
    KRVBrep large(UTF8String("l"), UTF16String(u"l"), KRV::testing::build_block_row(1667),
                  IBrep::kProducerGeometrySolid);
    gvxkrv_bench::compare(
        state, [&] { return gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(ReadThroughBodyData(large).sum); }); },
        [&] { return gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(ReadThroughBodyData(small).sum); }); }, 12.0,
        {"faces_10000_ms", "faces_1000_ms"});
}
BENCHMARK(BM_ReadWholeBodyGrowth)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

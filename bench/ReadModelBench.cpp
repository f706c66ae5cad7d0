// Reading a whole body through KRVBrep::BodyDI (every face with its surface, loop, coedge with its
// p-curve, edge with its curve, range and tolerance, vertex with its point) against a bare
// TopExp_Explorer walk reading the same data from the engine's shape; 1,000 and 10,000 faces.
#include <gvx/ITopologyData.h>
#include <gvxkrv/BodyDataConversionUtil.h>
#include <gvxkrv/KRVBrep.h>

#include "BenchSupport.h"
#include "ReadModelBare.h"
#include "krv/testing_geometry.h"

namespace {

using namespace GVX;

// Everything read, summed so that nothing is optimised away.
struct Reading {
    double sum = 0;
    // Counts vertex visits, not distinct vertices: a square face with four coedges adds eight.
    long items = 0;
};

// The outputs start at zero, so a call that leaves them untouched adds nothing to the sum.
void ReadVertex(IVertexData* v, Reading& r) {
    double x = 0, y = 0, z = 0, t = 0;
    v->Point(x, y, z);
    v->LocalTolerance_ex(t);
    r.sum += x + t;
    ++r.items;
}

// Without an edge there is nothing further to read, and the coedge adds nothing to the totals.
// Curves are fetched but only their presence is summed; they are not evaluated.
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
    // Vertices are read again for each coedge that reaches them, with no check for repeats. The
    // engine's walk has to count the same way for the item totals to agree.
    IVertexData* v = nullptr;
    if (e->StartVertex(v) == kDataSuccess) ReadVertex(v, r);
    if (e->EndVertex(v) == kDataSuccess) ReadVertex(v, r);
}

// A face with no loops still counts its surface. Loops and coedges that cannot be fetched are
// passed over, which lowers the item count.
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

// Walks lumps, shells and faces from a body interface obtained anew on each call, and returns
// plain numbers that outlive it.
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
    // Releases what BodyDI() gave, so repeated rounds do not pile up read trees. As this happens
    // inside the function, the timed reads include the release.
    BodyDataConversionUtil::DeleteBodyData(const_cast<IBodyData*>(body));
    return r;
}

void BM_ReadWholeBody(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    int const cubes = static_cast<int>(state.range(0));
    BODY* body = KRV::testing::build_block_row(cubes);
    auto const shape = bare_engine::make_cubes(cubes);
    KRVBrep brep(UTF8String("row"), UTF16String(u"row"), body, IBrep::kProducerGeometrySolid);
    // Equal vertex counts show that both walks cover the same amount of topology before their
    // times are compared; the values read are not compared. It also runs each side once untimed.
    if (ReadThroughBodyData(brep).items != bare_engine::read_items(*shape)) {
        state.SkipWithError("the two reads differ");
        return;
    }
    gvxkrv_bench::compare(
        state, [&] { return gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(ReadThroughBodyData(brep).sum); }); },
        [&] { return bare_engine::read_seconds(*shape); }, 3.0);
    state.counters["faces"] = 6.0 * cubes;
}
// The arguments are cubes, not faces: 167 cubes have 1,002 faces and 1,667 have 10,002.
BENCHMARK(BM_ReadWholeBody)->Arg(167)->Arg(1667)->UseManualTime()->Unit(benchmark::kMillisecond);

// Growth from 1,000 to 10,000 faces of the library's read (target: at most 12x).
void BM_ReadWholeBodyGrowth(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    KRVBrep small(UTF8String("s"), UTF16String(u"s"), KRV::testing::build_block_row(167), IBrep::kProducerGeometrySolid);
    KRVBrep large(UTF8String("l"), UTF16String(u"l"), KRV::testing::build_block_row(1667),
                  IBrep::kProducerGeometrySolid);
    // Here the large body takes the library's place and the small one the bare side's, so the
    // reported ratio is the growth itself. Purely linear reading would give about 10, and the
    // target of 12 leaves a fifth on top.
    gvxkrv_bench::compare(
        state, [&] { return gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(ReadThroughBodyData(large).sum); }); },
        [&] { return gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(ReadThroughBodyData(small).sum); }); }, 12.0,
        {"faces_10000_ms", "faces_1000_ms"});
}
BENCHMARK(BM_ReadWholeBodyGrowth)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

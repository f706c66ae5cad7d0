// Extruded area solids through the procedural conversion against the bare engine:
// 1,000 rectangles (10 x 6) with a circular hole (radius 1), depth 4, each placed apart.
// The library side converts framework solids into kernel bodies; the bare side makes
// the same placed profile face and its prism.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeCircle.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <memory>
#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "gvx/EditableCurveData.h"
#include "gvx/EditableProceduralData.h"
#include "gvx/EditableProfileData.h"
#include "gvxkrv/KRVHistoryUtil.h"
#include "gvxkrv/ProceduralSolidConversionUtil.h"

namespace {

constexpr int kSolids = 1000;
constexpr double kSpacing = 20.0;

// The framework data of the solids, made once.
struct solids {
    std::vector<std::unique_ptr<GVX::EditablePolyLineData>> outlines;
    std::vector<std::unique_ptr<GVX::EditableEllipseData>> holes;
    std::vector<std::unique_ptr<GVX::EditableCurveBoundedProfileWithVoidsData>> profiles;
    std::vector<std::unique_ptr<GVX::EditableExtrudedAreaSolidData>> data;
    std::vector<std::unique_ptr<GVX::EditableProceduralSolid>> objects;

    solids() {
        for (int i = 0; i < kSolids; ++i) {
            outlines.push_back(std::make_unique<GVX::EditablePolyLineData>(
                std::vector<GVX::Position>{{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}, {0, 0, 0}}));
            outlines.back()->SetClosed(true);
            holes.push_back(std::make_unique<GVX::EditableEllipseData>(GVX::Position(5, 3, 0), GVX::Vector(0, 0, 1),
                                                                      GVX::Vector(1, 0, 0), 1.0));
            holes.back()->SetClosed(true);
            profiles.push_back(std::make_unique<GVX::EditableCurveBoundedProfileWithVoidsData>(
                outlines.back().get(), std::vector<GVX::ICurveData*>{holes.back().get()}));
            data.push_back(std::make_unique<GVX::EditableExtrudedAreaSolidData>());
            data.back()->SetSweptArea(profiles.back().get());
            data.back()->SetExtrusionVector(GVX::Vector(0, 0, 4));
            data.back()->SetTransform(GVX::Matrix3d(GVX::Transf::MakeTranslation(GVX::Vector(i * kSpacing, 0, 0))));
            objects.push_back(std::make_unique<GVX::EditableProceduralSolid>(data.back().get()));
            objects.back()->SetLengthUnit(GVX::kUnitKernelModel);
        }
    }
};

double library_round(solids const& s) {
    std::vector<BODY*> bodies;
    bodies.reserve(kSolids);
    double t = gvxkrv_bench::timed([&] {
        for (auto const& solid : s.objects) {
            GVX::ProceduralResult r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(solid.get(), false,
                                                                                             nullptr, nullptr);
            if (r.size() != 1) throw std::runtime_error("conversion failed");
            bodies.push_back(r.front().first);
        }
    });
    GVX::KRVBodyHistoryStreamDeleter release;
    for (BODY* b : bodies) release(b);
    return t;
}

double bare_round() {
    std::vector<TopoDS_Shape> prisms;
    prisms.reserve(kSolids);
    double t = gvxkrv_bench::timed([&] {
        for (int i = 0; i < kSolids; ++i) {
            double x = i * kSpacing;
            BRepBuilderAPI_MakePolygon outline(gp_Pnt(x, 0, 0), gp_Pnt(x + 10, 0, 0), gp_Pnt(x + 10, 6, 0),
                                               gp_Pnt(x, 6, 0), Standard_True);
            gp_Circ circle(gp_Ax2(gp_Pnt(x + 5, 3, 0), gp_Dir(0, 0, -1)), 1.0);
            TopoDS_Wire hole = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle));
            BRepBuilderAPI_MakeFace face(gp_Pln(gp_Pnt(x, 0, 0), gp_Dir(0, 0, 1)), outline.Wire());
            face.Add(hole);
            BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0, 0, 4));
            prisms.push_back(prism.Shape());
        }
    });
    benchmark::DoNotOptimize(prisms.data());
    return t;
}

void BM_ExtrudedSolidsWithHoles(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    solids s;
    gvxkrv_bench::compare(state, [&] { return library_round(s); }, [] { return bare_round(); }, 1.10,
                          {"library_ms", "bare_ms"});
}
BENCHMARK(BM_ExtrudedSolidsWithHoles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

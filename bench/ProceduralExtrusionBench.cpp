// Extruded area solids through the procedural conversion against the bare engine:
// 1,000 rectangles (10 x 6) with a circular hole (radius 1), depth 4, each placed apart.
// The library side converts framework solids into kernel bodies; the bare side makes
// the same placed profile face and its prism. The second benchmark goes on to meshes:
// the converted bodies through TessellationUtil against the engine's mesher on the
// bare prisms, building included on both sides.
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "ProceduralExtrusionBare.h"
#include "gvx/EditableCurveData.h"
#include "gvx/EditableProceduralData.h"
#include "gvx/EditableProfileData.h"
#include "gvx/KRVTessellationSettings.h"
#include "gvx/PolygonMesh.h"
#include "gvxkrv/KRVBrep.h"
#include "gvxkrv/KRVHistoryUtil.h"
#include "gvxkrv/ProceduralSolidConversionUtil.h"
#include "gvxkrv/TessellationUtil.h"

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
        // The editable data's call log is a test aid: a long run would only grow it.
        GVX::EditableDataControl::SetCallRecording(false);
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

constexpr double kTol = 0.01;
constexpr double kAngle = 0.5;  // radians

void convert(solids const& s, std::vector<BODY*>& bodies) {
    for (auto const& solid : s.objects) {
        GVX::ProceduralResult r =
            GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(solid.get(), false, nullptr, nullptr);
        if (r.size() != 1) throw std::runtime_error("conversion failed");
        bodies.push_back(r.front().first);
    }
}

double library_round(solids const& s, bool mesh) {
    std::vector<BODY*> bodies;
    bodies.reserve(kSolids);
    GVX::EditableKRVTessellationSettings settings;
    settings.SetSurfaceTolerance(kTol, false);
    settings.SetNormalTolerance(kAngle * 180.0 / M_PI);
    // The meshes and breps live on past the timed part, as the engine's prisms do.
    GVX::TessellationUtil util(&settings);
    std::vector<std::unique_ptr<GVX::KRVBrep>> breps;
    breps.reserve(kSolids);
    double t = gvxkrv_bench::timed([&] {
        convert(s, bodies);
        if (!mesh) return;
        long polygons = 0;
        for (BODY* b : bodies) {
            // As a host meshes them: each body as a kernel-backed brep through the exported entry.
            breps.push_back(std::make_unique<GVX::KRVBrep>("solid", GVX::UTF16String(), b,
                                                           GVX::IBrep::kProducerGeometrySolid));
            auto* m = dynamic_cast<GVX::PolygonMesh*>(util.TessellateBrep(breps.back().get()));
            if (!m) throw std::runtime_error("tessellation failed");
            polygons += m->PolygonCount();
        }
        benchmark::DoNotOptimize(polygons);
    });
    GVX::KRVBodyHistoryStreamDeleter release;
    for (BODY* b : bodies) release(b);
    return t;
}

// The same placed prisms made (and meshed) by the engine alone.
double bare_round(bool mesh) { return bare_engine::time_extrusion_round(kSolids, kSpacing, kTol, kAngle, mesh); }

void BM_ExtrudedSolidsWithHoles(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    solids s;
    gvxkrv_bench::compare(state, [&] { return library_round(s, false); }, [] { return bare_round(false); }, 1.10);
}
BENCHMARK(BM_ExtrudedSolidsWithHoles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExtrudedSolidsWithHolesToMeshes(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    solids s;
    gvxkrv_bench::compare(state, [&] { return library_round(s, true); }, [] { return bare_round(true); }, 0.066);
}
BENCHMARK(BM_ExtrudedSolidsWithHolesToMeshes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

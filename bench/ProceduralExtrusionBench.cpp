// Extruded area solids through the procedural conversion against the bare engine:
// 1,000 rectangles (10 x 6) with a circular hole (radius 1), depth 4, each placed apart.
// The library side converts framework solids into kernel bodies; the bare side makes
// the same placed profile face and its prism. The second benchmark goes on to meshes:
// the kernel's faceter on the converted bodies against the engine's mesher on the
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
#include "gvxkrv/KRVHistoryUtil.h"
#include "gvxkrv/ProceduralSolidConversionUtil.h"
#include "krv/facet.h"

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

constexpr double kTol = 0.01;
constexpr double kAngle = 0.5;  // radians

// Counts what a consumer reads of the facets.
class count_output : public ZKI_FACET_ENTITY::face_output {
public:
    long facets = 0;
    ZKI_FACET_ENTITY::callback_outcome output_facet(int, ZKI_FACET_ENTITY::facet_vertex**) override {
        ++facets;
        return ZKI_FACET_ENTITY::go_on;
    }
};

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
    double t = gvxkrv_bench::timed([&] {
        convert(s, bodies);
        if (!mesh) return;
        long facets = 0;
        for (BODY* b : bodies) {
            ZKI_FACET_ENTITY facet(1, &b);
            facet.set_tol(kTol);
            facet.set_normal_tol(kAngle * 180.0 / M_PI);
            if (!facet.compute().ok()) throw std::runtime_error("faceting failed");
            count_output out;
            facet.get_face_results(nullptr, out);
            facets += out.facets;
        }
        benchmark::DoNotOptimize(facets);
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

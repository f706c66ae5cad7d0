#pragma once
// Shared pieces of the read-model tests: a fresh default stream per test (cleared after,
// with the live-entity count checked), the call log on, body and face adapters for owner
// chains whose topology getters are not under test, the p-curve fit tolerances the kernel
// was asked for, and a walk of a whole body through its data interfaces
// (ReadmodelFixture.cpp).

#include <gtest/gtest.h>

#include <gvx/ITopologyData.h>

#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVCurveData.h>
#include <gvxkrv/KRVEdgeData.h>
#include <gvxkrv/KRVFaceData.h>
#include <gvxkrv/KRVSurfaceData.h>

#include <krv/accessors.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/history.h>
#include <krv/krv.h>
#include <krv/modeler.h>
#include <krv/testing.h>
#include <krv/testing_geometry.h>

#include <memory>
#include <set>
#include <type_traits>
#include <string>
#include <vector>

inline constexpr double kPi = 3.14159265358979323846;

class ReadModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ZKI_MODELER::start().ok());
        KRV::testing::reset();
        KRV::testing::set_call_log_enabled(true);
        m_saved = KRV::testing::default_stream();
        m_entities = KRV::testing::live_entity_count();
        ASSERT_TRUE(ZKI_HISTORY::create(m_stream).ok());
        ASSERT_TRUE(ZKI_HISTORY::set_default(m_stream).ok());
    }
    void TearDown() override {
        m_free.clear();
        static_cast<void>(ZKI_HISTORY::set_default(m_saved));
        static_cast<void>(ZKI_HISTORY::clear(m_stream, true));
        EXPECT_EQ(KRV::testing::live_entity_count(), m_entities) << "entities left behind";
        KRV::testing::reset();
    }

    // Free-standing geometry destroyed at the end of the test.
    template <class T>
    T* Keep(T* geometry) {
        EXPECT_NE(geometry, nullptr);
        if constexpr (std::is_base_of_v<surface, T>)
            m_free.emplace_back(geometry, [](ENTITY* e) { KRV::surface_xs::destroy(static_cast<surface*>(e)); });
        else
            m_free.emplace_back(geometry, [](ENTITY* e) { KRV::curve_xs::destroy(static_cast<curve*>(e)); });
        return geometry;
    }

    // The tolerances the kernel approximations were asked for, in call order.
    static std::vector<std::string> ApproximationArguments(char const* operation) {
        std::vector<std::string> args;
        for (auto const& call : KRV::testing::calls_of(operation)) args.push_back(call.args);
        return args;
    }

    HISTORY_STREAM* m_stream = nullptr;

private:
    struct Destroyer {
        void (*destroy)(ENTITY*);
        void operator()(ENTITY* e) const { destroy(e); }
    };
    struct Held {
        Held(ENTITY* e, void (*d)(ENTITY*)) : entity(e, Destroyer{d}) {}
        std::unique_ptr<ENTITY, Destroyer> entity;
    };
    std::vector<Held> m_free;
    HISTORY_STREAM* m_saved = nullptr;
    std::size_t m_entities = 0;
};

// A body adapter whose topology getters are not under test.
class TestBodyData : public GVX::KRVBodyData {
public:
    explicit TestBodyData(BODY* body = nullptr) : KRVBodyData(body) {}
    GVX::DataReturnCodeEnum NumLumps(int&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum Lump(int, GVX::ILumpData*&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum NumEdges_ex(int&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum Edge_ex(int, GVX::IEdgeData*&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum NumFaces_ex(int&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum Face_ex(int, GVX::IFaceData*&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum BBox_ex(double* const, double* const) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum NumberOfMergers_ex(MergerTypeEnum, std::size_t&) const override {
        return GVX::kDataNotProvided;
    }
    GVX::DataReturnCodeEnum Merger_ex(MergerTypeEnum, std::size_t, GVX::MergeInfo&) const override {
        return GVX::kDataNotProvided;
    }
};

// A face adapter whose loop and surface getters are not under test.
class TestFaceData : public GVX::KRVFaceData {
public:
    TestFaceData(FACE* face, GVX::IBaseData const* owner) : KRVFaceData(face, owner) {}
    GVX::DataReturnCodeEnum Loop(int, GVX::ILoopData*&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum Surface(GVX::ISurfaceData*&) const override { return GVX::kDataNotProvided; }
    bool Reversed() const override { return false; }
    GVX::DataReturnCodeEnum NumberOfLoops(int&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum IsOuterLoopNaturalBoundary(bool&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum ParBoxLoop(bool&, double&, double&, double&, double&) const override {
        return GVX::kDataNotProvided;
    }
    GVX::DataReturnCodeEnum IsFirstLoopIsOuter(bool&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum IsLoopReversed(int, bool&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum ParameterRange_ex(double&, double&, double&, double&) const override {
        return GVX::kDataNotProvided;
    }
};

// The tolerance of every ZKI_FACE_PARAM::get_approx (or set_tolerance) call since the log
// was cleared; -1 is the kernel's default.
std::vector<double> FitTolerances();
std::vector<double> SetTolerances();

// A named string attribute as the library's shell tags are written.
outcome Tag(ENTITY* entity, char const* name, char const* value);

// What a complete read of a body through its data interfaces found.
struct BodyWalk {
    int lumps = 0, shells = 0, faces = 0, loops = 0, coedges = 0, wires = 0;
    int surfaces = 0, pcurves = 0, curves = 0;
    int reversedFaces = 0, reversedCoedges = 0, outerFirstFaces = 0, naturalBoundaryFaces = 0;
    int externalShells = 0, internalShells = 0;
    std::set<unsigned long> edgeIds, vertexIds;
    std::set<std::string> faceIds;
    // Every data status that was not kDataSuccess, as "what: status".
    std::vector<std::string> failures;
};

// Reads every lump, shell, face (surface, loops, coedges with p-curves, edges with
// curve, range and tolerance, vertices with point and tolerance) and wire.
BodyWalk WalkBody(GVX::IBodyData const& body);

/*
 * Takes framework curve data through the adapter factory and the kernel's importer, and compares
 * the resulting kernel curves with points evaluated from the data. The fixture owns what passes
 * through it: root adapters and imported curves are stored as they are made, the curves are
 * destroyed at tear-down, and a count of live kernel entities must then be back at its starting
 * value. The surface, face and body classes give fixed or settable answers, enough to place an
 * intersection curve on a face under a root body. They hold plain pointers, so the objects they
 * refer to must live as long as they are used.
 */
#pragma once
// Shared by the import tests: a fixture that imports framework curve data through the
// factory and the kernel's importer (and frees what it made), point comparisons, and the
// framework topology and surface stand-ins that root an intersection curve on a face.

#include <gtest/gtest.h>

#include <gvxkrv/KRVConversionBodyData.h>
#include <gvxkrv/KRVConversionDataUtility.h>

#include <gvx/Assert.h>
#include <gvx/EditableCurveData.h>
#include <gvx/ISurfaceData.h>
#include <gvx/ITopologyData.h>
#include <krv/geometry.h>
#include <krv/import.h>
#include <krv/import_data.h>
#include <krv/modeler.h>
#include <krv/testing.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ImportTesting {

inline constexpr double kPi = 3.14159265358979323846;

class ImportTest : public ::testing::Test {
protected:
    // The live count is taken last, after the start and the reset, so that it is the baseline for
    // what the test itself creates. If the modeler does not start, the assertion keeps the test
    // body from running.
    void SetUp() override {
        ASSERT_TRUE(ZKI_MODELER::start().ok());
        KRV::testing::reset();
        GVX::AssertOption::SetAssertEnabled(true);
        GVX::AssertOption::ResetReports();
        m_liveEntities = KRV::testing::live_entity_count();
    }
    // The curves are destroyed before the count and the state is reset after it, so the comparison
    // sees just what the test failed to free. Root adapters go later, with the fixture's members,
    // so a kernel entity still held by one at this point would count as left behind.
    void TearDown() override {
        for (curve* c : m_curves) KRV::curve_xs::destroy(c);
        m_curves.clear();
        EXPECT_EQ(KRV::testing::live_entity_count(), m_liveEntities) << "kernel curves left behind";
        KRV::testing::reset();
    }

    // The adapter the factory makes: a root is kept until the test ends; one with an
    // owner goes with the owner's resource chain.
    CurveDataInterface* Adapt(GVX::ICurveData* data, EntityDataInterface const* owner = nullptr,
                              std::shared_ptr<GVX::KRVConvertWorkData> work = nullptr) {
        // The result can be null, for data the factory makes no adapter for. It is then returned
        // as null and not stored.
        CurveDataInterface* di = GVX::KRVConversionDataUtility::CreateCurveDI(data, owner, work);
        if (di && !owner) m_adapters.emplace_back(di);
        return di;
    }
    // Imports an adapter; expects success and keeps the curves for destruction.
    std::vector<curve*> ImportAdapter(CurveDataInterface const* di, Import::ImportSettings* settings = nullptr) {
        KRV::krv_array<curve*> out;
        outcome const result = Import::make_curves_from_data_interface(di, out, settings);
        // A failed import is recorded but does not stop the test, and the list may then be empty.
        // Callers that use at(0) get an exception in that case instead of reading past the end.
        EXPECT_EQ(result.error_number(), 0) << find_err_ident(result.error_number());
        // The fixture keeps the pointers and the caller gets copies of them, so a test must not
        // destroy a curve it received here.
        m_curves.insert(m_curves.end(), out.begin(), out.end());
        return std::vector<curve*>(out.begin(), out.end());
    }
    // The method shares its name with the kernel's namespace. Import::ImportSettings still works
    // inside the class because a name before :: is looked up among namespaces and types, not
    // functions.
    std::vector<curve*> Import(GVX::ICurveData* data, Import::ImportSettings* settings = nullptr) {
        CurveDataInterface* di = Adapt(data);
        EXPECT_NE(di, nullptr);
        return di ? ImportAdapter(di, settings) : std::vector<curve*>();
    }

    static KRV::position PointOf(curve const* c, double t) {
        KRV::position p;
        EXPECT_GE(KRV::curve_const_xs(c).evaluate(t, p), 0) << "t=" << t;
        return p;
    }
    // The tolerance applies to x, y and z separately, not to the distance between the points.
    static void ExpectAt(curve const* c, double t, GVX::Position const& want, double tol = 1e-7) {
        KRV::position const p = PointOf(c, t);
        EXPECT_NEAR(p.x(), want.X(), tol) << "t=" << t;
        EXPECT_NEAR(p.y(), want.Y(), tol) << "t=" << t;
        EXPECT_NEAR(p.z(), want.Z(), tol) << "t=" << t;
    }
    // The kernel curve against the framework data's own points: the kernel parameter is
    // `scale * t` for framework parameter t (a straight's parameter is its length), or
    // `-t` when the kernel curve runs against the data.
    static void ExpectMatches(curve const* c, GVX::ICurveData const& data, std::vector<double> const& params,
                              double tol = 1e-7, double scale = 1.0) {
        for (double t : params) {
            double xyz[3] = {};
            // The assertion leaves this helper and not the calling test, so the remaining
            // parameters are skipped while the test goes on. It also requires the helper to return
            // void.
            ASSERT_EQ(data.Evaluate_ex(t, xyz), GVX::kDataSuccess) << "t=" << t;
            ExpectAt(c, scale * t, GVX::Position(xyz[0], xyz[1], xyz[2]), tol);
        }
    }

    std::vector<curve*> m_curves;
    std::vector<std::unique_ptr<CurveDataInterface>> m_adapters;
    std::size_t m_liveEntities = 0;
};

// A sphere or torus surface with a scriptable v-revolve answer, handedness and id.
template <class Kind>
class ScriptedRevolvedSurface : public Kind {
public:
    explicit ScriptedRevolvedSurface(std::uint32_t id) : Kind(nullptr), m_id(id) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    std::uint32_t SurfaceId() const override { return m_id; }
    // Answer and status are set independently, so the flag is written even when the status reports
    // something other than success.
    GVX::DataReturnCodeEnum IsVRevolveDirection(bool& revolves) const override {
        revolves = m_revolves;
        return m_revolveStatus;
    }
    // Centre and directions are zero vectors reported with success. They fill the interface and
    // carry no usable direction, so a test must not rely on the placement of these surfaces.
    GVX::DataReturnCodeEnum Center(double& x, double& y, double& z) const override { return Zero(x, y, z); }
    GVX::DataReturnCodeEnum OriginDirection(double& x, double& y, double& z) const override { return Zero(x, y, z); }
    GVX::DataReturnCodeEnum Hollow_ex(bool& hollow) const override {
        hollow = false;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const override { return Zero(x, y, z); }

    std::uint32_t m_id;
    bool m_revolves = false;
    GVX::DataReturnCodeEnum m_revolveStatus = GVX::kDataSuccess;

protected:
    static GVX::DataReturnCodeEnum Zero(double& x, double& y, double& z) {
        x = y = z = 0.0;
        return GVX::kDataSuccess;
    }
};

class ScriptedSphere : public ScriptedRevolvedSurface<GVX::ISphereData> {
public:
    using ScriptedRevolvedSurface::ScriptedRevolvedSurface;
    GVX::DataReturnCodeEnum Radius(double& r) const override {
        r = 1.0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum PoleDirection(double& x, double& y, double& z) const override { return Zero(x, y, z); }
};

class ScriptedTorus : public ScriptedRevolvedSurface<GVX::ITorusData> {
public:
    using ScriptedRevolvedSurface::ScriptedRevolvedSurface;
    GVX::DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override { return Zero(x, y, z); }
    GVX::DataReturnCodeEnum MajorRadius(double& r) const override {
        r = 2.0;
        return GVX::kDataSuccess;
    }
    // Smaller than the major radius of 2, so the tube does not reach the axis, which agrees with
    // the answer given for IsLemon.
    GVX::DataReturnCodeEnum MinorRadius(double& r) const override {
        r = 0.5;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum IsLemon(bool& lemon) const override {
        lemon = false;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum IsRightHandCoordSystem(bool& right) const override {
        right = m_rightHanded;
        return GVX::kDataSuccess;
    }
    bool m_rightHanded = true;
};

// Curve data of a kind no import adapter knows.
class UnknownCurve : public GVX::IBaseData, public GVX::IDataResourceManager, public GVX::ICurveData {
public:
    UnknownCurve() : IBaseData(nullptr) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    // No visit method is called, so a visitor learns nothing about the kind of this curve.
    void AcceptVisitor(GVX::CurveDataVisitor*) override {}

protected:
    char const* CurveKindName() const override { return "UnknownCurve"; }
};

// A surface of a kind that is neither sphere nor torus.
class UnknownSurfaceKind : public GVX::IBaseData, public GVX::IDataResourceManager, public GVX::ISurfaceData {
public:
    explicit UnknownSurfaceKind(std::uint32_t id) : IBaseData(nullptr), m_id(id) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    std::uint32_t SurfaceId() const override { return m_id; }
    // As with the unknown curve, the visitor is not called back; the surface can still be told
    // apart by its id.
    void AcceptVisitor(GVX::SurfaceDataVisitor*) override {}

protected:
    char const* SurfaceKindName() const override { return "UnknownSurfaceKind"; }

private:
    std::uint32_t m_id;
};

// A face that answers its surface and counts the questions; nothing else.
class SurfaceFace : public GVX::IFaceData {
public:
    explicit SurfaceFace(GVX::ISurfaceData* surface) : IFaceData(nullptr), m_surface(surface) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum Loop(int, GVX::ILoopData*&) const override { return GVX::kDataFailure; }
    // The counter is mutable because the question is const, and it lets a test see how often the
    // surface was asked for.
    GVX::DataReturnCodeEnum Surface(GVX::ISurfaceData*& surface) const override {
        ++m_surfaceCalls;
        surface = m_surface;
        return GVX::kDataSuccess;
    }
    bool Reversed() const override { return false; }
    GVX::DataReturnCodeEnum NumberOfLoops(int& count) const override {
        count = 0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum IsOuterLoopNaturalBoundary(bool&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum ParBoxLoop(bool&, double&, double&, double&, double&) const override {
        return GVX::kDataNotProvided;
    }
    GVX::DataReturnCodeEnum IsFirstLoopIsOuter(bool&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum IsLoopReversed(int, bool&) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum ParameterRange_ex(double&, double&, double&, double&) const override {
        return GVX::kDataNotProvided;
    }

    GVX::ISurfaceData* m_surface;
    mutable int m_surfaceCalls = 0;
};

// A body without topology: the framework side of a root body adapter.
class EmptyBody : public GVX::IBodyData {
public:
    EmptyBody() : IBodyData(nullptr) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    // The body answers its counts with zero and success, and its indexed accessors with failure. A
    // caller that loops up to the count therefore does not reach the failing ones.
    GVX::DataReturnCodeEnum NumLumps(int& count) const override {
        count = 0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum Lump(int, GVX::ILumpData*&) const override { return GVX::kDataFailure; }
    GVX::DataReturnCodeEnum NumEdges_ex(int& count) const override {
        count = 0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum Edge_ex(int, GVX::IEdgeData*&) const override { return GVX::kDataFailure; }
    GVX::DataReturnCodeEnum NumFaces_ex(int& count) const override {
        count = 0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum Face_ex(int, GVX::IFaceData*&) const override { return GVX::kDataFailure; }
    GVX::DataReturnCodeEnum BBox_ex(double* const, double* const) const override { return GVX::kDataNotProvided; }
    GVX::DataReturnCodeEnum NumberOfMergers_ex(MergerTypeEnum, std::size_t& count) const override {
        count = 0;
        return GVX::kDataSuccess;
    }
    GVX::DataReturnCodeEnum Merger_ex(MergerTypeEnum, std::size_t, GVX::MergeInfo&) const override {
        return GVX::kDataFailure;
    }
};

}  // namespace ImportTesting

// The geometry pass: what the walk collects (each shared edge curve and face surface
// once), what the one importer call gets (interfaces, settings, fit tolerances of the
// "KRV_BODY_FROM_QLM" bodies), what is filed for null, degenerate and composite
// curves, evaluated and blend geometry with and without approximation, and every
// failure text of the walk and the interface choice.

#include "SoliddefFixture.h"

#include <gvx/EditableCurveData.h>
#include <gvx/EditableDerivedSurfaceData.h>
#include <gvx/EditableMixInData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/Exception.h>
#include <krv/geometry.h>
#include <krv/testing.h>
#include <krv/testing_import.h>

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

using namespace GVX;
using namespace soliddef_test;
using KRV::position;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr char const* kImport = "Import::make_curves_surfaces_from_data_interfaces";

// A body answering a name of its choice (or failing to).
class NamedBody : public EditableBodyData {
public:
    explicit NamedBody(char const* name, DataReturnCodeEnum status = kDataSuccess) : name_(name), status_(status) {}
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override {
        id = UTF8String("body");
        name = UTF16String(name_);
        return status_;
    }

private:
    char const* name_;
    DataReturnCodeEnum status_;
};

// A square face in z = 0 on [x0, x0 + 1] x [0, 1] whose surface answers `surfaceId`;
// the edge at x = x0 + 1 is shared with the next square when `shared` is given.
struct Squares {
    EditableBodyData& body;
    EditableShellData* shell;
    explicit Squares(EditableBodyData& b) : body(b), shell(FirstShell(b)) {}
    EditableFaceData* Add(double x0, std::uint32_t surfaceId, EditableEdgeData* sharedLeft = nullptr,
                          EditableEdgeData** right = nullptr) {
        EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), surfaceId);
        auto* a = body.AddVertex(Position(x0, 0, 0));
        auto* b = body.AddVertex(Position(x0 + 1, 0, 0));
        auto* c = body.AddVertex(Position(x0 + 1, 1, 0));
        auto* d = body.AddVertex(Position(x0, 1, 0));
        EditableLoopData* loop = f->AddLoop();
        loop->AddCoEdge(AddLineEdge(body, a, b));
        EditableEdgeData* r = AddLineEdge(body, b, c);
        loop->AddCoEdge(r);
        loop->AddCoEdge(AddLineEdge(body, c, d));
        if (sharedLeft)
            loop->AddCoEdge(sharedLeft, true);
        else
            loop->AddCoEdge(AddLineEdge(body, d, a));
        if (right) *right = r;
        return f;
    }
};

// The body with only its geometry pass run.
std::unique_ptr<SoliddefBody> Geometry(IBodyData const& source, SoliddefSettings const* settings = nullptr) {
    auto body = std::make_unique<SoliddefBody>(&source, settings);
    body->CreateGeometry();
    return body;
}

SoliddefSettings Approximating() {
    SoliddefSettings s;
    s.SetWantApproximation(true);
    return s;
}

// The kernel's geometry counted (soliddef_test::KernelGeometryTest), the call log on.
class SoliddefGeometryPass : public KernelGeometryTest {
protected:
    void SetUp() override {
        KernelGeometryTest::SetUp();
        KRV::testing::set_call_log_enabled(true);
        KRV::testing::clear_last_import_settings();
    }
};

}  // namespace

// The cube: twelve edges seen twice each and six surfaces, imported in one call; the
// largest surface id follows the source ids.
TEST_F(SoliddefGeometryPass, SharedEdgesAndSurfacesImportOnce) {
    EditableBodyData src;
    AddUnitCube(src);
    auto body = Geometry(src);
    EXPECT_EQ(KRV::testing::call_count(kImport), 1);
    EXPECT_EQ(body->Curves().size(), 12u);
    EXPECT_EQ(body->Surfaces().size(), 6u);
    EXPECT_EQ(body->MaxSurfaceId(), 6u);
    for (auto const& [id, c] : body->Curves()) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind(), 0);
        EXPECT_EQ(KRV::curve_const_xs(c->geometry()).get_type(), KRV::curve_straight);
    }
    for (auto const& [id, s] : body->Surfaces()) EXPECT_EQ(s->kind(), 0);

    // Two faces answering one surface id share the one surface the importer made.
    EditableBodyData pair;
    Squares squares(pair);
    EditableEdgeData* shared = nullptr;
    squares.Add(0, 9, nullptr, &shared);
    squares.Add(1, 9, shared);
    auto built = Build(pair);
    EXPECT_EQ(KRV::testing::call_count(kImport), 2);
    ASSERT_EQ(built->Faces().size(), 2u);
    EXPECT_EQ(built->SurfaceList().size(), 1u);
    EXPECT_EQ(FaceAt(*built, 0)->Surface(), FaceAt(*built, 1)->Surface());
    EXPECT_EQ(built->CurveList().size(), 7u);
}

// Null curve data: a curve without kernel curve; an imported curve of no length: a null
// entry; a composite: its pieces in order, the first being the curve's own.
TEST_F(SoliddefGeometryPass, CurveEntriesForNullDegenerateAndCompositeCurves) {
    EditableBodyData src;
    EditableShellData* shell = FirstShell(src);
    EditableFaceData* f = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
    auto* a = src.AddVertex(Position(0, 0, 0));
    auto* b = src.AddVertex(Position(2, 0, 0));
    EditableEdgeData* none = src.AddEdge(a, b);
    EditableEdgeData* tiny = src.AddEdge(a, b);
    tiny->MakeCurve<EditableStraightData>(Position(0, 0, 0), Vector(1, 0, 0))
        ->SetRange(Interval(Interval::kIntervalFinite, 0.0, 1e-9));
    EditableEdgeData* composite = src.AddEdge(b, a);
    auto* circle = new EditableEllipseData(Position(1, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0, composite);
    composite->MakeCurve<EditableCompositeCurveData>(std::vector<EditableCompositeCurveData::Component>{
        {circle, false, 0.0, kPi / 3, 1}, {circle, false, kPi / 3, 2 * kPi / 3, 1}, {circle, false, 2 * kPi / 3, kPi, 1}});
    EditableLoopData* loop = f->AddLoop();
    loop->AddCoEdge(none);
    loop->AddCoEdge(tiny);
    loop->AddCoEdge(composite);

    auto body = Geometry(src);
    auto const& curves = body->Curves();
    ASSERT_EQ(curves.size(), 3u);
    SoliddefCurve* withoutCurve = curves.at(none->EdgeId());
    ASSERT_NE(withoutCurve, nullptr);
    EXPECT_EQ(withoutCurve->geometry(), nullptr);
    EXPECT_EQ(withoutCurve->kind(), 0);
    EXPECT_EQ(curves.at(tiny->EdgeId()), nullptr);
    SoliddefCurve* pieces = curves.at(composite->EdgeId());
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->Pieces().size(), 3u);
    EXPECT_EQ(pieces->Pieces()[0], pieces->geometry());
    EXPECT_EQ(pieces->kind(), 1);
    for (std::size_t i = 0; i < 3; ++i) {
        KRV::interval const r = KRV::curve_const_xs(pieces->Pieces()[i]).param_range();
        EXPECT_NEAR(r.start_pt(), i * kPi / 3, 1e-9);
    }
    // The body's destructor frees the curve and its second and third piece once
    // (the fixture counts them).
}

TEST_F(SoliddefGeometryPass, QlmBodiesFitEvaluatedGeometryAtATenthOfAMillimetre) {
    struct Case {
        char const* name;
        DataReturnCodeEnum status;
        double tolerance;
    } const cases[] = {
        {"KRV_BODY_FROM_QLM", kDataSuccess, 0.001},
        {"KRV_BODY_FROM_QLM", kDataNotProvided, 0.001},  // the status is not looked at
        {"KRV_BODY_FROM_QLM2", kDataSuccess, 0.0},
        {"other", kDataSuccess, 0.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NamedBody src(c.name, c.status);
        AddUnitCube(src);
        KRV::testing::clear_last_import_settings();
        SoliddefSettings scaled;
        scaled.SetScaleFactor(10.0);
        auto body = Geometry(src, &scaled);
        auto seen = KRV::testing::last_import_settings();
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->get_evaluated_curve_fit_tol(), c.tolerance);
        EXPECT_EQ(seen->get_evaluated_surface_fit_tol(), c.tolerance);
        EXPECT_TRUE(seen->get_healing_disabled());
        EXPECT_EQ(seen->get_scale_factor(), 10.0);
    }
}

// With approximation: straight curves stay, other curves become kind 2 and bounded
// surfaces kind 4, an unbounded plane stays a plane.
TEST_F(SoliddefGeometryPass, ApproximationKinds) {
    for (bool approximate : {false, true}) {
        SCOPED_TRACE(approximate ? "approximated" : "exact");
        EditableBodyData src;
        EditableShellData* shell = FirstShell(src);
        EditableFaceData* disc = AddPlaneFace(shell, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        auto* v = src.AddVertex(Position(2, 0, 0));
        auto* w = src.AddVertex(Position(4, 0, 0));
        EditableEdgeData* rim = AddCircleEdge(src, v, v, Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0));
        EditableEdgeData* spoke = AddLineEdge(src, v, w);
        EditableLoopData* loop = disc->AddLoop();
        loop->AddCoEdge(rim);
        loop->AddCoEdge(spoke);
        loop->AddCoEdge(spoke, true);
        EditableFaceData* ball = shell->AddFace();
        ball->MakeSurface<EditableSphereData>(Position(0, 0, 5), 1.0, Vector(1, 0, 0), Vector(0, 0, 1))->SetSurfaceId(2);

        SoliddefSettings settings;
        settings.SetWantApproximation(approximate);
        auto body = Geometry(src, &settings);
        EXPECT_EQ(body->Curves().at(spoke->EdgeId())->kind(), 0);
        EXPECT_EQ(KRV::curve_const_xs(body->Curves().at(spoke->EdgeId())->geometry()).get_type(), KRV::curve_straight);
        EXPECT_EQ(body->Curves().at(rim->EdgeId())->kind(), approximate ? 2 : 1);
        EXPECT_EQ(body->Surfaces().at(1)->kind(), 0);
        EXPECT_EQ(body->Surfaces().at(2)->kind(), approximate ? 4 : 1);
    }
}

// Evaluated geometry: an external kernel curve or surface over the framework's
// evaluator (evaluating it calls the framework), except that an evaluated surface to be
// approximated goes through its import adapter; curves keep their evaluator always.
TEST_F(SoliddefGeometryPass, EvaluatedGeometryCallsTheFrameworkBack) {
    for (bool approximate : {false, true}) {
        SCOPED_TRACE(approximate ? "approximated" : "exact");
        int curveCalls = 0, surfaceCalls = 0;
        EditableBodyData src;
        EditableShellData* shell = FirstShell(src);
        EditableFaceData* f = shell->AddFace();
        f->MakeSurface<EditableEvaluatedSurfaceData>(
              [&surfaceCalls](double u, double v) {
                  ++surfaceCalls;
                  return Position(u, v, 0);
              },
              ParameterBox(Interval(Interval::kIntervalFinite, 0.0, 2.0), Interval(Interval::kIntervalFinite, 0.0, 1.0)))
            ->SetSurfaceId(4);
        auto* a = src.AddVertex(Position(0, 0, 0));
        auto* b = src.AddVertex(Position(2, 0, 0));
        EditableEdgeData* e = src.AddEdge(a, b);
        e->MakeCurve<EditableEvaluatedCurveData>(
            [&curveCalls](double t, int n, double* out) {
                ++curveCalls;
                double const all[12] = {t, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
                for (int i = 0; i < 12; ++i) out[i] = all[i];
                return n;
            },
            Interval(Interval::kIntervalFinite, 0.0, 2.0), 3);
        f->AddLoop()->AddCoEdge(e);

        SoliddefSettings settings;
        settings.SetWantApproximation(approximate);
        settings.SetScaleFactor(3.0);
        auto body = Geometry(src, &settings);
        SoliddefCurve* c = body->Curves().at(e->EdgeId());
        SoliddefSurface* s = body->Surfaces().at(4);
        ASSERT_TRUE(c && s && c->geometry() && s->geometry());
        EXPECT_EQ(c->kind(), 2);
        EXPECT_EQ(s->kind(), 4);
        int const curvesBefore = curveCalls, surfacesBefore = surfaceCalls;
        position p;
        KRV::curve_const_xs(c->geometry()).evaluate(1.0, p);
        EXPECT_NEAR((p - position(3, 0, 0)).len(), 0.0, approximate ? 1e-3 : 1e-12);  // scaled once
        EXPECT_EQ(curveCalls, curvesBefore + (approximate ? 0 : 1));
        KRV::surface_const_xs(s->geometry()).evaluate(KRV::par_pos(1.0, 0.5), p);
        EXPECT_NEAR((p - position(3, 1.5, 0)).len(), 0.0, 1e-3);
        EXPECT_EQ(surfaceCalls, surfacesBefore + (approximate ? 0 : 1));
    }
}

// Blends: over their evaluator surface unless approximation is wanted (then through
// the import adapter, whose own failure is the importer's). Intersection curves: by
// their replacement or their model-space curve.
TEST_F(SoliddefGeometryPass, BlendsAndIntersectionCurves) {
    auto blendBody = [](EditableBodyData& src, bool evaluatorFails) {
        EditableFaceData* f = FirstShell(src)->AddFace();
        auto* evaluated = new EditableEvaluatedSurfaceData([](double u, double v) { return Position(u, v, 0); },
                                                           ParameterBox(Interval(Interval::kIntervalFinite, 0.0, 1.0),
                                                                        Interval(Interval::kIntervalFinite, 0.0, 1.0)),
                                                           f);
        auto* blend = f->MakeSurface<EditableBlendSurfaceData>(evaluated, 0.5);
        if (evaluatorFails) blend->SetStatus("Evaluator", kDataFailure);
    };
    {
        EditableBodyData src;
        blendBody(src, true);
        EXPECT_EQ(FailureText([&] { Geometry(src); }), "Surface creation fails.");
        SoliddefSettings approximating = Approximating();
        EXPECT_EQ(FailureText([&] { Geometry(src, &approximating); }), "Geometry creation fails.");
    }
    {
        EditableBodyData src;
        blendBody(src, false);
        auto body = Geometry(src);
        ASSERT_NE(body->Surfaces().at(0), nullptr);
        EXPECT_EQ(body->Surfaces().at(0)->kind(), 4);
    }

    auto intersectionBody = [](EditableBodyData& src, ICurveData* curve) {
        EditableFaceData* f = AddPlaneFace(FirstShell(src), Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1);
        auto* a = src.AddVertex(Position(0, 0, 0));
        auto* b = src.AddVertex(Position(1, 0, 0));
        EditableEdgeData* e = src.AddEdge(a, b);
        e->SetCurve(curve);
        f->AddLoop()->AddCoEdge(e);
        return e;
    };
    EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
    line.SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
    {
        EditableIntCurveData withoutModel(nullptr);
        EditableBodyData src;
        intersectionBody(src, &withoutModel);
        EXPECT_EQ(FailureText([&] { Geometry(src); }), "Curve creation from pcurve fails.");
    }
    {
        EditableIntCurveData withModel(&line);
        EditableBodyData src;
        EditableEdgeData* e = intersectionBody(src, &withModel);
        auto body = Geometry(src);
        EXPECT_EQ(body->Curves().at(e->EdgeId())->kind(), 0);  // the model-space straight
    }
    {
        EditableReplacedIntCurveData replaced(nullptr);
        EditableEllipseData circle(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
        replaced.SetReplacement(&circle);
        EditableBodyData src;
        EditableEdgeData* e = intersectionBody(src, &replaced);
        auto body = Geometry(src);
        EXPECT_EQ(body->Curves().at(e->EdgeId())->kind(), 1);  // the replacement circle
    }
}

// Every getter of the walk that must answer, and the importer's failure.
TEST_F(SoliddefGeometryPass, FailureTexts) {
    struct Case {
        char const* text;
        std::function<void(EditableBodyData&)> breakIt;
    };
    auto shellOf = [](EditableBodyData& b) { return FirstShell(b); };
    auto faceOf = [&](EditableBodyData& b) { return shellOf(b)->Faces()[0]; };
    auto loopOf = [&](EditableBodyData& b) {
        ILoopData* loop = nullptr;
        faceOf(b)->Loop(0, loop);
        return static_cast<EditableLoopData*>(loop);
    };
    auto coedgeOf = [&](EditableBodyData& b) {
        ICoEdgeData* coedge = nullptr;
        loopOf(b)->CoEdge(0, coedge);
        return static_cast<EditableCoEdgeData*>(coedge);
    };
    auto edgeOf = [&](EditableBodyData& b) {
        IEdgeData* edge = nullptr;
        coedgeOf(b)->Edge(edge);
        return static_cast<EditableEdgeData*>(edge);
    };
    auto lumpOf = [](EditableBodyData& b) {
        ILumpData* lump = nullptr;
        b.Lump(0, lump);
        return static_cast<EditableLumpData*>(lump);
    };
    Case const cases[] = {
        {"No Lumps", [](EditableBodyData& b) { b.SetStatus("NumLumps", kDataFailure); }},
        {"No Lump", [](EditableBodyData& b) { b.SetStatus("Lump", kDataFailure); }},
        {"No shells", [&](EditableBodyData& b) { lumpOf(b)->SetStatus("NumberOfShells", kDataFailure); }},
        {"No shell", [&](EditableBodyData& b) { lumpOf(b)->SetStatus("Shell", kDataFailure); }},
        {"No faces", [&](EditableBodyData& b) { shellOf(b)->SetStatus("NumberOfFaces", kDataFailure); }},
        {"No face", [&](EditableBodyData& b) { shellOf(b)->SetStatus("Face", kDataFailure); }},
        {"No loops", [&](EditableBodyData& b) { faceOf(b)->SetStatus("NumberOfLoops", kDataFailure); }},
        {"No loop", [&](EditableBodyData& b) { faceOf(b)->SetStatus("Loop", kDataFailure); }},
        {"No coedges", [&](EditableBodyData& b) { loopOf(b)->SetStatus("NumberOfCoEdges", kDataFailure); }},
        {"No coedges", [&](EditableBodyData& b) { loopOf(b)->SetStatus("CoEdge", kDataFailure); }},
        {"No coedge edge", [&](EditableBodyData& b) { coedgeOf(b)->SetStatus("Edge", kDataFailure); }},
        {"No edge curve", [&](EditableBodyData& b) { edgeOf(b)->SetStatus("Curve", kDataFailure); }},
        {"Geometry creation fails.", [](EditableBodyData&) { KRV::testing::inject_fault(kImport); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EditableBodyData src;
        AddUnitCube(src);
        c.breakIt(src);
        SoliddefBody body(&src, nullptr);
        EXPECT_EQ(FailureText([&] { body.CreateGeometry(); }), c.text);
        EXPECT_TRUE(body.Curves().empty());
        EXPECT_TRUE(body.Surfaces().empty());
        KRV::testing::clear_faults();
    }

    // A face whose surface cannot be given is left out without message, its curves too.
    EditableBodyData src;
    Squares squares(src);
    squares.Add(0, 1);
    squares.Add(5, 2)->SetStatus("Surface", kDataFailure);
    auto body = Geometry(src);
    EXPECT_EQ(body->Surfaces().size(), 1u);
    EXPECT_EQ(body->Curves().size(), 4u);
    // No face with a surface: nothing is made, and no import is asked.
    EditableBodyData bare;
    Squares(bare).Add(0, 1)->SetStatus("Surface", kDataFailure);
    int const imports = KRV::testing::call_count(kImport);
    auto empty = Geometry(bare);
    EXPECT_TRUE(empty->Curves().empty());
    EXPECT_EQ(KRV::testing::call_count(kImport), imports);
}

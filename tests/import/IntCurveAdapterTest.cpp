// The intersection-curve adapter: when p-curves are wrapped, the wrapper's transform and
// range, the pair cache, the owning surfaces and the base-surface test.
#include "ImportFixture.h"

#include <gvxkrv/AnalyticTransformedCrvData.h>
#include <gvxkrv/KRVConversionIntCurveData.h>

#include <string>

namespace {

using namespace ImportTesting;
using GVX::Interval;
using GVX::Position;
using GVX::Vector;

class IntCurveAdapter : public ImportTest {
protected:
    // An intersection curve on a face of `surface`, under a root body adapter.
    struct Setup {
        explicit Setup(GVX::ISurfaceData* surface)
            : face(surface), root(&body, nullptr), model(Position(0, 0, 0), Vector(1, 0, 0), &face),
              p1(Position(0.1, 0.2, 0), Vector(0, 1, 0), &face), p2(Position(0.3, 0.4, 0), Vector(1, 0, 0), &face),
              data(&model, &face) {
            data.SetParameterSpaceCurves(&p1, &p2);
            data.SetOwningSurfaces(surface, 5, surface, 5);
        }
        SurfaceFace face;
        EmptyBody body;
        GVX::KRVConversionBodyData root;
        GVX::EditableStraightData model, p1, p2;
        GVX::EditableIntCurveData data;
    };
    static GVX::KRVConversionIntCurveData* AdapterOf(CurveDataInterface* di) {
        return dynamic_cast<GVX::KRVConversionIntCurveData*>(di);
    }
    // Whether the child is a transformed-curve adapter over a wrapper.
    static bool Wrapped(CurveDataInterface* child) { return dynamic_cast<TransformedCurveDataInterface*>(child) != nullptr; }
};

TEST_F(IntCurveAdapter, WrappingFollowsTheFaceSurfaceAndTheOwningIds) {
    struct Case {
        std::string name;
        bool sphere;                   // else a plane-like surface of another kind
        bool revolves;
        GVX::DataReturnCodeEnum revolveStatus;
        std::uint32_t firstId, secondId;
        bool firstWrapped, secondWrapped;
    };
    std::vector<Case> const cases = {
        {"sphere_swapped", true, false, GVX::kDataSuccess, 5, 5, true, true},
        {"sphere_revolving_still_wrapped", true, true, GVX::kDataSuccess, 5, 5, true, true},
        {"sphere_not_answered", true, false, GVX::kDataNotProvided, 5, 5, false, false},
        {"id_zero", true, false, GVX::kDataSuccess, 0, 5, false, true},
        {"other_id", true, false, GVX::kDataSuccess, 5, 6, true, false},
        {"other_surface_kind", false, false, GVX::kDataSuccess, 5, 5, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSphere sphere(5);
        sphere.m_revolves = c.revolves;
        sphere.m_revolveStatus = c.revolveStatus;
        UnknownSurfaceKind other(5);
        Setup s(c.sphere ? static_cast<GVX::ISurfaceData*>(&sphere) : &other);
        s.data.SetOwningSurfaces(nullptr, c.firstId, nullptr, c.secondId);
        auto* ic = AdapterOf(Adapt(&s.data, &s.root));
        CurveDataInterface* first = nullptr;
        CurveDataInterface* second = nullptr;
        ASSERT_EQ(ic->ParameterSpaceCurves(first, second), EntityDataInterface::success);
        EXPECT_EQ(Wrapped(first), c.firstWrapped);
        EXPECT_EQ(Wrapped(second), c.secondWrapped);
        if (c.firstWrapped) {
            KRV::transf t = KRV::scale_transf(3.0);
            auto* moved = dynamic_cast<TransformedCurveDataInterface*>(first);
            // A surface that revolves in v needs no exchange: the wrapper answers 5.
            EXPECT_EQ(moved->Transform(t), c.revolves ? EntityDataInterface::not_provided : EntityDataInterface::success);
            KRV::position const q = KRV::position(1, 2, 3) * t;
            if (!c.revolves) {
                EXPECT_NEAR(q.x(), 2.0, 1e-12);
            }
        }
        // The pair is kept: asked again, the same children without a framework call.
        CurveDataInterface* first2 = nullptr;
        CurveDataInterface* second2 = nullptr;
        EXPECT_EQ(ic->ParameterSpaceCurves(first2, second2), EntityDataInterface::success);
        EXPECT_EQ(first2, first);
        EXPECT_EQ(second2, second);
        EXPECT_EQ(s.data.CallCount("ParameterSpaceCurves"), 1);
        EXPECT_EQ(s.face.m_surfaceCalls, 1);  // the body adapter asked the face once
    }
}

TEST_F(IntCurveAdapter, WrapperRangeCarriesThePCurvesStatus) {
    GVX::EditableStraightData pcurve(Position(0, 0, 0), Vector(1, 0, 0));
    pcurve.SetRange(Interval(Interval::kIntervalFinite, 0.0, 2.0));
    ScriptedSphere sphere(1);
    SurfaceFace face(&sphere);
    GVX::AnalyticTransformedCrvData wrapper(&pcurve, &face, true, true);
    Interval range;
    EXPECT_EQ(wrapper.ParameterRange(range), GVX::kDataSuccess);
    EXPECT_EQ(range.EndPt(), 2.0);
    pcurve.SetStatus("ParameterRange", GVX::kDataFailure);
    EXPECT_EQ(wrapper.ParameterRange(range), GVX::kDataFailure);
    GVX::ICurveData* inner = nullptr;
    EXPECT_EQ(wrapper.Curve(inner), GVX::kDataSuccess);
    EXPECT_EQ(inner, &pcurve);
    // Without a face there is nothing to exchange.
    GVX::AnalyticTransformedCrvData faceless(&pcurve, nullptr, true, true);
    GVX::Transf untouched = GVX::Transf::MakeScaling(4.0);
    EXPECT_EQ(faceless.Transform(untouched), GVX::kDataNotProvided);
    EXPECT_EQ(untouched.Scaling(), 4.0);
    // Left-handed: the exchange, then the mirror of v.
    GVX::AnalyticTransformedCrvData left(&pcurve, &face, true, false);
    GVX::Transf t;
    ASSERT_EQ(left.Transform(t), GVX::kDataSuccess);
    GVX::Position const p = t.Apply(GVX::Position(1, 2, 3));
    EXPECT_NEAR(p.X(), 2.0, 1e-12);
    EXPECT_NEAR(p.Y(), -1.0, 1e-12);
    EXPECT_NEAR(p.Z(), 3.0, 1e-12);
}

TEST_F(IntCurveAdapter, OwningSurfacesAndBaseSurfaceQueries) {
    ScriptedSphere sphere(5);
    Setup s(&sphere);
    auto* ic = AdapterOf(Adapt(&s.data, &s.root));
    EXPECT_EQ(ic->getFirstOwningSurfaceId(), 5u);
    SurfaceDataInterface* surface = nullptr;
    // The sphere's adapter, counted at the root.
    EXPECT_EQ(ic->getFirstOwningSurface(surface), EntityDataInterface::success);
    EXPECT_NE(dynamic_cast<SphereDataInterface*>(surface), nullptr);
    EXPECT_EQ(s.root.KRVConvertWorkDataResult()->LocalEntityCountMap().at("ISurface.Type.Sphere.Count"), 1u);
    // 5: the kernel's own answer (no surface, success), kept.
    s.data.SetStatus("SecondOwningSurface", GVX::kDataNotProvided);
    EXPECT_EQ(ic->getSecondOwningSurface(surface), EntityDataInterface::success);
    EXPECT_EQ(surface, nullptr);

    GVX::ISurfaceData* found = nullptr;
    bool answered = true, swap = true, right = false;
    EXPECT_TRUE(ic->IsBaseSurfaceAnalytical(found, answered, swap, right));
    EXPECT_EQ(found, &sphere);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(swap);
    EXPECT_TRUE(right);
    EXPECT_EQ(ic->IsBaseSurfaceSphere(), &sphere);

    // Without an owning face: false, the surface left alone.
    GVX::EditableStraightData model(Position(0, 0, 0), Vector(1, 0, 0));
    GVX::EditableIntCurveData loose(&model);
    auto* li = AdapterOf(Adapt(&loose, &s.root));
    GVX::ISurfaceData* kept = &sphere;
    EXPECT_FALSE(li->IsBaseSurfaceAnalytical(kept, answered, swap, right));
    EXPECT_EQ(kept, &sphere);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(swap);
    EXPECT_TRUE(right);
    EXPECT_EQ(li->IsBaseSurfaceSphere(), nullptr);
    // With a face but no body adapter at the root: the surface nulled.
    auto* orphan = AdapterOf(Adapt(&s.data));
    EXPECT_FALSE(orphan->IsBaseSurfaceAnalytical(kept, answered, swap, right));
    EXPECT_EQ(kept, nullptr);
}

}  // namespace

// Centre-line profiles: the band about a centre line as offsets and caps, kernel wires
// back to kernel and library curves, and a centre-line profile extruded end to end.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/GVXCurve.h>
#include <gvxkrv/KRVProfileDataUtil.h>
#include <gvxkrv/KRVUtil.h>
#include <gvxkrv/ProfileDataConversionUtil.h>

#include <gvx/ICompositeCurveData.h>
#include <krv/geometry.h>
#include <krv/import.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using GVX::KRVProfileDataUtil;
using GVX::Position;
using GVX::Vector;

// Checks how a centre line and a thickness become a closed outline, and how kernel wires turn back
// into curves. Line and Ell build library curve data, KRVProfileDataUtil makes kernel curves from
// it, and the tests compare their number, lengths and positions; one profile goes on through an
// extrusion to a solid's volume. The kernel curves come back as raw pointers that the tests
// destroy themselves, while the library data stays alive in m_keep. Warnings gather in m_events
// and are compared as exact lists, so the order of the failing calls matters.
class CenterLineProfileTest : public ProceduralTest {
protected:
    // The direction is scaled to unit length and the range set to 0..length, so the parameter
    // measures distance: (0,0,0) to (10,0,0) gives direction (1,0,0) and range 0..10. The two
    // points must differ, since the difference is divided by its length. The returned pointer
    // belongs to m_keep and lasts as long as the fixture.
    GVX::EditableStraightData* Line(Position const& from, Position const& to) {
        Vector d = to - from;
        double const length = d.Length();
        auto line = std::make_shared<GVX::EditableStraightData>(from, d * (1.0 / length));
        line->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, length));
        m_keep.push_back(line);
        return line.get();
    }
    // The L of (0,0) -> (10,0) -> (10,10) as a composite of two straights.
    GVX::ICurveData* Ell() {
        auto l = std::make_shared<GVX::EditableCompositeCurveData>(std::vector<GVX::EditableCompositeCurveData::Component>{
            {Line(Position(0, 0, 0), Position(10, 0, 0))}, {Line(Position(10, 0, 0), Position(10, 10, 0))}});
        m_keep.push_back(l);
        return l.get();
    }
    static double Length(curve* c) { return KRV::curve_const_xs(c).length(); }

    // Holds objects of different types: a shared_ptr<void> made from a typed shared_ptr still
    // destroys the object as its real type.
    std::vector<std::shared_ptr<void>> m_keep;
    ProceduralData::Store m_data;
    Import::ImportSettings m_import;
};

TEST_F(CenterLineProfileTest, AStraightCentreLineBecomesTwoOffsetsAndTwoCaps) {
    GVX::ICurveData* line = Line(Position(0, 0, 0), Position(10, 0, 0));
    KRV::krv_array<curve*> curves;
    ASSERT_TRUE(KRVProfileDataUtil::MakeCenterLineOutlineCurves(line, Vector(0, 0, 1), 2.0, 1e-6, 1, &m_events, curves));
    ASSERT_EQ(curves.size(), 4u);
    // The order is part of the check: first the two offsets, as long as the line, then the two
    // caps, as long as the thickness of 2.
    double const lengths[] = {10, 10, 2, 2};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Length(curves[i]), lengths[i], 1e-9) << i;
    // The offsets lie 1 to either side; the caps join their ends.
    KRV::position a, b;
    KRV::curve_const_xs(curves[0]).evaluate(KRV::curve_const_xs(curves[0]).param_range().mid_pt(), a);
    KRV::curve_const_xs(curves[1]).evaluate(KRV::curve_const_xs(curves[1]).param_range().mid_pt(), b);
    // The midpoints lie at y = 1 and y = -1 in either order: their distance is 2 and their sum 0.
    // The sum shows that the band is centred, which the distance alone would not.
    EXPECT_NEAR(std::fabs(a.y() - b.y()), 2.0, 1e-9);
    EXPECT_NEAR(a.y() + b.y(), 0.0, 1e-9);
    KRVProfileDataUtil::DestroyKRVCurves(curves);

    // Mind the argument order: the integer stands before 1e-6 here but after it in
    // MakeCenterLineOutlineCurves, and numeric conversions could let a swap compile.
    std::unique_ptr<GVX::ICurveData> outline(
        KRVProfileDataUtil::MakeClosedCurveFromCenterLineProfile(line, Vector(0, 0, 1), 2.0, 1, 1e-6, &m_events));
    auto* composite = dynamic_cast<GVX::ICompositeCurveData*>(outline.get());
    ASSERT_NE(composite, nullptr);
    int count = 0;
    composite->NumComponents(count);
    // The same four pieces as above, two offsets and two caps, now joined in one composite.
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(m_events.WarningTexts().empty());
}

TEST_F(CenterLineProfileTest, ACentreLineProfileExtrudesIntoItsBand) {
    // A band 1 wide about the L, its corners met by extended offsets: area 20.
    GVX::EditableCenterLineProfileData profile(Ell(), 1.0);
    auto* data = m_data.Extrusion(&profile, Vector(0, 0, 2));
    GVX::EditableProceduralSolid solid(data);
    BODY* body = GVX::KRVUtil::ProceduralSolidToKRV(&solid, nullptr, &m_events);
    ASSERT_NE(body, nullptr) << (m_events.WarningTexts().empty() ? "" : m_events.WarningTexts()[0]);
    // With half the width, 0.5, to either side, the horizontal leg covers 10.5 by 1 and the rest
    // of the vertical leg 9.5 by 1, together 20. Times the height of 2 that is 40.
    EXPECT_NEAR(KRV::testing::volume(body), 40.0, 1e-6);
    Release(body);

    // Rounded corners (gap closure 0) add arcs; an unknown value is the default, 1.
    KRV::krv_array<curve*> extended, rounded, unknown;
    ASSERT_TRUE(KRVProfileDataUtil::MakeCenterLineOutlineCurves(Ell(), Vector(0, 0, 1), 1.0, 1e-6, 1, &m_events, extended));
    ASSERT_TRUE(KRVProfileDataUtil::MakeCenterLineOutlineCurves(Ell(), Vector(0, 0, 1), 1.0, 1e-6, 0, &m_events, rounded));
    ASSERT_TRUE(KRVProfileDataUtil::MakeCenterLineOutlineCurves(Ell(), Vector(0, 0, 1), 1.0, 1e-6, 7, &m_events, unknown));
    // Just the relation is checked, not how many arcs are added.
    EXPECT_GT(rounded.size(), extended.size());
    EXPECT_EQ(unknown.size(), extended.size());
    for (auto* set : {&extended, &rounded, &unknown}) KRVProfileDataUtil::DestroyKRVCurves(*set);
}

TEST_F(CenterLineProfileTest, WiresComeBackAsCurvesInTheirOrderOrTurnedRound) {
    // The segments have lengths 1, 2 and 3, all different, so the lengths alone reveal the order
    // in which they come back.
    BODY* wire = KRV::testing::build_wire_body({KRV::position(0, 0, 0), KRV::position(1, 0, 0), KRV::position(1, 2, 0),
                                                KRV::position(4, 2, 0)},
                                               false);
    KRV::krv_array<curve*> out;
    KRV::position start, end;
    ASSERT_TRUE(KRVProfileDataUtil::WireBodyToKRVCurves(wire, true, &m_events, out, start, end));
    ASSERT_EQ(out.size(), 3u);
    // Coedges 3, 2, 1, each turned round; the ends stay the wire's own.
    double const lengths[] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Length(out[i]), lengths[i], 1e-12) << i;
    KRV::position p;
    // The lengths above show the reversed order but not the direction. The first curve starting at
    // (4,2,0), the wire's far end, shows that the curve itself was turned round.
    KRV::curve_const_xs(out[0]).evaluate(KRV::curve_const_xs(out[0]).param_range().start_pt(), p);
    EXPECT_TRUE(KRV::same_point(p, KRV::position(4, 2, 0), 1e-12));
    EXPECT_TRUE(KRV::same_point(start, KRV::position(0, 0, 0), 1e-12));
    EXPECT_TRUE(KRV::same_point(end, KRV::position(4, 2, 0), 1e-12));
    // The library curves follow the kernel's: a bounded line each.
    for (curve* c : out) {
        std::unique_ptr<GVX::GVXCurve> made(KRVProfileDataUtil::MakeGVXCurve(c, &m_events));
        ASSERT_NE(made, nullptr);
        // For a straight piece the distance between its ends equals its length, so this catches a
        // library line with wrong bounds.
        EXPECT_NEAR(KRV::distance(made->EndPoint().ToKRV(), made->StartPoint().ToKRV()), Length(c), 1e-12);
    }
    KRVProfileDataUtil::DestroyKRVCurves(out);
    // Removes the pointers to destroyed curves, and lets the later check for an empty array speak
    // for the refused calls.
    out.clear();
    EXPECT_TRUE(m_events.WarningTexts().empty());

    // Refusals: an unbounded straight, a null wire, a body of two wires.
    curve* endless = KRV::straight_xs::make(KRV::position(0, 0, 0), KRV::unit_vector(1, 0, 0));
    EXPECT_EQ(KRVProfileDataUtil::MakeGVXCurve(endless, &m_events), nullptr);
    // The refused conversion did not take the curve over, so it is still destroyed here.
    KRV::curve_xs::destroy(endless).set_checked();
    EXPECT_FALSE(KRVProfileDataUtil::WireToGVXCurves(nullptr, false, &m_events, out, start, end));
    // The gap from x = 1 to x = 5 leaves the two lines unconnected, which gives a body with two
    // wires.
    GVX::EditableCompositeCurveData two({{Line(Position(0, 0, 0), Position(1, 0, 0))},
                                        {Line(Position(5, 0, 0), Position(6, 0, 0))}});
    BODY* apart = KRVProfileDataUtil::ConvertCurveDataToKRVWireBody(&two, KRV::testing::default_stream(), &m_events,
                                                                    &m_import);
    ASSERT_NE(apart, nullptr);
    EXPECT_FALSE(KRVProfileDataUtil::WireBodyToKRVCurves(apart, false, &m_events, out, start, end));
    EXPECT_TRUE(out.empty());
    // One text per refusal, in the order of the calls. Building the two-wire body added none.
    EXPECT_EQ(m_events.WarningTexts(),
              (std::vector<std::string>{"MakeGVXCurve: KRV curve is not bounded!", "WireToGVXCurves: wire is nullptr",
                                        "WireBodyToKRVCurves: Empty or branched wire body is not expected."}));
}

TEST_F(CenterLineProfileTest, TheConverterPostsWhatTheCentreLineLacks) {
    GVX::EditableCenterLineProfileData noCurve(nullptr, 1.0);
    GVX::EditableCenterLineProfileData noThickness(Line(Position(0, 0, 0), Position(1, 0, 0)), 1.0);
    // The thickness has a value, 1.0, but its status reports failure, and the converter has to go
    // by the status.
    noThickness.SetStatus("Thickness", GVX::kDataFailure);
    GVX::EditableCenterLineProfileData fine(Line(Position(0, 0, 0), Position(1, 0, 0)), 0.5);
    // The casts give both pointers one common type, which the braced list needs for its element
    // type to be deduced.
    for (GVX::IProfileData const* p : {static_cast<GVX::IProfileData const*>(&noCurve), static_cast<GVX::IProfileData const*>(&noThickness)})
        EXPECT_TRUE(GVX::ProfileDataConversionUtil::ProfileDataToGVXCurveData(p, &m_events, 1e-6).empty());
    // Runs after the two failures with the same event sink: the good profile must still convert
    // and add no warning of its own.
    auto records = GVX::ProfileDataConversionUtil::ProfileDataToGVXCurveData(&fine, &m_events, 1e-6);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].OuterCurve, nullptr);
    EXPECT_TRUE(records[0].InnerCurves.empty());
    EXPECT_EQ(m_events.WarningTexts(), (std::vector<std::string>{"ProfileDataConverter: ICenterLineProfileData::Curve failed!",
                                                                 "ProfileDataConverter: ICenterLineProfileData::Thickness failed!"}));
    KRV::krv_array<curve*> out;
    // Empties the list so that the last comparison sees just the warning for the null profile.
    m_events.Clear();
    EXPECT_FALSE(KRVProfileDataUtil::ConvertCenterLineProfileDataToKRVCurve(nullptr, 1e-6, 1, &m_events, out));
    EXPECT_TRUE(KRVProfileDataUtil::ConvertCenterLineProfileDataToKRVCurve(&fine, 1e-6, 1, &m_events, out));
    // A straight centre line again gives two offsets and two caps.
    EXPECT_EQ(out.size(), 4u);
    KRVProfileDataUtil::DestroyKRVCurves(out);
    EXPECT_EQ(m_events.WarningTexts(),
              std::vector<std::string>{"nullptr passed to KRVProfileDataUtil::ConvertCenterLineProfileDataToKRVCurve!"});
}

}  // namespace

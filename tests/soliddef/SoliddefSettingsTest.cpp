// Settings of the solid-definition builder: defaults, and copies that stay independent.

#include <gvxkrv/SoliddefSettings.h>

#include <gtest/gtest.h>

#include <memory>

using GVX::SoliddefSettings;

// Pins the settings a caller gets without setting anything, then the value semantics of copying.
// The second test fills one object with non-default values, copies it by constructor and by
// assignment, then changes and destroys the source before reading the copies.
TEST(SoliddefSettings, DefaultsAreExactGeometryAtScaleOne) {
    SoliddefSettings s;
    EXPECT_FALSE(s.WantLumps());
    EXPECT_FALSE(s.WantShells());
    EXPECT_FALSE(s.WantApproximation());
    EXPECT_FALSE(s.WantApproximateEvaluatedGeometry());
    EXPECT_FALSE(s.WantPCurves());
    EXPECT_FALSE(s.WantUseSourcePCurves());
    EXPECT_DOUBLE_EQ(s.ScaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(s.NormalTolerance(), 0.01);
    EXPECT_DOUBLE_EQ(s.PositionTolerance(), 0.001);
}

TEST(SoliddefSettings, CopiesKeepTheirValuesWhenTheOriginalChangesOrGoes) {
    auto original = std::make_unique<SoliddefSettings>();
    original->SetWantLumps(true);
    original->SetWantShells(true);
    original->SetWantPCurves(true);
    original->SetScaleFactor(10.0);
    original->SetPositionTolerance(-1.0);  // stored as given

    SoliddefSettings copy(*original);
    SoliddefSettings assigned;
    assigned = *original;
    assigned = assigned;  // self-assignment keeps the values
    // Changed after copying: a copy sharing state with the source would now show scale 2.0 instead
    // of 10.0 and no lumps.
    original->SetScaleFactor(2.0);
    original->SetWantLumps(false);
    // Destroying the source also exposes a copy that merely points into it.
    original.reset();

    for (SoliddefSettings const* s : {&copy, &assigned}) {
        EXPECT_TRUE(s->WantLumps());
        EXPECT_TRUE(s->WantShells());
        EXPECT_TRUE(s->WantPCurves());
        EXPECT_FALSE(s->WantApproximation());
        EXPECT_DOUBLE_EQ(s->ScaleFactor(), 10.0);
        EXPECT_DOUBLE_EQ(s->PositionTolerance(), -1.0);
    }
}

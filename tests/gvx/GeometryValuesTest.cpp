/*
 * Pins down the arithmetic of the value types: tolerances, unit factors, matrices, transforms and
 * intervals. Vectors are rows that multiply from the left, so in a product a * b the operand a
 * acts first, and a transform applies its matrix, then its scale, then its translation. The
 * TransformUtil tests build on both the unit factors and this order. Values that are merely stored
 * or copied are compared exactly, while most computed ones get a tolerance.
 */
#include <gvx/Interval.h>
#include <gvx/MathUtil.h>
#include <gvx/Matrix3d.h>
#include <gvx/TransformUtil.h>
#include <gvx/Transf.h>
#include <gvx/Units.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace GVX;

constexpr double kTol = 1e-12;

// A failure in here is reported at these lines and not at the caller's, so look at the coordinate
// values to find which call failed.
void ExpectNear(Position const& a, Position const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.X(), b.X(), tol);
    EXPECT_NEAR(a.Y(), b.Y(), tol);
    EXPECT_NEAR(a.Z(), b.Z(), tol);
}

TEST(MathUtil, ToleranceConstantsAndComparisons) {
    EXPECT_EQ(MathUtil::kLINEARTOLERANCE, 1e-6);
    EXPECT_EQ(MathUtil::kANGULARTOLERANCE, 1e-8);
    EXPECT_EQ(MathUtil::kPARAMTOLERANCE, 1e-9);
    EXPECT_EQ(MathUtil::kZEROTOLERANCE, 1e-10);
    EXPECT_EQ(MathUtil::kKNOTTOLERANCE, 1e-10);
    // A tolerance of zero demands the very same double that acos(-1.0) returns.
    EXPECT_NEAR(MathUtil::kPI, std::acos(-1.0), 0.0);

    EXPECT_TRUE(MathUtil::IsEqual(1.0, 1.0 + 0.5e-10, MathUtil::kZEROTOLERANCE));
    EXPECT_FALSE(MathUtil::IsEqual(1.0, 1.0 + 2e-10, MathUtil::kZEROTOLERANCE));
    // The tolerance is a margin that must be exceeded: 1.1 is above 1.0 by 0.1, more than 0.05,
    // while 1.04 is above it by only 0.04 and does not count as greater.
    EXPECT_TRUE(MathUtil::IsGreaterThan(1.1, 1.0, 0.05));
    EXPECT_FALSE(MathUtil::IsGreaterThan(1.04, 1.0, 0.05));
    EXPECT_TRUE(MathUtil::IsLessThan(0.9, 1.0, 0.05));
    EXPECT_FALSE(MathUtil::IsLessThan(0.96, 1.0, 0.05));
    EXPECT_TRUE(MathUtil::SamePoint(Position(1, 2, 3), Position(1, 2, 3 + 5e-7), MathUtil::kLINEARTOLERANCE));
    EXPECT_FALSE(MathUtil::SamePoint(Position(1, 2, 3), Position(1, 2, 3 + 2e-6), MathUtil::kLINEARTOLERANCE));

    Vector v(3, 0, 4);
    // Normalize works in place: the length of (3, 0, 4) is 5, so x becomes 3 / 5 = 0.6. A zero
    // vector has no direction and gives false.
    EXPECT_TRUE(MathUtil::Normalize(v));
    EXPECT_NEAR(v.X(), 0.6, kTol);
    Vector zero;
    EXPECT_FALSE(MathUtil::Normalize(zero));
    // Building a unit vector from a zero vector leaves it zero instead of dividing by its length.
    EXPECT_TRUE(UnitVector(Vector()).IsZero());
    EXPECT_NEAR(UnitVector::Normalise(Vector(0, 0, 2)).Z(), 1.0, kTol);
}

TEST(UnitUtil, ScaleFactorTable) {
    struct Case { int unit; double cm; };
    // The units are given as plain numbers, so renumbering the enumeration would show here. Values
    // without a length factor of their own, such as 99 and -3, yield the neutral 1.0.
    Case const cases[] = {{0, 1.0},     {1, 0.1},      {2, 1.0},    {3, 10.0},   {4, 100.0},
                          {5, 1e5},     {6, 1e-4},     {7, 1e-7},   {8, 2.54},   {9, 30.48},
                          {10, 91.44},  {11, 160934.4}, {12, 0.00254}, {13, 1.0}, {14, 2.54e-6},
                          {16, 1.0},    {17, 1.0},     {99, 1.0},   {-3, 1.0}};
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(UnitUtil::ScaleFactorToCM(static_cast<UnitTypeEnum>(c.unit)), c.cm) << c.unit;
    EXPECT_NEAR(UnitUtil::ScaleFactorToCM(kUnitUSSurveyFoot), 30.4800609601, 1e-9);
    // The centimetre and the kernel unit are distinct units with one factor.
    EXPECT_NE(kUnitCentimetre, kUnitKernelModel);
    EXPECT_EQ(UnitUtil::ScaleFactorToCM(kUnitCentimetre), UnitUtil::ScaleFactorToCM(kUnitKernelModel));
    EXPECT_TRUE(UnitUtil::IsLengthUnit(kUnitKernelModel));
    EXPECT_FALSE(UnitUtil::IsLengthUnit(kUnitNone));
    EXPECT_TRUE(UnitUtil::IsAngleUnit(kUnitDegree));
    EXPECT_NEAR(UnitUtil::ScaleFactorToRadian(kUnitDegree) * 180.0, MathUtil::kPI, kTol);
}

// Every unit of the enumeration: its kind and both factors, so that a unit moved
// between the length and angle tables, or a wrong factor, shows.
TEST(UnitUtil, EveryUnitKindAndFactor) {
    // A factor of 1.0 can mean a real unit or one that does not apply: the centimetre and the
    // radian both have 1.0 as their cm factor. The two kind flags are therefore checked beside the
    // factors.
    struct Case { UnitTypeEnum unit; bool length; bool angle; double cm; double radian; };
    double const pi = MathUtil::kPI;
    Case const cases[] = {
        {kUnitNone, false, false, 1.0, 1.0},          {kUnitMillimetre, true, false, 0.1, 1.0},
        {kUnitCentimetre, true, false, 1.0, 1.0},     {kUnitDecimetre, true, false, 10.0, 1.0},
        {kUnitMetre, true, false, 100.0, 1.0},        {kUnitKilometre, true, false, 1e5, 1.0},
        {kUnitMicrometre, true, false, 1e-4, 1.0},    {kUnitNanometre, true, false, 1e-7, 1.0},
        {kUnitInch, true, false, 2.54, 1.0},          {kUnitFoot, true, false, 30.48, 1.0},
        {kUnitYard, true, false, 91.44, 1.0},         {kUnitMile, true, false, 160934.4, 1.0},
        {kUnitMil, true, false, 0.00254, 1.0},        {kUnitKernelModel, true, false, 1.0, 1.0},
        {kUnitMicroinch, true, false, 2.54e-6, 1.0},  {kUnitUSSurveyFoot, true, false, 120000.0 / 3937.0, 1.0},
        {kUnitRadian, false, true, 1.0, 1.0},         {kUnitDegree, false, true, 1.0, pi / 180.0},
        {kUnitGradian, false, true, 1.0, pi / 200.0}, {static_cast<UnitTypeEnum>(19), false, false, 1.0, 1.0},
        {static_cast<UnitTypeEnum>(-1), false, false, 1.0, 1.0}};
    for (Case const& c : cases) {
        // Adds the unit's number to any failure in this pass, since the checks below do not name
        // it.
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_EQ(UnitUtil::IsLengthUnit(c.unit), c.length);
        EXPECT_EQ(UnitUtil::IsAngleUnit(c.unit), c.angle);
        EXPECT_DOUBLE_EQ(UnitUtil::ScaleFactorToCM(c.unit), c.cm);
        EXPECT_DOUBLE_EQ(UnitUtil::ScaleFactorToRadian(c.unit), c.radian);
    }
    // A right angle in each angle unit.
    EXPECT_NEAR(90.0 * UnitUtil::ScaleFactorToRadian(kUnitDegree), pi / 2.0, kTol);
    EXPECT_NEAR(100.0 * UnitUtil::ScaleFactorToRadian(kUnitGradian), pi / 2.0, kTol);
}

TEST(Matrix, RowsReflectionAndInverse) {
    Matrix const m(Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 10));
    EXPECT_EQ(m.Row(1), Vector(4, 5, 6));
    EXPECT_EQ(m.Column(2), Vector(3, 6, 10));
    // A row index past the last one, 2, gives a zero vector.
    EXPECT_EQ(m.Row(3), Vector());
    // Expanding along the first row: 1 * (50 - 48) - 2 * (40 - 42) + 3 * (32 - 35) = 2 + 4 - 9 =
    // -3.
    EXPECT_NEAR(m.Determinant(), -3.0, kTol);
    bool ok = false;
    Matrix const inv = m.Inverse(ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE((m * inv).IsIdentity(1e-12));
    Matrix const singular(Vector(1, 2, 3), Vector(2, 4, 6), Vector(0, 0, 1));
    // The second row is twice the first, so there is no inverse. The flag is still true from the
    // call above, so Inverse has to clear it itself.
    singular.Inverse(ok);
    EXPECT_FALSE(ok);

    // The mirror with normal (1, -1, 0) exchanges the first two coordinates.
    Matrix const mirror = Matrix::Reflection(Vector(1, -1, 0));
    // The normal was passed with length sqrt(2), so Reflection must allow for its length;
    // otherwise the image would not be a plain exchange of coordinates.
    Vector const image = Vector(1, 2, 3) * mirror;
    EXPECT_NEAR(image.X(), 2.0, kTol);
    EXPECT_NEAR(image.Y(), 1.0, kTol);
    EXPECT_NEAR(image.Z(), 3.0, kTol);
    EXPECT_NEAR(mirror.Determinant(), -1.0, kTol);
}

TEST(Transf, KeepsItsPartsAndAppliesThem) {
    Matrix const rot = Matrix::Rotation(Vector(0, 0, 1), MathUtil::kPI / 2);
    // The three flags stand for rotate, reflect and shear, in that order. They are passed in
    // beside the matrix, so the caller must keep them in agreement with it.
    Transf const t(rot, Vector(1, 2, 3), 2.0, true, false, false);
    EXPECT_EQ(t.Affine(), rot);
    EXPECT_EQ(t.Translation(), Vector(1, 2, 3));
    EXPECT_EQ(t.Scaling(), 2.0);
    EXPECT_TRUE(t.Rotate());
    EXPECT_FALSE(t.Reflect());
    EXPECT_FALSE(t.Shear());
    // The x axis turns into the y axis, is doubled, then moved.
    ExpectNear(t.Apply(Position(1, 0, 0)), Position(1, 4, 3));
    // A vector is a direction, so it takes the turn and the scale but not the translation: (1, 0,
    // 0) becomes (0, 2, 0), where the position above became (1, 4, 3).
    Vector const v = Vector(1, 0, 0) * t;
    EXPECT_NEAR(v.Y(), 2.0, kTol);
    EXPECT_NEAR(v.X(), 0.0, kTol);

    Position p(1, 0, 0);
    p *= t;
    ExpectNear(p, Position(1, 4, 3));

    bool ok = false;
    Transf const inv = t.Inverse(ok);
    ASSERT_TRUE(ok);
    // Undone in reverse order: taking away (1, 2, 3) leaves (0, 2, 0), halving gives (0, 1, 0),
    // and turning back gives (1, 0, 0).
    ExpectNear(inv.Apply(Position(1, 4, 3)), Position(1, 0, 0));
    EXPECT_TRUE((t * inv).IsIdentity());
    // The matrix is the identity here, so the zero scale alone prevents the inverse. As the flag
    // is still true from before, it must be written on failure too.
    Transf(Matrix(), Vector(), 0.0, false, false, false).Inverse(ok);
    EXPECT_FALSE(ok);
}

TEST(Transf, CompositionAppliesTheFirstOperandFirst) {
    Transf const move = Transf::MakeTranslation(Vector(10, 0, 0));
    Transf const scale = Transf::MakeScaling(2.0);
    // Moving first gives (1 + 10) * 2 = 22; scaling first, in the next line, gives 1 * 2 + 10 =
    // 12.
    ExpectNear((move * scale).Apply(Position(1, 0, 0)), Position(22, 0, 0));
    ExpectNear((scale * move).Apply(Position(1, 0, 0)), Position(12, 0, 0));

    Transf t = move;
    t *= scale;
    EXPECT_EQ(t.Scaling(), 2.0);
    // The second operand also scales the translation gathered so far: 10 * 2 = 20.
    EXPECT_EQ(t.Translation(), Vector(20, 0, 0));
    EXPECT_FALSE(t.Rotate());

    Transf const mirror = Transf::RestoreTransf(Matrix::Reflection(Vector(0, 1, 0)), Vector(), 1.0, true, true, false);
    Transf const twice = mirror * mirror;
    EXPECT_TRUE(twice.IsIdentity());
    // Two reflections cancel, so the flag has to toggle; merely joining the flags of both operands
    // would leave it set.
    EXPECT_FALSE(twice.Reflect());
    Transf const sheared = Transf(Matrix(Vector(1, 0.5, 0), Vector(0, 1, 0), Vector(0, 0, 1)), Vector(), 1, true,
                                  false, true) * mirror;
    // Shear, by contrast, carries over from one operand alone, and the single reflection of the
    // other operand stays set beside it.
    EXPECT_TRUE(sheared.Shear());
    EXPECT_TRUE(sheared.Reflect());
}

TEST(Transf, CoordinateTransfMapsTheLocalFrame) {
    // The second axis is not square to the first. Removing its part along (0, 1, 0) leaves the
    // direction (-1, 0, 0), so local (0, 1, 0) lands at (1, 1, 1) + (-1, 0, 0) = (0, 1, 1).
    Transf const t = Transf::CoordinateTransf(Position(1, 1, 1), UnitVector(0, 1, 0), UnitVector(-1, 0.5, 0));
    ExpectNear(t.Apply(Position(0, 0, 0)), Position(1, 1, 1));
    ExpectNear(t.Apply(Position(1, 0, 0)), Position(1, 2, 1));
    ExpectNear(t.Apply(Position(0, 1, 0)), Position(0, 1, 1));  // y made orthogonal to x
    ExpectNear(t.Apply(Position(0, 0, 1)), Position(1, 1, 2));  // z = x cross y
    EXPECT_FALSE(t.Reflect());
    // Parallel axes give the translation alone.
    Transf const flat = Transf::CoordinateTransf(Position(1, 0, 0), UnitVector(1, 0, 0), UnitVector(2, 0, 0));
    EXPECT_TRUE(flat.Affine().IsIdentity(0.0));
    EXPECT_EQ(flat.Translation(), Vector(1, 0, 0));
}

TEST(Matrix3d, HoldsATransformOrNone) {
    Matrix3d const none;
    // An empty Matrix3d holds a null pointer and stands for the identity; callers must test the
    // pointer before they use it.
    EXPECT_EQ(none.GVXTransf(), nullptr);
    EXPECT_TRUE(none.IsIdentity());
    EXPECT_EQ(none.Element(3, 3), 1.0);
    EXPECT_EQ(none.Element(0, 1), 0.0);

    Matrix3d const placed(Transf(Matrix(), Vector(5, 6, 7), 3.0, false, false, false));
    ASSERT_NE(placed.GVXTransf(), nullptr);
    EXPECT_FALSE(placed.IsIdentity());
    // The elements show the scale already multiplied in: 1 * 3 = 3 on the diagonal. The
    // translation sits in row 3, so (3, 1) is its y value, 6. Row 4 is out of range and reads as
    // 0.
    EXPECT_EQ(placed.Element(0, 0), 3.0);
    EXPECT_EQ(placed.Element(3, 1), 6.0);
    EXPECT_EQ(placed.Element(4, 0), 0.0);

    Matrix3d copy = placed;
    ASSERT_NE(copy.GVXTransf(), nullptr);
    // A copy gets a transform of its own, equal in value but at another address, so neither object
    // depends on the other's lifetime.
    EXPECT_NE(copy.GVXTransf(), placed.GVXTransf());
    EXPECT_EQ(copy, placed);
    Matrix3d moved = std::move(copy);
    EXPECT_EQ(moved, placed);
    EXPECT_NE(moved, none);
    // Equality goes by meaning: a held identity equals an empty matrix.
    EXPECT_EQ(Matrix3d(Transf()), none);
    EXPECT_TRUE(Matrix3d(Transf()).IsIdentity());
}

TEST(TransformUtil, UnitScaleTransformScalesAfterThePlacement) {
    Matrix3d const none;
    // Millimetres to the kernel unit: a pure scale of 0.1.
    Matrix3d const s = TransformUtil::UnitScaleTransform(none, kUnitMillimetre, kUnitKernelModel);
    ASSERT_NE(s.GVXTransf(), nullptr);
    EXPECT_DOUBLE_EQ(s.GVXTransf()->Scaling(), 0.1);
    ExpectNear(s.GVXTransf()->Apply(Position(10, 20, 30)), Position(1, 2, 3));
    // Equal factors change nothing: no transform is made.
    EXPECT_EQ(TransformUtil::UnitScaleTransform(none, kUnitKernelModel, kUnitKernelModel).GVXTransf(), nullptr);
    // The two units differ as enumerators but share one factor, so the factors must be compared
    // and not the unit values.
    EXPECT_EQ(TransformUtil::UnitScaleTransform(none, kUnitCentimetre, kUnitKernelModel).GVXTransf(), nullptr);
    EXPECT_EQ(TransformUtil::UnitScaleTransform(nullptr, kUnitNone, kUnitKernelModel).GVXTransf(), nullptr);

    Matrix3d const placed(Transf::MakeTranslation(Vector(100, 0, 0)));
    Matrix3d const r = TransformUtil::UnitScaleTransform(&placed, kUnitMetre, kUnitKernelModel);
    ASSERT_NE(r.GVXTransf(), nullptr);
    // The placement comes first: (1 + 100) * 100 = 10100. Scaling before it would give 1 * 100 +
    // 100 = 200.
    ExpectNear(r.GVXTransf()->Apply(Position(1, 0, 0)), Position(10100, 0, 0));
}

TEST(TransformUtil, UnitScaleTranslateScalesOnlyTheTranslation) {
    Matrix const rot = Matrix::Rotation(Vector(0, 0, 1), 0.3);
    Matrix3d const placed(Transf(rot, Vector(10, 20, 0), 2.0, true, false, false));
    Matrix3d const r = TransformUtil::UnitScaleTranslate(&placed, kUnitMillimetre, kUnitKernelModel);
    ASSERT_NE(r.GVXTransf(), nullptr);
    EXPECT_EQ(r.GVXTransf()->Affine(), rot);
    EXPECT_EQ(r.GVXTransf()->Scaling(), 2.0);
    // Only the translation is converted, 10 * 0.1 = 1 and 20 * 0.1 = 2; the placement's own scale
    // of 2 stays, because the geometry itself is expected to be rescaled separately.
    EXPECT_NEAR(r.GVXTransf()->Translation().X(), 1.0, kTol);
    EXPECT_NEAR(r.GVXTransf()->Translation().Y(), 2.0, kTol);
    EXPECT_TRUE(r.GVXTransf()->Rotate());
    // Geometry rescaled first and then placed lands where the placed geometry lands, rescaled.
    Position const local(3, 4, 5);
    Position const expected = placed.GVXTransf()->Apply(local) ;
    ExpectNear(r.GVXTransf()->Apply(Position(0.3, 0.4, 0.5)),
               Position(expected.X() * 0.1, expected.Y() * 0.1, expected.Z() * 0.1));

    // Without a placement there is no translation to convert, so the result is empty although the
    // units differ. UnitScaleTransform returns a pure scale in the same case.
    EXPECT_EQ(TransformUtil::UnitScaleTranslate(nullptr, kUnitMillimetre, kUnitKernelModel).GVXTransf(), nullptr);
    Matrix3d const none;
    EXPECT_EQ(TransformUtil::UnitScaleTranslate(&none, kUnitMillimetre, kUnitKernelModel).GVXTransf(), nullptr);
    EXPECT_EQ(TransformUtil::UnitScaleTranslate(&placed, kUnitInch, kUnitInch), placed);
}

TEST(TransformUtil, ConcatenateTransformsInOrder) {
    Matrix3d const move(Transf::MakeTranslation(Vector(1, 0, 0)));
    Matrix3d const scale(Transf::MakeScaling(10.0));
    Matrix3d const none;
    Matrix3d const ms = TransformUtil::ConcatenateTransforms(&move, &scale);
    // The first argument acts first: (0 + 1) * 10 = 10. With the arguments exchanged, below, it is
    // 0 * 10 + 1 = 1.
    ExpectNear(ms.GVXTransf()->Apply(Position(0, 0, 0)), Position(10, 0, 0));
    Matrix3d const sm = TransformUtil::ConcatenateTransforms(scale, move);
    ExpectNear(sm.GVXTransf()->Apply(Position(0, 0, 0)), Position(1, 0, 0));
    // A null pointer and an empty matrix are treated alike: two of them give an empty result, and
    // one of them leaves the other operand unchanged.
    EXPECT_EQ(TransformUtil::ConcatenateTransforms(&none, nullptr).GVXTransf(), nullptr);
    EXPECT_EQ(TransformUtil::ConcatenateTransforms(&none, &move), move);
    EXPECT_EQ(TransformUtil::ConcatenateTransforms(&scale, nullptr), scale);
}

TEST(Interval, ConstructorsKeepTheEndsOfTheirType) {
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        Interval interval;
        Interval::IntervalTypeEnum type;
        double start, end;
        bool hasStart, hasEnd;
    };
    // The type decides which of the given numbers survive. Start-only with 1 and 9 drops the 9 and
    // ends at infinity, unbounded drops both, and a single number goes to the end that the type
    // has. The kind kIntervalOther keeps both ends even in falling order, 3 to -1.
    Case const cases[] = {
        {Interval(Interval::kIntervalFinite, 1.0, 2.0), Interval::kIntervalFinite, 1.0, 2.0, true, true},
        {Interval(Interval::kIntervalOther, 3.0, -1.0), Interval::kIntervalOther, 3.0, -1.0, true, true},
        {Interval(Interval::kIntervalStartOnly, 4.0), Interval::kIntervalStartOnly, 4.0, inf, true, false},
        {Interval(Interval::kIntervalEndOnly, 5.0), Interval::kIntervalEndOnly, -inf, 5.0, false, true},
        {Interval(Interval::kIntervalStartOnly, 1.0, 9.0), Interval::kIntervalStartOnly, 1.0, inf, true, false},
        {Interval(Interval::kIntervalUnbounded, 1.0, 2.0), Interval::kIntervalUnbounded, -inf, inf, false, false},
        {Interval(Interval::kIntervalUnbounded), Interval::kIntervalUnbounded, -inf, inf, false, false},
        {Interval(), Interval::kIntervalUnbounded, -inf, inf, false, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.interval.Type(), c.type);
        EXPECT_EQ(c.interval.StartPt(), c.start);
        EXPECT_EQ(c.interval.EndPt(), c.end);
        EXPECT_EQ(c.interval.HasStart(), c.hasStart);
        EXPECT_EQ(c.interval.HasEnd(), c.hasEnd);
    }
    EXPECT_EQ(Interval(Interval::kIntervalFinite, 1.0, 3.5).Length(), 2.5);
    // The missing start counts as minus infinity, so the length is infinite.
    EXPECT_EQ(Interval(Interval::kIntervalEndOnly, 1.0).Length(), inf);

    // The first interval is the u range and the second the v range; each keeps its own type, so
    // one direction can be bounded while the other is open.
    ParameterBox const box(Interval(Interval::kIntervalFinite, 0, 1), Interval(Interval::kIntervalStartOnly, 2));
    EXPECT_EQ(box.URange().EndPt(), 1.0);
    EXPECT_EQ(box.VRange().Type(), Interval::kIntervalStartOnly);
    EXPECT_EQ(box.VRange().StartPt(), 2.0);
}

}  // namespace

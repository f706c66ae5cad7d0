// Procedural and profile data: visitor dispatch by kind, editable getters and their controls.
#include <gvx/EditableProceduralData.h>
#include <gvx/EditableProfileData.h>
#include <gvx/KRVConversionSettings.h>
#include <gvx/ProceduralBodyDataVisitor.h>
#include <gvx/ProfileDataVisitor.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GVX;

// Records the kind of every profile Visit; the two kinds it leaves to the base are not recorded.
struct ProfileKindRecorder : ProfileDataVisitor {
    // Names are kept in arrival order, so a test can check the sequence of visits as well as the
    // kinds.
    std::vector<std::string> kinds;
    void Visit(ICurveBoundedProfileData const*) override { kinds.push_back("curve-bounded"); }
    void Visit(ICurveBoundedProfileWithVoidsData const*) override { kinds.push_back("with-voids"); }
    // Pushes its own name before walking the components, so a composite is listed ahead of its
    // parts. Each component goes back through Accept on this same recorder, so one vector collects
    // the whole tree, nested composites included.
    void Visit(ICompositeProfileData const* p) override {
        kinds.push_back("composite");
        std::size_t n = 0;
        p->NumberOfComponentProfiles(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Reset to null on each pass, so a component that yields no pointer is skipped instead
            // of visiting the previous one again.
            IProfileData const* c = nullptr;
            if (p->ComponentProfileAt(i, c) == kDataSuccess && c) c->Accept(*this);
        }
    }
    void Visit(IDerivedProfileData const*) override { kinds.push_back("derived"); }
};

// Kinds without an override here fall to the base class and leave no entry in kinds.
struct ProceduralKindRecorder : ProceduralBodyDataVisitor {
    std::vector<std::string> kinds;
    void Visit(IExtrudedAreaSolidData const*) override { kinds.push_back("extruded"); }
    void Visit(IGenericProceduralSolidData const*) override { kinds.push_back("generic"); }
};

TEST(ProceduralDataTest, ProfilesReachTheVisitOfTheirKind) {
    EditableCurveBoundedProfileData bounded;
    EditableCurveBoundedProfileWithVoidsData voids;
    EditableDerivedProfileData derived(&bounded);
    EditableOpenCrossProfileData openCross(nullptr);
    EditableGenericProfileData generic(nullptr);
    // The components are passed by address, so they are declared first and outlive the composite.
    EditableCompositeProfileData composite({&bounded, &openCross, &voids, &derived, &generic});

    ProfileKindRecorder recorder;
    composite.Accept(recorder);
    // Six profiles are involved but four names appear: openCross and generic reach Visits that the
    // recorder does not override.
    EXPECT_EQ(recorder.kinds,
              (std::vector<std::string>{"composite", "curve-bounded", "with-voids", "derived"}));
}

TEST(ProceduralDataTest, ProceduralKindsReachTheirVisitOrTheDefault) {
    EditableExtrudedAreaSolidData extruded;
    EditableGenericProceduralSolidData generic;
    EditableSectionedSolidData sectioned;
    ProceduralKindRecorder recorder;
    // The sectioned solid sits in the middle, so the list also shows that a kind left to the
    // default does not disturb the one after it.
    for (IProceduralBodyData const* d : std::vector<IProceduralBodyData const*>{&extruded, &sectioned, &generic})
        d->AcceptVisitor(&recorder);
    extruded.AcceptVisitor(nullptr);  // a null visitor is ignored
    EXPECT_EQ(recorder.kinds, (std::vector<std::string>{"extruded", "generic"}));
    // One call comes from the loop and one from the null visitor, so a call that dispatches
    // nothing is still counted.
    EXPECT_EQ(extruded.CallCount("AcceptVisitor"), 2);
}

TEST(ProceduralDataTest, GettersAnswerTheirValuesOrTheProgrammedStatus) {
    EditableCurveBoundedProfileData profile;
    EditableExtrudedAreaSolidData data;
    data.SetSweptArea(&profile);
    data.SetExtrusionVector(Vector(0, 0, 4));
    data.SetTransform(Matrix3d(Transf::MakeTranslation(Vector(1, 2, 3))));

    IProfileData const* area = nullptr;
    Vector v;
    Matrix3d m;
    EXPECT_EQ(data.SweptArea(area), kDataSuccess);
    EXPECT_EQ(area, &profile);
    EXPECT_EQ(data.ExtrusionVector(v), kDataSuccess);
    EXPECT_DOUBLE_EQ(v.Z(), 4.0);
    EXPECT_EQ(data.Transform(m), kDataSuccess);
    // ASSERT stops the test here on null, because the next line dereferences the pointer.
    ASSERT_NE(m.GVXTransf(), nullptr);
    EXPECT_DOUBLE_EQ(m.GVXTransf()->Translation().Y(), 2.0);

    data.SetStatus("ExtrusionVector", kDataFailure);
    // The sevens are a marker: a getter programmed to fail must leave its output argument as it
    // was.
    Vector untouched(7, 7, 7);
    EXPECT_EQ(data.ExtrusionVector(untouched), kDataFailure);
    EXPECT_DOUBLE_EQ(untouched.X(), 7.0);
    // The log holds getter calls in order, including the one that failed; the setters leave no
    // entry.
    EXPECT_EQ(data.CallLog(), (std::vector<std::string>{"SweptArea", "ExtrusionVector", "Transform", "ExtrusionVector"}));

    EditableCompositeProfileData composite({&profile, &profile, &profile});
    // The suffix limits the status to one zero-based index: index 0 still succeeds and index 1
    // fails. Index 3 is one past the last of three components, so it gets the range status
    // instead.
    composite.SetStatus("ComponentProfileAt#1", kDataFailure);
    IProfileData const* c = nullptr;
    EXPECT_EQ(composite.ComponentProfileAt(0, c), kDataSuccess);
    EXPECT_EQ(composite.ComponentProfileAt(1, c), kDataFailure);
    EXPECT_EQ(composite.ComponentProfileAt(3, c), kDataIndexOutOfRange);
}

TEST(ProceduralDataTest, SolidAnswersUnitAndToleranceOnlyWhenSpecified) {
    EditableProceduralSolid solid;
    // Starts at a value other than the 13 set below, so a getter that reports success without
    // writing would be caught.
    UnitTypeEnum unit = static_cast<UnitTypeEnum>(0);
    double tol = 0.0;
    EXPECT_EQ(solid.LengthUnit(unit), kValueNotSpecified);
    EXPECT_EQ(solid.Tolerance(tol), kValueNotSpecified);
    solid.SetLengthUnit(static_cast<UnitTypeEnum>(13));
    solid.SetTolerance(0.001);
    EXPECT_EQ(solid.LengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, static_cast<UnitTypeEnum>(13));
    EXPECT_EQ(solid.Tolerance(tol), kValueSpecified);
    EXPECT_DOUBLE_EQ(tol, 0.001);

    std::unique_ptr<KRVConversionSettings> settings = std::make_unique<EditableKRVConversionSettings>();
    EXPECT_FALSE(settings->WantSplitCompositeAndPolylineCurvesForProceduralGeometry());
    // The setter belongs to the editable class, while the getter is checked through the base
    // pointer. The downcast is valid because the object was created as that editable type.
    static_cast<EditableKRVConversionSettings&>(*settings).SetWantSplitCompositeAndPolylineCurvesForProceduralGeometry(true);
    EXPECT_TRUE(settings->WantSplitCompositeAndPolylineCurvesForProceduralGeometry());
}

}  // namespace

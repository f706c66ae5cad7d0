// Sectioned surfaces to kernel bodies: the entries' null answers for what gives no body,
// the visitor slots of the sectioned kinds, and the converter's hand-off, unit and tolerance through its brep.
#include "ProceduralData.h"

#include <string>
#include <vector>
#include "ProceduralFixture.h"

#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/Exception.h>
#include <gvx/ISectionedSurfaceData.h>
#include <gvx/MathUtil.h>
#include <krv/entity.h>

#include "procedural/KRVSectionedSurfaceConverter.h"

namespace {

using GVX::DataReturnCodeEnum;
using GVX::kDataNotProvided;

// Sectioned surfaces without sections: only their kind matters here.
template <class Kind>
class EmptySectioned : public Kind {
public:
    EmptySectioned() : Kind(nullptr) {}
    // None of these getters writes its output argument, so a caller has to go by the return code
    // and must not read the value.
    DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return kDataNotProvided; }
    DataReturnCodeEnum NumberOfCrossSections(std::size_t&) const override { return kDataNotProvided; }
    DataReturnCodeEnum CrossSectionAt(std::size_t, GVX::IProfileData const*&) const override {
        return kDataNotProvided;
    }
    DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t&) const override { return kDataNotProvided; }
    DataReturnCodeEnum CrossSectionPositionAt(std::size_t, GVX::Matrix3d&) const override { return kDataNotProvided; }
};
// The two concrete kinds differ only in their interface and in the path they are asked for, a
// directrix here and a spine below.
class Sectioned : public EmptySectioned<GVX::ISectionedSurfaceData> {
public:
    DataReturnCodeEnum Directrix(GVX::ICurveData const*&) const override { return kDataNotProvided; }
};
class SectionedSpine : public EmptySectioned<GVX::ISectionedSpineSurfaceData> {
public:
    DataReturnCodeEnum Spine(GVX::ISpineData const*&) const override { return kDataNotProvided; }
};

// A converter whose sectioned visit adds a 1 x 2 x 3 block and places the results, as
// a lofting worker does; it may throw after adding.
class BlockPerSurface : public GVX::KRVSectionedSurfaceConverter {
public:
    using KRVSectionedSurfaceConverter::KRVSectionedSurfaceConverter;
    using KRVSectionedSurfaceConverter::Visit;
    // The order matters to the tests: the body is handed over first, then the exception may come,
    // and only then are the results placed and the tolerance read.
    void Visit(GVX::ISectionedSurfaceData* data) override {
        seen.push_back(data);
        BODY* block = nullptr;
        EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 2, 3), block).ok());
        // From here on the converter is responsible for the block. The exception test relies on
        // this, as nothing else would release it.
        AddResultBody(block, {});
        if (throwAfterAdding) throw GVX::KRVException();
        // The default matrix moves and scales nothing, so any change of volume that a test sees
        // comes from the unit of the brep.
        ApplyTransform(GVX::Matrix3d());
        // The value is stored during the visit so that the test can compare it once Convert() has
        // returned.
        tolerance = GetLinearTolerance();
    }
    std::vector<GVX::ISectionedSurfaceData*> seen;
    bool throwAfterAdding = false;
    double tolerance = 0;
};

class KRVSectionedSurfaceConverterTest : public ProceduralTest {};

TEST_F(KRVSectionedSurfaceConverterTest, EntriesAnswerNullAndLeaveNothingBehind) {
    ProceduralData::BrepSolid brep(nullptr);
    Sectioned sectioned;
    SectionedSpine spine;
    // Both baselines are taken after the brep and the surfaces exist, so only leftovers of the
    // calls below can change them.
    std::size_t streams = KRV::testing::live_stream_count();
    std::size_t entities = KRV::testing::live_entity_count();
    using GVX::ProceduralSolidConversionUtil;
    // The cast selects the overload, since a bare nullptr would fit more than one of them.
    EXPECT_EQ(ProceduralSolidConversionUtil::SectionedSurfaceToKRV(&brep, static_cast<GVX::ISurfaceData*>(nullptr),
                                                                   nullptr, &m_events),
              nullptr);
    EXPECT_EQ(ProceduralSolidConversionUtil::SectionedSurfaceToKRV(
                  &brep, static_cast<GVX::ISectionedSurfaceData const*>(nullptr), nullptr, &m_events),
              nullptr);
    // Surfaces without cross sections give nothing, each after its warning; a null brep is accepted.
    EXPECT_EQ(ProceduralSolidConversionUtil::SectionedSurfaceToKRV(
                  nullptr, static_cast<GVX::ISectionedSurfaceData const*>(&sectioned), nullptr, &m_events),
              nullptr);
    EXPECT_EQ(ProceduralSolidConversionUtil::SectionedSurfaceToKRV(&brep, &spine, nullptr, &m_events), nullptr);
    std::string const refused = "KRVProceduralSolidConverter: ISectionedSolidHorizontalData::NumberOfCrossSections failed.";
    // Both kinds post the same text. Comparing the full list also shows that the two null surfaces
    // above were passed over without a warning.
    EXPECT_EQ(m_events.WarningTexts(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(KRV::testing::live_stream_count(), streams);
    EXPECT_EQ(KRV::testing::live_entity_count(), entities);
    // The default stream has to be the caller's again, even though no call gave a body.
    EXPECT_EQ(KRV::testing::default_stream(), m_caller);
}

TEST_F(KRVSectionedSurfaceConverterTest, EachSectionedKindReachesItsOwnVisitorSlot) {
    // The using declaration is needed because overriding two Visit overloads would otherwise hide
    // the remaining ones of the base class.
    struct Recorder : GVX::SurfaceDataVisitor {
        using SurfaceDataVisitor::Visit;
        void Visit(GVX::ISectionedSurfaceData*) override { seen += "sectioned "; }
        void Visit(GVX::ISectionedSpineSurfaceData*) override { seen += "spine "; }
        std::string seen;
    } recorder;
    Sectioned sectioned;
    SectionedSpine spine;
    GVX::ISurfaceData* surfaces[] = {&spine, &sectioned};
    // The call goes through the common base pointer, so only the object's own AcceptVisitor can
    // pick the slot. The recorded words show a wrong slot, a double visit or a changed order.
    for (GVX::ISurfaceData* s : surfaces) s->AcceptVisitor(&recorder);
    EXPECT_EQ(recorder.seen, "spine sectioned ");
}

TEST_F(KRVSectionedSurfaceConverterTest, VisitsHandTheirBodiesOverInTheBrepsUnit) {
    struct unit_case {
        char const* name;
        bool withBrep;
        std::optional<GVX::UnitTypeEnum> unit;
        // The block measures 1 * 2 * 3 = 6. In millimetres each length shrinks to a tenth in the
        // kernel unit, so the volume becomes 6 * 0.001 = 6e-3. The kernel's own unit and a missing
        // unit leave it at 6.
        double volume;  // in the kernel body unit
        double tolerance;
    };
    unit_case cases[] = {
        {"millimetres", true, GVX::kUnitMillimetre, 6e-3, 0.01},
        {"kernel unit", true, GVX::kUnitKernelModel, 6.0, 0.01},
        {"unit not specified", true, std::nullopt, 6.0, 0.01},
        {"no brep", false, GVX::kUnitMillimetre, 6.0, GVX::MathUtil::kLINEARTOLERANCE},
    };
    for (unit_case const& k : cases) {
        SCOPED_TRACE(k.name);
        ProceduralData::BrepSolid brep(nullptr);
        brep.SetLengthUnit(k.unit);
        brep.SetLinearTolerance(0.01);
        Sectioned sectioned;
        // In the last case the brep still exists and is set to millimetres, but the converter gets
        // null. It must then keep the volume of 6 and fall back to the library's default
        // tolerance.
        BlockPerSurface converter(k.withBrep ? &brep : nullptr, &sectioned, nullptr, &m_events);
        EXPECT_EQ(converter.SourceBrep(), k.withBrep ? &brep : nullptr);
        GVX::ProceduralResult r = converter.Convert();
        // One entry with the same address means that the surface was visited exactly once. This
        // and the next check stop the test before r[0] is read from an empty result.
        ASSERT_EQ(converter.seen, std::vector<GVX::ISectionedSurfaceData*>{&sectioned});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_TRUE(r[0].second.empty());
        EXPECT_TRUE(AloneInNewStream(r[0].first));
        // The permitted error scales with the volume, 6e-12 for the millimetre case and 6e-9 for
        // the others, so the small body is tested as strictly as the large ones.
        EXPECT_NEAR(KRV::testing::volume(r[0].first), k.volume, 1e-9 * k.volume);
        EXPECT_DOUBLE_EQ(converter.tolerance, k.tolerance);
        EXPECT_EQ(KRV::testing::default_stream(), m_caller);
        // The results belong to the test, which releases each one before the next case starts.
        Release(r[0].first);
    }
}

TEST_F(KRVSectionedSurfaceConverterTest, AnExceptionLeavesNoBodyBehind) {
    std::size_t entities = KRV::testing::live_entity_count();
    Sectioned sectioned;
    {
        // The inner block ends the converter's life before the entities are counted. Counted
        // inside it, the block might still be there.
        BlockPerSurface converter(nullptr, &sectioned, nullptr, &m_events);
        converter.throwAfterAdding = true;
        // Convert() must let the exception through to its caller and not turn it into an empty
        // result.
        EXPECT_THROW(converter.Convert(), GVX::KRVException);
    }
    // The body added before the throw was the converter's: released with it.
    EXPECT_EQ(KRV::testing::live_entity_count(), entities);
    // The switch back to the caller's stream has to happen on the exception path as well.
    EXPECT_EQ(KRV::testing::default_stream(), m_caller);
}

}  // namespace

// Model files: extensions by format, unit conversion through a scaled copy, version
// fallback, and every failure closing the file and clearing the copy.
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gvx/Units.h>
#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/attributes.h>
#include <krv/entity.h>
#include <krv/modeler.h>
#include <krv/save_restore.h>
#include <krv/testing_geometry.h>

#include "KernelTestFixture.h"
#include "support/RecordingEventManager.h"

namespace {

using GVX::KRVUtil;
using GVX::UnitTypeEnum;
using GVXTest::RecordingEventManager;

// SaveToKRVFile's warning is compared with this text by equality, so a change of wording or
// punctuation there has to be made here as well.
constexpr char const* kTextWarning =
    "KRVUtil::SaveToKRVFile: The output file extension does not correspond to bAsText flag value. Use *.kvt or "
    "*.zkt extension when bAsText flag is set to true!";
constexpr char const* kBinaryWarning =
    "KRVUtil::SaveToKRVFile: The output file extension does not correspond to bAsText flag value. Use *.kvb or "
    "*.zkb extension when bAsText flag is set to false!";

// Gives each test a scratch directory and a history stream of its own. The stream is the kernel's
// default while the test runs, which is why entity counts on m_stream can show whether a save left
// anything behind.
class KRVUtilFilesTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // The process id keeps test processes that run side by side apart. Tests within one
        // process reuse the same path, which works because TearDown removes the whole directory.
        m_dir = std::filesystem::temp_directory_path() / ("gvx_files_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        ZKI_HISTORY::create(m_stream);
        ZKI_HISTORY::set_default(m_stream);
    }
    void TearDown() override {
        // The default is unset before the stream is cleared, so the kernel does not keep a cleared
        // stream as its default. The base fixture goes last, mirroring SetUp.
        ZKI_HISTORY::set_default(nullptr);
        ZKI_HISTORY::clear(m_stream, true);
        std::filesystem::remove_all(m_dir);
        KernelTest::TearDown();
    }
    GVX::UTF8String Path(char const* name) const { return GVX::UTF8String((m_dir / name).string()); }

    // The first body of the file, restored into the test's stream.
    BODY* ReadBack(GVX::UTF8String const& path, double* major = nullptr) {
        // A file that cannot be opened gives nullptr and leaves *major as the caller set it. Once
        // the file is open, *major is written even if the restore itself failed.
        FILE* f = KRVUtil::OpenKrvFile(path, "rb");
        if (!f) return nullptr;
        ZKI_RESTORE restore(f, -1);
        ENTITY_LIST list;
        outcome o = restore.execute_restore(list);
        double mj, mn, pt;
        restore.get_restore_file_version(mj, mn, pt);
        if (major) *major = mj;
        KRVUtil::CloseKrvFile(f);
        // The list is looked at only after a successful restore. The cast also answers nullptr
        // when the first entity is something other than a body.
        return o.ok() ? dynamic_cast<BODY*>(list[0]) : nullptr;
    }

    std::filesystem::path m_dir;
    HISTORY_STREAM* m_stream = nullptr;
    RecordingEventManager m_manager;
};

TEST_F(KRVUtilFilesTest, ExtensionsMustMatchTheFormat) {
    BODY* body = MakeBlock(1, 2, 3);
    struct extension_case {
        char const* name;
        bool asText;
        bool written;
        char const* warning;
    };
    // Upper and lower case suffixes are both accepted. A suffix of the other format is refused
    // with the warning for the requested format, and a name without a suffix counts as a mismatch
    // too: "noextension" with asText set gives the text warning.
    extension_case cases[] = {
        {"a.KVT", true, true, nullptr},     {"a.zkt", true, true, nullptr}, {"b.kvb", false, true, nullptr},
        {"b.ZKB", false, true, nullptr},    {"c.kvb", true, false, kTextWarning},
        {"c.zkt", false, false, kBinaryWarning}, {"noextension", true, false, kTextWarning},
    };
    for (extension_case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager.Clear();
        // Target unit 0 leaves the body in its source unit 13, so the 1 x 2 x 3 block must read
        // back with volume 6.
        EXPECT_EQ(KRVUtil::SaveToKRVFile(body, Path(c.name), &m_manager, UnitTypeEnum(13), c.asText, UnitTypeEnum(0),
                                         KRV::get_major_version()),
                  c.written);
        // A refused name must not leave even an empty file behind.
        EXPECT_EQ(std::filesystem::exists(m_dir / c.name), c.written);
        if (c.warning)
            EXPECT_EQ(m_manager.WarningTexts(), std::vector<std::string>{c.warning});
        else
            EXPECT_TRUE(m_manager.WarningTexts().empty());
        if (c.written) {
            BODY* back = ReadBack(Path(c.name));
            ASSERT_NE(back, nullptr);
            EXPECT_NEAR(KRV::testing::volume(back), 6.0, 1e-9);
        }
    }
    // A null body, an empty path and a directory that does not exist answer false instead of
    // throwing; the save does not create missing directories.
    EXPECT_FALSE(KRVUtil::SaveToKRVFile(static_cast<BODY*>(nullptr), Path("n.kvt"), &m_manager, UnitTypeEnum(13), true,
                                        UnitTypeEnum(13), 232));
    EXPECT_FALSE(KRVUtil::SaveToKRVFile(body, "", &m_manager, UnitTypeEnum(13), true, UnitTypeEnum(13), 232));
    EXPECT_FALSE(KRVUtil::SaveToKRVFile(body, Path("missing/dir/x.kvt"), &m_manager, UnitTypeEnum(13), true,
                                        UnitTypeEnum(13), 232));
}

TEST_F(KRVUtilFilesTest, OtherUnitsAreWrittenAsAScaledCopy) {
    BODY* body = MakeBlock(1, 2, 3);
    // This attribute shows whether the scaled copy keeps the body's data: the last line of the
    // test expects one id on the body read back.
    zki_set_datax_id(body, DXID_DATA("b", "kept"));
    std::size_t entities = KRV::testing::entity_count(m_stream);
    std::size_t streams = KRV::testing::live_stream_count();

    // The log is emptied once, before both saves. The copy count therefore goes from 0 to 1, and
    // the list of ZKI_SAVE constructions holds same.kvb at index 0 and mm.kvb at index 1.
    KRV::testing::clear_call_log();
    ASSERT_TRUE(KRVUtil::SaveToKRVFile(body, Path("same.kvb"), &m_manager, UnitTypeEnum(13), false, UnitTypeEnum(0), 232));
    EXPECT_EQ(KRV::testing::call_count("ZKI_COPY::copy"), 0);  // unit 13 to unit 13: the body itself

    ASSERT_TRUE(KRVUtil::SaveToKRVFile(body, Path("mm.kvb"), &m_manager, UnitTypeEnum(13), false,
                                       GVX::kUnitMillimetre, 232));
    EXPECT_EQ(KRV::testing::call_count("ZKI_COPY::copy"), 1);
    auto saves = KRV::testing::calls_of("ZKI_SAVE::ZKI_SAVE");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_NE(saves[1].args.find("GVX::KRVUtil"), std::string::npos);
    // The body is unchanged and the copy's stream is gone with the copy.
    EXPECT_EQ(body->transform(), nullptr);
    EXPECT_EQ(KRV::testing::entity_count(m_stream), entities);
    EXPECT_EQ(KRV::testing::live_stream_count(), streams + 1);  // the emptied copy stream stays valid
    BODY* back = ReadBack(Path("mm.kvb"));
    ASSERT_NE(back, nullptr);
    // The factor is source unit over target unit, both in centimetres. It applies to lengths, so
    // the volume grows with its cube: a factor of 10 would turn 6 into 6000.
    double factor = GVX::UnitUtil::ScaleFactorToCM(UnitTypeEnum(13)) / GVX::UnitUtil::ScaleFactorToCM(GVX::kUnitMillimetre);
    EXPECT_NEAR(KRV::testing::volume(back), 6.0 * factor * factor * factor, 1e-6);
    EXPECT_EQ(KRV::testing::dxids(back).size(), 1u);
}

TEST_F(KRVUtilFilesTest, FailuresAnswerFalseWithTheirWarnings) {
    BODY* body = MakeBlock(1, 1, 1);
    // The target differs from unit 13, so this save takes the scaling path, where set_transform is
    // called. The execute_save case below needs no scaling and keeps unit 13 on both sides. Faults
    // are cleared in between so that each save meets only its own.
    KRV::testing::inject_fault("ZKI_EUCLIDEAN_TRANSFORM::set_transform");
    EXPECT_FALSE(KRVUtil::SaveToKRVFile(body, Path("s.kvt"), &m_manager, UnitTypeEnum(13), true, GVX::kUnitMetre, 232));
    EXPECT_EQ(m_manager.WarningTexts(), std::vector<std::string>{"KRVUtil::SaveToKRVFile: set_transform failed!"});
    KRV::testing::clear_faults();

    m_manager.Clear();
    KRV::testing::inject_fault("ZKI_SAVE::execute_save");
    EXPECT_FALSE(KRVUtil::SaveToKRVFile(body, Path("f.kvt"), &m_manager, UnitTypeEnum(13), true, UnitTypeEnum(13), 232));
    EXPECT_EQ(m_manager.WarningTexts(), std::vector<std::string>{"zkiSave::execute_save failed!"});
    KRV::testing::clear_faults();

    std::size_t entities = KRV::testing::entity_count(m_stream);
    // A failing copy is reported by an exception, unlike the two failures above, which answer
    // false. The caller's stream must hold as many entities as before and be the default again,
    // even though the save was left by a throw.
    KRV::testing::inject_fault("ZKI_COPY::copy");
    EXPECT_THROW(KRVUtil::SaveToKRVFile(body, Path("c.kvt"), &m_manager, UnitTypeEnum(13), true, GVX::kUnitMetre, 232),
                 GVX::KRVException);
    EXPECT_EQ(KRV::testing::entity_count(m_stream), entities);
    EXPECT_EQ(KRV::testing::default_stream(), m_stream);
}

TEST_F(KRVUtilFilesTest, UnsupportedVersionsFallBackToTheKernelsAndBrepsCarryTheirUnit) {
    BODY* body = KRV::testing::build_wire_body({{0, 0, 0}, {3, 0, 0}}, false);
    // Version 7 is not supported, so the file is written in the running kernel's major version and
    // the save still succeeds. The supported 210 further down is kept as requested.
    ASSERT_TRUE(KRVUtil::SaveToKRVFile(body, Path("v.kvt"), &m_manager, UnitTypeEnum(13), true, UnitTypeEnum(13), 7));
    double major = 0;
    ASSERT_NE(ReadBack(Path("v.kvt"), &major), nullptr);
    EXPECT_EQ(major, KRV::get_major_version());

    ASSERT_TRUE(KRVUtil::SaveToKRVFile(body, Path("w.kvt"), &m_manager, UnitTypeEnum(13), true, UnitTypeEnum(13), 210));
    ASSERT_NE(ReadBack(Path("w.kvt"), &major), nullptr);
    EXPECT_EQ(major, 210.0);

    // The overload for a brep takes no source unit, because it uses the one set on the brep. From
    // metres to millimetres the factor is 1000, and it arrives as the scaling of the restored
    // body's transform. The body held by the caller stays without a transform.
    GVX::KRVBrep brep("id", GVX::UTF16String(u"label"), body, GVX::IBrep::kProducerGeometryWire);
    brep.SetLengthUnit(GVX::kUnitMetre);
    ASSERT_TRUE(KRVUtil::SaveToKRVFile(&brep, Path("m.kvb"), &m_manager, false, GVX::kUnitMillimetre, 232));
    BODY* back = ReadBack(Path("m.kvb"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->transform(), nullptr);
    EXPECT_NEAR(back->transform()->scaling(), 1000.0, 1e-9);
    EXPECT_EQ(body->transform(), nullptr);
}

}  // namespace

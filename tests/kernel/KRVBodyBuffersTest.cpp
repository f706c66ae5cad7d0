// Body buffers: the serializer's staging and bounded reads, saves cached only when
// they succeed, round trips of bodies with their attributes, and hostile buffers.
#include <cstring>
#include <random>
#include <string>

#include <gvx/Units.h>
#include <gvxkrv/KRVBodyBuffers.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <krv/attributes.h>
#include <krv/entity.h>
#include <krv/errors.h>
#include <krv/modeler.h>
#include <krv/save_restore.h>
#include <krv/testing_geometry.h>
#include <krv/topology.h>

#include "kernel/KRVEntitySerializer.h"
#include "KernelTestFixture.h"

namespace {

using GVX::KRVBodyRestoreFromBuffer;
using GVX::KRVBodySaveToBuffer;
using GVX::KRVEntitySerializer;
using GVX::UTF8String;

// Gives each test a history stream of its own as the default, and collects the streams of restored
// bodies in m_restored, because clearing m_stream doesn't reach them.
class KRVBodyBuffersTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        ZKI_HISTORY::create(m_stream);
        ZKI_HISTORY::set_default(m_stream);
    }
    void TearDown() override {
        // The default is unset first, so that it never points to a stream that has been cleared.
        // The base class comes last, after all streams are gone.
        ZKI_HISTORY::set_default(nullptr);
        ZKI_HISTORY::clear(m_stream, true);
        for (HISTORY_STREAM* s : m_restored) ZKI_HISTORY::clear(s, true);
        KernelTest::TearDown();
    }

    BODY* TaggedBlock() {
        BODY* body = MakeBlock(2, 3, 4);
        zki_set_datax_id(body, DXID_DATA("body", "B"));
        int i = 0;
        for (ENTITY* e : KRV::collect_tree(body)) {
            // The number advances for every entity of the tree, not just for the tagged ones. The
            // ids of faces and edges are therefore unique but have gaps.
            std::string id = std::to_string(i++);
            if (dynamic_cast<FACE*>(e) || dynamic_cast<EDGE*>(e)) zki_set_datax_id(e, DXID_DATA("n", id.c_str()));
            if (dynamic_cast<SHELL*>(e) || dynamic_cast<FACE*>(e))
                ZKI_GENERIC_NAMED_ATTRIB::add(e, "GVX_ExternalShell", "true", KRV::ga_split_keep,
                                              KRV::ga_merge_keep_all, KRV::ga_trans_keep, KRV::ga_copy_copy);
        }
        return body;
    }

    // Restored bodies live in a stream of their own; the test clears it afterwards.
    void Adopt(KRVBodyRestoreFromBuffer& restore) {
        for (std::size_t i = 0; i < restore.BodyCount(); ++i) {
            HISTORY_STREAM* s = KRV::testing::stream_of(restore.BodyAt(i));
            // Several bodies may share a stream. Each stream is listed once, since TearDown()
            // clears every entry and must not clear the same one twice.
            if (s && std::find(m_restored.begin(), m_restored.end(), s) == m_restored.end()) m_restored.push_back(s);
        }
    }

    HISTORY_STREAM* m_stream = nullptr;
    std::vector<HISTORY_STREAM*> m_restored;
};

TEST_F(KRVBodyBuffersTest, SerializerStagesWritesAndNeverReadsPastTheData) {
    // The braces matter: with round ones this would declare a function instead of an object.
    KRVEntitySerializer s{UTF8String()};
    // Blocks of different sizes, 37000 bytes in all, each with its own letter, so that a lost,
    // repeated or swapped block shows up in the comparison.
    std::string a(6000, 'a'), b(6000, 'b'), c(25000, 'c');
    s.write_raw(a.data(), a.size());
    s.write_raw(b.data(), b.size());
    s.write_raw(c.data(), c.size());
    UTF8String all = s.Data();
    EXPECT_EQ(all.Str(), a + b + c);

    KRVEntitySerializer in(UTF8String("0123456789"));
    char buf[16] = {};
    // The return value just repeats the requested position and doesn't tell whether the move took
    // place; tell_position() does. Position 10 is the end of the 10 bytes and leaves the position
    // at 0, while 7 is accepted.
    EXPECT_EQ(in.seek_position(10), 10);
    EXPECT_EQ(in.tell_position(), 0);
    EXPECT_EQ(in.seek_position(7), 7);
    EXPECT_EQ(in.tell_position(), 7);
    EXPECT_EQ(in.read_raw(buf, 8), 3u);  // only what is left
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(in.read_raw(buf, 8), 0u);
    EXPECT_EQ(in.seek_position(-1), -1);
    // The refused seek left the position where the reads had brought it: 7 + 3 = 10.
    EXPECT_EQ(in.tell_position(), 10);
}

TEST_F(KRVBodyBuffersTest, BodiesRoundTripWithTheirAttributes) {
    struct body_case {
        char const* name;
        BODY* body;
    };
    body_case cases[] = {
        {"tagged block", TaggedBlock()},
        {"two lumps", KRV::testing::build_block_row(2)},
        {"sheet", KRV::testing::build_plate_with_holes(5.0)},
        {"wire", KRV::testing::build_wire_body({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 2, 0}}, true)},
    };
    for (body_case const& c : cases) {
        SCOPED_TRACE(c.name);
        UTF8String bytes = KRVBodySaveToBuffer(c.body, KRV::get_major_version(), 0).Buffer();
        ASSERT_FALSE(bytes.IsEmpty());
        KRVBodyRestoreFromBuffer restore(bytes.Value(), bytes.Length(), false);
        // Comes before the first ASSERT on the result: a failing ASSERT leaves the test at once,
        // and the restored stream would then never be listed for clearing.
        Adopt(restore);
        ASSERT_EQ(restore.BodyCount(), 1u) << restore.ErrorMessage().Str();
        EXPECT_TRUE(restore.ErrorMessage().IsEmpty());
        EXPECT_EQ(restore.KRVMajorVersion(), KRV::get_major_version());
        BODY* back = restore.BodyAt(0);
        EXPECT_EQ(restore.BodyAt(1), nullptr);
        EXPECT_EQ(count_of<LUMP>(back), count_of<LUMP>(c.body));
        EXPECT_EQ(count_of<FACE>(back), count_of<FACE>(c.body));
        EXPECT_EQ(count_of<EDGE>(back), count_of<EDGE>(c.body));
        EXPECT_EQ(count_of<VERTEX>(back), count_of<VERTEX>(c.body));
        EXPECT_EQ(count_of<COEDGE>(back), count_of<COEDGE>(c.body));
        // Areas are computed in floating point and get a tolerance, unlike the entity counts,
        // which must match exactly.
        EXPECT_NEAR(KRV::testing::area(back), KRV::testing::area(c.body), 1e-9);
        EXPECT_EQ(attributes_of(back), attributes_of(c.body));
        // The restored body has a new stream, not the caller's default.
        EXPECT_NE(KRV::testing::stream_of(back), m_stream);
        EXPECT_EQ(KRV::testing::default_stream(), m_stream);
    }
}

TEST_F(KRVBodyBuffersTest, SavesAreCachedOnlyWhenTheyWork) {
    BODY* body = MakeBlock(1, 1, 1);
    KRVBodySaveToBuffer save(body, GVX::UnitTypeEnum(13), KRV::get_major_version(), 0);
    // The last argument limits the fault to one call. The first Buffer() fails and gives an empty
    // string, the second saves again and succeeds, and the third is answered from the cache, so
    // execute_save runs twice for three requests.
    KRV::testing::inject_fault("ZKI_SAVE::execute_save", KRV::err::save_failed, 1);
    EXPECT_TRUE(save.Buffer().IsEmpty());
    UTF8String first = save.Buffer();
    UTF8String second = save.Buffer();
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(KRV::testing::call_count("ZKI_SAVE::execute_save"), 2);  // the failed one and one real save

    EXPECT_TRUE(KRVBodySaveToBuffer(nullptr, 232, 0).Buffer().IsEmpty());
}

TEST_F(KRVBodyBuffersTest, HeaderCarriesProductScaleAndVersion) {
    BODY* body = MakeBlock(1, 1, 1);
    struct unit_case {
        GVX::UnitTypeEnum unit;
    };
    for (int unit : {13, 1, 4}) {
        // Without this the calls of earlier units would still be in the log, and the check for
        // exactly one call would fail from the second unit on.
        KRV::testing::clear_call_log();
        KRVBodySaveToBuffer(body, GVX::UnitTypeEnum(unit), 231, 7).Buffer();
        auto calls = KRV::testing::calls_of("ZKI_SAVE::ZKI_SAVE");
        ASSERT_EQ(calls.size(), 1u);
        // The header scale is in millimetres per unit, hence centimetres times 10: a factor of 1
        // becomes 10, which "%g" writes as "10" without decimals.
        double scale = GVX::UnitUtil::ScaleFactorToCM(GVX::UnitTypeEnum(unit)) * 10.0;
        char expected[128];
        std::snprintf(expected, sizeof expected, "%g", scale);
        EXPECT_NE(calls[0].args.find("GVX"), std::string::npos) << calls[0].args;
        EXPECT_NE(calls[0].args.find("231"), std::string::npos) << calls[0].args;
        EXPECT_NE(calls[0].args.find(expected), std::string::npos) << calls[0].args << " " << expected;
    }
}

TEST_F(KRVBodyBuffersTest, HostileBuffersRestoreNothing) {
    UTF8String bytes = KRVBodySaveToBuffer(TaggedBlock(), 232, 0).Buffer();
    // Taken after the tagged block has been made and saved, so that only streams left by the
    // restores below can change the count.
    std::size_t streams = KRV::testing::live_stream_count();
    // Tries every proper prefix. Length 0 is left out because an empty buffer gives no error
    // message, as checked at the end, and the full length would restore the body.
    for (std::size_t n = 1; n < bytes.Length(); ++n) {
        std::string cut = bytes.Str().substr(0, n);
        // With true the product check can't be the reason for the refusal; the cut itself has to
        // be noticed.
        KRVBodyRestoreFromBuffer restore(cut.data(), cut.size(), true);
        ASSERT_EQ(restore.BodyCount(), 0u) << n;
        ASSERT_FALSE(restore.ErrorMessage().IsEmpty());
    }
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (int k = 0; k < 100; ++k) {
        std::string noise(1 + rng() % 300, '\0');
        for (char& ch : noise) ch = static_cast<char>(rng());
        KRVBodyRestoreFromBuffer restore(noise.data(), noise.size(), false);
        EXPECT_EQ(restore.BodyCount(), 0u);
    }
    // A buffer saved by another product is refused unless insecure data is allowed.
    KRVEntitySerializer foreign{UTF8String()};
    ENTITY_LIST list;
    list.add(MakeBlock(1, 1, 1));
    ASSERT_TRUE(ZKI_SAVE(&foreign, "OTHER", 10.0, 232, 0, 0, false).execute_save(list).ok());
    UTF8String other = foreign.Data();
    KRVBodyRestoreFromBuffer refused(other.Value(), other.Length(), false);
    EXPECT_EQ(refused.BodyCount(), 0u);
    EXPECT_EQ(refused.ErrorMessage().Str(), std::string("KRV_ERR_RESTORE_INSECURE (") +
                                                find_err_mess(KRV::err::restore_insecure) + ")");
    // The version is reported even though the body was refused, so a caller can still tell which
    // version the buffer was saved for.
    EXPECT_EQ(refused.KRVMajorVersion(), 232);
    KRVBodyRestoreFromBuffer allowed(other.Value(), other.Length(), true);
    Adopt(allowed);
    EXPECT_EQ(allowed.BodyCount(), 1u);
    // Failed restores leave no stream behind.
    EXPECT_EQ(KRV::testing::live_stream_count(), streams + 1);  // the one of the allowed restore

    struct empty_case {
        char const* data;
        std::size_t length;
    };
    // Unlike a damaged buffer, an empty one is no error: no bodies, no message, version 0. A null
    // pointer counts as empty whatever length comes with it, as the case with 5 shows.
    for (empty_case c : {empty_case{nullptr, 0}, empty_case{"", 0}, empty_case{nullptr, 5}}) {
        KRVBodyRestoreFromBuffer restore(c.data, c.length, false);
        EXPECT_EQ(restore.BodyCount(), 0u);
        EXPECT_TRUE(restore.ErrorMessage().IsEmpty());
        EXPECT_EQ(restore.KRVMajorVersion(), 0);
    }
}

}  // namespace

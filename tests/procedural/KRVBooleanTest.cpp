// KRVBoolean: exact volumes of block booleans, the repair-and-retry path, rejected
// operations, untouched inputs, results alone in their own streams, separation and slicing.
#include "ProceduralFixture.h"

#include <gvxkrv/KRVBoolean.h>
#include <gvxkrv/KRVHistoryUtil.h>

#include <krv/repair.h>

#include <cmath>

#include "procedural/KRVBooleanImpl.h"

namespace {

using GVX::KRVBoolean;
using KRV::position;

class KRVBooleanTest : public ProceduralTest {
protected:
    // Gives a new object for each operation, with m_events as the receiver of its warnings.
    KRVBoolean Boolean() { return KRVBoolean(&m_events, GVX::kComponentRoleUnspecified); }
    std::size_t Streams() const { return KRV::testing::live_stream_count(); }
};

// The two blocks share 1 * 2 * 2 = 4, so uniting gives 8 + 8 - 4 = 12, intersecting 4 and
// subtracting 8 - 4 = 4. The tool is the first argument and the blank the second; subtracting
// takes the tool away from the blank.
TEST_F(KRVBooleanTest, BlocksGiveExactVolumesInNewStreamsAndStayUnchanged) {
    struct Case {
        char const* name;
        KRVBoolean::BooleanOperationEnum op;
        double volume;
    };
    // 2 x 2 x 2 blank and the same block shifted by 1 in x.
    Case const cases[] = {{"unite", KRVBoolean::kUnite, 12.0},
                          {"intersect", KRVBoolean::kIntersect, 4.0},
                          {"subtract", KRVBoolean::kSubtract, 4.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* blank = Block(position(0, 0, 0), position(2, 2, 2));
        BODY* tool = Block(position(1, 0, 0), position(3, 2, 2));
        // Counted once both blocks exist, so that a copy left behind in the caller's stream would
        // show as a higher number after the boolean.
        std::size_t callerEntities = KRV::testing::entity_count(m_caller);
        std::size_t streams = Streams();
        BODY* result = Boolean().DoBoolean(tool, blank, c.op);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Streams(), streams + 1);  // the result's; the temporary one is gone
        EXPECT_NEAR(KRV::testing::volume(result), c.volume, 1e-9);
        EXPECT_TRUE(AloneInNewStream(result));
        EXPECT_EQ(KRV::testing::default_stream(), m_caller);
        // The caller's bodies and stream are as they were.
        EXPECT_EQ(KRV::testing::entity_count(m_caller), callerEntities);
        EXPECT_NEAR(KRV::testing::volume(blank), 8.0, 1e-9);
        EXPECT_NEAR(KRV::testing::volume(tool), 8.0, 1e-9);
        Release(result);
    }
    EXPECT_TRUE(m_events.Warnings().empty());
}

// The numbers 6 and -1 lie just outside the valid codes 0 to 5. A rejected call returns null, and
// the unchanged stream count shows that nothing is left behind.
TEST_F(KRVBooleanTest, RejectedArgumentsPostAWarningAndTouchNoStream) {
    BODY* block = Block(position(0, 0, 0), position(1, 1, 1));
    struct Case {
        BODY* tool;
        BODY* blank;
        int op;
        char const* text;
    };
    Case const cases[] = {{nullptr, block, 0, "KRVBooleanImpl::DoBoolean: Tool body is null"},
                          {block, nullptr, 0, "KRVBooleanImpl::DoBoolean: Blank body is null"},
                          {block, block, 6, "KRVBooleanImpl::DoBoolean: Unknown boolean operation"},
                          {block, block, -1, "KRVBooleanImpl::DoBoolean: Unknown boolean operation"}};
    for (Case const& c : cases) {
        m_events.Clear();
        std::size_t streams = Streams();
        auto op = static_cast<KRVBoolean::BooleanOperationEnum>(c.op);
        EXPECT_EQ(Boolean().DoBoolean(c.tool, c.blank, op), nullptr);
        EXPECT_EQ(Boolean().DoNonCopyingBoolean(c.tool, c.blank, op), nullptr);
        EXPECT_EQ(Streams(), streams);
        // Each text is expected twice, once from the copying and once from the non-copying call:
        // both reject the same arguments with the same words.
        EXPECT_EQ(m_events.WarningTexts(), (std::vector<std::string>{c.text, c.text}));
    }
}

TEST_F(KRVBooleanTest, AFaultyCopyIsRepairedAndTheBooleanRunsExactlyTwice) {
    BODY* blank = Block(position(0, 0, 0), position(2, 2, 2));
    BODY* tool = Block(position(1, 0, 0), position(3, 2, 2));
    // The mark travels with the copies: the first boolean is refused, the repaired retry succeeds.
    KRV::testing::mark_faulty(tool);
    // Cleared after the setup, so that the counts below cover just the one DoBoolean call.
    KRV::testing::clear_call_log();
    BODY* result = Boolean().DoBoolean(tool, blank, KRVBoolean::kSubtract);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(KRV::testing::volume(result), 4.0, 1e-9);
    // The first run fails on the faulty tool copy, the second succeeds on the repaired one. A
    // count of one would mean that the fault was not noticed, a higher one that the retry goes on
    // repeating.
    EXPECT_EQ(KRV::testing::call_count("ZKI_BOOLEAN::do_full_boolean"), 2);
    // The tool copy needed repair, so the blank copy was never checked.
    EXPECT_EQ(KRV::testing::call_count("ZKI_REPAIR::check"), 1);
    EXPECT_EQ(KRV::testing::call_count("ZKI_REPAIR::repair"), 1);
    EXPECT_TRUE(KRV::is_marked_faulty(tool));  // the caller's own body is untouched
    EXPECT_TRUE(m_events.Warnings().empty());
    Release(result);
}

// The counterpart to the repair case: both copies pass their check, so there is nothing to repair
// and a second run would fail in the same way. The boolean is therefore not retried and the
// kernel's error is reported.
TEST_F(KRVBooleanTest, AFailureOnHealthyBodiesRunsOnceAndIsReported) {
    BODY* blank = Block(position(0, 0, 0), position(2, 2, 2));
    BODY* tool = Block(position(1, 0, 0), position(3, 2, 2));
    KRV::testing::inject_fault("ZKI_BOOLEAN::do_full_boolean", 4711);
    KRV::testing::clear_call_log();
    std::size_t callerEntities = KRV::testing::entity_count(m_caller);
    EXPECT_EQ(Boolean().DoBoolean(tool, blank, KRVBoolean::kUnite), nullptr);
    EXPECT_EQ(KRV::testing::call_count("ZKI_BOOLEAN::do_full_boolean"), 1);
    EXPECT_EQ(KRV::testing::call_count("ZKI_REPAIR::check"), 2);  // tool copy, then blank copy
    ASSERT_EQ(m_events.Warnings().size(), 1u);
    EXPECT_EQ(m_events.WarningTexts()[0].rfind("KRVBooleanImpl::DoBoolean: ZKI_BOOLEAN::do_full_boolean failed. "
                                               "KRV outcome error code 4711: ", 0),
              0u);
    // The copies went with the temporary stream; the caller's bodies are as they were.
    EXPECT_EQ(KRV::testing::entity_count(m_caller), callerEntities);
    EXPECT_EQ(KRV::testing::default_stream(), m_caller);
}

TEST_F(KRVBooleanTest, NonCopyingBooleanWorksOnTheCallersBodies) {
    BODY* blank = Block(position(0, 0, 0), position(2, 2, 2));
    BODY* tool = Block(position(1, 0, 0), position(3, 2, 2));
    // The result is the blank itself, changed in place: its volume drops from 8 to the shared 4
    // and it stays in the caller's stream. A caller that still needs the original blank has to use
    // DoBoolean instead.
    EXPECT_EQ(Boolean().DoNonCopyingBoolean(tool, blank, KRVBoolean::kIntersect), blank);
    EXPECT_NEAR(KRV::testing::volume(blank), 4.0, 1e-9);
    EXPECT_EQ(KRV::testing::stream_of(blank), m_caller);
}

// The first part is the piece of the blank inside the tool, the second the piece outside it. For
// the overlap the blank is divided at x = 1 into 4 and 4; a tool that contains the whole blank
// gives 8 and no second part.
TEST_F(KRVBooleanTest, SeparateMovesEachPartIntoItsOwnStream) {
    struct Case {
        char const* name;
        position lo, hi;
        double inside, outside;  // 0: no part
    };
    Case const cases[] = {{"overlap", position(1, 0, 0), position(3, 2, 2), 4.0, 4.0},
                          {"tool contains blank", position(-1, -1, -1), position(3, 3, 3), 8.0, 0.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* blank = Block(position(0, 0, 0), position(2, 2, 2));
        BODY* tool = Block(c.lo, c.hi);
        BODY* first = nullptr;
        BODY* second = nullptr;
        // Success does not mean that both parts exist: a side without material is returned as null
        // and callers have to test for it.
        ASSERT_TRUE(Boolean().Separate(tool, blank, first, second));
        for (auto [part, volume] : {std::pair{first, c.inside}, std::pair{second, c.outside}}) {
            EXPECT_EQ(part != nullptr, volume > 0);
            if (!part) continue;
            EXPECT_NEAR(KRV::testing::volume(part), volume, 1e-9);
            EXPECT_TRUE(AloneInNewStream(part));
            Release(part);
        }
        // The parts are made from copies, so the blank keeps its full volume of 8.
        EXPECT_NEAR(KRV::testing::volume(blank), 8.0, 1e-9);
    }
    BODY* first = nullptr;
    BODY* second = nullptr;
    // The null tool is rejected before the kernel is called; the case after it gets as far as the
    // kernel operation, which is made to fail. Both return false and post one warning each.
    EXPECT_FALSE(Boolean().Separate(nullptr, Block(position(0, 0, 0), position(1, 1, 1)), first, second));
    KRV::testing::inject_fault("ZKI_SELECTIVE_BOOLEAN::separate_blank", 4712);
    EXPECT_FALSE(Boolean().Separate(Block(position(0, 0, 0), position(1, 1, 1)),
                                    Block(position(0, 0, 0), position(2, 2, 2)), first, second));
    std::vector<std::string> texts = m_events.WarningTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "KRVBooleanImpl::Separate: Tool body is null");
    EXPECT_EQ(texts[1].rfind("KRVBooleanImpl::DoBoolean KRV outcome error code 4712: ", 0), 0u);
}

// Runs from one below the lowest code to one above the highest, so both ends of the table are
// tested. Each known code must also map to the kernel type of the same number.
TEST_F(KRVBooleanTest, OperationTableHoldsExactlyTheSixCodes) {
    for (int code = -1; code <= 6; ++code) {
        BOOL_TYPE type{};
        bool known = GVX::BooleanTypeFor(static_cast<KRVBoolean::BooleanOperationEnum>(code), type);
        EXPECT_EQ(known, code >= 0 && code <= 5) << code;
        if (known) { EXPECT_EQ(static_cast<int>(type), code); }
    }
}

TEST_F(KRVBooleanTest, SliceCutsABodyInTwoByAPlane) {
    BODY* cylinder = nullptr;  // radius 1 along z from 0 to 4
    // One cylinder serves several slices here, which works because Slice leaves its blank
    // unchanged; the loop checks that after every cut.
    ASSERT_TRUE(
        ZKI_CONSTRUCT::solid_cylinder_cone(position(0, 0, 0), position(0, 0, 4), 1, 1, 1, nullptr, cylinder).ok());
    struct Case {
        char const* name;
        BODY* blank;
        GVX::Position point;
        GVX::UnitVector normal;
        // The block cut at z = 0.5 gives 1.5 * 4 = 6 above and 0.5 * 4 = 2 below. With the normal
        // along -z the cylinder's first part is the lower one, of height 1 and volume pi. The
        // plane x = 0.5 cuts a segment of area pi / 3 - sqrt(3) / 4 off the unit circle; times the
        // height 4 that is about 2.457, and the rest is about 10.110.
        double first, second;  // the normal's side, the other side
    };
    Case const cases[] = {
        {"block across z", Block(position(0, 0, 0), position(2, 2, 2)), {0, 0, 0.5}, {0, 0, 1}, 6, 2},
        {"block along a diagonal", Block(position(0, 0, 0), position(2, 2, 2)), {1, 1, 0}, {-1, 1, 0}, 4, 4},
        {"cylinder across its axis", cylinder, {0, 0, 1}, {0, 0, -1}, kPi, 3 * kPi},
        {"cylinder along its axis", cylinder, {0.5, 0, 0}, {1, 0, 0}, 4 * (kPi / 3 - std::sqrt(3.0) / 4),
         4 * (2 * kPi / 3 + std::sqrt(3.0) / 4)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t const streams = Streams();
        // Measured before the cut and compared afterwards, since the blanks have different
        // volumes: 8 for the blocks and 4 * pi for the cylinder.
        double const volume = KRV::testing::volume(c.blank);
        BODY* first = nullptr;
        BODY* second = nullptr;
        ASSERT_TRUE(Boolean().Slice(c.blank, c.point, c.normal, first, second));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NEAR(KRV::testing::volume(first), c.first, 1e-6);
        EXPECT_NEAR(KRV::testing::volume(second), c.second, 1e-6);
        EXPECT_TRUE(AloneInNewStream(first));
        EXPECT_TRUE(AloneInNewStream(second));
        EXPECT_EQ(Streams(), streams + 2);  // the half space and the temporary stream are gone
        EXPECT_EQ(KRV::testing::default_stream(), m_caller);
        EXPECT_NEAR(KRV::testing::volume(c.blank), volume, 1e-9);
        Release(first);
        Release(second);
    }
    // A plane missing the body leaves it whole on one side.
    BODY* first = nullptr;
    BODY* second = nullptr;
    // The cylinder ends at z = 4, below the plane at z = 9, so nothing lies on the normal's side.
    // Slice still succeeds: the first part is null and the second holds the whole volume.
    ASSERT_TRUE(Boolean().Slice(cylinder, GVX::Position(0, 0, 9), GVX::UnitVector(0, 0, 1), first, second));
    EXPECT_EQ(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(KRV::testing::volume(second), 4 * kPi, 1e-6);
    Release(second);
    EXPECT_TRUE(m_events.Warnings().empty());
}

// The cases stop Slice at successive steps: the null check, the blank's bounding box, the half
// space built over that box, and the separation of the blank by it. A failed half space posts two
// warnings, the inner one first, then the one from Slice.
TEST_F(KRVBooleanTest, SliceFailuresPostTheirTexts) {
    BODY* block = Block(position(0, 0, 0), position(2, 2, 2));
    struct Case {
        char const* name;
        BODY* blank;
        char const* fault;
        std::vector<std::string> texts;  // the start of each warning
    };
    Case const cases[] = {
        {"no blank", nullptr, nullptr, {"KRVBooleanImpl::Slice: pBlankBody is null!"}},
        {"no box", block, "ZKI_BBOX::get_box",
         {"KRVBooleanImpl::Slice: ZKI_BBOX::get_box failed. KRV outcome error code 4716: "}},
        {"no half space", block, "ZKI_CONSTRUCT::solid_block",
         {"MakeBox: ZKI_CONSTRUCT::solid_block failed! KRV outcome error code 4716: ",
          "KRVBooleanImpl::Slice: KRVHalfSpaceUtil::MakeHalfSpace failed."}},
        {"separation refused", block, "ZKI_SELECTIVE_BOOLEAN::separate_blank",
         {"KRVBooleanImpl::DoBoolean KRV outcome error code 4716: "}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        // The plane passes through the middle of the block, so without the fault both parts would
        // exist.
        if (c.fault) KRV::testing::inject_fault(c.fault, 4716);
        std::size_t const streams = Streams();
        BODY* first = nullptr;
        BODY* second = nullptr;
        EXPECT_FALSE(Boolean().Slice(c.blank, GVX::Position(1, 1, 1), GVX::UnitVector(0, 0, 1), first, second));
        KRV::testing::clear_faults();
        // A failed slice hands out neither part, and the unchanged stream count shows that the
        // half space and the copies made before the failure are gone too.
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(Streams(), streams);
        std::vector<std::string> const texts = m_events.WarningTexts();
        ASSERT_EQ(texts.size(), c.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.texts[i], 0), 0u) << texts[i];
    }
}

}  // namespace

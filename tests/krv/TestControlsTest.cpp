// The test controls themselves: fault injection, failure points, the call log and
// counters, scripted answers, reset.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "krv/errors.h"

namespace probe {
// An argument that counts how often the hook formats it for the log.
struct formatted_arg {
    int* formats;
};
std::string value_text(formatted_arg const& a) {
    ++*a.formats;
    return "arg";
}
}  // namespace probe

namespace {
// A kernel-style operation of the test's own, entered like every kernel operation.
outcome probe_operation(ENTITY* e, double tolerance, char const* text) {
    KRV_ENTRY("probe::operation", e, tolerance, text);
    return {};
}

outcome probe_formatting(probe::formatted_arg arg) {
    KRV_ENTRY("probe::formatting", arg);
    return {};
}
}  // namespace

TEST_F(KrvCore, FaultOnCallKFiresOnceOnThatCall) {
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::inject_fault("probe::operation", 4242, 2);
    EXPECT_TRUE(probe_operation(nullptr, 0, "").ok());
    EXPECT_EQ(probe_operation(nullptr, 0, "").error_number(), 4242);
    EXPECT_TRUE(probe_operation(nullptr, 0, "").ok());
    EXPECT_EQ(KRV::testing::call_count("probe::operation"), 3);

    KRV::testing::inject_fault("probe::operation", 7);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(probe_operation(nullptr, 0, "").error_number(), 7);
    KRV::testing::clear_faults();
    EXPECT_TRUE(probe_operation(nullptr, 0, "").ok());
}

TEST_F(KrvCore, FaultsHitOnlyTheirOperationAndCountFromInjection) {
    HISTORY_STREAM* s = make_stream();
    HISTORY_STREAM* t = make_stream();
    ASSERT_TRUE(ZKI_HISTORY::set_default(s).ok());  // before the fault: not counted for it
    KRV::testing::inject_fault("ZKI_HISTORY::set_default", KRV::err::failed, 1);
    HISTORY_STREAM* out = nullptr;
    EXPECT_TRUE(ZKI_HISTORY::get_default(out, false).ok());
    EXPECT_EQ(ZKI_HISTORY::set_default(t).error_number(), KRV::err::failed);
    EXPECT_EQ(KRV::testing::default_stream(), s) << "a refused switch changes nothing";
    EXPECT_TRUE(ZKI_HISTORY::set_default(t).ok());
    EXPECT_EQ(KRV::testing::default_stream(), t);

    // A fault of number 0 would read as success: it fails with the default number.
    KRV::testing::inject_fault("ZKI_HISTORY::create", 0, 1);
    HISTORY_STREAM* fresh = nullptr;
    EXPECT_EQ(ZKI_HISTORY::create(fresh).error_number(), KRV::err::injected_fault);
    EXPECT_EQ(fresh, nullptr);
}

TEST_F(KrvCore, CallLogRecordsKeyArgumentsInOrder) {
    KRV::testing::set_call_log_enabled(true);
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* node = new test_node();
    unsigned id = 0;
    ZKI_OBJECT_ID().get_id(node, id);
    KRV::testing::clear_call_log();

    probe_operation(node, 0.5, "hello");
    ZKI_HISTORY::set_default(nullptr);
    probe_operation(nullptr, 1e-6, nullptr);
    auto log = KRV::testing::call_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].operation, "probe::operation");
    EXPECT_EQ(log[0].args, "NODE#" + std::to_string(id) + ", 0.5, \"hello\"");
    EXPECT_EQ(log[1].operation, "ZKI_HISTORY::set_default");
    EXPECT_EQ(log[1].args, "null");
    EXPECT_EQ(log[2].args, "null, 1e-06, null");
    EXPECT_EQ(KRV::testing::calls_of("probe::operation").size(), 2u);

    KRV::testing::inject_fault("probe::operation", 9, 1);
    probe_operation(node, 0, "x");
    EXPECT_EQ(KRV::testing::call_log().back().injected_error, 9);

    // With the log off, calls are neither recorded nor counted.
    KRV::testing::set_call_log_enabled(false);
    probe_operation(node, 0, "x");
    EXPECT_EQ(KRV::testing::call_log().size(), 4u);
    EXPECT_EQ(KRV::testing::call_count("probe::operation"), 3);

    // A deleted entity is shown as such, without touching it.
    delete node;
    KRV::testing::set_call_log_enabled(true);
    probe_operation(node, 0, "x");
    EXPECT_EQ(KRV::testing::call_log().back().args.rfind("dead@", 0), 0u);
}

TEST_F(KrvCore, StreamsAreNamedInTheLog) {
    KRV::testing::set_call_log_enabled(true);
    HISTORY_STREAM* s = make_stream();
    KRV::testing::clear_call_log();
    ZKI_HISTORY::set_default(s);
    ZKI_HISTORY::clear(s, false);
    auto log = KRV::testing::call_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].args.rfind("stream#", 0), 0u);
    EXPECT_EQ(log[1].args, log[0].args + ", false");
}

TEST_F(KrvCore, FailurePointsFireLikeFaults) {
    KRV::testing::set_call_log_enabled(true);
    char const* point = KRV::testing::points::evaluate_minus_one;
    EXPECT_FALSE(KRV::testing::failure_injected(point));
    KRV::testing::inject_failure(point, 2);
    EXPECT_FALSE(KRV::testing::failure_injected(point));
    EXPECT_TRUE(KRV::testing::failure_injected(point));
    EXPECT_FALSE(KRV::testing::failure_injected(point));
    EXPECT_EQ(KRV::testing::call_count(point), 4);
    KRV::testing::inject_failure(point);
    EXPECT_TRUE(KRV::testing::failure_injected(point));
    EXPECT_FALSE(KRV::testing::failure_injected(KRV::testing::points::param_not_found));
}

TEST_F(KrvCore, ScriptedAnswersLastUntilTheEntityGoes) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* loop = new test_node();
    KRV::testing::set_scripted_answer("is_loop_external", loop, 1);
    EXPECT_EQ(KRV::testing::scripted_answer("is_loop_external", loop), 1);
    EXPECT_EQ(KRV::testing::scripted_answer("is_shell_external", loop), std::nullopt);
    delete loop;
    EXPECT_EQ(KRV::testing::scripted_answer("is_loop_external", loop), std::nullopt);

    auto* shell = new test_node();
    KRV::testing::set_scripted_answer("is_shell_external", shell, 2);
    KRV::testing::reset();
    EXPECT_EQ(KRV::testing::scripted_answer("is_shell_external", shell), std::nullopt);
}

TEST_F(KrvCore, ResetClearsFaultsLogAndCounters) {
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::inject_fault("probe::operation", 5);
    KRV::testing::inject_failure(KRV::testing::points::heap_allocate);
    probe_operation(nullptr, 0, "");
    KRV::testing::reset();
    EXPECT_TRUE(KRV::testing::call_log().empty());
    EXPECT_EQ(KRV::testing::call_count("probe::operation"), 0);
    EXPECT_TRUE(probe_operation(nullptr, 0, "").ok());
    EXPECT_FALSE(KRV::testing::failure_injected(KRV::testing::points::heap_allocate));
}

// The hooks stay out of the way until a test arms them: no record, no count and no
// argument formatting while the log is off, also while a fault waits.
TEST_F(KrvCore, DisarmedHooksNeitherLogNorFormat) {
    int formats = 0;
    probe::formatted_arg arg{&formats};
    EXPECT_EQ(KRV::testing::armed(), 0u) << "reset leaves nothing armed";
    EXPECT_TRUE(probe_formatting(arg).ok());
    EXPECT_EQ(formats, 0);
    EXPECT_TRUE(KRV::testing::call_log().empty());
    EXPECT_EQ(KRV::testing::call_count("probe::formatting"), 0);

    // A fault counts its own calls from injection with the log off.
    KRV::testing::inject_fault("probe::formatting", 31, 2);
    EXPECT_TRUE(probe_formatting(arg).ok());
    EXPECT_EQ(probe_formatting(arg).error_number(), 31);
    EXPECT_EQ(formats, 0);
    EXPECT_TRUE(KRV::testing::call_log().empty());

    KRV::testing::set_call_log_enabled(true);
    EXPECT_TRUE(probe_formatting(arg).ok());
    EXPECT_EQ(formats, 1);
    ASSERT_EQ(KRV::testing::call_log().size(), 1u);
    EXPECT_EQ(KRV::testing::call_log().front().args, "arg");

    KRV::testing::reset();
    EXPECT_EQ(KRV::testing::armed(), 0u);
    EXPECT_TRUE(probe_formatting(arg).ok());
    EXPECT_EQ(formats, 1);

    // Scripted answers arm their own bit and disarm it when the entity goes.
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* node = new test_node();
    KRV::testing::set_scripted_answer("is_loop_external", node, 1);
    EXPECT_NE(KRV::testing::armed(), 0u);
    delete node;
    EXPECT_EQ(KRV::testing::armed(), 0u);
}

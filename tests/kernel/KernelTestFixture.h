#pragma once

#include <gtest/gtest.h>

#include <gvx/Assert.h>
#include <krv/construct.h>
#include <krv/history.h>
#include <krv/modeler.h>
#include <krv/testing.h>

// Every kernel test starts from a running kernel without faults or overrides, with
// the call log on and an enabled, zeroed assertion hook, and leaves the default
// stream as it found it.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ZKI_MODELER::start().ok());
        KRV::testing::reset();
        // The kernel tests count the library's calls into the kernel.
        KRV::testing::set_call_log_enabled(true);
        GVX::AssertOption::SetAssertEnabled(true);
        GVX::AssertOption::ResetReports();
        m_callerDefault = KRV::testing::default_stream();
    }

    void TearDown() override {
        KRV::testing::reset();
        KRV::testing::set_modeler_started(true);
        GVX::AssertOption::SetAssertEnabled(true);
        static_cast<void>(ZKI_HISTORY::set_default(m_callerDefault));
    }

    static std::uint64_t AssertReports() { return GVX::AssertOption::ReportCount(); }

    // A block with a corner at the origin, in the current default stream.
    static BODY* MakeBlock(double x, double y, double z) {
        BODY* body = nullptr;
        EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(x, y, z), body).ok());
        return body;
    }

    HISTORY_STREAM* m_callerDefault = nullptr;
};

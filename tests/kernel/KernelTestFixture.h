#pragma once
// Fixture of the kernel tests: a running, reset kernel, and counts and attribute lists of entity trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gvx/Assert.h>
#include <krv/attributes.h>
#include <krv/construct.h>
#include <krv/entity.h>
#include <krv/history.h>
#include <krv/modeler.h>
#include <krv/testing.h>

// How many entities of kind T the tree under `root` holds.
template <class T>
std::size_t count_of(ENTITY const* root) {
    std::size_t n = 0;
    for (ENTITY* e : KRV::collect_tree(root)) n += dynamic_cast<T*>(e) != nullptr;
    return n;
}

// Every DXID and named attribute of the tree as "KIND:name=value", sorted.
inline std::vector<std::string> attributes_of(ENTITY const* root) {
    std::vector<std::string> out;
    for (ENTITY* e : KRV::collect_tree(root)) {
        for (DXID_DATA const& d : e->attributes().dxids)
            out.push_back(std::string(e->type_name()) + ":" + d.dx_name() + "=" + d.dx_id());
        for (KRV::named_attribute const& a : e->attributes().named)
            out.push_back(std::string(e->type_name()) + ":" + a.name + "=" + a.value);
    }
    std::sort(out.begin(), out.end());
    return out;
}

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

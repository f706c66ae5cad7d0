// Shared fixture of the procedural tests.
#include "ProceduralFixture.h"

#include <krv/entity.h>
#include <krv/topology.h>

void ProceduralTest::SetUp() {
    ASSERT_TRUE(ZKI_MODELER::start().ok());
    KRV::testing::reset();
    KRV::testing::set_call_log_enabled(true);
    GVX::AssertOption::SetAssertEnabled(false);
    m_savedDefault = KRV::testing::default_stream();
    ASSERT_TRUE(ZKI_HISTORY::create(m_caller).ok());
    ASSERT_TRUE(ZKI_HISTORY::set_default(m_caller).ok());
}

void ProceduralTest::TearDown() {
    KRV::testing::reset();
    ZKI_HISTORY::set_default(m_savedDefault);
    ZKI_HISTORY::clear(m_caller, true);
    GVX::AssertOption::SetAssertEnabled(true);
}

BODY* ProceduralTest::Block(KRV::position const& low, KRV::position const& high) {
    BODY* body = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(low, high, body).ok());
    return body;
}

bool ProceduralTest::AloneInNewStream(BODY* body) const {
    HISTORY_STREAM* s = KRV::testing::stream_of(body);
    if (!s || s == m_caller) return false;
    // Every entity of the stream belongs to the body.
    std::vector<ENTITY*> tree = KRV::collect_tree(body);
    std::set<ENTITY*> own(tree.begin(), tree.end());
    for (ENTITY* e : KRV::testing::entities_of(s))
        if (!own.count(e)) return false;
    return true;
}

void ProceduralTest::Release(BODY* body) {
    if (!body) return;
    HISTORY_STREAM* s = KRV::testing::stream_of(body);
    if (s) ZKI_HISTORY::clear(s, true);
}

GVX::ProceduralResult ProceduralTest::Convert(GVX::IProceduralSolid const* solid, bool keep,
                                              GVX::KRVConversionSettings const* settings) {
    GVX::ProceduralResult r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(solid, keep, settings, &m_events);
    for (auto const& [body, profiles] : r) {
        EXPECT_NE(body, nullptr);
        if (body) { EXPECT_TRUE(AloneInNewStream(body)); }
    }
    EXPECT_EQ(KRV::testing::default_stream(), m_caller);
    return r;
}

void ProceduralTest::ReleaseAll(GVX::ProceduralResult const& r) {
    for (auto const& [body, profiles] : r) Release(body);
}

KRV::box ProceduralTest::Box(BODY* body) {
    KRV::box b;
    EXPECT_TRUE(ZKI_BBOX::get_box(body, b).ok());
    return b;
}

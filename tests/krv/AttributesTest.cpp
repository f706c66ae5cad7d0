// Data-exchange ids, named attributes with their actions, object ids, and the
// helpers that carry attributes to new entities.
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "krv/errors.h"

namespace {
// Gives one "name=value" text per attribute in the order stored, so a test can compare names,
// values and order at once. An empty value shows as "name=".
std::vector<std::string> names_of(ENTITY const* e) {
    std::vector<std::string> out;
    for (auto const& a : KRV::testing::named_attributes(e)) out.push_back(a.name + "=" + a.value);
    return out;
}
// Reads through zki_get_datax_id, so a failed read is reported here as well. The check is an
// EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
std::vector<std::string> ids_of(ENTITY* e) {
    KRV::krv_array<DXID_DATA> list;
    EXPECT_TRUE(zki_get_datax_id(e, list).ok());
    std::vector<std::string> out;
    for (DXID_DATA const& d : list) out.push_back(std::string(d.dx_name()) + ":" + d.dx_id());
    return out;
}
// The actions are passed as numbers to keep the tables below short. The defaults 1, 1, 1, 2 mean
// split keep, merge keep all, transform keep and copy copy; 0 loses the attribute under each
// action, and 2 keeps just the first for split and merge.
outcome add(ENTITY* e, char const* name, char const* value, int split = 1, int merge = 1, int trans = 1,
            int copy = 2) {
    return ZKI_GENERIC_NAMED_ATTRIB::add(e, name, value, static_cast<KRV::ga_split_action>(split),
                                         static_cast<KRV::ga_merge_action>(merge),
                                         static_cast<KRV::ga_trans_action>(trans),
                                         static_cast<KRV::ga_copy_action>(copy));
}
}  // namespace

TEST(KrvDxid, EntryTexts) {
    DXID_DATA d("N", "F1");
    EXPECT_STREQ(d.dx_name(), "N");
    EXPECT_STREQ(d.dx_id(), "F1");
    EXPECT_TRUE(d.has_dx_id());
    d.set_dx_id("F2");
    EXPECT_STREQ(d.dx_id(), "F2");
    DXID_DATA no_id("N", nullptr);
    EXPECT_FALSE(no_id.has_dx_id());
    // A missing id reads as an empty text and not as null, so callers can build a string from it;
    // has_dx_id tells whether there is one.
    EXPECT_STREQ(no_id.dx_id(), "");
    DXID_DATA copy = d;
    EXPECT_EQ(copy, d);
}

TEST_F(KrvCore, DataExchangeIdsKeepInsertionOrderPerEntity) {
    HISTORY_STREAM* s = make_stream();
    // The stream becomes the default before the first entity is made.
    ZKI_HISTORY::set_default(s);
    auto* a = new test_node();
    auto* b = new test_node();
    ASSERT_TRUE(zki_set_datax_id(a, DXID_DATA("N1", "A")).ok());
    ASSERT_TRUE(zki_set_datax_id(a, DXID_DATA("N2", "B")).ok());
    ASSERT_TRUE(zki_set_datax_id(a, DXID_DATA("N2", "B")).ok());  // duplicates stay
    ASSERT_TRUE(zki_set_datax_id(b, DXID_DATA("M", "C")).ok());
    // Entries come back in the order they were set, and the repeated N2:B is neither merged nor
    // rejected.
    EXPECT_EQ(ids_of(a), (std::vector<std::string>{"N1:A", "N2:B", "N2:B"}));

    ASSERT_TRUE(zki_remove_datax_id(a).ok());
    EXPECT_TRUE(ids_of(a).empty());
    EXPECT_EQ(ids_of(b), std::vector<std::string>{"M:C"}) << "only that entity loses its entries";
    ASSERT_TRUE(zki_remove_datax_id(a).ok()) << "removing from an entity without entries is fine";
}

TEST_F(KrvCore, AttributeCallsFailCleanlyForMissingEntities) {
    // A non-null address whose entity has been deleted, so the calls must detect that it is gone
    // and not just test for null.
    ENTITY* gone = deleted_entity_address();
    // The list and the id below start with known contents, so a failing call that touched its
    // output would be noticed.
    KRV::krv_array<DXID_DATA> ids{DXID_DATA("keep", "me")};
    KRV::krv_array<KRV::named_attribute> named;
    unsigned id = 77;
    for (ENTITY* e : {static_cast<ENTITY*>(nullptr), gone}) {
        // Null and deleted entities get different errors, and the six calls below must agree on
        // both.
        int expected = e ? KRV::err::entity_not_found : KRV::err::null_argument;
        EXPECT_EQ(zki_get_datax_id(e, ids).error_number(), expected);
        EXPECT_EQ(zki_set_datax_id(e, DXID_DATA("n", "i")).error_number(), expected);
        EXPECT_EQ(zki_remove_datax_id(e).error_number(), expected);
        EXPECT_EQ(add(e, "n", "v").error_number(), expected);
        EXPECT_EQ(ZKI_GENERIC_NAMED_ATTRIB::find(e, "n", named).error_number(), expected);
        EXPECT_EQ(ZKI_OBJECT_ID().get_id(e, id).error_number(), expected);
    }
    EXPECT_EQ(ids.count(), 1) << "a failed read leaves the caller's list alone";
    EXPECT_EQ(id, 77u);
}

TEST_F(KrvCore, NamedAttributesAreFoundByExactName) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* shell = new test_node();
    ASSERT_TRUE(add(shell, "GVX_ExternalShell", "true").ok());
    ASSERT_TRUE(add(shell, "GVX_ExternalShell", "true").ok());  // duplicates allowed
    // Starts with the name that is searched for, so a lookup by prefix would wrongly find three
    // attributes instead of two.
    ASSERT_TRUE(add(shell, "GVX_ExternalShellX", "other").ok());
    // The null value is stored as an empty text, and merge action 2 is the one read back below as
    // ga_merge_keep_first.
    ASSERT_TRUE(add(shell, "other", nullptr, 0, 2, 0, 0).ok());
    EXPECT_EQ(add(shell, "", "v").error_number(), KRV::err::bad_argument);
    EXPECT_EQ(add(shell, nullptr, "v").error_number(), KRV::err::bad_argument);

    KRV::krv_array<KRV::named_attribute> found;
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::find(shell, "GVX_ExternalShell", found).ok());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].value, "true");
    EXPECT_EQ(found[0].split, KRV::ga_split_keep);
    EXPECT_EQ(found[0].merge, KRV::ga_merge_keep_all);
    EXPECT_EQ(found[0].trans, KRV::ga_trans_keep);
    EXPECT_EQ(found[0].copy, KRV::ga_copy_copy);
    // Finding nothing is a success. The list still held two attributes from the search before, so
    // an empty list also shows that find replaces what was there.
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::find(shell, "GVX_InternalShell", found).ok());
    EXPECT_TRUE(found.empty());
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::find(shell, "other", found).ok());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].value, "");
    EXPECT_EQ(found[0].merge, KRV::ga_merge_keep_first);

    // Removal takes both duplicates at once and matches the whole name, so GVX_ExternalShellX
    // stays.
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::remove(shell, "GVX_ExternalShell").ok());
    EXPECT_EQ(names_of(shell), (std::vector<std::string>{"GVX_ExternalShellX=other", "other="}));
}

TEST_F(KrvCore, ObjectIdsAreStableAndDistinct) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* a = new test_node();
    auto* b = new test_node();
    ZKI_OBJECT_ID ids;
    unsigned ia = 0, ia_again = 0, ib = 0;
    // Further integer types for the same call; each overload must give the number that the
    // unsigned one gives.
    int ia_int = 0;
    unsigned long ia_long = 0;
    ASSERT_TRUE(ids.get_id(a, ia).ok());
    // A separate ZKI_OBJECT_ID object gets the same number, so the id belongs to the entity and
    // not to the object that asks.
    ASSERT_TRUE(ZKI_OBJECT_ID().get_id(a, ia_again).ok());
    ASSERT_TRUE(ids.get_id(a, ia_int).ok());
    ASSERT_TRUE(ids.get_id(a, ia_long).ok());
    ASSERT_TRUE(ids.get_id(b, ib).ok());
    EXPECT_NE(ia, 0u);
    EXPECT_EQ(ia, ia_again);
    EXPECT_EQ(static_cast<unsigned>(ia_int), ia);
    EXPECT_EQ(ia_long, ia);
    EXPECT_NE(ia, ib);
    // Numbers are never reused, even at the same address.
    delete b;
    auto* c = new test_node();
    unsigned ic = 0;
    ASSERT_TRUE(ids.get_id(c, ic).ok());
    // The new node may land at the address just freed. An id derived from the address could then
    // equal the old one, while a running count must be greater.
    EXPECT_GT(ic, ib);
}

TEST_F(KrvCore, CarryingAttributesFollowsTheActions) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* src = new test_node();
    zki_set_datax_id(src, DXID_DATA("N", "F"));
    // name: split, merge, trans, copy
    add(src, "all", "1", 1, 1, 1, 2);
    add(src, "split_lose", "2", 0, 1, 1, 2);
    add(src, "split_first", "3", 2, 1, 1, 2);
    add(src, "merge_lose", "4", 1, 0, 1, 2);
    add(src, "merge_first", "5", 1, 2, 1, 2);
    add(src, "trans_lose", "6", 1, 1, 0, 2);
    add(src, "copy_lose", "7", 1, 1, 1, 0);
    add(src, "copy_keep", "8", 1, 1, 1, 1);

    auto* copied = new test_node();
    KRV::copy_attributes(*src, *copied);
    // Copying looks at the copy action alone: copy_lose is dropped, while split_lose, merge_lose
    // and trans_lose come along. Actions 1 and 2 both carry the attribute over.
    EXPECT_EQ(names_of(copied), (std::vector<std::string>{"all=1", "split_lose=2", "split_first=3", "merge_lose=4",
                                                          "merge_first=5", "trans_lose=6", "copy_keep=8"}));
    EXPECT_EQ(KRV::testing::dxids(copied).size(), 1u);

    auto* inherited = new test_node();
    KRV::inherit_attributes(*src, *inherited);
    // Inheriting ignores the actions, so the eight attributes arrive complete, copy_lose included.
    EXPECT_EQ(names_of(inherited).size(), 8u);

    auto* first = new test_node();
    auto* second = new test_node();
    // The flag marks the first piece. Both pieces lose split_lose, and split_first goes to the
    // first alone, which leaves seven attributes there and six on the second.
    KRV::split_attributes(*src, *first, true);
    KRV::split_attributes(*src, *second, false);
    EXPECT_EQ(names_of(first), (std::vector<std::string>{"all=1", "split_first=3", "merge_lose=4", "merge_first=5",
                                                         "trans_lose=6", "copy_lose=7", "copy_keep=8"}));
    EXPECT_EQ(names_of(second), (std::vector<std::string>{"all=1", "merge_lose=4", "merge_first=5", "trans_lose=6",
                                                          "copy_lose=7", "copy_keep=8"}));
    EXPECT_EQ(KRV::testing::dxids(second).size(), 1u);

    // Works in place on the seven attributes of the first piece and drops trans_lose, leaving six.
    KRV::transform_attributes(*first);
    EXPECT_EQ(names_of(first).size(), 6u);
    for (auto const& n : names_of(first)) EXPECT_NE(n, "trans_lose=6");
}

TEST_F(KrvCore, MergingKeepsEveryDistinctAttributeOnce) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* a = new test_node();
    auto* b = new test_node();
    zki_set_datax_id(a, DXID_DATA("N", "A"));
    zki_set_datax_id(b, DXID_DATA("N", "A"));
    zki_set_datax_id(b, DXID_DATA("N", "B"));
    add(a, "tag", "true");
    // Both nodes hold tag=true and the id N:A, so the merge has duplicates to drop among the
    // attributes and among the ids.
    add(b, "tag", "true");   // identical: once
    add(b, "tag", "false");  // another value: kept
    add(a, "first", "a", 1, 2);
    add(b, "first", "b", 1, 2);  // keep_first: the first source wins
    add(b, "gone", "x", 1, 0);

    auto* merged = new test_node();
    // The null source is skipped. From a come tag=true and first=a. From b, tag=true is already
    // there, tag=false is new, first=b loses to first=a, and gone is dropped by its merge action
    // 0.
    KRV::merge_attributes({a, nullptr, b}, *merged);
    EXPECT_EQ(names_of(merged), (std::vector<std::string>{"tag=true", "first=a", "tag=false"}));
    // Ids have no actions: N:A is held by both sources and appears once, and N:B follows in source
    // order.
    EXPECT_EQ(ids_of(merged), (std::vector<std::string>{"N:A", "N:B"}));
}

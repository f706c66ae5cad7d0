// History streams: registration, default, clear, move, merge, lookup, and the
// deep copy and tree delete that stream ownership rests on.
#include <gtest/gtest.h>

#include <cstdint>

#include "core_fixture.h"
#include "krv/errors.h"

using KRV::testing::entity_count;
using KRV::testing::live_entity_count;
using KRV::testing::stream_of;

namespace {
// The out pointer starts at an address that no stream has, so a call that leaves it untouched
// shows up as a wrong result. Callers that expect an error compare the returned pointer with null,
// which checks that a failed lookup writes null and not just that it returns a code. The check is
// non-fatal, so the pointer is still returned for the caller's own comparison.
HISTORY_STREAM* lookup(ENTITY* e, int expected_error = 0) {
    HISTORY_STREAM* s = reinterpret_cast<HISTORY_STREAM*>(0x1);  // must be overwritten
    EXPECT_EQ(ZKI_HISTORY::get_history_from_entity(e, s).error_number(), expected_error);
    return s;
}
}  // namespace

// Membership is settled when the entity is constructed: switching the default from first to second
// later leaves a where it was and steers just the entities made after the switch.
TEST_F(KrvCore, EntitiesJoinTheDefaultOfTheirCreation) {
    HISTORY_STREAM* first = make_stream();
    HISTORY_STREAM* second = make_stream();
    HISTORY_STREAM* current = nullptr;
    // With false as second argument the default is merely read. It must still be the one the
    // fixture saved, although two streams have been created since.
    ASSERT_TRUE(ZKI_HISTORY::get_default(current, false).ok());
    EXPECT_EQ(current, saved_default_) << "create must not change the default";

    ASSERT_TRUE(ZKI_HISTORY::set_default(first).ok());
    auto* a = new test_node(1);
    ASSERT_TRUE(ZKI_HISTORY::set_default(second).ok());
    auto* b = new test_node(2);
    EXPECT_EQ(lookup(a), first);
    EXPECT_EQ(lookup(b), second);
    // The entity's own history() must agree with the registry lookup above, since both routes
    // report membership.
    EXPECT_EQ(a->history(), first);
    EXPECT_EQ(KRV::testing::default_stream(), second);
    EXPECT_EQ(entity_count(first), 1u);
    EXPECT_EQ(KRV::testing::entities_of(second), std::vector<ENTITY*>{b});
}

// With no default stream, construction still succeeds and the entity is counted under the null
// stream.
TEST_F(KrvCore, NullDefaultPutsEntitiesInTheStreamlessPool) {
    ASSERT_TRUE(ZKI_HISTORY::set_default(nullptr).ok());
    // Taken as a starting count, so the checks hold even if the pool already has entities in it.
    std::size_t pooled = entity_count(nullptr);
    auto* orphan = new test_node(5);
    // The lookup reports success with a null stream. That is what separates a pooled entity from a
    // free-standing one, for which the lookup gives the error entity_free_standing.
    EXPECT_EQ(lookup(orphan), nullptr);
    EXPECT_EQ(orphan->history(), nullptr);
    EXPECT_FALSE(orphan->is_free_standing());
    EXPECT_EQ(entity_count(nullptr), pooled + 1);

    // A pooled entity can still be moved into a stream, and is then cleared with it.
    HISTORY_STREAM* s = make_stream();
    ENTITY* group[] = {orphan};
    // A group is a count and a pointer to an array of entities. It refers to the caller's array,
    // so group has to stay in scope for the call.
    ZKI_HISTORY::entity_group g{1, group};
    ASSERT_TRUE(ZKI_HISTORY::move_entities(1, &g, &s).ok());
    EXPECT_EQ(lookup(orphan), s);
    ASSERT_TRUE(ZKI_HISTORY::clear(s, false).ok());
    EXPECT_FALSE(KRV::is_alive(orphan));
    // The move already took orphan out of the pool, so the count is back at its start and the
    // clear of s must not lower it further.
    EXPECT_EQ(entity_count(nullptr), pooled);
}

// The second argument of get_default decides what happens when there is no default: false reports
// null and succeeds, true makes a stream, installs it as the default and returns it.
TEST_F(KrvCore, GetDefaultCanCreateOne) {
    ASSERT_TRUE(ZKI_HISTORY::set_default(nullptr).ok());
    HISTORY_STREAM* s = nullptr;
    ASSERT_TRUE(ZKI_HISTORY::get_default(s, false).ok());
    EXPECT_EQ(s, nullptr);
    ASSERT_TRUE(ZKI_HISTORY::get_default(s, true).ok());
    ASSERT_NE(s, nullptr);
    // The stream came from get_default and not from make_stream(), so it is added to the fixture's
    // list by hand.
    made_.push_back(s);
    EXPECT_EQ(KRV::testing::default_stream(), s);
    // Exactly one more stream than at the start: the earlier call with false must not have created
    // one.
    EXPECT_EQ(KRV::testing::live_stream_count(), base_streams_ + 1);
}

TEST_F(KrvCore, ClearDeletesEveryEntityAndKeepsTheStreamUsable) {
    HISTORY_STREAM* s = make_stream();
    HISTORY_STREAM* other = make_stream();
    // Entities go to whatever default is current, so the default is switched before each batch:
    // survivor lands in other, both trees in s.
    ASSERT_TRUE(ZKI_HISTORY::set_default(other).ok());
    auto* survivor = new test_node(9);
    ASSERT_TRUE(ZKI_HISTORY::set_default(s).ok());
    test_node* tree = make_tree();
    test_node* second_tree = make_tree(10);
    // A partner link from one tree into the other. The clear must cope with entities that point at
    // each other, whichever of them is deleted first.
    second_tree->children()[0]->set_partner(tree->children()[1]);
    // Each tree has four nodes, so 1 survivor + 2 * 4 = 9. After the clear just the survivor is
    // left on top of the base count.
    EXPECT_EQ(live_entity_count(), base_entities_ + 9);

    ASSERT_TRUE(ZKI_HISTORY::clear(s, false).ok());
    EXPECT_EQ(live_entity_count(), base_entities_ + 1);
    EXPECT_FALSE(KRV::is_alive(tree));
    EXPECT_FALSE(KRV::is_alive(second_tree));
    EXPECT_TRUE(KRV::is_alive(survivor));
    EXPECT_EQ(entity_count(s), 0u);
    // Still the default, still alive, still collecting.
    EXPECT_EQ(KRV::testing::default_stream(), s);
    EXPECT_TRUE(KRV::testing::is_live_stream(s));
    auto* later = new test_node(3);
    EXPECT_EQ(lookup(later), s);
}

// Passing true to clear destroys the stream together with its entities. The address kept in s
// afterwards stands for a stream that is gone, and each call given it must say so.
TEST_F(KrvCore, DestroyedStreamIsRefusedAfterwards) {
    HISTORY_STREAM* s = nullptr;
    // Created directly and not through make_stream(), because the test destroys the stream itself.
    ASSERT_TRUE(ZKI_HISTORY::create(s).ok());
    ASSERT_TRUE(ZKI_HISTORY::set_default(s).ok());
    make_tree();
    ASSERT_TRUE(ZKI_HISTORY::clear(s, true).ok());
    EXPECT_EQ(live_entity_count(), base_entities_);
    // Compare the clear with false in the test above, after which the stream is still live and
    // still the default.
    EXPECT_EQ(KRV::testing::live_stream_count(), base_streams_);
    EXPECT_EQ(KRV::testing::default_stream(), nullptr) << "a destroyed default leaves a null default";
    EXPECT_FALSE(KRV::testing::is_live_stream(s));

    // s still holds the old address, so the refusal has to come from finding that it is not
    // registered, not from reading the stream. A refused set_default must also leave the default
    // as it was, here null.
    EXPECT_EQ(ZKI_HISTORY::set_default(s).error_number(), KRV::err::stream_not_found);
    EXPECT_EQ(KRV::testing::default_stream(), nullptr);
    EXPECT_EQ(ZKI_HISTORY::clear(s, false).error_number(), KRV::err::stream_not_found);
    EXPECT_EQ(ZKI_HISTORY::merge(s).error_number(), KRV::err::stream_not_found);
    // Null is told apart from a destroyed stream: it gives null_argument, not stream_not_found.
    EXPECT_EQ(ZKI_HISTORY::clear(nullptr, false).error_number(), KRV::err::null_argument);
    EXPECT_EQ(ZKI_HISTORY::merge(nullptr).error_number(), KRV::err::null_argument);
}

TEST_F(KrvCore, MoveTakesEachGroupWithItsSubEntitiesToItsStream) {
    HISTORY_STREAM* home = make_stream();
    ASSERT_TRUE(ZKI_HISTORY::set_default(home).ok());
    test_node* trees[] = {make_tree(0), make_tree(10), make_tree(20)};
    auto* stay = new test_node(99);
    HISTORY_STREAM* targets[] = {make_stream(), make_stream(), make_stream()};
    ENTITY* entities[] = {trees[0], trees[1], trees[2]};
    ZKI_HISTORY::entity_group groups[3];
    // Each group names one root and nothing else. The three nodes below it must follow by
    // themselves, which is why each target ends up with 4 entities and not 1.
    for (int i = 0; i < 3; ++i) groups[i] = {1, &entities[i]};

    ASSERT_TRUE(ZKI_HISTORY::move_entities(3, groups, targets).ok());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entity_count(targets[i]), 4u);
        for (ENTITY* e : KRV::collect_tree(trees[i])) EXPECT_EQ(lookup(e), targets[i]) << i;
    }
    // The trees must have left the old stream as well as joined the new one; a node listed in both
    // would show up here.
    EXPECT_EQ(KRV::testing::entities_of(home), std::vector<ENTITY*>{stay});
    EXPECT_EQ(KRV::testing::default_stream(), home);

    ASSERT_TRUE(ZKI_HISTORY::clear(targets[1], false).ok());
    EXPECT_FALSE(KRV::is_alive(trees[1]));
    EXPECT_TRUE(KRV::is_alive(trees[0]));
    // There were 3 * 4 + 1 = 13 entities, and clearing one target removes its tree of 4, which
    // leaves 9.
    EXPECT_EQ(live_entity_count(), base_entities_ + 9);
}

// A move is all or nothing: if one group or stream is bad, the groups before it stay where they
// were.
TEST_F(KrvCore, MoveWithABadInputMovesNothing) {
    HISTORY_STREAM* home = make_stream();
    ASSERT_TRUE(ZKI_HISTORY::set_default(home).ok());
    test_node* good = make_tree();
    ENTITY* doomed = deleted_entity_address();
    HISTORY_STREAM* target = make_stream();  // made first: it must not reuse the dead stream's address
    HISTORY_STREAM* dead_stream = nullptr;
    ZKI_HISTORY::create(dead_stream);
    ZKI_HISTORY::clear(dead_stream, true);

    // Each case supplies the second group and its target stream. The first group is good in each
    // case, so a move that checked as it went along would already have shifted the good tree by
    // the time it met the bad input.
    struct Case {
        char const* what;
        ENTITY* second;
        HISTORY_STREAM* second_stream;
        int error;
    } const cases[] = {
        {"null entity", nullptr, target, KRV::err::null_argument},
        {"deleted entity", doomed, target, KRV::err::entity_not_found},
        {"destroyed stream", good->children()[1], dead_stream, KRV::err::stream_not_found},
    };
    for (Case const& c : cases) {
        ENTITY* first[] = {good};
        ENTITY* second[] = {c.second};
        ZKI_HISTORY::entity_group groups[] = {{1, first}, {1, second}};
        HISTORY_STREAM* streams[] = {target, c.second_stream};
        EXPECT_EQ(ZKI_HISTORY::move_entities(2, groups, streams).error_number(), c.error) << c.what;
        // These two checks also protect the next round, which assumes an empty target and good
        // still at home.
        EXPECT_EQ(entity_count(target), 0u) << c.what;
        EXPECT_EQ(lookup(good), home) << c.what;
    }
    // Zero groups is a valid request that does nothing, and the array pointers may then be null.
    EXPECT_TRUE(ZKI_HISTORY::move_entities(0, nullptr, nullptr).ok());
}

// merge names just the source; the destination is whatever stream is the default at the time. The
// default is therefore set to into before the call.
TEST_F(KrvCore, MergeJoinsAStreamIntoTheDefault) {
    HISTORY_STREAM* into = make_stream();
    HISTORY_STREAM* from = make_stream();
    ASSERT_TRUE(ZKI_HISTORY::set_default(from).ok());
    test_node* tree = make_tree();
    ASSERT_TRUE(ZKI_HISTORY::set_default(into).ok());
    auto* resident = new test_node(7);

    ASSERT_TRUE(ZKI_HISTORY::merge(from).ok());
    EXPECT_EQ(entity_count(from), 0u);
    // The source is emptied but not destroyed, unlike after a clear with true.
    EXPECT_TRUE(KRV::testing::is_live_stream(from));
    // One resident and the four nodes of the tree. The assertion is fatal because front() on an
    // empty vector below would be undefined.
    ASSERT_EQ(entity_count(into), 5u);
    EXPECT_EQ(KRV::testing::entities_of(into).front(), resident) << "merged entities come after the residents";
    for (ENTITY* e : KRV::collect_tree(tree)) EXPECT_EQ(lookup(e), into);
    EXPECT_TRUE(ZKI_HISTORY::merge(into).ok()) << "merging the default into itself changes nothing";
    EXPECT_EQ(entity_count(into), 5u);

    ASSERT_TRUE(ZKI_HISTORY::clear(into, false).ok());
    // The merged entities now belong to into, so clearing it removes them along with the resident.
    EXPECT_EQ(live_entity_count(), base_entities_);
}

TEST_F(KrvCore, LookupFailsCleanly) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    auto* loose = new test_node(KRV::free_standing, 1);
    ENTITY* gone = deleted_entity_address();
    // Three refusals with three different errors, and each must set the out pointer to null: no
    // entity, an entity already deleted, and a live one that belongs to no stream because it is
    // free-standing.
    EXPECT_EQ(lookup(nullptr, KRV::err::null_argument), nullptr);
    EXPECT_EQ(lookup(gone, KRV::err::entity_not_found), nullptr);
    EXPECT_EQ(lookup(loose, KRV::err::entity_free_standing), nullptr);
    // A free-standing entity is not removed by clearing a stream, so it is deleted by hand.
    delete loose;

    // The injected fault hits the next lookup and is then used up: the call below fails, and the
    // one after it finds s as usual.
    KRV::testing::inject_fault("ZKI_HISTORY::get_history_from_entity", KRV::err::failed, 1);
    auto* present = new test_node();
    HISTORY_STREAM* out = nullptr;
    EXPECT_EQ(ZKI_HISTORY::get_history_from_entity(present, out).error_number(), KRV::err::failed);
    EXPECT_EQ(lookup(present), s);
}

TEST_F(KrvCore, LivenessHoldsForNeighboursAndOddAddresses) {
    // Entities made in a row share memory pages: deleting every other one must leave its
    // neighbours alive, and addresses inside or beside an entity are never entities.
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    std::size_t const before = live_entity_count();
    std::vector<test_node*> nodes;
    for (int i = 0; i < 3000; ++i) nodes.push_back(new test_node(i));
    EXPECT_EQ(live_entity_count(), before + nodes.size());
    // Deletes the even indices, 1500 of the 3000 nodes, so that each survivor has had a neighbour
    // removed.
    for (std::size_t i = 0; i < nodes.size(); i += 2) delete nodes[i];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto* at = reinterpret_cast<char*>(nodes[i]);
        EXPECT_EQ(KRV::is_alive(nodes[i]), i % 2 == 1) << i;
        // Asked for dead and living nodes alike: an address 4 or 8 bytes past the start of an
        // entity must not count as that entity.
        EXPECT_FALSE(KRV::is_alive(reinterpret_cast<ENTITY*>(at + 8))) << i;
        EXPECT_FALSE(KRV::is_alive(reinterpret_cast<ENTITY*>(at + 4))) << i;
    }
    EXPECT_EQ(live_entity_count(), before + nodes.size() / 2);
    // Nothing can be read at so low an address, so is_alive has to answer from the address alone
    // without dereferencing it.
    EXPECT_FALSE(KRV::is_alive(reinterpret_cast<ENTITY*>(std::uintptr_t(0x10))));
    ASSERT_TRUE(ZKI_HISTORY::clear(s, false).ok());
    // The odd-indexed nodes outlived the deletions above and now go with the stream.
    for (std::size_t i = 1; i < nodes.size(); i += 2) EXPECT_FALSE(KRV::is_alive(nodes[i])) << i;
    EXPECT_EQ(live_entity_count(), before);
}

TEST_F(KrvCore, FreeStandingEntitiesSurviveClearsAndMoves) {
    HISTORY_STREAM* s = make_stream();
    HISTORY_STREAM* t = make_stream();
    ZKI_HISTORY::set_default(s);
    // There are two ways to become free-standing: loose is constructed that way, while made_free
    // first joins s and is then taken out of it.
    auto* loose = new test_node(KRV::free_standing, 1);
    auto* made_free = new test_node(2);
    made_free->make_free_standing();
    auto* owner = new test_node(3);
    owner->share(loose);  // even when listed as owned, a free-standing entity stays put
    ENTITY* group[] = {owner};
    ZKI_HISTORY::entity_group g{1, group};
    ASSERT_TRUE(ZKI_HISTORY::move_entities(1, &g, &t).ok());
    // Just owner arrived. loose is listed below it but is skipped by the move, or the count would
    // be 2.
    EXPECT_EQ(entity_count(t), 1u);

    ASSERT_TRUE(ZKI_HISTORY::clear(s, false).ok());
    ASSERT_TRUE(ZKI_HISTORY::clear(t, false).ok());
    EXPECT_TRUE(KRV::is_alive(loose));
    EXPECT_TRUE(KRV::is_alive(made_free));
    EXPECT_TRUE(KRV::testing::is_free_standing(made_free));
    EXPECT_EQ(KRV::testing::stream_of(made_free), nullptr);
    // The two free-standing entities are what is left; owner went with the clear of t.
    EXPECT_EQ(live_entity_count(), base_entities_ + 2);
    delete loose;
    delete made_free;
    EXPECT_EQ(live_entity_count(), base_entities_);
}

// The copy joins the stream that is the default when the copy is made, not the stream of its
// source. Links between copied entities lead to the copies, and each attribute's copy action
// decides whether it comes along.
TEST_F(KrvCore, DeepCopyLandsInTheDefaultWithLinksAndAttributes) {
    HISTORY_STREAM* source_stream = make_stream();
    HISTORY_STREAM* copy_stream = make_stream();
    ZKI_HISTORY::set_default(source_stream);
    test_node* tree = make_tree();
    test_node* a = tree->children()[0];
    test_node* b = tree->children()[1];
    a->set_partner(b);
    b->set_partner(a);  // a cycle
    zki_set_datax_id(tree, DXID_DATA("N1", "F1"));
    // The two attributes differ just in name and in the last argument, the action on copy, so one
    // surviving and the other not can be put down to that action.
    ZKI_GENERIC_NAMED_ATTRIB::add(b, "kept", "v", KRV::ga_split_keep, KRV::ga_merge_keep_all, KRV::ga_trans_keep,
                                  KRV::ga_copy_copy);
    ZKI_GENERIC_NAMED_ATTRIB::add(b, "lost", "v", KRV::ga_split_keep, KRV::ga_merge_keep_all, KRV::ga_trans_keep,
                                  KRV::ga_copy_lose);

    ZKI_HISTORY::set_default(copy_stream);
    ENTITY* out = nullptr;
    KRV::copy_map map;
    ASSERT_TRUE(KRV::copy_entity_tree(tree, ZKI_ATTRIB::all_pass_filter, out, &map).ok());
    auto* copy = static_cast<test_node*>(out);
    ASSERT_NE(copy, tree);
    // One entry for each of the four nodes. The partner cycle between a and b must neither make a
    // second copy of a node nor keep the copying from ending.
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(entity_count(copy_stream), 4u);
    for (ENTITY* e : KRV::collect_tree(copy)) EXPECT_EQ(lookup(e), copy_stream);
    ASSERT_EQ(copy->children().size(), 2u);
    test_node* ca = copy->children()[0];
    test_node* cb = copy->children()[1];
    EXPECT_EQ(ca->value(), 1);
    EXPECT_EQ(ca->parent(), copy);
    // The partner has to be the copied sibling. A link taken over as it was would still point at b
    // in the source tree.
    EXPECT_EQ(ca->partner(), cb);
    EXPECT_EQ(cb->partner(), ca);
    EXPECT_EQ(ca->children()[0]->value(), 3);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(KRV::testing::dxids(copy), std::vector<DXID_DATA>{DXID_DATA("N1", "F1")});
    auto named = KRV::testing::named_attributes(cb);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name, "kept");

    // With a filter that passes nothing, no attribute comes along.
    ENTITY* bare = nullptr;
    // Here b is the root of the copy, so its partner a is not part of what is copied. The map is
    // left out, as it is optional.
    ASSERT_TRUE(KRV::copy_entity_tree(b, ZKI_ATTRIB::no_pass_filter, bare).ok());
    EXPECT_TRUE(bare->attributes().empty());
    EXPECT_EQ(static_cast<test_node*>(bare)->partner(), nullptr) << "a link outside the copy is not carried";

    ASSERT_TRUE(ZKI_HISTORY::clear(copy_stream, false).ok());
    // The clear removes the four copies and bare, which also landed in copy_stream. The four
    // source nodes in the other stream are left.
    EXPECT_EQ(live_entity_count(), base_entities_ + 4);
}

TEST_F(KrvCore, FailedCopyLeavesNothingBehind) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    test_node* tree = make_tree();
    // The node that fails is the grandchild, not the root, so the failure comes from deep in the
    // tree and copies may already exist when it happens.
    tree->children()[0]->children()[0]->fail_copy();
    std::size_t before = live_entity_count();
    // Starts at a non-null value so that the check below proves the failed copy wrote null to it.
    ENTITY* out = reinterpret_cast<ENTITY*>(0x1);
    EXPECT_EQ(KRV::copy_entity_tree(tree, ZKI_ATTRIB::all_pass_filter, out).error_number(), KRV::err::failed);
    EXPECT_EQ(out, nullptr);
    // Whatever was copied before the failure must have been deleted again.
    EXPECT_EQ(live_entity_count(), before);
    EXPECT_EQ(KRV::copy_entity_tree(nullptr, ZKI_ATTRIB::all_pass_filter, out).error_number(),
              KRV::err::null_argument);
}

TEST_F(KrvCore, TreeDeleteDeletesSharedSubEntitiesOnce) {
    HISTORY_STREAM* s = make_stream();
    ZKI_HISTORY::set_default(s);
    test_node* tree = make_tree();
    // The grandchild now hangs below three owners: the first child, the second child and the root.
    // A delete that followed each owner without remembering what it had met would delete it three
    // times.
    auto* shared = tree->children()[0]->children()[0];
    tree->children()[1]->share(shared);
    tree->share(shared);
    auto* outside = new test_node(8);
    ASSERT_TRUE(KRV::delete_entity_tree(tree).ok());
    EXPECT_EQ(KRV::testing::entities_of(s), std::vector<ENTITY*>{outside});
    // The root's address is stale now, and a second delete must refuse it and not walk the tree
    // again.
    EXPECT_EQ(KRV::delete_entity_tree(tree).error_number(), KRV::err::entity_not_found);
    EXPECT_EQ(KRV::delete_entity_tree(nullptr).error_number(), KRV::err::null_argument);
}

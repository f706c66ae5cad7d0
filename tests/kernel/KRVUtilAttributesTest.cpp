// KRVUtil ids, named attributes and shell tags on real kernel entities.
#include <string>
#include <vector>

#include <gvx/IdSet.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/accessors.h>
#include <krv/attributes.h>
#include <krv/entity.h>
#include <krv/testing_geometry.h>
#include <krv/topology.h>

#include "KernelTestFixture.h"

namespace {

using GVX::KRVUtil;
using GVX::UTF8String;

std::vector<std::pair<std::string, std::string>> Entries(ENTITY const* e) {
    std::vector<std::pair<std::string, std::string>> out;
    for (DXID_DATA const& d : KRV::testing::dxids(e)) out.emplace_back(d.dx_name(), d.dx_id());
    return out;
}

class KRVUtilAttributesTest : public KernelTest {};

TEST_F(KRVUtilAttributesTest, IdsAreAttachedReadAndFound) {
    BODY* body = MakeBlock(1, 1, 1);
    // The id comes before the name in this call. An empty name is replaced by "KRV ENTITY", while
    // the empty id in the next call drops the whole entry. Of the four calls, two leave an entry.
    KRVUtil::AttachDxidToKRVEntity(body, "F1", "");
    KRVUtil::AttachDxidToKRVEntity(body, "", "ignored");
    KRVUtil::AttachDxidToKRVEntity(body, "F1", "N2");
    KRVUtil::AttachDxidToKRVEntity(nullptr, "X", "Y");
    UTF8String name, id;
    // Answers the first entry only; EntityDxids is the way to see them all.
    ASSERT_TRUE(KRVUtil::EntityDxid(body, name, id));
    EXPECT_EQ(name.Str(), "KRV ENTITY");
    EXPECT_EQ(id.Str(), "F1");
    EXPECT_EQ(KRVUtil::EntityDxid(body).Str(), "F1");
    GVX::IdSet ids = KRVUtil::EntityDxids(body);
    ASSERT_EQ(ids.Size(), 2u);  // equal ids both kept
    EXPECT_EQ(ids.At(1).Str(), "F1");

    UTF8String found = "untouched";
    // Searches by name and hands back the id. A failed search leaves the argument as it was, which
    // the "untouched" text shows.
    EXPECT_TRUE(KRVUtil::FindEntityDxid(body, "N2", found));
    EXPECT_EQ(found.Str(), "F1");
    found = "untouched";
    EXPECT_FALSE(KRVUtil::FindEntityDxid(body, "none", found));
    EXPECT_EQ(found.Str(), "untouched");
    EXPECT_TRUE(KRVUtil::FindEntityDxid(body, "KRV ENTITY"));

    BODY* bare = MakeBlock(1, 1, 1);
    name = "n";
    // The same rule as for the search: on false the caller's `name` keeps its value.
    EXPECT_FALSE(KRVUtil::EntityDxid(bare, name, id));
    EXPECT_EQ(name.Str(), "n");
    EXPECT_EQ(KRVUtil::EntityDxids(nullptr).Size(), 0u);
    EXPECT_FALSE(KRVUtil::FindEntityDxid(nullptr, "n"));
}

TEST_F(KRVUtilAttributesTest, ReplacingOneIdKeepsEveryOtherEntryAsItWas) {
    BODY* body = MakeBlock(1, 1, 1);
    // Set through the kernel directly, because AttachDxidToKRVEntity would drop the entry without
    // an id and give the nameless one a default name.
    zki_set_datax_id(body, DXID_DATA("N1", "A"));
    zki_set_datax_id(body, DXID_DATA("N2", "B"));
    zki_set_datax_id(body, DXID_DATA(nullptr, "D"));  // no name
    zki_set_datax_id(body, DXID_DATA("N4", nullptr));  // no id
    auto before = KRV::testing::dxids(body);
    // Two refusals, an old id that is not there and an empty new id; both leave the list as it
    // was.
    EXPECT_FALSE(KRVUtil::ReplaceEntityDxid(body, "Z", "C"));
    EXPECT_FALSE(KRVUtil::ReplaceEntityDxid(body, "B", ""));
    EXPECT_EQ(KRV::testing::dxids(body), before);
    ASSERT_TRUE(KRVUtil::ReplaceEntityDxid(body, "B", "C"));
    auto after = KRV::testing::dxids(body);
    ASSERT_EQ(after.size(), 4u);
    // Turns the snapshot into the expected list by changing entry 1 from "B" to "C". The
    // comparison then covers order, names and the other ids at once.
    before[1].set_dx_id("C");
    EXPECT_EQ(after, before);
    // A missing name stays missing and does not become an empty or default one, and the same goes
    // for the missing id.
    EXPECT_FALSE(after[2].has_dx_name());
    EXPECT_FALSE(after[3].has_dx_id());
}

TEST_F(KRVUtilAttributesTest, BodyIdsAreRemovedDownToVerticesButNotFromCoedges) {
    BODY* body = MakeBlock(1, 1, 1);
    std::vector<ENTITY*> tagged;
    // Tags the whole tree and keeps the pointers, so that the check after the removal visits
    // exactly the entities that had an id.
    for (ENTITY* e : KRV::collect_tree(body)) {
        zki_set_datax_id(e, DXID_DATA("n", "i"));
        tagged.push_back(e);
    }
    KRVUtil::RemoveBodyDxid(body);
    for (ENTITY* e : tagged) {
        bool removed = dynamic_cast<BODY*>(e) || dynamic_cast<FACE*>(e) || dynamic_cast<EDGE*>(e) ||
                       dynamic_cast<VERTEX*>(e);
        // Curves and surfaces are left out, so nothing is claimed about ids on geometry. Lumps,
        // shells, loops and coedges are expected to keep theirs.
        if (dynamic_cast<curve*>(e) || dynamic_cast<surface*>(e)) continue;
        EXPECT_EQ(Entries(e).empty(), removed) << e->type_name();
    }
    FACE* face = KRV::entity_iterator<BODY, FACE>(body)[0];
    zki_set_datax_id(face, DXID_DATA("n", "i"));
    // RemoveDxid handles the one entity it is given, so the face is tagged again first.
    KRVUtil::RemoveDxid(face);
    EXPECT_TRUE(Entries(face).empty());
}

TEST_F(KRVUtilAttributesTest, ShellTagsFollowTheKernelsClassification) {
    BODY* single = MakeBlock(1, 1, 1);
    SHELL* lone = KRV::entity_iterator<BODY, SHELL>(single)[0];
    // The zero call count at the end of this part shows that this scripted answer was never used:
    // a single shell is tagged external without a query.
    KRV::testing::script_shell_external(lone, 2);  // not asked for a lone shell
    KRVUtil::TagShells(single);
    auto tags = KRV::testing::named_attributes(lone);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, "GVX_ExternalShell");
    EXPECT_EQ(tags[0].value, "true");
    EXPECT_EQ(tags[0].copy, KRV::ga_copy_copy);
    EXPECT_EQ(KRV::testing::call_count("ZKI_QUERY::is_shell_external"), 0);

    // The cube from 0 to 4 encloses an empty one from 1 to 2, which gives the body an outer shell
    // and a void shell.
    BODY* hollow = KRV::testing::build_solid_with_void(KRV::position(0, 0, 0), KRV::position(4, 4, 4),
                                                        KRV::position(1, 1, 1), KRV::position(2, 2, 2));
    KRVUtil::TagShells(hollow);
    KRV::entity_iterator<BODY, SHELL> shells(hollow);
    ASSERT_EQ(shells.count(), 2u);
    EXPECT_EQ(KRV::testing::named_attributes(shells[0]).at(0).name, "GVX_ExternalShell");
    EXPECT_EQ(KRV::testing::named_attributes(shells[1]).at(0).name, "GVX_InternalShell");

    KRVUtil::AttachGenericAttributeToKRVEntity(hollow, "colour", "red");
    KRVUtil::AttachGenericAttributeToKRVEntity(hollow, "", "dropped");
    auto named = KRV::testing::named_attributes(hollow);
    // Only "colour" counts: the attribute without a name was dropped, and the shell tags sit on
    // the shells, not on the body.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].value, "red");
    EXPECT_EQ(named[0].split, KRV::ga_split_keep);
}

}  // namespace

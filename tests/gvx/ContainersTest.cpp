/*
 * Exercises the small value containers: id sets, maps from sub-entities to styles or persistent
 * ids, the message set and the approximation settings. The set and map tests fill an object, copy
 * it, change one side and check that the other keeps its contents. Lookups that find nothing
 * answer with an empty value, a null pointer, false or an index equal to the size, depending on
 * the container.
 */
#include <gvx/GeomProcessMessage.h>
#include <gvx/IdSet.h>
#include <gvx/KRVApproximationSettings.h>
#include <gvx/SubEntityMaps.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace GVX;

// Copies the ids in iteration order, duplicates included, so that one comparison covers content,
// order and count.
std::vector<std::string> Ids(IdSet const& set) {
    std::vector<std::string> out;
    for (UTF8String const& id : set) out.push_back(id.Str());
    return out;
}

TEST(IdSet, KeepsDuplicatesAddedWithoutCheckAndIteratesInOrder) {
    IdSet set;
    EXPECT_TRUE(set.IsEmpty());
    set.AddWithoutUniquenessCheck("red");
    set.AddWithoutUniquenessCheck("blue");
    set.AddWithoutUniquenessCheck("red");
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"red", "blue", "red"}));
    // `Add` refuses an id that is already there, so only "green" raises the size, from 3 to 4.
    EXPECT_FALSE(set.Add("blue"));
    EXPECT_TRUE(set.Add("green"));
    EXPECT_EQ(set.Size(), 4u);
    EXPECT_EQ(set.At(3), "green");
    EXPECT_TRUE(set.At(99).IsEmpty());

    IdSet copy = set;
    EXPECT_EQ(copy, set);
    IdSet moved = std::move(copy);
    EXPECT_EQ(moved, set);
    // Removes both "red" entries and answers how many went. `set` keeps its four, as the copy
    // shares nothing with it.
    EXPECT_EQ(moved.Remove("red"), 2u);
    EXPECT_EQ(Ids(moved), (std::vector<std::string>{"blue", "green"}));
    EXPECT_EQ(set.Size(), 4u);

    IdSetSet sets;
    EXPECT_EQ(sets.Add(set), 0u);
    EXPECT_EQ(sets.Add(moved), 1u);
    EXPECT_EQ(sets.IndexOf(moved), 1u);
    // With two sets stored, an unknown one answers 2, the count, which is no valid index.
    EXPECT_EQ(sets.IndexOf(IdSet{"none"}), 2u);
    EXPECT_TRUE(sets.At(5).IsEmpty());
}

TEST(SubEntityToStylesMap, AppendMergesAndRemoveForgets) {
    SubEntityToStylesMap map;
    map.SetStyles("Face0", IdSet{"red"});
    map.SetStyles("Face1", IdSet{"blue"});
    SubEntityToStylesMap other;
    other.SetStyles("Face1", IdSet{"blue", "matte"});
    other.SetStyles("Face2", IdSet{"green"});
    // "Face1" is in both maps, so its sets are merged: "blue" stays single and "matte" joins it.
    // "Face2" is new, which makes three sub-entities.
    map.AppendStylesMap(other);
    EXPECT_EQ(map.SubEntityCount(), 3u);
    EXPECT_EQ(Ids(map.Styles("Face1")), (std::vector<std::string>{"blue", "matte"}));
    EXPECT_EQ(Ids(map.Styles("Face2")), std::vector<std::string>{"green"});
    EXPECT_TRUE(map.Styles("Face9").IsEmpty());

    SubEntityToStylesMap const copy(map);
    map.RemoveStyles("Face0");
    EXPECT_EQ(map.SubEntityCount(), 2u);
    EXPECT_FALSE(map.HasStyles("Face0"));
    EXPECT_EQ(copy.SubEntityCount(), 3u);
    map.RemoveAllStyles();
    EXPECT_EQ(map.SubEntityCount(), 0u);

    // Released through the base's virtual destructor.
    std::unique_ptr<SubEntityToStylesMap> owned = std::make_unique<SubEntityToStylesMap>(copy);
    EXPECT_EQ(owned->SubEntityIds().front(), "Face0");
}

TEST(PersistentIdMaps, EditableCopyAppendsAndRemoves) {
    EditableDataIdToPersistentIdMap source;
    source.SetPersistentID("Face0", "P-100");
    source.SetPersistentID("Face1", "P-101");
    DataIdToPersistentIdMap const& readOnly = source;

    // An editable map can be built from a read-only one; the copy is then changed without touching
    // `source`, as the last check shows.
    EditableDataIdToPersistentIdMap map(readOnly);
    EXPECT_EQ(map.Count(), 2u);
    EditableDataIdToPersistentIdMap update;
    update.SetPersistentID("Face1", "P-201");
    update.SetPersistentID("Edge4", "P-300");
    // Unlike styles, an existing persistent id is replaced: "Face1" goes from P-101 to P-201.
    // "Edge4" is added, so the count goes from 2 to 3.
    map.AppendPersistentIDsMap(update);
    UTF8String pid;
    ASSERT_TRUE(map.PersistentID("Face1", pid));
    EXPECT_EQ(pid, "P-201");
    EXPECT_EQ(map.Count(), 3u);
    map.RemovePersistentID("Face0");
    EXPECT_FALSE(map.PersistentID("Face0", pid));
    map.RemoveAllPersistentIDs();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(source.Count(), 2u);
}

TEST(GeomProcessMessageSet, KeepsMessagesInOrder) {
    GeomProcessMessageSet set;
    EXPECT_TRUE(set.IsEmpty());
    for (int severity = 0; severity <= 4; ++severity) {
        // Severity and type differ for each message, so a mix-up would show: the last has severity
        // 4 and type 4 * 10 + 1 = 41.
        GeomProcessMessage message(static_cast<GeomProcessMessage::SeverityEnum>(severity),
                                   static_cast<GeomProcessMessage::MessageTypeEnum>(severity * 10 + 1),
                                   UTF8String("entity") + UTF8String(std::to_string(severity)));
        UTF16String debug(u"detail");
        message.SetDebugString(debug);
        set.Add(message);
    }
    ASSERT_EQ(set.Count(), 5u);
    ASSERT_NE(set.At(4), nullptr);
    EXPECT_EQ(set.At(4)->Severity(), GeomProcessMessage::kSeverityInternal);
    EXPECT_EQ(set.At(4)->MessageType(), 41);
    EXPECT_EQ(set.At(2)->EntityId(), "entity2");
    EXPECT_EQ(set.At(0)->DebugString(), UTF16String(u"detail"));
    // Index 5 is one past the last message and gives null instead of a reference to nothing.
    EXPECT_EQ(set.At(5), nullptr);
    EXPECT_EQ(GeomProcessMessage::kMessageTypeLast, 51);
}

TEST(KRVApproximationSettings, EditableSettingsReportWhatWasSet) {
    EditableKRVApproximationSettings editable;
    // Values are set through the editable object and read through its base, which is the same
    // object and so sees each change at once.
    KRVApproximationSettings const& settings = editable;
    EXPECT_FALSE(settings.IsApproxForKVTVersionSet());
    editable.SetApproxForKVTVersion(21);
    EXPECT_TRUE(settings.IsApproxForKVTVersionSet());
    EXPECT_EQ(settings.ApproxForKVTVersion(), 21);
    editable.ClearApproxForKVTVersion();
    EXPECT_FALSE(settings.IsApproxForKVTVersionSet());
}

}  // namespace

// The getter controls of the editable data (EditableDataControl and TopologyControl):
// defaults while nothing is set, and what a copy keeps.
#include <gvx/EditableBodyData.h>
#include <gvx/EditableDataControl.h>

#include <gtest/gtest.h>

namespace {

using namespace GVX;

// Makes the answering functions public, so that a test can call them directly in place of a data
// getter.
class Control : public EditableDataControl {
public:
    using EditableDataControl::Answer;
    using EditableDataControl::AnswerDataId;
};

class Topology : public TopologyControl {
public:
    using TopologyControl::Answer;
};

TEST(EditableDataControl, AnswersDefaultsUntilSetAndACopyKeepsStatusesAndIdButNotCalls) {
    // The switch is static and so shared by all controls. It is set here rather than assumed, and
    // set again at the end, because its state outlasts the test.
    EditableDataControl::SetCallRecording(true);
    Control fresh;
    EXPECT_EQ(fresh.CallCount("Point"), 0);
    EXPECT_TRUE(fresh.CallLog().empty());
    // Starting from non-empty strings shows that an unset id is actually written as empty.
    UTF8String id("stale");
    UTF16String name(u"stale");
    EXPECT_EQ(fresh.AnswerDataId(id, name), kDataSuccess);
    EXPECT_EQ(id, UTF8String());
    EXPECT_EQ(name.Str(), u"");

    Control source;
    source.SetStatus("Point", kDataFailure);
    source.SetDataId(UTF8String("e-7"), UTF16String(u"edge"));
    EXPECT_EQ(source.Answer("Point"), kDataFailure);
    EXPECT_EQ(source.Answer("Other"), kDataSuccess);
    EXPECT_EQ(source.CallCount("Point"), 1);

    Control copy(source);
    EXPECT_EQ(copy.CallCount("Point"), 0) << "calls stay with their object";
    EXPECT_EQ(copy.Answer("Point"), kDataFailure);
    EXPECT_EQ(copy.AnswerDataId(id, name), kDataSuccess);
    EXPECT_EQ(id, UTF8String("e-7"));
    EXPECT_EQ(name.Str(), u"edge");

    copy = Control();
    EXPECT_EQ(copy.Answer("Point"), kDataSuccess) << "assigning a fresh control drops the statuses";
    EXPECT_EQ(copy.AnswerDataId(id, name), kDataSuccess);
    EXPECT_EQ(id, UTF8String());
    // Assignment replaces statuses and id but not the call log: the first two entries come from
    // before the assignment, the last two from after it.
    EXPECT_EQ(copy.CallLog(), (std::vector<std::string>{"Point", "DataId", "Point", "DataId"}));
    EXPECT_EQ(source.Answer("Point"), kDataFailure) << "the source keeps its own";

    EditableDataControl::SetCallRecording(false);
    Control quiet;
    EXPECT_EQ(quiet.Answer("Point"), kDataSuccess);
    EXPECT_TRUE(quiet.CallLog().empty()) << "nothing recorded while recording is off";
    EditableDataControl::SetCallRecording(true);
}

TEST(TopologyControl, CountsOnlyWhenAskedAndACopyKeepsStatusesAndCounts) {
    Topology control;
    // Counting is off at first, so this call leaves no trace and the later total is 2, not 3.
    EXPECT_EQ(control.Answer("Edge"), kDataSuccess);
    EXPECT_EQ(control.CallCount("Edge"), 0);
    control.CountCalls(true);
    control.Answer("Edge");
    control.SetStatus("Edge", kDataNotProvided);
    EXPECT_EQ(control.Answer("Edge"), kDataNotProvided);
    EXPECT_EQ(control.CallCount("Edge"), 2);

    Topology copy(control);
    // Here the counts go with the copy, whereas a copied EditableDataControl starts without calls.
    EXPECT_EQ(copy.CallCount("Edge"), 2);
    EXPECT_EQ(copy.Answer("Edge"), kDataNotProvided);
    EXPECT_EQ(control.CallCount("Edge"), 2) << "the copy counts on its own";
    copy = Topology();
    EXPECT_EQ(copy.Answer("Edge"), kDataSuccess);
    // The fresh control brought its counting switch along too: it is off again, so the call just
    // made is not counted.
    EXPECT_EQ(copy.CallCount("Edge"), 0);
}

}  // namespace

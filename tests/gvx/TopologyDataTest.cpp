// Framework topology data: merge records and the defaults the framework gives its data interfaces.
#include <gvx/ITopologyData.h>
#include <gvx/MergeInfo.h>

#include <gtest/gtest.h>

namespace {

using namespace GVX;

TEST(MergeInfo, KeepsMergerAndMergeesInOrderAndCopiesIndependently) {
    MergeInfo info;
    info.SetMerger("f1", u"Face 1");
    info.AddMergee("a", u"A");
    info.AddMergee("b", u"B");
    info.AddMergee("a", u"A");  // a repeated id stays
    ASSERT_EQ(info.MergeeCount(), 3u);
    EXPECT_EQ(info.Merger().id, UTF8String("f1"));
    EXPECT_EQ(info.Merger().name, UTF16String(u"Face 1"));
    EXPECT_EQ(info.Mergees()[1].id, UTF8String("b"));

    // The copy is made by assigning to an existing object, and the source is changed only
    // afterwards. Storage shared by the two would show as missing mergees or as merger f2 in the
    // copy.
    MergeInfo copy;
    copy = info;
    info.RemoveAllMergees();
    info.SetMerger("f2", u"Face 2");
    EXPECT_EQ(info.MergeeCount(), 0u);
    EXPECT_EQ(copy.MergeeCount(), 3u);
    EXPECT_EQ(copy.Merger().id, UTF8String("f1"));
}

// The least a concrete edge and loop need; every other answer is the framework's.
class BareEdge : public IEdgeData {
public:
    explicit BareEdge(IBaseData const* owner) : IEdgeData(owner) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataFailure; }
    bool Reversed() const override { return false; }
    DataReturnCodeEnum StartVertex(IVertexData*&) const override { return kDataFailure; }
    DataReturnCodeEnum EndVertex(IVertexData*&) const override { return kDataFailure; }
    DataReturnCodeEnum Curve(ICurveData*&) const override { return kDataFailure; }
    unsigned long EdgeId() const override { return 7; }
    DataReturnCodeEnum EdgeRange_ex(double&, double&) const override { return kDataFailure; }
    DataReturnCodeEnum LocalTolerance_ex(double&) const override { return kDataFailure; }
    DataReturnCodeEnum IsFree_ex(bool&) const override { return kDataFailure; }
};

class BareLoop : public ILoopData {
public:
    explicit BareLoop(IBaseData const* owner) : ILoopData(owner) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataFailure; }
    // The comma operator stores the output first and then yields the status, so one return does
    // both.
    DataReturnCodeEnum NumberOfCoEdges(int& n) const override { return n = 0, kDataSuccess; }
    DataReturnCodeEnum CoEdge(int, ICoEdgeData*&) const override { return kDataFailure; }
    DataReturnCodeEnum IsOuter(bool& outer) const override { return outer = true, kDataSuccess; }
};

TEST(TopologyData, FrameworkDefaultsAndChildrenReleasedWithTheirOwner) {
    auto* loop = new BareLoop(nullptr);
    // The start value is one the default must leave alone. BareLoop calls itself outer, so
    // kLoopTypeInner surviving also shows that LoopType_ex does not derive its answer from
    // IsOuter.
    ILoopData::LoopTypeEnum type = ILoopData::kLoopTypeInner;
    EXPECT_EQ(loop->LoopType_ex(type), kDataNotProvided);
    EXPECT_EQ(type, ILoopData::kLoopTypeInner);
    EntityColorValue color;
    // A marker for the same rule: kDataNotProvided comes with the caller's value untouched, so a
    // caller may set its own default before asking.
    color.red = 0.5;
    EXPECT_EQ(loop->EntityColor(color), kDataNotProvided);
    EXPECT_EQ(color.red, 0.5);

    // An edge handed out by the loop is released with it (ASan reports a leak or a double delete).
    auto* edge = new BareEdge(loop);
    // Passing the loop to the edge's constructor is enough to register the edge as a child; no
    // separate call adds it.
    EXPECT_EQ(loop->ManagedChildCount(), 1u);
    EXPECT_FALSE(edge->IsNonMergeable());
    edge->SetNonMergeable(true);
    EXPECT_TRUE(edge->IsNonMergeable());
    // The edge pointer dangles from here on. Both objects must come from new, because the loop
    // deletes what it manages.
    delete loop;
}

}  // namespace

#include <gvx/IBaseData.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GVX;

// A data object as the library's adapters are: IBaseData first, the resource
// manager second. It logs its destruction so that order and count are visible.
class LoggedData : public IBaseData, public IDataResourceManager {
public:
    LoggedData(std::string name, IBaseData const* owner, std::vector<std::string>& log)
        : IBaseData(owner), m_name(std::move(name)), m_log(log) {}
    ~LoggedData() override { m_log.push_back(m_name); }
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override {
        id = UTF8String(m_name);
        name = UTF16String(m_name.c_str());
        return kDataSuccess;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A data object without a resource manager.
class PlainData : public IBaseData {
public:
    explicit PlainData(IBaseData const* owner) : IBaseData(owner) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataFailure; }
};

TEST(DataResourceManager, OwnerDeletesRemainingChildrenAfterItsOwnDestructor) {
    std::vector<std::string> log;
    auto* owner = new LoggedData("body", nullptr, log);
    auto* lump = new LoggedData("lump", owner, log);
    new LoggedData("shell", lump, log);
    new LoggedData("face", owner, log);
    EXPECT_EQ(owner->ManagedChildCount(), 2u);
    EXPECT_EQ(lump->ManagedChildCount(), 1u);
    EXPECT_EQ(lump->Owner(), owner);

    delete owner;
    // The owner's body runs first, then its children in order, each releasing
    // its own children after its body.
    EXPECT_EQ(log, (std::vector<std::string>{"body", "lump", "shell", "face"}));
}

TEST(DataResourceManager, ChildDeletedDirectlyIsNotDeletedAgain) {
    std::vector<std::string> log;
    auto* owner = new LoggedData("body", nullptr, log);
    auto* first = new LoggedData("first", owner, log);
    new LoggedData("second", owner, log);
    delete first;
    EXPECT_EQ(owner->ManagedChildCount(), 1u);
    delete owner;  // a second delete of "first" would be an ASan report
    EXPECT_EQ(log, (std::vector<std::string>{"first", "body", "second"}));
}

TEST(DataResourceManager, ChildrenDeletedAnywhereInTheListLeaveTheOthersInOrder) {
    std::vector<std::string> log;
    auto* owner = new LoggedData("body", nullptr, log);
    std::vector<LoggedData*> made;
    for (char const* name : {"a", "b", "c", "d", "e"}) made.push_back(new LoggedData(name, owner, log));
    delete made[2];  // middle
    delete made[4];  // last
    delete made[0];  // first
    EXPECT_EQ(owner->ManagedChildCount(), 2u);
    new LoggedData("f", owner, log);  // joins after the last one left
    EXPECT_EQ(owner->ManagedChildCount(), 3u);
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"c", "e", "a", "body", "b", "d", "f"}));
}

// A holder made for an owner that deletes, in its own destructor, another
// child of the same owner (a curve data it was handed). When the owner goes
// first, the held child must be released once, by whoever comes first.
class HolderData : public LoggedData {
public:
    HolderData(IBaseData const* owner, std::vector<std::string>& log) : LoggedData("holder", owner, log) {}
    ~HolderData() override { delete m_held; }
    void Hold(IBaseData* held) { m_held = held; }

private:
    IBaseData* m_held = nullptr;
};

TEST(DataResourceManager, ChildDeletedBySiblingDuringReleaseIsDeletedOnce) {
    std::vector<std::string> log;
    auto* owner = new LoggedData("body", nullptr, log);
    auto* holder = new HolderData(owner, log);
    holder->Hold(new LoggedData("curve", owner, log));
    new LoggedData("edge", owner, log);
    EXPECT_EQ(owner->ManagedChildCount(), 3u);
    delete owner;  // a second delete of "curve" would be an ASan report
    // The holder's body releases the curve before the holder's own entry is logged.
    EXPECT_EQ(log, (std::vector<std::string>{"body", "curve", "holder", "edge"}));
}

// A child made while its owner releases its children is released as well.
class SpawningData : public LoggedData {
public:
    SpawningData(IBaseData const* owner, std::vector<std::string>& log)
        : LoggedData("spawner", owner, log), m_owner(owner), m_spawnLog(log) {}
    ~SpawningData() override { new LoggedData("late", m_owner, m_spawnLog); }

private:
    IBaseData const* m_owner;
    std::vector<std::string>& m_spawnLog;
};

TEST(DataResourceManager, ChildMadeDuringReleaseIsReleasedToo) {
    std::vector<std::string> log;
    auto* owner = new LoggedData("body", nullptr, log);
    new SpawningData(owner, log);
    delete owner;  // "late" would leak (or be used after free) otherwise
    EXPECT_EQ(log, (std::vector<std::string>{"body", "spawner", "late"}));
}

TEST(DataResourceManager, CopiesRegisterWithTheSameOwnerAndStartWithoutChildren) {
    std::vector<std::string> log;
    auto* owner = new LoggedData("body", nullptr, log);
    auto* child = new LoggedData("child", owner, log);
    new LoggedData("grandchild", child, log);
    auto* copy = new LoggedData(*child);
    EXPECT_EQ(copy->Owner(), owner);
    EXPECT_EQ(copy->ManagedChildCount(), 0u);
    EXPECT_EQ(owner->ManagedChildCount(), 2u);
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"body", "child", "grandchild", "child"}));
}

TEST(DataResourceManager, OwnerWithoutManagerReleasesNothing) {
    PlainData owner(nullptr);
    std::vector<std::string> log;
    {
        LoggedData child("child", &owner, log);
        EXPECT_EQ(child.Owner(), &owner);
    }
    EXPECT_EQ(log, std::vector<std::string>{"child"});

    UTF8String id("untouched");
    UTF16String name;
    EXPECT_EQ(owner.DataId(id, name), kDataFailure);
    EntityColorValue color;
    color.red = 0.25;
    EXPECT_EQ(owner.EntityColor(color), kDataNotProvided);
    EXPECT_EQ(color.red, 0.25);
}

// Managers as the import adapters chain them: a manager made with a parent goes with
// the parent, once, also when a sibling deletes it first.
class ChainedManager : public IDataResourceManager {
public:
    ChainedManager(std::string name, IDataResourceManager const* parent, std::vector<std::string>& log)
        : IDataResourceManager(parent), m_name(std::move(name)), m_log(log) {}
    ~ChainedManager() override {
        m_log.push_back(m_name);
        delete m_victim;
    }
    ChainedManager* m_victim = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(DataResourceManager, ChildManagersGoWithTheirParentExactlyOnce) {
    std::vector<std::string> log;
    auto* root = new ChainedManager("root", nullptr, log);
    auto* first = new ChainedManager("first", root, log);
    auto* second = new ChainedManager("second", root, log);
    new ChainedManager("grandchild", first, log);
    auto* gone = new ChainedManager("gone", root, log);
    EXPECT_EQ(first->ParentManager(), root);
    EXPECT_EQ(root->ManagedChildManagerCount(), 3u);
    delete gone;  // deleted directly: unregistered
    EXPECT_EQ(root->ManagedChildManagerCount(), 2u);
    first->m_victim = second;  // a child releasing its sibling during the release
    delete root;
    EXPECT_EQ(log, (std::vector<std::string>{"gone", "root", "first", "second", "grandchild"}));
}

}  // namespace

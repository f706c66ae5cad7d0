#pragma once
// A small entity tree for the core tests (the real topology lives elsewhere):
// a node owns its children, points up to its parent and may point sideways to a
// partner node, which makes cycles for the copy.

#include <gtest/gtest.h>

#include <vector>

#include "krv/entity.h"
#include "krv/history.h"
#include "krv/testing.h"

class test_node : public ENTITY {
public:
    explicit test_node(int value = 0) : value_(value) {}
    test_node(KRV::free_standing_t tag, int value) : ENTITY(tag), value_(value) {}

    char const* type_name() const override { return "NODE"; }
    int value() const { return value_; }
    test_node* parent() const { return parent_; }
    test_node* partner() const { return partner_; }
    std::vector<test_node*> const& children() const { return children_; }

    test_node* add_child(test_node* c) {
        children_.push_back(c);
        c->parent_ = this;
        return c;
    }
    // Lists a node as owned without making it the child's parent (shared sub-entity).
    void share(test_node* c) { children_.push_back(c); }
    void set_partner(test_node* p) { partner_ = p; }
    void fail_copy() { fail_copy_ = true; }

    void collect_owned(std::vector<ENTITY*>& out) const override {
        out.insert(out.end(), children_.begin(), children_.end());
    }
    ENTITY* copy_self() const override { return fail_copy_ ? nullptr : new test_node(value_); }
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override {
        auto const& src = static_cast<test_node const&>(source);
        for (test_node* c : src.children_) children_.push_back(map.find_as(c));
        parent_ = map.find_as(src.parent_);
        partner_ = map.find_as(src.partner_);
    }

private:
    int value_;
    bool fail_copy_ = false;
    test_node* parent_ = nullptr;
    test_node* partner_ = nullptr;
    std::vector<test_node*> children_;
};

// Resets the test controls and puts back the default stream; streams a test makes
// with make_stream() are destroyed at the end.
class KrvCore : public ::testing::Test {
protected:
    void SetUp() override {
        KRV::testing::reset();
        ZKI_HISTORY::get_default(saved_default_, false);
        base_entities_ = KRV::testing::live_entity_count();
        base_streams_ = KRV::testing::live_stream_count();
    }
    void TearDown() override {
        for (HISTORY_STREAM* s : made_) ZKI_HISTORY::clear(s, true);
        ZKI_HISTORY::set_default(saved_default_);
        KRV::testing::reset();
        EXPECT_EQ(KRV::testing::live_stream_count(), base_streams_) << "a test left streams behind";
    }
    HISTORY_STREAM* make_stream() {
        HISTORY_STREAM* s = nullptr;
        EXPECT_EQ(ZKI_HISTORY::create(s).error_number(), 0);
        made_.push_back(s);
        return s;
    }
    // A root with two children, the first with one grandchild: 4 nodes.
    test_node* make_tree(int base = 0) {
        auto* root = new test_node(base);
        auto* a = root->add_child(new test_node(base + 1));
        root->add_child(new test_node(base + 2));
        a->add_child(new test_node(base + 3));
        return root;
    }

    HISTORY_STREAM* saved_default_ = nullptr;
    std::size_t base_entities_ = 0;
    std::size_t base_streams_ = 0;
    std::vector<HISTORY_STREAM*> made_;
};

inline ENTITY* deleted_entity_address() {
    auto* doomed = new test_node();
    EXPECT_TRUE(KRV::delete_entity_tree(doomed).ok());
    return doomed;
}


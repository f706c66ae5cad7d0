/*
 * Gives geometry tests a fixture that builds blocks in a stream of its own, along with helpers to
 * name entities, read the names back, and list or count the parts of a body. Set-up records the
 * entity count before a test creates anything, and tear-down compares against it once the recorded
 * streams are cleared. A test can therefore leave its bodies to the streams instead of deleting
 * them one by one.
 */
#pragma once
// Every geometry test runs in a fresh default stream that is cleared afterwards; the
// live-entity count must then be back where it started (nothing leaked, nothing
// left behind).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "krv/accessors.h"
#include "krv/construct.h"
#include "krv/errors.h"
#include "krv/geometry.h"
#include "krv/history.h"
#include "krv/operations.h"
#include "krv/testing.h"
#include "krv/testing_geometry.h"
#include "krv/topology.h"

inline constexpr double kPi = 3.14159265358979323846;

// A "name" attribute that is kept through splits, merges, transforms and copies.
inline void name(ENTITY* e, std::string const& value) {
    // A fatal assertion needs a function that returns void. A failure here leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(ZKI_GENERIC_NAMED_ATTRIB::add(e, "name", value.c_str(), KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                              KRV::ga_trans_keep, KRV::ga_copy_copy)
                    .ok());
}

// The entity's one name ("?" for none or several).
inline std::string name_of(ENTITY const* e) {
    KRV::krv_array<KRV::named_attribute> found;
    if (!ZKI_GENERIC_NAMED_ATTRIB::find(const_cast<ENTITY*>(e), "name", found).ok() || found.size() != 1) return "?";
    return found[0].value;
}

class KrvGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        KRV::testing::reset();
        ZKI_HISTORY::get_default(saved_default_, false);
        // Taken before the first stream is made, so that whatever the test adds counts against it.
        base_entities_ = KRV::testing::live_entity_count();
        stream_ = make_stream();
        ASSERT_TRUE(ZKI_HISTORY::set_default(stream_).ok());
    }
    void TearDown() override {
        // The old default goes back first, so the default is no longer one of this fixture's
        // streams when they are cleared.
        ZKI_HISTORY::set_default(saved_default_);
        for (HISTORY_STREAM* s : streams_) ZKI_HISTORY::clear(s, true);
        EXPECT_EQ(KRV::testing::live_entity_count(), base_entities_) << "entities left behind";
        KRV::testing::reset();
    }
    // Only records the stream for clearing at the end; it does not become the default unless the
    // test sets it.
    HISTORY_STREAM* make_stream() {
        HISTORY_STREAM* s = nullptr;
        EXPECT_TRUE(ZKI_HISTORY::create(s).ok());
        streams_.push_back(s);
        return s;
    }

    static BODY* block(KRV::position const& a, KRV::position const& b) {
        BODY* body = nullptr;
        EXPECT_EQ(ZKI_CONSTRUCT::solid_block(a, b, body).error_number(), 0);
        return body;
    }

    // Copies the iterator's results into a vector, so a test can index them and keep the list
    // while it works on the body.
    template <class Kind, class Owner>
    static std::vector<Kind*> all(Owner* owner) {
        KRV::entity_iterator<Owner, Kind> it(owner);
        return std::vector<Kind*>(it.begin(), it.end());
    }

    HISTORY_STREAM* stream_ = nullptr;

private:
    HISTORY_STREAM* saved_default_ = nullptr;
    std::size_t base_entities_ = 0;
    std::vector<HISTORY_STREAM*> streams_;
};

// Counts of a body's topology, compared as a whole.
struct topology_counts {
    // The order of the members matters, because count_topology fills them by position.
    std::size_t lumps, shells, faces, loops, coedges, edges, vertices, wires;
    friend bool operator==(topology_counts const&, topology_counts const&) = default;
};

inline topology_counts count_topology(BODY* b) {
    return {KRV::entity_iterator<BODY, LUMP>(b).count(),   KRV::entity_iterator<BODY, SHELL>(b).count(),
            KRV::entity_iterator<BODY, FACE>(b).count(),   KRV::entity_iterator<BODY, LOOP>(b).count(),
            KRV::entity_iterator<BODY, COEDGE>(b).count(), KRV::entity_iterator<BODY, EDGE>(b).count(),
            KRV::entity_iterator<BODY, VERTEX>(b).count(), KRV::entity_iterator<BODY, WIRE>(b).count()};
}

// GoogleTest picks this operator up to print both sides when a comparison of counts fails.
inline std::ostream& operator<<(std::ostream& os, topology_counts const& c) {
    return os << "{lumps " << c.lumps << ", shells " << c.shells << ", faces " << c.faces << ", loops " << c.loops
              << ", coedges " << c.coedges << ", edges " << c.edges << ", vertices " << c.vertices << ", wires "
              << c.wires << "}";
}

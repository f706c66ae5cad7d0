// Kernel save and restore: round trips of bodies and edges through memory and files,
// attributes and transforms kept, and hostile data refused without over-reading.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>

#include "krv/attributes.h"
#include "krv/construct.h"
#include "krv/entity.h"
#include "krv/geometry.h"
#include "krv/history.h"
#include "krv/make_curve.h"
#include "krv/bspline.h"
#include "krv/modeler.h"
#include "krv/save_restore.h"
#include "krv/testing.h"
#include "krv/testing_geometry.h"
#include "krv/topology.h"
#include "krv/transform.h"

namespace {

using KRV::position;

// Bytes in memory with reads that never pass the end; the data is kept exactly.
class bytes_file : public BinaryFile {
public:
    explicit bytes_file(std::string data = {}) : data_(std::move(data)) {}
    long tell_position() override { return static_cast<long>(at_); }
    // Positions from 0 to one below the data's size move the read cursor; another value leaves it
    // where it was. The return value is p in both cases, so a caller learns the real position from
    // tell_position.
    long seek_position(long p) override {
        if (p >= 0 && static_cast<std::size_t>(p) < data_.size()) at_ = static_cast<std::size_t>(p);
        return p;
    }
    // The request is cut to what is left, so a short count is the sign that the data has ended.
    // With 10 bytes held and the cursor at 8, a request for 4 copies 2 and returns 2, and the next
    // one returns 0. The cursor stays at or below the size, which keeps the subtraction from
    // wrapping.
    std::size_t read_raw(void* to, std::size_t n) override {
        std::size_t left = data_.size() - at_;
        if (n > left) n = left;
        std::memcpy(to, data_.data() + at_, n);
        at_ += n;
        return n;
    }
    // Writes go to the end of the data and leave the read cursor alone, so tell_position speaks of
    // reading and does not grow as a save proceeds.
    void write_raw(void const* from, std::size_t n) override { data_.append(static_cast<char const*>(from), n); }
    std::string const& data() const { return data_; }

private:
    std::string data_;
    std::size_t at_ = 0;
};

// Walks the whole tree under root and keeps the entities whose dynamic type is T or derives from
// it, in the order collect_tree gives them. The tests index into this order, for instance to tag a
// coedge and find it again on the same body.
template <class T>
std::vector<T*> all_of(ENTITY const* root) {
    std::vector<T*> out;
    for (ENTITY* e : KRV::collect_tree(root))
        if (auto t = dynamic_cast<T*>(e)) out.push_back(t);
    return out;
}

// The defaulted comparison needs all eight numbers to match, so a body that swaps one kind of
// entity for another does not pass as equal.
struct counts {
    std::size_t lumps, shells, faces, loops, wires, coedges, edges, vertices;
    friend bool operator==(counts const&, counts const&) = default;
};

counts count(BODY const* b) {
    // The values are placed by position, so their order has to follow the fields of counts. Each
    // one walks the tree again, which is affordable on bodies this small.
    return {all_of<LUMP>(b).size(),   all_of<SHELL>(b).size(),  all_of<FACE>(b).size(),  all_of<LOOP>(b).size(),
            all_of<WIRE>(b).size(),   all_of<COEDGE>(b).size(), all_of<EDGE>(b).size(), all_of<VERTEX>(b).size()};
}

// Every attribute in the tree, by kind and in kernel order.
std::vector<std::string> attribute_texts(BODY const* b) {
    std::vector<std::string> out;
    for (ENTITY* e : KRV::collect_tree(b)) {
        for (DXID_DATA const& d : e->attributes().dxids)
            out.push_back(std::string(e->type_name()) + " id " + d.dx_name() + "=" + d.dx_id());
        for (KRV::named_attribute const& n : e->attributes().named)
            out.push_back(std::string(e->type_name()) + " " + n.name + "=" + n.value + " " +
                          std::to_string(n.copy));
    }
    // Sorting makes the comparison independent of the order in which a restored tree is walked.
    // Duplicates stay in the list, so an attribute that was lost or doubled still shows as a
    // difference.
    std::sort(out.begin(), out.end());
    return out;
}

// Saves the list at the current major version into memory and returns the bytes. A failed save is
// recorded as a test failure but does not stop the caller, which then works on whatever was
// written. The product name matters on the way back, since restore refuses some products by
// default.
std::string save(ENTITY_LIST& list, char const* product = "GVX") {
    bytes_file f;
    ZKI_SAVE s(&f, product, 10.0, KRV::get_major_version(), 0, 0, false);
    outcome o = s.execute_save(list);
    EXPECT_TRUE(o.ok()) << o.error_number();
    return f.data();
}

// Hands back the outcome unchecked, because many callers expect a refusal and look at its error
// number. Setting insecure lifts the refusal of data from a foreign product, as
// ForeignProductsAndVersionsAreRefused shows.
outcome restore(std::string const& data, ENTITY_LIST& out, bool insecure = false) {
    bytes_file f(data);
    ZKI_RESTORE r(&f, -1);
    if (insecure) r.set_allow_insecure_restore(1);
    return r.execute_restore(out);
}

class SaveRestoreTest : public ::testing::Test {
public:
    void SetUp() override {
        ZKI_MODELER::start();
        // Entities made or restored during a test belong to this stream because it is the default
        // one; the round trip test checks that for restored bodies.
        ZKI_HISTORY::create(stream_);
        ZKI_HISTORY::set_default(stream_);
    }
    void TearDown() override {
        // The default is taken away before the stream is cleared, so that nothing is left pointing
        // at a stream that is gone.
        ZKI_HISTORY::set_default(nullptr);
        ZKI_HISTORY::clear(stream_, true);
        KRV::testing::reset();
    }

    // Builds a 2 by 3 by 4 block, volume 24, carrying both kinds of attribute: ids on the body,
    // faces, edges and one coedge, and named values on faces and shells. The texts differ from
    // face to face and edge to edge, so an attribute that returns on the wrong count or with the
    // wrong value changes attribute_texts.
    BODY* tagged_block() {
        BODY* b = nullptr;
        EXPECT_TRUE(ZKI_CONSTRUCT::solid_block(position(0, 0, 0), position(2, 3, 4), b).ok());
        zki_set_datax_id(b, DXID_DATA("body", "B1"));
        int i = 0;
        for (FACE* f : all_of<FACE>(b)) {
            zki_set_datax_id(f, DXID_DATA("face", std::string("F").append(std::to_string(i)).c_str()));
            // The counter advances here and not in the line above, so one face gets the same
            // number twice: id F0 with colour 0, then F1 with colour 1.
            ZKI_GENERIC_NAMED_ATTRIB::add(f, "colour", std::to_string(i++).c_str(), KRV::ga_split_keep,
                                          KRV::ga_merge_keep_all, KRV::ga_trans_keep, KRV::ga_copy_copy);
        }
        i = 0;
        for (EDGE* e : all_of<EDGE>(b)) zki_set_datax_id(e, DXID_DATA(nullptr, std::string("E").append(std::to_string(i++)).c_str()));
        for (SHELL* s : all_of<SHELL>(b))
            ZKI_GENERIC_NAMED_ATTRIB::add(s, "GVX_ExternalShell", "true", KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                          KRV::ga_trans_keep, KRV::ga_copy_copy);
        // A checked access: a tree with fewer than six coedges throws here instead of tagging
        // something out of range. TheCoedgeAttributeReturnsToTheSameUse picks the same index, so
        // the two must change together.
        COEDGE* c = all_of<COEDGE>(b).at(5);
        zki_set_datax_id(c, DXID_DATA("use", "C5"));
        return b;
    }

    HISTORY_STREAM* stream_ = nullptr;
};

TEST_F(SaveRestoreTest, BodiesComeBackWithTopologyGeometryAndAttributes) {
    struct body_case {
        char const* name;
        // A plain function pointer is enough because the lambdas capture nothing; the fixture
        // comes in as an argument for the one case that needs tagged_block.
        BODY* (*make)(SaveRestoreTest&);
    };
    body_case cases[] = {
        {"tagged block", [](SaveRestoreTest& t) { return t.tagged_block(); }},
        {"two lumps", [](SaveRestoreTest&) { return KRV::testing::build_block_row(2); }},
        {"sheet with holes", [](SaveRestoreTest&) { return KRV::testing::build_plate_with_holes(6.0); }},
        {"torus", [](SaveRestoreTest&) { return KRV::testing::build_torus(position(0, 0, 0), 3.0, 1.0); }},
        {"solid with void",
         [](SaveRestoreTest&) {
             return KRV::testing::build_solid_with_void(position(0, 0, 0), position(4, 4, 4), position(1, 1, 1),
                                                        position(2, 2, 2));
         }},
        {"wire", [](SaveRestoreTest&) {
             return KRV::testing::build_wire_body({position(0, 0, 0), position(1, 0, 0), position(1, 2, 0)}, false);
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* b = c.make(*this);
        ENTITY_LIST list;
        list.add(b);
        std::string data = save(list);
        ENTITY_LIST back;
        ASSERT_TRUE(restore(data, back).ok());
        ASSERT_EQ(back.count(), 1);
        auto* r = dynamic_cast<BODY*>(back[0]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(count(r), count(b));
        double v = KRV::testing::volume(b);
        // A sheet or a wire encloses no volume, so the comparison is made only where the source
        // has a positive one. The tolerance is relative: 1e-9 times the source's volume.
        if (!std::isnan(v) && v > 0) {
            EXPECT_NEAR(KRV::testing::volume(r), v, 1e-9 * v);
        }
        // Adding 1 keeps the tolerance above zero for a wire, whose area is zero, while large
        // areas still get a relative bound.
        EXPECT_NEAR(KRV::testing::area(r), KRV::testing::area(b), 1e-9 * (1 + KRV::testing::area(b)));
        EXPECT_EQ(attribute_texts(r), attribute_texts(b));
        HISTORY_STREAM* home = nullptr;
        // The restorer was given no stream, so the body is expected in the default one set by
        // SetUp.
        ZKI_HISTORY::get_history_from_entity(r, home);
        EXPECT_EQ(home, stream_);
    }
}

TEST_F(SaveRestoreTest, TheCoedgeAttributeReturnsToTheSameUse) {
    BODY* b = tagged_block();
    COEDGE* c = all_of<COEDGE>(b).at(5);
    ENTITY_LIST list;
    list.add(b);
    ENTITY_LIST back;
    ASSERT_TRUE(restore(save(list), back).ok());
    std::vector<COEDGE*> tagged;
    for (COEDGE* rc : all_of<COEDGE>(back[0]))
        if (!rc->attributes().dxids.empty()) tagged.push_back(rc);
    // Exactly one tagged coedge shows that the id was neither lost nor spread to the partner
    // coedge on the same edge.
    ASSERT_EQ(tagged.size(), 1u);
    KRV::position a0 = c->edge()->start()->point(), a1 = c->edge()->end()->point();
    KRV::position b0 = tagged[0]->edge()->start()->point(), b1 = tagged[0]->edge()->end()->point();
    // The end points are put in an order that depends on both sense flags, for the source and the
    // restored use alike. An edge may come back stored with another sense, so the raw start and
    // end could not be compared directly.
    if (c->reversed() != (c->edge()->reversed())) std::swap(a0, a1);
    if (tagged[0]->reversed() != tagged[0]->edge()->reversed()) std::swap(b0, b1);
    // Two distances cannot cancel, so a sum under 1e-9 means that both ends match. The partner use
    // of the same edge has the same points in the other order and would fail.
    EXPECT_LT(KRV::distance(a0, b0) + KRV::distance(a1, b1), 1e-9);
}

TEST_F(SaveRestoreTest, TransformsAndFreeEdgesInSavedOrder) {
    BODY* b = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(position(0, 0, 0), position(1, 1, 1), b).ok());
    // The body keeps the shift as its transform instead of having it worked into the geometry,
    // which is what lets the test look for it after the restore.
    ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::set_transform(b, KRV::translate_transf(KRV::vector(5, 0, 0)), 1).ok());
    curve* arc = KRV::testing::make_circle_curve(position(0, 0, 0), KRV::unit_vector(0, 0, 1), KRV::vector(2, 0, 0));
    EDGE* e = nullptr;
    KRV::interval quarter(0.0, M_PI / 2);
    ASSERT_TRUE(ZKI_CONSTRUCT::edge_from_curve(arc, e, &quarter).ok());
    zki_set_datax_id(e, DXID_DATA("edge", "X"));
    ENTITY_LIST list;
    // The edge goes in before the body, and the checks below expect back[0] to be the edge and
    // back[1] the body. An order sorted by kind would fail the casts.
    list.add(e);
    list.add(b);
    ENTITY_LIST back;
    ASSERT_TRUE(restore(save(list), back).ok());
    ASSERT_EQ(back.count(), 2);
    auto* re = dynamic_cast<EDGE*>(back[0]);
    auto* rb = dynamic_cast<BODY*>(back[1]);
    ASSERT_TRUE(re && rb);
    ASSERT_NE(rb->transform(), nullptr);
    EXPECT_DOUBLE_EQ(rb->transform()->translation().x(), 5.0);
    EXPECT_NEAR(KRV::testing::volume(rb), 1.0, 1e-9);
    EXPECT_EQ(re->attributes().dxids, e->attributes().dxids);
    // Both ends of the quarter and two values inside it are compared, so a curve with the same
    // shape but a shifted parameter would not pass.
    for (double t : {0.0, 0.3, 1.2, M_PI / 2}) {
        position p, q;
        KRV::curve_const_xs(e->geometry()).evaluate(t, p);
        KRV::curve_const_xs(re->geometry()).evaluate(t, q);
        EXPECT_LT(KRV::distance(p, q), 1e-12) << t;
    }
    EXPECT_DOUBLE_EQ(re->param_range().start_pt(), e->param_range().start_pt());
    EXPECT_DOUBLE_EQ(re->param_range().end_pt(), e->param_range().end_pt());
    // The circle has radius 2 and starts at (2, 0, 0); a quarter turn about z takes it to (0, 2,
    // 0).
    EXPECT_LT(KRV::distance(re->end()->point(), position(0, 2, 0)), 1e-12);
}

// Saves the list through the file form (text or binary) at `path` and restores it;
// the restore's outcome, with the restored entities in `back` and its version in `major`.
outcome file_round_trip(std::filesystem::path const& path, bool text, ENTITY_LIST& list, ENTITY_LIST& back,
                        double& major) {
    std::u16string wide = path.u16string();
    FILE* f = krv_wfopen(wide.c_str(), text ? u"w" : u"wb");
    EXPECT_NE(f, nullptr);
    if (!f) return outcome(KRV::err::failed);
    {
        // The version arguments are zero here and the real version is set by the next call, which
        // covers that second way of choosing it.
        ZKI_SAVE s(f, text, "GVX::KRVUtil", 10.0, 0, 0, 0, false);
        EXPECT_TRUE(s.set_file_version(KRV::get_major_version(), 0).ok());
        EXPECT_TRUE(s.execute_save(list).ok());
    }
    // The saver's block has ended by now, so it is destroyed while the file is still open, and the
    // close puts buffered bytes on disk before the file is read again.
    krv_fclose(f);
    f = krv_wfopen(wide.c_str(), text ? u"r" : u"rb");
    EXPECT_NE(f, nullptr);
    if (!f) return outcome(KRV::err::failed);
    // The first four bytes tell the forms apart: KRVT for text and KRVB for binary. Checking them
    // shows that the text flag reached the file, which a successful round trip alone would not.
    char magic[4] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, f), 4u);
    EXPECT_EQ(std::string(magic, 4), text ? "KRVT" : "KRVB");
    // Reading the mark moved the file position to 4; the restorer has to start at the mark itself.
    std::rewind(f);
    ZKI_RESTORE r(f, -1);
    outcome o = r.execute_restore(back);
    krv_fclose(f);
    double minor = 0, point = 0;
    // The version is kept by the restorer, so it can be asked for after the file is closed. When
    // the file could not be opened this is not reached and the caller's major stays as it was.
    r.get_restore_file_version(major, minor, point);
    return o;
}

class SaveRestoreFileTest : public SaveRestoreTest {
public:
    // The base fixture comes up first, and TearDown runs the other way round, removing the files
    // before the kernel state goes. The process id in the name keeps test processes that run side
    // by side out of each other's directory.
    void SetUp() override {
        SaveRestoreTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("krv_save_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        SaveRestoreTest::TearDown();
    }

protected:
    std::filesystem::path dir_;
};

TEST_F(SaveRestoreFileTest, TextAndBinaryFilesRoundTrip) {
    for (bool text : {true, false}) {
        SCOPED_TRACE(text);
        BODY* b = tagged_block();
        ENTITY_LIST list;
        list.add(b);
        ENTITY_LIST back;
        double major = 0;
        // The names hold a letter outside ASCII, so the path has to survive the conversion to
        // UTF-16 and the opening by krv_wfopen.
        ASSERT_TRUE(file_round_trip(dir_ / (text ? "blöck.kvt" : "blöck.kvb"), text, list, back, major).ok());
        auto* rb = dynamic_cast<BODY*>(back[0]);
        ASSERT_NE(rb, nullptr);
        EXPECT_NEAR(KRV::testing::volume(rb), 24.0, 1e-9);
        EXPECT_EQ(attribute_texts(rb), attribute_texts(b));
        EXPECT_EQ(major, KRV::get_major_version());
    }
    EXPECT_EQ(krv_wfopen(u"", u"r"), nullptr);
    // 0xD800 is the first half of a surrogate pair with no second half, so this is not well-formed
    // UTF-16 and the open is expected to give null. An empty name is refused too.
    char16_t lone[] = {u'a', 0xD800, 0};
    EXPECT_EQ(krv_wfopen(lone, u"w"), nullptr);
}

// Curves travel as edges: each comes back, through ZKI_MAKE_CURVE::from_edge, as the
// same kind over the same range with the same points.
TEST_F(SaveRestoreFileTest, CurvesRoundTripThroughTextAndBinaryFiles) {
    position net[] = {position(0, 0, 0), position(1, 2, 0), position(3, 2, 1), position(4, 0, 2), position(6, 1, 2)};
    double weights[] = {1, 2, 0.5, 1, 1};
    // A cubic with 5 control points needs 5 + 3 + 1 = 9 knots. The fourfold ends clamp the curve
    // to its first and last point, and 0.4 is the one inner knot, so two spans are covered.
    double knots[] = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
    bs3_curve_def* rational = KRV::bs3_curve_xs::make(3, true, 5, net, weights, 9, knots);
    ASSERT_NE(rational, nullptr);
    curve* sources[] = {
        KRV::straight_xs::make(position(1, 2, 3), position(4, -2, 3)),
        KRV::ellipse_xs::make(position(0, 0, 1), KRV::unit_vector(0, 0, 1), KRV::vector(3, 0, 0), 0.5),
        KRV::ellipse_xs::make(position(1, 1, 1), KRV::unit_vector(0, 1, 0), KRV::vector(0, 0, 2), 1.0),
        KRV::intcurve_xs::make(rational),
    };
    // The intcurve goes on being used after this, so it must not depend on the definition it was
    // made from.
    KRV::bs3_curve_xs::destroy(rational);
    // The straight over its segment, the full ellipse whole, the circle as an arc.
    KRV::interval segment(0.0, 5.0), arc(0.5, 2.5);
    KRV::interval const* ranges[] = {&segment, nullptr, &arc, nullptr};
    for (bool text : {true, false}) {
        SCOPED_TRACE(text);
        ENTITY_LIST list;
        std::vector<curve*> originals;
        for (std::size_t i = 0; i < std::size(sources); ++i) {
            ASSERT_NE(sources[i], nullptr) << i;
            EDGE* e = nullptr;
            ASSERT_TRUE(ZKI_CONSTRUCT::edge_from_curve(sources[i], e, ranges[i]).ok()) << i;
            curve* c = nullptr;
            // The source edge goes through from_edge as well, so that both sides of the comparison
            // are curves cut to their edge's range. These curves belong to the test, which
            // destroys each pair after comparing it.
            ASSERT_TRUE(ZKI_MAKE_CURVE::from_edge(e, false, c).ok());
            originals.push_back(c);
            list.add(e);
        }
        ENTITY_LIST back;
        double major = 0;
        ASSERT_TRUE(file_round_trip(dir_ / (text ? "curves.kvt" : "curves.kvb"), text, list, back, major).ok());
        ASSERT_EQ(back.count(), list.count());
        for (int i = 0; i < back.count(); ++i) {
            SCOPED_TRACE(i);
            auto* e = dynamic_cast<EDGE*>(back[i]);
            ASSERT_NE(e, nullptr);
            curve* c = nullptr;
            ASSERT_TRUE(ZKI_MAKE_CURVE::from_edge(e, false, c).ok());
            KRV::curve_const_xs was(originals[i]), now(c);
            EXPECT_EQ(now.get_type(), was.get_type());
            KRV::interval a = was.param_range(), b = now.param_range();
            EXPECT_DOUBLE_EQ(b.start_pt(), a.start_pt());
            EXPECT_DOUBLE_EQ(b.end_pt(), a.end_pt());
            for (int k = 0; k <= 8; ++k) {
                // Nine evenly spaced samples include both ends. For the arc from 0.5 to 2.5, k = 4
                // gives 0.5 + 2 * 4 / 8 = 1.5.
                double t = a.start_pt() + (a.end_pt() - a.start_pt()) * k / 8.0;
                position p, q;
                KRV::vector dp, dq;
                ASSERT_EQ(was.evaluate(t, p, &dp, 1), 1);
                ASSERT_EQ(now.evaluate(t, q, &dq, 1), 1);
                EXPECT_LT(KRV::distance(p, q), 1e-12) << t;
                // Derivatives get a wider bound than points, 1e-9 against 1e-12.
                EXPECT_LT((dp - dq).len(), 1e-9) << t;
            }
            KRV::curve_xs::destroy(c);
            KRV::curve_xs::destroy(originals[i]);
        }
    }
    // The sources serve both the text and the binary pass, so they are released only after the
    // loop.
    for (curve* c : sources) KRV::curve_xs::destroy(c);
}

TEST_F(SaveRestoreTest, SaveVersionsAndRefusedLists) {
    EXPECT_TRUE(ZKI_SAVE::valid_save_file_version(KRV::get_major_version(), 0));
    EXPECT_TRUE(ZKI_SAVE::valid_save_file_version(200, 0));
    // The accepted range starts at 200 and ends at the current major version; 199, one version
    // ahead, and a minor of 1 on the current version are all turned down.
    EXPECT_FALSE(ZKI_SAVE::valid_save_file_version(199, 0));
    EXPECT_FALSE(ZKI_SAVE::valid_save_file_version(KRV::get_major_version() + 1, 0));
    EXPECT_FALSE(ZKI_SAVE::valid_save_file_version(KRV::get_major_version(), 1));
    bytes_file f;
    ZKI_SAVE s(&f, "GVX", 10.0, 232, 0, 0, false);
    ENTITY_LIST empty;
    EXPECT_EQ(s.execute_save(empty).error_number(), KRV::err::bad_argument);
    ENTITY_LIST faces;
    BODY* b = KRV::testing::build_block_row(1);
    faces.add(all_of<FACE>(b).front());
    EXPECT_EQ(s.execute_save(faces).error_number(), KRV::err::wrong_entity_type);
    // Both refusals, of an empty list and of a face offered on its own, have to come before
    // anything is written, so a caller does not end up with a half-made file.
    EXPECT_TRUE(f.data().empty());
}

TEST_F(SaveRestoreTest, HostileDataFailsWithoutMakingAnything) {
    BODY* b = tagged_block();
    ENTITY_LIST list;
    list.add(b);
    std::string data = save(list);
    auto live = [] { return KRV::testing::live_entity_count(); };
    // Counted after the source body exists, so the later comparisons are against a state that
    // already holds it; growth would mean that a failed restore left entities behind.
    std::size_t start = live();
    // Tries each proper prefix, from no bytes to all but the last one. The last step shows that
    // even a single missing byte at the end is noticed.
    for (std::size_t n = 0; n < data.size(); ++n) {
        ENTITY_LIST back;
        outcome o = restore(data.substr(0, n), back);
        ASSERT_FALSE(o.ok()) << n;
        ASSERT_EQ(back.count(), 0);
    }
    EXPECT_EQ(live(), start);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int k = 0; k < 200; ++k) {
        std::string noise(1 + rng() % 400, '\0');
        for (char& c : noise) c = static_cast<char>(rng());
        // Odd rounds begin with the binary mark, which takes them past a check of the first bytes
        // and into the reading of what follows. Noise runs from 1 to 400 bytes; replace cuts its
        // count at the string's end, so a 2-byte string simply becomes the 4-byte mark.
        if (k % 2) noise.replace(0, 4, "KRVB");
        ENTITY_LIST back;
        EXPECT_FALSE(restore(noise, back).ok());
    }
    std::string flipped = data;
    // Changes a single bit in the middle byte. The length stays right, so this is a different case
    // from the cut data above, and it must be reported as bad data.
    flipped[flipped.size() / 2] ^= 0x20;
    ENTITY_LIST back;
    EXPECT_EQ(restore(flipped, back).error_number(), KRV::err::restore_bad_data);
    EXPECT_EQ(live(), start);
}

TEST_F(SaveRestoreTest, ForeignProductsAndVersionsAreRefused) {
    BODY* b = KRV::testing::build_block_row(1);
    ENTITY_LIST list;
    list.add(b);
    std::string foreign = save(list, "OTHER CAD");
    ENTITY_LIST back;
    // The same bytes are offered twice. Without the permission they are refused with an error of
    // their own, and with it they restore, so the refusal comes from the product name and not from
    // the contents.
    EXPECT_EQ(restore(foreign, back).error_number(), KRV::err::restore_insecure);
    EXPECT_TRUE(restore(foreign, back, true).ok());
    EXPECT_EQ(back.count(), 1);

    bytes_file old;
    // Version 150 lies below the 200 that valid_save_file_version starts from. The save is still
    // expected to work, which provides data that only the restorer turns down.
    ZKI_SAVE s(&old, "GVX", 10.0, 150, 0, 0, false);
    ASSERT_TRUE(s.execute_save(list).ok());
    bytes_file in(old.data());
    ZKI_RESTORE r(&in, -1);
    ENTITY_LIST none;
    EXPECT_EQ(r.execute_restore(none).error_number(), KRV::err::restore_version);
    double major = 0, minor, point;
    r.get_restore_file_version(major, minor, point);
    // The version is available even though the restore was refused, so a caller can say which
    // version the data had.
    EXPECT_EQ(major, 150.0);
}

}  // namespace

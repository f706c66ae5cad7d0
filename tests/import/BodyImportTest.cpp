// Framework bodies imported through the body adapter into kernel bodies: volumes,
// counts, senses, shared edges and the conversion's statistics; the importer's refusals.
#include "ImportFixture.h"

#include <gvxkrv/KRVConversionTopologyData.h>

#include <krv/testing_geometry.h>
#include <krv/topology.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "support/BodyDataBuilders.h"

namespace {

using namespace ImportTesting;

struct Counts {
    int lumps = 0, shells = 0, faces = 0, reversedFaces = 0, loops = 0, edges = 0, vertices = 0;
};

Counts CountOf(BODY const* body) {
    Counts c;
    std::set<EDGE const*> edges;
    std::set<VERTEX const*> vertices;
    for (LUMP* l : body->lumps()) {
        ++c.lumps;
        for (SHELL* s : l->shells()) {
            ++c.shells;
            for (FACE* f : s->faces()) {
                ++c.faces;
                c.reversedFaces += f->reversed() ? 1 : 0;
                for (LOOP* lp : f->loops()) {
                    ++c.loops;
                    for (COEDGE* ce : lp->coedges()) {
                        edges.insert(ce->edge());
                        vertices.insert(ce->edge()->start());
                        vertices.insert(ce->edge()->end());
                    }
                }
            }
        }
    }
    c.edges = static_cast<int>(edges.size());
    c.vertices = static_cast<int>(vertices.size());
    return c;
}

// The kernel edges the body's loops use.
std::set<EDGE const*> EdgesOf(BODY const* body) {
    std::set<EDGE const*> edges;
    for (LUMP* l : body->lumps())
        for (SHELL* s : l->shells())
            for (FACE* f : s->faces())
                for (LOOP* lp : f->loops())
                    for (COEDGE* ce : lp->coedges()) edges.insert(ce->edge());
    return edges;
}

// A box with a hole whose seam's top vertex (met by no edge made before) fails its point.
void BoxWithHoleFailingLastVertex(GVX::EditableBodyData& b) {
    BodyBuilders::BoxWithHole(b, 10, 2);
    GVX::IEdgeData* edge = nullptr;
    int edges = 0;
    b.NumEdges_ex(edges);
    b.Edge_ex(edges - 1, edge);
    GVX::IVertexData* top = nullptr;
    edge->EndVertex(top);
    static_cast<GVX::EditableVertexData*>(top)->SetStatus("Point", GVX::kDataFailure);
}

class BodyImport : public ImportTest {
protected:
    void TearDown() override {
        for (BODY* b : m_bodies) KRV::delete_entity_tree(b);
        m_bodies.clear();
        ImportTest::TearDown();
    }
    // Imports through a root body adapter; the statistics stay readable afterwards.
    outcome ImportBody(GVX::IBodyData& data, BODY*& out, Import::ImportSettings* settings = nullptr) {
        GVX::KRVConversionBodyData adapter(&data, nullptr);
        m_work = adapter.KRVConvertWorkDataResult();
        outcome const result = Import::make_body_from_data_interface(&adapter, out, settings);
        if (result.ok()) m_bodies.push_back(out);
        return result;
    }
    std::uint64_t Counter(std::string const& key) const {
        auto const& map = m_work->LocalEntityCountMap();
        auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    }
    std::vector<BODY*> m_bodies;
    std::shared_ptr<GVX::KRVConvertWorkData> m_work;
};

struct BodyCase {
    char const* name;
    void (*build)(GVX::EditableBodyData&);
    double volume;  // NaN for a sheet
    double area;
    int shells, faces, reversedFaces, edges, vertices;
    std::map<std::string, std::uint64_t> kinds;
};

constexpr double kPiD = 3.14159265358979323846;

TEST_F(BodyImport, BodiesArriveWithTheirVolumeFacesSensesAndStatistics) {
    std::vector<BodyCase> const cases = {
        {"box with a cylindrical hole", [](GVX::EditableBodyData& b) { BodyBuilders::BoxWithHole(b, 10, 2); },
         1000 - kPiD * 4 * 10, 600 - 2 * kPiD * 4 + 2 * kPiD * 2 * 10, 1, 7, 1, 12 + 3, 8 + 2,
         {{"ISurface.Type.Plane.Count", 6}, {"ISurface.Type.Cone.Count", 1}}},
        {"sphere", [](GVX::EditableBodyData& b) { BodyBuilders::Sphere(b, GVX::Position(1, 2, 3), 2); },
         4.0 / 3 * kPiD * 8, 4 * kPiD * 4, 1, 1, 0, 0, 0, {{"ISurface.Type.Sphere.Count", 1}}},
        {"torus", [](GVX::EditableBodyData& b) { BodyBuilders::Torus(b, GVX::Position(0, 0, 0), 5, 1); },
         2 * kPiD * kPiD * 5, 4 * kPiD * kPiD * 5, 1, 1, 0, 0, 0, {{"ISurface.Type.Torus.Count", 1}}},
        {"sheet with a hole", [](GVX::EditableBodyData& b) { BodyBuilders::SheetWithHole(b, 10, 3); }, std::nan(""),
         100 - kPiD * 9, 1, 1, 0, 4 + 1, 4 + 1, {{"ISurface.Type.Plane.Count", 1}}},
        {"box with a void", [](GVX::EditableBodyData& b) { BodyBuilders::BoxWithVoid(b, 10, 4, 2); }, 1000 - 8,
         600 + 24, 2, 12, 0, 24, 16, {{"ISurface.Type.Plane.Count", 12}}},
        // Loops of 37 coedges: longer than the runs the importer asks for at once.
        {"prism on a 37-gon", [](GVX::EditableBodyData& b) { BodyBuilders::Prism(b, 37, 2, 3); },
         37 * 2 * std::sin(2 * kPiD / 37) * 3,
         2 * 37 * 2 * std::sin(2 * kPiD / 37) + 37 * 4 * std::sin(kPiD / 37) * 3, 1, 39, 0, 3 * 37, 2 * 37,
         {{"ISurface.Type.Plane.Count", 39}}},
    };
    for (BodyCase const& c : cases) {
        SCOPED_TRACE(c.name);
        GVX::EditableBodyData data;
        c.build(data);
        BODY* body = nullptr;
        outcome const result = ImportBody(data, body);
        ASSERT_EQ(result.error_number(), 0) << find_err_ident(result.error_number());
        Counts const n = CountOf(body);
        EXPECT_EQ(n.lumps, 1);
        EXPECT_EQ(n.shells, c.shells);
        EXPECT_EQ(n.faces, c.faces);
        EXPECT_EQ(n.reversedFaces, c.reversedFaces);
        EXPECT_EQ(n.edges, c.edges);
        EXPECT_EQ(n.vertices, c.vertices);
        EXPECT_TRUE(KRV::testing::is_valid(body));
        if (!std::isnan(c.volume)) {
            EXPECT_NEAR(KRV::testing::volume(body), c.volume, 1e-4 * c.volume);
        }
        EXPECT_NEAR(KRV::testing::area(body), c.area, 1e-4 * c.area);
        // Every face adapter made once, every surface kind counted once per face.
        EXPECT_EQ(m_work->FaceCount(), static_cast<std::uint64_t>(c.faces));
        EXPECT_EQ(m_work->LocalEntityCountMap(), c.kinds);
    }
}

TEST_F(BodyImport, SharedFrameworkEdgesBecomeOneKernelEdgeWithTwoCoedges) {
    GVX::EditableBodyData data;
    BodyBuilders::BoxWithHole(data, 10, 2);
    BODY* body = nullptr;
    ASSERT_TRUE(ImportBody(data, body).ok());
    // Every edge of a closed body is used twice, in opposite senses (the seam twice by one face).
    for (LUMP* l : body->lumps())
        for (SHELL* s : l->shells())
            for (FACE* f : s->faces())
                for (LOOP* lp : f->loops())
                    for (COEDGE* ce : lp->coedges()) {
                        std::vector<COEDGE*> uses = ce->edge()->coedges();
                        ASSERT_EQ(uses.size(), 2u);
                        EXPECT_NE(uses[0]->reversed(), uses[1]->reversed());
                    }
}

// The importer keeps its tables from body to body: ids seen by one import, also one
// that was refused halfway, never reach the next.
TEST_F(BodyImport, EachImportSharesEdgesWithinItsOwnBodyOnly) {
    GVX::EditableBodyData data;
    BodyBuilders::BoxWithHole(data, 10, 2);
    GVX::EditableBodyData broken;  // the same ids
    BoxWithHoleFailingLastVertex(broken);

    BODY* first = nullptr;
    ASSERT_TRUE(ImportBody(data, first).ok());
    BODY* refused = nullptr;
    EXPECT_FALSE(ImportBody(broken, refused).ok());
    BODY* second = nullptr;
    ASSERT_TRUE(ImportBody(data, second).ok());
    std::set<EDGE const*> const firstEdges = EdgesOf(first);
    for (EDGE const* e : EdgesOf(second)) EXPECT_EQ(firstEdges.count(e), 0u);
    for (BODY* b : {first, second}) {
        Counts const n = CountOf(b);
        EXPECT_EQ(n.edges, 12 + 3);
        EXPECT_EQ(n.vertices, 8 + 2);
        EXPECT_TRUE(KRV::testing::is_valid(b));
        EXPECT_NEAR(KRV::testing::volume(b), 1000 - kPiD * 4 * 10, 1e-2);
    }
}

// A prism over a regular polygon: its first side's edges meet the last side again.
void Prism(GVX::EditableBodyData& body, int sides) {
    BodyBuilders::EdgeBook book(body);
    GVX::EditableShellData* shell = BodyBuilders::OneShell(body);
    auto corner = [&](int i, double z) {
        double const a = BodyBuilders::kTwoPi * (i % sides) / sides;
        return GVX::Position(std::cos(a), std::sin(a), z);
    };
    for (int i = 0; i < sides; ++i) {
        double const a = BodyBuilders::kTwoPi * (i + 0.5) / sides;
        BodyBuilders::PolygonFace(shell, book, {corner(i, 0), corner(i + 1, 0), corner(i + 1, 1), corner(i, 1)},
                                  GVX::Vector(std::cos(a), std::sin(a), 0));
    }
    std::vector<GVX::Position> bottom, top;
    for (int i = 0; i < sides; ++i) {
        bottom.push_back(corner(sides - i, 0));
        top.push_back(corner(i, 1));
    }
    BodyBuilders::PolygonFace(shell, book, bottom, GVX::Vector(0, 0, -1));
    BodyBuilders::PolygonFace(shell, book, top, GVX::Vector(0, 0, 1));
}

// Edges and vertices are shared by their ids however the host numbers them: densely, far
// apart, or both, also when an id far out was met before the dense ones grew up to it.
TEST_F(BodyImport, SharedEdgesAndVerticesAreFoundWhateverTheirIds) {
    int const sides = 200;
    struct Case {
        char const* name;
        unsigned long (*edgeId)(int k);  // by the order edges were made (and are met)
        unsigned long (*vertexId)(int k);
    };
    std::vector<Case> const cases = {
        {"as built", [](int k) { return static_cast<unsigned long>(k + 1); },
         [](int k) { return static_cast<unsigned long>(k + 1); }},
        {"far apart", [](int k) { return (static_cast<unsigned long>(k) + 1) << 40; },
         [](int k) { return (static_cast<unsigned long>(k) + 7) * 1000003ul; }},
        // The first side's closing edge (the fourth made) comes long before the dense ids
        // reach it, and is met again by the last side after an id beyond it was added.
        {"far first, dense later",
         [](int k) { return k == 3 ? 4500ul : k == 300 ? 5000ul : static_cast<unsigned long>(k + 1); },
         [](int k) { return k == 0 ? 9000ul : static_cast<unsigned long>(k + 1); }},
    };
    double const volume = sides / 2.0 * std::sin(BodyBuilders::kTwoPi / sides);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GVX::EditableBodyData data;
        Prism(data, sides);
        int n = 0;
        data.NumEdges_ex(n);
        ASSERT_EQ(n, 3 * sides);
        std::set<GVX::IVertexData*> numbered;
        for (int k = 0; k < n; ++k) {
            GVX::IEdgeData* edge = nullptr;
            data.Edge_ex(k, edge);
            static_cast<GVX::EditableEdgeData*>(edge)->SetId(c.edgeId(k));
            GVX::IVertexData* ends[2] = {nullptr, nullptr};
            edge->StartVertex(ends[0]);
            edge->EndVertex(ends[1]);
            for (GVX::IVertexData* v : ends)  // by the order they are met
                if (numbered.insert(v).second)
                    static_cast<GVX::EditableVertexData*>(v)->SetId(c.vertexId(static_cast<int>(numbered.size()) - 1));
        }
        ASSERT_EQ(numbered.size(), 2u * sides);
        BODY* body = nullptr;
        ASSERT_TRUE(ImportBody(data, body).ok());
        Counts const counts = CountOf(body);
        EXPECT_EQ(counts.faces, sides + 2);
        EXPECT_EQ(counts.edges, 3 * sides);
        EXPECT_EQ(counts.vertices, 2 * sides);
        EXPECT_TRUE(KRV::testing::is_valid(body));
        EXPECT_NEAR(KRV::testing::volume(body), volume, 1e-6);
    }
}

// Adapter trees need not go in the order they came, nor on the thread that made them: a
// tree kept while others come and go still answers from its children, and a tree made on
// one thread and released on another leaves both importing as before.
TEST_F(BodyImport, AdapterTreesOutliveOneAnotherAndTheirThread) {
    GVX::EditableBodyData grid;
    BodyBuilders::BoxGrid(grid, 80);  // more lumps than a small list holds
    GVX::EditableBodyData holed;
    BodyBuilders::BoxWithHole(holed, 10, 2);
    double const holedVolume = 1000 - kPiD * 4 * 10;
    auto importThrough = [&](GVX::KRVConversionBodyData& adapter, double volume) {
        BODY* body = nullptr;
        ASSERT_TRUE(Import::make_body_from_data_interface(&adapter, body, nullptr).ok());
        m_bodies.push_back(body);
        EXPECT_TRUE(KRV::testing::is_valid(body));
        EXPECT_NEAR(KRV::testing::volume(body), volume, 1e-2);
    };

    auto kept = std::make_unique<GVX::KRVConversionBodyData>(&holed, nullptr);
    importThrough(*kept, holedVolume);
    for (int round = 0; round < 3; ++round) {
        GVX::KRVConversionBodyData passing(&grid, nullptr);
        importThrough(passing, 80.0);
    }
    importThrough(*kept, holedVolume);  // the kept tree's own children answer again
    kept.reset();

    std::unique_ptr<GVX::KRVConversionBodyData> made;
    std::thread([&] {
        made = std::make_unique<GVX::KRVConversionBodyData>(&grid, nullptr);
        importThrough(*made, 80.0);
    }).join();
    auto here = std::make_unique<GVX::KRVConversionBodyData>(&holed, nullptr);
    importThrough(*here, holedVolume);
    made.reset();  // made on the worker, released here
    {
        GVX::KRVConversionBodyData meanwhile(&grid, nullptr);
        importThrough(meanwhile, 80.0);
    }
    importThrough(*here, holedVolume);
    std::thread([&] {
        here.reset();  // made here, released on a worker
        GVX::KRVConversionBodyData again(&holed, nullptr);
        importThrough(again, holedVolume);
    }).join();
    GVX::KRVConversionBodyData last(&grid, nullptr);
    importThrough(last, 80.0);
}

TEST_F(BodyImport, ScaleFactorScalesTheWholeBody) {
    GVX::EditableBodyData data;
    BodyBuilders::BoxWithVoid(data, 10, 4, 2);
    Import::ImportSettings settings;
    settings.set_scale_factor(0.5);
    BODY* body = nullptr;
    ASSERT_TRUE(ImportBody(data, body, &settings).ok());
    EXPECT_NEAR(KRV::testing::volume(body), (1000 - 8) / 8.0, 1e-6);
}

// A few boxes, and more than a small list of lumps holds (the adapter's and the body's
// lists then take larger blocks), imported twice over blocks the first import gave back.
TEST_F(BodyImport, AGridOfBoxesKeepsEveryLump) {
    for (int const boxes : {9, 150}) {
        SCOPED_TRACE(boxes);
        GVX::EditableBodyData data;
        BodyBuilders::BoxGrid(data, boxes);
        for (int round = 0; round < 2; ++round) {
            BODY* body = nullptr;
            ASSERT_TRUE(ImportBody(data, body).ok());
            Counts const n = CountOf(body);
            EXPECT_EQ(n.lumps, boxes);
            EXPECT_EQ(n.faces, 6 * boxes);
            EXPECT_EQ(n.edges, 12 * boxes);
            EXPECT_NEAR(KRV::testing::volume(body), boxes, 1e-9);
            EXPECT_EQ(m_work->FaceCount(), 6u * boxes);
            ASSERT_TRUE(KRV::delete_entity_tree(body).ok());
            m_bodies.erase(std::find(m_bodies.begin(), m_bodies.end(), body));
        }
    }
}

TEST_F(BodyImport, AParameterBoxBoundsAFaceByItsParameterLines) {
    GVX::EditableBodyData data;
    GVX::EditableShellData* shell = BodyBuilders::OneShell(data);
    shell->SetSheet(true);
    GVX::EditableFaceData* face = shell->AddFace();
    face->MakeSurface<GVX::EditablePlaneData>(GVX::Position(0, 0, 0), GVX::Vector(0, 0, 1), GVX::Vector(2, 0, 0));
    face->SetParBox(0, 1, 0, 3);  // 2 x 3 with the scaled u axis
    BODY* body = nullptr;
    ASSERT_TRUE(ImportBody(data, body).ok());
    Counts const n = CountOf(body);
    EXPECT_EQ(n.loops, 1);
    EXPECT_EQ(n.edges, 4);
    EXPECT_NEAR(KRV::testing::area(body), 6.0, 1e-9);
}

// What the importer refuses leaves nothing behind and says why.
TEST_F(BodyImport, RefusedTreesKeepNothing) {
    struct Case {
        char const* name;
        void (*spoil)(GVX::EditableBodyData&);
        int error;
    };
    std::vector<Case> const cases = {
        {"a face without surface",
         [](GVX::EditableBodyData& b) { BodyBuilders::OneShell(b)->AddFace()->SetNaturalBoundary(true); },
         KRV::err::bad_geometry},
        {"a shell whose face count fails",
         [](GVX::EditableBodyData& b) {
             BodyBuilders::Sphere(b, GVX::Position(0, 0, 0), 1);
             GVX::ILumpData* lump = nullptr;
             b.Lump(0, lump);
             GVX::IShellData* shell = nullptr;
             lump->Shell(0, shell);
             static_cast<GVX::EditableShellData*>(shell)->SetStatus("NumberOfFaces", GVX::kDataFailure);
         },
         KRV::err::bad_geometry},
        {"a vertex whose point fails after its edges began", BoxWithHoleFailingLastVertex, KRV::err::bad_geometry},
        {"a degenerate sphere",
         [](GVX::EditableBodyData& b) { BodyBuilders::Sphere(b, GVX::Position(0, 0, 0), 0); },
         KRV::err::bad_geometry},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t const before = KRV::testing::live_entity_count();
        GVX::EditableBodyData data;
        c.spoil(data);
        BODY* body = nullptr;
        outcome const result = ImportBody(data, body);
        EXPECT_EQ(result.error_number(), c.error);
        EXPECT_EQ(body, nullptr);
        EXPECT_EQ(KRV::testing::live_entity_count(), before);
    }
    BODY* body = nullptr;
    EXPECT_EQ(Import::make_body_from_data_interface(nullptr, body, nullptr).error_number(), KRV::err::null_argument);
}

}  // namespace

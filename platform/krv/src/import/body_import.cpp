// The body importer: pulls a whole topology tree through the topology interfaces and
// builds a kernel BODY, sharing edges and vertices by their ids.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "address_set.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "import/import_internal.h"
#include "krv/geometry.h"
#include "krv/import.h"
#include "krv/import_data.h"
#include "krv/testing.h"
#include "krv/testing_import.h"
#include "krv/topology.h"

using namespace KRV;

namespace {

using errCode = EntityDataInterface::errCode;
constexpr errCode ok = EntityDataInterface::success;

struct bad_data {
    outcome why;
};

void require(bool condition) {
    if (!condition) throw bad_data{outcome(err::bad_geometry)};
}
void require(errCode answer) { require(answer == ok); }
void require(outcome const& r) {
    if (!r.ok()) throw bad_data{r};
}

// A count: success required, a negative count is none.
template <class Ask>
int count_of(Ask const& ask) {
    int n = 0;
    require(ask(n));
    return n < 0 ? 0 : n;
}

// Entities by their framework id (0, no id, is never stored). Hosts mostly number their
// edges and vertices densely: such ids index a flat table, where the ids of neighbouring
// entities, met close together, share cache lines; ids far beyond the entities held go to
// a hash map. Neither costs a node allocation per entity.
struct id_traits {
    static std::uint64_t hash(unsigned long id) { return id; }
    static bool same(unsigned long a, unsigned long b) { return a == b; }
};
template <class Entity>
class id_map {
public:
    // The entity of the id, null when there is none.
    Entity* seek(unsigned long id) const {
        if (id < flat_.size())
            if (Entity* e = flat_[id]) return e;
        if (spread_.empty()) return nullptr;
        Entity* const* e = spread_.seek(id);
        return e ? *e : nullptr;
    }
    // The id must not be held yet.
    void add(unsigned long id, Entity* e) {
        ++count_;
        if (id >= flat_.size() && id < 4 * (count_ + 1024)) grow(id);
        if (id < flat_.size()) {
            flat_[id] = e;
            if (id >= used_) used_ = id + 1;
        } else {
            spread_.emplace(id, e);
        }
    }
    // Empties the map for the next import: the flat table keeps its room unless this one
    // used under an eighth of it.
    void clear() {
        if (used_ * 8 >= flat_.size()) {
            std::fill(flat_.begin(), flat_.begin() + static_cast<std::ptrdiff_t>(used_), nullptr);
        } else {
            flat_ = {};
        }
        used_ = 0;
        count_ = 0;
        spread_.clear();
    }

private:
    void grow(unsigned long id) {
        std::size_t size = flat_.empty() ? 4096 : flat_.size() * 2;
        while (size <= id) size *= 2;
        flat_.resize(size, nullptr);
    }
    std::vector<Entity*> flat_;
    std::size_t used_ = 0;   // the flat entries written are below this
    std::size_t count_ = 0;  // entities held
    KRV::detail::dense_map<unsigned long, Entity*, id_traits> spread_;
};

template <class Child, class Ask>
Child* child_of(Ask const& ask) {
    Child* c = nullptr;
    require(ask(c));
    require(c != nullptr);
    return c;
}

// The importer's working tables: what it made (for the clean-up after a failure), the
// shared edges and vertices by id, one face's loops, a run of one loop's coedges with
// their edges, one loop's coedges and one edge's curves.
struct import_tables {
    std::vector<COEDGE*> made_coedges;
    std::vector<EDGE*> made_edges;
    std::vector<VERTEX*> made_vertices;
    id_map<EDGE> edges;
    id_map<VERTEX> vertices;
    std::vector<LoopDataInterface*> loop_data;
    std::vector<CoEdgeDataInterface*> coedge_data;
    std::vector<EdgeDataInterface*> edge_data;
    std::vector<COEDGE*> ring;
    krv_array<curve*> made_curves;

    void clear() {
        made_coedges.clear();
        made_edges.clear();
        made_vertices.clear();
        edges.clear();
        vertices.clear();
        loop_data.clear();
        coedge_data.clear();
        edge_data.clear();
        ring.clear();
        made_curves.resize(0);
    }
};

// Coedges asked of a loop (and their edges) before the first of them is read: each host
// answer's adapter starts fetching its host object, so that a run's host objects arrive
// together instead of one cache miss after another. Bounded, so that a long loop's first
// objects are still cached when they are read.
constexpr int kCoedgeRun = 16;

// The tables kept for the calling thread's next import, so that a body costs no table
// growth once one of its size has been imported. An import that starts while another
// holds them (a host getter importing on the same thread) makes its own.
thread_local std::unique_ptr<import_tables> t_spare_tables;

class spare_tables {
public:
    spare_tables() : tables_(t_spare_tables ? std::move(t_spare_tables) : std::make_unique<import_tables>()) {}
    ~spare_tables() {
        tables_->clear();
        if (!t_spare_tables) t_spare_tables = std::move(tables_);
    }
    spare_tables(spare_tables const&) = delete;
    spare_tables& operator=(spare_tables const&) = delete;
    import_tables* operator->() const { return tables_.get(); }

private:
    std::unique_ptr<import_tables> tables_;
};

class body_importer {
public:
    explicit body_importer(Import::ImportSettings const& s) : s_(s), scale_(s.get_scale_factor()) {}

    void build(BodyDataInterface const& di, BODY* body) {
        int const lumps = count_of([&](int& n) { return di.NumLumps(n); });
        for (int i = 0; i < lumps; ++i) {
            auto* ld = child_of<LumpDataInterface>([&](LumpDataInterface*& l) { return di.Lump(i, l); });
            LUMP* lump = new LUMP;
            body->add_lump(lump);
            int const shells = count_of([&](int& n) { return ld->NumberOfShells(n); });
            for (int j = 0; j < shells; ++j) {
                auto* sd = child_of<ShellDataInterface>([&](ShellDataInterface*& s) { return ld->Shell(j, s); });
                SHELL* shell = new SHELL;
                lump->add_shell(shell);
                build_shell(*sd, shell);
            }
        }
    }

private:
    void build_shell(ShellDataInterface const& sd, SHELL* shell) {
        int const faces = count_of([&](int& n) { return sd.NumberOfFaces(n); });
        auto face_at = [&](int k) {
            return child_of<FaceDataInterface>([&](FaceDataInterface*& f) { return sd.Face(k, f); });
        };
        // Each face is asked for while the one before is built, so that its host object
        // is on its way by the time it is read.
        FaceDataInterface* next = faces > 0 ? face_at(0) : nullptr;
        for (int k = 0; k < faces; ++k) {
            FaceDataInterface* fd = next;
            if (k + 1 < faces) next = face_at(k + 1);
            bool flipped = false;
            errCode answer = sd.IsFaceReversed(k, flipped);
            require(answer == ok || answer == EntityDataInterface::not_provided);
            if (answer != ok) flipped = false;
            FACE* face = new FACE;
            shell->add_face(face);
            build_face(*fd, face, fd->Reversed() != flipped);
        }
        int const wires = count_of([&](int& n) { return sd.NumberOfWires(n); });
        for (int k = 0; k < wires; ++k) {
            auto* wd = child_of<WireDataInterface>([&](WireDataInterface*& w) { return sd.Wire(k, w); });
            WIRE* wire = new WIRE;
            shell->add_wire(wire);
            int const coedges = count_of([&](int& n) { return wd->NumberOfCoEdges(n); });
            for (int c = 0; c < coedges; ++c) {
                auto* cd = child_of<CoEdgeDataInterface>([&](CoEdgeDataInterface*& e) { return wd->CoEdge(c, e); });
                auto* ed = child_of<EdgeDataInterface>([&](EdgeDataInterface*& e) { return cd->Edge(e); });
                wire->add_coedge(make_coedge(*cd, *ed, false));
            }
            // A wire whose ends meet is a ring.
            std::vector<COEDGE*> chain = wire->coedges();
            if (!chain.empty() && chain.front()->start() && chain.front()->start() == chain.back()->end())
                wire->set_closed(true);
        }
    }

    void build_face(FaceDataInterface const& fd, FACE* face, bool reversed) {
        // The surface and the loops are asked for before either is read (see kCoedgeRun).
        auto* sd = child_of<SurfaceDataInterface>([&](SurfaceDataInterface*& s) { return fd.Surface(s); });
        int const loops = count_of([&](int& n) { return fd.NumberOfLoops(n); });
        std::vector<LoopDataInterface*>& loop_data = loop_data_;
        loop_data.clear();
        for (int i = 0; i < loops; ++i)
            loop_data.push_back(child_of<LoopDataInterface>([&](LoopDataInterface*& l) { return fd.Loop(i, l); }));
        surface* geometry = nullptr;
        require(Import::import_surface(sd, s_, geometry, false));
        face->set_geometry(geometry);
        face->set_reversed(reversed);
        if (loops == 0) {
            bool box = false;
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            if (fd.ParBoxLoop(box, u0, u1, v0, v1) == ok && box) box_loop(face, u0, u1, v0, v1);
            return;  // otherwise bounded by the surface alone
        }
        for (int i = 0; i < loops; ++i) {
            LoopDataInterface* ld = loop_data[static_cast<std::size_t>(i)];
            int const coedges = count_of([&](int& n) { return ld->NumberOfCoEdges(n); });
            if (coedges == 0) continue;  // the natural boundary
            bool turned = false;
            errCode answer = fd.IsLoopReversed(i, turned);
            require(answer == ok || answer == EntityDataInterface::not_provided);
            if (answer != ok) turned = false;
            std::vector<COEDGE*>& ring = ring_;
            ring.clear();
            for (int first = 0; first < coedges; first += kCoedgeRun) {
                int const last = std::min(coedges, first + kCoedgeRun);
                coedge_data_.clear();
                edge_data_.clear();
                for (int c = first; c < last; ++c)
                    coedge_data_.push_back(
                        child_of<CoEdgeDataInterface>([&](CoEdgeDataInterface*& e) { return ld->CoEdge(c, e); }));
                for (CoEdgeDataInterface const* cd : coedge_data_)
                    edge_data_.push_back(child_of<EdgeDataInterface>([&](EdgeDataInterface*& e) { return cd->Edge(e); }));
                for (std::size_t c = 0; c < coedge_data_.size(); ++c)
                    ring.push_back(make_coedge(*coedge_data_[c], *edge_data_[c], turned));
            }
            LOOP* loop = new LOOP;
            face->add_loop(loop);
            if (turned) std::reverse(ring.begin(), ring.end());
            for (COEDGE* c : ring) loop->add_coedge(c);
        }
    }

    // The four parameter lines of the box, counter-clockwise in (u, v).
    void box_loop(FACE* face, double u0, double u1, double v0, double v1) {
        require(std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1) && u0 < u1 &&
                v0 < v1);
        surface const* s = face->geometry();
        position corner[4];
        par_pos const uv[4] = {par_pos(u0, v0), par_pos(u1, v0), par_pos(u1, v1), par_pos(u0, v1)};
        VERTEX* v[4];
        for (int i = 0; i < 4; ++i) {
            require(surface_const_xs(s).evaluate(uv[i], corner[i]) >= 0);
            v[i] = new VERTEX(corner[i]);
        }
        LOOP* loop = new LOOP;
        face->add_loop(loop);
        for (int i = 0; i < 4; ++i) {
            curve* line = nullptr;
            bool const along_u = i % 2 == 0;
            double const fixed = i == 0 ? v0 : i == 1 ? u1 : i == 2 ? v1 : u0;
            require(along_u ? ZKI_MAKE_CURVE::u_param_line(s, fixed, line) : ZKI_MAKE_CURVE::v_param_line(s, fixed, line));
            curve* owned = KRV::detail::copy_curve(*line, false);
            curve_xs::destroy(line);
            EDGE* edge = new EDGE;
            edge->set_geometry(owned);
            // Edges 2 and 3 run against increasing parameters.
            bool const backwards = i >= 2;
            edge->set_start(v[i]);
            edge->set_end(v[(i + 1) % 4]);
            double const a = along_u ? u0 : v0, b = along_u ? u1 : v1;
            edge->set_bounds(interval(a, b));
            edge->set_reversed(backwards);
            COEDGE* c = new COEDGE;
            c->set_edge(edge);
            loop->add_coedge(c);
        }
    }

    // The coedge over the edge `ed` that `cd` answered.
    COEDGE* make_coedge(CoEdgeDataInterface const& cd, EdgeDataInterface const& ed, bool turned) {
        EDGE* edge = edge_for(ed);
        COEDGE* coedge = new COEDGE;
        made_coedges_.push_back(coedge);
        coedge->set_edge(edge);
        coedge->set_reversed(cd.Reversed() != turned);
        return coedge;
    }

    EDGE* edge_for(EdgeDataInterface const& ed) {
        unsigned long const id = ed.edgeId();
        if (id != 0)
            if (EDGE* shared = edges_.seek(id)) return shared;
        // The ends and the curve are asked for before any is read (see kCoedgeRun).
        auto* sd = child_of<VertexDataInterface>([&](VertexDataInterface*& v) { return ed.StartVertex(v); });
        auto* nd = child_of<VertexDataInterface>([&](VertexDataInterface*& v) { return ed.EndVertex(v); });
        auto* cd = child_of<CurveDataInterface>([&](CurveDataInterface*& c) { return ed.Curve(c); });
        VERTEX* start = vertex_for(*sd);
        VERTEX* end = vertex_for(*nd);
        EDGE* edge = new EDGE;
        made_edges_.push_back(edge);
        if (id != 0) edges_.add(id, edge);
        edge->set_start(start);
        edge->set_end(end);
        krv_array<curve*>& made = made_curves_;
        made.resize(0);  // keeps its room from edge to edge
        require(Import::import_curves(cd, s_, made, false));
        if (made.size() != 1) {
            for (curve* c : made) curve_xs::destroy(c);
            require(false);
        }
        edge->set_geometry(made[0]);
        edge->set_reversed(ed.Reversed());
        bound(edge);
        return edge;
    }

    // An edge on an unbounded curve spans the curve between its vertices.
    static void bound(EDGE* edge) {
        curve_const_xs c(edge->geometry());
        interval range = c.param_range();
        if (range.finite()) return;
        double a = 0.0, b = 0.0;
        require(c.param(edge->start()->point(), a) && c.param(edge->end()->point(), b));
        require(std::fabs(b - a) > 0.0);
        edge->set_bounds(interval(std::min(a, b), std::max(a, b)));
    }

    VERTEX* vertex_for(VertexDataInterface const& vd) {
        unsigned long const id = vd.vertexId();
        if (id != 0)
            if (VERTEX* shared = vertices_.seek(id)) return shared;
        double x = 0, y = 0, z = 0;
        require(vd.Point(x, y, z));
        require(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
        VERTEX* v = new VERTEX(position(x * scale_, y * scale_, z * scale_));
        made_vertices_.push_back(v);
        if (id != 0) vertices_.add(id, v);
        return v;
    }

public:
    // After a failure: deletes what never got linked into the body (before the body
    // itself goes, while every pointer is still good).
    void delete_loose() {
        for (COEDGE* c : made_coedges_)
            if (!c->loop() && !c->wire()) {
                c->set_edge(nullptr);
                KRV::delete_entity_tree(c);
            }
        for (EDGE* e : made_edges_)
            if (!e->coedge()) {
                e->set_start(nullptr);
                e->set_end(nullptr);
                KRV::delete_entity_tree(e);
            }
        for (VERTEX* v : made_vertices_)
            if (!v->edge()) KRV::delete_entity_tree(v);
    }

private:
    Import::ImportSettings const& s_;
    double scale_;
    spare_tables tables_;
    std::vector<COEDGE*>& made_coedges_ = tables_->made_coedges;
    std::vector<EDGE*>& made_edges_ = tables_->made_edges;
    std::vector<VERTEX*>& made_vertices_ = tables_->made_vertices;
    id_map<EDGE>& edges_ = tables_->edges;
    id_map<VERTEX>& vertices_ = tables_->vertices;
    std::vector<LoopDataInterface*>& loop_data_ = tables_->loop_data;
    std::vector<CoEdgeDataInterface*>& coedge_data_ = tables_->coedge_data;
    std::vector<EdgeDataInterface*>& edge_data_ = tables_->edge_data;
    std::vector<COEDGE*>& ring_ = tables_->ring;
    krv_array<curve*>& made_curves_ = tables_->made_curves;
};

}  // namespace

namespace Import {

outcome make_body_from_data_interface(BodyDataInterface const* di, BODY*& out, ImportSettings* settings) {
    KRV_ENTRY("Import::make_body_from_data_interface", static_cast<void const*>(di));
    ImportSettings defaults;
    ImportSettings const& s = settings ? *settings : defaults;
    KRV::testing::detail::record_import_settings(s);
    if (!di) return outcome(err::null_argument);
    if (!std::isfinite(s.get_scale_factor()) || s.get_scale_factor() <= 0.0) return outcome(err::bad_argument);
    BODY* body = new BODY;
    body_importer importer(s);
    outcome result = KRV::detail::occt_guarded([&]() -> outcome {
        try {
            importer.build(*di, body);
        } catch (bad_data const& failure) {
            return failure.why;
        }
        return outcome();
    });
    if (!result.ok()) {
        // A failure keeps nothing: the loose pieces, then the tree.
        importer.delete_loose();
        KRV::delete_entity_tree(body);
        return result;
    }
    out = body;
    return outcome();
}

}  // namespace Import

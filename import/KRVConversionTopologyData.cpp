// The topology import adapters below the body: child caches, the face count and the
// face's kernel fallbacks.
#include <gvxkrv/KRVConversionBodyData.h>
#include <gvxkrv/KRVConversionDataUtility.h>
#include <gvxkrv/KRVConversionTopologyData.h>

#include <vector>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

namespace {

// A kernel answer of the framework's own defaults on a mapped 5.
template <class Fallback>
EntityDataInterface::errCode OrFallback(DataReturnCodeEnum status, Fallback const& fallback) {
    // The fallback runs only on not_provided. Any other status, failures included, is returned as
    // it is, so a framework error is not hidden behind a default answer. The fallback's own status
    // then becomes the result.
    EntityDataInterface::errCode const mapped = ToErrCode(status);
    return mapped == EntityDataInterface::not_provided ? fallback() : mapped;
}

// Indexed topology children of one kind, made with `new` over the framework answer.
template <class Child, class Adapter, class Answer>
auto IndexedMaker(EntityDataInterface const* owner, int i) {
    // Owner and index are captured by value because the lambda outlives this function's
    // parameters. The index given to the adapter is the one the caller asked for, so parent and
    // child agree on the position.
    return [owner, i](Answer* answer) -> Child* { return new Adapter(answer, owner, i); };
}

}  // namespace

// ---- lump ----------------------------------------------------------------------------

class KRVConversionLumpDataImpl : public detail::AdapterMemory {
public:
    // Shell adapters by index, filled through Shell as they are asked for.
    detail::ChildList<ShellDataInterface> m_shells{};
};

// The index is the lump's position under its owner and goes to the base class; the impl starts
// with an empty shell list.
KRVConversionLumpData::KRVConversionLumpData(ILumpData* data, EntityDataInterface const* owner, int index)
    : KRVConversionEntityData(data, owner, index), m_impl(new KRVConversionLumpDataImpl) {}
// Deletes the impl this adapter allocated in its constructor.
KRVConversionLumpData::~KRVConversionLumpData() { delete m_impl; }

// Asks the framework on each call; the size of the shell cache plays no part in the answer.
EntityDataInterface::errCode KRVConversionLumpData::NumberOfShells(int& count) const {
    return ToErrCode(m_data->NumberOfShells(count));
}

// The pattern for indexed children in the topology adapters: IndexedChild gets the cache, the
// index, the caller's output, a count query, a fetch and a maker. The count query and the fetch
// must speak of the same list, here the shells, or the cache would be sized for the wrong
// children.
EntityDataInterface::errCode KRVConversionLumpData::Shell(int i, ShellDataInterface*& shell) const {
    auto* data = m_data;
    return detail::IndexedChild<ShellDataInterface, IShellData>(
        m_impl->m_shells, i, shell, [data](int& n) { return data->NumberOfShells(n); },
        [data](int k, IShellData*& s) { return data->Shell(k, s); },
        IndexedMaker<ShellDataInterface, KRVConversionShellData, IShellData>(this, i));
}

// ---- shell ---------------------------------------------------------------------------

class KRVConversionShellDataImpl : public detail::AdapterMemory {
public:
    // Wires and faces are numbered separately, so each has its own list: wire 0 and face 0 of a
    // shell are different children.
    detail::ChildList<WireDataInterface> m_wires{};
    detail::ChildList<FaceDataInterface> m_faces{};
};

// Allocates both child lists, empty, in one impl.
KRVConversionShellData::KRVConversionShellData(IShellData* data, EntityDataInterface const* owner, int index)
    : KRVConversionEntityData(data, owner, index), m_impl(new KRVConversionShellDataImpl) {}
KRVConversionShellData::~KRVConversionShellData() { delete m_impl; }

// Counts wires only; faces have their own count below.
EntityDataInterface::errCode KRVConversionShellData::NumberOfWires(int& count) const {
    return ToErrCode(m_data->NumberOfWires(count));
}

// Same pattern as the lump's Shell, with the wire count, fetch and cache used together.
EntityDataInterface::errCode KRVConversionShellData::Wire(int i, WireDataInterface*& wire) const {
    auto* data = m_data;
    return detail::IndexedChild<WireDataInterface, IWireData>(
        m_impl->m_wires, i, wire, [data](int& n) { return data->NumberOfWires(n); },
        [data](int k, IWireData*& w) { return data->Wire(k, w); },
        IndexedMaker<WireDataInterface, KRVConversionWireData, IWireData>(this, i));
}

// This is the framework's number of faces in the shell, unlike the conversion's face count, which
// grows as face adapters are made.
EntityDataInterface::errCode KRVConversionShellData::NumberOfFaces(int& count) const {
    return ToErrCode(m_data->NumberOfFaces(count));
}

// Like Wire, but with a maker of its own, because making a face also updates the conversion's
// statistics.
EntityDataInterface::errCode KRVConversionShellData::Face(int i, FaceDataInterface*& face) const {
    auto* data = m_data;
    KRVConversionShellData const* self = this;
    return detail::IndexedChild<FaceDataInterface, IFaceData>(
        m_impl->m_faces, i, face, [data](int& n) { return data->NumberOfFaces(n); },
        [data](int k, IFaceData*& f) { return data->Face(k, f); },
        [self, i](IFaceData* answer) -> FaceDataInterface* {
            // The adapter is made first and counted afterwards, so a constructor that throws adds
            // nothing to the count.
            auto* made = new KRVConversionFaceData(answer, self, i);
            // The search for the body starts at the shell's owner. Without a body, or with a body
            // that has no work data, the face is still returned and just not counted. Each run of
            // this maker adds one, so three faces made add three.
            if (auto const* body = KRVConversionDataUtility::FindBody(self->Owner()))
                if (auto work = body->KRVConvertWorkDataResult()) work->IncreaseFaceCount();
            return made;
        });
}

// The sense of a face within this shell, asked by index from the shell. It is separate from the
// face's own Reversed.
EntityDataInterface::errCode KRVConversionShellData::IsFaceReversed(int i, bool& reversed) const {
    return ToErrCode(m_data->IsFaceReversed(i, reversed));
}

// ---- wire ----------------------------------------------------------------------------

class KRVConversionWireDataImpl : public detail::AdapterMemory {
public:
    // Coedge adapters of this wire. A loop keeps a list of its own, so the two do not share
    // adapters.
    detail::ChildList<CoEdgeDataInterface> m_coedges{};
};

// As for the lump: index to the base class, empty cache in the impl.
KRVConversionWireData::KRVConversionWireData(IWireData* data, EntityDataInterface const* owner, int index)
    : KRVConversionEntityData(data, owner, index), m_impl(new KRVConversionWireDataImpl) {}
KRVConversionWireData::~KRVConversionWireData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionWireData::NumberOfCoEdges(int& count) const {
    return ToErrCode(m_data->NumberOfCoEdges(count));
}

// The coedge becomes a child of the wire, with i as its index; the same adapter class serves
// loops.
EntityDataInterface::errCode KRVConversionWireData::CoEdge(int i, CoEdgeDataInterface*& coedge) const {
    auto* data = m_data;
    return detail::IndexedChild<CoEdgeDataInterface, ICoEdgeData>(
        m_impl->m_coedges, i, coedge, [data](int& n) { return data->NumberOfCoEdges(n); },
        [data](int k, ICoEdgeData*& c) { return data->CoEdge(k, c); },
        IndexedMaker<CoEdgeDataInterface, KRVConversionCoEdgeData, ICoEdgeData>(this, i));
}

// ---- face ----------------------------------------------------------------------------

class KRVConversionFaceDataImpl : public detail::AdapterMemory {
public:
    // A face has one surface, so a single pointer is enough; null means none is kept yet.
    SurfaceDataInterface* m_surface = nullptr;
    // Handled directly by Loop below. An entry that is null has not been obtained yet.
    detail::ChildList<LoopDataInterface> m_loops{};
};

KRVConversionFaceData::KRVConversionFaceData(IFaceData* data, EntityDataInterface const* owner, int index)
    : KRVConversionEntityData(data, owner, index), m_impl(new KRVConversionFaceDataImpl) {}
KRVConversionFaceData::~KRVConversionFaceData() { delete m_impl; }

// The framework returns a plain bool, so there is no status to map and no way to report a failure.
bool KRVConversionFaceData::Reversed() const { return m_data->Reversed(); }

EntityDataInterface::errCode KRVConversionFaceData::NumberOfLoops(int& count) const {
    return ToErrCode(m_data->NumberOfLoops(count));
}

// The framework method has a different name. If it gives no answer, the base class default decides
// and writes to the same output.
EntityDataInterface::errCode KRVConversionFaceData::NaturalBoundaryLoop(bool& natural) const {
    return OrFallback(m_data->IsOuterLoopNaturalBoundary(natural),
                      [&] { return FaceDataInterface::NaturalBoundaryLoop(natural); });
}

// The flag and the four bounds are handled as one answer: either the framework fills them or the
// base class does, with all five passed on.
EntityDataInterface::errCode KRVConversionFaceData::ParBoxLoop(bool& is_box, double& u0, double& u1, double& v0,
                                                               double& v1) const {
    return OrFallback(m_data->ParBoxLoop(is_box, u0, u1, v0, v1),
                      [&] { return FaceDataInterface::ParBoxLoop(is_box, u0, u1, v0, v1); });
}

// Caches by hand instead of using IndexedChild, because a loop the framework does not provide must
// be asked of the base class.
EntityDataInterface::errCode KRVConversionFaceData::Loop(int i, LoopDataInterface*& loop) const {
    auto& cache = m_impl->m_loops;
    auto* data = m_data;
    // Cleared first, so a failed call does not leave the caller's old pointer in place.
    loop = nullptr;
    // Sizes the cache while it is still empty: a count of 3 gives three null entries. With a count
    // of 0 it stays empty, and the next call asks again.
    if (cache.empty()) {
        int n = 0;
        data->NumberOfLoops(n);
        if (n > 0) cache.assign(static_cast<std::size_t>(n), nullptr);
    }
    // Tells whether the index has a cache entry. With three entries, 0 to 2 are listed while -1
    // and 3 are not. An unlisted index still goes to the framework; its result is merely not kept.
    bool const listed = i >= 0 && static_cast<std::size_t>(i) < cache.size();
    // The bounds test must come first, since it guards the access to the entry.
    if (listed && cache[static_cast<std::size_t>(i)]) {
        loop = cache[static_cast<std::size_t>(i)];
        return success;
    }
    ILoopData* answer = nullptr;
    errCode status = ToErrCode(data->Loop(i, answer));
    // Only not_provided selects the base class, which then sets both loop and status. Other
    // statuses go to MakeChild together with the answer.
    if (status == not_provided) {
        status = FaceDataInterface::Loop(i, loop);
    } else {
        status = detail::MakeChild(status, answer, loop,
                                   IndexedMaker<LoopDataInterface, KRVConversionLoopData, ILoopData>(this, i));
    }
    // Keeps a loop from either source, but only on success, so a failed index is tried afresh on
    // the next call.
    if (status == success && listed) cache[static_cast<std::size_t>(i)] = loop;
    return status;
}

// The surface adapter comes from CreateSurfaceDI, since the framework's answer does not name its
// kind, and it has this face as owner.
EntityDataInterface::errCode KRVConversionFaceData::Surface(SurfaceDataInterface*& surface) const {
    auto* data = m_data;
    KRVConversionFaceData const* self = this;
    return detail::SingleChild<SurfaceDataInterface, ISurfaceData>(
        m_impl->m_surface, surface, [data](ISurfaceData*& s) { return data->Surface(s); },
        [self](ISurfaceData* answer) { return KRVConversionDataUtility::CreateSurfaceDI(answer, self); },
        detail::NoFallback{});
}

EntityDataInterface::errCode KRVConversionFaceData::IsFirstLoopIsOuter(bool& outer_first) const {
    // Preset, so a framework that reports success without writing the flag yields true.
    outer_first = true;
    return OrFallback(m_data->IsFirstLoopIsOuter(outer_first),
                      [&] { return FaceDataInterface::IsFirstLoopIsOuter(outer_first); });
}

EntityDataInterface::errCode KRVConversionFaceData::IsLoopReversed(int i, bool& reversed) const {
    // Preset to false, the not-reversed answer, for a framework call that leaves it untouched. The
    // index goes on without a range check.
    reversed = false;
    return OrFallback(m_data->IsLoopReversed(i, reversed),
                      [&] { return FaceDataInterface::IsLoopReversed(i, reversed); });
}

// ---- loop ----------------------------------------------------------------------------

class KRVConversionLoopDataImpl : public detail::AdapterMemory {
public:
    // Coedge adapters in the order in which the framework numbers them in this loop.
    detail::ChildList<CoEdgeDataInterface> m_coedges{};
};

KRVConversionLoopData::KRVConversionLoopData(ILoopData* data, EntityDataInterface const* owner, int index)
    : KRVConversionEntityData(data, owner, index), m_impl(new KRVConversionLoopDataImpl) {}
KRVConversionLoopData::~KRVConversionLoopData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionLoopData::NumberOfCoEdges(int& count) const {
    return ToErrCode(m_data->NumberOfCoEdges(count));
}

// Same pattern as the wire's CoEdge, with the loop as owner.
EntityDataInterface::errCode KRVConversionLoopData::CoEdge(int i, CoEdgeDataInterface*& coedge) const {
    auto* data = m_data;
    return detail::IndexedChild<CoEdgeDataInterface, ICoEdgeData>(
        m_impl->m_coedges, i, coedge, [data](int& n) { return data->NumberOfCoEdges(n); },
        [data](int k, ICoEdgeData*& c) { return data->CoEdge(k, c); },
        IndexedMaker<CoEdgeDataInterface, KRVConversionCoEdgeData, ICoEdgeData>(this, i));
}

// ---- coedge --------------------------------------------------------------------------

class KRVConversionCoEdgeDataImpl : public detail::AdapterMemory {
public:
    // Kept per coedge: two coedges over one framework edge each hold an edge adapter of their own.
    EdgeDataInterface* m_edge = nullptr;
};

KRVConversionCoEdgeData::KRVConversionCoEdgeData(ICoEdgeData* data, EntityDataInterface const* owner, int index)
    : KRVConversionEntityData(data, owner, index), m_impl(new KRVConversionCoEdgeDataImpl) {}
KRVConversionCoEdgeData::~KRVConversionCoEdgeData() { delete m_impl; }

// The edge adapter takes no index, as a coedge has a single edge; its owner is this coedge.
EntityDataInterface::errCode KRVConversionCoEdgeData::Edge(EdgeDataInterface*& edge) const {
    auto* data = m_data;
    KRVConversionCoEdgeData const* self = this;
    return detail::SingleChild<EdgeDataInterface, IEdgeData>(
        m_impl->m_edge, edge, [data](IEdgeData*& e) { return data->Edge(e); },
        [self](IEdgeData* answer) -> EdgeDataInterface* { return new KRVConversionEdgeData(answer, self); },
        detail::NoFallback{});
}

// The sense of the coedge, distinct from the sense that the edge reports for itself.
bool KRVConversionCoEdgeData::Reversed() const { return m_data->Reversed(); }

// ---- edge ----------------------------------------------------------------------------

class KRVConversionEdgeDataImpl : public detail::AdapterMemory {
public:
    // Start and end have separate entries. A closed edge whose two ends are one framework vertex
    // therefore gets two vertex adapters.
    VertexDataInterface* m_start = nullptr;
    VertexDataInterface* m_end = nullptr;
    CurveDataInterface* m_curve = nullptr;
};

KRVConversionEdgeData::KRVConversionEdgeData(IEdgeData* data, EntityDataInterface const* owner)
    : KRVConversionEntityData(data, owner), m_impl(new KRVConversionEdgeDataImpl) {}
KRVConversionEdgeData::~KRVConversionEdgeData() { delete m_impl; }

bool KRVConversionEdgeData::Reversed() const { return m_data->Reversed(); }

// Must stay paired with m_start; using the other end's entry would hand out the wrong vertex.
EntityDataInterface::errCode KRVConversionEdgeData::StartVertex(VertexDataInterface*& vertex) const {
    auto* data = m_data;
    KRVConversionEdgeData const* self = this;
    return detail::SingleChild<VertexDataInterface, IVertexData>(
        m_impl->m_start, vertex, [data](IVertexData*& v) { return data->StartVertex(v); },
        [self](IVertexData* answer) -> VertexDataInterface* { return new KRVConversionVertexData(answer, self); },
        detail::NoFallback{});
}

// Mirror of StartVertex over m_end.
EntityDataInterface::errCode KRVConversionEdgeData::EndVertex(VertexDataInterface*& vertex) const {
    auto* data = m_data;
    KRVConversionEdgeData const* self = this;
    return detail::SingleChild<VertexDataInterface, IVertexData>(
        m_impl->m_end, vertex, [data](IVertexData*& v) { return data->EndVertex(v); },
        [self](IVertexData* answer) -> VertexDataInterface* { return new KRVConversionVertexData(answer, self); },
        detail::NoFallback{});
}

// The maker from CurveChildMaker builds the curve's adapter with this edge as owner; no default
// curve is supplied.
EntityDataInterface::errCode KRVConversionEdgeData::Curve(CurveDataInterface*& curve) const {
    auto* data = m_data;
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->Curve(c); }, detail::CurveChildMaker(this),
        detail::NoFallback{});
}

// The id is read from the framework object, so adapters over the same framework edge ask the same
// source even though they are different objects.
unsigned long KRVConversionEdgeData::edgeId() const { return m_data->EdgeId(); }

// Const for the adapter, yet it changes the framework edge. The flag is read back after setting,
// so the result tells whether the edge now reports it.
bool KRVConversionEdgeData::SetNonMergeable() const {
    m_data->SetNonMergeable(true);
    return m_data->IsNonMergeable();
}

// ---- vertex --------------------------------------------------------------------------

KRVConversionVertexData::KRVConversionVertexData(IVertexData* data, EntityDataInterface const* owner)
    : KRVConversionEntityData(data, owner) {}
KRVConversionVertexData::~KRVConversionVertexData() = default;

EntityDataInterface::errCode KRVConversionVertexData::Point(double& x, double& y, double& z) const {
    return ToErrCode(m_data->Point(x, y, z));
}

// As with edgeId, this identifies the framework's vertex and not this adapter.
unsigned long KRVConversionVertexData::vertexId() const { return m_data->VertexId(); }

}  // namespace GVX

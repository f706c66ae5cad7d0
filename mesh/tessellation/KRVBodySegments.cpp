// Face and edge segments of a faceted kernel body (a face's polygon run, an edge's vertices along it).
// Ids follow the body's first face or edge: data ids, or "%lu" numbers in kernel order.
#include "mesh/tessellation/KRVBodySegments.h"

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/PolygonMeshWithSrcBrepInfo.h>

#include <krv/accessors.h>
#include <krv/topology.h>

#include <charconv>
#include <cstdint>
#include <utility>

namespace GVX {

namespace {

// Segment ids by number: the decimal digits "%lu" gives, written without parsing a format.
[[gnu::noinline]] void WriteLongNumberId(UTF8String& id, unsigned long n) {
    char digits[24];
    auto const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    id.Assign(digits, static_cast<std::size_t>(end - digits));
}

// The same into an empty id, in place: the digits of a body's first hundred faces or
// edges go in byte by byte.
[[gnu::always_inline]] inline void WriteNumberId(UTF8String& id, unsigned long n) {
    if (n >= 100) return WriteLongNumberId(id, n);
    if (n >= 10) {
        id.PushBack(static_cast<char>('0' + n / 10));
        n %= 10;
    }
    id.PushBack(static_cast<char>('0' + n));
}

// Whether a live entity of the body has a data id. Most carry no attributes at all, which
// the entity itself tells without the kernel query (its entry hook, lock and copies);
// one with ids asks the kernel as before.
bool HasDataId(ENTITY* entity) {
    return entity && !std::as_const(*entity).attributes().dxids.empty() && !KRVUtil::EntityDxid(entity).IsEmpty();
}

UTF8String NumberId(unsigned long n) {
    UTF8String id;
    WriteNumberId(id, n);
    return id;
}

// Edge segments as the faceter delivers every edge's vertices, in kernel edge order.
template <class M>
class edge_segment_output : public ZKI_FACET_ENTITY::edge_output {
public:
    using edge_result = ZKI_FACET_ENTITY::edge_output::edge_result;

    // `faceSegments`: the face segments the mesh will get (room made with the edges').
    edge_segment_output(M* mesh, std::size_t faceSegments) : m_mesh(mesh), m_faceSegments(faceSegments) {}

    ZKI_FACET_ENTITY::callback_outcome start_edges(int count) override {
        m_mesh->ReserveSegments(m_faceSegments, count > 0 ? static_cast<std::size_t>(count) : 0u);
        return ZKI_FACET_ENTITY::go_on;
    }

    ZKI_FACET_ENTITY::callback_outcome output_edges(int count, edge_result const* edges) override {
        if (count <= 0) return ZKI_FACET_ENTITY::go_on;
        unsigned long number = m_number;
        m_number += static_cast<unsigned long>(count);
        if (number == 0 && edges[0].coedge) {
            m_decided = true;
            m_dataIds = HasDataId(edges[0].edge);
        }
        // One segment per edge with a coedge, in room made for all at once; each is made as
        // its edge is read, so that filling it starts from what a fresh one holds. The loop
        // keeps what it reads in locals (the ids' byte stores could touch anything).
        bool const dataIds = m_decided && m_dataIds;
        auto segments = m_mesh->AppendEdgeSegmentRoom(static_cast<std::size_t>(count));
        for (edge_result const* e = edges; e != edges + count; ++e, ++number) {
            if (!e->coedge) continue;
            // Made with its vertices' room, whose place is then known without a read; the id
            // next, while the fresh id's state is known here: its digits go in without
            // reading it back.
            std::size_t const n = e->count > 0 ? static_cast<std::size_t>(e->count) : 0u;
            EdgeSegmentInfo& segment = segments.Add(VertexIndexSet::Unwritten{n});
            std::uint32_t* at = segment.Vertices().Room();
            if (dataIds) {
                UTF8String id = KRVUtil::EntityDxid(e->edge);
                if (!id.IsEmpty()) segment.SetEdgeSegmentId(std::move(id));
            } else {
                WriteNumberId(segment.EdgeSegmentId(), number);
            }
            // The faceter gives the edge's first coedge, or its partner when the first runs
            // against the edge; a reversed coedge without one is read backwards (the faceter
            // tells which, so that the coedge itself need not be read again).
            std::uint32_t const offset = static_cast<std::uint32_t>(e->offset);
            int const* ids = e->ids;
            bool const backwards = e->against_alone;
            if (n == 2) {
                // A faceted line: its two ends, without a loop's set-up.
                std::uint32_t const a = offset + static_cast<std::uint32_t>(ids[0]);
                std::uint32_t const b = offset + static_cast<std::uint32_t>(ids[1]);
                at[0] = backwards ? b : a;
                at[1] = backwards ? a : b;
            } else if (backwards) {
                for (std::size_t i = 0; i < n; ++i) at[i] = offset + static_cast<std::uint32_t>(ids[n - 1 - i]);
            } else {
                for (std::size_t i = 0; i < n; ++i) at[i] = offset + static_cast<std::uint32_t>(ids[i]);
            }
        }
        return ZKI_FACET_ENTITY::go_on;
    }

private:
    M* m_mesh;
    std::size_t m_faceSegments;
    unsigned long m_number = 0;
    bool m_decided = false;
    bool m_dataIds = false;
};

// A new face segment's polygons: the record's run, visible.
[[gnu::always_inline]] inline void FillFaceSegment(FaceSegmentInfo& info, FaceSegmentRecord const& record) {
    FillFaceSegmentPolygons(info, record.firstPolygon, record.endPolygon);
}

// The same as a new segment's polygons.
[[gnu::always_inline]] inline PolygonIndexSet::Run FreshPolygons(FaceSegmentRecord const& record) {
    std::uint32_t const first = record.firstPolygon;
    std::uint32_t const count = record.endPolygon > first ? record.endPolygon - first : 0u;
    return {first, count};
}

// The record's face segment (its id left to the caller) and boundary info.
template <class M>
FaceSegmentInfo& AddFaceSegment(M* mesh, FaceSegmentRecord const& record, ZKI_FACET_ENTITY& facet,
                                bool planarFaceBoundaries) {
    FaceSegmentInfo& info = mesh->AddFaceSegment();
    FillFaceSegment(info, record);
    FaceSegmentBoundaryInfo& boundary = mesh->AddFaceSegmentBoundaryInfo();
    // Without planar boundaries asked for, every boundary info stays empty: no call.
    if (planarFaceBoundaries) FillPlanarFaceBoundaries(record.face, &facet, planarFaceBoundaries, boundary);
    return info;
}

void SetFaceSegmentId(FaceSegmentInfo& info, UTF8String&& id) {
    if (!id.IsEmpty()) info.SetFaceSegmentId(std::move(id));
}

// The body's faces in kernel order. A body of many lumps is read again long after the
// faceter walked it: each step asks for what a few steps later reads (a lump, its shell
// list, its first shell, that shell's face list), so that their misses overlap.
template <class F>
void ForEachFaceAskingAhead(BODY* body, F&& f) {
    auto const& lumps = body->lumps();
    std::size_t const n = lumps.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 16 < n) __builtin_prefetch(&lumps[i + 16]->shells());
        if (i + 11 < n) __builtin_prefetch(lumps[i + 11]->shells().data());
        if (i + 6 < n && !lumps[i + 6]->shells().empty()) __builtin_prefetch(&lumps[i + 6]->shells().front()->faces());
        if (i + 3 < n && !lumps[i + 3]->shells().empty())
            __builtin_prefetch(lumps[i + 3]->shells().front()->faces().data());
        for (SHELL* shell : lumps[i]->shells())
            for (FACE* face : shell->faces()) f(face);
    }
}

}  // namespace

template <class M>
void AddEdgeSegments(ZKI_FACET_ENTITY& facet, M* mesh, std::size_t faceSegments, KRVErrorChecker& checker) {
    edge_segment_output<M> output(mesh, faceSegments);
    checker = facet.get_edge_results(output);
}

// Every face's segment id in kernel face order (AddFaceSegments' rule).
void CollectFaceSegmentIds(BODY* body, FaceSegmentIds& ids) {
    KRV::entity_iterator<BODY, FACE> faces(body);
    bool const dataIds = faces.count() > 0 && HasDataId(faces[0]);
    unsigned long number = 0;
    ids.Reserve(faces.count());
    for (FACE* face : faces) {
        if (dataIds) ids.Add(face, KRVUtil::EntityDxid(face));
        else ids.Add(face, NumberId(number));
        ++number;
    }
}

// Face segments in delivery order. Ids are data ids when the body's first face has one,
// else numbers ("%lu") in kernel face order; edges follow the same rule
// (edge_segment_output).
template <class M>
void AddFaceSegments(M* mesh, BODY* body, std::vector<FaceSegmentRecord> const& records, FaceSegmentIds& ids,
                     ZKI_FACET_ENTITY& facet, bool planarFaceBoundaries) {
    mesh->ReserveSegments(records.size(), 0);
    if (records.empty()) return;
    // The faces are delivered in kernel order, with a record each: record r is mostly the
    // body's face r, and its number r. Then the segments are made in a row.
    std::size_t const n = records.size();
    FaceSegmentRecord const* const record = records.data();
    std::size_t met = 0;
    ForEachFaceAskingAhead(body, [&](FACE* face) {
        if (met < n && record[met].face == face) ++met;
        else met = n + 1;
    });
    // The body's first face tells the ids' kind: the first record's when they all met.
    FACE* first = met == n ? record[0].face : nullptr;
    for (LUMP* lump : body->lumps()) {
        if (first) break;
        for (SHELL* shell : lump->shells())
            if (!shell->faces().empty()) {
                first = shell->faces().front();
                break;
            }
    }
    bool const dataIds = HasDataId(first);
    if (met == n) {
        FaceSegmentBoundaryInfo* boundary = mesh->AppendFaceSegmentBoundaryInfos(n);
        auto segments = mesh->AppendFaceSegmentRoom(n);
        for (std::size_t k = 0; k < n; ++k) {
            // Made with its polygons, then its id written into what a fresh id holds
            // without reading it back.
            FaceSegmentInfo& info = segments.Add(FreshPolygons(record[k]));
            if (dataIds) SetFaceSegmentId(info, KRVUtil::EntityDxid(record[k].face));
            else WriteNumberId(info.FaceSegmentId(), k);
            // Without planar boundaries asked for, every boundary info stays empty: no call.
            if (planarFaceBoundaries) FillPlanarFaceBoundaries(record[k].face, &facet, true, boundary[k]);
        }
        return;
    }
    // Else one walk over the body's faces meets the records in turn, counting the faces
    // between them.
    std::size_t r = 0;
    unsigned long number = 0;
    ForEachFaceAskingAhead(body, [&](FACE* face) {
        if (r < records.size() && records[r].face == face) {
            FaceSegmentInfo& info = AddFaceSegment(mesh, records[r], facet, planarFaceBoundaries);
            if (dataIds) SetFaceSegmentId(info, KRVUtil::EntityDxid(face));
            else WriteNumberId(info.FaceSegmentId(), number);
            ++r;
        }
        ++number;
    });
    if (r == records.size()) return;
    // A record out of that order (or of a face the walk did not meet) finds its face's
    // number among all of them.
    ids.Clear();
    CollectFaceSegmentIds(body, ids);
    for (; r < records.size(); ++r) {
        UTF8String* id = ids.Find(records[r].face, r);
        FaceSegmentInfo& info = AddFaceSegment(mesh, records[r], facet, planarFaceBoundaries);
        if (id) SetFaceSegmentId(info, std::move(*id));
    }
}

template void AddEdgeSegments<PolygonMesh>(ZKI_FACET_ENTITY&, PolygonMesh*, std::size_t, KRVErrorChecker&);
template void AddEdgeSegments<PolygonMeshWithSrcBrepInfo>(ZKI_FACET_ENTITY&, PolygonMeshWithSrcBrepInfo*, std::size_t,
                                                          KRVErrorChecker&);
template void AddFaceSegments<PolygonMesh>(PolygonMesh*, BODY*, std::vector<FaceSegmentRecord> const&,
                                           FaceSegmentIds&, ZKI_FACET_ENTITY&, bool);
template void AddFaceSegments<PolygonMeshWithSrcBrepInfo>(PolygonMeshWithSrcBrepInfo*, BODY*,
                                                          std::vector<FaceSegmentRecord> const&, FaceSegmentIds&,
                                                          ZKI_FACET_ENTITY&, bool);

}  // namespace GVX

#pragma once
// Private: the face and edge segments of a faceted kernel body (KRVBodySegments.cpp),
// apart from the faceting callbacks of FacetKRVBody.cpp.

#include "mesh/tessellation/IndexedMeshOutput.h"

#include <gvx/String.h>

#include <krv/facet.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class BODY;
class FACE;

namespace GVX {

class KRVErrorChecker;
class PolygonMesh;
class PolygonMeshWithSrcBrepInfo;

using FaceSegmentRecord = FaceSegmentRecordOf<FACE>;

// Face segment ids in kernel face order; the faces are delivered in that order, so a
// record finds its id at its own position (a search is the fallback).
class FaceSegmentIds {
public:
    void Reserve(std::size_t faces) {
        m_faces.reserve(faces);
        m_ids.reserve(faces);
    }
    void Add(FACE* face, UTF8String id) {
        m_faces.push_back(face);
        m_ids.push_back(std::move(id));
    }
    void Clear() {
        m_faces.clear();
        m_ids.clear();
    }
    // The face's id (empty: none); the caller may take it.
    UTF8String* Find(FACE* face, std::size_t position) {
        if (position < m_faces.size() && m_faces[position] == face) return &m_ids[position];
        auto it = std::find(m_faces.begin(), m_faces.end(), face);
        return it == m_faces.end() ? nullptr : &m_ids[static_cast<std::size_t>(it - m_faces.begin())];
    }

private:
    std::vector<FACE*> m_faces;
    std::vector<UTF8String> m_ids;
};

// Every face's segment id in kernel face order (AddFaceSegments' rule).
void CollectFaceSegmentIds(BODY* body, FaceSegmentIds& ids);

// One edge segment per edge the computed faceter delivers, in kernel edge order, with
// room made for `faceSegments` face segments as well; kernel failures go to `checker`.
template <class M>
void AddEdgeSegments(ZKI_FACET_ENTITY& facet, M* mesh, std::size_t faceSegments, KRVErrorChecker& checker);

// The face segments of the records (one per delivered face, in delivery order), with
// their boundary infos (filled for planar faces when asked for); `ids` is working room.
template <class M>
void AddFaceSegments(M* mesh, BODY* body, std::vector<FaceSegmentRecord> const& records, FaceSegmentIds& ids,
                     ZKI_FACET_ENTITY& facet, bool planarFaceBoundaries);

extern template void AddEdgeSegments<PolygonMesh>(ZKI_FACET_ENTITY&, PolygonMesh*, std::size_t, KRVErrorChecker&);
extern template void AddEdgeSegments<PolygonMeshWithSrcBrepInfo>(ZKI_FACET_ENTITY&, PolygonMeshWithSrcBrepInfo*,
                                                                 std::size_t, KRVErrorChecker&);
extern template void AddFaceSegments<PolygonMesh>(PolygonMesh*, BODY*, std::vector<FaceSegmentRecord> const&,
                                                  FaceSegmentIds&, ZKI_FACET_ENTITY&, bool);
extern template void AddFaceSegments<PolygonMeshWithSrcBrepInfo>(PolygonMeshWithSrcBrepInfo*, BODY*,
                                                                 std::vector<FaceSegmentRecord> const&,
                                                                 FaceSegmentIds&, ZKI_FACET_ENTITY&, bool);

}  // namespace GVX

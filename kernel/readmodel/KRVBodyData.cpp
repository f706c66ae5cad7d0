// KRVBodyData: lumps, faces and edges of a body, its box, its merge records and the read model's settings.
#include <gvxkrv/KRVBodyData.h>

#include <gvx/MathUtil.h>
#include <gvx/NumericConverter.h>
#include <gvxkrv/KRVEdgeData.h>
#include <gvxkrv/KRVFaceData.h>
#include <krv/krv.h>

#include <vector>

#include "kernel/readmodel/KRVLumpData.h"

namespace GVX {

// Kernel pointers and the wrappers made for them. lumpData and faceData run parallel to lumps and
// faces: slot i belongs to entity i, and a null slot has no wrapper yet. Edges have no such cache.
class KRVBodyDataImpl {
public:
    BODY* body = nullptr;
    KRV::krv_array<LUMP*> lumps;
    KRV::krv_array<FACE*> faces;
    KRV::krv_array<EDGE*> edges;
    double linearTolerance = MathUtil::kLINEARTOLERANCE;
    bool fitPCurvesToSourceTolerance = false;
    bool convertTorusWithPoles = true;
    std::vector<ILumpData*> lumpData;
    std::vector<IFaceData*> faceData;
    // Filled by NumberOfMergers_ex. An empty list means either not built yet or nothing found.
    std::vector<MergeInfo> faceMergers;
    std::vector<MergeInfo> edgeMergers;
};

namespace {

// A merge record for an entity with two or more data-exchange ids.
bool MakeMergeInfo(ENTITY* entity, MergeInfo& info) {
    KRV::krv_array<DXID_DATA> ids;
    outcome o = zki_get_datax_id(entity, ids);
    o.set_checked();
    // A single id means the entity came from one source, so there is no merge to record.
    if (!o.ok() || ids.size() < 2) return false;
    auto entry = [&](std::size_t i, auto add) {
        add(UTF8String(ids[i].dx_id()), UTF16String(UTF8String(ids[i].dx_name())));
    };
    // The first id becomes the merger and the others its mergees: ids A, B, C give merger A with
    // mergees B and C.
    entry(0, [&](UTF8String const& id, UTF16String const& name) { info.SetMerger(id, name); });
    info.RemoveAllMergees();
    for (std::size_t i = 1; i < ids.size(); ++i)
        entry(i, [&](UTF8String const& id, UTF16String const& name) { info.AddMergee(id, name); });
    return true;
}

// Entities without a merge are left out, so a position in the result is not the index of a face or
// edge.
template <class Entity>
void BuildMergers(KRV::krv_array<Entity*> const& entities, std::vector<MergeInfo>& out) {
    for (Entity* e : entities) {
        MergeInfo info;
        if (MakeMergeInfo(e, info)) out.push_back(info);
    }
}

// With a count of 3, the indices 0 to 2 are in range, while -1 and 3 are not. An empty list
// rejects every index.
bool OutOfRange(int index, std::size_t count) { return index < 0 || static_cast<std::size_t>(index) >= count; }

}  // namespace

// The base class is given no entity; GetEntity answers with the body held here instead. A null
// body leaves all arrays empty, so every count is 0 and every indexed access fails.
KRVBodyData::KRVBodyData(BODY* body) : KRVEntityData<IBodyData>(nullptr), m_impl(std::make_unique<KRVBodyDataImpl>()) {
    KRVBodyDataImpl& d = *m_impl;
    d.body = body;
    if (body) {
        ZKI_QUERY::get_lumps(body, d.lumps).set_checked();
        ZKI_QUERY::get_faces(body, d.faces).set_checked();
        ZKI_QUERY::get_edges(body, d.edges).set_checked();
    }
    // Sized only after the queries, so that each cache has exactly one slot per entity found.
    d.lumpData.assign(d.lumps.size(), nullptr);
    d.faceData.assign(d.faces.size(), nullptr);
}

KRVBodyData::~KRVBodyData() = default;

ENTITY* KRVBodyData::GetEntity() const { return m_impl->body; }

DataReturnCodeEnum KRVBodyData::NumLumps(int& count) const {
    count = NumericConverter::SizeToInt(m_impl->lumps.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVBodyData::Lump(int index, ILumpData*& lump) const {
    lump = nullptr;
    if (OutOfRange(index, m_impl->lumps.size())) return kDataFailure;
    // A reference to the slot, so the new wrapper is stored as well as returned and later calls
    // give the same object. This works in a const method because constness does not reach through
    // m_impl.
    ILumpData*& slot = m_impl->lumpData[static_cast<std::size_t>(index)];
    if (!slot) slot = new KRVLumpData(m_impl->lumps[static_cast<std::size_t>(index)], this);
    lump = slot;
    return kDataSuccess;
}

DataReturnCodeEnum KRVBodyData::NumEdges_ex(int& count) const {
    count = NumericConverter::SizeToInt(m_impl->edges.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVBodyData::Edge_ex(int index, IEdgeData*& edge) const {
    edge = nullptr;
    if (OutOfRange(index, m_impl->edges.size())) return kDataFailure;
    // Unlike lumps and faces, an edge gets a new wrapper on each call, so two calls with the same
    // index return different objects.
    edge = new KRVEdgeData(m_impl->edges[static_cast<std::size_t>(index)], this);
    return kDataSuccess;
}

DataReturnCodeEnum KRVBodyData::NumFaces_ex(int& count) const {
    count = NumericConverter::SizeToInt(m_impl->faces.size());
    return kDataSuccess;
}

DataReturnCodeEnum KRVBodyData::Face_ex(int index, IFaceData*& face) const {
    face = nullptr;
    if (OutOfRange(index, m_impl->faces.size())) return kDataFailure;
    IFaceData*& slot = m_impl->faceData[static_cast<std::size_t>(index)];
    // The slot may already hold an object placed there by SetFaceData, which then takes precedence
    // over a new wrapper.
    if (!slot) slot = new KRVFaceData(m_impl->faces[static_cast<std::size_t>(index)], this);
    face = slot;
    return kDataSuccess;
}

// Both arrays need room for three values, in the order x, y, z. On failure they are left
// unwritten.
DataReturnCodeEnum KRVBodyData::BBox_ex(double* const min, double* const max) const {
    KRV::box box;
    outcome o = ZKI_BBOX::get_box(m_impl->body, box);
    o.set_checked();
    if (!o.ok()) return kDataFailure;
    // These point into the local box, so the values are copied out before it goes away.
    KRV::interval const* ranges[3] = {&box.x_range(), &box.y_range(), &box.z_range()};
    for (int i = 0; i < 3; ++i) {
        min[i] = ranges[i]->start_pt();
        max[i] = ranges[i]->end_pt();
    }
    return kDataSuccess;
}

// Builds the list for the type on first use and then reports its size. A body without merges is
// scanned again on every call, because an empty list also counts as not built.
DataReturnCodeEnum KRVBodyData::NumberOfMergers_ex(MergerTypeEnum type, std::size_t& count) const {
    if (type != kMergerEdges && type != kMergerFaces) return kDataFailure;
    KRVBodyDataImpl& d = *m_impl;
    std::vector<MergeInfo>& list = type == kMergerFaces ? d.faceMergers : d.edgeMergers;
    if (list.empty()) {
        if (type == kMergerFaces)
            BuildMergers(d.faces, list);
        else
            BuildMergers(d.edges, list);
    }
    count = static_cast<std::size_t>(NumericConverter::SizeToInt(list.size()));
    return kDataSuccess;
}

// Does not build anything: NumberOfMergers_ex must have been called for the same type first,
// otherwise the list is empty and every index fails. The index counts merge records, not faces or
// edges.
DataReturnCodeEnum KRVBodyData::Merger_ex(MergerTypeEnum type, std::size_t index, MergeInfo& info) const {
    if (type != kMergerEdges && type != kMergerFaces) return kDataFailure;
    std::vector<MergeInfo> const& list = type == kMergerFaces ? m_impl->faceMergers : m_impl->edgeMergers;
    if (index >= list.size()) return kDataFailure;
    info = list[index];
    return kDataSuccess;
}

double KRVBodyData::LinearTolerance() const { return m_impl->linearTolerance; }
void KRVBodyData::SetLinearTolerance(double tolerance) { m_impl->linearTolerance = tolerance; }
bool KRVBodyData::FitPCurvesToSourceTolerance() const { return m_impl->fitPCurvesToSourceTolerance; }
void KRVBodyData::SetFitPCurvesToSourceTolerance(bool fit) { m_impl->fitPCurvesToSourceTolerance = fit; }
bool KRVBodyData::ConvertTorusWithPolesToRevolvedSurface() const { return m_impl->convertTorusWithPoles; }
void KRVBodyData::SetConvertTorusWithPolesToRevolvedSurface(bool convert) { m_impl->convertTorusWithPoles = convert; }

// Face_ex hands out this object from now on. Passing null empties the slot, so the next Face_ex
// makes a new wrapper.
void KRVBodyData::SetFaceData(std::size_t index, IFaceData* face) {
    // An index past the faces would write outside the cache.
    if (index >= m_impl->faceData.size()) return;
    m_impl->faceData[index] = face;
}

void KRVBodyData::FaceFaceIndexMap(std::map<FACE*, std::size_t>& map) const {
    // The map is not cleared first, and emplace keeps existing entries, so a face already in the
    // caller's map retains its old index.
    for (std::size_t i = 0; i < m_impl->faces.size(); ++i) map.emplace(m_impl->faces[i], i);
}

}  // namespace GVX

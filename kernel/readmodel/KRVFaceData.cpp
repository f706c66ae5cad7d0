// KRVFaceData: the face adapter's entity and its seam edges.
#include <gvxkrv/KRVFaceData.h>

#include <krv/accessors.h>

namespace GVX {

KRVFaceData::KRVFaceData(FACE* face, IBaseData const* owner) : KRVEntityData(owner), m_face(face) {}
KRVFaceData::~KRVFaceData() = default;

void KRVFaceData::SeamEdges(std::vector<EDGE*>& edges) const {
    for (EDGE* edge : KRV::entity_iterator<FACE, EDGE>(m_face)) {
        if (!edge) continue;
        COEDGE* coedge = KRV::EDGE_const_xs(edge).coedge();
        COEDGE* partner = coedge ? KRV::COEDGE_const_xs(coedge).partner() : nullptr;
        if (!coedge || !partner) continue;
        FACE* a = KRV::LOOP_const_xs(KRV::COEDGE_const_xs(coedge).loop()).face();
        FACE* b = KRV::LOOP_const_xs(KRV::COEDGE_const_xs(partner).loop()).face();
        if (a && a == b) edges.push_back(edge);
    }
}

}  // namespace GVX

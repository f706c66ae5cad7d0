// Texture coordinates scaled to model lengths per face (kernel FACEs and solid-definition
// faces), and the boundary loops of planar faces as mesh vertex indices.
#include "mesh/tessellation/BodyMeshOutput.h"

#include <gvx/NumericConverter.h>

#include <krv/accessors.h>
#include <krv/geometry.h>
#include <krv/intersect.h>
#include <krv/operations.h>
#include <krv/soliddef.h>

#include <algorithm>
#include <cmath>

namespace GVX {

namespace {
constexpr double kStep = 1e-4;      // parameter step of the difference quotients
constexpr double kMinScale = 1e-6;  // below this a scale is not usable
}  // namespace

namespace {

// The surface a face's scales are measured on, kept in the flush's steps (read from
// there at each evaluation, so that the flush holds nothing of it across its calls):
// answers its geometry (null: none).
template <class Steps>
::surface const* SetScaleSurface(FACE* face, Steps& steps) {
    KRV::FACE_const_xs f(face);
    steps.geometry = f.geometry();
    steps.reversed = f.reversed();
    return steps.geometry;
}

// A solid-definition face's kernel surface, the normal negated when its sense is true.
template <class Steps>
::surface const* SetScaleSurface(KRV::soliddef::sface* face, Steps& steps) {
    KRV::soliddef::ssurface const* ss = face->surface();
    steps.geometry = ss ? ss->geometry() : nullptr;
    steps.reversed = face->sense();
    return steps.geometry;
}

// Whether the scales may be measured at the centre of the flushed face's parameters (its
// geometry not null): for a torus only when the centre lies on the face (the face read
// after the type, not held across its call).
bool CentreUsable(FaceTextureStateOf<FACE> const& state, ::surface const* geometry, std::pair<double, double> centre) {
    return KRV::surface_const_xs(geometry).get_type() != KRV::surface_torus ||
           FaceContainsParameter(state.pendingFace, centre);
}

// A solid-definition sphere or torus (kind 1 or 3) never uses the centre.
bool CentreUsable(FaceTextureStateOf<KRV::soliddef::sface> const& state, ::surface const*, std::pair<double, double>) {
    KRV::soliddef::ssurface const* s = state.pendingFace->surface();
    int const kind = s ? s->kind() : 4;
    return kind != 1 && kind != 3;
}

// The square root of a sum of squares, never negative: the instruction alone, without
// the test for an argument that would set errno.
[[gnu::always_inline]] inline double RootOfSquares(double x) {
#if defined(__x86_64__) && defined(__SSE2__)
    asm("sqrtsd %0, %0" : "+x"(x));
    return x;
#else
    return std::sqrt(x);
#endif
}

// Model length per parameter unit on the steps' surface (its geometry, not null), and
// whether du x dv points outwards; false too when an evaluation fails. The evaluation
// answers in `steps` (a successful one writes all of them).
template <class Steps>
[[gnu::always_inline]] inline bool TextureScaleOn(std::pair<double, double> uv, double& su, double& sv, Steps& steps) {
    ::surface const* geometry = steps.geometry;
    KRV::position const &p0 = steps.p0, &pu = steps.pu, &pv = steps.pv;
    KRV::unit_vector const& n = steps.n;
    if (!KRV::surface_const_xs(geometry).evaluate_steps(KRV::par_pos(uv.first, uv.second), kStep, steps.p0, steps.pu,
                                                        steps.pv, steps.n))
        return false;
    // The kernel's vector arithmetic written out (the same operations in the same
    // order, so the same numbers), without a call per operation.
    double const ux = pu.x() - p0.x(), uy = pu.y() - p0.y(), uz = pu.z() - p0.z();
    double const vx = pv.x() - p0.x(), vy = pv.y() - p0.y(), vz = pv.z() - p0.z();
    su = RootOfSquares(ux * ux + uy * uy + uz * uz) / kStep;
    sv = RootOfSquares(vx * vx + vy * vy + vz * vz) / kStep;
    // A kernel normal is of unit length or exactly zero (none there).
    if (n.is_zero(0.0)) return false;
    // (du x dv) . n; against the reversed normal its exact negation.
    double const side = (uy * vz - uz * vy) * n.x() + (uz * vx - ux * vz) * n.y() + (ux * vy - uy * vx) * n.z();
    return steps.reversed ? side <= 0 : side >= 0;
}

// The centre of the parameter box of the pairs [first, end) (`uv` reads a pair's two
// values), in line in the flush.
template <class Pair2, class UV>
[[gnu::always_inline]] inline std::pair<double, double> BoxCentreOf(Pair2 const* first, Pair2 const* end, UV uv) {
    if (first == end) return {0.0, 0.0};
    // u and v side by side, so that both go through one min and one max per pair; two
    // pairs a step, in order (a smaller one replaces the bound, an equal one does not).
    using Pair = double __attribute__((vector_size(16)));
    auto const load = [&](Pair2 const& p) {
        auto const [u, v] = uv(p);
        return Pair{u, v};
    };
    Pair2 const* at = first + 1;
    Pair2 const* const last = end - 1;  // a step needs two pairs from here on
    Pair lo = load(*first), hi = lo;
    for (; at < last; at += 2) {
        Pair const a = load(at[0]), b = load(at[1]);
        lo = a < lo ? a : lo;
        hi = a > hi ? a : hi;
        lo = b < lo ? b : lo;
        hi = b > hi ? b : hi;
    }
    if (at != end) {
        Pair const a = load(*at);
        lo = a < lo ? a : lo;
        hi = a > hi ? a : hi;
    }
    return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2};
}

[[gnu::always_inline]] inline std::pair<double, double> RawUV(MeshTextureVertex2D const& p) { return {p.U(), p.V()}; }

// The scales at the face's texture vertices in turn (from `agrees`, su and sv as they
// are) until both are usable: a face whose centre gave none, or has no usable centre.
// Answers whether du x dv points outwards at the last evaluation.
template <class Face>
[[gnu::noinline]] bool ScalesAtTextureVertices(FaceTextureStateOf<Face>& state, double& su, double& sv, bool agrees) {
    for (MeshTextureVertex2D const* next = state.pendingFirst;
         next != state.pendingEnd && !(su >= kMinScale && sv >= kMinScale); ++next)
        agrees = TextureScaleOn(RawUV(*next), su, sv, state.scaleSteps);
    return agrees;
}

// The flush of a face's texture vertices, in line in the start of a face (the call per
// face that a flush from there would add): the raw pairs scaled where they lie and
// counted as the set's. The scales at the centre where it is usable, else (or where
// they are not usable there) at the face's texture vertices out of line, so that the
// common flush holds little across its calls.
template <class Face>
[[gnu::always_inline]] inline void FlushFaceTextureCoordinates(FaceTextureStateOf<Face>& state) {
    if (!state.HasPending()) return;
    auto const centre =
        BoxCentreOf(state.pendingFirst, state.pendingEnd, [](MeshTextureVertex2D const& p) { return RawUV(p); });
    double su = 0, sv = 0;
    bool agrees = false;
    // Without geometry no evaluation answers: the scales stay 0 and disagree.
    if (::surface const* geometry = SetScaleSurface(state.pendingFace, state.scaleSteps)) {
        bool const atCentre = CentreUsable(state, geometry, centre);
        if (atCentre) agrees = TextureScaleOn(centre, su, sv, state.scaleSteps);
        if (!atCentre || !(su >= kMinScale && sv >= kMinScale)) [[unlikely]]
            agrees = ScalesAtTextureVertices(state, su, sv, agrees);
    }
    if (!agrees) su = -su;
    // The face's pairs read again after the evaluations (nothing held across them).
    MeshTextureVertex2D* const first = state.pendingFirst;
    MeshTextureVertex2D* const end = state.pendingEnd;
    std::size_t const n = static_cast<std::size_t>(end - first);
#pragma GCC unroll 2
    for (std::size_t i = 0; i < n; ++i) first[i] = MeshTextureVertex2D(su * first[i].U(), sv * first[i].V());
    state.textureSet->CountVerticesTo(end);
    state.flushedTextureCount += static_cast<std::uint32_t>(n);
    state.pendingFirst = state.pendingEnd;
}

}  // namespace

template <class Face>
[[gnu::noinline]] ZKI_FACET_ENTITY::callback_outcome StartFaceTextureParameters(FaceTextureStateOf<Face>& state) {
    FlushFaceTextureCoordinates(state);
    state.pendingFace = state.currentFace;
    return ZKI_FACET_ENTITY::go_on;
}

// The last face's flush by the same code as a face's start (one copy of the flush,
// warm from the faces before): no face's texture vertices are pending after it.
template <class Face>
void AddFaceTextureCoordinates(FaceTextureStateOf<Face>& state) {
    StartFaceTextureParameters(state);
    state.pendingFace = nullptr;
}

template <class Face>
void MakeFaceTextureRoom(FaceTextureStateOf<Face>& state) {
    TextureVertexSet2D* set = state.textureSet;
    if (!set) {
        // The body's first texture vertex: the mesh's set (added to it only now that it
        // gets texture vertices), or where the mesh has a set already, that one.
        PolygonMesh* mesh = state.mesh;
        if (mesh->TextureVertexSetCount() == 0) {
            set = TextureVertexSet2D::WithRoom(std::max(state.expectedTextureVertices, 1u));
            mesh->AddTextureVertexSet(set);
        } else {
            set = dynamic_cast<TextureVertexSet2D*>(mesh->TextureVertexSetAt(0u));
            if (!set) {
                // Not a set of pairs: the texture vertices are made, but go nowhere.
                state.detachedSet.reset(TextureVertexSet2D::WithRoom(std::max(state.expectedTextureVertices, 1u)));
                set = state.detachedSet.get();
            }
        }
        state.textureSet = set;
        state.pendingFirst = state.pendingEnd = set->Room();
    }
    if (state.pendingEnd == set->RoomEnd()) {
        // Grown with the pending pairs counted (a grown set keeps what it counts), which
        // then lie at its end again, uncounted.
        std::size_t const pending = state.PendingCount();
        set->CountVerticesTo(state.pendingEnd);
        set->Reserve(1);
        state.pendingEnd = set->Room();
        state.pendingFirst = state.pendingEnd - pending;
        set->CountVerticesTo(state.pendingFirst);
    }
    state.roomEnd = set->RoomEnd();
}

template ZKI_FACET_ENTITY::callback_outcome StartFaceTextureParameters<FACE>(FaceTextureStateOf<FACE>&);
template void AddFaceTextureCoordinates<FACE>(FaceTextureStateOf<FACE>&);
template void MakeFaceTextureRoom<FACE>(FaceTextureStateOf<FACE>&);
template ZKI_FACET_ENTITY::callback_outcome StartFaceTextureParameters<KRV::soliddef::sface>(
    FaceTextureStateOf<KRV::soliddef::sface>&);
template void AddFaceTextureCoordinates<KRV::soliddef::sface>(FaceTextureStateOf<KRV::soliddef::sface>&);
template void MakeFaceTextureRoom<KRV::soliddef::sface>(FaceTextureStateOf<KRV::soliddef::sface>&);

std::pair<double, double> UvBoxCentre(std::vector<std::pair<double, double>> const& list) {
    return BoxCentreOf(list.data(), list.data() + list.size(), [](std::pair<double, double> const& p) { return p; });
}

// Out of line: only a torus face's flush asks it.
[[gnu::noinline]] bool FaceContainsParameter(FACE* face, std::pair<double, double> uv) {
    KRV::surface_const_xs s(KRV::FACE_const_xs(face).geometry());
    KRV::position p;
    if (s.evaluate(KRV::par_pos(uv.first, uv.second), p, nullptr, 0, 4) == -1) return false;
    KRV::point_containment containment = KRV::point_unknown;
    ZKI_INTERSECT_TEST::point_test(p, face, containment);
    return containment == KRV::point_on;
}

void FillPlanarFaceBoundaries(FACE* face, ZKI_FACET_ENTITY* facet, bool planarFaceBoundaries,
                              FaceSegmentBoundaryInfo& boundary) {
    if (!face || !facet || !planarFaceBoundaries || !KRV::FACE_const_xs(face).is_planar()) return;
    std::uint32_t k = 0;
    for (LOOP* loop : KRV::entity_iterator<FACE, LOOP>(face)) {
        bool hasVertices = false;
        for (COEDGE* coedge : KRV::entity_iterator<LOOP, COEDGE>(loop)) {
            if (!coedge) continue;
            KRV::krv_array<ZKI_FACET_ENTITY::facet_vertex> vertices;
            facet->get_coedge_results(coedge, vertices);
            if (vertices.size() > 0) hasVertices = true;
            AppendBoundaryVertices(boundary, k, vertices);
        }
        if (hasVertices) {
            bool external = false;
            ZKI_QUERY::is_loop_external(loop, external);
            boundary.AddLoopType(external ? kFaceSegmentLoopExternal : kFaceSegmentLoopInternal);
            ++k;
        }
    }
}

void AppendBoundaryVertices(FaceSegmentBoundaryInfo& boundary, std::uint32_t k,
                            KRV::krv_array<ZKI_FACET_ENTITY::facet_vertex> const& vertices) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        auto index = static_cast<std::uint32_t>(NumericConverter::IntToULong(vertices[i].index()));
        std::uint32_t n = boundary.VertexCountAt(k);
        if (n > 0) {
            std::uint32_t first = 0, last = 0;
            boundary.GlobalVertexIndexAt(k, 0, first);
            boundary.GlobalVertexIndexAt(k, n - 1, last);
            // Consecutive coedges share a vertex, and the last closes the loop.
            if (index == first || index == last) continue;
        }
        boundary.AddGlobalVertexIndex(k, index);
    }
}

}  // namespace GVX

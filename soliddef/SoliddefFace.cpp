// SoliddefFace: the face constructor (surface, NURBS parameter box, sense, loops), face
// reversal and the single-loop orientation fix through a temporary kernel face.
#include "soliddef/SoliddefFace.h"

#include "kernel/KRVAssertionHook.h"
#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/DataMixIns.h>
#include <gvx/ISurfaceData.h>
#include <gvx/ITopologyData.h>
#include <gvx/Interval.h>
#include <gvx/MathUtil.h>
#include <krv/brep.h>
#include <krv/geometry.h>
#include <krv/history.h>
#include <krv/operations.h>
#include <gvxkrv/KRVHistoryUtil.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace GVX {

namespace {

// The NURBS face's own parameter box: its range, else its end knots.
ParameterBox NurbsFaceBox(INurbsSurfaceData const* nurbs) {
    ParameterBox box;
    if (nurbs->ParameterRange(box) == kDataSuccess) return box;
    // The counts are read first because the last knot's index comes from them: with 8 U knots the
    // box runs from knot 0 to knot 7. The chain stops at the first call that fails, and the
    // failure leaves by exception, so no half-filled box is returned.
    int nu = 0, nv = 0;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    if (nurbs->NumberOfUKnots(nu) != kDataSuccess || nurbs->NumberOfVKnots(nv) != kDataSuccess ||
        nurbs->UKnot(0, u0) != kDataSuccess || nurbs->UKnot(nu - 1, u1) != kDataSuccess ||
        nurbs->VKnot(0, v0) != kDataSuccess || nurbs->VKnot(nv - 1, v1) != kDataSuccess)
        SoliddefFail("No surface parameter range.");
    return ParameterBox(Interval(Interval::kIntervalFinite, u0, u1), Interval(Interval::kIntervalFinite, v0, v1));
}

bool SameParameter(double a, double b) { return std::fabs(a - b) <= MathUtil::kPARAMTOLERANCE; }

// One loop of three coedges on a closed surface: one on a closed curve, the other two on
// one shared (seam) edge.
bool IsSeamLoop(SoliddefLoop const& loop) {
    auto const& coedges = loop.Coedges();
    if (coedges.size() != 3) return false;
    // Each coedge in turn is tried as the closed one, since the loop may start anywhere. For edges
    // S, C, S the match comes at i = 1: C is the closed curve, and coedges 2 and 0 both lie on S.
    for (std::size_t i = 0; i < 3; ++i) {
        SoliddefEdge const* closed = static_cast<SoliddefCoedge const*>(coedges[i])->Edge();
        SoliddefEdge const* a = static_cast<SoliddefCoedge const*>(coedges[(i + 1) % 3])->Edge();
        SoliddefEdge const* b = static_cast<SoliddefCoedge const*>(coedges[(i + 2) % 3])->Edge();
        // Testing a for null keeps two coedges without edges from passing as a shared seam.
        if (closed && closed->Curve() && KRV::curve_const_xs(closed->Curve()->geometry()).closed() && a && a == b)
            return true;
    }
    return false;
}

// Copies the face's one loop into a temporary kernel face (in a stream of its own,
// cleared before returning) and asks the kernel whether the loop is external. False when
// the face cannot be copied or the query fails.
bool KernelLoopIsExternal(::surface const* geometry, bool sense, SoliddefLoop const& loop, bool& external) {
    KRVGlobalDataSaveRestore guard;
    HISTORY_STREAM* temporary = nullptr;
    KRVHistoryUtil::CreateHistoryStream(temporary);
    if (!temporary) return false;
    bool answered = false;
    try {
        KRVHistoryUtil::SetActiveHistoryStream(temporary);
        ZKI_BREP brep;
        // These maps give one kernel entity for each definition vertex or edge, so the copy keeps
        // the sharing. A seam loop of three coedges makes two kernel edges but lists three, the
        // seam edge twice.
        std::unordered_map<SoliddefVertex const*, VERTEX*> vertices;
        std::unordered_map<SoliddefEdge const*, EDGE*> edges;
        auto vertex = [&](SoliddefVertex const* v) -> VERTEX* {
            if (!v) return nullptr;
            if (auto it = vertices.find(v); it != vertices.end()) return it->second;
            VERTEX* made = nullptr;
            if (!brep.add_vertex(made).ok() || !brep.set_position(made, v->Position()).ok()) return nullptr;
            return vertices[v] = made;
        };
        std::size_t const count = loop.Coedges().size();
        std::vector<EDGE*> loopEdges;
        // A plain bool array is used because std::vector<bool> packs its bits and has no bool
        // pointer to hand to the kernel.
        std::unique_ptr<bool[]> senses(new bool[count]);
        // An empty loop starts out incomplete, so no kernel face is built and the answer is false.
        bool complete = count > 0;
        for (std::size_t i = 0; complete && i < count; ++i) {
            auto const* c = static_cast<SoliddefCoedge const*>(loop.Coedges()[i]);
            SoliddefEdge const* e = c->Edge();
            if (!e || !e->Curve() || !e->Curve()->geometry()) {
                complete = false;
                break;
            }
            // The reference is to the map's own slot: a null slot means a first meeting, and
            // add_edge fills it for later coedges on the same edge. The vertex helper inserts into
            // the other map, so the slot stays put meanwhile.
            EDGE*& made = edges[e];
            if (!made) {
                VERTEX* start = vertex(e->Start());
                VERTEX* end = vertex(e->End());
                complete = start && end && brep.add_edge(start, end, made).ok() &&
                           brep.set_curve(made, e->Curve()->geometry(), e->sense(), e->tolerance()).ok();
            }
            loopEdges.push_back(made);
            // The sense is stored for each coedge, not each edge, because the two uses of a seam
            // edge can run opposite ways.
            senses[i] = c->sense();
        }
        FACE* face = nullptr;
        LOOP* kernelLoop = nullptr;
        // Each step needs the one before, and the first failure stops the chain. The loop is
        // queried only once it hangs on a face with a surface, because being external depends on
        // both.
        if (complete && brep.add_face(face).ok() && brep.set_surface(face, geometry, sense, 0).ok() &&
            brep.add_loop(kernelLoop).ok() &&
            brep.add_coedges_to_loop(kernelLoop, static_cast<int>(count), loopEdges.data(), senses.get()).ok() &&
            brep.set_loop(face, kernelLoop).ok())
            answered = ZKI_QUERY::is_loop_external(kernelLoop, external).ok();
        if (face) ZKI_DELETE::delete_all(face);
        KRVHistoryUtil::Clear(temporary);
    } catch (...) {
        // An exception becomes a plain false, which the caller takes as a reason to leave the loop
        // as it is.
        RunAssertionHook("SoliddefFace::FixSingleLoopOrientation: temporary face");
        answered = false;
    }
    return answered;
}

}  // namespace

SoliddefFace::SoliddefFace(IFaceData const* face, SoliddefBody* body) : source_(face), body_(body) {
    ISurfaceData* data = nullptr;
    // Returning here leaves the surface null, the loop list empty and the face id 0.
    if (face->Surface(data) != kDataSuccess || !data) return;
    auto const found = body->Surfaces().find(data->SurfaceId());
    // An id that the body's table does not know is an error, while a known id with a null entry
    // only leaves this face without a surface.
    if (found == body->Surfaces().end()) SoliddefFail("No SoliddefSurface");
    if (!found->second) return;
    surface_ = found->second;
    // The surface is settled before the loops are made, because a natural loop runs around this
    // surface's parameter box.
    if (auto const* nurbs = dynamic_cast<INurbsSurfaceData const*>(data)) FitNurbsSurfaceToFaceBox(nurbs);

    // A true sense means the face runs against its surface. A left-handed cone turns that once
    // more, so a reversed face on such a cone ends with sense false.
    sense_ = face->Reversed();
    if (auto const* cone = dynamic_cast<IConeData const*>(data)) {
        bool right = true;
        if (cone->IsRightHandCoordSystem(right) == kDataSuccess && !right) sense_ = !sense_;
    }
    auto const* ignore = dynamic_cast<FaceDataIgnoreLoopReversedFlagMixIn const*>(face);
    bool const ignoreReversed = ignore && ignore->IgnoreLoopReversedFlag();

    int loopCount = 0;
    if (face->NumberOfLoops(loopCount) != kDataSuccess) SoliddefFail("No Loops");
    try {
        // The count is clamped because a negative one would become a huge size. With the room
        // reserved, adding a source loop cannot fail on growth and lose the loop just made.
        loops_.reserve(static_cast<std::size_t>(std::max(loopCount, 0)));
        for (int i = 0; i < loopCount; ++i) {
            ILoopData* loop = nullptr;
            if (face->Loop(i, loop) != kDataSuccess) SoliddefFail("No Loops");
            bool reversed = false;
            if (!ignoreReversed) {
                bool flag = false;
                // A source that cannot tell whether a loop is reversed is no error: the loop is
                // taken as not reversed.
                if (face->IsLoopReversed(i, flag) == kDataSuccess) reversed = flag;
            }
            loops_.push_back(new SoliddefLoop(loop, this, reversed));
        }
        if (loopCount == 0) loops_.push_back(new SoliddefNaturalLoop(this));
    } catch (...) {
        // A constructor that throws never reaches its own destructor, so the loops made so far
        // must be deleted here.
        for (KRV::soliddef::sloop* l : loops_) delete l;
        loops_.clear();
        throw;
    }
    // The face takes the body's surface counter as its id before asking for it to be raised: at 7
    // the face gets 7 and the counter is to become 8. A surface fitted above has already moved the
    // counter.
    faceId_ = body->MaxSurfaceId();
    body->RaiseMaxSurfaceId(body->MaxSurfaceId() + 1);
}

void SoliddefFace::FitNurbsSurfaceToFaceBox(INurbsSurfaceData const* nurbs) {
    ParameterBox const box = NurbsFaceBox(nurbs);
    Interval const& u = box.URange();
    Interval const& v = box.VRange();
    // A box open at any side gives nothing to fit to, so the imported surface stays.
    if (!u.HasStart() || !u.HasEnd() || !v.HasStart() || !v.HasEnd()) return;
    ::surface* imported = surface_->geometry();
    KRV::par_box const faceBox(KRV::interval(u.StartPt(), u.EndPt()), KRV::interval(v.StartPt(), v.EndPt()));
    if (!imported || !RangeDiffersFrom(faceBox)) return;

    // The fitting works on a copy because surfaces are looked up by id and other faces may use the
    // imported one.
    std::unique_ptr<SoliddefSurface> made;
    ::surface* copy = KRV::surface_const_xs(imported).make_copy();
    KRV::surface_xs copyXs(copy);
    // The limits are lifted first so that the range tested is the full one, which must cover the
    // face box before the copy is cut to it. If any step fails, the surface is built anew from the
    // source data.
    if (copy && copyXs.unlimit().ok() && copyXs.param_range() >> faceBox && copyXs.limit(faceBox).ok()) {
        made = std::make_unique<SoliddefSurface>(nurbs, copy);
    } else {
        if (copy) KRV::surface_xs::destroy(copy);
        made = std::make_unique<SoliddefSurface>(nurbs, body_->Scale(), body_->Approximate());
    }
    std::uint32_t const id = body_->MaxSurfaceId() + 1;
    body_->RaiseMaxSurfaceId(id);
    // The unique_ptr keeps the surface until the body's table has it, so an exception during
    // insertion does not leak it. The face then holds a plain pointer.
    body_->InsertSurface(id, made.get());
    surface_ = made.release();
}

SoliddefFace::~SoliddefFace() {
    // Only the loops belong to the face; the surface stays with the body's table.
    for (KRV::soliddef::sloop* l : loops_) delete l;
}

// The pointer carries the id as a number and must not be dereferenced.
void* SoliddefFace::user_ptr() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(faceId_)); }
KRV::soliddef::stopology* SoliddefFace::owner() const { return body_; }

void SoliddefFace::loops(int& count, KRV::soliddef::sloop* const*& first) const {
    // The pointer handed out looks into the face's own list, so it holds only until that list
    // changes.
    count = static_cast<int>(loops_.size());
    first = loops_.data();
}

KRV::soliddef::ssurface* SoliddefFace::surface() const { return surface_; }
KRV::soliddef::sbody* SoliddefFace::body() const { return body_; }

void SoliddefFace::FixSingleLoopOrientation() {
    if (loops_.size() != 1 || !surface_ || !surface_->geometry()) return;
    auto& loop = *static_cast<SoliddefLoop*>(loops_[0]);
    bool wanted = false;
    // On a sphere or torus the source must state that the first loop is an outer one. Elsewhere
    // the test is run only for the sole face of a body, on a closed surface with a seam loop.
    if (IsOnSphereOrTorus()) {
        bool outerFirst = false;
        wanted = source_->IsFirstLoopIsOuter(outerFirst) == kDataSuccess && outerFirst;
    } else {
        KRV::surface_const_xs const xs(surface_->geometry());
        wanted = body_->Faces().size() == 1 && (xs.closed_u() || xs.closed_v()) && IsSeamLoop(loop);
    }
    bool external = true;
    if (wanted && KernelLoopIsExternal(surface_->geometry(), sense_, loop, external) && !external) loop.Reverse(false);
}

bool SoliddefFace::CoedgeStartsLieOnSurface() const {
    ::surface const* s = surface_ ? surface_->geometry() : nullptr;
    if (!s) return false;
    KRV::surface_const_xs const xs(s);
    for (KRV::soliddef::sloop const* l : loops_)
        for (KRV::soliddef::scoedge const* sc : static_cast<SoliddefLoop const*>(l)->Coedges()) {
            SoliddefVertex const* v = static_cast<SoliddefCoedge const*>(sc)->Start();
            if (!v) return false;
            KRV::position const p = v->Position();
            KRV::par_pos uv;
            KRV::position foot;
            // The point is projected to parameters and evaluated back; if the result is another
            // position, the vertex lies off the surface. A face without loops passes, as there is
            // nothing to contradict it.
            if (!xs.param(p, uv) || xs.evaluate(uv, foot) < 0 || !SamePosition(p, foot)) return false;
        }
    return true;
}

bool SoliddefFace::RangeDiffersFrom(KRV::par_box const& box) const {
    // Without geometry there is no range to compare, which counts as different.
    if (!surface_ || !surface_->geometry()) return true;
    KRV::par_box const range = KRV::surface_const_xs(surface_->geometry()).param_range();
    return !(SameParameter(range.u_range().start_pt(), box.u_range().start_pt()) &&
             SameParameter(range.u_range().end_pt(), box.u_range().end_pt()) &&
             SameParameter(range.v_range().start_pt(), box.v_range().start_pt()) &&
             SameParameter(range.v_range().end_pt(), box.v_range().end_pt()));
}

bool SoliddefFace::IsOnSphereOrTorus() const {
    ISurfaceData* data = nullptr;
    if (source_->Surface(data) != kDataSuccess || !data) return false;
    return dynamic_cast<ISphereData const*>(data) || dynamic_cast<ITorusData const*>(data);
}

void SoliddefFace::Reverse() {
    // The sense and the loops must turn together, or the loops would bound the wrong side. The
    // edges keep their senses because neighbouring faces can share them.
    sense_ = !sense_;
    for (KRV::soliddef::sloop* l : loops_) static_cast<SoliddefLoop*>(l)->Reverse(false);
}

}  // namespace GVX

#pragma once
// SoliddefFace, SoliddefLoop, SoliddefNaturalLoop: the faces of a solid definition and
// their loops, chained into closed cycles from unordered source coedges, or run around
// the surface's parameter box for faces without loops. Implemented in SoliddefFace.cpp
// (faces), SoliddefLoop.cpp (loops) and SoliddefNaturalLoop.cpp (natural loops).

#include <krv/soliddef.h>
#include <krv/values.h>

#include <cstdint>
#include <vector>

class curve;
class surface;
class bs2_curve_def;

namespace GVX {

class IFaceData;
class ILoopData;
class INurbsSurfaceData;
class SoliddefBody;
class SoliddefCoedge;
class SoliddefSurface;
class SoliddefVertex;

class SoliddefFace : public KRV::soliddef::sface {
public:
    // Throws GVX::GeneralException ("No SoliddefSurface", "No surface parameter range.",
    // "No Loops" and the loops' texts). A face whose source gives no surface is left
    // without surface and loops (the topology pass drops it).
    SoliddefFace(IFaceData const* face, SoliddefBody* body);
    ~SoliddefFace() override;  // deletes the loops

    void* user_ptr() const override;  // the face id
    KRV::soliddef::stopology* owner() const override;  // the body
    void loops(int& count, KRV::soliddef::sloop* const*& first) const override;
    bool sense() const override { return sense_; }
    KRV::soliddef::ssurface* surface() const override;
    KRV::soliddef::sbody* body() const override;

    IFaceData const* Source() const { return source_; }
    SoliddefBody* Body() const { return body_; }
    SoliddefSurface* Surface() const { return surface_; }
    // Each a SoliddefLoop, in source order.
    std::vector<KRV::soliddef::sloop*> const& Loops() const { return loops_; }
    std::uint64_t FaceId() const { return faceId_; }
    void SetSense(bool sense) { sense_ = sense; }

    // Flips the sense and reverses every loop without flipping edges.
    void Reverse();
    // Small tests: every coedge's start vertex lies on the surface (its foot within the
    // kernel's resolution); the surface's range differs from `box` by more than the
    // framework's parameter tolerance at an end; the source surface is a sphere or torus.
    bool CoedgeStartsLieOnSurface() const;
    bool RangeDiffersFrom(KRV::par_box const& box) const;
    bool IsOnSphereOrTorus() const;
    // Not on the conversion path: orients a single loop by the kernel's external-loop test.
    void FixSingleLoopOrientation();

private:
    // Replaces the imported NURBS surface by one fitted to the face's own parameter box
    // when the two ranges differ.
    void FitNurbsSurfaceToFaceBox(INurbsSurfaceData const* nurbs);

    IFaceData const* source_;
    SoliddefBody* body_;
    SoliddefSurface* surface_ = nullptr;
    std::vector<KRV::soliddef::sloop*> loops_;
    bool sense_ = false;
    std::uint64_t faceId_ = 0;
};

class SoliddefLoop : public KRV::soliddef::sloop {
public:
    // Throws GVX::GeneralException ("No Loop Coedge", "No coedge.", "No edge", "No vertex",
    // "Coedges disconnected.", "Loop not closed."). A null source makes an empty loop.
    SoliddefLoop(ILoopData const* loop, SoliddefFace* face, bool reversed);
    ~SoliddefLoop() override;  // deletes the coedges

    void* user_ptr() const override;  // the source field
    KRV::soliddef::stopology* owner() const override;  // the face
    void coedges(int& count, KRV::soliddef::scoedge* const*& first) const override;
    KRV::soliddef::sface* face() const override;

    SoliddefFace* Face() const { return face_; }
    void* Source() const { return source_; }
    // Each a SoliddefCoedge, in next order once the loop is closed.
    std::vector<KRV::soliddef::scoedge*> const& Coedges() const { return coedges_; }

    // Exchanges next and previous of every coedge and flips the coedges' senses (or, with
    // `flipEdges`, their edges' senses), then reverses the list.
    void Reverse(bool flipEdges);
    // Re-points the dropped vertex's edges to the kept vertex and merges the edge sets.
    void MergeVertices(SoliddefVertex* keep, SoliddefVertex* drop);
    // Refills the list by following next from the first coedge.
    void RebuildCoedgeOrder();

protected:
    // Deletes the coedges (after a failure or when the loop gives up).
    void DeleteCoedges();

    std::vector<KRV::soliddef::scoedge*> coedges_;
    void* source_ = nullptr;

private:
    // Chains the source coedges; false when the loop gives up (it is then empty).
    bool Chain(ILoopData const* loop, int count);
    // Closes the chain into a cycle.
    void Close();

    SoliddefFace* face_;
};

class SoliddefNaturalLoop : public SoliddefLoop {
public:
    // Around the parameter box of the face's surface; throws GVX::GeneralException
    // ("No natural boundary loop. ").
    explicit SoliddefNaturalLoop(SoliddefFace* face);
    ~SoliddefNaturalLoop() override;  // destroys the side curves still held

private:
    // The four corners and side curves; false when a corner cannot be evaluated.
    bool MakeSides(::surface const* s, KRV::position (&corners)[4]);
    void MakeParameterLines(::surface const* s);
    // Points each side's edge at the vertex where the previous side ended.
    void ConnectEdgeVertices();
    void ReleaseSides();

    ::curve* sides_[4] = {nullptr, nullptr, nullptr, nullptr};
    bs2_curve_def* lines_[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace GVX

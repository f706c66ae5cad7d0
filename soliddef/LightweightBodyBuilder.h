#pragma once
// LightweightBodyBuilder, MeshVolumeOutput: a solid definition copied object by object
// into a new kernel body, and the facet callback that sums a body's signed volume for
// the orientation check. Implemented in LightweightBodyBuilder.cpp (the copy: Build,
// PairOpenCoedges, AddFace, AddLoop, the approximations, CopyLoop) and
// LightweightBodyOrientation.cpp (OrientBodyByVolume, MeshVolumeOutput).

#include <krv/brep.h>
#include <krv/facet.h>
#include <krv/topology.h>
#include <krv/topt.h>

#include <unordered_map>
#include <vector>

namespace KRV::soliddef {
class sbody;
class sedge;
class sface;
class sloop;
class svertex;
}  // namespace KRV::soliddef

namespace GVX {

class SoliddefBody;
class SoliddefSettings;

// Six times the signed volume enclosed by the facets, summed as tetrahedra against a
// reference point (the origin).
class MeshVolumeOutput : public ZKI_FACET_ENTITY::face_output {
public:
    MeshVolumeOutput() = default;
    ~MeshVolumeOutput() override;
    // Goes on with every face.
    ZKI_FACET_ENTITY::callback_outcome start_face(FACE* face) override;
    // Adds the triple product of a triangle's corners taken from the reference point;
    // any other facet (or a missing corner) stops the faceter.
    ZKI_FACET_ENTITY::callback_outcome output_facet(int count, ZKI_FACET_ENTITY::facet_vertex** corners) override;
    double Sum() const { return sum_; }

private:
    double reference_[3] = {0.0, 0.0, 0.0};
    double sum_ = 0.0;
};

class LightweightBodyBuilder {
public:
    // Borrowed; null reads as the default settings.
    explicit LightweightBodyBuilder(SoliddefSettings const* settings) : settings_(settings) {}
    // Removes and deletes the faces whose surface approximation failed (those still alive:
    // a body the orientation check replaced by its backup keeps its faces), outcome ignored.
    ~LightweightBodyBuilder() {
        std::vector<FACE*> alive;
        for (FACE* f : facesToDelete_)
            if (KRV::is_alive(f)) alive.push_back(f);
        if (!alive.empty())
            ZKI_TOPT::remove_and_delete(static_cast<int>(alive.size()), alive.data()).set_checked();
    }
    LightweightBodyBuilder(LightweightBodyBuilder const&) = delete;
    LightweightBodyBuilder& operator=(LightweightBodyBuilder const&) = delete;

    // A new kernel body for the solid definition (a SoliddefBody), or null at the first
    // kernel error (what was made by then stays in the kernel's current stream).
    BODY* Build(KRV::soliddef::sbody const* body);

    // The steps of Build.
    // Joins coedges without partner that run between the same two vertices in opposite
    // directions along the same geometry onto one edge.
    void PairOpenCoedges(SoliddefBody& body);
    FACE* AddFace(KRV::soliddef::sface const* face);
    LOOP* AddLoop(KRV::soliddef::sloop const* loop);
    // B-spline approximations of an edge's curve and a face's surface (true when nothing
    // needed doing).
    bool ApproximateEdge(EDGE* edge);
    bool ApproximateFace(FACE* face);
    // A loop for a temporary face, on copies of the kernel loop's edge curves, or null.
    static LOOP* CopyLoop(ZKI_BREP& brep, LOOP* loop);
    // Facets a closed one-shell body and reverses it when its volume is not positive;
    // may replace the body by a backup copy when a retry fails.
    void OrientBodyByVolume(BODY*& body);

private:
    SoliddefSettings const& Settings() const;

    SoliddefSettings const* settings_;
    ZKI_BREP brep_;
    std::unordered_map<KRV::soliddef::svertex const*, VERTEX*> vertexMap_;
    std::unordered_map<KRV::soliddef::sedge const*, EDGE*> edgeMap_;
    std::unordered_map<KRV::soliddef::sface const*, FACE*> faceMap_;
    std::vector<FACE*> facesToDelete_;
};

}  // namespace GVX

#pragma once
// SoliddefBody, SoliddefLump, SoliddefShell: the root of a solid definition built from one
// framework body, with its id maps, id counters, owning lists and the build driver.
//
// Implemented in SoliddefBody.cpp (maps, driver, topology pass, edge splitting, ownership),
// SoliddefGeometryPass.cpp (CreateGeometry, CollectGeometry) and SoliddefFixFaceLoop.cpp
// (FixFaceLoops).

#include <krv/soliddef.h>
#include <krv/values.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class curve;

namespace GVX {

class IBodyData;
class ICurveData;
class IEdgeData;
class ILumpData;
class IShellData;
class ISurfaceData;
class IVertexData;
class SoliddefBody;
class SoliddefCoedge;
class SoliddefCurve;
class SoliddefEdge;
class SoliddefFace;
class SoliddefLump;
class SoliddefSettings;
class SoliddefSurface;
class SoliddefVertex;

// One source shell: its faces, borrowed from the body.
class SoliddefShell : public KRV::soliddef::stopology {
public:
    SoliddefShell(IShellData const* source, SoliddefLump* owner);
    ~SoliddefShell() override;  // frees its face list only

    void* user_ptr() const override;  // the source shell data
    KRV::soliddef::stopology* owner() const override;
    int type() const override;  // 0

    IShellData const* Source() const { return source_; }
    SoliddefLump* Lump() const { return owner_; }
    std::vector<SoliddefFace*> const& Faces() const { return faces_; }
    void AddFace(SoliddefFace* face) { faces_.push_back(face); }

private:
    IShellData const* source_;
    SoliddefLump* owner_;
    std::vector<SoliddefFace*> faces_;
};

// One source lump: its shells, owned.
class SoliddefLump : public KRV::soliddef::stopology {
public:
    SoliddefLump(ILumpData const* source, SoliddefBody* owner);
    ~SoliddefLump() override;  // deletes its shells

    void* user_ptr() const override;  // the source lump data
    KRV::soliddef::stopology* owner() const override;
    int type() const override;  // 0

    ILumpData const* Source() const { return source_; }
    SoliddefBody* Body() const { return owner_; }
    std::vector<SoliddefShell*> const& Shells() const { return shells_; }
    void AddShell(SoliddefShell* shell) { shells_.push_back(shell); }

private:
    ILumpData const* source_;
    SoliddefBody* owner_;
    std::vector<SoliddefShell*> shells_;
};

class SoliddefBody : public KRV::soliddef::sbody {
public:
    using CurveMap = std::unordered_map<std::uint32_t, SoliddefCurve*>;
    using SurfaceMap = std::unordered_map<std::uint32_t, SoliddefSurface*>;
    using TopologyMap = std::unordered_map<std::uint32_t, KRV::soliddef::stopology*>;
    using PartnerMap = std::unordered_map<std::uint32_t, SoliddefCoedge*>;
    // The geometry walk's collections: first entry per id wins.
    using CurveCollection = std::unordered_map<std::uint32_t, ICurveData*>;
    using SurfaceCollection = std::unordered_map<std::uint32_t, ISurfaceData*>;

    // Null settings: scale 1.0, no approximation, no lumps or shells.
    SoliddefBody(IBodyData const* source, SoliddefSettings const* settings);
    // Transfers what the maps still own to the lists, then deletes faces, edges, vertices,
    // surfaces, curves and lumps, in that order.
    ~SoliddefBody() override;
    SoliddefBody(SoliddefBody const&) = delete;
    SoliddefBody& operator=(SoliddefBody const&) = delete;

    // Kernel interface.
    void* user_ptr() const override;  // the source body data
    KRV::soliddef::stopology* owner() const override;  // null
    void faces(int& count, KRV::soliddef::sface* const*& first) const override;

    // Runs the passes; throws GVX::GeneralException (after the assertion hook) on failure.
    void BuildSolidDefinition();

    // The passes, in the driver's order.
    void CreateGeometry();  // SoliddefGeometryPass.cpp
    void CollectGeometry(CurveCollection& curves, SurfaceCollection& surfaces);  // SoliddefGeometryPass.cpp
    void CreateTopology();
    void SplitEdgesAtCurvePieces();
    void TransferOwnership();
    void FixFaceLoops();  // SoliddefFixFaceLoop.cpp

    // Not on the build path.
    void FixSingleLoopFaces();
    void PropagateFaceOrientation();

    // Services of the passes.
    SoliddefEdge* FindOrCreateEdge(IEdgeData const* edge);
    SoliddefVertex* FindOrCreateVertex(IVertexData const* vertex);
    SoliddefEdge* NewEdge(SoliddefVertex* start, SoliddefVertex* end, ::curve* c);
    SoliddefVertex* NewVertex(KRV::position const& p);
    void InsertSurface(std::uint32_t id, SoliddefSurface* surface);
    void RaiseMaxSurfaceId(std::uint32_t id);
    std::uint32_t MaxSurfaceId() const { return maxSurfaceId_; }
    void LinkCoedgePartner(IEdgeData const* edge, SoliddefCoedge* coedge);
    void ForgetCoedgePartner(SoliddefCoedge* coedge);

    // The maps, while the build runs (emptied by TransferOwnership).
    CurveMap& Curves() { return curveMap_; }
    SurfaceMap& Surfaces() { return surfaceMap_; }

    // Read access.
    IBodyData const* Source() const { return source_; }
    SoliddefSettings const* Settings() const { return settings_; }
    double Scale() const { return scale_; }
    bool Approximate() const { return approximate_; }
    // Faces in the order the topology pass accepted them (each a SoliddefFace).
    std::vector<KRV::soliddef::sface*> const& Faces() const { return faces_; }
    std::vector<SoliddefLump*> const& Lumps() const { return lumps_; }
    // The owning lists, filled by TransferOwnership (entries may be null).
    std::vector<SoliddefCurve*> const& CurveList() const { return curves_; }
    std::vector<SoliddefSurface*> const& SurfaceList() const { return surfaces_; }
    std::vector<KRV::soliddef::stopology*> const& EdgeList() const { return edges_; }
    std::vector<KRV::soliddef::stopology*> const& VertexList() const { return vertices_; }

private:
    IBodyData const* source_;
    SoliddefSettings const* settings_;
    CurveMap curveMap_;
    SurfaceMap surfaceMap_;
    TopologyMap vertexMap_;
    TopologyMap edgeMap_;
    PartnerMap partnerMap_;
    std::uint32_t maxSurfaceId_ = 1;
    std::uint32_t edgeCounter_ = 1;
    std::uint32_t vertexCounter_ = 1;
    std::vector<KRV::soliddef::sface*> faces_;
    std::vector<SoliddefCurve*> curves_;
    std::vector<SoliddefSurface*> surfaces_;
    std::vector<KRV::soliddef::stopology*> edges_;
    std::vector<KRV::soliddef::stopology*> vertices_;
    std::vector<SoliddefLump*> lumps_;
    double scale_ = 1.0;
    bool approximate_ = false;
};

}  // namespace GVX

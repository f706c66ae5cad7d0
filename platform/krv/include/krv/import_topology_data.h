#pragma once
// The importer's topology interfaces: BodyDataInterface, LumpDataInterface,
// ShellDataInterface, WireDataInterface, FaceDataInterface, LoopDataInterface,
// CoEdgeDataInterface, EdgeDataInterface and VertexDataInterface. Included by
// krv/import_data.h; the face's own answers are in src/import/import_topology_data.cpp.
//
// Meanings the body importer (krv/import.h) gives the answers:
// - Counts first, then indices below the counts; a negative count is 0.
// - Senses: a face of a shell is reversed when exactly one of the face's Reversed()
//   and the shell's IsFaceReversed(i) is true; coedge and edge senses as in
//   krv/topology.h. A loop reported reversed (IsLoopReversed) is turned round.
// - Sharing: coedges whose edges answer the same non-zero edgeId share one kernel
//   edge, vertices with the same non-zero vertexId one kernel vertex (an id of 0
//   shares nothing).
// - A face without loops whose NaturalBoundaryLoop answers true, or whose only loop
//   has no coedges, is bounded by its surface alone; a ParBoxLoop answered true
//   bounds it by the four parameter lines of the box.

#include <memory>

#include "krv/import_data.h"

class CurveDataInterface;
class SurfaceDataInterface;
class LumpDataInterface;
class ShellDataInterface;
class WireDataInterface;
class FaceDataInterface;
class LoopDataInterface;
class CoEdgeDataInterface;
class EdgeDataInterface;
class VertexDataInterface;

class BodyDataInterface : public EntityDataInterface {
public:
    explicit BodyDataInterface(EntityDataInterface const* owner) : EntityDataInterface(owner) {}
    virtual errCode NumLumps(int& count) const = 0;
    virtual errCode Lump(int i, LumpDataInterface*& lump) const = 0;
};

class LumpDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    virtual errCode NumberOfShells(int& count) const = 0;
    virtual errCode Shell(int i, ShellDataInterface*& shell) const = 0;
};

class ShellDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    virtual errCode NumberOfWires(int& count) const = 0;
    virtual errCode Wire(int i, WireDataInterface*& wire) const = 0;
    virtual errCode NumberOfFaces(int& count) const = 0;
    virtual errCode Face(int i, FaceDataInterface*& face) const = 0;
    virtual errCode IsFaceReversed(int i, bool& reversed) const = 0;
};

class WireDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    virtual errCode NumberOfCoEdges(int& count) const = 0;
    virtual errCode CoEdge(int i, CoEdgeDataInterface*& coedge) const = 0;
};

class FaceDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    ~FaceDataInterface() override;
    virtual bool Reversed() const = 0;
    virtual errCode NumberOfLoops(int& count) const = 0;
    // kernel: false with success.
    virtual errCode NaturalBoundaryLoop(bool& natural) const;
    // kernel: false with success, the box untouched.
    virtual errCode ParBoxLoop(bool& is_box, double& u0, double& u1, double& v0, double& v1) const;
    // kernel: for loop 0 of a face whose NaturalBoundaryLoop answers true with success,
    // the natural boundary as a loop without coedges (made once, owned by this face)
    // with success; otherwise null with failure.
    virtual errCode Loop(int i, LoopDataInterface*& loop) const;
    virtual errCode Surface(SurfaceDataInterface*& surface) const = 0;
    // kernel: true with success.
    virtual errCode IsFirstLoopIsOuter(bool& outer_first) const;
    // kernel: false with success.
    virtual errCode IsLoopReversed(int i, bool& reversed) const;

private:
    mutable std::unique_ptr<LoopDataInterface> natural_loop_;
};

class LoopDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    virtual errCode NumberOfCoEdges(int& count) const = 0;
    virtual errCode CoEdge(int i, CoEdgeDataInterface*& coedge) const = 0;
};

class CoEdgeDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    virtual errCode Edge(EdgeDataInterface*& edge) const = 0;
    virtual bool Reversed() const = 0;
};

class EdgeDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    virtual bool Reversed() const = 0;
    virtual errCode StartVertex(VertexDataInterface*& vertex) const = 0;
    virtual errCode EndVertex(VertexDataInterface*& vertex) const = 0;
    virtual errCode Curve(CurveDataInterface*& curve) const = 0;
    virtual unsigned long edgeId() const = 0;
    // Asks the reader to keep this edge apart from others; answers whether it will.
    virtual bool SetNonMergeable() const = 0;
};

class VertexDataInterface : public EntityDataInterface {
public:
    using EntityDataInterface::EntityDataInterface;
    virtual errCode Point(double& x, double& y, double& z) const = 0;
    virtual unsigned long vertexId() const = 0;
};

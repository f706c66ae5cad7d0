#pragma once
// The topology import adapters below the body: KRVConversionLumpData,
// KRVConversionShellData, KRVConversionWireData, KRVConversionFaceData,
// KRVConversionLoopData, KRVConversionCoEdgeData, KRVConversionEdgeData and
// KRVConversionVertexData. Implemented in import/KRVConversionTopologyData.cpp.
//
// Children are made on request with the adapter as owner (indexed kinds with the
// requested index) and kept after a status 0; no child is shared between parents.
// The shell counts every face adapter it makes in the root body adapter's statistics.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ITopologyData.h>
#include <krv/import_data.h>

namespace GVX {

#define GVXKRV_TOPOLOGY_ADAPTER_BASICS(Name)        \
    ~Name() override;                               \
    Name(Name const&) = delete;                     \
    Name& operator=(Name const&) = delete;

class KRVConversionLumpDataImpl;
class KRVConversionShellDataImpl;
class KRVConversionWireDataImpl;
class KRVConversionFaceDataImpl;
class KRVConversionLoopDataImpl;
class KRVConversionCoEdgeDataImpl;
class KRVConversionEdgeDataImpl;

class GVXKRV_EXPORT KRVConversionLumpData : public KRVConversionEntityData<ILumpData, LumpDataInterface> {
public:
    KRVConversionLumpData(ILumpData* data, EntityDataInterface const* owner, int index);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionLumpData)
    errCode NumberOfShells(int& count) const override;
    errCode Shell(int i, ShellDataInterface*& shell) const override;

private:
    KRVConversionLumpDataImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionShellData : public KRVConversionEntityData<IShellData, ShellDataInterface> {
public:
    KRVConversionShellData(IShellData* data, EntityDataInterface const* owner, int index);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionShellData)
    errCode NumberOfWires(int& count) const override;
    errCode Wire(int i, WireDataInterface*& wire) const override;
    errCode NumberOfFaces(int& count) const override;
    // Every face adapter made is counted (IncreaseFaceCount), kept or not.
    errCode Face(int i, FaceDataInterface*& face) const override;
    errCode IsFaceReversed(int i, bool& reversed) const override;

private:
    KRVConversionShellDataImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionWireData : public KRVConversionEntityData<IWireData, WireDataInterface> {
public:
    KRVConversionWireData(IWireData* data, EntityDataInterface const* owner, int index);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionWireData)
    errCode NumberOfCoEdges(int& count) const override;
    errCode CoEdge(int i, CoEdgeDataInterface*& coedge) const override;

private:
    KRVConversionWireDataImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionFaceData : public KRVConversionEntityData<IFaceData, FaceDataInterface> {
public:
    KRVConversionFaceData(IFaceData* data, EntityDataInterface const* owner, int index);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionFaceData)
    bool Reversed() const override;
    errCode NumberOfLoops(int& count) const override;
    // These five answer a framework 5 with FaceDataInterface's own answer.
    errCode NaturalBoundaryLoop(bool& natural) const override;
    errCode ParBoxLoop(bool& is_box, double& u0, double& u1, double& v0, double& v1) const override;
    errCode Loop(int i, LoopDataInterface*& loop) const override;
    errCode Surface(SurfaceDataInterface*& surface) const override;
    // Preset true before the framework is asked.
    errCode IsFirstLoopIsOuter(bool& outer_first) const override;
    // Preset false before the framework is asked.
    errCode IsLoopReversed(int i, bool& reversed) const override;

private:
    KRVConversionFaceDataImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionLoopData : public KRVConversionEntityData<ILoopData, LoopDataInterface> {
public:
    KRVConversionLoopData(ILoopData* data, EntityDataInterface const* owner, int index);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionLoopData)
    errCode NumberOfCoEdges(int& count) const override;
    errCode CoEdge(int i, CoEdgeDataInterface*& coedge) const override;

private:
    KRVConversionLoopDataImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionCoEdgeData : public KRVConversionEntityData<ICoEdgeData, CoEdgeDataInterface> {
public:
    KRVConversionCoEdgeData(ICoEdgeData* data, EntityDataInterface const* owner, int index);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionCoEdgeData)
    errCode Edge(EdgeDataInterface*& edge) const override;
    bool Reversed() const override;

private:
    KRVConversionCoEdgeDataImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionEdgeData : public KRVConversionEntityData<IEdgeData, EdgeDataInterface> {
public:
    KRVConversionEdgeData(IEdgeData* data, EntityDataInterface const* owner);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionEdgeData)
    bool Reversed() const override;
    errCode StartVertex(VertexDataInterface*& vertex) const override;
    errCode EndVertex(VertexDataInterface*& vertex) const override;
    // Made by CreateCurveDI without work data: edge curves are never counted.
    errCode Curve(CurveDataInterface*& curve) const override;
    unsigned long edgeId() const override;
    // Passes the request on; answers whether the framework edge now keeps apart.
    bool SetNonMergeable() const override;

private:
    KRVConversionEdgeDataImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionVertexData : public KRVConversionEntityData<IVertexData, VertexDataInterface> {
public:
    KRVConversionVertexData(IVertexData* data, EntityDataInterface const* owner);
    GVXKRV_TOPOLOGY_ADAPTER_BASICS(KRVConversionVertexData)
    errCode Point(double& x, double& y, double& z) const override;
    unsigned long vertexId() const override;
};

#undef GVXKRV_TOPOLOGY_ADAPTER_BASICS

}  // namespace GVX

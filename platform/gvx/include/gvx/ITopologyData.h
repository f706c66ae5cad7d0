#pragma once
// Topology data interfaces of a B-rep body: IBodyData, ILumpData, IShellData, IWireData, IFaceData,
// ILoopData, ICoEdgeData, IEdgeData, IVertexData (framework defaults in src/ITopologyData.cpp).
//
// Each one has IBaseData as its first base and IDataResourceManager as its second: the
// children an object hands out (made with it as their owner) are released with it.
// Every getter answers a DataReturnCodeEnum (kDataSuccess, kDataFailure ...) unless typed.

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IBaseData.h>
#include <gvx/MergeInfo.h>

#include <cstddef>

namespace GVX {

class ICurveData;
class ISurfaceData;
class INurbsCurveData;
class ILumpData;
class IShellData;
class IWireData;
class IFaceData;
class ILoopData;
class ICoEdgeData;
class IEdgeData;
class IVertexData;

// Kind of a shell inside its lump.
enum ShellTypeEnum : int {
    kShellTypeNone = 0,
    kShellTypeExternal = 1,  // bounds its lump from outside
    kShellTypeInternal = 2   // a void inside its lump
};

class GVX_API IBodyData : public IBaseData, public IDataResourceManager {
public:
    enum MergerTypeEnum : int { kMergerEdges = 0, kMergerFaces = 1 };

    explicit IBodyData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IBodyData() override;

    virtual DataReturnCodeEnum NumLumps(int& count) const = 0;
    virtual DataReturnCodeEnum Lump(int index, ILumpData*& lump) const = 0;
    virtual DataReturnCodeEnum NumEdges_ex(int& count) const = 0;
    virtual DataReturnCodeEnum Edge_ex(int index, IEdgeData*& edge) const = 0;
    virtual DataReturnCodeEnum NumFaces_ex(int& count) const = 0;
    virtual DataReturnCodeEnum Face_ex(int index, IFaceData*& face) const = 0;
    // The body's box: min and max receive x, y, z each.
    virtual DataReturnCodeEnum BBox_ex(double* const min, double* const max) const = 0;
    virtual DataReturnCodeEnum NumberOfMergers_ex(MergerTypeEnum type, std::size_t& count) const = 0;
    virtual DataReturnCodeEnum Merger_ex(MergerTypeEnum type, std::size_t index, MergeInfo& info) const = 0;
};

class GVX_API ILumpData : public IBaseData, public IDataResourceManager {
public:
    explicit ILumpData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~ILumpData() override;

    virtual DataReturnCodeEnum NumberOfShells(int& count) const = 0;
    virtual DataReturnCodeEnum Shell(int index, IShellData*& shell) const = 0;
};

class GVX_API IShellData : public IBaseData, public IDataResourceManager {
public:
    explicit IShellData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IShellData() override;

    virtual DataReturnCodeEnum NumberOfWires(int& count) const = 0;
    virtual DataReturnCodeEnum Wire(int index, IWireData*& wire) const = 0;
    virtual DataReturnCodeEnum NumberOfFaces(int& count) const = 0;
    virtual DataReturnCodeEnum Face(int index, IFaceData*& face) const = 0;
    virtual DataReturnCodeEnum IsFaceReversed(int index, bool& reversed) const = 0;
    virtual ShellTypeEnum ShellType_ex() const = 0;
    virtual DataReturnCodeEnum IsSheet_ex(bool& sheet) const = 0;
};

class GVX_API IWireData : public IBaseData, public IDataResourceManager {
public:
    explicit IWireData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IWireData() override;

    virtual DataReturnCodeEnum NumberOfCoEdges(int& count) const = 0;
    virtual DataReturnCodeEnum CoEdge(int index, ICoEdgeData*& coedge) const = 0;
};

class GVX_API IFaceData : public IBaseData, public IDataResourceManager {
public:
    explicit IFaceData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IFaceData() override;

    virtual DataReturnCodeEnum Loop(int index, ILoopData*& loop) const = 0;
    virtual DataReturnCodeEnum Surface(ISurfaceData*& surface) const = 0;
    // The face normal runs against the surface normal.
    virtual bool Reversed() const = 0;
    virtual DataReturnCodeEnum NumberOfLoops(int& count) const = 0;
    // A face without loops bounded by its surface alone.
    virtual DataReturnCodeEnum IsOuterLoopNaturalBoundary(bool& natural) const = 0;
    // A rectangular parameter box as the face's only boundary: flag and u0, u1, v0, v1.
    virtual DataReturnCodeEnum ParBoxLoop(bool& isBox, double& u0, double& u1, double& v0, double& v1) const = 0;
    virtual DataReturnCodeEnum IsFirstLoopIsOuter(bool& outerFirst) const = 0;
    virtual DataReturnCodeEnum IsLoopReversed(int index, bool& reversed) const = 0;
    virtual DataReturnCodeEnum ParameterRange_ex(double& u0, double& u1, double& v0, double& v1) const = 0;
};

class GVX_API ILoopData : public IBaseData, public IDataResourceManager {
public:
    enum LoopTypeEnum : int { kLoopTypeUnknown = 0, kLoopTypeOuter = 1, kLoopTypeInner = 2 };

    explicit ILoopData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~ILoopData() override;

    virtual DataReturnCodeEnum NumberOfCoEdges(int& count) const = 0;
    virtual DataReturnCodeEnum CoEdge(int index, ICoEdgeData*& coedge) const = 0;
    virtual DataReturnCodeEnum IsOuter(bool& outer) const = 0;
    // The framework's objects do not know the kind: kDataNotProvided, `type` left alone.
    virtual DataReturnCodeEnum LoopType_ex(LoopTypeEnum& type) const;
};

class GVX_API ICoEdgeData : public IBaseData, public IDataResourceManager {
public:
    explicit ICoEdgeData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~ICoEdgeData() override;

    virtual DataReturnCodeEnum Edge(IEdgeData*& edge) const = 0;
    // The coedge runs against its edge.
    virtual bool Reversed() const = 0;
    virtual DataReturnCodeEnum ParameterSpaceCurve_ex(INurbsCurveData*& pcurve) const = 0;
};

class GVX_API IEdgeData : public IBaseData, public IDataResourceManager {
public:
    explicit IEdgeData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IEdgeData() override;

    // The edge runs against its curve.
    virtual bool Reversed() const = 0;
    virtual DataReturnCodeEnum StartVertex(IVertexData*& vertex) const = 0;
    virtual DataReturnCodeEnum EndVertex(IVertexData*& vertex) const = 0;
    virtual DataReturnCodeEnum Curve(ICurveData*& curve) const = 0;
    // A number that tells the edges of one body apart.
    virtual unsigned long EdgeId() const = 0;
    // Asks the reader not to merge this edge with others; the framework's objects
    // only remember the request.
    virtual void SetNonMergeable(bool nonMergeable) const;
    bool IsNonMergeable() const { return m_nonMergeable; }
    virtual DataReturnCodeEnum EdgeRange_ex(double& start, double& end) const = 0;
    virtual DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const = 0;
    // An edge used by one coedge only.
    virtual DataReturnCodeEnum IsFree_ex(bool& isFree) const = 0;

private:
    mutable bool m_nonMergeable = false;
};

class GVX_API IVertexData : public IBaseData, public IDataResourceManager {
public:
    explicit IVertexData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IVertexData() override;

    virtual DataReturnCodeEnum Point(double& x, double& y, double& z) const = 0;
    // A number that tells the vertices of one body apart.
    virtual unsigned long VertexId() const = 0;
    virtual DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const = 0;
};

}  // namespace GVX

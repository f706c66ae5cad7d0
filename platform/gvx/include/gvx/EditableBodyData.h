#pragma once
// An editable B-rep body model for hosts and tests, over the topology data interfaces:
// EditableBodyData, EditableLumpData, EditableShellData, EditableWireData,
// EditableFaceData, EditableLoopData, EditableCoEdgeData, EditableEdgeData and
// EditableVertexData. Implemented in src/EditableBodyData.cpp.
//
// The body makes its vertices and edges (numbered from 1 in making order: the ids the
// reader shares them by), lumps make shells, shells faces and wires, faces loops,
// loops and wires coedges over the body's edges. Every object is made with its maker
// as owner and released with it (IDataResourceManager); the geometry made with
// MakeSurface / MakeCurve is owned by its face or edge the same way.
// Getters answer kDataSuccess and keep no record until a status is set or call
// counting is switched on (TopologyControl); indexed getters answer
// kDataIndexOutOfRange for an index outside the data.

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/ICurveData.h>
#include <gvx/ISurfaceData.h>
#include <gvx/ITopologyData.h>
#include <gvx/Vector.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GVX {

class EditableLumpData;
class EditableShellData;
class EditableWireData;
class EditableFaceData;
class EditableLoopData;
class EditableCoEdgeData;
class EditableEdgeData;
class EditableVertexData;

// Statuses and call counts per getter, off (and free) until used: one pointer until a
// status is set or calls are counted, so that a body of ten thousand faces does not
// carry a hundred thousand empty tables.
class GVX_API TopologyControl {
public:
    TopologyControl() = default;
    TopologyControl(TopologyControl const& other);
    TopologyControl& operator=(TopologyControl const& other);
    ~TopologyControl();

    void SetStatus(std::string const& getter, DataReturnCodeEnum status);
    void CountCalls(bool on) { m_counting = on; }
    int CallCount(std::string const& getter) const;
    // The data id and name DataId answers (kDataNotProvided until set); a status set
    // for "DataId" is answered instead of success.
    void SetDataId(UTF8String const& id, UTF16String const& name = UTF16String());

protected:
    DataReturnCodeEnum Answer(char const* getter) const {
        return !m_record && !m_counting ? kDataSuccess : Controlled(getter);
    }
    DataReturnCodeEnum AnswerDataId(UTF8String& id, UTF16String& name) const;

private:
    struct Record;  // the statuses and the counts
    DataReturnCodeEnum Controlled(char const* getter) const;
    mutable Record* m_record = nullptr;
    bool m_counting = false;
};

class GVX_API EditableVertexData : public IVertexData, public TopologyControl {
public:
    EditableVertexData(Position const& point, unsigned long id, IBaseData const* owner);
    ~EditableVertexData() override;
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    DataReturnCodeEnum Point(double& x, double& y, double& z) const override;
    unsigned long VertexId() const override { return m_id; }
    DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const override;
    Position const& Location() const { return m_point; }
    // Another id, for hosts that number their vertices otherwise (0: none).
    void SetId(unsigned long id) { m_id = id; }

private:
    Position m_point;
    unsigned long m_id;
};

class GVX_API EditableEdgeData : public IEdgeData, public TopologyControl {
public:
    EditableEdgeData(EditableVertexData* start, EditableVertexData* end, unsigned long id, IBaseData const* owner);
    ~EditableEdgeData() override;
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    bool Reversed() const override { return m_reversed; }
    DataReturnCodeEnum StartVertex(IVertexData*& vertex) const override;
    DataReturnCodeEnum EndVertex(IVertexData*& vertex) const override;
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    unsigned long EdgeId() const override { return m_id; }
    DataReturnCodeEnum EdgeRange_ex(double& start, double& end) const override;
    DataReturnCodeEnum LocalTolerance_ex(double& tolerance) const override;
    DataReturnCodeEnum IsFree_ex(bool& isFree) const override;

    // A curve of kind C made with this edge as owner (replacing none: set once).
    template <class C, class... Args>
    C* MakeCurve(Args&&... args) {
        C* c = new C(std::forward<Args>(args)..., this);
        m_curve = c;
        return c;
    }
    void SetCurve(ICurveData* curve) { m_curve = curve; }
    void SetReversed(bool reversed) { m_reversed = reversed; }
    void AddUse() { ++m_uses; }
    // Another id, for hosts that number their edges otherwise (0: none).
    void SetId(unsigned long id) { m_id = id; }

private:
    EditableVertexData* m_start;
    EditableVertexData* m_end;
    ICurveData* m_curve = nullptr;
    unsigned long m_id;
    bool m_reversed = false;
    int m_uses = 0;
};

class GVX_API EditableCoEdgeData : public ICoEdgeData, public TopologyControl {
public:
    EditableCoEdgeData(EditableEdgeData* edge, bool reversed, IBaseData const* owner);
    ~EditableCoEdgeData() override;
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    DataReturnCodeEnum Edge(IEdgeData*& edge) const override;
    bool Reversed() const override { return m_reversed; }
    DataReturnCodeEnum ParameterSpaceCurve_ex(INurbsCurveData*& pcurve) const override;

private:
    EditableEdgeData* m_edge;
    bool m_reversed;
};

// The coedges of a loop or wire, in order.
template <class Kind>
class EditableCoEdgeList : public Kind, public TopologyControl {
public:
    explicit EditableCoEdgeList(IBaseData const* owner) : Kind(owner) {}
    DataReturnCodeEnum DataId(UTF8String&, UTF16String&) const override { return kDataNotProvided; }
    DataReturnCodeEnum NumberOfCoEdges(int& count) const override {
        count = static_cast<int>(m_coedges.size());
        return Answer("NumberOfCoEdges");
    }
    DataReturnCodeEnum CoEdge(int index, ICoEdgeData*& coedge) const override {
        DataReturnCodeEnum const status = Answer("CoEdge");
        if (index < 0 || static_cast<std::size_t>(index) >= m_coedges.size()) return kDataIndexOutOfRange;
        coedge = m_coedges[static_cast<std::size_t>(index)];
        return status;
    }
    // A coedge over `edge`, running against it when reversed.
    EditableCoEdgeData* AddCoEdge(EditableEdgeData* edge, bool reversed = false) {
        auto* c = new EditableCoEdgeData(edge, reversed, this);
        edge->AddUse();
        m_coedges.push_back(c);
        return c;
    }

private:
    std::vector<EditableCoEdgeData*> m_coedges;
};

class GVX_API EditableLoopData : public EditableCoEdgeList<ILoopData> {
public:
    explicit EditableLoopData(IBaseData const* owner);
    ~EditableLoopData() override;
    DataReturnCodeEnum IsOuter(bool& outer) const override;
    void SetOuter(bool outer) { m_outer = outer; }

private:
    bool m_outer = true;
};

class GVX_API EditableWireData : public EditableCoEdgeList<IWireData> {
public:
    explicit EditableWireData(IBaseData const* owner);
    ~EditableWireData() override;
};

class GVX_API EditableFaceData : public IFaceData, public TopologyControl {
public:
    explicit EditableFaceData(IBaseData const* owner);
    ~EditableFaceData() override;
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    DataReturnCodeEnum Loop(int index, ILoopData*& loop) const override;
    DataReturnCodeEnum Surface(ISurfaceData*& surface) const override;
    bool Reversed() const override { return m_reversed; }
    DataReturnCodeEnum NumberOfLoops(int& count) const override;
    DataReturnCodeEnum IsOuterLoopNaturalBoundary(bool& natural) const override;
    DataReturnCodeEnum ParBoxLoop(bool& isBox, double& u0, double& u1, double& v0, double& v1) const override;
    DataReturnCodeEnum IsFirstLoopIsOuter(bool& outerFirst) const override;
    DataReturnCodeEnum IsLoopReversed(int index, bool& reversed) const override;
    DataReturnCodeEnum ParameterRange_ex(double& u0, double& u1, double& v0, double& v1) const override;

    // A surface of kind S made with this face as owner.
    template <class S, class... Args>
    S* MakeSurface(Args&&... args) {
        S* s = new S(std::forward<Args>(args)..., this);
        m_surface = s;
        return s;
    }
    void SetSurface(ISurfaceData* surface) { m_surface = surface; }
    EditableLoopData* AddLoop();
    void SetReversed(bool reversed) { m_reversed = reversed; }
    // A face without loops bounded by its whole surface.
    void SetNaturalBoundary(bool natural) { m_natural = natural; }
    void SetParBox(double u0, double u1, double v0, double v1);
    void SetLoopReversed(int index, bool reversed) { m_loopReversed[index] = reversed; }
    void SetFirstLoopIsOuter(bool outerFirst) { m_outerFirst = outerFirst; }

private:
    ISurfaceData* m_surface = nullptr;
    std::vector<EditableLoopData*> m_loops;
    std::map<int, bool> m_loopReversed;
    bool m_reversed = false;
    bool m_natural = false;
    bool m_outerFirst = true;
    bool m_box = false;
    double m_u0 = 0, m_u1 = 0, m_v0 = 0, m_v1 = 0;
};

class GVX_API EditableShellData : public IShellData, public TopologyControl {
public:
    explicit EditableShellData(IBaseData const* owner);
    ~EditableShellData() override;
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    DataReturnCodeEnum NumberOfWires(int& count) const override;
    DataReturnCodeEnum Wire(int index, IWireData*& wire) const override;
    DataReturnCodeEnum NumberOfFaces(int& count) const override;
    DataReturnCodeEnum Face(int index, IFaceData*& face) const override;
    DataReturnCodeEnum IsFaceReversed(int index, bool& reversed) const override;
    ShellTypeEnum ShellType_ex() const override { return m_type; }
    DataReturnCodeEnum IsSheet_ex(bool& sheet) const override;

    // A face; reversedInShell turns it round in this shell (beside its own sense).
    EditableFaceData* AddFace(bool reversedInShell = false);
    // A face of a kind derived from EditableFaceData (one carrying a mix-in, say).
    template <class F>
    F* AddFaceOf(bool reversedInShell = false) {
        F* f = new F(this);
        m_faces.push_back(f);
        m_faceReversed.push_back(reversedInShell);
        return f;
    }
    EditableWireData* AddWire();
    void SetType(ShellTypeEnum type) { m_type = type; }
    void SetSheet(bool sheet) { m_sheet = sheet; }
    std::vector<EditableFaceData*> const& Faces() const { return m_faces; }

private:
    std::vector<EditableFaceData*> m_faces;
    std::vector<bool> m_faceReversed;
    std::vector<EditableWireData*> m_wires;
    ShellTypeEnum m_type = kShellTypeExternal;
    bool m_sheet = false;
};

class GVX_API EditableLumpData : public ILumpData, public TopologyControl {
public:
    explicit EditableLumpData(IBaseData const* owner);
    ~EditableLumpData() override;
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    DataReturnCodeEnum NumberOfShells(int& count) const override;
    DataReturnCodeEnum Shell(int index, IShellData*& shell) const override;
    EditableShellData* AddShell();
    std::vector<EditableShellData*> const& Shells() const { return m_shells; }

private:
    std::vector<EditableShellData*> m_shells;
};

class GVX_API EditableBodyData : public IBodyData, public TopologyControl {
public:
    EditableBodyData();
    ~EditableBodyData() override;
    EditableBodyData(EditableBodyData const&) = delete;
    EditableBodyData& operator=(EditableBodyData const&) = delete;

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    DataReturnCodeEnum NumLumps(int& count) const override;
    DataReturnCodeEnum Lump(int index, ILumpData*& lump) const override;
    DataReturnCodeEnum NumEdges_ex(int& count) const override;
    DataReturnCodeEnum Edge_ex(int index, IEdgeData*& edge) const override;
    DataReturnCodeEnum NumFaces_ex(int& count) const override;
    DataReturnCodeEnum Face_ex(int index, IFaceData*& face) const override;
    DataReturnCodeEnum BBox_ex(double* const min, double* const max) const override;
    DataReturnCodeEnum NumberOfMergers_ex(MergerTypeEnum type, std::size_t& count) const override;
    DataReturnCodeEnum Merger_ex(MergerTypeEnum type, std::size_t index, MergeInfo& info) const override;

    EditableLumpData* AddLump();
    EditableVertexData* AddVertex(Position const& point);
    EditableEdgeData* AddEdge(EditableVertexData* start, EditableVertexData* end);

private:
    std::vector<EditableFaceData*> AllFaces() const;
    std::vector<EditableLumpData*> m_lumps;
    std::vector<EditableVertexData*> m_vertices;
    std::vector<EditableEdgeData*> m_edges;
};

}  // namespace GVX

// The editable body model: making the topology and answering its getters.
#include <gvx/EditableBodyData.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace GVX {

namespace {
// The caller evaluates status before this call, so the getter's answer is already taken when the
// index turns out to be bad. A bad index wins over that status and leaves out untouched. With
// three entries, index 2 is handed out, while 3 and -1 return kDataIndexOutOfRange. A configured
// failure status still comes with out filled in.
template <class T, class Out>
DataReturnCodeEnum Pick(std::vector<T*> const& list, int index, Out*& out, DataReturnCodeEnum status) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return kDataIndexOutOfRange;
    out = list[static_cast<std::size_t>(index)];
    return status;
}
}  // namespace

// Holds what one object was told to answer. It is allocated on first need, so m_record may be null
// and readers have to check for that.
struct TopologyControl::Record {
    std::map<std::string, DataReturnCodeEnum> status;
    std::map<std::string, int> counts;
    // Stays empty until SetDataId is called, which keeps "no id was given" apart from an id that
    // happens to be an empty string.
    std::optional<std::pair<UTF8String, UTF16String>> dataId;
};

// The record is copied deeply because each object deletes its own. A shared pointer value would be
// deleted twice, and a status set on the copy would show up in the original.
TopologyControl::TopologyControl(TopologyControl const& other)
    : m_record(other.m_record ? new Record(*other.m_record) : nullptr), m_counting(other.m_counting) {}

TopologyControl& TopologyControl::operator=(TopologyControl const& other) {
    if (this == &other) return *this;
    // The copy is made before the old record is deleted, so if the allocation throws, this object
    // still holds its previous, valid record.
    Record* const copy = other.m_record ? new Record(*other.m_record) : nullptr;
    delete m_record;
    m_record = copy;
    m_counting = other.m_counting;
    return *this;
}

TopologyControl::~TopologyControl() { delete m_record; }

// The name has to match the string that the getter passes to Answer, for instance "IsOuter" or
// "EdgeRange_ex". A misspelt name is stored without complaint and then has no effect on that
// getter. Setting the same name again replaces the earlier status.
void TopologyControl::SetStatus(std::string const& getter, DataReturnCodeEnum status) {
    if (!m_record) m_record = new Record;
    m_record->status[getter] = status;
}

void TopologyControl::SetDataId(UTF8String const& id, UTF16String const& name) {
    if (!m_record) m_record = new Record;
    m_record->dataId = std::make_pair(id, name);
}

// A configured failure is returned as it is. Only when the status would be success and no id was
// stored does the answer turn into kDataNotProvided. With an id stored, both outputs are written
// even if the returned status is a failure.
DataReturnCodeEnum TopologyControl::AnswerDataId(UTF8String& id, UTF16String& name) const {
    DataReturnCodeEnum const status = Answer("DataId");
    if (!m_record || !m_record->dataId) return status == kDataSuccess ? kDataNotProvided : status;
    id = m_record->dataId->first;
    name = m_record->dataId->second;
    return status;
}

// Uses find rather than operator[], so asking about a getter that was not called adds no entry.
// Both a missing record and a missing entry read as 0.
int TopologyControl::CallCount(std::string const& getter) const {
    if (!m_record) return 0;
    auto it = m_record->counts.find(getter);
    return it == m_record->counts.end() ? 0 : it->second;
}

// Although const, this creates the record and raises counters, so a plain read of the model
// changes m_record. A getter without a configured status answers kDataSuccess.
DataReturnCodeEnum TopologyControl::Controlled(char const* getter) const {
    // The record is needed even when counting is off, because the status lookup below dereferences
    // it.
    if (!m_record) m_record = new Record;
    if (m_counting) ++m_record->counts[getter];
    auto it = m_record->status.find(getter);
    return it == m_record->status.end() ? kDataSuccess : it->second;
}

// ---- vertex, edge, coedge ------------------------------------------------------------

EditableVertexData::EditableVertexData(Position const& point, unsigned long id, IBaseData const* owner)
    : IVertexData(owner), m_point(point), m_id(id) {}
EditableVertexData::~EditableVertexData() = default;
DataReturnCodeEnum EditableVertexData::DataId(UTF8String& id, UTF16String& name) const { return AnswerDataId(id, name); }
// The coordinates are written before the status is decided, so a caller that gets a configured
// failure still finds them filled in. The other plain getters follow the same order.
DataReturnCodeEnum EditableVertexData::Point(double& x, double& y, double& z) const {
    x = m_point.X();
    y = m_point.Y();
    z = m_point.Z();
    return Answer("Point");
}
// Returns a constant without going through Answer, so a status set under this name is not used.
DataReturnCodeEnum EditableVertexData::LocalTolerance_ex(double&) const { return kDataNotProvided; }

EditableEdgeData::EditableEdgeData(EditableVertexData* start, EditableVertexData* end, unsigned long id,
                                   IBaseData const* owner)
    : IEdgeData(owner), m_start(start), m_end(end), m_id(id) {}
EditableEdgeData::~EditableEdgeData() = default;
DataReturnCodeEnum EditableEdgeData::DataId(UTF8String& id, UTF16String& name) const { return AnswerDataId(id, name); }
DataReturnCodeEnum EditableEdgeData::StartVertex(IVertexData*& vertex) const {
    vertex = m_start;
    return Answer("StartVertex");
}
DataReturnCodeEnum EditableEdgeData::EndVertex(IVertexData*& vertex) const {
    vertex = m_end;
    return Answer("EndVertex");
}
// The pointer may be null when no curve was attached. The status does not reveal this, so the
// caller has to test the pointer.
DataReturnCodeEnum EditableEdgeData::Curve(ICurveData*& curve) const {
    curve = m_curve;
    return Answer("Curve");
}
// An edge stores no range of its own and borrows the one of its curve. Without a curve, or when
// the curve cannot tell its range, the result is kDataNotProvided and Answer is not reached.
DataReturnCodeEnum EditableEdgeData::EdgeRange_ex(double& start, double& end) const {
    Interval range;
    // The null test has to come first because the next operand calls through the pointer. A
    // half-open range, such as a ray's, is rejected too, since it lacks one of the two ends needed
    // here.
    if (!m_curve || m_curve->ParameterRange(range) != kDataSuccess || range.Type() != Interval::kIntervalFinite)
        return kDataNotProvided;
    start = range.StartPt();
    end = range.EndPt();
    return Answer("EdgeRange_ex");
}
DataReturnCodeEnum EditableEdgeData::LocalTolerance_ex(double&) const { return kDataNotProvided; }
DataReturnCodeEnum EditableEdgeData::IsFree_ex(bool& isFree) const {
    // An edge used by no coedge or by one counts as free. At two uses it no longer does.
    isFree = m_uses <= 1;
    return Answer("IsFree_ex");
}

EditableCoEdgeData::EditableCoEdgeData(EditableEdgeData* edge, bool reversed, IBaseData const* owner)
    : ICoEdgeData(owner), m_edge(edge), m_reversed(reversed) {}
EditableCoEdgeData::~EditableCoEdgeData() = default;
DataReturnCodeEnum EditableCoEdgeData::DataId(UTF8String& id, UTF16String& name) const { return AnswerDataId(id, name); }
DataReturnCodeEnum EditableCoEdgeData::Edge(IEdgeData*& edge) const {
    edge = m_edge;
    return Answer("Edge");
}
// No parameter space curve is held here. The pointer is cleared as well, so a caller that ignores
// the status does not follow a stale one.
DataReturnCodeEnum EditableCoEdgeData::ParameterSpaceCurve_ex(INurbsCurveData*& pcurve) const {
    pcurve = nullptr;
    return kDataNotProvided;
}

// ---- loop, wire, face ----------------------------------------------------------------

EditableLoopData::EditableLoopData(IBaseData const* owner) : EditableCoEdgeList(owner) {}
EditableLoopData::~EditableLoopData() = default;
DataReturnCodeEnum EditableLoopData::IsOuter(bool& outer) const {
    outer = m_outer;
    return Answer("IsOuter");
}

EditableWireData::EditableWireData(IBaseData const* owner) : EditableCoEdgeList(owner) {}
EditableWireData::~EditableWireData() = default;

EditableFaceData::EditableFaceData(IBaseData const* owner) : IFaceData(owner) {}
EditableFaceData::~EditableFaceData() = default;
DataReturnCodeEnum EditableFaceData::DataId(UTF8String& id, UTF16String& name) const { return AnswerDataId(id, name); }
DataReturnCodeEnum EditableFaceData::Loop(int index, ILoopData*& loop) const {
    return Pick(m_loops, index, loop, Answer("Loop"));
}
DataReturnCodeEnum EditableFaceData::Surface(ISurfaceData*& surface) const {
    surface = m_surface;
    return Answer("Surface");
}
DataReturnCodeEnum EditableFaceData::NumberOfLoops(int& count) const {
    count = static_cast<int>(m_loops.size());
    return Answer("NumberOfLoops");
}
DataReturnCodeEnum EditableFaceData::IsOuterLoopNaturalBoundary(bool& natural) const {
    natural = m_natural;
    return Answer("IsOuterLoopNaturalBoundary");
}
// The four bounds are written only when SetParBox has been called. Otherwise isBox is false, the
// bounds keep the caller's values, and the status is still the normal one, so isBox must be read
// first.
DataReturnCodeEnum EditableFaceData::ParBoxLoop(bool& isBox, double& u0, double& u1, double& v0, double& v1) const {
    isBox = m_box;
    if (m_box) {
        u0 = m_u0;
        u1 = m_u1;
        v0 = m_v0;
        v1 = m_v1;
    }
    return Answer("ParBoxLoop");
}
DataReturnCodeEnum EditableFaceData::IsFirstLoopIsOuter(bool& outerFirst) const {
    outerFirst = m_outerFirst;
    return Answer("IsFirstLoopIsOuter");
}
// The map needs entries only for loops whose flag was set. A missing entry means not reversed, and
// the index is not compared with the number of loops.
DataReturnCodeEnum EditableFaceData::IsLoopReversed(int index, bool& reversed) const {
    auto it = m_loopReversed.find(index);
    reversed = it != m_loopReversed.end() && it->second;
    return Answer("IsLoopReversed");
}
// Reads the same four values as ParBoxLoop but reports a missing box through the status instead of
// a flag.
DataReturnCodeEnum EditableFaceData::ParameterRange_ex(double& u0, double& u1, double& v0, double& v1) const {
    if (!m_box) return kDataNotProvided;
    u0 = m_u0;
    u1 = m_u1;
    v0 = m_v0;
    v1 = m_v1;
    return Answer("ParameterRange_ex");
}
// The face is passed as owner of the new loop. The loop's index is the number of loops before the
// call, and the returned pointer lets the caller go on to fill it.
EditableLoopData* EditableFaceData::AddLoop() {
    auto* l = new EditableLoopData(this);
    m_loops.push_back(l);
    return l;
}
// Marks the box as present and stores the bounds unchecked. Both ParBoxLoop and ParameterRange_ex
// read them.
void EditableFaceData::SetParBox(double u0, double u1, double v0, double v1) {
    m_box = true;
    m_u0 = u0;
    m_u1 = u1;
    m_v0 = v0;
    m_v1 = v1;
}

// ---- shell, lump, body ---------------------------------------------------------------

EditableShellData::EditableShellData(IBaseData const* owner) : IShellData(owner) {}
EditableShellData::~EditableShellData() = default;
DataReturnCodeEnum EditableShellData::DataId(UTF8String& id, UTF16String& name) const { return AnswerDataId(id, name); }
DataReturnCodeEnum EditableShellData::NumberOfWires(int& count) const {
    count = static_cast<int>(m_wires.size());
    return Answer("NumberOfWires");
}
DataReturnCodeEnum EditableShellData::Wire(int index, IWireData*& wire) const {
    return Pick(m_wires, index, wire, Answer("Wire"));
}
DataReturnCodeEnum EditableShellData::NumberOfFaces(int& count) const {
    count = static_cast<int>(m_faces.size());
    return Answer("NumberOfFaces");
}
DataReturnCodeEnum EditableShellData::Face(int index, IFaceData*& face) const {
    return Pick(m_faces, index, face, Answer("Face"));
}
// The bounds check uses m_faceReversed instead of m_faces. The two agree because AddFace extends
// them together.
DataReturnCodeEnum EditableShellData::IsFaceReversed(int index, bool& reversed) const {
    DataReturnCodeEnum const status = Answer("IsFaceReversed");
    if (index < 0 || static_cast<std::size_t>(index) >= m_faceReversed.size()) return kDataIndexOutOfRange;
    reversed = m_faceReversed[static_cast<std::size_t>(index)];
    return status;
}
DataReturnCodeEnum EditableShellData::IsSheet_ex(bool& sheet) const {
    sheet = m_sheet;
    return Answer("IsSheet_ex");
}
EditableFaceData* EditableShellData::AddFace(bool reversedInShell) {
    auto* f = new EditableFaceData(this);
    m_faces.push_back(f);
    // This push must stay paired with the one above. If only one list grew, later faces would be
    // reported with a neighbour's orientation.
    m_faceReversed.push_back(reversedInShell);
    return f;
}
EditableWireData* EditableShellData::AddWire() {
    auto* w = new EditableWireData(this);
    m_wires.push_back(w);
    return w;
}

EditableLumpData::EditableLumpData(IBaseData const* owner) : ILumpData(owner) {}
EditableLumpData::~EditableLumpData() = default;
DataReturnCodeEnum EditableLumpData::DataId(UTF8String& id, UTF16String& name) const { return AnswerDataId(id, name); }
DataReturnCodeEnum EditableLumpData::NumberOfShells(int& count) const {
    count = static_cast<int>(m_shells.size());
    return Answer("NumberOfShells");
}
DataReturnCodeEnum EditableLumpData::Shell(int index, IShellData*& shell) const {
    return Pick(m_shells, index, shell, Answer("Shell"));
}
EditableShellData* EditableLumpData::AddShell() {
    auto* s = new EditableShellData(this);
    m_shells.push_back(s);
    return s;
}

// The body is the root of the owner chain, hence the null owner. Lumps, vertices and edges added
// to it get the body as owner.
EditableBodyData::EditableBodyData() : IBodyData(nullptr) {}
EditableBodyData::~EditableBodyData() = default;
DataReturnCodeEnum EditableBodyData::DataId(UTF8String& id, UTF16String& name) const { return AnswerDataId(id, name); }
DataReturnCodeEnum EditableBodyData::NumLumps(int& count) const {
    count = static_cast<int>(m_lumps.size());
    return Answer("NumLumps");
}
DataReturnCodeEnum EditableBodyData::Lump(int index, ILumpData*& lump) const {
    return Pick(m_lumps, index, lump, Answer("Lump"));
}
DataReturnCodeEnum EditableBodyData::NumEdges_ex(int& count) const {
    count = static_cast<int>(m_edges.size());
    return Answer("NumEdges_ex");
}
DataReturnCodeEnum EditableBodyData::Edge_ex(int index, IEdgeData*& edge) const {
    return Pick(m_edges, index, edge, Answer("Edge_ex"));
}
// Flattens the tree in lump, shell, face order and builds a new vector on each call. If the first
// shell has 2 faces and the second has 3, index 2 is the first face of the second shell. Adding a
// face to an earlier shell therefore shifts the indices after it.
std::vector<EditableFaceData*> EditableBodyData::AllFaces() const {
    std::vector<EditableFaceData*> faces;
    for (EditableLumpData* l : m_lumps)
        for (EditableShellData* s : l->Shells()) faces.insert(faces.end(), s->Faces().begin(), s->Faces().end());
    return faces;
}
DataReturnCodeEnum EditableBodyData::NumFaces_ex(int& count) const {
    count = static_cast<int>(AllFaces().size());
    return Answer("NumFaces_ex");
}
// Rebuilds the whole list for one face, so a loop over all indices costs quadratic time; AllFaces
// serves better there. The temporary list dies after the call, but the pointer handed out refers
// to the face itself and stays usable.
DataReturnCodeEnum EditableBodyData::Face_ex(int index, IFaceData*& face) const {
    return Pick(AllFaces(), index, face, Answer("Face_ex"));
}
// The box of the vertices (the geometry between them is not looked at).
DataReturnCodeEnum EditableBodyData::BBox_ex(double* const min, double* const max) const {
    // Without this test an empty body would report the inverted infinite box that the loop below
    // starts from.
    if (m_vertices.empty()) return kDataNotProvided;
    // Starting inverted lets the first vertex set both ends. Vertices (0,0,0) and (2,-1,5) end up
    // as min (0,-1,0) and max (2,0,5).
    for (int i = 0; i < 3; ++i) {
        min[i] = std::numeric_limits<double>::infinity();
        max[i] = -std::numeric_limits<double>::infinity();
    }
    for (EditableVertexData* v : m_vertices)
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], v->Location()[i]);
            max[i] = std::max(max[i], v->Location()[i]);
        }
    return Answer("BBox_ex");
}
// The count is zero whatever type is asked for, which matches Merger_ex rejecting every index.
DataReturnCodeEnum EditableBodyData::NumberOfMergers_ex(MergerTypeEnum, std::size_t& count) const {
    count = 0;
    return Answer("NumberOfMergers_ex");
}
DataReturnCodeEnum EditableBodyData::Merger_ex(MergerTypeEnum, std::size_t, MergeInfo&) const {
    return kDataIndexOutOfRange;
}
EditableLumpData* EditableBodyData::AddLump() {
    auto* l = new EditableLumpData(this);
    m_lumps.push_back(l);
    return l;
}
EditableVertexData* EditableBodyData::AddVertex(Position const& point) {
    // The id is taken from the size before the push, so vertices are numbered 1, 2, 3 in order of
    // creation. AddEdge numbers its edges the same way from their own list, so a vertex and an
    // edge can carry the same id.
    auto* v = new EditableVertexData(point, m_vertices.size() + 1, this);
    m_vertices.push_back(v);
    return v;
}
// Both vertex pointers are stored as given, without a check for null or for being the same vertex.
EditableEdgeData* EditableBodyData::AddEdge(EditableVertexData* start, EditableVertexData* end) {
    auto* e = new EditableEdgeData(start, end, m_edges.size() + 1, this);
    m_edges.push_back(e);
    return e;
}

}  // namespace GVX

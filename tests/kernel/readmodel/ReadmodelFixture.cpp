// Shared pieces of the read-model tests: the body walk, fit tolerances from the call log, shell tags.
#include "ReadmodelFixture.h"

#include <gvx/ICurveData.h>
#include <gvx/ISurfaceData.h>

#include <cstdlib>

namespace {
// Reads the number after the last ", " of each logged call, in call order. Arguments logged as
// "face, 0.001" would give 0.001. Text without a separator is parsed from its start, and text that
// is no number gives 0, as strtod does.
std::vector<double> LastArguments(char const* operation) {
    std::vector<double> out;
    for (auto const& call : KRV::testing::calls_of(operation)) {
        std::size_t comma = call.args.rfind(", ");
        out.push_back(std::strtod(call.args.c_str() + (comma == std::string::npos ? 0 : comma + 2), nullptr));
    }
    return out;
}
}  // namespace

std::vector<double> FitTolerances() { return LastArguments("ZKI_FACE_PARAM::get_approx"); }
std::vector<double> SetTolerances() { return LastArguments("ZKI_FACE_PARAM::set_tolerance"); }

// Hands the kernel's outcome back unexamined, so each caller has to assert it or mark it as
// checked.
outcome Tag(ENTITY* entity, char const* name, char const* value) {
    return ZKI_GENERIC_NAMED_ATTRIB::add(entity, name, value, KRV::ga_split_keep, KRV::ga_merge_keep_all,
                                         KRV::ga_trans_keep, KRV::ga_copy_copy);
}

namespace {

using namespace GVX;

// Descends from shell to face, coedge, edge and vertex, adding to the BodyWalk it refers to. It
// holds only a reference, so that result must outlive it.
struct Walker {
    BodyWalk& w;

    // Records a failure and lets the walk go on, so one run gathers the failures of the whole
    // body. Callers therefore still have to test the pointer they asked for before using it.
    void Expect(DataReturnCodeEnum status, char const* what) {
        if (status != kDataSuccess) w.failures.push_back(std::string(what) + ": " + std::to_string(status));
    }

    // The coordinates and tolerance are dropped; only whether they can be read matters here. Runs
    // once for each edge end, and the set folds shared vertices into one id.
    void Vertex(IVertexData* v) {
        double x = 0, y = 0, z = 0, tol = -1;
        Expect(v->Point(x, y, z), "vertex point");
        Expect(v->LocalTolerance_ex(tol), "vertex tolerance");
        w.vertexIds.insert(v->VertexId());
    }

    // Runs once per coedge, not once per edge. Curves are therefore counted by use, 24 for a
    // block, while the id set holds its 12 distinct edges.
    void Edge(IEdgeData* e) {
        w.edgeIds.insert(e->EdgeId());
        double s = 0, t = 0, tol = -1;
        bool isFree = true;
        Expect(e->EdgeRange_ex(s, t), "edge range");
        Expect(e->LocalTolerance_ex(tol), "edge tolerance");
        Expect(e->IsFree_ex(isFree), "edge free");
        ICurveData* curve = nullptr;
        if (e->Curve(curve) == kDataSuccess && curve) ++w.curves;
        IVertexData* v = nullptr;
        // An edge end without a vertex is simply passed over and not listed as a failure. A closed
        // edge that answers the same vertex at both ends adds a single id.
        if (e->StartVertex(v) == kDataSuccess) Vertex(v);
        if (e->EndVertex(v) == kDataSuccess) Vertex(v);
    }

    // Wire coedges are walked with the flag false: they lie on no face, so there is no parameter
    // space for a p-curve to live in, and asking for one is not part of the read.
    void CoEdge(ICoEdgeData* c, bool withPCurve) {
        ++w.coedges;
        if (c->Reversed()) ++w.reversedCoedges;
        IEdgeData* e = nullptr;
        Expect(c->Edge(e), "coedge edge");
        if (e) Edge(e);
        if (!withPCurve) return;
        INurbsCurveData* p = nullptr;
        Expect(c->ParameterSpaceCurve_ex(p), "coedge p-curve");
        // The pointer is tested apart from the status, so a call that reports success but gives no
        // curve shows up as a count that is too low.
        if (p) ++w.pcurves;
    }

    void Face(IFaceData* f) {
        ++w.faces;
        UTF8String id;
        UTF16String name;
        f->DataId(id, name);
        w.faceIds.insert(id.Str());
        if (f->Reversed()) ++w.reversedFaces;
        ISurfaceData* s = nullptr;
        Expect(f->Surface(s), "face surface");
        if (s) ++w.surfaces;
        int n = 0;
        Expect(f->NumberOfLoops(n), "face loops");
        bool natural = false;
        Expect(f->IsOuterLoopNaturalBoundary(natural), "face natural boundary");
        if (natural) ++w.naturalBoundaryFaces;
        bool outerFirst = false;
        // A face without loops, such as a whole sphere, is not asked which loop comes first. For
        // other faces a status other than success just leaves the count alone.
        if (n > 0 && f->IsFirstLoopIsOuter(outerFirst) == kDataSuccess && outerFirst) ++w.outerFirstFaces;
        double u0, u1, v0, v1;
        Expect(f->ParameterRange_ex(u0, u1, v0, v1), "face range");
        for (int i = 0; i < n; ++i) {
            ILoopData* l = nullptr;
            Expect(f->Loop(i, l), "face loop");
            // A missing loop is skipped after its status has been recorded, so the loop count
            // covers only loops that were really handed out.
            if (!l) continue;
            ++w.loops;
            int m = 0;
            l->NumberOfCoEdges(m);
            for (int j = 0; j < m; ++j) {
                ICoEdgeData* c = nullptr;
                Expect(l->CoEdge(j, c), "loop coedge");
                if (c) CoEdge(c, true);
            }
        }
    }

    void Shell(IShellData* s) {
        ++w.shells;
        // An untagged shell adds to neither the external nor the internal count, so the two need
        // not add up to the number of shells.
        ShellTypeEnum kind = s->ShellType_ex();
        if (kind == kShellTypeExternal) ++w.externalShells;
        if (kind == kShellTypeInternal) ++w.internalShells;
        int n = 0;
        Expect(s->NumberOfFaces(n), "shell faces");
        for (int i = 0; i < n; ++i) {
            IFaceData* f = nullptr;
            Expect(s->Face(i, f), "shell face");
            if (f) Face(f);
        }
        Expect(s->NumberOfWires(n), "shell wires");
        for (int i = 0; i < n; ++i) {
            IWireData* wire = nullptr;
            Expect(s->Wire(i, wire), "shell wire");
            if (!wire) continue;
            ++w.wires;
            int m = 0;
            wire->NumberOfCoEdges(m);
            for (int j = 0; j < m; ++j) {
                ICoEdgeData* c = nullptr;
                Expect(wire->CoEdge(j, c), "wire coedge");
                if (c) CoEdge(c, false);
            }
        }
    }
};

}  // namespace

// Counts start at zero and children are fetched by index, so a body without lumps gives an empty
// result. The result is returned by value and keeps no pointer to any adapter, so it stays valid
// after the body data is deleted.
BodyWalk WalkBody(GVX::IBodyData const& body) {
    BodyWalk w;
    Walker walker{w};
    int n = 0;
    body.NumLumps(n);
    for (int i = 0; i < n; ++i) {
        GVX::ILumpData* lump = nullptr;
        walker.Expect(body.Lump(i, lump), "body lump");
        if (!lump) continue;
        ++w.lumps;
        int m = 0;
        lump->NumberOfShells(m);
        for (int j = 0; j < m; ++j) {
            GVX::IShellData* shell = nullptr;
            walker.Expect(lump->Shell(j, shell), "lump shell");
            if (shell) walker.Shell(shell);
        }
    }
    return w;
}

// LightweightBodyBuilder: a solid definition copied into a new kernel body through
// ZKI_BREP, with open coedges paired, optional B-spline approximations and the data ids
// of the body and its faces.

#include "soliddef/LightweightBodyBuilder.h"

#include "kernel/KRVAssertionHook.h"
#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFace.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/ITopologyData.h>
#include <gvx/MathUtil.h>
#include <gvx/NumericConverter.h>
#include <gvx/Vector.h>
#include <gvx/String.h>
#include <gvxkrv/SoliddefSettings.h>
#include <krv/accessors.h>
#include <krv/attributes.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/operations.h>

#include <memory>
#include <unordered_set>

namespace GVX {

namespace {

using KRV::illegal_geometry_policy;
using KRV::soliddef::scoedge;
using KRV::soliddef::sedge;
using KRV::soliddef::sface;
using KRV::soliddef::sloop;
using KRV::soliddef::svertex;

// Source geometry is taken as given: vertices off their curves make tolerant edges.
constexpr illegal_geometry_policy kPolicy = illegal_geometry_policy::accept;

// Marks the outcome as checked before reading it, so callers can simply branch on the result. True
// means failure, which lets kernel calls be chained with || and stop at the first one that fails.
bool Failed(outcome const& o) {
    o.set_checked();
    return !o.ok();
}

// The data id and name of a source object, attached as a DXID_DATA (name first); true
// when the object has none to give or the attachment went through.
bool AttachDataId(ENTITY* entity, IBaseData const* source) {
    if (!source) return true;
    UTF8String id;
    UTF16String name;
    if (source->DataId(id, name) != kDataSuccess) return true;
    UTF8String const name8 = name.ToUTF8();
    return !Failed(zki_set_datax_id(entity, DXID_DATA(name8.Value(), id.Value())));
}

// Walks a solid definition face by face, loop by loop, coedge by coedge.
template <class Visit>
void ForEachCoedge(SoliddefBody const& body, Visit&& visit) {
    // An edge shared by two faces is reached once through each of its coedges, so a visitor that
    // collects edges or vertices has to drop duplicates itself.
    for (sface* f : body.Faces()) {
        int loops = 0;
        sloop* const* loop = nullptr;
        f->loops(loops, loop);
        for (int i = 0; i < loops; ++i) {
            int coedges = 0;
            scoedge* const* coedge = nullptr;
            loop[i]->coedges(coedges, coedge);
            for (int k = 0; k < coedges; ++k) visit(coedge[k]);
        }
    }
}

// The faces of the body's source lump, shell by shell, as solid-definition faces (those
// the topology pass kept).
std::vector<std::vector<SoliddefFace*>> SourceShellFaces(SoliddefLump const& lump, SoliddefBody const& body) {
    // Maps source faces back to their converted faces. Faces of another class or without a source
    // are left out, and if two share a source the first one stays.
    std::unordered_map<IFaceData const*, SoliddefFace*> bySource;
    for (sface* f : body.Faces())
        if (auto* face = dynamic_cast<SoliddefFace*>(f); face && face->Source()) bySource.emplace(face->Source(), face);
    std::vector<std::vector<SoliddefFace*>> out;
    int shells = 0;
    // A lump without a readable source gives an empty list, which Build takes as no shells to add
    // rather than as a failure.
    if (!lump.Source() || lump.Source()->NumberOfShells(shells) != kDataSuccess) return out;
    for (int s = 0; s < shells; ++s) {
        IShellData* shell = nullptr;
        int faces = 0;
        if (lump.Source()->Shell(s, shell) != kDataSuccess || !shell || shell->NumberOfFaces(faces) != kDataSuccess)
            continue;
        std::vector<SoliddefFace*>& list = out.emplace_back();
        for (int i = 0; i < faces; ++i) {
            IFaceData* face = nullptr;
            if (shell->Face(i, face) != kDataSuccess) continue;
            auto found = bySource.find(face);
            if (found != bySource.end()) list.push_back(found->second);
        }
    }
    return out;
}

}  // namespace

// Null settings stand for the defaults, held in one static object that all builders share.
SoliddefSettings const& LightweightBodyBuilder::Settings() const {
    static SoliddefSettings const defaults;
    return settings_ ? *settings_ : defaults;
}

// Works bottom up: pairing first, because it changes which edges are in use, then vertices, edges
// and faces, each step looking up the kernel entities the one before put in its map. The maps are
// not cleared here, so use a new builder for each body. Null comes back for a foreign sbody or a
// failed step.
BODY* LightweightBodyBuilder::Build(KRV::soliddef::sbody const* solid) {
    // The const is cast away because pairing rewrites coedges and edges, so the caller's solid
    // definition is changed by this call.
    auto* sd = const_cast<SoliddefBody*>(dynamic_cast<SoliddefBody const*>(solid));
    if (!sd) return nullptr;
    PairOpenCoedges(*sd);

    BODY* body = nullptr;
    if (Failed(brep_.add_body(body))) return nullptr;

    // The sets give each shared edge and vertex a single kernel entity. They hash pointers, so the
    // order in which entities are created can differ between runs.
    std::unordered_set<sedge const*> edges;
    std::unordered_set<svertex const*> vertices;
    ForEachCoedge(*sd, [&](scoedge const* c) {
        sedge const* e = c->edge();
        if (!e) return;
        edges.insert(e);
        if (e->start()) vertices.insert(e->start());
        if (e->end()) vertices.insert(e->end());
    });

    for (svertex const* v : vertices) {
        VERTEX* vertex = nullptr;
        KRV::soliddef::spoint const* point = v->point();
        if (!point || Failed(brep_.add_vertex(vertex))) return nullptr;
        double const* xyz = point->position();
        if (Failed(brep_.set_position(vertex, KRV::position(xyz[0], xyz[1], xyz[2])))) return nullptr;
        vertexMap_[v] = vertex;
    }
    // Vertices are gathered only through edges, so a definition whose faces have no edges ends
    // here with null.
    if (vertexMap_.empty()) return nullptr;

    for (sedge const* e : edges) {
        EDGE* edge = nullptr;
        if (Failed(brep_.add_edge(edge))) return nullptr;
        // An edge without a curve is still made, with its vertices alone.
        if (e->curve() && e->curve()->geometry() &&
            Failed(brep_.set_curve(edge, e->curve()->geometry(), e->sense(), kPolicy)))
            return nullptr;
        // Null ends were never put in the map, so an edge lacking a start or end vertex fails the
        // whole build here.
        auto start = vertexMap_.find(e->start());
        auto end = vertexMap_.find(e->end());
        if (start == vertexMap_.end() || end == vertexMap_.end() ||
            Failed(brep_.set_vertices(edge, start->second, end->second)))
            return nullptr;
        edgeMap_[e] = edge;
    }
    if (edgeMap_.empty()) return nullptr;

    // One kernel shell per list of faces, in a new lump of the body.
    auto addShell = [&](LUMP* lump, std::vector<SoliddefFace*> const& faces) {
        SHELL* shell = nullptr;
        if (Failed(brep_.add_shell(shell)) || Failed(brep_.set_shell(lump, shell))) return false;
        for (SoliddefFace const* f : faces) {
            FACE* face = AddFace(f);
            if (!face || Failed(brep_.set_face(shell, face))) return false;
            // Recorded only once the face sits in its shell, so the approximation pass below meets
            // attached faces only.
            faceMap_[f] = face;
        }
        return true;
    };
    auto addLump = [&](LUMP*& lump) { return !Failed(brep_.add_lump(lump)) && !Failed(brep_.set_lump(body, lump)); };
    // Without lumps every face goes into one shell of one lump, even if the faces are not
    // connected.
    if (sd->Lumps().empty()) {
        LUMP* lump = nullptr;
        std::vector<SoliddefFace*> faces;
        for (sface* f : sd->Faces()) faces.push_back(static_cast<SoliddefFace*>(f));
        if (!addLump(lump) || !addShell(lump, faces)) return nullptr;
    } else {
        for (SoliddefLump const* l : sd->Lumps()) {
            if (!l) continue;
            LUMP* lump = nullptr;
            if (!addLump(lump)) return nullptr;
            if (l->Shells().empty()) {
                // Lumps were asked for without shells: the lump's faces still come in, one
                // kernel shell per source shell.
                for (auto const& faces : SourceShellFaces(*l, *sd))
                    if (!addShell(lump, faces)) return nullptr;
                continue;
            }
            for (SoliddefShell const* s : l->Shells())
                if (s && !addShell(lump, s->Faces())) return nullptr;
        }
    }

    SoliddefSettings const& settings = Settings();
    // Source parameter-space curves, attached in AddFace, belong to the surfaces as given. This
    // branch can replace those surfaces, so it runs only when the source curves are not used.
    if (!settings.WantUseSourcePCurves()) {
        if (settings.WantApproximation()) {
            // A failed edge is passed over and the build goes on. Edges come before faces, so the
            // face ranges are then read from the final edge curves.
            for (auto const& [source, edge] : edgeMap_) ApproximateEdge(edge);
            for (auto const& [source, face] : faceMap_)
                if (!ApproximateFace(face)) facesToDelete_.push_back(face);
        }
        // Runs after the approximation so that it works on the final curves and surfaces.
        if (settings.WantPCurves() && Failed(brep_.post_process(body, false, false))) return nullptr;
        OrientBodyByVolume(body);
    }

    if (!AttachDataId(body, sd->Source())) return nullptr;
    return body;
}

// Joins two edges that lie on each other into one. If one coedge runs from A to B and another,
// without a partner, from B to A along the same curve, they become partners on the first one's
// edge. Build then makes one kernel edge where there would have been two.
void LightweightBodyBuilder::PairOpenCoedges(SoliddefBody& body) {
    double const tolerance = 10.0 * MathUtil::kLINEARTOLERANCE;
    ForEachCoedge(body, [&](scoedge* sc) {
        auto* c = static_cast<SoliddefCoedge*>(sc);
        SoliddefVertex* v = c->Start();
        // Also skips a coedge that was paired from the other side earlier in the walk.
        if (c->Partner() || !v) return;
        std::vector<SoliddefEdge*> const& around = v->Edges();
        // The index moves on only when an edge is rejected. A successful pairing shortens this
        // same list, so stepping then would miss an edge.
        for (std::size_t i = 0; i < around.size();) {
            SoliddefEdge* e2 = around[i];
            SoliddefCoedge* c2 = e2->Coedge();
            Position mid, foot;
            // The cheap pointer tests come first and the curve evaluations last. Shared end
            // vertices are not enough: a half circle of radius 10 and its chord share both, yet
            // the arc's midpoint lies 10 away from the chord.
            if (e2 == c->Edge() || !c2 || c2->Partner() || c2->Start() != c->End() || c2->End() != c->Start() ||
                !CoedgeCurveMidPoint(c, mid) || !CoedgeCurveFootPoint(c2, mid, foot) ||
                !MathUtil::SamePoint(mid, foot, tolerance)) {
                ++i;
                continue;
            }
            c->SetPartner(c2);
            c2->SetPartner(c);
            // The sense is measured against the edge c2 is about to take over. If that edge starts
            // at A and c2 starts at B, the result is true, meaning c2 runs against it.
            c2->SetSense(c2->Start() != c->Edge()->Start());
            c2->SetEdge(c->Edge());
            // The edge left behind keeps no coedge and leaves its vertices' sets; the walk
            // goes on with the edge that took its place.
            e2->SetCoedge(nullptr);
            e2->Start()->RemoveEdge(e2);
            // A closed edge has the same vertex at both ends and has already been removed from it.
            if (e2->End() != e2->Start()) e2->End()->RemoveEdge(e2);
        }
    });
}

// Needs edgeMap_ to be complete, since AddLoop looks up its edges there. A refused surface, loop
// or data id fails the face, while trouble with source parameter-space curves does not.
FACE* LightweightBodyBuilder::AddFace(sface const* f) {
    FACE* face = nullptr;
    if (Failed(brep_.add_face(face))) return nullptr;
    ::surface const* geometry = f->surface() ? f->surface()->geometry() : nullptr;
    if (Failed(brep_.set_surface(face, geometry, f->sense(), kPolicy))) return nullptr;

    int loops = 0;
    sloop* const* loop = nullptr;
    f->loops(loops, loop);
    for (int i = 0; i < loops; ++i) {
        int coedges = 0;
        scoedge* const* coedge = nullptr;
        loop[i]->coedges(coedges, coedge);
        // AddLoop answers null for a loop without coedges, which would fail the whole face, so
        // such loops are left out first.
        if (coedges < 1) continue;
        LOOP* made = AddLoop(loop[i]);
        if (!made || Failed(brep_.set_loop(face, made))) return nullptr;
        if (!Settings().WantUseSourcePCurves()) continue;
        KRV::krv_array<COEDGE*> kernel;
        // Curves are matched by position, kernel coedge k with source coedge k. This relies on the
        // source array running in ring order, the order in which AddLoop adds edges. If the counts
        // differ, the loop stays without source curves.
        if (Failed(ZKI_QUERY::get_coedges(made, kernel)) ||
            NumericConverter::SizeToInt(kernel.size()) != coedges)
            continue;
        for (int k = 0; k < coedges; ++k) {
            auto const* source = dynamic_cast<SoliddefCoedge const*>(coedge[k]);
            if (!source || !source->PCurve()) continue;
            if (Failed(brep_.set_parameter_space_curve(kernel[k], source->PCurve(), 0.0))) {
                RunAssertionHook("LightweightBodyBuilder::AddFace: a source parameter-space curve was refused");
                break;
            }
        }
    }

    auto const* sdFace = dynamic_cast<SoliddefFace const*>(f);
    if (sdFace && !AttachDataId(face, sdFace->Source())) return nullptr;
    return face;
}

// Follows the next pointers from the first coedge instead of the array, so the kernel receives the
// edges in the order they join.
LOOP* LightweightBodyBuilder::AddLoop(sloop const* l) {
    LOOP* loop = nullptr;
    if (Failed(brep_.add_loop(loop))) return nullptr;
    int count = 0;
    scoedge* const* coedge = nullptr;
    l->coedges(count, coedge);
    if (count < 1) return nullptr;
    std::vector<EDGE*> edges;
    // A plain array because the kernel call takes a pointer to bool, which std::vector<bool>
    // cannot supply.
    std::unique_ptr<bool[]> senses(new bool[count]);
    scoedge const* c = coedge[0];
    do {
        auto found = edgeMap_.find(c->edge());
        // The count also bounds the walk. With count 4, a fifth coedge is refused before senses[4]
        // is written, and a ring that runs back into its middle cannot loop forever.
        if (found == edgeMap_.end() || NumericConverter::SizeToInt(edges.size()) == count) return nullptr;
        senses[edges.size()] = c->sense();
        edges.push_back(found->second);
        c = c->next();
    } while (c && c != coedge[0]);
    if (!c) return nullptr;  // a ring that does not close
    if (Failed(brep_.add_coedges_to_loop(loop, NumericConverter::SizeToInt(edges.size()), edges.data(),
                                         senses.get())))
        return nullptr;
    return loop;
}

// Replaces the edge's curve with a B-spline. True also covers edges with nothing to replace: those
// already on an intcurve and those without a curve.
bool LightweightBodyBuilder::ApproximateEdge(EDGE* edge) {
    KRV::EDGE_const_xs const read(edge);
    if (read.is_intcurve() || !read.geometry()) return true;
    KRV::EDGE_xs const xs(edge);
    KRV::interval range;
    if (Failed(xs.param_range(range)) || !range.finite()) return false;
    // The range follows the edge, but the limit below applies to the curve. On a reversed edge 2
    // to 5 becomes -5 to -2.
    if (xs.reversed()) range.negate();

    ::curve* copy = KRV::curve_const_xs(read.geometry()).make_copy();
    if (!copy) return false;
    KRV::curve_xs limited(copy);
    // A range of a single value leaves no stretch of curve to keep, so the copy's limits are
    // lifted instead.
    if (Failed(range.scalar() ? limited.unlimit() : limited.limit(range))) {
        KRV::curve_xs::destroy(copy).set_checked();
        return false;
    }
    // The solid definition's own approximation; it takes the copy when it succeeds.
    ::curve* approximation = SoliddefCurve::ApproximateCurve(copy);
    if (!approximation) {
        KRV::curve_xs::destroy(copy).set_checked();
        return false;
    }
    // Passing the edge's own reversed flag keeps its direction. The approximation is destroyed
    // whether or not it was set, so it stays owned here throughout.
    bool const set = !Failed(brep_.set_curve(edge, approximation, xs.reversed(), kPolicy));
    KRV::curve_xs::destroy(approximation).set_checked();
    return set;
}

// The same scheme as ApproximateEdge, with the face's parameter box in place of the edge's range.
// False makes Build add the face to facesToDelete_.
bool LightweightBodyBuilder::ApproximateFace(FACE* face) {
    KRV::FACE_const_xs const read(face);
    if (read.is_spline() || !read.geometry()) return true;
    KRV::par_box range;
    if (Failed(ZKI_QUERY::param_range(face, range))) {
        // The range of a face on the same surface bounded by copies of the loops.
        ZKI_BREP scratch;
        FACE* temporary = nullptr;
        KRV::krv_array<LOOP*> loops;
        // read_range carries the first failure through the steps that follow, so control still
        // reaches the removal of the temporary face.
        bool read_range = !Failed(scratch.add_face(temporary)) &&
                          !Failed(scratch.set_surface(temporary, read.geometry(), read.reversed(), kPolicy)) &&
                          !Failed(ZKI_QUERY::get_loops(face, loops));
        for (std::size_t i = 0; read_range && i < loops.size(); ++i) {
            LOOP* copy = CopyLoop(scratch, loops[i]);
            read_range = copy && !Failed(scratch.set_loop(temporary, copy));
        }
        read_range = read_range && !Failed(ZKI_QUERY::param_range(temporary, range));
        // Removed before the result is tested, so the temporary face goes on success and failure
        // alike.
        if (temporary) ZKI_TOPT::remove_and_delete(1, &temporary).set_checked();
        if (!read_range) return false;
    }
    if (range.empty()) return false;

    ::surface* copy = KRV::surface_const_xs(read.geometry()).make_copy();
    if (!copy) return false;
    // Surfaces such as planes have no bounds of their own, and a B-spline covers a finite patch,
    // so the copy is cut to the face's box first.
    if (Failed(KRV::surface_xs(copy).limit(range))) {
        KRV::surface_xs::destroy(copy).set_checked();
        return false;
    }
    // The solid definition's own approximation (u run back on a left-handed surface); it
    // takes the copy when it succeeds.
    ::surface* approximation = SoliddefSurface::ApproximateSurface(copy);
    if (!approximation) {
        KRV::surface_xs::destroy(copy).set_checked();
        return false;
    }
    bool const set = !Failed(brep_.set_surface(face, approximation, read.reversed(), kPolicy));
    KRV::surface_xs::destroy(approximation).set_checked();
    return set;
}

// Builds a loop in the given brep for ApproximateFace's temporary face. The new edges have curves
// of their own but use the original edges' vertices.
LOOP* LightweightBodyBuilder::CopyLoop(ZKI_BREP& brep, LOOP* loop) {
    LOOP* copy = nullptr;
    KRV::krv_array<COEDGE*> coedges;
    if (Failed(brep.add_loop(copy)) || Failed(ZKI_QUERY::get_coedges(loop, coedges))) return nullptr;
    std::vector<EDGE*> edges;
    std::unique_ptr<bool[]> senses(new bool[coedges.size() + 1]);
    auto drop = [&] {
        ZKI_DELETE::delete_all(copy).set_checked();
        return nullptr;
    };
    for (COEDGE* c : coedges) {
        EDGE* e = KRV::COEDGE_const_xs(c).edge();
        KRV::interval range;
        // An edge shrunk to a point is left out of the copy. Senses are indexed by the edges made
        // so far, not by coedge, so both lists stay in step.
        if (!Failed(KRV::EDGE_xs(e).param_range(range)) && range.scalar()) continue;
        KRV::EDGE_const_xs const read(e);
        ::curve* curve = read.geometry() ? KRV::curve_const_xs(read.geometry()).make_copy() : nullptr;
        EDGE* made = nullptr;
        bool const ok = curve && !Failed(brep.add_edge(made)) &&
                        !Failed(brep.set_curve(made, curve, read.reversed(), kPolicy)) &&
                        !Failed(brep.set_vertices(made, read.start(), read.end()));
        // Our copy of the curve is dropped on success and failure alike, once set_curve has had
        // its turn.
        if (curve) KRV::curve_xs::destroy(curve).set_checked();
        if (!ok) {
            // The edge in hand is not yet in the list and needs its own deletion. The finished
            // ones are not attached to the loop yet, so deleting the loop would not reach them.
            if (made) ZKI_DELETE::delete_all(made).set_checked();
            for (EDGE* done : edges) ZKI_DELETE::delete_all(done).set_checked();
            return drop();
        }
        senses[edges.size()] = KRV::COEDGE_const_xs(c).reversed();
        edges.push_back(made);
    }
    // A loop made only of point edges leaves nothing to bound the temporary face, so it counts as
    // a failure and ApproximateFace gives up on the face.
    if (edges.empty() ||
        Failed(brep.add_coedges_to_loop(copy, NumericConverter::SizeToInt(edges.size()), edges.data(), senses.get()))) {
        for (EDGE* done : edges) ZKI_DELETE::delete_all(done).set_checked();
        return drop();
    }
    return copy;
}

}  // namespace GVX

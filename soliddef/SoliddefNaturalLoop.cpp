// SoliddefNaturalLoop: the loop of a face without source loops, run around the whole
// parameter box of its surface on the four parameter lines (degenerate sides left out).
#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFace.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvxkrv/SoliddefSettings.h>
#include <krv/bspline.h>
#include <krv/geometry.h>

#include <utility>

namespace GVX {

namespace {

// Builds the boundary of a face that has no loop of its own from the corners of its surface's
// parameter box. The constructor has MakeSides fill the corners and up to four side curves, adds
// parameter lines when the body's settings ask for them, turns each side present into an edge and
// a coedge, and closes the ring. ConnectEdgeVertices then joins neighbours across left-out sides.
// The arrays sides_ and lines_ own a curve until an edge or coedge receives it; ReleaseSides
// destroys what remains.
char const kNoNaturalLoop[] = "No natural boundary loop. ";

// A degree-1 line in parameter space from a to b over the knots (lo, lo, hi, hi).
bs2_curve_def* ParameterLine(KRV::par_pos const& a, KRV::par_pos const& b, double lo, double hi, bool negate) {
    KRV::par_pos const points[2] = {a, b};
    // Two poles at degree 1 need 2 + 1 + 1 = 4 knots. Because the end knots are lo and hi, the
    // line's parameter is the surface parameter itself: with lo 2 and hi 6, parameter 4 gives the
    // midpoint of a and b.
    double const knots[4] = {lo, lo, hi, hi};
    bs2_curve_def* line = KRV::bs2_curve_xs::make(1, false, 2, points, nullptr, 4, knots);
    if (line && negate) KRV::bs2_curve_xs(line).negate();
    return line;
}

}  // namespace

// The null loop makes the base constructor return at once with no coedges, so this body fills
// coedges_ itself.
SoliddefNaturalLoop::SoliddefNaturalLoop(SoliddefFace* face) : SoliddefLoop(nullptr, face, false) {
    ::surface* s = face->Surface() ? face->Surface()->geometry() : nullptr;
    source_ = s;
    try {
        KRV::position corners[4];
        if (!s || !MakeSides(s, corners)) SoliddefFail(kNoNaturalLoop);
        SoliddefBody* body = face->Body();
        if (body->Settings() && body->Settings()->WantUseSourcePCurves()) MakeParameterLines(s);
        SoliddefVertex* vertices[4];
        // All four vertices are made even if a side is missing; ConnectEdgeVertices may leave some
        // of them unused by the ring.
        for (int k = 0; k < 4; ++k) vertices[k] = body->NewVertex(corners[k]);
        // On a left-handed torus the sides were exchanged (0 <-> 3, 1 <-> 2); each keeps
        // the parameter line of the side it was made as.
        bool const exchanged = KRV::surface_const_xs(s).left_handed_uv() &&
                               KRV::surface_const_xs(s).get_type() == KRV::surface_torus;
        SoliddefCoedge* previous = nullptr;
        for (int k = 0; k < 4; ++k) {
            if (!sides_[k]) continue;
            SoliddefEdge* edge = body->NewEdge(vertices[k], vertices[(k + 1) % 4], sides_[k]);
            // The edge has the curve now, so the slot is cleared to keep ReleaseSides from
            // destroying it.
            sides_[k] = nullptr;
            auto* coedge = new SoliddefCoedge(vertices[k], edge, this);
            coedges_.push_back(coedge);
            int const line = exchanged ? 3 - k : k;
            if (lines_[line]) {
                coedge->SetPCurve(lines_[line]);
                lines_[line] = nullptr;
            }
            if (previous) LinkCoedges(previous, coedge);
            previous = coedge;
        }
        if (coedges_.empty()) SoliddefFail(kNoNaturalLoop);
        // Closes the ring from the last coedge to the first; a lone coedge is linked to itself.
        LinkCoedges(previous, static_cast<SoliddefCoedge*>(coedges_.front()));
        ConnectEdgeVertices();
    } catch (...) {
        // A constructor that throws does not run its own destructor, so the curves still held are
        // released here; the base destructor deletes the coedges.
        ReleaseSides();
        throw;
    }
}

bool SoliddefNaturalLoop::MakeSides(::surface const* s, KRV::position (&corners)[4]) {
    KRV::surface_const_xs const xs(s);
    KRV::par_box const range = xs.param_range();
    KRV::interval const& u = range.u_range();
    KRV::interval const& v = range.v_range();
    // A box open at an end has no corner there.
    if (!u.finite() || !v.finite()) return false;
    double const umin = u.start_pt(), umax = u.end_pt(), vmin = v.start_pt(), vmax = v.end_pt();
    KRV::par_pos const uv[4] = {{umin, vmin}, {umax, vmin}, {umax, vmax}, {umin, vmax}};
    for (int k = 0; k < 4; ++k)
        if (xs.evaluate(uv[k], corners[k], nullptr, 0, 4) != 0) return false;

    ZKI_MAKE_CURVE::u_param_line(s, vmin, sides_[0]);
    ZKI_MAKE_CURVE::v_param_line(s, umax, sides_[1]);
    ZKI_MAKE_CURVE::u_param_line(s, vmax, sides_[2]);
    ZKI_MAKE_CURVE::v_param_line(s, umin, sides_[3]);
    bool const cone = xs.get_type() == KRV::surface_cone;
    for (int k = 0; k < 4; ++k) {
        KRV::curve_xs side(sides_[k]);
        if (!sides_[k] || !side.periodic()) continue;
        // A periodic side is cut to the box again: sides 0 and 2 run along u, sides 1 and 3 along
        // v. The limits are set before the cone's negation, while they still match the curve's own
        // parameter.
        side.unlimit();
        side.limit(k % 2 == 0 ? u : v);
        if (cone) side.negate();
    }
    // The sides run P0 -> P1 -> P2 -> P3 -> P0.
    if (sides_[2]) KRV::curve_xs(sides_[2]).negate();
    if (sides_[3]) KRV::curve_xs(sides_[3]).negate();
    // After the exchange the constructor meets the sides in the order they were made 3, 2, 1, 0,
    // hence its index 3 - k into lines_.
    if (xs.left_handed_uv() && xs.get_type() == KRV::surface_torus) {
        std::swap(corners[0], corners[3]);
        std::swap(corners[1], corners[2]);
        std::swap(sides_[0], sides_[3]);
        std::swap(sides_[1], sides_[2]);
    }
    return true;
}

void SoliddefNaturalLoop::MakeParameterLines(::surface const* s) {
    KRV::par_box const range = KRV::surface_const_xs(s).param_range();
    double const umin = range.u_range().start_pt(), umax = range.u_range().end_pt();
    double const vmin = range.v_range().start_pt(), vmax = range.v_range().end_pt();
    lines_[0] = ParameterLine({umin, vmin}, {umax, vmin}, umin, umax, false);
    lines_[1] = ParameterLine({umax, vmin}, {umax, vmax}, vmin, vmax, false);
    lines_[2] = ParameterLine({umin, vmax}, {umax, vmax}, umin, umax, true);
    lines_[3] = ParameterLine({umin, vmin}, {umin, vmax}, vmin, vmax, true);
}

// Makes each coedge start at the vertex where the one before it ends. With sides 0 and 2 missing,
// the edges 1 to 2 and 3 to 0 become 0 to 2 and 2 to 0. A coedge with a true sense starts at its
// edge's end, so that end is the one to set.
void SoliddefNaturalLoop::ConnectEdgeVertices() {
    for (KRV::soliddef::scoedge* sc : coedges_) {
        auto* c = static_cast<SoliddefCoedge*>(sc);
        SoliddefCoedge* next = c->Next();
        if (!next || !next->Edge()) break;
        if (next->sense())
            next->Edge()->SetEnd(c->End());
        else
            next->Edge()->SetStart(c->End());
    }
}

void SoliddefNaturalLoop::ReleaseSides() {
    for (::curve*& side : sides_)
        if (side) {
            KRV::curve_xs::destroy(side);
            side = nullptr;
        }
    for (bs2_curve_def*& line : lines_)
        if (line) {
            KRV::bs2_curve_xs::destroy(line);
            line = nullptr;
        }
}

SoliddefNaturalLoop::~SoliddefNaturalLoop() { ReleaseSides(); }

}  // namespace GVX

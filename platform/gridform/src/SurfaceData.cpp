/*
 * Turns flat point, index and face-size lists into shared vertices, edges and faces, sets creases
 * on them and repairs the result. Construction fills a scratch surface and moves it over the
 * caller's once the checks have passed. Repair first merges coincident vertices, which joins faces
 * along common edges, and then spreads one orientation across those edges. Merged elements stay in
 * their arrays marked as not existing, so the remaining indices do not shift. Both repair passes
 * record their work in one EditDelta.
 */
#include "SurfaceData.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace gfimpl {

namespace {

using EdgeKey = std::pair<int32_t, int32_t>;

// Orders the two ends, so 5-2 and 2-5 both give (2, 5) and faces that run along an edge in
// opposite directions share it.
EdgeKey keyOf(int32_t a, int32_t b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }

// Compares axis by axis, weight included. The relation does not chain: with tolerance t, points at
// x = 0, 0.8t and 1.6t match their neighbours, yet the outer two do not match each other.
bool coincident(const gridform_ControlPoint& a, const gridform_ControlPoint& b) {
    const double tol = GRIDFORM_COINCIDENCE_TOLERANCE;
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
           std::fabs(a.w - b.w) <= tol;
}

bool faceHas(const Face& f, int32_t v) { return std::find(f.corners.begin(), f.corners.end(), v) != f.corners.end(); }

// Whether replacing vertex `from` by `to` keeps every edge on at most two faces.
bool mergeKeepsManifold(const SurfaceData& s, int32_t from, int32_t to) {
    std::map<EdgeKey, int> uses;
    for (const Face& f : s.faces) {
        const std::size_t n = f.corners.size();
        for (std::size_t j = 0; j < n; ++j) {
            int32_t a = f.corners[j], b = f.corners[(j + 1) % n];
            if (a == from) a = to;
            if (b == from) b = to;
            if (++uses[keyOf(a, b)] > 2) return false;
        }
    }
    return true;
}

// Renames one vertex everywhere and then joins the edges made equal by it. The caller must have
// ruled out a shared face and a third use of an edge, since neither is tested here.
void mergeVertex(SurfaceData& s, int32_t from, int32_t to, EditDelta& delta) {
    for (Face& f : s.faces)
        for (int32_t& c : f.corners)
            if (c == from) c = to;
    Vertex& gone = s.vertices[static_cast<std::size_t>(from)];
    gone.exists = false;
    s.vertices[static_cast<std::size_t>(to)].creased |= gone.creased;
    gone.creased = false;
    delta.vertexMerges[from] = to;

    for (Edge& e : s.edges) {
        if (e.v0 == from) e.v0 = to;
        if (e.v1 == from) e.v1 = to;
    }
    // Edges that now join the same two vertices become one: the lower index survives.
    std::map<EdgeKey, int32_t> survivor;
    std::map<int32_t, int32_t> remap;
    for (std::size_t i = 0; i < s.edges.size(); ++i) {
        Edge& e = s.edges[i];
        // Edges retired earlier are passed over, because their endpoints are still renamed above
        // and they could otherwise claim the key of a live edge.
        if (!e.exists) continue;
        auto [it, fresh] = survivor.emplace(keyOf(e.v0, e.v1), static_cast<int32_t>(i));
        if (fresh) continue;
        Edge& keep = s.edges[static_cast<std::size_t>(it->second)];
        keep.creased |= e.creased;
        e.exists = false;
        e.creased = false;
        remap[static_cast<int32_t>(i)] = it->second;
        delta.edgeMerges[static_cast<int32_t>(i)] = it->second;
    }
    if (remap.empty()) return;
    for (Face& f : s.faces)
        for (int32_t& e : f.edges)
            if (auto it = remap.find(e); it != remap.end()) e = it->second;
}

uint32_t mergeCoincidentPoints(SurfaceData& s, EditDelta& delta) {
    // Points on no face stay out of the search, so a stray control point is not merged even when
    // it lies on a used one.
    std::vector<char> used(s.vertices.size(), 0);
    for (const Face& f : s.faces)
        for (int32_t c : f.corners) used[static_cast<std::size_t>(c)] = 1;
    std::vector<int32_t> order;
    for (std::size_t i = 0; i < s.vertices.size(); ++i)
        if (used[i] && s.vertices[i].exists) order.push_back(static_cast<int32_t>(i));
    auto xOf = [&](int32_t v) { return s.vertices[static_cast<std::size_t>(v)].point.x; };
    // With the points in x order, the inner loop below can stop at the first gap beyond the
    // tolerance without missing a pair. Equal x falls back to the index, which keeps the order
    // fixed.
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return xOf(a) < xOf(b) || (xOf(a) == xOf(b) && a < b); });

    std::vector<std::pair<int32_t, int32_t>> pairs;  // (survivor, merged-away)
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size() && xOf(order[j]) - xOf(order[i]) <= GRIDFORM_COINCIDENCE_TOLERANCE; ++j) {
            const int32_t a = order[i], b = order[j];
            if (coincident(s.vertices[static_cast<std::size_t>(a)].point, s.vertices[static_cast<std::size_t>(b)].point))
                pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(pairs.begin(), pairs.end());

    uint32_t merges = 0;
    // With pairs (2, 5) and (5, 7), 5 goes into 2, then the second pair's 5 is followed to 2 and 7
    // joins it as well. The lookup finds its entry because both members existed when the pairs
    // were made, so a vanished one was merged in this pass.
    for (auto [keep, gone] : pairs) {
        // Follow earlier merges so a chain of coincident points ends on one survivor.
        while (!s.vertices[static_cast<std::size_t>(keep)].exists) keep = delta.vertexMerges.at(keep);
        if (keep == gone || !s.vertices[static_cast<std::size_t>(gone)].exists) continue;
        // Two corners of one face must stay distinct: merging them would repeat a corner and could
        // leave an edge from a vertex to itself.
        const bool sharesFace =
            std::any_of(s.faces.begin(), s.faces.end(), [&](const Face& f) { return faceHas(f, keep) && faceHas(f, gone); });
        if (sharesFace || !mergeKeepsManifold(s, gone, keep)) continue;
        mergeVertex(s, gone, keep, delta);
        ++merges;
    }
    return merges;
}

// Turns the face's orientation without renumbering its corners or edges.
void reverseFace(Face& f) { f.reversed = !f.reversed; }

// Neighbouring faces agree when they run along their common edge in opposite directions. Each
// connected piece is walked breadth first, giving its faces a tentative flip relative to the
// starting face.
uint32_t orientFaces(SurfaceData& s, EditDelta& delta) {
    struct Use { std::size_t face; int dir; };
    std::vector<std::vector<Use>> uses(s.edges.size());
    for (std::size_t f = 0; f < s.faces.size(); ++f) {
        const Face& face = s.faces[f];
        for (std::size_t j = 0; j < face.edges.size(); ++j) {
            const Edge& e = s.edges[static_cast<std::size_t>(face.edges[j])];
            // Direction is measured against the edge's v0 -> v1 and negated for an already
            // reversed face, so a repeated repair starts from the present orientation.
            const int dir = face.corners[j] == e.v0 ? 1 : -1;
            uses[static_cast<std::size_t>(face.edges[j])].push_back({f, face.reversed ? -dir : dir});
        }
    }
    std::vector<int> flip(s.faces.size(), -1);
    uint32_t flips = 0;
    for (std::size_t start = 0; start < s.faces.size(); ++start) {
        if (flip[start] != -1) continue;
        std::vector<std::size_t> component{start};
        std::deque<std::size_t> queue{start};
        flip[start] = 0;
        bool orientable = true;
        while (!queue.empty()) {
            const std::size_t f = queue.front();
            queue.pop_front();
            const Face& face = s.faces[f];
            for (std::size_t j = 0; j < face.edges.size(); ++j) {
                const auto& edgeUses = uses[static_cast<std::size_t>(face.edges[j])];
                int ownDir = 0;
                for (const Use& u : edgeUses)
                    if (u.face == f) ownDir = u.dir;
                const int effective = flip[f] ? -ownDir : ownDir;
                for (const Use& u : edgeUses) {
                    if (u.face == f) continue;
                    // If this face runs the edge at +1 after its own flip, a neighbour stored at
                    // -1 is kept and one at +1 has to turn.
                    const int wanted = (u.dir == -effective) ? 0 : 1;
                    if (flip[u.face] == -1) {
                        flip[u.face] = wanted;
                        component.push_back(u.face);
                        queue.push_back(u.face);
                    } else if (flip[u.face] != wanted) {
                        // The walk goes on after a conflict so that the whole piece is marked
                        // visited; otherwise its remaining faces would be taken for a new piece.
                        orientable = false;
                    }
                }
            }
        }
        // A non-orientable piece is left as built; otherwise reverse the minority.
        std::size_t count = 0;
        for (std::size_t f : component) count += flip[f] == 1;
        // If 3 of 4 faces are marked to turn, 6 > 4 inverts the choice and the single unmarked
        // face is turned instead. At 2 of 4 nothing is inverted, so the starting face keeps its
        // orientation.
        const bool invert = orientable && count * 2 > component.size();
        for (std::size_t f : component) {
            const bool reverse = orientable && ((flip[f] == 1) != invert);
            if (!reverse) continue;
            reverseFace(s.faces[f]);
            delta.reversedFaces.push_back(static_cast<int32_t>(f));
            ++flips;
        }
    }
    std::sort(delta.reversedFaces.begin(), delta.reversedFaces.end());
    return flips;
}

}  // namespace

bool Vertex::operator==(const Vertex& o) const {
    return point.x == o.point.x && point.y == o.point.y && point.z == o.point.z && point.w == o.point.w &&
           exists == o.exists && creased == o.creased;
}

bool SurfaceData::vertexExists(int32_t v) const {
    return v >= 0 && static_cast<std::size_t>(v) < vertices.size() && vertices[static_cast<std::size_t>(v)].exists;
}

bool SurfaceData::edgeExists(int32_t e) const {
    return e >= 0 && static_cast<std::size_t>(e) < edges.size() && edges[static_cast<std::size_t>(e)].exists;
}

uint8_t constructFromSimpleMesh(SurfaceData& surface, const std::vector<gridform_ControlPoint>& points,
                                const std::vector<int32_t>& flatIndices, const std::vector<uint32_t>& faceSizes,
                                std::string& message) {
    if (surface.constructed) {
        message = "surface already built";
        return GRIDFORM_ERR_NOT_RAW;
    }
    // Empty input leaves the surface unconstructed, so it can still be built later.
    if (points.empty() || faceSizes.empty()) return GRIDFORM_NOTHING_TO_DO;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(p.w) || p.w <= 0.0) {
            message = "control point " + std::to_string(i) + " is not finite or has weight <= 0";
            return GRIDFORM_ERR_BAD_POINT;
        }
    }
    // Summing in 64 bits keeps large totals from wrapping at 32. The match with the index count is
    // what holds the slices taken below inside flatIndices.
    uint64_t total = 0;
    for (uint32_t n : faceSizes) total += n;
    if (total != flatIndices.size()) {
        message = "face sizes add up to " + std::to_string(total) + " corners, " + std::to_string(flatIndices.size()) +
                  " indices given";
        return GRIDFORM_ERR_FACE_SIZES;
    }

    SurfaceData built;
    // The final move replaces the whole surface, so the tag has to be copied over beforehand.
    built.versionTag = surface.versionTag;
    built.constructed = true;
    built.vertices.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) built.vertices[i].point = points[i];

    std::map<EdgeKey, int32_t> edgeIndex;
    std::vector<int> edgeUses;
    std::size_t offset = 0;
    for (std::size_t k = 0; k < faceSizes.size(); ++k) {
        const std::size_t n = faceSizes[k];
        const std::string where = "face " + std::to_string(k);
        if (n < 3) {
            message = where + " has " + std::to_string(n) + " corners";
            return GRIDFORM_ERR_SHORT_FACE;
        }
        Face face;
        face.corners.assign(flatIndices.begin() + static_cast<std::ptrdiff_t>(offset),
                            flatIndices.begin() + static_cast<std::ptrdiff_t>(offset + n));
        offset += n;
        for (int32_t c : face.corners)
            if (c < 0 || static_cast<std::size_t>(c) >= points.size()) {
                message = where + ": corner index " + std::to_string(c) + " outside " + std::to_string(points.size()) +
                          " control points";
                return GRIDFORM_ERR_BAD_INDEX;
            }
        std::vector<int32_t> sorted = face.corners;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            message = where + " repeats a corner";
            return GRIDFORM_ERR_REPEATED_CORNER;
        }
        for (std::size_t j = 0; j < n; ++j) {
            const int32_t a = face.corners[j], b = face.corners[(j + 1) % n];
            // Edges are numbered by first use: face 0 1 2 3 creates edges 0 to 3, then face 1 4 5
            // 2 creates 4, 5 and 6 and finds 2-1 again as edge 1.
            auto [it, fresh] = edgeIndex.emplace(keyOf(a, b), static_cast<int32_t>(built.edges.size()));
            if (fresh) {
                built.edges.push_back(Edge{a, b, true, false});
                edgeUses.push_back(0);
            }
            if (++edgeUses[static_cast<std::size_t>(it->second)] > 2) {
                message = where + ": edge " + std::to_string(a) + "-" + std::to_string(b) + " on more than two faces";
                return GRIDFORM_ERR_NON_MANIFOLD;
            }
            face.edges.push_back(it->second);
        }
        built.faces.push_back(std::move(face));
    }
    surface = std::move(built);
    return GRIDFORM_OK;
}

uint8_t creaseElements(SurfaceData& surface, int32_t kind, const std::vector<int32_t>& indices, bool full,
                       uint32_t& changes) {
    changes = 0;
    if (indices.empty()) return GRIDFORM_NOTHING_TO_DO;
    for (int32_t i : indices) {
        // A kind other than edge is looked up as a vertex.
        const bool exists = kind == GRIDFORM_KIND_EDGE ? surface.edgeExists(i) : surface.vertexExists(i);
        if (!exists) return GRIDFORM_ERR_NO_ELEMENT;
    }
    for (int32_t i : indices) {
        bool& flag = kind == GRIDFORM_KIND_EDGE ? surface.edges[static_cast<std::size_t>(i)].creased
                                                : surface.vertices[static_cast<std::size_t>(i)].creased;
        // Counting real changes means a repeated index counts once: 3 and 3 on an uncreased vertex
        // give 1. If all flags already match, the answer is still OK, with 0 changes.
        if (flag != full) {
            flag = full;
            ++changes;
        }
    }
    return GRIDFORM_OK;
}

uint32_t repairForDocument(SurfaceData& surface, EditDelta& delta) {
    if (!surface.constructed) return 0;
    // Kept as its own statement because the operands of + may be evaluated in either order, and
    // orientation needs the edges that merging has joined.
    const uint32_t merges = mergeCoincidentPoints(surface, delta);
    return merges + orientFaces(surface, delta);
}

}  // namespace gfimpl

// MeshUtil::TriangulatePolygon: ear clipping of a planar polygon whose holes are
// bridged into the outer loop.
#include <gvx/MeshUtil.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace GVX {

namespace {

struct Node {
    std::uint32_t position;  // in the caller's vertex set
    double x, y;
    int prev, next;
};

class EarClipper {
public:
    // A ring of the given nodes, in order; answers one of its nodes.
    int Ring(std::vector<Node> const& loop) {
        int const first = static_cast<int>(m_nodes.size());
        int const n = static_cast<int>(loop.size());
        for (int i = 0; i < n; ++i) {
            Node node = loop[i];
            node.prev = first + (i + n - 1) % n;
            node.next = first + (i + 1) % n;
            m_nodes.push_back(node);
        }
        return first;
    }

    // Joins the hole ring (running against the outer one) to the outer ring; false
    // when no bridge is found.
    bool EliminateHole(int hole, int outer) {
        int rightmost = hole;
        for (int p = m_nodes[hole].next; p != hole; p = m_nodes[p].next)
            if (m_nodes[p].x > m_nodes[rightmost].x) rightmost = p;
        int const bridge = FindBridge(rightmost, outer);
        if (bridge < 0) return false;
        Split(bridge, rightmost);
        return true;
    }

    // The triangles of the ring at `start`; false when it cannot be split.
    bool Clip(int start, std::vector<std::uint32_t>& out) {
        int ear = start, stop = start;
        int size = RingSize(start);
        bool filtered = false;
        while (size > 2) {
            int const prev = m_nodes[ear].prev, next = m_nodes[ear].next;
            if (IsEar(ear)) {
                out.push_back(m_nodes[prev].position);
                out.push_back(m_nodes[ear].position);
                out.push_back(m_nodes[next].position);
                Remove(ear);
                --size;
                ear = next;
                stop = next;
                filtered = false;
                continue;
            }
            ear = next;
            if (ear != stop) continue;
            // A full turn without an ear: drop repeated and straight corners once.
            if (filtered) return false;
            filtered = true;
            ear = stop = Filter(ear, size);
        }
        return true;
    }

private:
    static double Cross(Node const& a, Node const& b, Node const& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }
    static bool Same(Node const& a, Node const& b) { return a.x == b.x && a.y == b.y; }
    // Inside or on the triangle, whichever way it runs.
    static bool InTriangle(Node const& a, Node const& b, Node const& c, Node const& p) {
        double const d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
        bool const negative = d1 < 0 || d2 < 0 || d3 < 0;
        bool const positive = d1 > 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
    }
    Node const& At(int i) const { return m_nodes[i]; }

    int RingSize(int start) const {
        int n = 1;
        for (int p = At(start).next; p != start; p = At(p).next) ++n;
        return n;
    }

    void Remove(int i) {
        m_nodes[At(i).prev].next = At(i).next;
        m_nodes[At(i).next].prev = At(i).prev;
    }

    // Whether the diagonal from a towards b starts inside the polygon at a.
    bool LocallyInside(int a, int b) const {
        Node const &p = At(At(a).prev), &n = At(At(a).next), &an = At(a), &bn = At(b);
        if (Cross(p, an, n) > 0) return Cross(an, n, bn) >= 0 && Cross(p, an, bn) >= 0;
        return Cross(an, n, bn) > 0 || Cross(p, an, bn) > 0;
    }

    bool IsEar(int ear) const {
        Node const &a = At(At(ear).prev), &b = At(ear), &c = At(At(ear).next);
        if (Cross(a, b, c) <= 0) return false;
        for (int p = At(At(ear).next).next; p != At(ear).prev; p = At(p).next) {
            Node const& q = At(p);
            if (Same(q, a) || Same(q, b) || Same(q, c)) continue;
            if (InTriangle(a, b, c, q) && Cross(At(q.prev), q, At(q.next)) <= 0) return false;
        }
        return true;
    }

    // A node of the outer ring that the hole's rightmost node m sees: the ray from m
    // along +x hits an edge going up (the outer ring runs counter-clockwise); its
    // right end, or a reflex node inside the triangle of m, the hit and that end
    // that makes the smallest angle with the ray.
    int FindBridge(int m, int outer) const {
        Node const& h = At(m);
        double qx = std::numeric_limits<double>::infinity();
        int best = -1;
        int p = outer;
        do {
            Node const &a = At(p), &b = At(At(p).next);
            if (a.y <= h.y && h.y <= b.y && a.y != b.y) {
                double const x = a.x + (h.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x >= h.x && x < qx) {
                    qx = x;
                    best = a.x > b.x ? p : At(p).next;
                    if (x == h.x) return best;
                }
            }
            p = At(p).next;
        } while (p != outer);
        if (best < 0) return -1;
        Node hit = h;
        hit.x = qx;
        Node const end = At(best);
        int const stop = best;
        double tanMin = std::numeric_limits<double>::infinity();
        p = best;
        do {
            Node const& q = At(p);
            if (h.x <= q.x && q.x <= end.x && h.x != q.x && InTriangle(h, hit, end, q)) {
                double const tan = std::fabs(h.y - q.y) / (q.x - h.x);
                if (LocallyInside(p, m) && (tan < tanMin || (tan == tanMin && q.x < At(best).x))) {
                    best = p;
                    tanMin = tan;
                }
            }
            p = At(p).next;
        } while (p != stop);
        return best;
    }

    // Links a to b by two coincident diagonals: a -> b ... (b's ring) ... b' -> a' -> a's next.
    void Split(int a, int b) {
        Node a2 = At(a), b2 = At(b);
        int const ia2 = static_cast<int>(m_nodes.size());
        int const ib2 = ia2 + 1;
        int const an = At(a).next, bp = At(b).prev;
        m_nodes.push_back(a2);
        m_nodes.push_back(b2);
        m_nodes[a].next = b;
        m_nodes[b].prev = a;
        m_nodes[ia2].next = an;
        m_nodes[an].prev = ia2;
        m_nodes[ib2].next = ia2;
        m_nodes[ia2].prev = ib2;
        m_nodes[bp].next = ib2;
        m_nodes[ib2].prev = bp;
    }

    // Drops nodes that repeat their successor or lie straight between their
    // neighbours; answers a remaining node and updates the size.
    int Filter(int start, int& size) {
        int p = start;
        int untouched = 0;
        while (size > 2 && untouched < size) {
            int const next = At(p).next;
            if (Same(At(p), At(next)) || Cross(At(At(p).prev), At(p), At(next)) == 0) {
                int const prev = At(p).prev;
                Remove(p);
                --size;
                p = prev;
                untouched = 0;
                continue;
            }
            p = next;
            ++untouched;
        }
        return p;
    }

    std::vector<Node> m_nodes;
};

double SignedArea(std::vector<Node> const& loop) {
    double a = 0;
    for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
        Node const &p = loop[i], &q = loop[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

}  // namespace

bool MeshUtil::TriangulatePolygon(VertexSet const& vertices, VertexIndexSet const& loopVertices,
                                  VertexIndexSet const& loopSizes,
                                  [[maybe_unused]] IPolygonMesh::PolygonMeshOrientationEnum orientation,
                                  VertexIndexSet& triangles) {
    triangles.Clear();
    if (loopSizes.IsEmpty()) return false;
    std::size_t total = 0;
    for (std::size_t l = 0; l < loopSizes.Size(); ++l) total += loopSizes[l];
    if (total > loopVertices.Size()) return false;
    for (std::size_t k = 0; k < total; ++k)
        if (loopVertices[k] >= vertices.Size()) return false;
    std::size_t const outerSize = loopSizes[0];
    if (outerSize < 3) return false;

    // The plane of the outer loop (Newell's normal) and a basis in it, so that the
    // outer loop runs counter-clockwise in the plane's coordinates.
    double nx = 0, ny = 0, nz = 0;
    for (std::size_t k = 0; k < outerSize; ++k) {
        PolygonVertex const p = vertices[loopVertices[k]];
        PolygonVertex const q = vertices[loopVertices[(k + 1) % outerSize]];
        nx += (p.Y() - q.Y()) * (p.Z() + q.Z());
        ny += (p.Z() - q.Z()) * (p.X() + q.X());
        nz += (p.X() - q.X()) * (p.Y() + q.Y());
    }
    double const len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(len > 0)) return false;
    nx /= len, ny /= len, nz /= len;
    // u: perpendicular to the normal, along the axis the normal leans on least.
    double ux = 0, uy = 0, uz = 0;
    if (std::fabs(nx) <= std::fabs(ny) && std::fabs(nx) <= std::fabs(nz)) {
        uy = -nz, uz = ny;
    } else if (std::fabs(ny) <= std::fabs(nz)) {
        ux = nz, uz = -nx;
    } else {
        ux = -ny, uy = nx;
    }
    double const ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= ul, uy /= ul, uz /= ul;
    double const vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;

    auto project = [&](std::size_t k) {
        std::uint32_t const at = loopVertices[k];
        PolygonVertex const p = vertices[at];
        return Node{at, p.X() * ux + p.Y() * uy + p.Z() * uz, p.X() * vx + p.Y() * vy + p.Z() * vz, 0, 0};
    };

    EarClipper clipper;
    std::vector<Node> loop;
    for (std::size_t k = 0; k < outerSize; ++k) loop.push_back(project(k));
    if (!(SignedArea(loop) > 0)) return false;
    int const outer = clipper.Ring(loop);

    // Holes run clockwise, and are bridged rightmost first.
    std::vector<std::pair<double, int>> holes;
    std::size_t first = outerSize;
    for (std::size_t l = 1; l < loopSizes.Size(); ++l) {
        std::size_t const n = loopSizes[l];
        loop.clear();
        for (std::size_t k = first; k < first + n; ++k) loop.push_back(project(k));
        first += n;
        if (n < 3) continue;
        if (SignedArea(loop) > 0) std::reverse(loop.begin(), loop.end());
        double right = loop.front().x;
        for (Node const& node : loop) right = std::max(right, node.x);
        holes.emplace_back(right, clipper.Ring(loop));
    }
    std::stable_sort(holes.begin(), holes.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
    for (auto const& hole : holes)
        if (!clipper.EliminateHole(hole.second, outer)) return false;

    std::vector<std::uint32_t> out;
    if (!clipper.Clip(outer, out)) return false;
    for (std::uint32_t i : out) triangles.Append(i);
    return true;
}

}  // namespace GVX

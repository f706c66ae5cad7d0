// GVXPolyline: points and tangents, closure, planarity, self-intersection, transform.
#include <gvxkrv/GVXPolyline.h>

#include <vector>

#include <gvx/MathUtil.h>
#include <gvx/Matrix3d.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/geometry.h>
#include <krv/intersect.h>
#include <krv/values.h>

#include "curves/CheckedIndex.h"

namespace GVX {

class GVXPolylineImpl {
public:
    std::vector<GVXPoint> points;
    std::vector<GVXVector> tangents;
    bool closed = false;
};

namespace {

bool SameCoordinates(GVXPoint const& a, GVXPoint const& b) {
    double tol = MathUtil::kLINEARTOLERANCE;
    return MathUtil::IsEqual(a.x, b.x, tol) && MathUtil::IsEqual(a.y, b.y, tol) && MathUtil::IsEqual(a.z, b.z, tol);
}

// The temporary kernel segment from a to b (null when they coincide).
std::unique_ptr<straight, void (*)(straight*)> SegmentBetween(GVXPoint const& a, GVXPoint const& b) {
    auto release = [](straight* s) {
        if (s) KRV::curve_xs::destroy(s).set_checked();
    };
    straight* s = KRV::straight_xs::make(a.ToKRV(), b.ToKRV());
    if (s) {
        KRV::vector d = b.ToKRV() - a.ToKRV();
        KRV::curve_xs(s).limit(KRV::interval(0.0, d.len())).set_checked();
    }
    return {s, release};
}

bool SegmentsMeet(straight const* a, straight const* b) {
    ZKI_ICC icc(a, b);
    icc.compute().set_checked();
    return icc.get_intersections() > 0;
}

}  // namespace

GVXPolyline::GVXPolyline() : m_impl(std::make_unique<GVXPolylineImpl>()) {}

GVXPolyline::GVXPolyline(std::vector<GVXPoint>&& points) : GVXPolyline() { m_impl->points = std::move(points); }

GVXPolyline::GVXPolyline(std::vector<GVXPoint>&& points, std::vector<GVXVector>&& tangents) : GVXPolyline() {
    m_impl->points = std::move(points);
    m_impl->tangents = std::move(tangents);
}

GVXPolyline::GVXPolyline(GVXPolyline const& other)
    : GVXCurve(other), m_impl(std::make_unique<GVXPolylineImpl>(*other.m_impl)) {}

GVXPolyline& GVXPolyline::operator=(GVXPolyline const& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXPolyline::~GVXPolyline() = default;

int GVXPolyline::NumberOfPoints() const { return static_cast<int>(m_impl->points.size()); }
GVXPoint GVXPolyline::PointAt(int i) const { return CheckedAt(m_impl->points, i); }
bool GVXPolyline::HasTangents() const { return !m_impl->tangents.empty(); }
GVXVector GVXPolyline::TangentAt(int i) const { return CheckedAt(m_impl->tangents, i); }
void GVXPolyline::SetTangents(std::vector<GVXVector>& tangents) { m_impl->tangents = tangents; }
void GVXPolyline::SetClosed(bool closed) { m_impl->closed = closed; }

GVXCurve* GVXPolyline::Clone() const { return IsValid() ? new GVXPolyline(*this) : nullptr; }

void GVXPolyline::ParameterRange(double& t0, double& t1) const {
    t0 = 0.0;
    t1 = 0.0;
}

bool GVXPolyline::Closed() const {
    auto const& p = m_impl->points;
    std::size_t n = p.size();
    if (n < 4) return false;
    if (!SameCoordinates(p.front(), p.back())) return false;
    for (std::size_t i = 2; i + 2 <= n; ++i)
        if (!SameCoordinates(p[i], p.front())) return true;
    return false;  // an out-and-back path
}

bool GVXPolyline::Periodic() const { return false; }
bool GVXPolyline::IsValid() const { return m_impl->points.size() >= 2; }

GVXPoint GVXPolyline::StartPoint() const { return CheckedAt(m_impl->points, 0); }
GVXPoint GVXPolyline::EndPoint() const { return CheckedAt(m_impl->points, NumberOfPoints() - 1); }

bool GVXPolyline::IsSelfIntersect() const {
    auto const& p = m_impl->points;
    int n = NumberOfPoints();
    if (n < 3) return false;
    // Every segment of non-zero length, the closing one of a closed polyline too.
    // Neighbours share a point and are never compared; a repeated point does not
    // separate two segments (they stay neighbours), and the closing segment of a
    // closed polyline neighbours the first.
    using Segment = decltype(SegmentBetween(p[0], p[1]));
    std::vector<Segment> segments;
    for (int i = 0; i + 1 < n; ++i)
        if (auto s = SegmentBetween(p[i], p[i + 1])) segments.push_back(std::move(s));
    std::size_t m = segments.size();
    bool closed = Closed();
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 2; j < m; ++j) {
            if (closed && i == 0 && j == m - 1) continue;
            if (SegmentsMeet(segments[i].get(), segments[j].get())) return true;
        }
    return false;
}

bool GVXPolyline::IsPlanar(Matrix3d& frame) const {
    auto const& pts = m_impl->points;
    std::size_t n = pts.size();
    if (n < 2) return false;
    double resabs = KRV::get_resabs();
    double tol = MathUtil::kLINEARTOLERANCE;
    KRV::position p0 = pts[0].ToKRV();
    KRV::vector d = KRV::normalise(pts[1].ToKRV() - p0);
    if (n == 2 && d.is_zero(resabs)) return false;
    bool collinear = n == 2;
    bool found = !d.is_zero(resabs);
    std::size_t off = 0;  // index of the first point off the line, 0 for none
    for (std::size_t k = 2; k < n; ++k) {
        KRV::vector v = pts[k].ToKRV() - p0;
        if (!found) {
            d = KRV::normalise(v);
            if (!d.is_zero(resabs)) {
                found = true;
                continue;
            }
        }
        if (v.is_zero(resabs)) continue;
        // Along the line either way: a point behind p0 is on it too.
        collinear = KRV::biparallel(d, v, tol);
        if (!collinear) {
            off = k;
            break;
        }
    }
    KRV::vector normal;
    if (off == 0) {
        if (!collinear) return false;  // nothing compared: the points coincide with p0
        KRV::vector w = MathUtil::IsEqual(d.x(), 0.0, tol) && MathUtil::IsEqual(d.y(), 0.0, tol)
                            ? KRV::vector(0.0, -d.z(), d.y())
                            : KRV::vector(d.y(), -d.x(), 0.0);
        normal = KRV::normalise(d * w);
    } else {
        normal = KRV::normalise(d * (pts[off].ToKRV() - p0));
        // Three points not on one line are always planar; every later segment
        // must stay in their plane.
        for (std::size_t j = off + 1; j < n; ++j) {
            KRV::vector s = pts[j].ToKRV() - pts[j - 1].ToKRV();
            if (s.is_zero(resabs)) continue;
            if (!MathUtil::IsEqual(s % normal, 0.0, tol)) return false;
        }
    }
    KRV::vector y = KRV::normalise(normal * d);
    // Rows are the frame's axes (row-vector convention): local x -> d, z -> normal.
    KRV::transf placement(KRV::matrix(d, y, normal), p0 - KRV::position(), 1.0, false, false, false);
    frame.SetTransf(KRVUtil::ConvertKRVTransfToGVXTransf(placement));
    return true;
}

void GVXPolyline::ApplyTransform(Matrix3d const& m) {
    if (m_impl->points.size() < 2) return;
    KRV::transf t;
    KRVUtil::KRVTransf(m, t);
    for (GVXPoint& p : m_impl->points) {
        KRV::position q = p.ToKRV();
        q *= t;
        p = GVXPoint(q);
    }
    for (GVXVector& v : m_impl->tangents) {
        KRV::vector w = v.ToKRV();
        w *= t;
        v = GVXVector(w);
    }
}

}  // namespace GVX

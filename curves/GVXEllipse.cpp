// GVXEllipse: kernel ellipse, full or limited to an arc; axes, ratio, range and ends.
#include <gvxkrv/GVXEllipse.h>

#include <gvx/MathUtil.h>

#include "curves/OwnedKernelCurve.h"

namespace GVX {

// Builds a kernel ellipse from one of several sets of inputs and answers geometric queries from
// that entity. Each constructor starts from an empty holder and then fills it; those that describe
// an arc build the whole ellipse first and narrow it through Limit. While the holder is empty the
// object counts as invalid, and the getters return default values instead of asking the kernel.
// The data interface of the ellipse reads through these same getters.
class GVXEllipseImpl {
public:
    OwnedKernelCurve ellipse;

    KRV::ellipse_const_xs Ellipse() const { return KRV::ellipse_const_xs(ellipse.get()); }
    void Limit(double t0, double t1) {
        if (ellipse) KRV::curve_xs(ellipse.get()).limit(KRV::interval(t0, t1)).set_checked();
    }
};

namespace {
KRV::unit_vector Unit(GVXVector const& v) { return KRV::unit_vector(v.x, v.y, v.z); }
}  // namespace

GVXEllipse::GVXEllipse() : m_impl(std::make_unique<GVXEllipseImpl>()) {}

GVXEllipse::GVXEllipse(GVXPoint const& p1, GVXPoint const& p2, GVXPoint const& p3) : GVXEllipse() {
    m_impl->ellipse.Reset(KRV::ellipse_xs::make(p1.ToKRV(), p2.ToKRV(), p3.ToKRV()));
}

GVXEllipse::GVXEllipse(GVXPoint const& centre, GVXVector const& normal, GVXVector const& majorAxis, double ratio)
    : GVXEllipse() {
    m_impl->ellipse.Reset(KRV::ellipse_xs::make(centre.ToKRV(), Unit(normal), majorAxis.ToKRV(), ratio));
}

GVXEllipse::GVXEllipse(GVXPoint const& centre, GVXVector const& normal, GVXVector const& majorAxis, double ratio,
                       GVXPoint const& start, GVXPoint const& end)
    : GVXEllipse(centre, normal, majorAxis, ratio) {
    // Without an ellipse there is nothing to measure parameters on, so the object stays invalid
    // and the end points are ignored.
    if (!m_impl->ellipse) return;
    KRV::curve_const_xs xs(m_impl->ellipse.get());
    double t0 = 0.0;
    double t1 = 0.0;
    xs.param(start.ToKRV(), t0);
    xs.param(end.ToKRV(), t1);
    // Coinciding ends describe the closed ellipse, not an arc of no length.
    if (MathUtil::IsEqual(t0, t1, MathUtil::kPARAMTOLERANCE)) return;
    // The interval has to run upwards, so an arc that passes the seam gets its end moved on: with
    // a period of 2π, ends at 5.5 and 0.5 become 5.5 to about 6.78. The length must be read before
    // Limit, while the range still covers the whole ellipse.
    if (t0 > t1) t1 += xs.param_range().length();  // one period
    m_impl->Limit(t0, t1);
}

GVXEllipse::GVXEllipse(GVXPoint const& centre, GVXVector const& normal, GVXVector const& majorAxis, double ratio,
                       double t0, double t1)
    : GVXEllipse(centre, normal, majorAxis, ratio) {
    // Parameters in falling order are swapped, not wrapped: 3 and 1 give the arc from 1 to 3. This
    // differs from the constructor with end points, which would add a period.
    if (MathUtil::IsLessThan(t0, t1, MathUtil::kZEROTOLERANCE))
        m_impl->Limit(t0, t1);
    else
        m_impl->Limit(t1, t0);
}

GVXEllipse::GVXEllipse(GVXPoint const& centre, GVXVector const& normal, double value, GVXPoint const& p1,
                       GVXPoint const& p2)
    : GVXEllipse() {
    m_impl->ellipse.Reset(KRV::ellipse_xs::make(centre.ToKRV(), Unit(normal), value, p1.ToKRV(), p2.ToKRV()));
}

GVXEllipse::GVXEllipse(GVXEllipse const& other)
    : GVXCurve(other), m_impl(std::make_unique<GVXEllipseImpl>(*other.m_impl)) {}

GVXEllipse& GVXEllipse::operator=(GVXEllipse const& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXEllipse::~GVXEllipse() = default;

GVXPoint GVXEllipse::Center() const { return IsValid() ? GVXPoint(m_impl->Ellipse().get_centre()) : GVXPoint(); }
GVXVector GVXEllipse::CenterAxis() const {
    return IsValid() ? GVXVector(m_impl->Ellipse().get_normal()) : GVXVector();
}
GVXVector GVXEllipse::MajorAxis() const {
    return IsValid() ? GVXVector(m_impl->Ellipse().get_major_axis()) : GVXVector();
}
double GVXEllipse::EllipticRatio() const { return IsValid() ? m_impl->Ellipse().get_radius_ratio() : 1.0; }

// The caller receives a new object and must delete it; an invalid ellipse gives null.
GVXCurve* GVXEllipse::Clone() const { return IsValid() ? new GVXEllipse(*this) : nullptr; }

void GVXEllipse::ParameterRange(double& t0, double& t1) const {
    // Without a finite range one full turn is reported, 0 to 2π.
    if (!m_impl->ellipse.FiniteRange(t0, t1)) {
        t0 = 0.0;
        t1 = 2.0 * MathUtil::kPI;
    }
}

bool GVXEllipse::Closed() const { return IsValid() && m_impl->Ellipse().closed(); }
bool GVXEllipse::Periodic() const { return IsValid() && m_impl->Ellipse().periodic(); }
bool GVXEllipse::IsValid() const { return static_cast<bool>(m_impl->ellipse); }

GVXPoint GVXEllipse::StartPoint() const {
    if (!IsValid()) return {};
    double t0 = 0.0, t1 = 2.0 * MathUtil::kPI;
    m_impl->ellipse.FiniteRange(t0, t1);
    // An arc limited to 1 to 3 starts at the point for 1, and EndPoint evaluates 3.
    return GVXPoint(m_impl->ellipse.PointAt(t0));
}

GVXPoint GVXEllipse::EndPoint() const {
    if (!IsValid()) return {};
    double t0 = 0.0, t1 = 2.0 * MathUtil::kPI;
    m_impl->ellipse.FiniteRange(t0, t1);
    return GVXPoint(m_impl->ellipse.PointAt(t1));
}

void GVXEllipse::ApplyTransform(Matrix3d const& m) { m_impl->ellipse.ApplyTransform(m); }

}  // namespace GVX

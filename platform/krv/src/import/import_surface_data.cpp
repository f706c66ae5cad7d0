// The kernel's own answers of the surface kind interfaces (krv/import_surface_data.h).
#include <cmath>

#include "krv/import_data.h"

using errCode = EntityDataInterface::errCode;

namespace {

// A unit vector normal to n: the x axis projected, else the y axis.
bool normal_to(double nx, double ny, double nz, double& x, double& y, double& z) {
    double const len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Turns away a zero-length vector, and NaN as well because the comparison is negated.
    if (!(len > 1e-12)) return false;
    nx /= len;
    ny /= len;
    nz /= len;
    double ax = 1.0, ay = 0.0, az = 0.0;
    // Keeps the projection well away from zero length. With |nx| up to 0.9 the projected x axis is
    // at least about 0.43 long; beyond that |ny| is below 0.44, so the projected y axis is at
    // least 0.9 long. The division by l below relies on this.
    if (std::fabs(nx) > 0.9) {
        ax = 0.0;
        ay = 1.0;
    }
    // Example: n = (0.6, 0, 0.8) gives d = 0.6 and the projection (0.64, 0, -0.48) of length 0.8,
    // which normalizes to (0.8, 0, -0.6).
    double const d = ax * nx + ay * ny + az * nz;
    x = ax - d * nx;
    y = ay - d * ny;
    z = az - d * nz;
    double const l = std::sqrt(x * x + y * y + z * z);
    x /= l;
    y /= l;
    z /= l;
    return true;
}

}  // namespace

// Derived from the normal alone, so equal normals give equal axes. The normal need not be of unit
// length, but a degenerate one makes this fail with the outputs unwritten.
errCode PlaneDataInterface::UAxis(double& x, double& y, double& z) const {
    double nx = 0.0, ny = 0.0, nz = 0.0;
    if (Normal(nx, ny, nz) != success || !normal_to(nx, ny, nz, x, y, z)) return failure;
    return success;
}

errCode PlaneDataInterface::IsClosed(bool& u, bool& v) const {
    u = v = false;
    return success;
}

errCode PlaneDataInterface::IsPeriodic(bool& u, bool& v) const {
    u = v = false;
    return success;
}

// Perpendicular to the default pole direction, so the two defaults form a valid frame together.
errCode SphereDataInterface::OriginDir(double& x, double& y, double& z) const {
    x = 1.0;
    y = z = 0.0;
    return success;
}

errCode SphereDataInterface::PoleDir(double& x, double& y, double& z) const {
    x = y = 0.0;
    z = 1.0;
    return success;
}

// Any direction normal to the axis can serve as origin, so it is derived as for the plane's u
// axis.
errCode TorusDataInterface::OriginDir(double& x, double& y, double& z) const {
    double nx = 0.0, ny = 0.0, nz = 0.0;
    if (CenterAxis(nx, ny, nz) != success || !normal_to(nx, ny, nz, x, y, z)) return failure;
    return success;
}

// No adjustment by default: the plain degrees are passed on. If VDegree fails, u may already have
// been written.
errCode SplineDataInterface::AdjustedDegree(int& u, int& v) const {
    if (UDegree(u) != success || VDegree(v) != success) return failure;
    return success;
}

errCode SplineDataInterface::TrimmingRange(double&, double&, double&, double&) const { return not_provided; }

// A zero flag says that the surface is not ruled to a point; the coordinates stay unwritten.
errCode RuledSurfDataInterface::RuledSurfToPoint(int& to_point, double&, double&, double&) const {
    to_point = 0;
    return success;
}

errCode RuledSurfDataInterface::RuledDirectionExtension(double& before, double& after) const {
    before = after = 0.0;
    return success;
}

errCode ExtrudeSurfDataInterface::EndOfExtrusion(double&, double&, double&) const { return not_provided; }

// The pointer is cleared even though nothing is provided, but the bool is left as the caller had
// it.
errCode BlendSurfaceDataInterface::Evaluator(EvaluatedSurfaceDataInterface*& surface, bool&) const {
    surface = nullptr;
    return not_provided;
}

errCode BlendSurfaceDataInterface::ConstantRadius(double&) const { return not_provided; }

errCode BlendSurfaceDataInterface::SpineCurve(CurveDataInterface*& curve) const {
    curve = nullptr;
    return not_provided;
}

errCode BlendSurfaceDataInterface::SpringCurves(CurveDataInterface*& first, CurveDataInterface*& second) const {
    first = second = nullptr;
    return not_provided;
}

errCode BlendSurfaceDataInterface::SupportingSurfaces(SurfaceDataInterface*& first, SurfaceDataInterface*& second) const {
    first = second = nullptr;
    return not_provided;
}

errCode EvaluatedSurfaceDataInterface::Degree(int& u, int& v) const {
    u = v = 3;
    return success;
}

errCode PlaneToCylinderDeformedSurfaceDataInterface::StartPointOnProgenitor(double&, double&, double&) const {
    return not_provided;
}

errCode PlaneToCylinderDeformedSurfaceDataInterface::EndPointOnProgenitor(double&, double&, double&) const {
    return not_provided;
}

errCode PlaneToCylinderDeformedSurfaceDataInterface::GetDiscontinuityInfo(int, int, int, double*, double*) {
    return not_provided;
}

// Zero counts with success mean no discontinuities to fetch, which fits the array form above
// answering not_provided.
errCode PlaneToCylinderDeformedSurfaceDataInterface::GetDiscontinuityInfo(int, int& u_count, int& v_count) {
    u_count = v_count = 0;
    return success;
}

// The count is zeroed so that a caller does not take the untouched buffer for results.
errCode PlaneToCylinderDeformedSurfaceDataInterface::Evaluate(double, double, int, int, int& count, double*) const {
    count = 0;
    return not_provided;
}

#pragma once
// The importer's surface kind interfaces: plane, cone, sphere, torus, spline, power
// basis, surface of revolution, ruled, extrusion, blend, offset, subsetted,
// transformed, evaluated and plane-to-cylinder deformed. Included by krv/import_data.h;
// the kernel's own answers are in src/import/import_surface_data.cpp.
//
// Meanings the importer gives the values (platform's choice; kernel parameters as in
// krv/geometry.h):
// - plane: Center the point at (0, 0), Normal, UAxis the u derivative (any length).
// - cone: Center the centre of the base ellipse, CenterAxis, MajorAxis (length: the
//   major radius), EllipticRatio minor/major in (0, 1], ConeAngle the signed half angle
//   (negative: narrowing along the axis; 0: a cylinder).
// - sphere: Radius, Center, OriginDir towards (0, 0), PoleDir towards u = pi/2.
// - torus: Center, CenterAxis, MajorRadius, MinorRadius, OriginDir towards (0, 0).
// - spline: as the NURBS curve of krv/import_data.h per direction; ControlPoint(i, j)
//   is the point of u index i and v index j.
// - power basis: patch (i, j) spans [Knot_U i, Knot_U i+1] x [Knot_V j, Knot_V j+1];
//   its point is sum over k <= du, l <= dv of Coefficient(i, j, k, l) (u - Knot_U i)^k
//   (v - Knot_V j)^l, with (du, dv) its Patch_Degree. Patches must meet.
// - surface of revolution: the profile Curve (over its finite range, parameter v)
//   revolved once about the axis through Center along CenterAxis (angle u).
// - ruled: the straight lines from the first curve to the second (or to the point
//   when RuledSurfToPoint answers 1): u along the curves, v in [0, 1] from the first
//   to the second, widened by RuledDirectionExtension (before, after) to
//   [-before, 1 + after]. IsFirstCurveReversed non-zero: the first curve runs against
//   the second.
// - extrusion: Curve(u) + v ExtrusionVector for v in ExtrusionRange.
// - blend: imported as its Evaluator surface (the only form the importer builds).
// - offset: the base Surface moved by OffsetDist along its kernel normal.
// - subsetted: the base Surface limited to this interface's ParameterRange (base
//   parameters), then reversed in u and v as asked.
// - transformed: the Surface moved by Transform (not_provided: the identity).
// - evaluated and deformed: Evaluate(u, v, derivatives, quadrant, count, values)
//   writes the point and, for derivatives 1, du and dv, for 2 also duu, duv and dvv
//   (3 doubles each) and the levels evaluated in count; quadrant as in
//   krv/geometry.h. GetDiscontinuityInfo(order, u count, v count) tells how many
//   discontinuities of that order lie in each direction; the five-argument form
//   writes them (order, u count, v count, u values, v values). The importer fits a
//   B-spline to the evaluator over the finite ParameterRange within the point
//   tolerance, keeping the parameters.

#include "krv/import_data.h"

class CurveDataInterface;

class PlaneDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    virtual errCode Normal(double& x, double& y, double& z) const = 0;
    // kernel: a unit vector normal to Normal() (the x axis projected, else the y
    // axis), success; failure when Normal fails or is zero.
    virtual errCode UAxis(double& x, double& y, double& z) const;
    // kernel: a plane is neither closed nor periodic: false, false with success.
    errCode IsClosed(bool& u, bool& v) const override;
    errCode IsPeriodic(bool& u, bool& v) const override;
};

class ConeDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    virtual errCode CenterAxis(double& x, double& y, double& z) const = 0;
    virtual errCode MajorAxis(double& x, double& y, double& z) const = 0;
    virtual errCode EllipticRatio(double& ratio) const = 0;
    virtual errCode ConeAngle(double& angle) const = 0;
};

class SphereDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Radius(double& radius) const = 0;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    // kernel: (1, 0, 0) and (0, 0, 1) with success.
    virtual errCode OriginDir(double& x, double& y, double& z) const;
    virtual errCode PoleDir(double& x, double& y, double& z) const;
};

class TorusDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    virtual errCode CenterAxis(double& x, double& y, double& z) const = 0;
    virtual errCode MajorRadius(double& radius) const = 0;
    virtual errCode MinorRadius(double& radius) const = 0;
    // kernel: a unit vector normal to CenterAxis() (as PlaneDataInterface::UAxis).
    virtual errCode OriginDir(double& x, double& y, double& z) const;
};

class SplineDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode UDegree(int& degree) const = 0;
    virtual errCode VDegree(int& degree) const = 0;
    virtual errCode NumberOfUKnots(int& count) const = 0;
    virtual errCode NumberOfVKnots(int& count) const = 0;
    virtual errCode NumberOfUControlPts(int& count) const = 0;
    virtual errCode NumberOfVControlPts(int& count) const = 0;
    virtual errCode IsRational(bool& rational) const = 0;
    virtual errCode UKnot(int i, double& value) const = 0;
    virtual errCode VKnot(int i, double& value) const = 0;
    virtual errCode ControlPoint(int i, int j, double& x, double& y, double& z, double& w) const = 0;
    virtual errCode KnotTolerance(double& tolerance) const = 0;
    // kernel: the degrees of this interface (UDegree, VDegree).
    virtual errCode AdjustedDegree(int& u, int& v) const;
    // kernel: not_provided, nothing written (no trimming).
    virtual errCode TrimmingRange(double& u0, double& u1, double& v0, double& v1) const;
};

class PowerBasisSurfaceDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode NumberOfKnots_U(int& count) const = 0;
    virtual errCode NumberOfKnots_V(int& count) const = 0;
    virtual errCode Knot_U(int i, double& value) const = 0;
    virtual errCode Knot_V(int i, double& value) const = 0;
    virtual errCode Patch_Degree(int i, int j, int& u_degree, int& v_degree) const = 0;
    virtual errCode Coefficient(int i, int j, int k, int l, double& x, double& y, double& z) const = 0;
};

class SurfOfRevDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Curve(CurveDataInterface*& curve) const = 0;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    virtual errCode CenterAxis(double& x, double& y, double& z) const = 0;
};

class RuledSurfDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    // kernel: 0 (ruled between two curves), nothing else written, success.
    virtual errCode RuledSurfToPoint(int& to_point, double& x, double& y, double& z) const;
    virtual errCode FirstCurve(CurveDataInterface*& curve) const = 0;
    virtual errCode SecondCurve(CurveDataInterface*& curve) const = 0;
    virtual char IsFirstCurveReversed() const = 0;
    // kernel: no extension (0, 0) with success.
    virtual errCode RuledDirectionExtension(double& before, double& after) const;
};

class ExtrudeSurfDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Curve(CurveDataInterface*& curve) const = 0;
    virtual errCode ExtrusionVector(double& x, double& y, double& z) const = 0;
    virtual errCode ExtrusionRange(double& start, double& end) const = 0;
    // kernel: not_provided, nothing written (the importer needs it not).
    virtual errCode EndOfExtrusion(double& x, double& y, double& z) const;
};

class EvaluatedSurfaceDataInterface;

class BlendSurfaceDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    // kernel (all five): not_provided, pointers null, values untouched.
    virtual errCode Evaluator(EvaluatedSurfaceDataInterface*& surface, bool& flag) const;
    virtual errCode ConstantRadius(double& radius) const;
    virtual errCode SpineCurve(CurveDataInterface*& curve) const;
    virtual errCode SpringCurves(CurveDataInterface*& first, CurveDataInterface*& second) const;
    virtual errCode SupportingSurfaces(SurfaceDataInterface*& first, SurfaceDataInterface*& second) const;
};

class OffsetSurfaceDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Surface(SurfaceDataInterface*& surface) const = 0;
    virtual errCode OffsetDist(double& distance) const = 0;
};

class SubsettedSurfDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Surface(SurfaceDataInterface*& surface) const = 0;
    virtual errCode IsUReversed(bool& reversed) const = 0;
    virtual errCode IsVReversed(bool& reversed) const = 0;
};

class TransformedSurfaceDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Surface(SurfaceDataInterface*& surface) const = 0;
    // Untouched unless success; not_provided means the identity.
    virtual errCode Transform(KRV::transf& transform) const = 0;
};

class EvaluatedSurfaceDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    // kernel: 3, 3 with success.
    virtual errCode Degree(int& u, int& v) const;
    virtual errCode GetDiscontinuityInfo(int order, int u_count, int v_count, double* u_values, double* v_values) = 0;
    virtual errCode GetDiscontinuityInfo(int order, int& u_count, int& v_count) = 0;
    virtual errCode Evaluate(double u, double v, int derivatives, int quadrant, int& count, double* values) const = 0;
};

// A plane (the base surface) bent round a cylinder of radius 1 / InverseCylinderRadius
// between two affine maps (3 x 4 elements, row major).
class PlaneToCylinderDeformedSurfaceDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    virtual errCode Surface(SurfaceDataInterface*& surface) const = 0;
    virtual errCode PreMatrixElement(int i, double& value) const = 0;
    virtual errCode PostMatrixElement(int i, double& value) const = 0;
    virtual errCode InverseCylinderRadius(double& value) const = 0;
    // kernel (these five): not_provided, nothing written; the discontinuity counts 0.
    virtual errCode StartPointOnProgenitor(double& x, double& y, double& z) const;
    virtual errCode EndPointOnProgenitor(double& x, double& y, double& z) const;
    virtual errCode EvaluatorProvided(bool& provided) const = 0;
    virtual errCode GetDiscontinuityInfo(int order, int u_count, int v_count, double* u_values, double* v_values);
    virtual errCode GetDiscontinuityInfo(int order, int& u_count, int& v_count);
    virtual errCode Evaluate(double u, double v, int derivatives, int quadrant, int& count, double* values) const;
};

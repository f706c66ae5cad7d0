#pragma once
// The kernel importer's data interfaces: EntityDataInterface, CurveDataInterface,
// SurfaceDataInterface and the curve kind interfaces (straight, ellipse, conic,
// polyline, power basis, NURBS, helix, composite, offset, transformed, subsetted,
// evaluated, intersection curve); the surface kinds are in krv/import_surface_data.h,
// the topology in krv/import_topology_data.h. Hosts implement them; the importer (krv/import.h)
// pulls a curve through them. Implemented in src/import/import_data.cpp.
//
// Every question answers an errCode: 0 success, 1 failure, 2 unbounded or degenerate
// range, 3 and 4 passed on as given, 5 value not provided (the importer then uses its
// own default). The operations that the kernel implements itself (marked "kernel:")
// are the answers an implementation may fall back on; they are plain virtual
// functions, so an implementation calls them qualified (CurveDataInterface::IsClosed).
//
// Meanings the importer gives the values (platform's choice):
// - ellipse: centre, unit normal (CenterAxis), major axis with the major radius as
//   length, ratio minor/major in (0, 1]; parameter: the angle from the major axis.
// - conic: type 0 ellipse (as the ellipse above), 1 parabola (centre the vertex, major
//   axis along the axis of symmetry with the focal length as length; parameter t gives
//   vertex + t^2/(4f) axis + t minor-direction), 2 hyperbola (major radius |major axis|,
//   minor radius ratio * major; parameter t gives centre + cosh t major + sinh t minor),
//   3 circle (as an ellipse of ratio 1). The minor direction is normal x major.
// - polyline: points 0 .. n-1; point i at parameter i.
// - power basis: segment s runs over [knot s, knot s+1]; its point at t is
//   sum_i coefficient(s, i) * (t - knot s)^i. Segments must meet (C0 at least).
// - NURBS: flat knot vector of NumberOfControlPts + Degree + 1 values; control points
//   in Cartesian coordinates with their weight beside them (ignored unless rational).
// - helix: parameter t is the turning angle; point = centre + (t / 2pi) pitch +
//   (r + taper t / 2pi) (cos t X + sin t Y), with r = |radial|, X = radial / r, Y =
//   direction x X (direction made unit, right-handed turn about it).
// - composite: components in order; each may be negated and limited to its range.
// - offset: the base curve moved by the distance along tangent x plane normal.
// - subsetted: the base curve limited to the subsetted curve's ParameterRange, reversed
//   when OpposeBaseCurveSense answers true.
// - evaluated: Evaluate(t, n, side, count, values) writes the point and n (at most 3)
//   derivatives to values (3 doubles each) and the number of derivatives in count;
//   side 0 above the parameter, 1 below, 2 either. GetDiscontinuityInfo(order, count)
//   tells how many discontinuities of that order exist, GetDiscontinuityInfo(order,
//   count, values) writes them.
// - intersection curve: the model-space curve is imported; the parameter-space curves
//   lie in the (u, v) plane of their owning surfaces as (u, v, 0).

#include "krv/containers.h"
#include "krv/values.h"

class SurfaceDataInterface;

class EntityDataInterface {
public:
    enum errCode : int {
        success = 0,
        failure = 1,
        unbounded_or_degenerate = 2,
        code_3 = 3,
        code_4 = 4,
        not_provided = 5,
    };

    // Size of the buffers that the char* form of GetEntityId fills, terminator included.
    static constexpr int entity_id_buffer_size = 256;

    explicit EntityDataInterface(EntityDataInterface const* owner);
    // The six indexed kinds (lump, shell, wire, face, loop, coedge) keep their position
    // in the owner's list.
    EntityDataInterface(EntityDataInterface const* owner, int index);
    virtual ~EntityDataInterface();

    EntityDataInterface(EntityDataInterface const&) = delete;
    EntityDataInterface& operator=(EntityDataInterface const&) = delete;

    // kernel: id empty, name "unnamed entity", success. No terminating zero byte.
    virtual errCode GetEntityId(KRV::krv_array<char>& id, KRV::krv_array<char>& name) const;
    // kernel: the array form copied into two zero-terminated buffers of at least
    // entity_id_buffer_size bytes each (longer texts are cut there). Null buffers are
    // skipped.
    virtual errCode GetEntityId(char* id, char* name) const;
    // kernel: not_provided, nothing written.
    virtual errCode GetEntityColor(double& r, double& g, double& b) const;

    // The owner (null for a root) and the position in its list (-1 when not indexed).
    EntityDataInterface const* Owner() const { return owner_; }
    int Index() const { return index_; }

private:
    EntityDataInterface const* owner_;
    int index_ = -1;
};

class CurveDataInterface : public EntityDataInterface {
public:
    explicit CurveDataInterface(EntityDataInterface const* owner);

    // kernel: unbounded_or_degenerate, nothing written (the curve's natural range).
    virtual errCode ParameterRange(double& start, double& end) const;
    // kernel: false with not_provided (the importer decides from the geometry).
    virtual errCode IsClosed(bool& closed) const;
    virtual errCode IsPeriodic(bool& periodic) const;
    // kernel: a number unique to this interface object in the process (from 1).
    virtual unsigned long curveId() const;

private:
    unsigned long id_;
};

class SurfaceDataInterface : public EntityDataInterface {
public:
    explicit SurfaceDataInterface(EntityDataInterface const* owner);

    // kernel: unbounded_or_degenerate, nothing written.
    virtual errCode ParameterRange(double& u0, double& u1, double& v0, double& v1) const;
    // kernel: false, false with not_provided.
    virtual errCode IsClosed(bool& u, bool& v) const;
    virtual errCode IsPeriodic(bool& u, bool& v) const;
    virtual unsigned long surfaceId() const = 0;
    virtual bool DoesSurfaceSelfIntersect() const = 0;
};

class StraightDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode StartPoint(double& x, double& y, double& z) const = 0;
    virtual errCode Tangent(double& x, double& y, double& z) const = 0;
    // kernel: a straight is neither closed nor periodic: false with success.
    errCode IsClosed(bool& closed) const override;
    errCode IsPeriodic(bool& periodic) const override;
};

class EllipseDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    virtual errCode CenterAxis(double& x, double& y, double& z) const = 0;
    virtual errCode MajorAxis(double& x, double& y, double& z) const = 0;
    virtual errCode EllipticRatio(double& ratio) const = 0;
};

class ConicDataInterface : public CurveDataInterface {
public:
    enum conicType : int { conic_ellipse = 0, conic_parabola = 1, conic_hyperbola = 2, conic_circle = 3 };
    using CurveDataInterface::CurveDataInterface;
    virtual errCode ConicType(conicType& type) const = 0;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    virtual errCode CenterAxis(double& x, double& y, double& z) const = 0;
    virtual errCode MajorAxis(double& x, double& y, double& z) const = 0;
    virtual errCode EllipticRatio(double& ratio) const = 0;
    virtual errCode StartPt(double& x, double& y, double& z) const = 0;
    virtual errCode EndPt(double& x, double& y, double& z) const = 0;
    virtual errCode StartTgt(double& x, double& y, double& z) const = 0;
    virtual errCode EndTgt(double& x, double& y, double& z) const = 0;
    virtual errCode PtOnConic(double& x, double& y, double& z) const = 0;
};

class PolyLineDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode NumberOfPoints(int& count) const = 0;
    virtual errCode Point(int i, double& x, double& y, double& z) const = 0;
};

class PowerBasisCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode Degree(int segment, int& degree) const = 0;
    virtual errCode NumberOfKnots(int& count) const = 0;
    virtual errCode NumberOfSegments(int& count) const = 0;
    virtual errCode Knot(int i, double& value) const = 0;
    virtual errCode Coefficient(int segment, int i, double& x, double& y, double& z) const = 0;
    // kernel: segments are only known to meet: 0 (positional) with success.
    virtual errCode CurveContinuity(int& continuity) const;
};

class NurbsCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode Degree(int& degree) const = 0;
    virtual errCode NumberOfKnots(int& count) const = 0;
    virtual errCode NumberOfControlPts(int& count) const = 0;
    virtual errCode IsRational(bool& rational) const = 0;
    virtual errCode Knot(int i, double& value) const = 0;
    virtual errCode ControlPoint(int i, double& x, double& y, double& z, double& w) const = 0;
    virtual errCode KnotTolerance(double& tolerance) const = 0;
    // kernel: degree minus the highest interior knot multiplicity, read through this
    // interface's Degree, NumberOfKnots and Knot (-1 when a knot repeats degree + 1
    // times); failure when those fail.
    virtual errCode CurveContinuity(int& continuity) const;
};

class HelixDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode Center(double& x, double& y, double& z) const = 0;
    virtual errCode Pitch(double& x, double& y, double& z) const = 0;
    virtual errCode Radial(double& x, double& y, double& z) const = 0;
    virtual errCode Direction(double& x, double& y, double& z) const = 0;
    virtual errCode Taper(double& taper) const = 0;
};

class CompositeCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode NumComponents(int& count) const = 0;
    virtual errCode ComponentCurve(int i, CurveDataInterface*& curve) const = 0;
    virtual errCode ComponentNegated(int i, bool& negated) const = 0;
    virtual errCode ComponentRange(int i, double& start, double& end) const = 0;
    // kernel: 0 (positional) with success.
    virtual errCode TransitionContinuity(int i, int& continuity) const;
};

class OffsetCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode Curve(CurveDataInterface*& curve) const = 0;
    virtual errCode OffsetDist(double& distance) const = 0;
    virtual errCode PlaneNormal(double& x, double& y, double& z) const = 0;
};

class TransformedCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode Curve(CurveDataInterface*& curve) const = 0;
    // Untouched unless success; not_provided means the identity.
    virtual errCode Transform(KRV::transf& transform) const = 0;
};

class SubsettedCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode Curve(CurveDataInterface*& curve) const = 0;
    virtual errCode OpposeBaseCurveSense(bool& opposed) const = 0;
    virtual errCode EvalPtOnCurve(double t, double& x, double& y, double& z) const = 0;
};

class EvaluatedCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    // kernel: 3 with success.
    virtual errCode Degree(int& degree) const;
    virtual errCode GetDiscontinuityInfo(int order, int count, double* values) = 0;
    virtual errCode GetDiscontinuityInfo(int order, int& count) = 0;
    virtual errCode Evaluate(double t, int derivatives, int side, int& count, double* values) const = 0;
};

class IntCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    virtual errCode ModelSpaceCurve(CurveDataInterface*& curve) const = 0;
    virtual errCode ParameterSpaceCurves(CurveDataInterface*& first, CurveDataInterface*& second) const = 0;
    virtual unsigned long getFirstOwningSurfaceId() const = 0;
    virtual unsigned long getSecondOwningSurfaceId() const = 0;
    // kernel: no surface (null) with success: the importer works from the model-space curve.
    virtual errCode getFirstOwningSurface(SurfaceDataInterface*& surface) const;
    virtual errCode getSecondOwningSurface(SurfaceDataInterface*& surface) const;
    virtual errCode ParameterSpaceCurvesReversed(bool& first, bool& second) const = 0;
};

// The surface kinds and the topology interfaces build on the classes above.
#include "krv/import_surface_data.h"
#include "krv/import_topology_data.h"
// Interfaces over ready kernel geometry.
#include "krv/import_kernel_data.h"

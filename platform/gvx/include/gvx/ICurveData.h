#pragma once

// Curve data interfaces: ICurveData (the curve part of every curve kind), the kinds
// IStraightData, IEllipseData, INurbsCurveData, IIntCurveData, and CurveDataVisitor.
//
// Each kind derives from IBaseData (first), IDataResourceManager (second) and
// ICurveData (third). Every getter answers a DataReturnCodeEnum. The framework's
// defaults, kept by a kind that does not replace them:
//   ParameterRange, IsClosed, IsPeriodic, Evaluate_ex, Param_ex  kDataNotProvided,
//       outputs untouched (IStraightData: IsClosed and IsPeriodic answer false with
//       m_closureStatus, kDataSuccess unless a subclass sets it)
//   StartPoint_ex, EndPoint_ex  the curve evaluated (Evaluate_ex) at the start or end
//       of a ParameterRange that has that end; else kDataNotProvided
//   CheckSum  a hash of the kind and of the range ends and points at five parameters
//   AcceptVisitor  the visitor's Visit of the kind
//   INurbsCurveData::CurveContinuity, Negate_ex  kDataNotProvided
// The curve parameters of a kind are its own: the framework does not interpret them.

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IBaseData.h>
#include <gvx/Interval.h>

#include <cstdint>

namespace GVX {

class CurveDataVisitor;
class ISurfaceData;

class GVX_API ICurveData {
public:
    virtual ~ICurveData();

    virtual DataReturnCodeEnum ParameterRange(Interval& range) const;
    virtual DataReturnCodeEnum IsClosed(bool& closed) const;
    virtual DataReturnCodeEnum IsPeriodic(bool& periodic) const;
    virtual void AcceptVisitor(CurveDataVisitor* visitor) = 0;
    virtual DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const;
    virtual DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const;
    // The point at t into xyz[0..2].
    virtual DataReturnCodeEnum Evaluate_ex(double t, double* xyz) const;
    // The parameter of the point xyz[0..2].
    virtual DataReturnCodeEnum Param_ex(double const* xyz, double& t) const;
    virtual DataReturnCodeEnum CheckSum(std::uint64_t& sum) const;

protected:
    // The kind's name, mixed into CheckSum.
    virtual char const* CurveKindName() const = 0;
};

// A straight line: a point and a tangent (its length is the speed of the parameter).
class GVX_API IStraightData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IStraightData(IBaseData const* owner);
    ~IStraightData() override;

    virtual DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Tangent(double& x, double& y, double& z) const = 0;

    DataReturnCodeEnum IsClosed(bool& closed) const override;
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override;
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IStraightData"; }
    DataReturnCodeEnum m_closureStatus = kDataSuccess;
};

// An ellipse (a circle for ratio 1): centre, normal, major axis with its length.
class GVX_API IEllipseData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IEllipseData(IBaseData const* owner);
    ~IEllipseData() override;

    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum EllipticRatio(double& ratio) const = 0;

    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IEllipseData"; }
};

// A NURBS curve: flat knots (with multiplicity), control points with weights.
class GVX_API INurbsCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit INurbsCurveData(IBaseData const* owner);
    ~INurbsCurveData() override;

    virtual DataReturnCodeEnum Degree(int& degree) const = 0;
    virtual DataReturnCodeEnum NumberOfKnots(int& count) const = 0;
    virtual DataReturnCodeEnum NumberOfControlPts(int& count) const = 0;
    virtual DataReturnCodeEnum IsRational(bool& rational) const = 0;
    virtual DataReturnCodeEnum Knot(int i, double& value) const = 0;
    virtual DataReturnCodeEnum ControlPoint(int i, double& x, double& y, double& z, double& w) const = 0;
    virtual DataReturnCodeEnum KnotTolerance(double& tolerance) const = 0;
    virtual DataReturnCodeEnum CurveContinuity(int& continuity) const;
    // Reverses the curve the data describes (the framework's objects cannot).
    virtual DataReturnCodeEnum Negate_ex();

    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "INurbsCurveData"; }
};

// An intersection curve: its model-space curve, its parameter-space curves on the two
// owning surfaces, those surfaces and their ids. Curves and surfaces handed out are
// new objects owned through the resource chain of this data object.
class GVX_API IIntCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IIntCurveData(IBaseData const* owner);
    ~IIntCurveData() override;

    virtual DataReturnCodeEnum ModelSpaceCurve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum ParameterSpaceCurves(ICurveData*& first, ICurveData*& second) const = 0;
    virtual DataReturnCodeEnum FirstOwningSurface(ISurfaceData*& surface) const = 0;
    virtual DataReturnCodeEnum SecondOwningSurface(ISurfaceData*& surface) const = 0;
    virtual std::uint32_t FirstOwningSurfaceId() const = 0;
    virtual std::uint32_t SecondOwningSurfaceId() const = 0;
    virtual DataReturnCodeEnum ParameterSpaceCurvesReversed(bool& first, bool& second) const = 0;

    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IIntCurveData"; }
};

// Visits curve data by kind; a Visit not replaced does nothing.
class GVX_API CurveDataVisitor {
public:
    virtual ~CurveDataVisitor();
    virtual void Visit(IStraightData* data);
    virtual void Visit(IEllipseData* data);
    virtual void Visit(INurbsCurveData* data);
    virtual void Visit(IIntCurveData* data);
};

}  // namespace GVX

#pragma once
// Editable curve data for hosts and tests, one class per curve kind: straight, ray,
// ellipse, conic, polyline, power basis, NURBS, helix, composite, offset, transformed,
// trimmed, evaluated and intersection curve (EditableStraightData ...
// EditableIntCurveData), and the gradient and segmented-reference alignment curves. Implemented in src/EditableCurveData.cpp.
//
// Every getter counts and logs its call and answers the status set for it with
// SetStatus("Getter", status) (EditableDataControl); it writes its values whatever the
// status, so a test can hand out values (or children) with any status. Indexed getters
// answer kDataIndexOutOfRange and write nothing for an index outside the data.
// Child curves and surfaces are borrowed. Evaluate_ex evaluates the kind's own
// definition (the meanings the kernel's importer documents in krv/import_data.h),
// whatever the status set for it.

#include <gvx/EditableDataControl.h>
#include <gvx/ICompositeCurveData.h>
#include <gvx/IConicData.h>
#include <gvx/ICurveData.h>
#include <gvx/IEvaluatedCurveData.h>
#include <gvx/IGradientData.h>
#include <gvx/IHelixData.h>
#include <gvx/IOffsetCurveData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/IPowerBasisCurveData.h>
#include <gvx/IRayData.h>
#include <gvx/ISegmentedReferenceData.h>
#include <gvx/ITransformedCurveData.h>
#include <gvx/ITrimmedCurveData.h>
#include <gvx/Interval.h>
#include <gvx/Matrix3d.h>
#include <gvx/Transf.h>
#include <gvx/Vector.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace GVX {

// Id, colour, range and closure shared by the editable curves.
template <class Kind>
class EditableCurveBase : public Kind, public EditableDataControl {
public:
    explicit EditableCurveBase(IBaseData const* owner) : Kind(owner) {}

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override { return AnswerDataId(id, name); }
    // The colour set, or the framework's own answer when none is.
    DataReturnCodeEnum EntityColor(EntityColorValue& color) const override {
        if (!m_color) return Kind::EntityColor(color);
        color = *m_color;
        return Answer("EntityColor");
    }
    DataReturnCodeEnum ParameterRange(Interval& range) const override {
        range = m_range;
        return Answer("ParameterRange");
    }
    // The flag set, or the kind's own answer when none is.
    DataReturnCodeEnum IsClosed(bool& closed) const override {
        if (!m_closed) return Kind::IsClosed(closed);
        closed = *m_closed;
        return Answer("IsClosed");
    }
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override {
        if (!m_periodic) return Kind::IsPeriodic(periodic);
        periodic = *m_periodic;
        return Answer("IsPeriodic");
    }
    DataReturnCodeEnum Evaluate_ex(double t, double* xyz) const override {
        DataReturnCodeEnum status = Answer("Evaluate_ex");
        Position p;
        if (!PointAt(t, p)) return status == kDataSuccess ? kDataNotProvided : status;
        xyz[0] = p.X();
        xyz[1] = p.Y();
        xyz[2] = p.Z();
        return status;
    }

    void SetRange(Interval const& range) { m_range = range; }
    void SetColor(EntityColorValue const& color) { m_color = color; }
    void SetClosed(bool closed) { m_closed = closed; }
    void SetPeriodic(bool periodic) { m_periodic = periodic; }

    // The kind's own point at t; false when it has none there.
    virtual bool PointAt(double t, Position& p) const = 0;

protected:
    Interval m_range;
    std::optional<EntityColorValue> m_color;
    std::optional<bool> m_closed;
    std::optional<bool> m_periodic;
};

// point + t tangent; unbounded unless a range is set.
class GVX_API EditableStraightData : public EditableCurveBase<IStraightData> {
public:
    EditableStraightData(Position const& point, Vector const& tangent, IBaseData const* owner = nullptr);
    ~EditableStraightData() override;
    DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override;
    bool PointAt(double t, Position& p) const override;
    // What the framework's own IsClosed and IsPeriodic answer.
    void SetClosureStatus(DataReturnCodeEnum status) { m_closureStatus = status; }

private:
    Position m_point;
    Vector m_tangent;
};

// point + t tangent for t >= 0 (range of kind 2 at 0 unless set).
class GVX_API EditableRayData : public EditableCurveBase<IRayData> {
public:
    EditableRayData(Position const& point, Vector const& tangent, IBaseData const* owner = nullptr);
    ~EditableRayData() override;
    DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override;
    bool PointAt(double t, Position& p) const override;
    // What the framework's own IsClosed and IsPeriodic answer.
    void SetClosureStatus(DataReturnCodeEnum status) { m_closureStatus = status; }

private:
    Position m_point;
    Vector m_tangent;
};

// centre + cos t major + sin t ratio |major| (normal x major unit); range [0, 2 pi].
class GVX_API EditableEllipseData : public EditableCurveBase<IEllipseData> {
public:
    EditableEllipseData(Position const& centre, Vector const& normal, Vector const& major, double ratio,
                        IBaseData const* owner = nullptr);
    ~EditableEllipseData() override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EllipticRatio(double& ratio) const override;
    bool PointAt(double t, Position& p) const override;

private:
    Position m_centre;
    Vector m_normal;
    Vector m_major;
    double m_ratio;
};

// Conic types 0 ellipse, 1 parabola (|major| the focal length), 2 hyperbola, 3 circle;
// any other type has no points. The end data are stored as given.
class GVX_API EditableConicData : public EditableCurveBase<IConicData> {
public:
    EditableConicData(int type, Position const& centre, Vector const& normal, Vector const& major, double ratio,
                      IBaseData const* owner = nullptr);
    ~EditableConicData() override;
    DataReturnCodeEnum ConicType(int& type) const override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EllipticRatio(double& ratio) const override;
    DataReturnCodeEnum StartPt(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPt(double& x, double& y, double& z) const override;
    DataReturnCodeEnum StartTgt(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndTgt(double& x, double& y, double& z) const override;
    DataReturnCodeEnum PtOnConic(double& x, double& y, double& z) const override;
    bool PointAt(double t, Position& p) const override;
    // Start, end, start tangent, end tangent, point on conic.
    void SetEndData(Position const& start, Position const& end, Vector const& startTangent, Vector const& endTangent,
                    Position const& onConic);

private:
    int m_type;
    Position m_centre;
    Vector m_normal;
    Vector m_major;
    double m_ratio;
    Position m_start, m_end, m_onConic;
    Vector m_startTangent, m_endTangent;
};

// Point i at parameter i; range [0, n-1].
class GVX_API EditablePolyLineData : public EditableCurveBase<IPolyLineData> {
public:
    explicit EditablePolyLineData(std::vector<Position> points, IBaseData const* owner = nullptr);
    ~EditablePolyLineData() override;
    DataReturnCodeEnum NumberOfPoints(int& count) const override;
    DataReturnCodeEnum Point(int i, double& x, double& y, double& z) const override;
    bool PointAt(double t, Position& p) const override;

private:
    std::vector<Position> m_points;
};

// Segment s over [knot s, knot s+1]: sum_i coefficient(s, i) (t - knot s)^i.
class GVX_API EditablePowerBasisCurveData : public EditableCurveBase<IPowerBasisCurveData> {
public:
    EditablePowerBasisCurveData(std::vector<double> knots, std::vector<std::vector<Vector>> coefficients,
                                IBaseData const* owner = nullptr);
    ~EditablePowerBasisCurveData() override;
    DataReturnCodeEnum Degree(int segment, int& degree) const override;
    DataReturnCodeEnum NumberOfKnots(int& count) const override;
    DataReturnCodeEnum NumberOfSegments(int& count) const override;
    DataReturnCodeEnum Knot(int i, double& value) const override;
    DataReturnCodeEnum Coefficient(int segment, int i, double& x, double& y, double& z) const override;
    // The continuity set, or the framework's own answer when none is.
    DataReturnCodeEnum CurveContinuity(int& continuity) const override;
    void SetContinuity(int continuity) { m_continuity = continuity; }
    bool PointAt(double t, Position& p) const override;

private:
    std::vector<double> m_knots;
    std::vector<std::vector<Vector>> m_coefficients;
    std::optional<int> m_continuity;
};

// Flat knots (count = poles + degree + 1), Cartesian poles, weights (rational when given).
class GVX_API EditableNurbsCurveData : public EditableCurveBase<INurbsCurveData> {
public:
    EditableNurbsCurveData(int degree, std::vector<double> knots, std::vector<Position> poles,
                           std::vector<double> weights = {}, IBaseData const* owner = nullptr);
    ~EditableNurbsCurveData() override;
    DataReturnCodeEnum Degree(int& degree) const override;
    DataReturnCodeEnum NumberOfKnots(int& count) const override;
    DataReturnCodeEnum NumberOfControlPts(int& count) const override;
    DataReturnCodeEnum IsRational(bool& rational) const override;
    DataReturnCodeEnum Knot(int i, double& value) const override;
    DataReturnCodeEnum ControlPoint(int i, double& x, double& y, double& z, double& w) const override;
    // The tolerance set; kDataNotProvided when none is.
    DataReturnCodeEnum KnotTolerance(double& tolerance) const override;
    DataReturnCodeEnum CurveContinuity(int& continuity) const override;
    void SetKnotTolerance(double tolerance) { m_knotTolerance = tolerance; }
    void SetContinuity(int continuity) { m_continuity = continuity; }
    bool PointAt(double t, Position& p) const override;

private:
    int m_degree;
    std::vector<double> m_knots;
    std::vector<Position> m_poles;
    std::vector<double> m_weights;
    std::optional<double> m_knotTolerance;
    std::optional<int> m_continuity;
};

// Parameter the turning angle: centre + (t / 2 pi) pitch + (r + taper t / 2 pi)
// (cos t X + sin t Y), X = radial unit, Y = direction unit x X. Range [0, 2 pi] unless set.
class GVX_API EditableHelixData : public EditableCurveBase<IHelixData> {
public:
    EditableHelixData(Position const& centre, Vector const& pitch, Vector const& radial, Vector const& direction,
                      double taper, IBaseData const* owner = nullptr);
    ~EditableHelixData() override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Pitch(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Radial(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Direction(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Taper(double& taper) const override;
    bool PointAt(double t, Position& p) const override;

private:
    Position m_centre;
    Vector m_pitch, m_radial, m_direction;
    double m_taper;
};

// Components in order; each may be negated and limited to a range of its own (a
// component whose start equals its end has none: ComponentRange answers
// kDataNotProvided). No point of its own (each component has its parameters).
class GVX_API EditableCompositeCurveData : public EditableCurveBase<ICompositeCurveData> {
public:
    struct Component {
        ICurveData* curve = nullptr;
        bool negated = false;
        double start = 0.0;
        double end = 0.0;
        int continuity = 0;
    };
    explicit EditableCompositeCurveData(std::vector<Component> components, IBaseData const* owner = nullptr);
    ~EditableCompositeCurveData() override;
    DataReturnCodeEnum NumComponents(int& count) const override;
    DataReturnCodeEnum ComponentCurve(int i, ICurveData*& curve) const override;
    DataReturnCodeEnum ComponentNegated(int i, bool& negated) const override;
    DataReturnCodeEnum ComponentRange(int i, double& start, double& end) const override;
    DataReturnCodeEnum TransitionContinuity(int i, int& continuity) const override;
    bool PointAt(double, Position&) const override { return false; }
    // The count NumComponents answers (the components' number unless set).
    void SetCountAnswer(int count) { m_countAnswer = count; }

private:
    std::vector<Component> m_components;
    std::optional<int> m_countAnswer;
};

// base(t) + distance * unit(tangent x normal), the tangent taken from the base's points.
class GVX_API EditableOffsetCurveData : public EditableCurveBase<IOffsetCurveData> {
public:
    EditableOffsetCurveData(ICurveData* base, double distance, Vector const& normal, IBaseData const* owner = nullptr);
    ~EditableOffsetCurveData() override;
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    DataReturnCodeEnum OffsetDist(double& distance) const override;
    DataReturnCodeEnum PlaneNormal(double& x, double& y, double& z) const override;
    bool PointAt(double t, Position& p) const override;
    void SetBase(ICurveData* base) { m_base = base; }

private:
    ICurveData* m_base;
    double m_distance;
    Vector m_normal;
};

// The curve's point at t under the transform.
class GVX_API EditableTransformedCurveData : public EditableCurveBase<ITransformedCurveData> {
public:
    EditableTransformedCurveData(ICurveData* curve, Transf const& transform, IBaseData const* owner = nullptr);
    ~EditableTransformedCurveData() override;
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    DataReturnCodeEnum Transform(Transf& transform) const override;
    bool PointAt(double t, Position& p) const override;

private:
    ICurveData* m_curve;
    Transf m_transform;
};

// The basis over the range [start, end] of its parameters (kind 1), reversed when the
// sense is opposed: then the point at t is the basis point at start + end - t.
class GVX_API EditableTrimmedCurveData : public EditableCurveBase<ITrimmedCurveData> {
public:
    EditableTrimmedCurveData(ICurveData* basis, double start, double end, bool opposed,
                             IBaseData const* owner = nullptr);
    ~EditableTrimmedCurveData() override;
    DataReturnCodeEnum BasisCurve(ICurveData*& curve) const override;
    // The basis points at start and end.
    DataReturnCodeEnum TrimStartPoint(double& x, double& y, double& z) const override;
    DataReturnCodeEnum TrimEndPoint(double& x, double& y, double& z) const override;
    DataReturnCodeEnum SenseOpposed(bool& opposed) const override;
    bool PointAt(double t, Position& p) const override;

private:
    ICurveData* m_basis;
    double m_start;
    double m_end;
    bool m_opposed;
};

// An evaluator function (t, derivatives, values) -> count of derivatives written, -1 on
// failure; discontinuities per derivative order.
class GVX_API EditableEvaluatedCurveData : public EditableCurveBase<IEvaluatedCurveData> {
public:
    using Evaluator = std::function<int(double t, int derivatives, double* values)>;
    EditableEvaluatedCurveData(Evaluator evaluator, Interval const& range, int degree = 3,
                               IBaseData const* owner = nullptr);
    ~EditableEvaluatedCurveData() override;
    DataReturnCodeEnum Degree(int& degree) const override;
    DataReturnCodeEnum GetDiscontinuityInfo(int order, int count, double* values) const override;
    DataReturnCodeEnum GetDiscontinuityInfo(int order, int& count) const override;
    DataReturnCodeEnum Evaluate(double t, int derivatives, int side, int& count, double* values) const override;
    bool PointAt(double t, Position& p) const override;
    void SetDiscontinuities(int order, std::vector<double> parameters) { m_breaks[order] = std::move(parameters); }

private:
    Evaluator m_evaluator;
    int m_degree;
    std::map<int, std::vector<double>> m_breaks;
};

// Model-space curve, the two parameter-space curves, the owning surfaces and their ids.
class GVX_API EditableIntCurveData : public EditableCurveBase<IIntCurveData> {
public:
    explicit EditableIntCurveData(ICurveData* model, IBaseData const* owner = nullptr);
    ~EditableIntCurveData() override;
    DataReturnCodeEnum ModelSpaceCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum ParameterSpaceCurves(ICurveData*& first, ICurveData*& second) const override;
    DataReturnCodeEnum FirstOwningSurface(ISurfaceData*& surface) const override;
    DataReturnCodeEnum SecondOwningSurface(ISurfaceData*& surface) const override;
    std::uint32_t FirstOwningSurfaceId() const override { return m_firstId; }
    std::uint32_t SecondOwningSurfaceId() const override { return m_secondId; }
    DataReturnCodeEnum ParameterSpaceCurvesReversed(bool& first, bool& second) const override;
    bool PointAt(double t, Position& p) const override;

    void SetParameterSpaceCurves(ICurveData* first, ICurveData* second);
    void SetOwningSurfaces(ISurfaceData* first, std::uint32_t firstId, ISurfaceData* second, std::uint32_t secondId);
    void SetReversed(bool first, bool second);

private:
    ICurveData* m_model;
    ICurveData* m_first = nullptr;
    ICurveData* m_second = nullptr;
    ISurfaceData* m_firstSurface = nullptr;
    ISurfaceData* m_secondSurface = nullptr;
    std::uint32_t m_firstId = 0;
    std::uint32_t m_secondId = 0;
    bool m_firstReversed = false;
    bool m_secondReversed = false;
};

// The parts of an alignment curve, all borrowed; a null part answers kDataNotProvided.
struct EditableAlignmentParts {
    ICurveData* alignment = nullptr;     // the gradient or segmented-reference curve itself
    IPolyLineData* tessellated = nullptr;
    ICompositeCurveData* segment = nullptr;
    ICurveData* base = nullptr;
    std::optional<Matrix3d> start;
    std::optional<Matrix3d> end;
};

// A vertical alignment: no point of its own (its geometry is its parts').
class GVX_API EditableGradientData : public EditableCurveBase<IGradientData> {
public:
    explicit EditableGradientData(EditableAlignmentParts parts, IBaseData const* owner = nullptr);
    ~EditableGradientData() override;
    DataReturnCodeEnum GradientCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum TessellatedGradientCurve(IPolyLineData*& curve) const override;
    DataReturnCodeEnum SegmentCurve(ICompositeCurveData*& curve) const override;
    DataReturnCodeEnum BaseCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum StartPoint(Matrix3d& placement) const override;
    DataReturnCodeEnum EndPoint(Matrix3d& placement) const override;
    bool PointAt(double, Position&) const override { return false; }

private:
    EditableAlignmentParts m_parts;
};

// A horizontal alignment that follows a base alignment: no point of its own.
class GVX_API EditableSegmentedReferenceData : public EditableCurveBase<ISegmentedReferenceData> {
public:
    explicit EditableSegmentedReferenceData(EditableAlignmentParts parts, IBaseData const* owner = nullptr);
    ~EditableSegmentedReferenceData() override;
    DataReturnCodeEnum SegmentedReferenceCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum TessellatedSegmentedReferenceCurve(IPolyLineData*& curve) const override;
    DataReturnCodeEnum SegmentCurve(ICompositeCurveData*& curve) const override;
    DataReturnCodeEnum BaseCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum StartPoint(Matrix3d& placement) const override;
    DataReturnCodeEnum EndPoint(Matrix3d& placement) const override;
    bool PointAt(double, Position&) const override { return false; }

private:
    EditableAlignmentParts m_parts;
};

}  // namespace GVX

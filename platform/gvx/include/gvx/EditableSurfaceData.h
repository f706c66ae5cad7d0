#pragma once
// Editable surface data for hosts and tests, one class per surface kind of
// gvx/ISurfaceData.h: EditablePlaneData, EditableConeData, EditableSphereData,
// EditableTorusData, EditableNurbsSurfaceData, EditableRevolvedSurfaceData and
// EditableOffsetSurfaceData. Implemented in src/EditableSurfaceData.cpp.
//
// Getters count, log and answer the status set for them (EditableDataControl) and
// write their values whatever the status. The range is not provided unless set.
// Evaluate_ex gives the point of the kind's own definition (in the meanings the
// kernel's importer documents in krv/import_surface_data.h; derivatives not written)
// where the kind has one, else kDataNotProvided. Child curves and surfaces are borrowed.

#include <gvx/EditableDataControl.h>
#include <gvx/ISurfaceData.h>
#include <gvx/Interval.h>
#include <gvx/Vector.h>

#include <optional>
#include <vector>

namespace GVX {

template <class Kind>
class EditableSurfaceBase : public Kind, public EditableDataControl {
public:
    explicit EditableSurfaceBase(IBaseData const* owner) : Kind(owner) {}

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override { return AnswerDataId(id, name); }
    DataReturnCodeEnum ParameterRange(ParameterBox& box) const override {
        if (!m_range) return Kind::ParameterRange(box);
        box = *m_range;
        return Answer("ParameterRange");
    }
    DataReturnCodeEnum Evaluate_ex(double const* uv, double* point, double*, double*) const override {
        DataReturnCodeEnum const status = Answer("Evaluate_ex");
        Position p;
        if (!PointAt(uv[0], uv[1], p)) return kDataNotProvided;
        point[0] = p.X();
        point[1] = p.Y();
        point[2] = p.Z();
        return status;
    }
    std::uint32_t SurfaceId() const override { return m_id; }

    void SetRange(ParameterBox const& box) { m_range = box; }
    void SetSurfaceId(std::uint32_t id) { m_id = id; }
    // The kind's own point at (u, v); false where it has none.
    virtual bool PointAt(double u, double v, Position& p) const = 0;

protected:
    std::optional<ParameterBox> m_range;
    std::uint32_t m_id = 0;
};

// P = centre + u U + v (unit normal x U).
class GVX_API EditablePlaneData : public EditableSurfaceBase<IPlaneData> {
public:
    EditablePlaneData(Position const& centre, Vector const& normal, Vector const& uAxis, IBaseData const* owner = nullptr);
    ~EditablePlaneData() override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Normal(double& x, double& y, double& z) const override;
    DataReturnCodeEnum UAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    Position m_centre;
    Vector m_normal, m_uAxis;
};

// The base ellipse (centre, axis, major axis, ratio) moved along the axis by u and
// widened by u tan(angle); v the angle from the major axis.
class GVX_API EditableConeData : public EditableSurfaceBase<IConeData> {
public:
    EditableConeData(Position const& centre, Vector const& axis, Vector const& major, double ratio, double angle,
                     IBaseData const* owner = nullptr);
    ~EditableConeData() override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EllipticRatio(double& ratio) const override;
    DataReturnCodeEnum ConeAngle(double& angle) const override;
    DataReturnCodeEnum Expanding_ex(bool& expanding) const override;
    DataReturnCodeEnum Hollow_ex(bool& hollow) const override;
    DataReturnCodeEnum Approximated_ex(INurbsSurfaceData*& nurbs, double, double, double, double) const override;
    DataReturnCodeEnum OriginUDerivativeDirection_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum OriginVDerivativeDirection_ex(double& x, double& y, double& z) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    Position m_centre;
    Vector m_axis, m_major;
    double m_ratio, m_angle;
};

// u the latitude, v the longitude from the origin direction.
class GVX_API EditableSphereData : public EditableSurfaceBase<ISphereData> {
public:
    EditableSphereData(Position const& centre, double radius, Vector const& origin = Vector(1, 0, 0),
                       Vector const& pole = Vector(0, 0, 1), IBaseData const* owner = nullptr);
    ~EditableSphereData() override;
    DataReturnCodeEnum Radius(double& radius) const override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum OriginDirection(double& x, double& y, double& z) const override;
    DataReturnCodeEnum PoleDirection(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Hollow_ex(bool& hollow) const override;
    DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    Position m_centre;
    double m_radius;
    Vector m_origin, m_pole;
};

// u the angle about the tube, v the angle about the axis from the origin direction.
class GVX_API EditableTorusData : public EditableSurfaceBase<ITorusData> {
public:
    EditableTorusData(Position const& centre, Vector const& axis, double major, double minor,
                      Vector const& origin = Vector(1, 0, 0), IBaseData const* owner = nullptr);
    ~EditableTorusData() override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum MajorRadius(double& radius) const override;
    DataReturnCodeEnum MinorRadius(double& radius) const override;
    DataReturnCodeEnum OriginDirection(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Hollow_ex(bool& hollow) const override;
    DataReturnCodeEnum IsLemon(bool& lemon) const override;
    DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    Position m_centre;
    Vector m_axis;
    double m_major, m_minor;
    Vector m_origin;
};

// Flat knots per direction, control points u index major (weights 1 unless given).
class GVX_API EditableNurbsSurfaceData : public EditableSurfaceBase<INurbsSurfaceData> {
public:
    EditableNurbsSurfaceData(int uDegree, int vDegree, std::vector<double> uKnots, std::vector<double> vKnots,
                             int uCount, int vCount, std::vector<Position> points, std::vector<double> weights = {},
                             IBaseData const* owner = nullptr);
    ~EditableNurbsSurfaceData() override;
    DataReturnCodeEnum UDegree(int& degree) const override;
    DataReturnCodeEnum VDegree(int& degree) const override;
    DataReturnCodeEnum NumberOfUKnots(int& count) const override;
    DataReturnCodeEnum NumberOfVKnots(int& count) const override;
    DataReturnCodeEnum NumberOfUControlPts(int& count) const override;
    DataReturnCodeEnum NumberOfVControlPts(int& count) const override;
    DataReturnCodeEnum IsRational(bool& rational) const override;
    DataReturnCodeEnum UKnot(int i, double& value) const override;
    DataReturnCodeEnum VKnot(int i, double& value) const override;
    DataReturnCodeEnum ControlPoint(int iu, int iv, double& x, double& y, double& z, double& w) const override;
    DataReturnCodeEnum KnotTolerance(double& tolerance) const override;
    // The original degrees and range set, or the framework's own answer when none are.
    DataReturnCodeEnum OriginalSurfaceData(int& uDegree, int& vDegree, double& uStart, double& uEnd, double& vStart,
                                           double& vEnd) const override;
    void SetOriginal(int uDegree, int vDegree, double uStart, double uEnd, double vStart, double vEnd);
    // De Boor's evaluation of the rational net.
    bool PointAt(double u, double v, Position& p) const override;

private:
    int m_uDegree, m_vDegree;
    std::vector<double> m_uKnots, m_vKnots;
    int m_uCount, m_vCount;
    std::vector<Position> m_points;
    std::vector<double> m_weights;
    struct Original {
        int uDegree, vDegree;
        double uStart, uEnd, vStart, vEnd;
    };
    std::optional<Original> m_original;
};

// The profile's point at v turned by the angle u about the axis (right-handed).
class GVX_API EditableRevolvedSurfaceData : public EditableSurfaceBase<IRevolvedSurfaceData> {
public:
    EditableRevolvedSurfaceData(ICurveData* profile, Position const& axisPoint, Vector const& axis,
                                IBaseData const* owner = nullptr);
    ~EditableRevolvedSurfaceData() override;
    DataReturnCodeEnum Curve(ICurveData*& profile) const override;
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    ICurveData* m_profile;
    Position m_axisPoint;
    Vector m_axis;
};

class GVX_API EditableOffsetSurfaceData : public EditableSurfaceBase<IOffsetSurfaceData> {
public:
    EditableOffsetSurfaceData(ISurfaceData* base, double distance, IBaseData const* owner = nullptr);
    ~EditableOffsetSurfaceData() override;
    DataReturnCodeEnum Surface(ISurfaceData*& base) const override;
    DataReturnCodeEnum OffsetDist(double& distance) const override;
    // No point of its own: the base's normal is not known here.
    bool PointAt(double, double, Position&) const override { return false; }

private:
    ISurfaceData* m_base;
    double m_distance;
};

}  // namespace GVX

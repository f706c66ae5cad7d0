/*
 * Each class here keeps the ingredients of one surface kind, handed to its constructor, and serves
 * them through getters that fill out parameters and return a status code. PointAt is overridden in
 * every class and reports by a bool instead, giving the position that the ingredients describe at
 * (u, v). Curves, base surfaces and the blend's evaluator are held as raw pointers, so they must
 * outlive the object, while vectors, transforms and functions are held by value. A getter set to
 * fail still writes its values, unlike the half-space getters, which leave the out parameter
 * untouched.
 */
#pragma once
// Editable data of the surface kinds with headers of their own:
// EditablePowerBasisSurfaceData, EditableRuledSurfaceData, EditableExtrudedSurfaceData,
// EditableBlendSurfaceData, EditableSubsettedSurfData, EditableTransformedSurfaceData,
// EditableEvaluatedSurfaceData and EditablePlaneToCylinderDeformedSurfaceData.
// Implemented in src/EditableDerivedSurfaceData.cpp. As gvx/EditableSurfaceData.h:
// statuses set per getter, values written whatever the status, children borrowed,
// Evaluate_ex the kind's own point (meanings of krv/import_surface_data.h).

#include <gvx/EditableSurfaceData.h>
#include <gvx/IBlendSurfaceData.h>
#include <gvx/IEvaluatedSurfaceData.h>
#include <gvx/IExtrudedSurfaceData.h>
#include <gvx/IPlaneToCylinderDeformedSurfaceData.h>
#include <gvx/IPowerBasisSurfaceData.h>
#include <gvx/IRuledSurfaceData.h>
#include <gvx/ISubsettedSurfData.h>
#include <gvx/ITransformedSurfaceData.h>
#include <gvx/Transf.h>

#include <functional>
#include <vector>

namespace GVX {

// Patches of one degree pair; coefficients[i][j][k * (vDegree + 1) + l].
class GVX_API EditablePowerBasisSurfaceData : public EditableSurfaceBase<IPowerBasisSurfaceData> {
public:
    EditablePowerBasisSurfaceData(std::vector<double> uKnots, std::vector<double> vKnots, int uDegree, int vDegree,
                                  std::vector<std::vector<std::vector<Vector>>> coefficients,
                                  IBaseData const* owner = nullptr);
    ~EditablePowerBasisSurfaceData() override;
    DataReturnCodeEnum NumberOfKnots_U(int& count) const override;
    DataReturnCodeEnum NumberOfKnots_V(int& count) const override;
    DataReturnCodeEnum Knot_U(int i, double& value) const override;
    DataReturnCodeEnum Knot_V(int i, double& value) const override;
    // One degree pair is stored for the whole surface, so i and j cannot select patches of
    // different degree.
    DataReturnCodeEnum Patch_Degree(int i, int j, int& uDegree, int& vDegree) const override;
    // i and j pick the patch, k and l the term inside it. With degrees 2 and 3 a patch has 3 * 4 =
    // 12 coefficients, and k = 1, l = 2 is entry 1 * 4 + 2 = 6.
    DataReturnCodeEnum Coefficient(int i, int j, int k, int l, double& x, double& y, double& z) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    std::vector<double> m_uKnots, m_vKnots;
    int m_uDegree, m_vDegree;
    // The innermost list is flat, so its meaning depends on m_vDegree: the entry for k = 1, l = 2
    // is 6 with degree 3 but 5 with degree 2. Changing the degree means laying out every patch
    // again.
    std::vector<std::vector<std::vector<Vector>>> m_coefficients;
};

// (1 - v) first(u) + v second(u') with u' the first's parameter mapped onto the second's range.
class GVX_API EditableRuledSurfaceData : public EditableSurfaceBase<IRuledSurfaceData> {
public:
    // v runs from the first curve at 0 to the second at 1; v = 0.25 weighs them three quarters to
    // one quarter.
    EditableRuledSurfaceData(ICurveData* first, ICurveData* second, IBaseData const* owner = nullptr);
    ~EditableRuledSurfaceData() override;
    DataReturnCodeEnum RuledSurfToPoint(int& toPoint, double& x, double& y, double& z) const override;
    DataReturnCodeEnum FirstCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum SecondCurve(ICurveData*& curve) const override;
    // Answered inline without going through Answer, so this call is neither counted nor logged and
    // no status can be set for it. A reversed first curve has to be passed in already reversed.
    char IsFirstCurveReversed() const override { return 0; }
    // The class has no field or setter for these two extensions, so a host cannot choose them.
    DataReturnCodeEnum RuledDirectionExtension(double& before, double& after) const override;
    // Ruled to this point instead of the second curve.
    void SetApex(Position const& apex);
    bool PointAt(double u, double v, Position& p) const override;

private:
    ICurveData* m_first;
    ICurveData* m_second;
    // False until SetApex gives a point; no member declared here switches back to the second
    // curve.
    bool m_toPoint = false;
    // Means something only while m_toPoint is true. The whole edge v = 1 then collapses to this
    // one point, whatever u is.
    Position m_apex;
};

// A profile curve swept along a vector, with the extent of the sweep kept apart from the vector as
// a start and an end.
class GVX_API EditableExtrudedSurfaceData : public EditableSurfaceBase<IExtrudedSurfaceData> {
public:
    EditableExtrudedSurfaceData(ICurveData* curve, Vector const& vector, double start, double end,
                                IBaseData const* owner = nullptr);
    ~EditableExtrudedSurfaceData() override;
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    DataReturnCodeEnum ExtrusionVector(double& x, double& y, double& z) const override;
    DataReturnCodeEnum ExtrusionRange(double& start, double& end) const override;
    // Answers with coordinates, where ExtrusionRange answers with the two numbers; no field stores
    // this result separately.
    DataReturnCodeEnum EndOfExtrusion(double& x, double& y, double& z) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    ICurveData* m_curve;
    Vector m_vector;
    double m_start, m_end;
};

// (u, v) -> point, over a finite box.
using SurfaceFunction = std::function<Position(double, double)>;

// A surface known only by its function, with no curve or base surface behind it. The box bounds
// the parameters and has no field in this class.
class GVX_API EditableEvaluatedSurfaceData : public EditableSurfaceBase<IEvaluatedSurfaceData> {
public:
    // The function must not be empty: calling an empty std::function throws
    // std::bad_function_call.
    EditableEvaluatedSurfaceData(SurfaceFunction f, ParameterBox const& box, IBaseData const* owner = nullptr);
    ~EditableEvaluatedSurfaceData() override;
    DataReturnCodeEnum Degree(int& uDegree, int& vDegree) const override;
    // This overload takes the counts by value and receives arrays from the caller, so the sizes
    // have to be known before the call; the overload below supplies them. Neither is const, so a
    // const surface cannot be asked.
    DataReturnCodeEnum GetDiscontinuityInfo(int order, int uCount, int vCount, double* uValues,
                                            double* vValues) override;
    DataReturnCodeEnum GetDiscontinuityInfo(int order, int& uCount, int& vCount) override;
    // Points only: derivatives are answered 0 levels deep.
    DataReturnCodeEnum Evaluate(double u, double v, int derivatives, int quadrant, int& count,
                                double* values) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    // Copied along with the surface. Anything the function captured by reference must live as long
    // as the last copy.
    SurfaceFunction m_f;
};

// The shape lives in a separate evaluator object; the radius and the supports are stored beside
// it, and the constructor takes them from the host independently of that shape.
class GVX_API EditableBlendSurfaceData : public EditableSurfaceBase<IBlendSurfaceData> {
public:
    EditableBlendSurfaceData(IEvaluatedSurfaceData* evaluator, double radius, IBaseData const* owner = nullptr);
    ~EditableBlendSurfaceData() override;
    DataReturnCodeEnum Evaluator(IEvaluatedSurfaceData*& surface, bool& flag) const override;
    DataReturnCodeEnum ConstantRadius(double& radius) const override;
    // Neither the spine nor the spring curves have a field or setter here, unlike the supports.
    DataReturnCodeEnum SpineCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum SpringCurves(ICurveData*& first, ICurveData*& second) const override;
    DataReturnCodeEnum SupportingSurfaces(ISurfaceData*& first, ISurfaceData*& second) const override;
    // Replaces both supports together; until this is called both are null.
    void SetSupports(ISurfaceData* first, ISurfaceData* second);
    bool PointAt(double u, double v, Position& p) const override;

private:
    IEvaluatedSurfaceData* m_evaluator;
    double m_radius;
    ISurfaceData* m_supports[2] = {nullptr, nullptr};
};

// The base's point at the (possibly reversed) parameters of the subset (its range).
class GVX_API EditableSubsettedSurfData : public EditableSurfaceBase<ISubsettedSurfData> {
public:
    // The two flags act independently. Reversing one direction flips the sign of the cross product
    // of the u and v derivatives, while reversing both keeps it.
    EditableSubsettedSurfData(ISurfaceData* base, ParameterBox const& subset, bool uReversed, bool vReversed,
                              IBaseData const* owner = nullptr);
    ~EditableSubsettedSurfData() override;
    DataReturnCodeEnum Surface(ISurfaceData*& base) const override;
    DataReturnCodeEnum IsUReversed(bool& reversed) const override;
    DataReturnCodeEnum IsVReversed(bool& reversed) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    ISurfaceData* m_base;
    bool m_uReversed, m_vReversed;
};

class GVX_API EditableTransformedSurfaceData : public EditableSurfaceBase<ITransformedSurfaceData> {
public:
    // The transform is copied, so later changes to the caller's object have no effect here,
    // whereas the base is shared and its changes are seen.
    EditableTransformedSurfaceData(ISurfaceData* base, Transf const& transform, IBaseData const* owner = nullptr);
    ~EditableTransformedSurfaceData() override;
    DataReturnCodeEnum Surface(ISurfaceData*& surface) const override;
    DataReturnCodeEnum Transform(Transf& transform) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    ISurfaceData* m_base;
    Transf m_transform;
};

// Its evaluator given as a function (evaluator provided); the matrices the identity.
class GVX_API EditablePlaneToCylinderDeformedSurfaceData
    : public EditableSurfaceBase<IPlaneToCylinderDeformedSurfaceData> {
public:
    // The function is given separately from the base and the inverse radius, so a host that
    // changes one has to keep the others consistent. A cylinder of radius 4 has inverse radius
    // 0.25, and 0 corresponds to no bending.
    EditablePlaneToCylinderDeformedSurfaceData(ISurfaceData* base, double inverseRadius, SurfaceFunction f,
                                               ParameterBox const& box, IBaseData const* owner = nullptr);
    ~EditablePlaneToCylinderDeformedSurfaceData() override;
    DataReturnCodeEnum Surface(ISurfaceData*& base) const override;
    // A single index addresses the matrix. As the identity equals its transpose, reading by rows
    // or by columns gives the same values.
    DataReturnCodeEnum PreMatrixElement(int i, double& value) const override;
    DataReturnCodeEnum PostMatrixElement(int i, double& value) const override;
    DataReturnCodeEnum InverseCylinderRadius(double& value) const override;
    DataReturnCodeEnum StartPointOnProgenitor(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPointOnProgenitor(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EvaluatorProvided(bool& provided) const override;
    DataReturnCodeEnum GetDiscontinuityInfo(int order, int uCount, int vCount, double* uValues,
                                            double* vValues) override;
    // Gives the counts needed to size the arrays for the overload above, so it comes first.
    DataReturnCodeEnum GetDiscontinuityInfo(int order, int& uCount, int& vCount) override;
    DataReturnCodeEnum Evaluate(double u, double v, int derivatives, int quadrant, int& count,
                                double* values) const override;
    bool PointAt(double u, double v, Position& p) const override;

private:
    ISurfaceData* m_base;
    double m_inverseRadius;
    SurfaceFunction m_f;
};

}  // namespace GVX

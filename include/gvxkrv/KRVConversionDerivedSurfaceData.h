#pragma once
// The surface import adapters of the kinds with headers of their own:
// KRVConversionPowerBasisSurfaceData, KRVConversionRuledSurfaceData,
// KRVConversionExtrudeSurfaceData, KRVConversionBlendSurfaceData,
// KRVConversionSubsettedSurfaceData, KRVConversionTransformedSurfaceData,
// KRVConversionEvaluatedSurfaceData and KRVConversionPlaneToCylinderDeformedSurfaceData.
// Implemented in import/KRVConversionDerivedSurfaceData.cpp.
//
// Getters forward to the framework getter of the same meaning and answer its mapped
// status; "default" marks the operations answered by the kernel interface's own
// implementation on a framework 5 (no child is made then). Children are made by the
// factories with the adapter as owner and kept after a status 0; a framework answer
// for which no adapter of the needed kind exists is answered 1.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IBlendSurfaceData.h>
#include <gvx/IEvaluatedSurfaceData.h>
#include <gvx/IExtrudedSurfaceData.h>
#include <gvx/IPlaneToCylinderDeformedSurfaceData.h>
#include <gvx/IPowerBasisSurfaceData.h>
#include <gvx/IRuledSurfaceData.h>
#include <gvx/ISubsettedSurfData.h>
#include <gvx/ITransformedSurfaceData.h>
#include <krv/import_data.h>

namespace GVX {

#define GVXKRV_DERIVED_ADAPTER_BASICS(Name, I)       \
    Name(I* data, EntityDataInterface const* owner); \
    ~Name() override;                                \
    Name(Name const&) = delete;                      \
    Name& operator=(Name const&) = delete;

class KRVConversionDerivedSurfaceImpl;

class GVXKRV_EXPORT KRVConversionPowerBasisSurfaceData
    : public KRVConversionSurfaceData<IPowerBasisSurfaceData, PowerBasisSurfaceDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionPowerBasisSurfaceData, IPowerBasisSurfaceData)
    errCode NumberOfKnots_U(int& count) const override;
    errCode NumberOfKnots_V(int& count) const override;
    errCode Knot_U(int i, double& value) const override;
    errCode Knot_V(int i, double& value) const override;
    errCode Patch_Degree(int i, int j, int& u_degree, int& v_degree) const override;
    errCode Coefficient(int i, int j, int k, int l, double& x, double& y, double& z) const override;

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionRuledSurfaceData
    : public KRVConversionSurfaceData<IRuledSurfaceData, RuledSurfDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionRuledSurfaceData, IRuledSurfaceData)
    errCode RuledSurfToPoint(int& to_point, double& x, double& y, double& z) const override;  // default
    errCode FirstCurve(CurveDataInterface*& curve) const override;
    errCode SecondCurve(CurveDataInterface*& curve) const override;
    char IsFirstCurveReversed() const override;
    errCode RuledDirectionExtension(double& before, double& after) const override;  // default

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionExtrudeSurfaceData
    : public KRVConversionSurfaceData<IExtrudedSurfaceData, ExtrudeSurfDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionExtrudeSurfaceData, IExtrudedSurfaceData)
    errCode Curve(CurveDataInterface*& curve) const override;
    errCode ExtrusionVector(double& x, double& y, double& z) const override;
    errCode ExtrusionRange(double& start, double& end) const override;
    errCode EndOfExtrusion(double& x, double& y, double& z) const override;  // default

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

// Every operation has a default; the evaluator, the spine, the spring pair and the
// supporting pair each keep entries of their own.
class GVXKRV_EXPORT KRVConversionBlendSurfaceData
    : public KRVConversionSurfaceData<IBlendSurfaceData, BlendSurfaceDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionBlendSurfaceData, IBlendSurfaceData)
    // The factory's adapter of the evaluator's surface part, cast to the evaluated kind.
    errCode Evaluator(EvaluatedSurfaceDataInterface*& surface, bool& flag) const override;
    errCode ConstantRadius(double& radius) const override;
    errCode SpineCurve(CurveDataInterface*& curve) const override;
    // Pairs: while either half is kept, both kept halves are handed out.
    errCode SpringCurves(CurveDataInterface*& first, CurveDataInterface*& second) const override;
    errCode SupportingSurfaces(SurfaceDataInterface*& first, SurfaceDataInterface*& second) const override;

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionSubsettedSurfaceData
    : public KRVConversionSurfaceData<ISubsettedSurfData, SubsettedSurfDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionSubsettedSurfaceData, ISubsettedSurfData)
    errCode Surface(SurfaceDataInterface*& surface) const override;
    errCode IsUReversed(bool& reversed) const override;
    errCode IsVReversed(bool& reversed) const override;

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionTransformedSurfaceData
    : public KRVConversionSurfaceData<ITransformedSurfaceData, TransformedSurfaceDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionTransformedSurfaceData, ITransformedSurfaceData)
    errCode Surface(SurfaceDataInterface*& surface) const override;
    // Converted (and written) only on status 0.
    errCode Transform(KRV::transf& transform) const override;

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionEvaluatedSurfaceData
    : public KRVConversionSurfaceData<IEvaluatedSurfaceData, EvaluatedSurfaceDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionEvaluatedSurfaceData, IEvaluatedSurfaceData)
    errCode Degree(int& u, int& v) const override;  // default
    errCode GetDiscontinuityInfo(int order, int u_count, int v_count, double* u_values, double* v_values) override;
    errCode GetDiscontinuityInfo(int order, int& u_count, int& v_count) override;
    errCode Evaluate(double u, double v, int derivatives, int quadrant, int& count, double* values) const override;

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionPlaneToCylinderDeformedSurfaceData
    : public KRVConversionSurfaceData<IPlaneToCylinderDeformedSurfaceData, PlaneToCylinderDeformedSurfaceDataInterface> {
public:
    GVXKRV_DERIVED_ADAPTER_BASICS(KRVConversionPlaneToCylinderDeformedSurfaceData, IPlaneToCylinderDeformedSurfaceData)
    errCode Surface(SurfaceDataInterface*& surface) const override;
    errCode PreMatrixElement(int i, double& value) const override;
    errCode PostMatrixElement(int i, double& value) const override;
    errCode InverseCylinderRadius(double& value) const override;
    errCode StartPointOnProgenitor(double& x, double& y, double& z) const override;  // default
    errCode EndPointOnProgenitor(double& x, double& y, double& z) const override;    // default
    errCode EvaluatorProvided(bool& provided) const override;
    errCode GetDiscontinuityInfo(int order, int u_count, int v_count, double* u_values,
                                 double* v_values) override;                          // default
    errCode GetDiscontinuityInfo(int order, int& u_count, int& v_count) override;    // default
    errCode Evaluate(double u, double v, int derivatives, int quadrant, int& count,
                     double* values) const override;                                  // default

private:
    KRVConversionDerivedSurfaceImpl* m_impl;
};

#undef GVXKRV_DERIVED_ADAPTER_BASICS

}  // namespace GVX

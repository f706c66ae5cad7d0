#pragma once
// The surface import adapters of the kinds the framework defines here:
// KRVConversionPlaneData, KRVConversionConeData, KRVConversionSphereData,
// KRVConversionTorusData, KRVConversionNurbsSurfaceData,
// KRVConversionRevolvedSurfaceData and KRVConversionOffsetSurfaceData.
// Implemented in import/KRVConversionSurfaceKindData.cpp.
//
// Each getter forwards the kernel's arguments to the framework getter of the same
// meaning and answers its mapped status; only the operations noted use a kernel
// default on 5. Children are made by the factories with the adapter as owner.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ISurfaceData.h>
#include <krv/import_data.h>

namespace GVX {

#define GVXKRV_SURFACE_ADAPTER_BASICS(Name, I)           \
    Name(I* data, EntityDataInterface const* owner);     \
    ~Name() override;                                    \
    Name(Name const&) = delete;                          \
    Name& operator=(Name const&) = delete;

class KRVConversionSurfaceKindImpl;

class GVXKRV_EXPORT KRVConversionPlaneData : public KRVConversionSurfaceData<IPlaneData, PlaneDataInterface> {
public:
    GVXKRV_SURFACE_ADAPTER_BASICS(KRVConversionPlaneData, IPlaneData)
    errCode Center(double& x, double& y, double& z) const override;
    errCode Normal(double& x, double& y, double& z) const override;
    // No default: a framework 5 reaches the importer.
    errCode UAxis(double& x, double& y, double& z) const override;
    // The framework plane's own closure (a subclass override bypassed); 5: the kernel
    // plane's answer.
    errCode IsClosed(bool& u, bool& v) const override;
    errCode IsPeriodic(bool& u, bool& v) const override;
};

class GVXKRV_EXPORT KRVConversionConeData : public KRVConversionSurfaceData<IConeData, ConeDataInterface> {
public:
    GVXKRV_SURFACE_ADAPTER_BASICS(KRVConversionConeData, IConeData)
    errCode Center(double& x, double& y, double& z) const override;
    errCode CenterAxis(double& x, double& y, double& z) const override;
    errCode MajorAxis(double& x, double& y, double& z) const override;
    errCode EllipticRatio(double& ratio) const override;
    errCode ConeAngle(double& angle) const override;
};

class GVXKRV_EXPORT KRVConversionSphereData : public KRVConversionSurfaceData<ISphereData, SphereDataInterface> {
public:
    GVXKRV_SURFACE_ADAPTER_BASICS(KRVConversionSphereData, ISphereData)
    errCode Radius(double& radius) const override;
    errCode Center(double& x, double& y, double& z) const override;
    // No default for the two directions.
    errCode OriginDir(double& x, double& y, double& z) const override;
    errCode PoleDir(double& x, double& y, double& z) const override;
};

class GVXKRV_EXPORT KRVConversionTorusData : public KRVConversionSurfaceData<ITorusData, TorusDataInterface> {
public:
    GVXKRV_SURFACE_ADAPTER_BASICS(KRVConversionTorusData, ITorusData)
    errCode Center(double& x, double& y, double& z) const override;
    errCode CenterAxis(double& x, double& y, double& z) const override;
    errCode MajorRadius(double& radius) const override;
    errCode MinorRadius(double& radius) const override;
    // No default.
    errCode OriginDir(double& x, double& y, double& z) const override;
};

class GVXKRV_EXPORT KRVConversionNurbsSurfaceData
    : public KRVConversionSurfaceData<INurbsSurfaceData, SplineDataInterface> {
public:
    GVXKRV_SURFACE_ADAPTER_BASICS(KRVConversionNurbsSurfaceData, INurbsSurfaceData)
    errCode UDegree(int& degree) const override;
    errCode VDegree(int& degree) const override;
    errCode NumberOfUKnots(int& count) const override;
    errCode NumberOfVKnots(int& count) const override;
    errCode NumberOfUControlPts(int& count) const override;
    errCode NumberOfVControlPts(int& count) const override;
    errCode IsRational(bool& rational) const override;
    errCode UKnot(int i, double& value) const override;
    errCode VKnot(int i, double& value) const override;
    errCode ControlPoint(int i, int j, double& x, double& y, double& z, double& w) const override;
    errCode KnotTolerance(double& tolerance) const override;
    // Both from one OriginalSurfaceData call each, no default.
    errCode AdjustedDegree(int& u, int& v) const override;
    errCode TrimmingRange(double& u0, double& u1, double& v0, double& v1) const override;
};

class GVXKRV_EXPORT KRVConversionRevolvedSurfaceData
    : public KRVConversionSurfaceData<IRevolvedSurfaceData, SurfOfRevDataInterface> {
public:
    GVXKRV_SURFACE_ADAPTER_BASICS(KRVConversionRevolvedSurfaceData, IRevolvedSurfaceData)
    errCode Curve(CurveDataInterface*& curve) const override;
    errCode Center(double& x, double& y, double& z) const override;
    errCode CenterAxis(double& x, double& y, double& z) const override;

private:
    KRVConversionSurfaceKindImpl* m_impl;
};

class GVXKRV_EXPORT KRVConversionOffsetSurfaceData
    : public KRVConversionSurfaceData<IOffsetSurfaceData, OffsetSurfaceDataInterface> {
public:
    GVXKRV_SURFACE_ADAPTER_BASICS(KRVConversionOffsetSurfaceData, IOffsetSurfaceData)
    errCode Surface(SurfaceDataInterface*& surface) const override;
    errCode OffsetDist(double& distance) const override;

private:
    KRVConversionSurfaceKindImpl* m_impl;
};

#undef GVXKRV_SURFACE_ADAPTER_BASICS

}  // namespace GVX

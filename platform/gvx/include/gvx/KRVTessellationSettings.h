#pragma once
// KRVTessellationSettings (what the tessellation reads) and
// EditableKRVTessellationSettings (the framework's default values, with setters).

#include <gvx/Export.h>

namespace GVX {

class GVX_API KRVTessellationSettings {
public:
    // How facet normals are smoothed (passed to the kernel's faceter as it is).
    enum SmoothingEnum : int { kSmoothingNone = 0, kSmoothingOn = 1 };

    virtual ~KRVTessellationSettings();
    // Whether a brep without a kernel body may be faceted through its data.
    virtual bool UseGVXBrep() const = 0;
    // One face segment per source face; one edge segment per source edge.
    virtual bool FaceMeshSegment() const = 0;
    virtual bool EdgeSegment() const = 0;
    // Quads where two triangles make one, instead of triangles only.
    virtual bool QuadDominant() const = 0;
    // Chordal tolerance; `relative` tells whether it is a fraction of the body's size.
    // A value of 0 or below means the kernel's own default.
    virtual double SurfaceTolerance(bool& relative) const = 0;
    // Largest normal deviation in degrees; below 0 means the kernel's own default.
    virtual double NormalTolerance() const = 0;
    // Longest facet edge (0 or below: none); relative as for the surface tolerance.
    virtual double MaxEdgeLength(bool& relative) const = 0;
    // Largest length-to-width ratio of grid cells; below 0 means the kernel's default.
    virtual double GridAspectRatio() const = 0;
    virtual SmoothingEnum Smoothing() const = 0;
    // Chordal tolerance of polylines; relative to the curve's own size when `relative`.
    virtual double CurveTolerance(bool& relative) const = 0;
};

// Defaults (the framework's choice): kernel bodies only (UseGVXBrep false), face and
// edge segments on, triangles, surface tolerance 0.002 relative, normal tolerance 15
// degrees, no maximum edge length, the kernel's grid aspect ratio (-1), no smoothing,
// curve tolerance 0.001 relative.
class GVX_API EditableKRVTessellationSettings : public KRVTessellationSettings {
public:
    EditableKRVTessellationSettings() = default;
    ~EditableKRVTessellationSettings() override;

    bool UseGVXBrep() const override { return m_useGVXBrep; }
    bool FaceMeshSegment() const override { return m_faceMeshSegment; }
    bool EdgeSegment() const override { return m_edgeSegment; }
    bool QuadDominant() const override { return m_quadDominant; }
    double SurfaceTolerance(bool& relative) const override {
        relative = m_surfaceRelative;
        return m_surfaceTolerance;
    }
    double NormalTolerance() const override { return m_normalTolerance; }
    double MaxEdgeLength(bool& relative) const override {
        relative = m_maxEdgeRelative;
        return m_maxEdgeLength;
    }
    double GridAspectRatio() const override { return m_gridAspectRatio; }
    SmoothingEnum Smoothing() const override { return m_smoothing; }
    double CurveTolerance(bool& relative) const override {
        relative = m_curveRelative;
        return m_curveTolerance;
    }

    void SetUseGVXBrep(bool use) { m_useGVXBrep = use; }
    void SetFaceMeshSegment(bool on) { m_faceMeshSegment = on; }
    void SetEdgeSegment(bool on) { m_edgeSegment = on; }
    void SetQuadDominant(bool on) { m_quadDominant = on; }
    void SetSurfaceTolerance(double tolerance, bool relative) {
        m_surfaceTolerance = tolerance;
        m_surfaceRelative = relative;
    }
    void SetNormalTolerance(double degrees) { m_normalTolerance = degrees; }
    void SetMaxEdgeLength(double length, bool relative) {
        m_maxEdgeLength = length;
        m_maxEdgeRelative = relative;
    }
    void SetGridAspectRatio(double ratio) { m_gridAspectRatio = ratio; }
    void SetSmoothing(SmoothingEnum smoothing) { m_smoothing = smoothing; }
    void SetCurveTolerance(double tolerance, bool relative) {
        m_curveTolerance = tolerance;
        m_curveRelative = relative;
    }

private:
    bool m_useGVXBrep = false;
    bool m_faceMeshSegment = true;
    bool m_edgeSegment = true;
    bool m_quadDominant = false;
    double m_surfaceTolerance = 0.002;
    bool m_surfaceRelative = true;
    double m_normalTolerance = 15.0;
    double m_maxEdgeLength = 0.0;
    bool m_maxEdgeRelative = false;
    double m_gridAspectRatio = -1.0;
    SmoothingEnum m_smoothing = kSmoothingNone;
    double m_curveTolerance = 0.001;
    bool m_curveRelative = true;
};

}  // namespace GVX

#pragma once
// The kernel's importer: Import::ImportSettings, Import::make_curves_from_data_interface,
// which pulls a curve through the data interfaces of krv/import_data.h and builds kernel
// curves, the surface importers and the body importer (at the end of this file).
// Implemented in src/import/import_settings.cpp, src/import/curve_import.cpp,
// src/import/surface_import.cpp and src/import/body_import.cpp.
//
// What the importer does with each kind (platform's choice):
// - straight: an unbounded straight, limited when ParameterRange answers a finite range;
//   a range answered 2 (rays, unbounded lines) leaves it unbounded.
// - ellipse and conic: an ellipse (circle), parabola or hyperbola, limited to the range.
// - polyline: a degree-1 B-spline through the points (point i at parameter i); with
//   set_interpolate_polylines(true) a cubic through the same points at the same parameters.
// - power basis and NURBS: a B-spline (power segments turned into Bezier pieces).
// - helix and evaluated: a B-spline approximating the evaluator within the point
//   tolerance (the parameterisation is kept).
// - composite: every component imported in order (each limited to its range, reversed
//   when negated): several curves. Components answered null with success are skipped.
// - offset, transformed, subsetted: the child imported, then offset, transformed
//   (not_provided: the identity), limited and reversed.
// - intersection curve: its model-space curve; without one, its first parameter-space
//   curve (unscaled) on its first owning surface, approximated within the point tolerance.
// Every length (points, vectors of length, offset distances) is multiplied by the
// scale factor; parameters are kept, except that a straight's parameter is its length
// and a parabola's is multiplied by the scale factor (ranges, also of composite
// components, are mapped the same way).
// The interfaces are asked counts first and indices below the counts only.
//
// Failures answer an outcome and leave `out` as it was (curves made so far are freed):
// null interface -> KRV::err::null_argument; a kind the importer does not know ->
// KRV::err::wrong_entity_type; a required answer not success (or not_provided without
// a default), bad values (zero vectors, bad counts, knots, weights) -> KRV::err::bad_geometry;
// no approximation within tolerance -> KRV::err::approximation_failed; an engine
// exception -> KRV::err::occt_exception.
// The made curves are free-standing: the caller destroys them with curve_xs::destroy.

#include "krv/containers.h"
#include "krv/outcome.h"

class BODY;
class curve;
class surface;
class BodyDataInterface;
class CurveDataInterface;
class SurfaceDataInterface;

namespace Import {

class ImportSettings {
public:
    // Point tolerance get_resabs(), angle tolerance get_resnor(), parameter tolerance
    // 1e-10, scale 1, parameterisation not kept, polylines not interpolated, healing on.
    ImportSettings();

    void set_point_tol(double tol) { point_tol_ = tol; }
    double get_point_tol() const { return point_tol_; }
    void set_angle_tol(double tol) { angle_tol_ = tol; }
    double get_angle_tol() const { return angle_tol_; }
    void set_param_tol(double tol) { param_tol_ = tol; }
    double get_param_tol() const { return param_tol_; }
    // Multiplies every incoming length.
    void set_scale_factor(double factor) { scale_factor_ = factor; }
    double get_scale_factor() const { return scale_factor_; }
    // Keep the framework parameterisation (the importer keeps it wherever it can anyway).
    void set_preserve_curve_param(bool keep) { preserve_curve_param_ = keep; }
    bool get_preserve_curve_param() const { return preserve_curve_param_; }
    void set_interpolate_polylines(bool interpolate) { interpolate_polylines_ = interpolate; }
    bool get_interpolate_polylines() const { return interpolate_polylines_; }
    void set_healing_disabled(bool disabled) { healing_disabled_ = disabled; }
    bool get_healing_disabled() const { return healing_disabled_; }
    // Tolerance of the B-spline fitted to an evaluated curve or surface (evaluated,
    // deformed, blend); 0, the default, fits within the point tolerance.
    void set_evaluated_curve_fit_tol(double tol) { evaluated_curve_fit_tol_ = tol; }
    double get_evaluated_curve_fit_tol() const { return evaluated_curve_fit_tol_; }
    void set_evaluated_surface_fit_tol(double tol) { evaluated_surface_fit_tol_ = tol; }
    double get_evaluated_surface_fit_tol() const { return evaluated_surface_fit_tol_; }

private:
    double point_tol_;
    double angle_tol_;
    double param_tol_;
    double scale_factor_ = 1.0;
    bool preserve_curve_param_ = false;
    bool interpolate_polylines_ = false;
    bool healing_disabled_ = false;
    double evaluated_curve_fit_tol_ = 0.0;
    double evaluated_surface_fit_tol_ = 0.0;
};

// Appends the curves made from `di` to `out`. Null settings use the defaults.
outcome make_curves_from_data_interface(CurveDataInterface const* di, KRV::krv_array<curve*>& out,
                                        ImportSettings* settings);

// Surfaces (the meanings of krv/import_surface_data.h): every length is multiplied by
// the scale factor; a surface interface answering a finite ParameterRange with success
// limits the surface to it; evaluated, deformed and blend surfaces (through their
// evaluator) and reversed subsets become bicubic B-splines interpolating the evaluator
// in its own parameters within the point tolerance; ruled and extruded surfaces
// B-splines linear in v. The made surface is free-standing (surface_xs::destroy).
// Failures as for curves, `out` untouched; a child answered null -> KRV::err::bad_geometry.
outcome make_surface_from_data_interface(SurfaceDataInterface const* di, surface*& out, ImportSettings* settings);

// Every curve and surface of the two arrays, the results parallel to them (one curve
// for each curve interface: one that makes several fails with KRV::err::bad_geometry).
// On any failure both outputs are left as they were and nothing made is kept.
outcome make_curves_surfaces_from_data_interfaces(KRV::krv_array<CurveDataInterface const*> const& curves,
                                                 KRV::krv_array<SurfaceDataInterface const*> const& surfaces,
                                                 KRV::krv_array<curve*>& curves_out,
                                                 KRV::krv_array<surface*>& surfaces_out, ImportSettings* settings);
// The same with every piece of each curve (a composite answers its components in
// order), in src/import/ready_import.cpp. Ready kernel geometry
// (krv/import_kernel_data.h) is answered as it is and is never freed on failure; a
// null entry answers no piece or a null surface.
outcome make_curves_surfaces_from_data_interfaces(KRV::krv_array<CurveDataInterface const*> const& curves,
                                                 KRV::krv_array<SurfaceDataInterface const*> const& surfaces,
                                                 KRV::krv_array<KRV::krv_array<curve*>>& curves_out,
                                                 KRV::krv_array<surface*>& surfaces_out, ImportSettings* settings);

// A new body in the default stream from the topology tree (krv/import_topology_data.h
// tells how senses, sharing and natural boundaries are read). Faces, edges and
// vertices get the imported geometry; the coedges' p-curves are made by the engine
// when the body is first materialised. Every count and child must answer success
// (a child non-null); otherwise, or when a surface or curve fails, nothing is kept,
// `out` is untouched and the outcome tells why (KRV::err::bad_geometry for the tree).
outcome make_body_from_data_interface(BodyDataInterface const* di, BODY*& out, ImportSettings* settings);

}  // namespace Import

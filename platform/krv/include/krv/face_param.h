#pragma once
// ZKI_FACE_PARAM: fits the parameter-space curves (p-curves) of a face's coedges on
// the face's surface parameterisation, as B-spline definitions.
//
// Use: construct over a face, set_tolerance (optional), prepare_data, then get_approx
// for any coedge of the face, as often as wanted. A later set_tolerance followed by
// prepare_data re-tunes the object for the next fits.
// - Tolerance: the largest distance in the surface's parameters the fit may stray from
//   the exact p-curve. -1 (any value not above 0) asks for the kernel's default,
//   get_resabs(). Lines, circles and B-splines in parameter space come out exact;
//   other curves are approximated and fail with KRV::err::approximation_failed when
//   no B-spline stays within the tolerance.
// - The fitted curve runs in the coedge's direction: its parameter is the coedge's
//   parameter in the kernel convention (the edge's param_range for a coedge that runs
//   with its edge, its negation for one that runs against it), and its points are
//   (u, v) in the kernel parameters of the face's surface. A seam's two coedges get their own sides of the seam.
// - get_approx fails for a coedge that is not in a loop of this face
//   (KRV::err::bad_topology) and when the face cannot be materialised. The failure
//   point KRV::testing::points::face_param_without_curve makes it answer success
//   without a curve.
// The call log records every set_tolerance with its value and every get_approx with
// the coedge and the tolerance it fits at (the kernel default as -1).
// Allocate with new (the kernel's class allocator: null when the allocation fails).

#include <memory>

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"

class bs2_curve_def;

class ZKI_FACE_PARAM : public KRV::KRV_heap {
public:
    explicit ZKI_FACE_PARAM(FACE* face);
    virtual ~ZKI_FACE_PARAM();
    ZKI_FACE_PARAM(ZKI_FACE_PARAM const&) = delete;
    ZKI_FACE_PARAM& operator=(ZKI_FACE_PARAM const&) = delete;

    // "ZKI_FACE_PARAM::set_tolerance"; takes effect at the next prepare_data.
    outcome set_tolerance(double tolerance);
    // "ZKI_FACE_PARAM::prepare_data": reads the face (fails for a null or deleted face).
    outcome prepare_data();
    // "ZKI_FACE_PARAM::get_approx": a new B-spline definition owned by the caller in
    // out (null on failure). Prepares the data first when prepare_data was not called.
    outcome get_approx(COEDGE* coedge, bs2_curve_def*& out);

    FACE* face() const;
    // The tolerance the next fit uses (-1 for the kernel default).
    double tolerance() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

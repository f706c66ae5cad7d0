#pragma once
// ZKI_APPROX_BODY: a body's geometry replaced by B-splines, for saving in a given version.
//
// approx() turns every face surface, edge curve and p-curve of the body into a B-spline
// (planes, cones, spheres, tori, lines and conics exactly, as rational B-splines where
// they need weights). The BODY keeps its pointer, stream, transform and attributes; its
// faces, edges and vertices are rebuilt with the attributes and senses of those they
// came from. A body transform stays apart from the geometry. A closed face that had no
// seam (a cylinder's side between two circles) gets one, as every spline face has.
//
// Save version (platform's choice): versions before `first_rational_save_version` hold
// no rational B-splines, so for them every rational result is refitted by a non-rational
// B-spline within the kernel's resolution (get_resabs); later versions, and no version,
// keep the exact conversion. A version ZKI_SAVE::valid_save_file_version rejects fails
// with KRV::err::restore_version, in set_approx_for_save_version and in approx().

#include "krv/outcome.h"
#include "krv/topology.h"

class ZKI_APPROX_BODY {
public:
    static constexpr int first_rational_save_version = 220;

    explicit ZKI_APPROX_BODY(BODY* body) : body_(body) {}

    // The version the approximated body will be saved in.
    // "ZKI_APPROX_BODY::set_approx_for_save_version"
    outcome set_approx_for_save_version(int major);
    // Approximates the body in place (null body: KRV::err::null_argument; a body
    // without faces or edges is left as it is). On failure the body is unchanged.
    // "ZKI_APPROX_BODY::approx"
    outcome approx();

private:
    BODY* body_;
    int version_ = 0;  // 0: no version given
};

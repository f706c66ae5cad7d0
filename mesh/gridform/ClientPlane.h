#pragma once

namespace gridform {

// A homogeneous four-component value as the T-spline client stores points and directions.
struct ClientVector4 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

// A plane n.p + d = 0 with an orthonormal in-plane frame.
// All fields zero marks the degenerate plane (no usable normal).
struct ClientPlane {
    ClientVector4 origin;
    ClientVector4 firstAxis;
    ClientVector4 secondAxis;
    ClientVector4 normal;  // (a, b, c, w)
    double offset = 0.0;   // d

    // The degenerate plane: every field 0.
    ClientPlane() = default;

    // The plane a x + b y + c z + d = 0; the normal is made unit length (d scaled with it).
    ClientPlane(double a, double b, double c, double d);
};

static_assert(sizeof(ClientPlane) == 17 * sizeof(double), "ClientPlane is 17 doubles");

}  // namespace gridform

/*
 * Builds a plane's origin, two in-plane axes, normal and offset from the coefficients of ax + by +
 * cz + d = 0. The coefficients are scaled to a unit normal first, since the origin and the axes
 * are derived from it. For (0, 0, 2, 6) the normal becomes (0, 0, 1) and d becomes 3, which gives
 * the origin (0, 0, -3), the x and y axes and the offset 3.
 */
#include "mesh/gridform/ClientPlane.h"

#include <cmath>

namespace gridform {

namespace {

// Squared length of a normal closer to 1 than this counts as already unit length,
// and a squared length below it as no normal at all.
constexpr double kUnitLengthTolerance = 1e-9;

ClientVector4 Cross(ClientVector4 const& u, ClientVector4 const& v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x, 0.0};
}

double Dot3(ClientVector4 const& u, ClientVector4 const& v) {
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

double Dot4(ClientVector4 const& u, ClientVector4 const& v) {
    return Dot3(u, v) + u.w * v.w;
}

// Homogeneous normalisation: divide by w first when it is set; a null vector becomes the x axis.
ClientVector4 Normalized(ClientVector4 v) {
    if (v.w != 0.0) {
        v.x /= v.w;
        v.y /= v.w;
        v.z /= v.w;
    }
    double const length = std::sqrt(Dot3(v, v));
    if (length == 0.0) {
        return {1.0, 0.0, 0.0, 0.0};
    }
    return {v.x / length, v.y / length, v.z / length, 0.0};
}

// Exact comparison, but 0.0 equals -0.0, so the negated normal's signed zeros do no harm.
bool SameComponents(ClientVector4 const& u, ClientVector4 const& v) {
    return u.x == v.x && u.y == v.y && u.z == v.z && u.w == v.w;
}

bool IsZero(ClientVector4 const& v) {
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

}  // namespace

ClientPlane::ClientPlane(double a, double b, double c, double d)
    : origin{0.0, 0.0, 0.0, 1.0},
      firstAxis{1.0, 0.0, 0.0, 0.0},
      secondAxis{0.0, 1.0, 0.0, 0.0},
      normal{a, b, c, 0.0},
      offset(0.0) {
    double const squaredLength = a * a + b * b + c * c;
    if (std::fabs(squaredLength - 1.0) > kUnitLengthTolerance) {
        // Too short to give a direction, so the default plane is used and d is ignored.
        if (squaredLength < kUnitLengthTolerance) {
            *this = ClientPlane();
            return;
        }
        double const length = std::sqrt(squaredLength);
        normal.x /= length;
        normal.y /= length;
        normal.z /= length;
        d /= length;
    }
    origin = {-d * normal.x, -d * normal.y, -d * normal.z, 1.0};

    ClientVector4 seed{1.0, 0.0, 0.0, 0.0};
    ClientVector4 const negatedNormal{-normal.x, -normal.y, -normal.z, -normal.w};
    // An x axis parallel to the normal would leave nothing after the projection below, so the y
    // axis takes its place.
    if (SameComponents(seed, normal) || SameComponents(seed, negatedNormal)) {
        seed = {0.0, 1.0, 0.0, 0.0};
    }
    // Removing the part of the seed along the normal leaves a vector lying in the plane.
    double const along = Dot3(seed, normal);
    firstAxis = Normalized({seed.x - along * normal.x, seed.y - along * normal.y,
                            seed.z - along * normal.z, 0.0});
    secondAxis = Normalized(Cross(normal, firstAxis));

    ClientVector4 const frameNormal = Cross(firstAxis, secondAxis);
    if (IsZero(frameNormal)) {
        normal = {0.0, 0.0, 0.0, 0.0};
        return;
    }
    normal = Normalized(frameNormal);
    secondAxis = Normalized(Cross(normal, firstAxis));
    // The normal's w is 0, so the origin's w of 1 adds nothing here.
    offset = -Dot4(origin, normal);
}

}  // namespace gridform

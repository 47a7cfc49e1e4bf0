#pragma once
// Small maths of the particle code: the fast inverse square root, the angle of
// a vector or between two, and a bounding rectangle grown point by point.
namespace PFX {

// A 2-D vector of the particle description.
struct pfxVector {
    float x = 0.0f;
    float y = 0.0f;

    pfxVector() = default;
    pfxVector(float ax, float ay) : x(ax), y(ay) {}
};

}  // namespace PFX

namespace Kelm {

// An approximation of 1 / sqrt(x): one Newton step from the bit-pattern guess.
float FastInvSqrt(float x);
// Without a second vector the angle of the vector (atan2); with one, the
// angle between the two, in radians.
float VectorAngle(const PFX::pfxVector& v);
float VectorAngle(const PFX::pfxVector& v, const PFX::pfxVector& other);

struct BoundingRect {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    // True while the rectangle holds no point.
    bool clean = true;

    void AddPoint(float x, float y);
};

}  // namespace Kelm

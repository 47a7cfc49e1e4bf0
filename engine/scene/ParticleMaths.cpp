#include "engine/scene/ParticleMaths.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kelm {

float FastInvSqrt(float x) {
    int32_t i;
    std::memcpy(&i, &x, sizeof i);
    i = 0x5F3759DF - (i >> 1);
    float y;
    std::memcpy(&y, &i, sizeof y);
    return y * (1.5f - 0.4999f * x * y * y);
}

float VectorAngle(const PFX::pfxVector& v) { return std::atan2(v.y, v.x); }

float VectorAngle(const PFX::pfxVector& v, const PFX::pfxVector& other) {
    const float a = FastInvSqrt(v.x * v.x + v.y * v.y);
    const float b = FastInvSqrt(other.x * other.x + other.y * other.y);
    const float dot = (v.x * a) * (other.x * b) + (v.y * a) * (other.y * b);
    // The approximate lengths can carry the dot of two parallel vectors just
    // past 1, where the arc cosine has no value.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot)));
}

void BoundingRect::AddPoint(float x, float y) {
    if (clean) {
        x1 = x2 = x;
        y1 = y2 = y;
        clean = false;
        return;
    }
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
}

}  // namespace Kelm

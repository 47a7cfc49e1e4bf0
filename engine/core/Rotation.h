#pragma once
// A turn about the origin as a matrix: degrees, clockwise on the screen (y grows
// downwards), with the angle kept so that HasNoScaleOrRotation sees it.
#include <cmath>

#include "engine/core/KelmMatrix3.h"

namespace Kelm {

inline KelmMatrix3 TurnMatrix(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    KelmMatrix3 m;
    m.m00 = std::cos(r);
    m.m01 = std::sin(r);
    m.m10 = -std::sin(r);
    m.m11 = std::cos(r);
    m.mRotRad = r;
    return m;
}

}  // namespace Kelm

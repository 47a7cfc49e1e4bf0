/*
 * Checks the small maths helpers for particles: an approximate inverse square root, the angle of
 * one vector or between two, and a rectangle grown point by point. The angle between two vectors
 * rests on the approximate normalisation, so its checks allow more error than those for a single
 * vector.
 */
#include "engine/scene/ParticleMaths.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/KelmMatrix3.h"

namespace Kelm {
namespace {

TEST(ParticleMaths, FastInvSqrtIsCloseToTheTrueValue) {
    for (float x : {4.0f, 0.25f, 2.0f, 1000.0f}) {
        const float expected = 1.0f / std::sqrt(x);
        // The tolerance is relative, 0.2 per cent of the true value.
        EXPECT_NEAR(FastInvSqrt(x), expected, expected * 0.002f) << x;
    }
}

TEST(ParticleMaths, VectorAngles) {
    EXPECT_FLOAT_EQ(VectorAngle(PFX::pfxVector(0, 2)), kPi / 2.0f);
    EXPECT_FLOAT_EQ(VectorAngle(PFX::pfxVector(-1, 0)), kPi);
    EXPECT_NEAR(VectorAngle(PFX::pfxVector(3, 0), PFX::pfxVector(0, 5)), kPi / 2.0f, 0.01f);
    // Near 0 and pi the arc cosine is steep: a dot product off by 0.0035 already shifts the angle
    // by about 0.08.
    EXPECT_NEAR(VectorAngle(PFX::pfxVector(1, 0), PFX::pfxVector(-2, 0)), kPi, 0.1f);
    // For some lengths the approximate normalisation overshoots and the dot of
    // a vector with itself passes 1; the angle is still about 0, not "no number".
    for (float x = 0.05f; x < 50.0f; x += 0.01f) {
        const float same = VectorAngle(PFX::pfxVector(x, 0), PFX::pfxVector(x, 0));
        ASSERT_FALSE(std::isnan(same)) << x;
        ASSERT_NEAR(same, 0.0f, 0.1f) << x;
    }
}

TEST(ParticleMaths, BoundingRectGrowsFromItsFirstPoint) {
    // The first point sets all four sides. Had the rectangle grown from the origin, y1 would end
    // at 0 and not at 4.
    BoundingRect r;
    EXPECT_TRUE(r.clean);
    r.AddPoint(3, 4);
    EXPECT_FALSE(r.clean);
    EXPECT_EQ(r.x1, 3);
    EXPECT_EQ(r.x2, 3);
    EXPECT_EQ(r.y1, 4);
    EXPECT_EQ(r.y2, 4);
    r.AddPoint(-1, 10);
    r.AddPoint(5, 7);
    EXPECT_EQ(r.x1, -1);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, 4);
    EXPECT_EQ(r.y2, 10);
}

}  // namespace
}  // namespace Kelm

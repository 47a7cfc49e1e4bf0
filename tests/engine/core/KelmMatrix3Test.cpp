/*
 * Checks the 2D transform matrix, which holds its elements and, beside them, a scale and a
 * rotation angle as fields of their own. Products and setters keep the two in step, but writing an
 * element directly or inverting leaves the carried scale as it was, and the checks for "no scale
 * or rotation" and for sameness go by the fields. Points are row vectors, so the left factor of a
 * product acts first. Angle wrapping and the plain 4x4 matrix are checked here too.
 */
#include "engine/core/KelmMatrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Kelm {
namespace {

TEST(KelmMatrix3, ConstructionAndTranslation) {
    KelmMatrix3 m;
    EXPECT_TRUE(m.HasNoScaleOrRotation());
    m.SetTranslationMatrix(3, 4);
    EXPECT_EQ(m.GetTranslation(), KelmVector2(3, 4));
    KelmVector2 p;
    m.TransformPoint(p, KelmVector2(1, 1));
    EXPECT_EQ(p, KelmVector2(4, 5));
    // Only the cached fields decide "no scale or rotation".
    m.m00 = 5;
    EXPECT_TRUE(m.HasNoScaleOrRotation());
    m.mRotRad = 0.1f;
    EXPECT_FALSE(m.HasNoScaleOrRotation());
}

TEST(KelmMatrix3, ScaleTranslateInvert) {
    KelmMatrix3 m;
    m.Scale(2, 4);
    m.Translate(10, 20);
    KelmVector2 p;
    m.TransformPoint(p, KelmVector2(1, 1));
    EXPECT_EQ(p, KelmVector2(12, 24));
    KelmMatrix3 inv = m;
    inv.Invert();
    KelmVector2 back;
    inv.TransformPoint(back, p);
    EXPECT_NEAR(back.x, 1, 1e-6);
    EXPECT_NEAR(back.y, 1, 1e-6);
}

TEST(KelmMatrix3, CopiesIntoPlainMatrices) {
    KelmMatrix3 m;
    m.m00 = 1, m.m01 = 2, m.m02 = 0, m.m10 = 3, m.m11 = 4, m.m12 = 0, m.m20 = 5, m.m21 = 6, m.m22 = 1;
    Matrix3x3 a;
    m.CopyToMatrix3x3(a);
    EXPECT_EQ(a.Element(1, 0), 3);
    EXPECT_EQ(a.Element(2, 1), 6);
    Matrix4x4 b;
    m.ToMatrix4x4(b);
    // The 2D translation (5, 6) moves from row 2 to row 3, and the new z row and column are those
    // of the identity.
    const float expected[4][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {5, 6, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(b.Element(i, j), expected[i][j]) << i << "," << j;
}

TEST(KelmMatrix3, ProductsCarryScaleAndWrappedRotation) {
    KelmMatrix3 r;
    r.SetRotationMatrix(-kPi / 2.0f);
    // The angle is stored wrapped, so a quarter turn back reads as three quarters forward. The
    // elements hold -sin at m01, which is why this negative angle takes (1, 0) to (0, 1).
    EXPECT_FLOAT_EQ(r.mRotRad, 3.0f * kPi / 2.0f);
    KelmVector2 p;
    r.TransformPoint(p, KelmVector2(1, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    KelmMatrix3 a, b, out;
    a.SetRotationMatrix(4.0f);
    b.SetRotationMatrix(3.0f);
    a.Multiply(out, b);
    // 4 + 3 = 7 radians is past a full turn, so the carried sum wraps to about 0.717.
    EXPECT_NEAR(out.mRotRad, 7.0f - kTwoPi, 1e-5f);
    // out may be one of the operands.
    a.SetScaleMatrix(2, 3);
    b.SetTranslationMatrix(5, 6);
    a.Multiply(a, b);
    EXPECT_EQ(a.GetScale(), KelmVector2(2, 3));
    EXPECT_EQ(a.GetTranslation(), KelmVector2(5, 6));
    EXPECT_EQ(a.m00, 2.0f);

    // The one-operand helpers keep the fields right too.
    KelmMatrix3 m;
    m.Scale(2, 4);
    // Rotate takes degrees, whereas SetRotationMatrix and GetRotation use radians.
    m.Rotate(90);
    m.Translate(1, 1);
    EXPECT_EQ(m.GetScale(), KelmVector2(2, 4));
    EXPECT_NEAR(m.GetRotation(), kPi / 2.0f, 1e-6f);
    EXPECT_FALSE(m.HasNoScaleOrRotation());
}

// Angles come back in [0, 2 pi) as the float remainder gives them, bit for bit,
// those already in range (the common case, taken without dividing) included.
TEST(KelmMatrix3, WrapAngleIsTheRemainderInZeroToTwoPi) {
    // The largest float under a full turn must come back unchanged, while kTwoPi itself becomes 0.
    const float below = std::nextafter(kTwoPi, 0.0f);
    for (float a : {0.0f, -0.0f, 1e-30f, 1.0f, kPi, below, kTwoPi, 7.0f, 1e6f, -1e-30f, -1.0f, -kTwoPi, -7.0f,
                    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // fmod keeps the sign of its first operand, so -1 stays -1 and needs a full turn added,
        // giving about 5.283.
        float expected = std::fmod(a, kTwoPi);
        if (expected < 0.0f) expected += kTwoPi;
        const float got = WrapAngle(a);
        // Infinity and NaN both end as NaN, which equals nothing, itself included, so the
        // comparison below would fail for them.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << a;
            continue;
        }
        EXPECT_EQ(got, expected) << a;
        // 0.0 and -0.0 compare equal, so only the sign bit tells them apart; -kTwoPi leaves a
        // remainder of -0.0.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << a;
    }
}

TEST(KelmMatrix3, SetRotationKeepsTranslation) {
    KelmMatrix3 m;
    m.SetRotationMatrix(0.5f);
    m.Translate(10, 20);
    // The angle replaces the old 0.5 and is not added to it, and the translation row is left
    // alone.
    m.SetRotation(1.25f);
    EXPECT_NEAR(m.GetRotation(), 1.25f, 1e-6f);
    EXPECT_EQ(m.GetTranslation(), KelmVector2(10, 20));
    EXPECT_NEAR(m.m00, std::cos(1.25f), 1e-6f);
    EXPECT_NEAR(m.m01, -std::sin(1.25f), 1e-6f);
    m.SetRotationAbsDegrees(0);
    EXPECT_NEAR(m.m00, 1.0f, 1e-6f);
    EXPECT_NEAR(m.m10, 0.0f, 1e-6f);
}

TEST(KelmMatrix3, InvertsSingularAndNearlySingularMatrices) {
    struct Row {
        const char* what;
        float m00, m11;
        float expect00, expect11;
    } rows[] = {
        {"regular", 2.0f, 4.0f, 0.5f, 0.25f},
        // det 0: the divisor is 0.001, the result large but finite.
        {"singular", 0.0f, 5.0f, 5000.0f, 0.0f},
        // det -0.0005: the divisor keeps its sign, so the result points as the
        // true inverse (-100, 20) does, not mirrored.
        {"small negative", -0.01f, 0.05f, -50.0f, 10.0f},
    };
    for (const Row& r : rows) {
        KelmMatrix3 m;
        m.SetScaleMatrix(r.m00, r.m11);
        m.Invert();
        EXPECT_NEAR(m.m00, r.expect00, 1e-3f) << r.what;
        EXPECT_NEAR(m.m11, r.expect11, 1e-3f) << r.what;
        EXPECT_TRUE(std::isfinite(m.m00) && std::isfinite(m.m11)) << r.what;
        // The carried fields stay as they were.
        EXPECT_EQ(m.mScaleX, r.m00) << r.what;
    }
}

TEST(KelmMatrix3, SameTransformComparesTranslationScaleAndRotationOnly) {
    KelmMatrix3 a, b;
    a.SetTranslationMatrix(1, 2);
    b.SetTranslationMatrix(1, 2);
    // An element that differs is not noticed; only the carried scale, changed below, makes the two
    // unequal.
    b.m00 = 9;
    EXPECT_TRUE(a.IsSameTransform(b));
    b.mScaleY = 2;
    EXPECT_FALSE(a.IsSameTransform(b));
    a.SetZero();
    EXPECT_EQ(a.mScaleX, 0.0f);
    EXPECT_EQ(a.m22, 0.0f);
}

TEST(cMatrix4x4, MultipliesRowVectorsWithoutDivision) {
    cMatrix4x4 scale, move;
    scale.m[0][0] = 2, scale.m[1][1] = 3, scale.m[2][2] = 4;
    move.m[3][0] = 10, move.m[3][1] = 20, move.m[3][2] = 30, move.m[3][3] = 5;
    // Scale first, then the move; w is not divided out.
    const KelmVector3 p = scale.Multiply(move).TransformPoint(KelmVector3(1, 1, 1));
    // x is 1 * 2 + 10 = 12. The resulting w is 5, so dividing by it would give 2.4.
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 23.0f);
    EXPECT_EQ(p.z, 34.0f);
}

}  // namespace
}  // namespace Kelm

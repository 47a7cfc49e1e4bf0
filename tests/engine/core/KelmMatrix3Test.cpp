#include "engine/core/KelmMatrix3.h"

#include <gtest/gtest.h>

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
    const float expected[4][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {5, 6, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(b.Element(i, j), expected[i][j]) << i << "," << j;
}

}  // namespace
}  // namespace Kelm

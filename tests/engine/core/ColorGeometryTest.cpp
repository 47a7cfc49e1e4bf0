/*
 * Checks the small value types that drawing builds on: packed colours, float rectangles, texture
 * corner quads, vectors and matrices, then the stopwatch and the image loading lock. Points are
 * row vectors, so in a chain of transforms the first one written acts first, and the rectangle
 * bounds depend on that order too. No test relies on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/graphics/GraphicsGlobals.h"
#include "engine/core/Rect.h"
#include "engine/core/Stopwatch.h"

namespace Kelm {
namespace {

TEST(Color, ConstructionAndPacking) {
    const Color black;
    EXPECT_EQ(black, Color(0, 0, 0, 255));
    // The packed form is 0xAARRGGBB: 0x80 in the top byte is alpha 128.
    const Color fromArgb(0x80FF0000u);
    EXPECT_EQ(fromArgb, Color(255, 0, 0, 128));
    EXPECT_EQ(Color(0xFFFFFFFFu).mAlpha, 255);
    EXPECT_EQ(Color(300, 0, 0, 255).ToInt(), 0xFF2C0000u);  // 300 & 255 = 44
    EXPECT_EQ(Color(1, 2, 3, 4).ToInt(), 0x04010203u);
    EXPECT_EQ(Color(Color(9, 8, 7, 6).ToInt()), Color(9, 8, 7, 6));
    EXPECT_TRUE(Color(1, 2, 3) != Color(1, 2, 4));
    EXPECT_EQ(kWhiteColor, Color(255, 255, 255, 255));
}

TEST(Color, MultiplyColors) {
    const Color c(12, 128, 250, 7);
    EXPECT_EQ(MultiplyColors(kWhiteColor, c), c);
    EXPECT_EQ(MultiplyColors(c, kWhiteColor), c);
    // 128 * 128 / 255 is about 64.25 and gives 64, while 128 * 255 / 255 stays 128; a shift right
    // by 8 in place of the division would give 127.
    EXPECT_EQ(MultiplyColors(Color(128, 128, 128, 128), Color(128, 0, 255, 128)), Color(64, 0, 128, 64));
    for (int v = 0; v < 256; ++v) EXPECT_EQ(MultiplyColors(Color(v, v, v, v), kWhiteColor).mRed, v);
}

TEST(Rect, IntersectionRules) {
    const FRect a(0, 0, 10, 10);
    EXPECT_FALSE(a.Intersects(FRect(10, 0, 5, 5)));  // touching edges
    // Intersects wants a shared area, yet Intersection still returns the zero-width strip for
    // touching edges; only a real gap, as at x = 11, gives the default rectangle.
    EXPECT_EQ(a.Intersection(FRect(10, 0, 5, 5)), FRect(10, 0, 0, 5));
    EXPECT_EQ(a.Intersection(FRect(11, 0, 5, 5)), FRect());
    EXPECT_TRUE(a.Intersects(FRect(9.5f, 9.5f, 5, 5)));
    EXPECT_EQ(a.Intersection(FRect(5, -5, 20, 10)), FRect(5, 0, 5, 5));
}

TEST(Rect, TransformedBounds) {
    KelmMatrix3 m;
    m.Scale(2, 3);
    m.Translate(10, 20);
    EXPECT_EQ(FRect(1, 1, 4, 2).TransformedBounds(m), FRect(12, 23, 8, 6));
    KelmMatrix3 rot;
    Matrix3x3 r;
    r.MakeRotation(static_cast<float>(M_PI / 2));
    // Only elements are copied and mRotRad stays 0, so the bounds have to come from the elements.
    // The corner (4, 2) turns to (-2, 4), so x runs from -2 to 0 and y from 0 to 4.
    rot.m00 = r.m[0][0], rot.m01 = r.m[0][1], rot.m10 = r.m[1][0], rot.m11 = r.m[1][1];
    const FRect b = FRect(0, 0, 4, 2).TransformedBounds(rot);
    EXPECT_NEAR(b.x, -2, 1e-5);
    EXPECT_NEAR(b.y, 0, 1e-5);
    EXPECT_NEAR(b.width, 2, 1e-5);
    EXPECT_NEAR(b.height, 4, 1e-5);
}

TEST(TexCoordQuad, CornersRotationAndMapping) {
    TexCoordQuad q;
    q.SetRect(0.5f, 0.25f, 0.5f, 0.25f);
    EXPECT_EQ(q.GetCorner(0), KelmVector2(0.5f, 0.25f));
    EXPECT_EQ(q.GetCorner(2), KelmVector2(1.0f, 0.5f));
    // An index outside 0 to 3 gives the zero vector.
    EXPECT_EQ(q.GetCorner(4), KelmVector2());
    EXPECT_EQ(q.GetCorner(-1), KelmVector2());
    TexCoordQuad r = q;
    r.RotateCorners();
    EXPECT_EQ(r.GetCorner(0), q.GetCorner(3));
    EXPECT_EQ(r.GetCorner(1), q.GetCorner(0));
    EXPECT_EQ(r.GetCorner(3), q.GetCorner(2));
    const KelmVector2 uv[4] = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
    const TexCoordQuad half = q.MapPoints(uv);
    // A u of 0.5 lands halfway across the quad: 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_EQ(half.GetCorner(1), KelmVector2(0.75f, 0.25f));
    EXPECT_EQ(half.GetCorner(2), KelmVector2(0.75f, 0.5f));
}

TEST(Matrices, RowVectorConvention) {
    Matrix3x3 rot;
    rot.MakeRotation(static_cast<float>(M_PI / 2));
    const KelmVector2 p = rot.TransformPoint(KelmVector2(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    // A * B applies A first: scale then translate.
    Matrix3x3 m;
    m.Scale(2, 2);
    m.Translate(5, 0);
    // (1, 1) scales to (2, 2) and then moves to (7, 2); the other order would give (12, 2).
    EXPECT_EQ(m.TransformPoint(KelmVector2(1, 1)), KelmVector2(7, 2));
    EXPECT_EQ(MakeTranslationMatrix3x3(3, 4).GetTranslation(), KelmVector2(3, 4));

    const Matrix4x4 t = Matrix4x4::MakeScale(2, 2, 1) * Matrix4x4::MakeTranslation(1, 2, 3);
    EXPECT_EQ(t.Element(3, 0), 1);
    EXPECT_EQ(t.Element(0, 0), 2);
    const float* raw = t;
    // Elements lie row by row, so index 13 is row 3, column 1: the y translation.
    EXPECT_EQ(raw[13], 2);
    const Matrix4x4 rz = Matrix4x4::MakeRotationZ(static_cast<float>(M_PI / 2));
    EXPECT_NEAR(rz.Element(0, 1), 1, 1e-6);
    EXPECT_NEAR(rz.Element(1, 0), -1, 1e-6);
}

TEST(Vectors, Operations) {
    KelmVector2 v(3, 4);
    EXPECT_EQ(v.Dot(KelmVector2(1, 2)), 11);
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6f, 1e-6);
    v.Scale(KelmVector2(10, 10));
    EXPECT_NEAR(v.y, 8.0f, 1e-5);
    EXPECT_EQ(KelmVector3::Cross(KelmVector3(1, 0, 0), KelmVector3(0, 1, 0)).z, 1);
    KelmVector3 w(0, 0, 5);
    w.Normalize();
    EXPECT_EQ(w[2], 1);
}

TEST(Stopwatch, MeasuresWhileRunning) {
    Stopwatch w;
    EXPECT_FALSE(w.IsRunning());
    w.Stop();  // not running: nothing happens
    EXPECT_EQ(w.LastElapsedMs(), 0.0);
    w.Start();
    EXPECT_TRUE(w.IsRunning());
    EXPECT_GE(w.ElapsedMs(), 0.0);
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
}

TEST(GraphicsGlobals, IdentityAndImageLoadLock) {
    EXPECT_TRUE(IdentityTransform.HasNoScaleOrRotation());
    EXPECT_EQ(IdentityTransform.GetTranslation(), KelmVector2());
    ScopedLock hold(ImageLoadLock());
    ScopedLock again(ImageLoadLock());  // recursive for the holder
}

}  // namespace
}  // namespace Kelm

#pragma once
// The scene system's 2-D affine transform: a 3 x 3 row-vector matrix plus the
// scale and rotation it was built from (kept so that drawing can skip the full
// transform when there is neither). Beside it the 4 x 4 matrix of the Bezier path.
#include "engine/core/Geometry.h"

namespace Kelm {

// 2 pi as the single-precision constant the angle wrap uses.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;

// An angle brought into [0, 2 pi).
float WrapAngle(float radians);

class KelmMatrix3 {
public:
    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 1;
    float mScaleX = 1;
    float mScaleY = 1;
    float mRotRad = 0;

    KelmMatrix3() = default;

    void LoadIdentity() { *this = KelmMatrix3(); }
    // All twelve floats 0, the scale fields too.
    void SetZero();
    void SetRotationMatrix(float radians);
    void SetRotationDegrees(float degrees);
    void SetScaleMatrix(float sx, float sy);
    void SetTranslationMatrix(float tx, float ty) {
        LoadIdentity();
        m20 = tx;
        m21 = ty;
    }

    // out = this x b; the scales multiply and the rotations add (wrapped).
    // out may be this or b.
    KelmMatrix3& Multiply(KelmMatrix3& out, const KelmMatrix3& b) const;
    // this := this x the pure scale / translation / rotation (degrees) matrix.
    void Scale(float sx, float sy);
    void Translate(float tx, float ty);
    void Rotate(float degrees);
    // Sets the rotation absolutely, keeping the translation.
    void SetRotation(float radians);
    void SetRotationAbsDegrees(float degrees);
    // Replaces the nine elements by the inverse; a determinant smaller than
    // 0.001 in magnitude is taken as 0.001 with its own sign, so a singular
    // matrix gives large finite values. The scale and rotation fields stay.
    void Invert();

    KelmVector2& TransformPoint(KelmVector2& out, const KelmVector2& p) const {
        const float x = m00 * p.x + m10 * p.y + m20;
        const float y = m01 * p.x + m11 * p.y + m21;
        out.x = x;
        out.y = y;
        return out;
    }
    KelmVector2 GetTranslation() const { return KelmVector2(m20, m21); }
    void SetTranslation(float tx, float ty) {
        m20 = tx;
        m21 = ty;
    }
    void SetTranslationVec(const KelmVector2& t) { SetTranslation(t.x, t.y); }
    float GetRotation() const { return mRotRad; }
    KelmVector2 GetScale() const { return KelmVector2(mScaleX, mScaleY); }
    bool HasNoScaleOrRotation() const { return mScaleX == 1.0f && mScaleY == 1.0f && mRotRad == 0.0f; }
    // Same translation, scale and rotation fields (exact); the other elements
    // are not compared.
    bool IsSameTransform(const KelmMatrix3& o) const {
        return m20 == o.m20 && m21 == o.m21 && mScaleX == o.mScaleX && mScaleY == o.mScaleY && mRotRad == o.mRotRad;
    }

    void CopyToMatrix3x3(Matrix3x3& out) const;
    void ToMatrix4x4(Matrix4x4& out) const;
};

// Sixteen floats, row-major, row vectors with the translation in the last row.
class cMatrix4x4 {
public:
    float m[4][4];

    cMatrix4x4() { LoadIdentity(); }
    void LoadIdentity();
    // this x other.
    cMatrix4x4 Multiply(const cMatrix4x4& other) const;
    // (x, y, z, 1) mapped, without the division by w.
    KelmVector3 TransformPoint(const KelmVector3& p) const;
};

}  // namespace Kelm

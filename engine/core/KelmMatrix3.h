#pragma once
// The scene system's 2-D affine transform: a 3 x 3 row-vector matrix plus the
// scale and rotation it was built from (kept so that drawing can skip the full
// transform when there is neither).
#include "engine/core/Geometry.h"

namespace Kelm {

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
    void SetTranslationMatrix(float tx, float ty) {
        LoadIdentity();
        m20 = tx;
        m21 = ty;
    }
    void Scale(float sx, float sy);
    void Translate(float tx, float ty);
    // Replaces the matrix by its inverse; a singular matrix is left unchanged.
    void Invert();

    void TransformPoint(KelmVector2& out, const KelmVector2& p) const {
        out.x = m00 * p.x + m10 * p.y + m20;
        out.y = m01 * p.x + m11 * p.y + m21;
    }
    KelmVector2 GetTranslation() const { return KelmVector2(m20, m21); }
    bool HasNoScaleOrRotation() const { return mScaleX == 1.0f && mScaleY == 1.0f && mRotRad == 0.0f; }

    void CopyToMatrix3x3(Matrix3x3& out) const;
    void ToMatrix4x4(Matrix4x4& out) const;

    // this = this * other, on the nine elements only.
    void Multiply(const KelmMatrix3& other);
};

}  // namespace Kelm

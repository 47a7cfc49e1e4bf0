#include "engine/core/KelmMatrix3.h"

namespace Kelm {

void KelmMatrix3::Multiply(const KelmMatrix3& o) {
    const float a[3][3] = {{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}};
    const float b[3][3] = {{o.m00, o.m01, o.m02}, {o.m10, o.m11, o.m12}, {o.m20, o.m21, o.m22}};
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    m00 = r[0][0], m01 = r[0][1], m02 = r[0][2];
    m10 = r[1][0], m11 = r[1][1], m12 = r[1][2];
    m20 = r[2][0], m21 = r[2][1], m22 = r[2][2];
}

void KelmMatrix3::Scale(float sx, float sy) {
    KelmMatrix3 s;
    s.m00 = sx;
    s.m11 = sy;
    Multiply(s);
}

void KelmMatrix3::Translate(float tx, float ty) {
    KelmMatrix3 t;
    t.m20 = tx;
    t.m21 = ty;
    Multiply(t);
}

void KelmMatrix3::Invert() {
    // Cofactors over the determinant.
    const float c00 = m11 * m22 - m12 * m21;
    const float c01 = m12 * m20 - m10 * m22;
    const float c02 = m10 * m21 - m11 * m20;
    const float det = m00 * c00 + m01 * c01 + m02 * c02;
    if (det == 0.0f) return;
    const float inv = 1.0f / det;
    const float r00 = c00 * inv;
    const float r01 = (m02 * m21 - m01 * m22) * inv;
    const float r02 = (m01 * m12 - m02 * m11) * inv;
    const float r10 = c01 * inv;
    const float r11 = (m00 * m22 - m02 * m20) * inv;
    const float r12 = (m02 * m10 - m00 * m12) * inv;
    const float r20 = c02 * inv;
    const float r21 = (m01 * m20 - m00 * m21) * inv;
    const float r22 = (m00 * m11 - m01 * m10) * inv;
    m00 = r00, m01 = r01, m02 = r02;
    m10 = r10, m11 = r11, m12 = r12;
    m20 = r20, m21 = r21, m22 = r22;
}

void KelmMatrix3::CopyToMatrix3x3(Matrix3x3& out) const {
    out.m[0][0] = m00, out.m[0][1] = m01, out.m[0][2] = m02;
    out.m[1][0] = m10, out.m[1][1] = m11, out.m[1][2] = m12;
    out.m[2][0] = m20, out.m[2][1] = m21, out.m[2][2] = m22;
}

void KelmMatrix3::ToMatrix4x4(Matrix4x4& out) const {
    // x and y keep their rows and columns, z is the identity's, the translation
    // row of the 3 x 3 becomes the fourth row.
    out.LoadIdentity();
    out.m[0][0] = m00, out.m[0][1] = m01, out.m[0][3] = m02;
    out.m[1][0] = m10, out.m[1][1] = m11, out.m[1][3] = m12;
    out.m[3][0] = m20, out.m[3][1] = m21, out.m[3][3] = m22;
}

}  // namespace Kelm

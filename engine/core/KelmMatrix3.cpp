/*
 * Composes 2-D transforms in which the nine elements travel together with separately stored scale
 * and rotation values. The Set...Matrix functions start again from the identity; Scale, Translate
 * and Rotate make such a pure matrix and pass it to Multiply, which combines elements and stored
 * values in one step. SetRotation depends on the stored angle to find how far to turn, so code
 * that writes elements directly must keep that angle in agreement. The conversions to plain
 * matrices carry the elements alone.
 */
#include "engine/core/KelmMatrix3.h"

#include <cmath>

namespace Kelm {

float WrapAngle(float radians) {
    // The common case without the division: fmod gives such an angle back unchanged.
    if (radians >= 0.0f && radians < kTwoPi) return radians;
    // fmod keeps the sign of its first argument, hence the correction below: -1 stays -1 and then
    // becomes about 5.283.
    float r = std::fmod(radians, kTwoPi);
    if (r < 0.0f) r += kTwoPi;
    return r;
}

// This is not a reset: with every element 0, all points map to (0, 0). LoadIdentity gives the
// neutral transform.
void KelmMatrix3::SetZero() {
    m00 = m01 = m02 = m10 = m11 = m12 = m20 = m21 = m22 = 0.0f;
    mScaleX = mScaleY = mRotRad = 0.0f;
}

void KelmMatrix3::SetRotationMatrix(float radians) {
    LoadIdentity();
    const float c = std::cos(radians), s = std::sin(radians);
    m00 = c;
    // With row vectors this sign takes (1, 0) to (0, -1) for a quarter turn, which is
    // counter-clockwise where y points down.
    m01 = -s;
    m10 = s;
    m11 = c;
    mRotRad = WrapAngle(radians);
}

void KelmMatrix3::SetRotationDegrees(float degrees) { SetRotationMatrix(degrees * kPi / 180.0f); }

void KelmMatrix3::SetScaleMatrix(float sx, float sy) {
    LoadIdentity();
    m00 = sx;
    m11 = sy;
    mScaleX = sx;
    mScaleY = sy;
}

KelmMatrix3& KelmMatrix3::Multiply(KelmMatrix3& out, const KelmMatrix3& b) const {
    // Locals first: out may be this or b.
    const float r00 = m00 * b.m00 + m01 * b.m10 + m02 * b.m20;
    const float r01 = m00 * b.m01 + m01 * b.m11 + m02 * b.m21;
    const float r02 = m00 * b.m02 + m01 * b.m12 + m02 * b.m22;
    const float r10 = m10 * b.m00 + m11 * b.m10 + m12 * b.m20;
    const float r11 = m10 * b.m01 + m11 * b.m11 + m12 * b.m21;
    const float r12 = m10 * b.m02 + m11 * b.m12 + m12 * b.m22;
    const float r20 = m20 * b.m00 + m21 * b.m10 + m22 * b.m20;
    const float r21 = m20 * b.m01 + m21 * b.m11 + m22 * b.m21;
    const float r22 = m20 * b.m02 + m21 * b.m12 + m22 * b.m22;
    // These come from the operands' stored values and are not measured from the elements.
    // Rotations of 3 and 4 give 7 - 2 pi, about 0.717.
    const float scaleX = mScaleX * b.mScaleX;
    const float scaleY = mScaleY * b.mScaleY;
    const float rotation = WrapAngle(mRotRad + b.mRotRad);
    out.m00 = r00, out.m01 = r01, out.m02 = r02;
    out.m10 = r10, out.m11 = r11, out.m12 = r12;
    out.m20 = r20, out.m21 = r21, out.m22 = r22;
    out.mScaleX = scaleX;
    out.mScaleY = scaleY;
    out.mRotRad = rotation;
    return out;
}

void KelmMatrix3::Scale(float sx, float sy) {
    KelmMatrix3 s;
    s.SetScaleMatrix(sx, sy);
    Multiply(*this, s);
}

// The translation matrix has stored scales of 1, so Multiply leaves this matrix's scale fields
// unchanged.
void KelmMatrix3::Translate(float tx, float ty) {
    KelmMatrix3 t;
    t.SetTranslationMatrix(tx, ty);
    Multiply(*this, t);
}

void KelmMatrix3::Rotate(float degrees) {
    KelmMatrix3 r;
    r.SetRotationDegrees(degrees);
    Multiply(*this, r);
}

// Turns by the difference from the stored angle. Going from 1.0 to 0.5 rotates by -0.5, stored as
// about 5.783; Multiply adds that to 1.0 and wraps 6.783 back to 0.5.
void KelmMatrix3::SetRotation(float radians) {
    const float tx = m20, ty = m21;
    // Taken out during the multiplication, which would otherwise swing the position around the
    // origin.
    m20 = 0.0f;
    m21 = 0.0f;
    KelmMatrix3 r;
    r.SetRotationMatrix(radians - mRotRad);
    Multiply(*this, r);
    m20 = tx;
    m21 = ty;
}

void KelmMatrix3::SetRotationAbsDegrees(float degrees) { SetRotation(degrees * kPi / 180.0f); }

void KelmMatrix3::Invert() {
    // Determinant along the first row, then the adjugate over it.
    const float c00 = m11 * m22 - m12 * m21;
    // The three first-row cofactors serve twice: here for the determinant and below as the first
    // column of the inverse.
    const float c01 = m12 * m20 - m10 * m22;
    const float c02 = m10 * m21 - m11 * m20;
    const float det = m00 * c00 + m01 * c01 + m02 * c02;
    // A (nearly) singular matrix keeps the determinant's sign, so the result
    // still points the right way, and stays finite.
    const float divisor = std::fabs(det) < 0.001f ? std::copysign(0.001f, det) : det;
    // Small scales reach the limit as well: 0.02 on both axes has determinant 0.0004, so the
    // divisor is 0.001 and the diagonal comes out as 0.02 / 0.001 = 20.
    const float inv = 1.0f / divisor;
    const float r00 = c00 * inv;
    const float r01 = (m02 * m21 - m01 * m22) * inv;
    const float r02 = (m01 * m12 - m02 * m11) * inv;
    const float r10 = c01 * inv;
    const float r11 = (m00 * m22 - m02 * m20) * inv;
    const float r12 = (m02 * m10 - m00 * m12) * inv;
    const float r20 = c02 * inv;
    const float r21 = (m01 * m20 - m00 * m21) * inv;
    const float r22 = (m00 * m11 - m01 * m10) * inv;
    // Stored only now, since the expressions above still read the old elements.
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

void cMatrix4x4::LoadIdentity() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

cMatrix4x4 cMatrix4x4::Multiply(const cMatrix4x4& other) const {
    // A separate result lets other be this same matrix.
    cMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j] +
                        m[i][3] * other.m[3][j];
    return r;
}

KelmVector3 cMatrix4x4::TransformPoint(const KelmVector3& p) const {
    return KelmVector3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                       p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                       p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
}

}  // namespace Kelm

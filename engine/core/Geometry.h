/*
 * Supplies small value types whose defaults are ready to use: vectors and points start at zero,
 * matrices at the identity. Matrix3x3 is built up in place, because Scale and Translate each make
 * a simple matrix and multiply it on the right; successive calls therefore act on a point in the
 * order they are written, and TransformPoint reads the accumulated result. Matrix4x4 instead
 * offers factories whose results the caller multiplies together. TexCoordQuad uses the vector
 * operators to place one set of corners inside another.
 */
#pragma once
// Vectors and plain float matrices shared by the drawing context and the renderers.
// Matrices are used with row vectors: the translation sits in the last row and
// A * B applies A first, then B.
#include <cmath>

namespace Kelm {

struct KelmVector2 {
    float x = 0.0f;
    float y = 0.0f;

    KelmVector2() = default;
    KelmVector2(float ax, float ay) : x(ax), y(ay) {}

    float Dot(const KelmVector2& o) const { return x * o.x + y * o.y; }
    KelmVector2 operator*(float s) const { return KelmVector2(x * s, y * s); }
    KelmVector2 operator+(const KelmVector2& o) const { return KelmVector2(x + o.x, y + o.y); }
    KelmVector2 operator-(const KelmVector2& o) const { return KelmVector2(x - o.x, y - o.y); }
    bool operator==(const KelmVector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const KelmVector2& o) const { return x != o.x || y != o.y; }
    void Scale(const KelmVector2& v) {
        x *= v.x;
        y *= v.y;
    }
    // Divides by the length, so (3, 4) with length 5 becomes (0.6, 0.8). The vector must not be
    // zero: 0 / 0 would leave NaN in both fields.
    void Normalize() {
        const float len = std::sqrt(x * x + y * y);
        x /= len;
        y /= len;
    }
};

struct KelmVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    KelmVector3() = default;
    KelmVector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    // The order of the arguments sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
    // swapping them gives (0, 0, -1).
    static KelmVector3 Cross(const KelmVector3& a, const KelmVector3& b) {
        return KelmVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    float Dot(const KelmVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    KelmVector3 operator-(const KelmVector3& o) const { return KelmVector3(x - o.x, y - o.y, z - o.z); }
    // Index 0 is x and 1 is y; whatever else is passed reaches z, so a bad index stays inside the
    // vector but reads the wrong field.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    // Needs a non-zero length, as the two-component version does.
    void Normalize() {
        const float len = std::sqrt(x * x + y * y + z * z);
        x /= len;
        y /= len;
        z /= len;
    }
};

struct Matrix3x3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    void LoadIdentity() { *this = Matrix3x3(); }

    Matrix3x3 operator*(const Matrix3x3& o) const {
        Matrix3x3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                float s = 0.0f;
                for (int k = 0; k < 3; ++k) s += m[i][k] * o.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    // The product is complete in a temporary before the assignment, so o may be this same matrix.
    Matrix3x3& operator*=(const Matrix3x3& o) { return *this = *this * o; }

    // Being applied last, the scale also acts on the translation already present: one of (10, 0)
    // followed by Scale(2, 2) ends at (20, 0).
    void Scale(float sx, float sy) {
        Matrix3x3 s;
        s.m[0][0] = sx;
        s.m[1][1] = sy;
        *this *= s;
    }
    void Translate(float tx, float ty);
    // Replaces the whole matrix, translation included, where Scale and Translate add to it. A
    // quarter turn takes (1, 0) to (0, 1), the opposite sense to KelmMatrix3::SetRotationMatrix.
    void MakeRotation(float radians) {
        const float c = std::cos(radians), s = std::sin(radians);
        *this = Matrix3x3();
        m[0][0] = c;
        m[0][1] = s;
        m[1][0] = -s;
        m[1][1] = c;
    }
    // The third column is not read and nothing is divided by it, so the result is right for affine
    // matrices, whose third column is (0, 0, 1).
    KelmVector2 TransformPoint(const KelmVector2& p) const {
        return KelmVector2(p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]);
    }
    KelmVector2 GetTranslation() const { return KelmVector2(m[2][0], m[2][1]); }
    float Element(int row, int column) const { return m[row][column]; }
    float& Element(int row, int column) { return m[row][column]; }
};

inline Matrix3x3 MakeTranslationMatrix3x3(float x, float y) {
    Matrix3x3 r;
    r.m[2][0] = x;
    r.m[2][1] = y;
    return r;
}

// On an affine matrix this adds (tx, ty) to the last row, whatever scale or rotation is already
// there.
inline void Matrix3x3::Translate(float tx, float ty) { *this *= MakeTranslationMatrix3x3(tx, ty); }

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    void LoadIdentity() { *this = Matrix4x4(); }

    Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    Matrix4x4& operator*=(const Matrix4x4& o) { return *this = *this * o; }

    static Matrix4x4 MakeScale(float sx, float sy, float sz) {
        Matrix4x4 r;
        r.m[0][0] = sx;
        r.m[1][1] = sy;
        r.m[2][2] = sz;
        return r;
    }
    static Matrix4x4 MakeTranslation(float x, float y, float z) {
        Matrix4x4 r;
        r.m[3][0] = x;
        r.m[3][1] = y;
        r.m[3][2] = z;
        return r;
    }
    // Turns x and y in the same sense as Matrix3x3::MakeRotation and leaves z alone.
    static Matrix4x4 MakeRotationZ(float radians) {
        const float c = std::cos(radians), s = std::sin(radians);
        Matrix4x4 r;
        r.m[0][0] = c;
        r.m[0][1] = s;
        r.m[1][0] = -s;
        r.m[1][1] = c;
        return r;
    }
    float Element(int row, int column) const { return m[row][column]; }
    float& Element(int row, int column) { return m[row][column]; }
    // Exposes the sixteen floats row by row, which puts the translation at indices 12 to 14. The
    // pointer is into this object and must not outlive it.
    operator const float*() const { return &m[0][0]; }
    operator float*() { return &m[0][0]; }
};

template <typename T>
struct TPoint {
    T x{};
    T y{};
    TPoint() = default;
    TPoint(T ax, T ay) : x(ax), y(ay) {}
    bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const TPoint& o) const { return !(*this == o); }
};

// Texture coordinates of an image's four corners: top-left, top-right,
// bottom-right, bottom-left.
struct TexCoordQuad {
    KelmVector2 mCorners[4];

    // The corners are not sorted, so a negative w or h mirrors the image: x = 1 with w = -1 puts
    // the left corners at 1 and the right ones at 0.
    void SetRect(float x, float y, float w, float h) {
        mCorners[0] = KelmVector2(x, y);
        mCorners[1] = KelmVector2(x + w, y);
        mCorners[2] = KelmVector2(x + w, y + h);
        mCorners[3] = KelmVector2(x, y + h);
    }
    KelmVector2 GetCorner(int i) const { return (i >= 0 && i < 4) ? mCorners[i] : KelmVector2(); }
    // Moves every corner one place on (for atlas cells stored rotated).
    void RotateCorners() {
        // Saved first because the shift overwrites the last slot. The old bottom-left then becomes
        // the top-left, and four calls restore the start.
        const KelmVector2 last = mCorners[3];
        mCorners[3] = mCorners[2];
        mCorners[2] = mCorners[1];
        mCorners[1] = mCorners[0];
        mCorners[0] = last;
    }
    // Maps four (u, v) pairs into this quad's parallelogram.
    TexCoordQuad MapPoints(const KelmVector2 uv[4]) const {
        TexCoordQuad r;
        // The two edges leaving the top-left corner span the result; the bottom-right corner is
        // not read. For a quad set by SetRect(0.5, 0, 0.25, 0.5), the pair (0.5, 1) lands on
        // (0.625, 0.5).
        const KelmVector2 du = mCorners[1] - mCorners[0];
        const KelmVector2 dv = mCorners[3] - mCorners[0];
        for (int i = 0; i < 4; ++i) r.mCorners[i] = mCorners[0] + du * uv[i].x + dv * uv[i].y;
        return r;
    }
};

}  // namespace Kelm

// Sections: builders; ClipEdge; state and projections; shared draws; clipper.
#include "engine/graphics/RendererCommon.h"

#include <cmath>
#include <utility>

#include "engine/graphics/Image.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ScreenInfo.h"

namespace Kelm {

// ---- Builders ----

bool BuildOrthoMatrix(Matrix4x4& out, float w, float h, float nearZ, float farZ) {
    if (w <= 0.0f || h <= 0.0f) return false;
    Matrix4x4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.m[i][j] = 0.0f;
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[2][2] = 1.0f / (nearZ - farZ);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][2] = nearZ / (nearZ - farZ);
    m.m[3][3] = 1.0f;
    out = m;
    return true;
}

bool BuildPerspectiveMatrix(Matrix4x4& out, float angle, float aspect, float nearZ, float farZ) {
    const float s = std::sin(angle / 2.0f);
    if (std::fabs(s) < 0.001f || farZ == nearZ) return false;
    const float k = std::cos(angle / 2.0f) / s;
    Matrix4x4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.m[i][j] = 0.0f;
    m.m[0][0] = k / aspect;
    m.m[1][1] = k;
    m.m[2][2] = farZ / (farZ - nearZ);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -nearZ * farZ / (farZ - nearZ);
    out = m;
    return true;
}

void BuildLookAtMatrix(Matrix4x4& out, const KelmVector3& eye, const KelmVector3& target, const KelmVector3& up) {
    KelmVector3 z = target - eye;
    z.Normalize();
    KelmVector3 x = KelmVector3::Cross(up, z);
    x.Normalize();
    const KelmVector3 y = KelmVector3::Cross(z, x);
    out.m[0][0] = x.x, out.m[0][1] = y.x, out.m[0][2] = z.x, out.m[0][3] = 0.0f;
    out.m[1][0] = x.y, out.m[1][1] = y.y, out.m[1][2] = z.y, out.m[1][3] = 0.0f;
    out.m[2][0] = x.z, out.m[2][1] = y.z, out.m[2][2] = z.z, out.m[2][3] = 0.0f;
    out.m[3][0] = -x.Dot(eye), out.m[3][1] = -y.Dot(eye), out.m[3][2] = -z.Dot(eye), out.m[3][3] = 1.0f;
}

bool IsTranslationOnly(const Matrix3x3& m) {
    return m.m[0][0] == 1.0f && m.m[0][1] == 0.0f && m.m[1][0] == 0.0f && m.m[1][1] == 1.0f && m.m[0][2] == 0.0f &&
           m.m[1][2] == 0.0f && m.m[2][2] == 1.0f;
}

void ArgbToFloats(uint32_t color, float& a, float& r, float& g, float& b) {
    const float k = 0.003921569f;
    a = static_cast<float>((color >> 24) & 0xFF) * k;
    r = static_cast<float>((color >> 16) & 0xFF) * k;
    g = static_cast<float>((color >> 8) & 0xFF) * k;
    b = static_cast<float>(color & 0xFF) * k;
}

uint32_t FloatsToArgb(float a, float r, float g, float b) {
    auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFF; };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

uint32_t LerpColorBytes(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float from = static_cast<float>((a >> shift) & 0xFF);
        const float to = static_cast<float>((b >> shift) & 0xFF);
        const int v = static_cast<int>(from + (to - from) * t);
        out |= (static_cast<uint32_t>(v) & 0xFF) << shift;
    }
    return out;
}

BatchVertex LerpBatchVertex(const BatchVertex& a, const BatchVertex& b, float t) {
    BatchVertex v;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.z = 0.0f;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    v.mColor = LerpColorBytes(a.mColor, b.mColor, t);
    v.mGlColor = LerpColorBytes(a.mGlColor, b.mGlColor, t);
    return v;
}

// ---- ClipEdge ----

ClipEdge::ClipEdge(const KelmVector2& a, const KelmVector2& b) : p0(a), p1(b), d(b - a) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    n = KelmVector2(-d.y / length, d.x / length);
    c = -n.Dot(p0);
}

// ---- State and projections ----

RendererCommon::RendererCommon() : mBatchBuffer(kBatchCapacity) {
    mDefaultTexCoords.SetRect(0.0f, 0.0f, 1.0f, 1.0f);
}

RendererCommon::~RendererCommon() = default;

void RendererCommon::GetLogicalSize(int& width, int& height) {
    width = 1024;
    height = 768;
    ScreenInfo screen;
    if (GetScreenInfo(screen)) {
        width = screen.width;
        height = screen.height;
    }
}

void RendererCommon::GetViewport(int* x, int* y, int* w, int* h) {
    if (x) *x = mViewportX;
    if (y) *y = mViewportY;
    if (w) *w = mViewportWidth;
    if (h) *h = mViewportHeight;
}

void RendererCommon::SetClipRect(float x, float y, float w, float h) {
    mClipRect = TRect<float>(x, y, w, h);
    int width = 0, height = 0;
    GetLogicalSize(width, height);
    mClipping = !(static_cast<int>(x) == 0 && static_cast<int>(y) == 0 && static_cast<int>(w) == width &&
                  static_cast<int>(h) == height);
}

void RendererCommon::ResetClipRect() {
    int width = 0, height = 0;
    GetLogicalSize(width, height);
    mClipRect = TRect<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    mClipping = false;
}

void RendererCommon::SetProjectionMatrix(const Matrix4x4* m) {
    mProjectionMode = kProjectionCustom;
    if (m != nullptr) mProjection = *m;
}

void RendererCommon::ResetCounters() {
    mTextureBytesUsed = 0;
    mTexturesUsed = 0;
    mDrawCalls = 0;
}

void RendererCommon::CountTextureUse(int bytes, bool shared) {
    mTextureBytesUsed += bytes;
    if (shared) ++mTexturesUsed;
}

void RendererCommon::Use2DProjection() {
    if (mProjectionMode == kProjection2D) return;
    SetProjectionMatrix(&mOrtho);
    mProjectionMode = kProjection2D;
}

void RendererCommon::Use3DProjection() {
    if (mProjectionMode == kProjection3D) return;
    SetProjectionMatrix(&mPerspective);
    mProjectionMode = kProjection3D;
}

void RendererCommon::ApplyCustomProjection() {
    const Matrix4x4 current = mProjection;
    SetProjectionMatrix(&current);
}

void RendererCommon::SetOrthoSize(float w, float h) { BuildOrthoMatrix(mOrtho, w, h, 0.0f, 1.0f); }

void RendererCommon::SetPerspective(float angle, float w, float h) {
    if (h != 0.0f) BuildPerspectiveMatrix(mPerspective, angle, w / h, 0.0f, 1.0f);
}

TexCoordQuad RendererCommon::MapTexCoords(const TexCoordQuad& corners, float x, float y, float w, float h) {
    const KelmVector2 points[4] = {KelmVector2(x, y), KelmVector2(x + w, y), KelmVector2(x + w, y + h),
                                   KelmVector2(x, y + h)};
    return corners.MapPoints(points);
}

int RendererCommon::GetCombinerStageCount(Combiner* /*combiner*/) { return 2; }

// ---- Shared draws ----

void RendererCommon::DrawLine(float x1, float y1, float x2, float y2, uint32_t color) {
    DrawLineVec(KelmVector2(x1, y1), KelmVector2(x2, y2), color);
}

void RendererCommon::DrawLineVec(const KelmVector2& a, const KelmVector2& b, uint32_t color) {
    LineVertex v[2];
    v[0].x = a.x, v[0].y = a.y;
    v[1].x = b.x, v[1].y = b.y;
    v[0].SetColor(color);
    v[1].SetColor(color);
    DrawLines2D(v, 2);
}

void RendererCommon::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t color) {
    DrawLine3DVec(KelmVector3(x1, y1, z1), KelmVector3(x2, y2, z2), color);
}

void RendererCommon::DrawLine3DVec(const KelmVector3& a, const KelmVector3& b, uint32_t color) {
    LineVertex v[2];
    v[0].x = a.x, v[0].y = a.y, v[0].z = a.z;
    v[1].x = b.x, v[1].y = b.y, v[1].z = b.z;
    v[0].SetColor(color);
    v[1].SetColor(color);
    DrawLines3D(v, 2);
}

void RendererCommon::DrawOutline(const KelmVector2 corners[4], uint32_t color) {
    LineVertex v[8];
    for (int i = 0; i < 4; ++i) {
        const KelmVector2& from = corners[i];
        const KelmVector2& to = corners[(i + 1) % 4];
        v[2 * i].x = from.x, v[2 * i].y = from.y;
        v[2 * i + 1].x = to.x, v[2 * i + 1].y = to.y;
        v[2 * i].SetColor(color);
        v[2 * i + 1].SetColor(color);
    }
    DrawLines2D(v, 8);
}

void RendererCommon::DrawRect(float x, float y, float w, float h, uint32_t color) {
    const KelmVector2 corners[4] = {KelmVector2(x, y), KelmVector2(x + w, y), KelmVector2(x + w, y + h),
                                    KelmVector2(x, y + h)};
    DrawOutline(corners, color);
}

void RendererCommon::DrawRectTransformed(const Matrix3x3* m, float w, float h, uint32_t color) {
    if (m == nullptr) return;
    const KelmVector2 corners[4] = {m->TransformPoint(KelmVector2(-w / 2, -h / 2)),
                                    m->TransformPoint(KelmVector2(w / 2, -h / 2)),
                                    m->TransformPoint(KelmVector2(w / 2, h / 2)),
                                    m->TransformPoint(KelmVector2(-w / 2, h / 2))};
    DrawOutline(corners, color);
}

void RendererCommon::FillRect(float x, float y, float w, float h, uint32_t color) {
    ApplyDefaultMaterial();
    Use2DProjection();
    SetTextureStage(0);
    SetColorOp(kStageModulate);
    SetAlphaOp(kStageModulate);
    SetTexture(nullptr);
    EnableBlending(true);
    FillRectImpl(x, y, w, h, color);
}

void RendererCommon::FillRectTransformed(const Matrix3x3* m, float w, float h, uint32_t color) {
    if (m == nullptr) return;
    ApplyDefaultMaterial();
    Use2DProjection();
    SetTextureStage(0);
    SetColorOp(kStageModulate);
    SetAlphaOp(kStageModulate);
    SetTexture(nullptr);
    EnableBlending(true);
    FillRectTransformedImpl(m, w, h, color);
}

bool RendererCommon::PrepareImageDraw(Image* image, bool blending) {
    if (image == nullptr || image->HasFailed()) return false;
    ApplyDefaultMaterial();
    Use2DProjection();
    UnbindTextures(1);
    SetTextureStage(0);
    SetTexture(image);
    SetColorOp(kStageModulate);
    SetAlphaOp(kStageModulate);
    EnableBlending(blending);
    return true;
}

void RendererCommon::ResolveParams(Image* image, const DrawParams* p, float& w, float& h, uint32_t& color,
                                   TexCoordQuad& corners, bool& blending) {
    w = image->GetWidth();
    h = image->GetHeight();
    color = kOpaqueWhite;
    corners = image->GetTexCoords();
    blending = true;
    if (p == nullptr) return;
    if (p->mFlags & DrawParams::kSourceInPixels) {
        corners = MapTexCoords(image->GetTexCoords(), p->mSrcX / w, p->mSrcY / h, p->mSrcWidth / w,
                               p->mSrcHeight / h);
    } else if (p->mFlags & DrawParams::kSourceInTexCoords) {
        corners.SetRect(p->mSrcX, p->mSrcY, p->mSrcWidth, p->mSrcHeight);
    }
    if (p->mFlags & DrawParams::kWidthGiven) w = p->mWidth;
    if (p->mFlags & DrawParams::kHeightGiven) h = p->mHeight;
    if (p->mFlags & DrawParams::kColorGiven) color = p->mColor;
    if (p->mFlags & DrawParams::kBlendingGiven) blending = p->mBlending;
}

void RendererCommon::DrawImagePlain(Image* image, float x, float y, uint32_t color) {
    if (!PrepareImageDraw(image, true)) return;
    DrawImageImpl(image, x, y, image->GetWidth(), image->GetHeight(), color, &image->GetTexCoords());
}

void RendererCommon::DrawImageTransformedPlain(Image* image, const Matrix3x3* m, uint32_t color) {
    if (m == nullptr || !PrepareImageDraw(image, true)) return;
    DrawImageTransformedImpl(image, m, image->GetWidth(), image->GetHeight(), color, &image->GetTexCoords());
}

void RendererCommon::DrawImage(Image* image, float x, float y, const DrawParams* params) {
    if (image == nullptr || image->HasFailed()) return;
    float w = 0.0f, h = 0.0f;
    uint32_t color = kOpaqueWhite;
    TexCoordQuad corners;
    bool blending = true;
    ResolveParams(image, params, w, h, color, corners, blending);
    if (!PrepareImageDraw(image, blending)) return;
    DrawImageImpl(image, x, y, w, h, color, &corners);
}

void RendererCommon::DrawImageTransformed(Image* image, const Matrix3x3* m, const DrawParams* params) {
    if (image == nullptr || m == nullptr || image->HasFailed()) return;
    float w = 0.0f, h = 0.0f;
    uint32_t color = kOpaqueWhite;
    TexCoordQuad corners;
    bool blending = true;
    ResolveParams(image, params, w, h, color, corners, blending);
    if (!PrepareImageDraw(image, blending)) return;
    DrawImageTransformedImpl(image, m, w, h, color, &corners);
}

void RendererCommon::DrawSprites(Image* image, const SpriteQuad* items, int count) {
    if (count > 0 && items == nullptr) return;
    if (!PrepareImageDraw(image, true)) return;
    DrawSpritesImpl(&image->GetTexCoords(), items, count);
}

void RendererCommon::DrawSpriteRects(Image* image, const SpriteRect* items, int count) {
    if (count > 0 && items == nullptr) return;
    if (!PrepareImageDraw(image, true)) return;
    DrawSpriteRectsImpl(&image->GetTexCoords(), items, count);
}

void RendererCommon::DrawCombiner(Combiner* combiner, float x, float y, uint32_t color) {
    if (combiner == nullptr) return;
    ApplyDefaultMaterial();
    Use2DProjection();
    combiner->Apply(0);
    DrawCombinerImpl(x, y, combiner->GetWidth(), combiner->GetHeight(), color, &combiner->GetTexCoords(),
                     GetCombinerStageCount(combiner));
}

void RendererCommon::DrawCombinerTransformed(Combiner* combiner, const Matrix3x3* m, uint32_t color) {
    if (combiner == nullptr || m == nullptr) return;
    ApplyDefaultMaterial();
    Use2DProjection();
    combiner->Apply(0);
    DrawCombinerTransformedImpl(m, combiner->GetWidth(), combiner->GetHeight(), color, &combiner->GetTexCoords(),
                                GetCombinerStageCount(combiner));
}

void RendererCommon::DrawDebugGrid() {
    PushWorldMatrix();
    const Matrix4x4 identity;
    SetWorldMatrix(&identity);
    const float s = 512.0f;
    const KelmVector3 corner[8] = {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                                   {-s, -s, s},  {s, -s, s},  {s, s, s},  {-s, s, s}};
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) DrawLine3DVec(corner[e[0]], corner[e[1]], kOpaqueWhite);

    int n = 0;
    for (int i = -64; i < 64; ++i) {
        const float p = 8.0f * static_cast<float>(i);
        LineVertex* v = &mLineBuffer[n];
        v[0].x = p, v[0].y = 0.0f, v[0].z = -s;
        v[1].x = p, v[1].y = 0.0f, v[1].z = s;
        v[2].x = -s, v[2].y = 0.0f, v[2].z = p;
        v[3].x = s, v[3].y = 0.0f, v[3].z = p;
        for (int k = 0; k < 4; ++k) v[k].SetColor(0xFF0000A0u);
        n += 4;
    }
    DrawLines3D(mLineBuffer, n);
    PopWorldMatrix();
}

// ---- Clipper ----

bool RendererCommon::ClipTriangles(const BatchVertex* vertices, int triangleCount, std::vector<BatchVertex>& result) {
    enum : uint8_t { kOutside = 0, kOnEdge = 1, kInside = 2 };
    result.assign(vertices, vertices + static_cast<size_t>(triangleCount > 0 ? triangleCount : 0) * 3);
    bool changed = false;

    const float x = mClipRect.x, y = mClipRect.y, w = mClipRect.width, h = mClipRect.height;
    const ClipEdge edges[4] = {
        ClipEdge(KelmVector2(0.0f, y), KelmVector2(1.0f, y)),
        ClipEdge(KelmVector2(x + w, 0.0f), KelmVector2(x + w, 1.0f)),
        ClipEdge(KelmVector2(1.0f, y + h), KelmVector2(0.0f, y + h)),
        ClipEdge(KelmVector2(x, 1.0f), KelmVector2(x, 0.0f)),
    };

    std::vector<BatchVertex>* in = &result;
    std::vector<BatchVertex>* out = &mClipSecond;
    for (const ClipEdge& edge : edges) {
        const size_t n = in->size();
        mClipClasses.resize(n);
        size_t counts[3] = {0, 0, 0};
        for (size_t i = 0; i < n; ++i) {
            const float d = edge.Distance((*in)[i].x, (*in)[i].y);
            const uint8_t cls = d < -0.01f ? kOutside : (d > 0.01f ? kInside : kOnEdge);
            mClipClasses[i] = cls;
            ++counts[cls];
        }
        if (counts[kInside] == 0) {
            result.clear();
            return true;
        }
        if (counts[kOutside] == 0) {
            *out = *in;
            std::swap(in, out);
            continue;
        }
        changed = true;

        // The crossing vertex of each triangle edge (-1 for none).
        mClipNewVertices.clear();
        mClipCrossings.assign(n, -1);
        for (size_t t = 0; t + 2 < n; t += 3) {
            for (int e = 0; e < 3; ++e) {
                const size_t ia = t + e, ib = t + (e + 1) % 3;
                const uint8_t ca = mClipClasses[ia], cb = mClipClasses[ib];
                if (ca == cb || ca == kOnEdge || cb == kOnEdge) continue;
                const BatchVertex& a = (*in)[ia];
                const BatchVertex& b = (*in)[ib];
                auto cross = [](float ux, float uy, float wx, float wy) { return ux * wy - wx * uy; };
                const float denominator = cross(b.x - a.x, b.y - a.y, edge.d.x, edge.d.y);
                const float s = denominator == 0.0f
                                    ? 0.0f
                                    : cross(edge.p0.x - a.x, edge.p0.y - a.y, edge.d.x, edge.d.y) / denominator;
                mClipNewVertices.push_back(LerpBatchVertex(a, b, s));
                mClipCrossings[t + e] = static_cast<int>(mClipNewVertices.size()) - 1;
            }
        }

        out->resize(2 * n);
        size_t written = 0;
        auto emit = [&](const BatchVertex& p, const BatchVertex& q, const BatchVertex& r) {
            (*out)[written++] = p;
            (*out)[written++] = q;
            (*out)[written++] = r;
        };
        for (size_t t = 0; t + 2 < n; t += 3) {
            const BatchVertex& a = (*in)[t];
            const BatchVertex& b = (*in)[t + 1];
            const BatchVertex& c = (*in)[t + 2];
            const bool aIn = mClipClasses[t] == kInside, bIn = mClipClasses[t + 1] == kInside,
                       cIn = mClipClasses[t + 2] == kInside;
            const int iab = mClipCrossings[t], ibc = mClipCrossings[t + 1], ica = mClipCrossings[t + 2];
            const bool ab = iab >= 0, bc = ibc >= 0, ca = ica >= 0;
            if (!ab && !bc && !ca) {
                if (mClipClasses[t] == kOutside && mClipClasses[t + 1] == kOutside && mClipClasses[t + 2] == kOutside)
                    continue;
                emit(a, b, c);
                continue;
            }
            const BatchVertex* xab = ab ? &mClipNewVertices[iab] : nullptr;
            const BatchVertex* xbc = bc ? &mClipNewVertices[ibc] : nullptr;
            const BatchVertex* xca = ca ? &mClipNewVertices[ica] : nullptr;
            if (ab && bc) {
                if (bIn) {
                    emit(*xab, b, *xbc);
                } else {
                    emit(a, *xab, c);
                    emit(*xab, *xbc, c);
                }
            } else if (ab && ca) {
                if (aIn) {
                    emit(a, *xab, *xca);
                } else {
                    emit(*xca, *xab, c);
                    emit(*xab, b, c);
                }
            } else if (bc && ca) {
                if (cIn) {
                    emit(*xca, *xbc, c);
                } else {
                    emit(*xca, b, *xbc);
                    emit(a, b, *xca);
                }
            } else if (ab) {
                if (aIn)
                    emit(a, *xab, c);
                else
                    emit(*xab, b, c);
            } else if (bc) {
                if (bIn)
                    emit(a, b, *xbc);
                else
                    emit(a, *xbc, c);
            } else {
                if (aIn)
                    emit(a, b, *xca);
                else
                    emit(*xca, b, c);
            }
        }
        out->resize(written);
        std::swap(in, out);
    }
    if (in != &result) result.swap(*in);
    return changed;
}

}  // namespace Kelm

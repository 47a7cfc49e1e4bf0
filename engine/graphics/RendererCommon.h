#pragma once
// The device-neutral layer between the renderer interface and the device back
// ends: viewport, clip rectangle, projections, frame flag and statistics; every
// high-level draw becomes a fixed sequence of state calls and one of eight device
// draws; and the triangle clipper every back end runs when a clip rectangle is set.
//
// Sections: matrix and colour builders; ClipEdge; RendererCommon.
#include <cstdint>
#include <vector>

#include "engine/graphics/Renderer.h"

namespace Kelm {

// ---- Stateless builders ----

// Orthographic projection for a w x h screen whose y grows downwards; false, with
// the output untouched, for a size that is not positive.
bool BuildOrthoMatrix(Matrix4x4& out, float w, float h, float nearZ, float farZ);
// Left-handed perspective; the angle is in radians. False for a degenerate angle
// or equal near and far distances.
bool BuildPerspectiveMatrix(Matrix4x4& out, float angle, float aspect, float nearZ, float farZ);
// Left-handed look-at view matrix.
void BuildLookAtMatrix(Matrix4x4& out, const KelmVector3& eye, const KelmVector3& target, const KelmVector3& up);
bool IsTranslationOnly(const Matrix3x3& m);
// Each byte of 0xAARRGGBB times 1/255.
void ArgbToFloats(uint32_t color, float& a, float& r, float& g, float& b);
uint32_t FloatsToArgb(float a, float r, float g, float b);
// Each of the four bytes a + (b - a) * t, truncated toward zero.
uint32_t LerpColorBytes(uint32_t a, uint32_t b, float t);
BatchVertex LerpBatchVertex(const BatchVertex& a, const BatchVertex& b, float t);

// ---- ClipEdge ----

// A clip line through two points; its normal points into the clip rectangle.
struct ClipEdge {
    KelmVector2 p0, p1, d, n;
    float c = 0.0f;

    ClipEdge(const KelmVector2& a, const KelmVector2& b);
    float Distance(float x, float y) const { return n.x * x + n.y * y + c; }
};

// ---- RendererCommon ----

class RendererCommon : public Renderer {
public:
    enum ProjectionMode { kProjectionCustom = 0, kProjection2D = 1, kProjection3D = 2 };
    static constexpr int kBatchCapacity = 1152;
    static constexpr int kLineBufferSize = 512;

    RendererCommon();
    ~RendererCommon() override;

    void GetViewport(int* x, int* y, int* w, int* h) override;
    // Clipping is on unless the rectangle, truncated, is the whole logical screen.
    void SetClipRect(float x, float y, float w, float h) override;
    TRect<float> GetClipRect() override { return mClipRect; }
    void ResetClipRect() override;

    void DrawLine(float x1, float y1, float x2, float y2, uint32_t color) override;
    void DrawLineVec(const KelmVector2& a, const KelmVector2& b, uint32_t color) override;
    void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t color) override;
    void DrawLine3DVec(const KelmVector3& a, const KelmVector3& b, uint32_t color) override;
    void DrawRectTransformed(const Matrix3x3* m, float w, float h, uint32_t color) override;
    void DrawRect(float x, float y, float w, float h, uint32_t color) override;
    void FillRectTransformed(const Matrix3x3* m, float w, float h, uint32_t color) override;
    void FillRect(float x, float y, float w, float h, uint32_t color) override;
    void DrawSprites(Image* image, const SpriteQuad* items, int count) override;
    void DrawSpriteRects(Image* image, const SpriteRect* items, int count) override;
    void DrawImageTransformedPlain(Image* image, const Matrix3x3* m, uint32_t color) override;
    void DrawImageTransformed(Image* image, const Matrix3x3* m, const DrawParams* params) override;
    void DrawImagePlain(Image* image, float x, float y, uint32_t color) override;
    void DrawImage(Image* image, float x, float y, const DrawParams* params) override;
    void DrawCombinerTransformed(Combiner* combiner, const Matrix3x3* m, uint32_t color) override;
    void DrawCombiner(Combiner* combiner, float x, float y, uint32_t color) override;
    void DrawDebugGrid() override;
    void SetProjectionMatrix(const Matrix4x4* m) override;
    int GetTextureBytesUsed() override { return mTextureBytesUsed; }
    int GetTexturesUsed() override { return mTexturesUsed; }
    void ResetCounters() override;
    int GetDrawCalls() override { return mDrawCalls; }

    // Hook run first by every shared draw.
    virtual void ApplyDefaultMaterial() {}
    // The device draws.
    virtual void FillRectImpl(float x, float y, float w, float h, uint32_t color) = 0;
    virtual void FillRectTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color) = 0;
    virtual void DrawImageImpl(Image* image, float x, float y, float w, float h, uint32_t color,
                               const TexCoordQuad* corners) = 0;
    virtual void DrawImageTransformedImpl(Image* image, const Matrix3x3* m, float w, float h, uint32_t color,
                                          const TexCoordQuad* corners) = 0;
    virtual void DrawSpritesImpl(const TexCoordQuad* corners, const SpriteQuad* items, int count) = 0;
    virtual void DrawSpriteRectsImpl(const TexCoordQuad* corners, const SpriteRect* items, int count) = 0;
    virtual void DrawCombinerImpl(float x, float y, float w, float h, uint32_t color, const TexCoordQuad* corners,
                                  int stageCount) = 0;
    virtual void DrawCombinerTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color,
                                             const TexCoordQuad* corners, int stageCount) = 0;
    // How many texture stages a combiner's materials take in this back end.
    virtual int GetCombinerStageCount(Combiner* combiner);

    void Use2DProjection();
    void Use3DProjection();
    void ApplyCustomProjection();
    void SetOrthoSize(float w, float h);
    void SetPerspective(float angle, float w, float h);

    // The unit rectangle (x, y, w, h) mapped through the corners.
    static TexCoordQuad MapTexCoords(const TexCoordQuad& corners, float x, float y, float w, float h);
    // Cuts triangleCount triangles to the clip rectangle into result (every list
    // it writes has a multiple of three vertices). True when anything was cut away.
    bool ClipTriangles(const BatchVertex* vertices, int triangleCount, std::vector<BatchVertex>& result);

    bool IsClipping() const { return mClipping; }
    bool IsFrameOpen() const { return mFrameOpen; }
    int GetFrameNumber() const { return mFrameNumber; }
    int GetProjectionMode() const { return mProjectionMode; }
    // Adds a texture bound for the first time in this frame to the statistics.
    void CountTextureUse(int bytes, bool shared);
    // The back ends count each draw they send to the device.
    void CountDrawCall() { ++mDrawCalls; }

protected:
    // The application's logical size (1024 x 768 without an application).
    static void GetLogicalSize(int& width, int& height);

    Matrix4x4 mOrtho;
    Matrix4x4 mPerspective;
    Matrix4x4 mProjection;
    int mProjectionMode = kProjectionCustom;
    bool mClipping = false;
    bool mFrameOpen = false;
    TRect<float> mClipRect;
    int mViewportWidth = 0;
    int mViewportHeight = 0;
    int mViewportX = 0;
    int mViewportY = 0;
    int mTextureBytesUsed = 0;
    int mTexturesUsed = 0;
    int mDrawCalls = 0;
    int mFrameNumber = 0;
    TexCoordQuad mDefaultTexCoords;
    BatchVertex mQuadBuffer[6];
    LineVertex mLineBuffer[kLineBufferSize];
    std::vector<BatchVertex> mBatchBuffer;

private:
    // The four edges of a quad (corners in order) as lines of one colour.
    void DrawOutline(const KelmVector2 corners[4], uint32_t color);
    // Common steps of the image draws; false when nothing is to be drawn.
    bool PrepareImageDraw(Image* image, bool blending);
    // Size, colour, corners and blending from draw parameters.
    void ResolveParams(Image* image, const DrawParams* p, float& w, float& h, uint32_t& color,
                       TexCoordQuad& corners, bool& blending);

    // The clipper's working storage, kept between calls.
    std::vector<uint8_t> mClipClasses;
    std::vector<BatchVertex> mClipNewVertices;
    std::vector<BatchVertex> mClipSecond;
    std::vector<int> mClipCrossings;
};

}  // namespace Kelm

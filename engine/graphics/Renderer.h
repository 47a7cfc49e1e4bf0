#pragma once
// The device interface everything is drawn through. One renderer exists per
// process; the platform object owns it (GetRenderer()). Back ends: OpenGL and the
// null renderer. The interface carries no device types.
//
// Sections: index vocabulary; vertex records; the interface; RendererLock.
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/DrawRecords.h"
#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"

namespace Kelm {

class Image;
class Combiner;
class ImageTexture;
class OsData;

// ---- Index vocabulary shared by every back end ----

enum BlendFactor {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSrcColor = 2,
    kBlendInvSrcColor = 3,
    kBlendSrcAlpha = 4,
    kBlendInvSrcAlpha = 5,
    kBlendDestAlpha = 6,
    kBlendInvDestAlpha = 7,
    kBlendDestColor = 8,
    kBlendInvDestColor = 9,
    kBlendConstantColor = 10,
    kBlendInvConstantColor = 11,
    kBlendFactorCount = 12,
};

inline bool IsValidBlendFactor(int index) { return index >= 0 && index < kBlendFactorCount; }

enum AlphaCompare {
    kAlphaNever = 0,
    kAlphaLess = 1,
    kAlphaEqual = 2,
    kAlphaLessEqual = 3,
    kAlphaGreater = 4,
    kAlphaNotEqual = 5,
    kAlphaGreaterEqual = 6,
    kAlphaAlways = 7,
};

// 0 and 1 both sample the nearest texel.
enum TextureFilter { kFilterPoint = 0, kFilterNearest = 1, kFilterLinear = 2 };

enum TextureWrap { kWrapRepeat = 0, kWrapClamp = 1 };

// How a texture stage combines the incoming colour (stage 0: the vertex colour)
// with its texture.
enum StageOperation {
    kStageModulate = 0,
    kStageAdd = 1,
    kStageSubtract = 2,
    kStageIncoming = 3,
    kStageTexture = 4,
};

enum FillMode { kFillPoints = 0, kFillWireframe = 1, kFillSolid = 2 };

enum ApiKind { kApiNull = -1, kApiDirect3D = 0, kApiOpenGL = 1 };

// Packed colours are 0xAARRGGBB.
const uint32_t kOpaqueWhite = 0xFFFFFFFFu;
const uint32_t kOpaqueBlack = 0xFF000000u;

// The packed colour with red and blue swapped, so that its bytes in memory read
// red, green, blue, alpha.
inline uint32_t ToGlByteOrder(uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// ---- Vertex records ----

struct LineVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t mColor = 0;    // 0xAARRGGBB
    uint32_t mGlColor = 0;  // the same colour in OpenGL byte order

    void SetColor(uint32_t argb) {
        mColor = argb;
        mGlColor = ToGlByteOrder(argb);
    }
};

struct BatchVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t mColor = 0;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t mGlColor = 0;

    void SetColor(uint32_t argb) {
        mColor = argb;
        mGlColor = ToGlByteOrder(argb);
    }
};

static_assert(sizeof(LineVertex) == 20, "LineVertex is 20 bytes");
static_assert(sizeof(BatchVertex) == 28, "BatchVertex is 28 bytes");

// ---- The interface ----

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Brings the device in line with the cached state again.
    virtual void ReapplyRenderState() {}
    virtual void Reserved() {}
    virtual void SetDrawOffset(float x, float y) = 0;
    // Scales x and y of every 2-D vertex when it is sent.
    virtual void SetDrawScale(float sx, float sy) = 0;
    virtual KelmVector2 GetDrawOffset() = 0;
    virtual KelmVector2 GetDrawScale() = 0;
    // Quarter turns; a larger value acts as its remainder, a negative one changes nothing.
    virtual void SetOrientation(int quarterTurns) = 0;
    virtual void SetViewport(int x, int y, int w, int h) = 0;
    virtual void GetViewport(int* x, int* y, int* w, int* h) = 0;
    virtual void SetDisplayMode(bool fullscreen, int w, int h) = 0;
    virtual bool IsFullscreen() = 0;
    virtual bool IsVSync() = 0;
    virtual bool SetVSync(bool on) = 0;
    virtual bool IsPixelSnapping() { return false; }
    virtual void SetPixelSnapping(bool /*on*/) {}
    // In logical coordinates; triangles are cut to it.
    virtual void SetClipRect(float x, float y, float w, float h) = 0;
    virtual TRect<float> GetClipRect() = 0;
    virtual void ResetClipRect() = 0;
    // Opens a frame and holds the renderer lock until EndFrame.
    virtual bool BeginFrame() = 0;
    virtual bool EndFrame() = 0;
    virtual bool Init(OsData* platform, int width, int height) = 0;
    virtual bool Shutdown() = 0;

    // The array may be rewritten by the back end; pass scratch vertices.
    virtual void DrawLines2D(LineVertex* vertices, int count) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2, uint32_t color) = 0;
    virtual void DrawLineVec(const KelmVector2& a, const KelmVector2& b, uint32_t color) = 0;
    virtual void DrawLines3D(LineVertex* vertices, int count) = 0;
    virtual void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t color) = 0;
    virtual void DrawLine3DVec(const KelmVector3& a, const KelmVector3& b, uint32_t color) = 0;
    // Rectangles "transformed" are w x h centred on the origin, mapped by m.
    virtual void DrawRectTransformed(const Matrix3x3* m, float w, float h, uint32_t color) = 0;
    virtual void DrawRect(float x, float y, float w, float h, uint32_t color) = 0;
    virtual void FillRectTransformed(const Matrix3x3* m, float w, float h, uint32_t color) = 0;
    virtual void FillRect(float x, float y, float w, float h, uint32_t color) = 0;
    virtual void DrawSprites(Image* image, const SpriteQuad* items, int count) = 0;
    virtual void DrawSpriteRects(Image* image, const SpriteRect* items, int count) = 0;
    virtual void DrawImageTransformedPlain(Image* image, const Matrix3x3* m, uint32_t color) = 0;
    virtual void DrawImageTransformed(Image* image, const Matrix3x3* m, const DrawParams* params) = 0;
    virtual void DrawImagePlain(Image* image, float x, float y, uint32_t color) = 0;
    virtual void DrawImage(Image* image, float x, float y, const DrawParams* params) = 0;
    virtual void DrawCombinerTransformed(Combiner* combiner, const Matrix3x3* m, uint32_t color) = 0;
    virtual void DrawCombiner(Combiner* combiner, float x, float y, uint32_t color) = 0;
    // Only between frames; null is the window's back buffer.
    virtual bool SetRenderTarget(Image* target) = 0;
    virtual void DrawDebugGrid() = 0;

    virtual uint32_t GetClearColor() = 0;
    virtual void SetClearColor(uint32_t color) = 0;
    virtual void ClearTarget() = 0;
    virtual void ClearDepth() = 0;
    virtual void SetBlendColor(uint32_t color) = 0;
    virtual uint32_t GetBlendColor() = 0;
    virtual void SetAlphaFunc(int comparison) = 0;
    virtual void SetAlphaRef(uint8_t reference) = 0;
    virtual uint8_t GetAlphaRef() = 0;
    virtual void SetLighting(bool on) = 0;
    virtual void EnableBlending(bool on) = 0;
    virtual void EnableAlphaTest(bool on) = 0;
    // Indices outside 0..11 change nothing.
    virtual void SetBlendFunc(int source, int destination) = 0;
    virtual void GetBlendFunc(int* source, int* destination) = 0;
    virtual void SetFillMode(int mode) = 0;
    // False, and nothing changes, for a stage beyond the device's stage count.
    virtual bool SetTextureStage(uint8_t stage) = 0;
    virtual void SetMinFilter(int filter) = 0;
    virtual void SetMagFilter(int filter) = 0;
    virtual void SetWrapS(int wrap) = 0;
    virtual void SetWrapT(int wrap) = 0;
    virtual void SetColorOp(int op) = 0;
    virtual void SetAlphaOp(int op) = 0;
    virtual void SetForceLinearFiltering(bool on) = 0;
    virtual void SetTexture(Image* image) = 0;
    virtual void UnbindTextures(uint8_t firstStage) = 0;

    virtual void PopWorldMatrix() = 0;
    virtual void PushWorldMatrix() = 0;
    virtual const Matrix4x4* GetViewMatrix() = 0;
    virtual const Matrix4x4* GetProjectionMatrix() = 0;
    virtual const Matrix4x4* GetWorldMatrix() = 0;
    virtual void SetViewMatrix(const Matrix4x4* m) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4* m) = 0;
    virtual void SetWorldMatrix(const Matrix4x4* m) = 0;

    virtual boost::shared_ptr<Image> CreateImage() = 0;
    virtual boost::shared_ptr<Combiner> CreateCombiner() = 0;
    // Empty when the back end has no textures.
    virtual boost::shared_ptr<ImageTexture> CreateTexture() = 0;
    // An image that every draw skips.
    virtual boost::shared_ptr<Image> CreateFailedImage();
    virtual int GetApiKind() = 0;
    virtual int GetFillMode() = 0;
    virtual int GetMaxTextureSize() = 0;
    virtual int GetTextureBytesUsed() = 0;
    virtual int GetTexturesUsed() = 0;
    virtual void ResetCounters() = 0;
    virtual bool SupportsNonPow2Textures() = 0;
    virtual bool SupportsRenderTargets() = 0;
    virtual void ResetDevice() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Draw calls sent to the device since ResetCounters (0 from a renderer that
    // sends none).
    virtual int GetDrawCalls() { return 0; }
    // True when the back end's pictures load in the red, green, blue, alpha byte
    // order (LoadImageFile's toRgba), so that pictures decoded ahead can be
    // handed over in it.
    virtual bool LoadsRgbaPixels() { return false; }
};

// ---- RendererLock ----

// Holds the renderer lock for a scope, when a renderer exists. The lock is left on
// the renderer it was taken on.
class RendererLock {
public:
    RendererLock();
    ~RendererLock();
    RendererLock(const RendererLock&) = delete;
    RendererLock& operator=(const RendererLock&) = delete;

private:
    boost::shared_ptr<Renderer> mRenderer;
};

}  // namespace Kelm

#pragma once
// The renderer that accepts every call and draws nothing: the last fallback of
// the renderer choice and the "-null_renderer" choice. With it the game runs,
// loads and plays with no output. Frame and start-up calls report success.
#include "engine/graphics/Image.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"

namespace Kelm {

// An image whose loading reports success and uploads nothing. A picture file
// that decodes gives the image its size (buttons and hit areas are sized from
// their pictures, so a headless run plays as a drawn one); its pixels are read
// again from the files only when asked for (hit masks, cursors).
class NullImage : public Image {
public:
    void Reset() override {}
    bool Apply(int /*stage*/) override { return true; }
    bool LoadFiles(const std::string& colorFile, const std::string& alphaFile) override;
    bool CreateRenderTarget(int /*width*/, int /*height*/, int /*options*/) override {
        mLoaded = true;
        return true;
    }
    bool SetPixels(int /*width*/, int /*height*/, const uint32_t* /*pixels*/) override {
        mLoaded = true;
        return true;
    }
    bool ReadPixels(int x, int y, int w, int h, uint32_t* buffer) override;
    bool HasReadablePixels() override { return mDecoded || Image::HasReadablePixels(); }
    // Not before its files were read (or it was made in another way): an atlas
    // set hands out fresh images that its cells' first lookup loads, and one
    // reported loaded would never get its size.
    bool IsLoaded() override { return mLoaded; }

private:
    bool mDecoded = false;  // the files gave the size: their pixels can be read again
};

class NullCombiner : public Combiner {
public:
    bool Apply(int /*stage*/) override { return true; }
};

class NullRenderer : public Renderer {
public:
    void SetDrawOffset(float, float) override {}
    void SetDrawScale(float, float) override {}
    KelmVector2 GetDrawOffset() override { return KelmVector2(1.0f, 1.0f); }
    KelmVector2 GetDrawScale() override { return KelmVector2(1.0f, 1.0f); }
    void SetOrientation(int) override {}
    void SetViewport(int, int, int, int) override {}
    void GetViewport(int*, int*, int*, int*) override {}
    void SetDisplayMode(bool, int, int) override {}
    bool IsFullscreen() override { return false; }
    bool IsVSync() override { return false; }
    bool SetVSync(bool) override { return false; }
    void SetClipRect(float, float, float, float) override {}
    TRect<float> GetClipRect() override { return TRect<float>(); }
    void ResetClipRect() override {}
    bool BeginFrame() override { return true; }
    bool EndFrame() override { return true; }
    bool Init(OsData*, int, int) override { return true; }
    bool Shutdown() override { return true; }

    void DrawLines2D(LineVertex*, int) override {}
    void DrawLine(float, float, float, float, uint32_t) override {}
    void DrawLineVec(const KelmVector2&, const KelmVector2&, uint32_t) override {}
    void DrawLines3D(LineVertex*, int) override {}
    void DrawLine3D(float, float, float, float, float, float, uint32_t) override {}
    void DrawLine3DVec(const KelmVector3&, const KelmVector3&, uint32_t) override {}
    void DrawRectTransformed(const Matrix3x3*, float, float, uint32_t) override {}
    void DrawRect(float, float, float, float, uint32_t) override {}
    void FillRectTransformed(const Matrix3x3*, float, float, uint32_t) override {}
    void FillRect(float, float, float, float, uint32_t) override {}
    void DrawSprites(Image*, const SpriteQuad*, int) override {}
    void DrawSpriteRects(Image*, const SpriteRect*, int) override {}
    void DrawImageTransformedPlain(Image*, const Matrix3x3*, uint32_t) override {}
    void DrawImageTransformed(Image*, const Matrix3x3*, const DrawParams*) override {}
    void DrawImagePlain(Image*, float, float, uint32_t) override {}
    void DrawImage(Image*, float, float, const DrawParams*) override {}
    void DrawCombinerTransformed(Combiner*, const Matrix3x3*, uint32_t) override {}
    void DrawCombiner(Combiner*, float, float, uint32_t) override {}
    bool SetRenderTarget(Image*) override { return true; }
    void DrawDebugGrid() override {}

    uint32_t GetClearColor() override { return kOpaqueWhite; }
    void SetClearColor(uint32_t) override {}
    void ClearTarget() override {}
    void ClearDepth() override {}
    void SetBlendColor(uint32_t) override {}
    uint32_t GetBlendColor() override { return kOpaqueWhite; }
    void SetAlphaFunc(int) override {}
    void SetAlphaRef(uint8_t) override {}
    uint8_t GetAlphaRef() override { return 255; }
    void SetLighting(bool) override {}
    void EnableBlending(bool) override {}
    void EnableAlphaTest(bool) override {}
    void SetBlendFunc(int, int) override {}
    void GetBlendFunc(int*, int*) override {}
    void SetFillMode(int) override {}
    bool SetTextureStage(uint8_t) override { return true; }
    void SetMinFilter(int) override {}
    void SetMagFilter(int) override {}
    void SetWrapS(int) override {}
    void SetWrapT(int) override {}
    void SetColorOp(int) override {}
    void SetAlphaOp(int) override {}
    void SetForceLinearFiltering(bool) override {}
    void SetTexture(Image*) override {}
    void UnbindTextures(uint8_t) override {}

    void PopWorldMatrix() override {}
    void PushWorldMatrix() override {}
    const Matrix4x4* GetViewMatrix() override;
    const Matrix4x4* GetProjectionMatrix() override;
    const Matrix4x4* GetWorldMatrix() override;
    void SetViewMatrix(const Matrix4x4*) override {}
    void SetProjectionMatrix(const Matrix4x4*) override {}
    void SetWorldMatrix(const Matrix4x4*) override {}

    boost::shared_ptr<Image> CreateImage() override;
    boost::shared_ptr<Combiner> CreateCombiner() override;
    boost::shared_ptr<ImageTexture> CreateTexture() override;
    int GetApiKind() override { return kApiNull; }
    int GetFillMode() override { return kFillSolid; }
    int GetMaxTextureSize() override { return 2048; }
    int GetTextureBytesUsed() override { return 0; }
    int GetTexturesUsed() override { return 0; }
    void ResetCounters() override {}
    bool SupportsNonPow2Textures() override { return true; }
    bool SupportsRenderTargets() override { return false; }
    void ResetDevice() override {}
    void Lock() override {}
    void Unlock() override {}
};

}  // namespace Kelm

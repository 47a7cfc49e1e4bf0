#pragma once
// The body both Direct3D renderers share: one design on the Direct3D 9 and the
// Direct3D 8 interfaces. A cache of render and texture-stage states so that
// repeated settings send nothing, a 64-entry world-matrix stack, frames with
// device loss and reset, the drawing path, and the device access of the shared
// texture and image bodies. Api (D3D9Api, D3D8Api) names the interface's types
// and holds the calls and rules in which the two differ.
//
// Include it only after <d3d9.h> or <d3d8.h>: the two cannot share a
// translation unit, and the body names the constants both define alike.
// The member definitions are in D3DRendererImpl.h, included by the two
// renderers' .cpp files, which instantiate the template once each.
#include <cstdint>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "engine/core/Threads.h"
#include "engine/graphics/RendererCommon.h"
#include "engine/renderers/d3d/D3DDeviceAccess.h"
#include "engine/renderers/d3d/D3DImage.h"
#include "engine/renderers/d3d/D3DTexture.h"

namespace Kelm {

// The per-stage sampling states: sampler states in Direct3D 9, texture-stage
// states in Direct3D 8.
enum SamplingKind { kSampleMin, kSampleMag, kSampleWrapS, kSampleWrapT };

template <class Api>
class D3DRendererT : public RendererCommon, public D3DDeviceAccess {
public:
    static constexpr int kMaxStages = 8;
    static constexpr int kStackSize = 64;
    static constexpr unsigned long kTriangleFormat = 322;  // D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1
    static constexpr unsigned long kLineFormat = 66;       // D3DFVF_XYZ | D3DFVF_DIFFUSE

    D3DRendererT();
    ~D3DRendererT() override;

    // ---- Life and frames ----
    bool Init(OsData* platform, int width, int height) override;
    bool Shutdown() override;
    bool BeginFrame() override;
    bool EndFrame() override;
    void ResetDevice() override;
    void SetDisplayMode(bool fullscreen, int w, int h) override;
    bool IsFullscreen() override;
    bool IsVSync() override { return mVSync; }
    bool SetVSync(bool on) override;
    // Refused inside an open frame, and for an image without a texture.
    bool SetRenderTarget(Image* target) override;
    void Lock() override { mLock.Enter(); }
    void Unlock() override { mLock.Leave(); }

    // ---- State ----
    void ReapplyRenderState() override;
    void SetDrawOffset(float, float) override {}
    void SetDrawScale(float sx, float sy) override;
    KelmVector2 GetDrawOffset() override { return KelmVector2(0.0f, 0.0f); }
    KelmVector2 GetDrawScale() override { return KelmVector2(mScaleX, mScaleY); }
    void SetOrientation(int) override {}
    void SetViewport(int x, int y, int w, int h) override;
    uint32_t GetClearColor() override { return mClearColor; }
    void SetClearColor(uint32_t color) override { mClearColor = color; }
    void ClearTarget() override;
    void ClearDepth() override;
    void SetBlendColor(uint32_t color) override;
    uint32_t GetBlendColor() override { return mBlendColor; }
    void SetAlphaFunc(int comparison) override;
    void SetAlphaRef(uint8_t reference) override;
    uint8_t GetAlphaRef() override { return mAlphaRef; }
    void SetLighting(bool on) override;
    void EnableBlending(bool on) override;
    void EnableAlphaTest(bool on) override;
    void SetBlendFunc(int source, int destination) override;
    void GetBlendFunc(int* source, int* destination) override;
    void SetFillMode(int mode) override;
    int GetFillMode() override { return mFillMode; }
    bool SetTextureStage(uint8_t stage) override;
    void SetMinFilter(int filter) override;
    void SetMagFilter(int filter) override;
    void SetWrapS(int wrap) override;
    void SetWrapT(int wrap) override;
    void SetColorOp(int op) override;
    void SetAlphaOp(int op) override;
    void SetForceLinearFiltering(bool) override {}
    void SetTexture(Image* image) override;
    void UnbindTextures(uint8_t firstStage) override;
    void ApplyDefaultMaterial() override;
    // Binds a device texture given directly to the current stage.
    void SetStageTexture(typename Api::Texture* texture);

    // ---- Matrices ----
    void PopWorldMatrix() override;
    void PushWorldMatrix() override;
    const Matrix4x4* GetViewMatrix() override { return &mView; }
    const Matrix4x4* GetProjectionMatrix() override { return &mProjection; }
    const Matrix4x4* GetWorldMatrix() override { return &mWorld[mStackIndex]; }
    void SetViewMatrix(const Matrix4x4* m) override;
    void SetProjectionMatrix(const Matrix4x4* m) override;
    void SetWorldMatrix(const Matrix4x4* m) override;
    int GetStackIndex() const { return mStackIndex; }

    // ---- Factories and capabilities ----
    boost::shared_ptr<Image> CreateImage() override;
    boost::shared_ptr<Combiner> CreateCombiner() override;
    boost::shared_ptr<ImageTexture> CreateTexture() override;
    int GetApiKind() override { return kApiDirect3D; }
    int GetMaxTextureSize() override;
    bool SupportsNonPow2Textures() override;
    bool SupportsRenderTargets() override { return true; }
    int GetCombinerStageCount(Combiner* combiner) override;

    // ---- Device access for the shared bodies ----
    bool HasDevice() override { return mDevice != nullptr; }
    IUnknown* CreateDeviceTexture(int width, int height, D3DTextureKind kind) override;
    bool LockTexture(IUnknown* texture, const TRect<int>* rect, bool discard, D3DLockedBits& out) override;
    bool UnlockTexture(IUnknown* texture) override;
    bool ReadDeviceTexture(D3DTexture& texture, int x, int y, int w, int h, uint32_t* out) override;
    std::unique_ptr<D3DFrameBufferBase> NewFrameBuffer() override;
    void SetTexCoordIndex(int index) override;
    void RegisterTexture(const boost::weak_ptr<D3DTexture>& texture) override;
    void UnregisterTexture(const D3DTexture* texture) override;

    // ---- Drawing ----
    void DrawLines2D(LineVertex* vertices, int count) override;
    void DrawLines3D(LineVertex* vertices, int count) override;
    void FillRectImpl(float x, float y, float w, float h, uint32_t color) override;
    void FillRectTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color) override;
    void DrawImageImpl(Image* image, float x, float y, float w, float h, uint32_t color,
                       const TexCoordQuad* corners) override;
    void DrawImageTransformedImpl(Image* image, const Matrix3x3* m, float w, float h, uint32_t color,
                                  const TexCoordQuad* corners) override;
    void DrawSpritesImpl(const TexCoordQuad* corners, const SpriteQuad* items, int count) override;
    void DrawSpriteRectsImpl(const TexCoordQuad* corners, const SpriteRect* items, int count) override;
    void DrawCombinerImpl(float x, float y, float w, float h, uint32_t color, const TexCoordQuad* corners,
                          int stageCount) override;
    void DrawCombinerTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color,
                                     const TexCoordQuad* corners, int stageCount) override;
    // Cut to the clip rectangle when clipping, then drawn.
    void DrawTriangles(BatchVertex* vertices, int count);
    // Scaled, moved by the half-pixel offset (in place) and drawn.
    void DrawTrianglesDirect(BatchVertex* vertices, int count);

    typename Api::Device* GetDevice() const { return mDevice; }
    bool IsDeviceLost() const { return mLost; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return mParams; }
    // What the caches hold for a stage (tests compare them with the device).
    typename Api::Texture* GetCachedTexture(int stage) const { return mStages[stage].texture; }
    int GetCurrentStage() const { return mStage; }

protected:
    // Takes over a created device (with its Direct3D object, which may be null):
    // the viewport, projections, matrices, capabilities and the default state.
    void AttachDevice(typename Api::Direct3D* d3d, typename Api::Device* device, int width, int height);
    // The capabilities read from the device (tests narrow them).
    typename Api::Caps& MutableCaps() { return mCaps; }

private:
    struct Stage {
        int minFilter = 1, magFilter = 1;
        int texCoordIndex = 0;
        int colorOp = 0, alphaOp = 0;
        int wrapS = 1, wrapT = 1;
        typename Api::Texture* texture = nullptr;  // not owned
    };

    void ApplyDefaultState();
    void Reset();
    void SetSampler(SamplingKind kind, int Stage::*field, int value, int tableSize, const DWORD* table);
    void SetStageState(D3DTEXTURESTAGESTATETYPE type, int Stage::*field, int value, int tableSize,
                       const DWORD* table);
    void SetOperation(D3DTEXTURESTAGESTATETYPE type, int Stage::*field, int op);
    void SetRenderStateCached(D3DRENDERSTATETYPE type, bool& cached, bool on);
    void SendFormat(DWORD format);
    void DrawCombinerQuad(int stageCount);
    template <class Item, class Build>
    void DrawBatch(const Item* items, int count, Build build);
    void BuildQuad(BatchVertex* b, float x, float y, float w, float h, uint32_t color, const TexCoordQuad& c) const;
    void BuildQuadTransformed(BatchVertex* b, const Matrix3x3& m, float w, float h, uint32_t color,
                              const TexCoordQuad& c) const;
    D3DTexture* TargetTexture() const;
    bool Usable() const { return mDevice != nullptr && !mLost; }
    // Direct3D 8 binds textures while the device is lost.
    bool BindingAllowed() const { return mDevice != nullptr && (!mLost || Api::kBindWhileLost); }
    int StageCount() const {
        return static_cast<int>(mCaps.MaxSimultaneousTextures < kMaxStages ? mCaps.MaxSimultaneousTextures
                                                                           : kMaxStages);
    }
    static DWORD BlendFactor(int index);

    float mScaleX = 1.0f, mScaleY = 1.0f;
    typename Api::Direct3D* mD3D = nullptr;
    typename Api::Device* mDevice = nullptr;
    Image* mRenderTarget = nullptr;  // not owned; null is the back buffer
    bool mVSync = false;
    bool mTargetChanged = false;
    int16_t mStackIndex = 0;
    uint32_t mClearColor = 0xFF000000u;
    Matrix4x4 mView;
    Matrix4x4 mWorld[kStackSize];
    Stage mStages[kMaxStages];
    const typename Api::Material* mMaterial = nullptr;
    int mSrcBlend = kBlendSrcAlpha, mDstBlend = kBlendInvSrcAlpha;
    int mFillMode = kFillSolid;
    bool mBlending = true, mLighting = false, mAlphaTest = false, mLost = false;
    uint8_t mStage = 0;
    uint32_t mBlendColor = 0;
    uint8_t mAlphaRef = 0;
    DWORD mFormat = kTriangleFormat;
    int mAlphaFunc = kAlphaAlways;
    D3DPRESENT_PARAMETERS mParams;
    typename Api::Caps mCaps;
    std::vector<boost::weak_ptr<D3DTexture>> mRegistry;
    CriticalSection mLock;
};

}  // namespace Kelm

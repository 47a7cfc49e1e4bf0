#pragma once
// The OpenGL back end: fixed-function pipeline (GL 2.1 compatibility profile),
// client-side vertex arrays, texture-environment combiners and framebuffer
// objects for render targets. Every piece of device state is cached so that a
// repeated state call costs nothing. The platform leaf (GlSdlRenderer) makes the
// context, presents and sets the swap interval; everything else is here.
//
// GL is called on the main thread only. Textures prepared on the loader thread
// are queued and uploaded at the end of the next frame; their names are deleted
// there too. The renderer lock guards only that queue and texture storage.
//
// The renderer must be owned by a shared pointer before Init: its textures and
// images refer back to it weakly.
//
// Sections: GlRenderer (set-up, Renderer slots, device draws, services for the
// OpenGL textures, images, combiners and frame buffers, state).
#include <memory>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Threads.h"
#include "engine/renderers/gl/GlFunctions.h"
#include "engine/graphics/RendererCommon.h"

namespace Kelm {

class GlFramebuffer;
class GlImage;
class GlTexture;

class GlRenderer : public RendererCommon, public boost::enable_shared_from_this<GlRenderer> {
public:
    static constexpr int kMaxStages = 8;

    GlRenderer();
    ~GlRenderer() override;

    // ---- Renderer slots ----
    void ReapplyRenderState() override;
    void SetDrawOffset(float x, float y) override;
    void SetDrawScale(float sx, float sy) override;
    KelmVector2 GetDrawOffset() override { return mDrawOffset; }
    KelmVector2 GetDrawScale() override { return mDrawScale; }
    void SetOrientation(int quarterTurns) override;
    void SetViewport(int x, int y, int w, int h) override;
    void SetDisplayMode(bool fullscreen, int w, int h) override;
    bool IsFullscreen() override { return mFullscreen; }
    bool IsVSync() override { return mVSync; }
    bool SetVSync(bool on) override;
    bool IsPixelSnapping() override { return mSnapRequested; }
    void SetPixelSnapping(bool on) override { mSnapRequested = on; }
    // A render target's frame buffer is bound here; the window's frame resets the
    // clip. False when a frame is open, or (the frame still opening, on the window)
    // when the target's frame buffer cannot be bound.
    bool BeginFrame() override;
    // Presents (or leaves the render target), then uploads queued textures.
    bool EndFrame() override;
    void DrawLines2D(LineVertex* vertices, int count) override;
    void DrawLines3D(LineVertex* vertices, int count) override;
    // Only between frames, and only images made as render targets (or null).
    bool SetRenderTarget(Image* target) override;
    uint32_t GetClearColor() override;
    void SetClearColor(uint32_t color) override;
    void ClearTarget() override;
    void ClearDepth() override;
    void SetBlendColor(uint32_t color) override;
    uint32_t GetBlendColor() override { return mBlendColor; }
    void SetAlphaFunc(int comparison) override;
    void SetAlphaRef(uint8_t reference) override;
    uint8_t GetAlphaRef() override { return mAlphaRef; }
    void SetLighting(bool) override {}
    void EnableBlending(bool on) override;
    void EnableAlphaTest(bool on) override;
    void SetBlendFunc(int source, int destination) override;
    void GetBlendFunc(int* source, int* destination) override;
    void SetFillMode(int mode) override;
    int GetFillMode() override;
    bool SetTextureStage(uint8_t stage) override;
    void SetMinFilter(int filter) override;
    void SetMagFilter(int filter) override;
    void SetWrapS(int wrap) override;
    void SetWrapT(int wrap) override;
    void SetColorOp(int op) override;
    void SetAlphaOp(int op) override;
    void SetForceLinearFiltering(bool on) override { mForceLinear = on; }
    // An image whose texture is not on the device draws with the missing-texture texture.
    void SetTexture(Image* image) override;
    void UnbindTextures(uint8_t firstStage) override;
    void PopWorldMatrix() override {}
    void PushWorldMatrix() override {}
    const Matrix4x4* GetViewMatrix() override { return &mView; }
    const Matrix4x4* GetProjectionMatrix() override { return &mProjection; }
    const Matrix4x4* GetWorldMatrix() override { return &mWorld; }
    void SetViewMatrix(const Matrix4x4* m) override;
    void SetProjectionMatrix(const Matrix4x4* m) override;
    void SetWorldMatrix(const Matrix4x4* m) override;
    boost::shared_ptr<Image> CreateImage() override;
    boost::shared_ptr<Combiner> CreateCombiner() override;
    boost::shared_ptr<ImageTexture> CreateTexture() override;
    int GetApiKind() override { return kApiOpenGL; }
    int GetMaxTextureSize() override { return mMaxTextureSize; }
    bool SupportsNonPow2Textures() override { return mNonPow2; }
    bool SupportsRenderTargets() override { return mRenderTargets; }
    bool LoadsRgbaPixels() override { return true; }
    void ResetDevice() override {}
    void Lock() override { mLock.Enter(); }
    void Unlock() override { mLock.Leave(); }

    // ---- Device draws ----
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
    // The first material's stage, when it is ready, and the second's.
    int GetCombinerStageCount(Combiner* combiner) override;

    // ---- Services for the OpenGL textures, images, combiners and frame buffers ----
    // Sends the pending triangles first, so that whatever the caller does next
    // comes after them.
    const GlFunctions& Gl() { return Dev(); }
    // The entry points are loaded and the start-up state is sent (until Shutdown).
    bool IsContextReady() const { return mContextReady; }
    // Whether this thread can call GL now.
    virtual bool HasCurrentContext() = 0;
    virtual bool SetSwapInterval(int interval) = 0;
    virtual int GetSwapInterval() = 0;
    // Any thread: the texture is uploaded when it is first drawn, else after a
    // frame is shown: each shown frame's end uploads queued textures in turn
    // until kUploadBytesPerFrame are sent since the frame before, counting what
    // was sent as drawn (so a frame that drew a large page sends none queued),
    // at least one texture a frame otherwise.
    void QueueTextureUpload(const boost::shared_ptr<GlTexture>& texture);
    static constexpr size_t kUploadBytesPerFrame = 1u << 20;
    // GL thread, from GlTexture::Upload: counts the texture's bytes against the
    // frame's upload budget; pixels held for their alpha are dropped at the end
    // of the shown frame after the next (DropUploadedPixels).
    void NoteUpload(GlTexture& texture, bool pixelsHeld);
    // Takes the texture (and expired entries) out of the upload queue.
    void CancelTextureUpload(const GlTexture* texture);
    // Deletes the GL name now on the GL thread, else at the end of the next frame
    // (after Shutdown: never, the context took it); the name becomes 0 either way.
    void ReleaseTextureName(unsigned& name);
    // Binds the texture (or none) on the current stage and keeps a reference.
    bool BindTexture(GlTexture* texture);
    bool BindTextureName(unsigned name);
    // Only for the texture bound on the current stage: sets and records its sampling.
    bool SetTextureFilters(GlTexture* texture, int minFilter, int magFilter);
    bool SetTextureWrap(GlTexture* texture, int wrapS, int wrapT);
    void SelectTextureUnit(int stage);
    int GetCurrentStage() const { return mCurrentStage; }
    int GetStageCount() const { return mStageCount; }
    // After a combiner set the stage's texture environment directly.
    void ForgetStageOperations(int stage);
    // Used to read texture pixels back.
    GlFramebuffer* GetDefaultFramebuffer() { return mDefaultFramebuffer.get(); }
    GlFramebuffer* GetBoundFramebuffer() const { return mBoundFramebuffer; }
    void SetBoundFramebuffer(GlFramebuffer* framebuffer) { mBoundFramebuffer = framebuffer; }
    bool SupportsCompressedTextures() const { return mCompressedTextures; }
    bool HasExtension(const std::string& name) const;
    int GetMaxTextureCoords();
    int GetUnpackAlignment();
    // True when GL reports no error.
    bool CheckError();

protected:
    struct Stage {
        int appliedMin = 1, appliedMag = 1, appliedWrapS = 1, appliedWrapT = 1;
        int requestedMin = 1, requestedMag = 1, requestedWrapS = 1, requestedWrapT = 1;
        unsigned name = 0;
        bool textureEnabled = false;
        boost::shared_ptr<GlTexture> texture;
        int colorOp = 2, alphaOp = 2;
        const void* texCoordPointer = nullptr;
        int texCoordStride = 0;
        bool texCoordArray = false;
    };

    // Run by the leaf with its context current: the entry points, then the start-up
    // state. False when the driver lacks what the renderer needs; driverMessage is
    // then the text to show the player.
    bool StartContext(GlProcLoader loader, int width, int height, std::string& driverMessage);
    // Drops the missing-texture texture and the start-up frame buffer.
    void ReleaseDefaultObjects();
    // Run by the leaf once its context is gone: the entry points, the texture
    // names still to delete and those bound on the stages belonged to it, and a
    // later context (Init again) must neither call the one nor delete or bind
    // the others; an open frame ends with it.
    void ForgetContext();
    // Shows the finished frame in the window.
    virtual void Present() = 0;
    // Let capabilities be pretended away (tests of the fallbacks).
    void SetCompressedTexturesSupported(bool on) { mCompressedTextures = on; }
    void SetNonPow2Supported(bool on) { mNonPow2 = on; }

    // The entry points for every call but the pending draw: the pending triangles
    // go first, so nothing sent later can change how they are drawn.
    const GlFunctions& Dev() {
        if (mPendingCount != 0) FlushPending();
        return mGl;
    }
    // Draws the pending triangles in one call.
    void FlushPending();

    GlFunctions mGl;
    bool mContextReady = false;

private:
    void InitContextState();
    void ReadExtensions();
    void LoadModelView();
    void RebuildOrientation();
    void ApplyColorOp(int op);
    void ApplyAlphaOp(int op);
    void ApplyStageSampler();
    boost::shared_ptr<GlTexture> GetImageTexture(Image* image);
    // Deletes the names released meanwhile; after a shown frame also sends
    // queued textures and lets go of held pixels.
    void ProcessPendingTextures(bool shown);
    // An operation that would show the white texel takes it off the stage.
    void UnbindWhiteTexture();
    void DeleteNames(std::vector<unsigned>& names);

    void DrawTriangles(BatchVertex* vertices, int count);
    void DrawTrianglesDirect(BatchVertex* vertices, int count);
    void DrawCombinerQuad(BatchVertex* quad, int stages);
    void SetTexCoordArray(int stage, const void* pointer, int stride);
    void DisableTexCoordArrays(int firstStage);
    void EnableVertexArrays();
    void SetVertexPointer(int size, int stride, const void* pointer);
    void SetColorPointer(int stride, const void* pointer);
    void BuildQuad(BatchVertex* buffer, float x, float y, float w, float h, uint32_t color,
                   const TexCoordQuad& corners) const;
    void BuildQuadTransformed(BatchVertex* buffer, const Matrix3x3& m, float w, float h, uint32_t color,
                              const TexCoordQuad& corners) const;
    void ComputeSnap(Image* image, float x, float y, float w, float h);
    void ComputeSnapTransformed(Image* image, const Matrix3x3& m, float w, float h);
    void SnapToCel(Image* image);

    // Capabilities.
    int mStageCount = 1;
    bool mNonPow2 = false;
    bool mRenderTargets = false;
    bool mCompressedTextures = false;
    int mMaxTextureSize = 1024;
    int mUnpackAlignment = 4;
    std::vector<std::string> mExtensions;

    // Pixel snapping.
    bool mSnapRequested = false;
    bool mScaled = false;
    bool mSnapActive = false;
    float mSnapX = 0.0f, mSnapY = 0.0f, mSnapW = 0.0f, mSnapH = 0.0f;

    KelmVector2 mDrawScale{1.0f, 1.0f};
    KelmVector2 mDrawScaleInverse{1.0f, 1.0f};
    KelmVector2 mDrawOffset{1.0f, 1.0f};

    boost::shared_ptr<GlImage> mTarget;
    std::unique_ptr<GlFramebuffer> mDefaultFramebuffer;
    GlFramebuffer* mBoundFramebuffer = nullptr;
    boost::shared_ptr<GlTexture> mMissingTexture;
    // One white texel: what "no texture" draws from where that looks the same
    // (SetTexture).
    boost::shared_ptr<GlTexture> mWhiteTexture;

    // Cached device state.
    float mClearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // red, green, blue, alpha
    uint32_t mBlendColor = 0;
    Stage mStages[kMaxStages];
    int mCurrentStage = 0;
    int mClientStage = 0;
    int mDefaultBlendSource = kBlendSrcAlpha, mDefaultBlendDest = kBlendInvSrcAlpha;
    int mBlendSource = kBlendSrcAlpha, mBlendDest = kBlendInvSrcAlpha;
    int mAlphaFunc = kAlphaAlways;  // matches GL's initial state
    uint8_t mAlphaRef = 0;
    bool mBlending = false;
    bool mVSync = false;
    bool mVertexArray = false;
    bool mColorArray = false;
    bool mAlphaTest = false;
    bool mFullscreen = false;
    bool mForceLinear = false;
    const void* mVertexPointer = nullptr;
    int mVertexStride = 0;
    int mVertexSize = 0;
    const void* mColorPointer = nullptr;
    int mColorStride = 0;

    Matrix4x4 mWorld, mView, mModelView, mOrientation, mOrientationInUse;
    int mOrientationTurns = 0;

    std::vector<BatchVertex> mClipResult;

    // Triangles drawn since the last device call, with unchanged state.
    static constexpr int kPendingLimit = 1 << 16;
    std::vector<BatchVertex> mPending;
    int mPendingCount = 0;

    // Texture work handed over from other threads, under mLock.
    struct PendingUpload {
        const GlTexture* raw;
        boost::weak_ptr<GlTexture> texture;
    };
    std::vector<PendingUpload> mUploadQueue;
    std::vector<unsigned> mDeferredDeletions;
    // Bytes uploaded since the last shown frame, and shown frames so far.
    size_t mBytesSinceShown = 0;
    int mFramesShown = 0;
    struct HeldPixels {
        boost::weak_ptr<GlTexture> texture;
        int shownBefore;  // mFramesShown at the upload
    };
    std::vector<HeldPixels> mHeldPixels;
    CriticalSection mLock;
};

}  // namespace Kelm

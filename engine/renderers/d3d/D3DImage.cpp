// Sections: life and textures; loading; pixels; render targets; D3DCombiner.
#include "engine/renderers/d3d/D3DImage.h"

#include <vector>

#include "engine/core/Services.h"
#include "engine/graphics/ImageLib.h"
#include "engine/graphics/PixelTools.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCommon.h"
#include "engine/renderers/d3d/D3DTexture.h"

namespace Kelm {

// ---- Life and textures ----

D3DImage::D3DImage() = default;

D3DImage::~D3DImage() { mTexture.reset(); }

void D3DImage::Reset() { mTexture.reset(); }

// Makes a texture through the current renderer and keeps it in mTexture. Without a renderer the
// result is empty and mTexture keeps what it held; a texture of another renderer kind fails the
// cast and leaves mTexture empty.
boost::shared_ptr<D3DTexture> D3DImage::NewTexture() {
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    if (!renderer) return boost::shared_ptr<D3DTexture>();
    mTexture = boost::dynamic_pointer_cast<D3DTexture>(renderer->CreateTexture());
    return mTexture;
}

boost::shared_ptr<ImageTexture> D3DImage::GetTexture(int width, int height) {
    // A texture that cannot get its pixels is dropped at once, so the caller sees an empty pointer
    // and not an unusable texture.
    if (NewTexture() && !mTexture->CreateBlank(width, height)) mTexture.reset();
    return mTexture;
}

boost::shared_ptr<ImageTexture> D3DImage::GetLoadedTexture() {
    if (mTexture) mTexture->Upload();
    return mTexture;
}

bool D3DImage::SetTexture(boost::shared_ptr<ImageTexture> texture) {
    boost::shared_ptr<D3DTexture> d3dTexture = boost::dynamic_pointer_cast<D3DTexture>(texture);
    if (d3dTexture == mTexture) return true;
    // An empty pointer or a texture of another kind arrives here as null, which drops the current
    // texture and marks the image as not loaded.
    mLoaded = d3dTexture && d3dTexture->HasDeviceTexture();
    mTexture = d3dTexture;
    return true;
}

bool D3DImage::Apply(int stage) {
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    if (!mTexture || !renderer) return false;
    renderer->SetTextureStage(static_cast<uint8_t>(stage + 1));
    renderer->SetTexture(nullptr);  // the next stage off
    // Back to the image's own stage: the setters below act on the stage selected last.
    renderer->SetTextureStage(static_cast<uint8_t>(stage));
    if (RendererCommon* common = dynamic_cast<RendererCommon*>(renderer.get())) common->ApplyDefaultMaterial();
    if (D3DDeviceAccess* device = dynamic_cast<D3DDeviceAccess*>(renderer.get())) device->SetTexCoordIndex(0);
    renderer->SetColorOp(kStageModulate);
    renderer->SetAlphaOp(kStageModulate);
    renderer->SetMinFilter(kFilterLinear);
    renderer->SetMagFilter(kFilterLinear);
    renderer->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha);
    // The image draws bind their texture themselves; a combiner's materials
    // have nobody else to bind theirs.
    renderer->SetTexture(this);
    return true;
}

// ---- Loading ----

bool D3DImage::LoadFiles(const std::string& colorFile, const std::string& alphaFile) {
    PixelBuffer pixels;
    int w = 0, h = 0;
    const bool result = LoadImageWithAlpha(colorFile, alphaFile, pixels, w, h, false);
    // A failed load still gives a drawable image: the placeholder goes through the same steps, and
    // the returned false tells the caller.
    if (!result) {
        pixels = MakePlaceholderPixels();
        w = h = kPlaceholderSide;
    }

    boost::shared_ptr<Renderer> renderer = GetRenderer();
    RendererLock lock;
    if (mTexture) mTexture->AddWrittenCell();

    if (mAtlasCell) {
        if (mTexture) {
            if (!mTexture->WriteRect(pixels.data(), w, h, mAtlasX, mAtlasY, mRotated)) return false;
        } else {
            ClearAtlasPlace();
        }
    }

    // Tested again and not joined by an else: a cell without its page texture has just had its
    // atlas place cleared and can get a texture of its own here.
    if (!mAtlasCell) {
        // A texture that already reached the device is replaced, not refilled; one still without a
        // device texture is used again.
        if (!mTexture || mTexture->HasDeviceTexture()) NewTexture();
        if (!mTexture) return false;
        int tw = w, th = h;
        if (!renderer || !renderer->SupportsNonPow2Textures()) {
            tw = NextPowerOfTwo(w);
            th = NextPowerOfTwo(h);
        }
        // Pixels that fit the texture exactly are handed over whole. Otherwise they go to (0, 0)
        // of a larger blank one: 100 x 60 pixels land in 128 x 64 when the renderer needs powers
        // of two.
        if (tw == w && th == h) {
            if (!mTexture->AdoptPixels(pixels, w, h)) return false;
        } else {
            if (!mTexture->CreateBlank(tw, th)) return false;
            mTexture->WriteRect(pixels.data(), w, h, 0, 0, false);
        }
    }

    mWidth = w;
    mHeight = h;
    mLoaded = true;
    FinishLoad(colorFile, alphaFile);
    return result;
}

// ---- Pixels ----

bool D3DImage::SetPixels(int width, int height, const uint32_t* pixels) {
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    // The old texture is let go first, since writing at (0, 0) of a shared atlas page would
    // overwrite another image's cell.
    Reset();
    int tw = width, th = height;
    if (!renderer || !renderer->SupportsNonPow2Textures()) {
        tw = NextPowerOfTwo(width);
        th = NextPowerOfTwo(height);
    }
    RendererLock lock;
    if (!mTexture || mTexture->HasDeviceTexture()) GetTexture(tw, th);
    if (!mTexture || !mTexture->WriteRect(pixels, width, height, 0, 0, false)) return false;
    mColorFile.clear();
    mAlphaFile.clear();
    mReady = 1;
    mWidth = width;
    mHeight = height;
    mLoaded = true;
    // A fresh image has no texture coordinates yet.
    UpdateTexCoords();
    return true;
}

bool D3DImage::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    return mTexture ? mTexture->ReadPixels(x, y, w, h, out) : false;
}

// ---- Render targets ----

bool D3DImage::CreateRenderTarget(int width, int height, int /*options*/) {
    Reset();
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    if (!renderer || width <= 0 || height <= 0) return false;
    const int maxSize = renderer->GetMaxTextureSize();
    // A side at or above the device limit is cut to the limit: with a limit of 2048, a width of
    // 3000 gives a texture 2048 wide.
    const int tw = width < maxSize ? NextPowerOfTwo(width) : maxSize;
    const int th = height < maxSize ? NextPowerOfTwo(height) : maxSize;
    if (!NewTexture() || !mTexture->CreateRenderTarget(tw, th)) {
        mTexture.reset();
        return false;
    }
    // The part of the texture the image covers: width 100 in a texture 128 wide gives 0.78125. A
    // side cut to the limit uses the full 1.0, while mWidth keeps the requested size.
    const float su = width <= maxSize ? static_cast<float>(width) / tw : 1.0f;
    const float sv = height <= maxSize ? static_cast<float>(height) / th : 1.0f;
    mTexCoords.mCorners[0] = KelmVector2(0.0f, 0.0f);
    mTexCoords.mCorners[1] = KelmVector2(su, 0.0f);
    mTexCoords.mCorners[2] = KelmVector2(su, sv);
    mTexCoords.mCorners[3] = KelmVector2(0.0f, sv);
    mWidth = width;
    mHeight = height;
    mColorFile.clear();
    mLoaded = true;
    return true;
}

// ---- D3DCombiner ----

bool D3DCombiner::Apply(int stage) {
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    if (!renderer || mFirst == nullptr) return false;
    mWidth = static_cast<int>(mFirst->GetWidth());
    mHeight = static_cast<int>(mFirst->GetHeight());
    mTexCoords = mFirst->GetTexCoords();
    Image* firstImage = dynamic_cast<Image*>(mFirst);
    // A ready first image takes one more stage. Starting at stage 0, the second material then goes
    // on stage 2, otherwise on stage 1; GetCombinerStageCount counts the same way, 3 or 2.
    const int n = firstImage != nullptr && firstImage->IsReady() ? 1 : 0;
    mFirst->Apply(stage);
    if (mSecond != nullptr) mSecond->Apply(stage + n + 1);
    // The combiner's own settings come last because an image's Apply sets modulate on its stage
    // and would overwrite them.
    renderer->SetTextureStage(static_cast<uint8_t>(stage + n + 1));
    renderer->SetMinFilter(kFilterLinear);
    renderer->SetMagFilter(kFilterLinear);
    renderer->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha);
    renderer->SetColorOp(mOperation);
    // The alpha mode is the material kind: 0 the incoming alpha, 1 the texture's, 2 both multiplied.
    switch (mKind) {
        case 0: renderer->SetAlphaOp(kStageIncoming); break;
        case 1: renderer->SetAlphaOp(kStageTexture); break;
        case 2: renderer->SetAlphaOp(kStageModulate); break;
        default: break;
    }
    return true;
}

}  // namespace Kelm

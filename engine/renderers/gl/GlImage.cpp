// Sections: GlImage (life, textures, loading, pixels, render targets); GlCombiner.
#include "engine/renderers/gl/GlImage.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "engine/graphics/ImageLib.h"
#include "engine/graphics/PixelTools.h"
#include "engine/renderers/gl/GlRenderer.h"
#include "engine/renderers/gl/GlTexture.h"

namespace Kelm {

// ---- Life ----

GlImage::GlImage(const boost::weak_ptr<GlRenderer>& renderer) : mRenderer(renderer) {}

GlImage::~GlImage() {
    mTexture.reset();
    mSelf.reset();
}

void GlImage::Reset() {
    mTexture.reset();
    mLoaded = false;
    ClearAtlasPlace();
    Image::Reset();
}

// ---- Textures ----

boost::shared_ptr<GlTexture> GlImage::NewTexture() {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    if (!renderer) return boost::shared_ptr<GlTexture>();
    mTexture = boost::static_pointer_cast<GlTexture>(renderer->CreateTexture());
    return mTexture;
}

// Starts from a new texture each time, so pixels of the earlier one are not carried over. If the
// blank pixels cannot be made, the image is left with no texture and null is returned.
boost::shared_ptr<ImageTexture> GlImage::GetTexture(int width, int height) {
    if (NewTexture() && !mTexture->CreateBlank(width, height)) mTexture.reset();
    return mTexture;
}

boost::shared_ptr<ImageTexture> GlImage::GetLoadedTexture() { return mTexture; }

// A texture of another renderer's kind fails the cast and counts as none. A page is loaded once
// all its cells are written: with 4 expected and 3 written, mLoaded becomes false. Setting the
// texture already held leaves mLoaded as it was.
bool GlImage::SetTexture(boost::shared_ptr<ImageTexture> texture) {
    boost::shared_ptr<GlTexture> glTexture = boost::dynamic_pointer_cast<GlTexture>(texture);
    if (glTexture == mTexture) return true;
    mLoaded = glTexture && glTexture->GetWrittenCells() >= glTexture->GetExpectedCells();
    mTexture = glTexture;
    return true;
}

bool GlImage::IsRenderTarget() const { return mTexture && mTexture->IsRenderTarget(); }

// The stage is selected first because the three setters work on the renderer's current stage.
// Without a texture the renderer binds its missing-texture pattern, and the result is false
// although something will be drawn.
bool GlImage::Apply(int stage) {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    if (!renderer || !renderer->SetTextureStage(static_cast<uint8_t>(stage))) return false;
    renderer->SetTexture(this);
    renderer->SetColorOp(kStageModulate);
    renderer->SetAlphaOp(kStageModulate);
    return static_cast<bool>(mTexture);
}

// ---- Loading ----

bool GlImage::LoadFiles(const std::string& colorFile, const std::string& alphaFile) {
    PixelBuffer pixels;
    int w = 0, h = 0;
    // Decoding comes before the renderer lock is taken, so the lock is not held during file work.
    bool result = LoadImageWithAlpha(colorFile, alphaFile, pixels, w, h, true);
    if (!result) {
        pixels = MakePlaceholderPixels();
        w = h = kPlaceholderSide;
    }

    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    // The count returned here is compared with the expected cells at the end, so an atlas page is
    // queued by the image that completes it, not by each image in it.
    const int written = mTexture ? mTexture->AddWrittenCell() : 0;

    // A cell can be copied into its page only while the page has not gone to the device. After
    // that the image gives up its place and gets a texture of its own below.
    if (mAtlasCell) {
        if (mTexture && !mTexture->HasDeviceTexture()) {
            uint32_t* page = mTexture->GetPixelBuffer();
            if (page == nullptr || !BlitPixels(page, mTexture->GetWidth(), mTexture->GetHeight(),
                                               mTexture->GetWidth() * 4, pixels.data(), w, h, mAtlasX, mAtlasY,
                                               mRotated))
                return false;
            pixels.clear();
        } else {
            ClearAtlasPlace();
        }
    }

    // Tested again instead of using an else, so that an image which has just left its page is
    // handled here too.
    if (!mAtlasCell) {
        if (!mTexture || mTexture->HasDeviceTexture()) NewTexture();
        if (!mTexture) return false;
        int tw = w, th = h;
        // Without support for other sizes, a 100 by 60 picture goes into the corner of a blank 128
        // by 64 texture. When the sizes agree the pixels are adopted instead of copied.
        if (!renderer || !renderer->SupportsNonPow2Textures()) {
            tw = NextPowerOfTwo(w);
            th = NextPowerOfTwo(h);
        }
        if (tw == w && th == h) {
            if (!mTexture->AdoptPixels(pixels, w, h)) return false;
        } else {
            if (!mTexture->CreateBlank(tw, th)) return false;
            BlitPixels(mTexture->GetPixelBuffer(), tw, th, tw * 4, pixels.data(), w, h, 0, 0, false);
        }
    }

    // The picture's own size, not that of the enlarged texture.
    mWidth = w;
    mHeight = h;
    mLoaded = true;
    FinishLoad(colorFile, alphaFile);
    if (renderer && mTexture && mTexture->GetExpectedCells() <= written) renderer->QueueTextureUpload(mTexture);
    // With the placeholder in use the image is complete and can be drawn, yet the caller still
    // learns that the file failed.
    return result;
}

// ---- Pixels ----

bool GlImage::SetPixels(int width, int height, const uint32_t* pixels) {
    // Checked before Reset, so a call with bad arguments leaves the present picture alone.
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    Reset();
    int tw = width, th = height;
    if (!renderer || !renderer->SupportsNonPow2Textures()) {
        tw = NextPowerOfTwo(width);
        th = NextPowerOfTwo(height);
    }
    GlRendererLock lock(renderer.get());
    if (!mTexture || mTexture->HasDeviceTexture()) GetTexture(tw, th);
    if (!mTexture || mTexture->GetPixelBuffer() == nullptr) return false;
    BlitPixels(mTexture->GetPixelBuffer(), tw, th, tw * 4, pixels, width, height, 0, 0, false);
    // The pixels no longer come from files, so the old names must not stay with them.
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

bool GlImage::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    return mTexture ? mTexture->ReadPixels(x, y, w, h, out) : false;
}

bool GlImage::ReadAlpha(int x, int y, int w, int h, uint8_t* out) {
    return mTexture ? mTexture->ReadAlpha(x, y, w, h, out) : false;
}

// ---- Render targets ----

bool GlImage::CreateRenderTarget(int width, int height, int /*options*/) {
    // Comes before the checks: even a call that fails drops the earlier picture.
    Reset();
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    if (!renderer || width <= 0 || height <= 0) return false;
    const int maxSize = renderer->GetMaxTextureSize();
    // Each side is rounded up to a power of two and capped at the device's limit. A 300 by 200
    // picture with a limit of 2048 gets a 512 by 256 texture, with su = 300/512 = 0.586 and sv =
    // 200/256 = 0.781. A side above the limit uses the whole texture, coordinate 1.
    const int tw = width < maxSize ? NextPowerOfTwo(width) : maxSize;
    const int th = height < maxSize ? NextPowerOfTwo(height) : maxSize;
    if (!NewTexture() || !mTexture->CreateRenderTarget(tw, th, false)) {
        mTexture.reset();
        return false;
    }
    const float su = width <= maxSize ? static_cast<float>(width) / tw : 1.0f;
    const float sv = height <= maxSize ? static_cast<float>(height) / th : 1.0f;
    // Stored bottom-up: the picture's top row is texture row sv.
    mTexCoords.mCorners[0] = KelmVector2(0.0f, sv);
    mTexCoords.mCorners[1] = KelmVector2(su, sv);
    mTexCoords.mCorners[2] = KelmVector2(su, 0.0f);
    mTexCoords.mCorners[3] = KelmVector2(0.0f, 0.0f);
    mWidth = width;
    mHeight = height;
    // The texture rows the picture does not use: 256 - 200 = 56 in the example above.
    mVerticalOffset = th - height;
    mLoaded = true;
    return true;
}

// ---- GlCombiner ----

bool GlCombiner::Apply(int stage) {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    if (!renderer || mFirst == nullptr) return false;
    // Size and coordinates are read again at each Apply, so later changes to the first material
    // are picked up.
    mWidth = static_cast<int>(mFirst->GetWidth());
    mHeight = static_cast<int>(mFirst->GetHeight());
    mTexCoords = mFirst->GetTexCoords();

    Image* firstImage = dynamic_cast<Image*>(mFirst);
    // A ready image takes up a stage, so the second material goes on the next one; otherwise both
    // use the same stage. GlRenderer::GetCombinerStageCount applies the same test and must stay in
    // agreement.
    const int n = firstImage != nullptr && firstImage->IsReady() ? 1 : 0;
    mFirst->Apply(stage);
    if (mSecond == nullptr) return true;
    mSecond->Apply(stage + n);
    if (!renderer->IsContextReady()) return false;

    // On the second material's stage: combine its texture with what came before.
    const GlFunctions& gl = renderer->Gl();
    const int op = mOperation;
    // GL_SUBTRACT gives source 0 minus source 1 and GL_REPLACE takes source 0 alone, so the order
    // of the sources matters for them. Subtracting gives the previous colour minus the texture.
    // Modulate and add come out the same either way.
    const bool swapColor = op == kStageSubtract || op == kStageTexture;
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, swapColor ? GL_PREVIOUS : GL_TEXTURE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, swapColor ? GL_TEXTURE : GL_PREVIOUS);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    static const GLint kColorCombine[5] = {GL_MODULATE, GL_ADD, GL_SUBTRACT, GL_REPLACE, GL_REPLACE};
    // An operation outside the table, such as -1, is treated as modulate.
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op >= 0 && op < 5 ? kColorCombine[op] : GL_MODULATE);
    // The alpha mode is the material kind: 0 the previous alpha, 1 the texture's, 2 both multiplied.
    const int alphaMode = mKind;
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, alphaMode == 0 ? GL_PREVIOUS : GL_TEXTURE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, alphaMode == 0 ? GL_TEXTURE : GL_PREVIOUS);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alphaMode == 2 ? GL_MODULATE : GL_REPLACE);
    // The calls above went past the stage's cached operations. Marking these unknown makes the
    // next SetColorOp or SetAlphaOp reach GL instead of being skipped as unchanged.
    renderer->ForgetStageOperations(renderer->GetCurrentStage());
    renderer->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha);
    renderer->EnableBlending(true);
    return true;
}

}  // namespace Kelm

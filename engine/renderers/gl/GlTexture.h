#pragma once
// An OpenGL texture: the pixels of one image or atlas page (bytes red, green,
// blue, alpha; or the raw DXT5 blocks of a ".dds" file) kept in memory until the
// main thread uploads them, then the GL texture object. Loading, blank and
// render-target textures, reading pixels back and saving a bitmap.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/graphics/ImageTexture.h"
#include "engine/graphics/PixelBuffer.h"

namespace Kelm {

class GlFramebuffer;
class GlRenderer;

class GlTexture : public ImageTexture {
public:
    explicit GlTexture(const boost::weak_ptr<GlRenderer>& renderer);
    ~GlTexture() override;
    void SetSelf(const boost::weak_ptr<GlTexture>& self) { mSelf = self; }
    boost::shared_ptr<GlTexture> GetSelf() const { return mSelf.lock(); }

    // A GL texture exists and no pixels wait for upload (pixels held after their
    // upload for their alpha do not wait).
    bool HasDeviceTexture() override;
    // Needs the GL thread; does nothing until every expected atlas cell is written.
    bool Upload() override;
    bool SaveAsBitmap(const std::string& fileName) override;
    bool CreateBlank(int width, int height) override;
    // name + ".dds" holding exactly the DXT5 blocks of a width x height picture.
    bool LoadDds(const std::string& fileName, int width, int height) override;
    // Any other image file; width and height are the sizes the caller expects.
    bool LoadFromFile(const std::string& fileName, int width, int height) override;

    bool IsSizeSupported(int width, int height, bool allowNonPow2);
    bool CanHold(int width, int height);
    // Takes the buffer over (the caller's is left empty) when the size can be held.
    bool AdoptPixels(PixelBuffer& pixels, int width, int height);
    // Copies w x h pixels from (x, y), rows from the top, in the upload byte order.
    bool ReadPixels(int x, int y, int w, int h, uint32_t* out);
    // The alpha bytes of w x h pixels from (x, y): from the pixels in memory
    // (waiting for upload, or held after it), or from the copy of their alpha
    // kept when they are dropped (hit masks are made of it; the device is never
    // read back for them). False for render targets.
    bool ReadAlpha(int x, int y, int w, int h, uint8_t* out);
    // Needs the GL thread. The picture is stored bottom-up (GL's frame buffer order).
    bool CreateRenderTarget(int width, int height, bool withDepth);
    // Back to an empty 1 x 1 texture, its GL objects released.
    void Clear();
    // Pixels held since their upload are let go, their alpha kept.
    void DropUploadedPixels();

    // The 32-bit pixels waiting for upload (atlas cells are written into them);
    // null when there are none or they are already uploaded.
    uint32_t* GetPixelBuffer();
    unsigned GetName() const { return mName; }
    bool IsRenderTarget() const { return mRenderTarget; }
    void SetInUseAsTarget(bool on) { mInUseAsTarget = on; }
    bool IsInUseAsTarget() const { return mInUseAsTarget; }
    GlFramebuffer& GetFramebuffer() { return *mFramebuffer; }
    // The sampling the GL texture object has.
    void RecordFilters(int minFilter, int magFilter) {
        mMinFilter = minFilter;
        mMagFilter = magFilter;
    }
    void RecordWrap(int wrapS, int wrapT) {
        mWrapS = wrapS;
        mWrapT = wrapT;
    }
    int GetMinFilter() const { return mMinFilter; }
    int GetMagFilter() const { return mMagFilter; }
    int GetWrapS() const { return mWrapS; }
    int GetWrapT() const { return mWrapT; }
    // The frame in which the texture was last counted in the statistics.
    int mLastFrameUsed = -1;

private:
    void FreePixels();
    void KeepAlpha();
    void ReleaseGlObjects(GlRenderer* renderer);
    bool ReadFromBuffer(int x, int y, int w, int h, uint32_t* out);
    bool ReadFromDevice(GlRenderer& renderer, int x, int y, int w, int h, uint32_t* out);

    unsigned mName = 0;
    int mMinFilter = 0;
    int mMagFilter = 0;
    int mWrapS = 1;
    int mWrapT = 1;
    PixelBuffer mPixels;
    std::vector<uint8_t> mAlpha;  // the uploaded pixels' alpha, one byte each
    size_t mDxtBytes = 0;  // bytes of block data in mPixels
    bool mPixelsUploaded = false;  // mPixels are on the device, held for their alpha
    bool mInUseAsTarget = false;
    bool mRenderTarget = false;
    std::unique_ptr<GlFramebuffer> mFramebuffer;
    boost::weak_ptr<GlTexture> mSelf;
    boost::weak_ptr<GlRenderer> mRenderer;
};

// Holds a renderer's lock for a scope (nothing when there is no renderer).
class GlRendererLock {
public:
    explicit GlRendererLock(GlRenderer* renderer);
    ~GlRendererLock();
    GlRendererLock(const GlRendererLock&) = delete;
    GlRendererLock& operator=(const GlRendererLock&) = delete;

private:
    GlRenderer* mRenderer;
};

}  // namespace Kelm

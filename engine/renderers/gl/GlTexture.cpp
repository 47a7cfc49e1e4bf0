// Sections: lock; life; upload; loading; blank and render targets; reading back.
#include "engine/renderers/gl/GlTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/graphics/DxtBlocks.h"
#include "engine/graphics/ImageLib.h"
#include "engine/graphics/PixelTools.h"
#include "engine/renderers/gl/GlFramebuffer.h"
#include "engine/renderers/gl/GlRenderer.h"
#include "engine/io/PakInterface.h"

namespace Kelm {

namespace {

// 0xAARRGGBB words into bytes red, green, blue, alpha, in place.
void ArgbToRgbaBytes(uint32_t* pixels, size_t count) {
    // Going through a byte array makes the result independent of the machine's byte order:
    // 0x80FF4020 becomes the bytes FF, 40, 20, 80 in memory, the order GL_RGBA with
    // GL_UNSIGNED_BYTE reads.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint8_t rgba[4] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                                 static_cast<uint8_t>(p >> 24)};
        std::memcpy(&pixels[i], rgba, 4);
    }
}

// A power of two has a single bit set, so clearing its lowest bit leaves nothing: 64 & 63 is 0,
// while 96 & 95 is 64. The first test keeps out zero, which would pass the second.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// ---- Lock ----

GlRendererLock::GlRendererLock(GlRenderer* renderer) : mRenderer(renderer) {
    // A null renderer is allowed and locks nothing, so callers can pass the result of an expired
    // weak pointer straight in. The lock is taken again by nested calls (CreateRenderTarget holds
    // it across Clear), so it has to be recursive.
    if (mRenderer) mRenderer->Lock();
}

GlRendererLock::~GlRendererLock() {
    if (mRenderer) mRenderer->Unlock();
}

// ---- Life ----

GlTexture::GlTexture(const boost::weak_ptr<GlRenderer>& renderer)
    : mFramebuffer(new GlFramebuffer()), mRenderer(renderer) {}

// If the renderer is already gone, Clear only forgets the GL name; otherwise the renderer deletes
// it now or on a later frame, so the last reference may be dropped on another thread.
GlTexture::~GlTexture() { Clear(); }

// Swapping with an empty buffer gives the memory back, which clearing would not do. The kept alpha
// in mAlpha stays, because DropUploadedPixels calls this right after filling it.
void GlTexture::FreePixels() {
    PixelBuffer().swap(mPixels);
    mDxtBytes = 0;
    mPixelsUploaded = false;
}

// Run with the renderer lock held, before new contents are put in. It ends everything derived from
// the old picture: the kept alpha, the queue entry, the GL name and the frame buffer. The pixels
// themselves are left to the caller.
void GlTexture::ReleaseGlObjects(GlRenderer* renderer) {
    std::vector<uint8_t>().swap(mAlpha);
    mPixelsUploaded = false;
    if (renderer == nullptr) {
        mName = 0;
        return;
    }
    // Without this a queued entry for the old contents could still upload the texture while it is
    // being refilled.
    renderer->CancelTextureUpload(this);
    renderer->ReleaseTextureName(mName);
    mFramebuffer->Destroy();
}

// Returns the texture to an empty 1 x 1 state. The size never becomes zero.
void GlTexture::Clear() {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    ReleaseGlObjects(renderer.get());
    FreePixels();
    mDataSize = 0;
    mWidth = 1;
    mHeight = 1;
    mRenderTarget = false;
}

// Gives out only pixels that may still be written: null for an empty texture, for DXT blocks,
// which are not one word per pixel, and for pixels already sent, since a change to those would
// never reach the device.
uint32_t* GlTexture::GetPixelBuffer() {
    return mPixels.empty() || mDxtBytes != 0 || mPixelsUploaded ? nullptr : mPixels.data();
}

// Pixels held only for their alpha do not count against the device texture; pixels not yet
// uploaded do.
bool GlTexture::HasDeviceTexture() { return mName != 0 && (mPixels.empty() || mPixelsUploaded); }

// With the renderer gone the maximum is 0, so every size is refused.
bool GlTexture::IsSizeSupported(int width, int height, bool allowNonPow2) {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    const int maxSize = renderer ? renderer->GetMaxTextureSize() : 0;
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;
    return allowNonPow2 || (IsPowerOfTwo(width) && IsPowerOfTwo(height));
}

bool GlTexture::CanHold(int width, int height) {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    return renderer && IsSizeSupported(width, height, renderer->SupportsNonPow2Textures());
}

// Takes the caller's buffer without copying. On success the buffer comes back empty; on refusal
// both it and the texture are untouched. The texture is not queued here, so Upload has to be
// called for it to reach the device.
bool GlTexture::AdoptPixels(PixelBuffer& pixels, int width, int height) {
    if (!CanHold(width, height) || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    ReleaseGlObjects(renderer.get());
    mPixels.swap(pixels);
    PixelBuffer().swap(pixels);
    mDxtBytes = 0;
    mWidth = width;
    mHeight = height;
    mDataSize = width * height * 4;
    mFormat = kFormat32Bit;
    return true;
}

// ---- Upload ----

bool GlTexture::Upload() {
    // Cheap way out for a texture already on the device; the same test is repeated under the lock
    // because the state may change while waiting for it.
    if (mName != 0) return true;
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    if (!renderer) return false;
    GlRendererLock lock(renderer.get());
    if (mName != 0) return true;
    // A texture whose cells are still being written is refused until the count reaches
    // mExpectedCells, so a half-filled picture is not sent.
    if (mPixels.empty() || mWrittenCells < mExpectedCells) return false;
    if (!renderer->HasCurrentContext()) return false;

    const GlFunctions& gl = renderer->Gl();
    // GL keeps an error until it is read. Old ones are drained here so that the check after the
    // upload speaks only of this texture.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    gl.GenTextures(1, &mName);
    // The texture must be bound before its filters and wrap are set, as those calls work only on
    // the texture bound on the current stage. A filter without mipmaps is needed because only
    // level 0 is sent, and GL's initial minifying filter would treat such a texture as incomplete.
    renderer->BindTexture(this);
    renderer->SetTextureFilters(this, kFilterPoint, kFilterPoint);
    renderer->SetTextureWrap(this, kWrapClamp, kWrapClamp);
    bool decoded = false, sent = true;
    if (mFormat == kFormatDxt5 && renderer->SupportsCompressedTextures()) {
        gl.CompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, mWidth, mHeight, 0,
                                   static_cast<int>(mDxtBytes), mPixels.data());
    } else if (mFormat == kFormatDxt5) {
        // No S3TC in the driver: decode the blocks and upload plain pixels.
        const TRect<int> region = AlignToBlocks(TRect<int>(0, 0, mWidth, mHeight));
        std::vector<uint32_t> pixels(static_cast<size_t>(mWidth) * mHeight);
        const int pitch = region.width / 4 * DxtBlockBytes(kDxt5);
        if (ReadDxtRect(reinterpret_cast<const uint8_t*>(mPixels.data()), kDxt5, pitch,
                        TRect<int>(0, 0, mWidth, mHeight), region, pixels.data())) {
            // The decoder writes 0xAARRGGBB words, while the upload below reads bytes in red,
            // green, blue, alpha order.
            ArgbToRgbaBytes(pixels.data(), pixels.size());
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            decoded = true;
        }
        // When decoding fails nothing was sent, so GL has no error to report; this flag is what
        // makes the upload fail.
        sent = decoded;
    } else {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
    }
    renderer->BindTexture(nullptr);
    // On failure the name goes back to 0 and the pixels stay, so a later call can try again.
    if (gl.GetError() != GL_NO_ERROR || !sent) {
        renderer->ReleaseTextureName(mName);
        return false;
    }
    // DXT5 takes one byte per pixel and plain pixels four: a 256 x 256 texture counts 65536 bytes
    // as blocks and 262144 once decoded.
    mDataSize = decoded || mFormat != kFormatDxt5 ? mWidth * mHeight * 4 : mWidth * mHeight;
    if (decoded) {
        // The blocks no longer match the format: their alpha is kept now.
        KeepAlpha();
        mFormat = kFormat32Bit;
        FreePixels();
    } else {
        // Hit masks read the alpha of these pixels; they are held until the
        // renderer drops them after a later frame (DropUploadedPixels), so that
        // copying the alpha out of a large page does not hold up the frame that
        // first draws it.
        mPixelsUploaded = true;
    }
    // After decoding, FreePixels has left mPixelsUploaded false, so the renderer is told to hold
    // nothing; in the other cases it is true and a later DropUploadedPixels is expected.
    renderer->NoteUpload(*this, mPixelsUploaded);
    return true;
}

void GlTexture::DropUploadedPixels() {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    // A reload since the upload has cleared the flag, in which case the pixels present are new and
    // still waiting to be sent, and must not be dropped.
    if (!mPixelsUploaded) return;
    KeepAlpha();
    FreePixels();
}

// Reduces the picture to one alpha byte per pixel for ReadAlpha. It has to run while mPixels,
// mDxtBytes and mFormat still describe the same data. The result is built aside and swapped in
// last, so a failure leaves mAlpha as it was.
void GlTexture::KeepAlpha() {
    const size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    std::vector<uint8_t> alpha(count);
    if (mDxtBytes == 0) {
        if (mPixels.size() < count) return;
        // Pixels lie in memory as red, green, blue, alpha, so the byte at index 3 is the alpha.
        for (size_t i = 0; i < count; ++i) alpha[i] = reinterpret_cast<const uint8_t*>(&mPixels[i])[3];
    } else {
        std::vector<uint32_t> pixels(count);
        if (!ReadFromBuffer(0, 0, mWidth, mHeight, pixels.data())) return;
        for (size_t i = 0; i < count; ++i) alpha[i] = reinterpret_cast<const uint8_t*>(&pixels[i])[3];
    }
    mAlpha.swap(alpha);
}

// ---- Loading ----

bool GlTexture::LoadDds(const std::string& fileName, int width, int height) {
    if (!ImageLib::IsAcceptableSize(width, height)) return false;
    int dataSize = 0, format = 0;
    // The file is opened before anything is released: if it cannot be opened, the texture keeps
    // its old contents. A failure after that leaves it without pixels.
    PakFileHandle* file = OpenDdsFile(fileName + ".dds", width, height, dataSize, format);
    if (file == nullptr) return false;

    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    {
        // This scope ends before the file is read, so the renderer lock is not held during disk
        // access; it is taken again to put the blocks in.
        GlRendererLock lock(renderer.get());
        ReleaseGlObjects(renderer.get());
        FreePixels();
    }
    // The top level comes first; smaller mipmap levels may follow and are not
    // used. Less data than the top level would be read or decoded out of range.
    const size_t expected = DxtDataSize(kDxt5, width, height);
    if (static_cast<size_t>(dataSize) < expected) {
        std::fprintf(stderr, "GlTexture: %s.dds holds %d bytes of block data, fewer than the %zu of a %d x %d picture\n",
                     fileName.c_str(), dataSize, expected, width, height);
        PakFClose(file);
        return false;
    }
    // Whole 16-byte blocks: every byte comes from the file, or the load fails.
    PixelBuffer blocks((expected + 3) / 4);
    // The buffer counts 32-bit words and the read counts bytes, hence the rounded-up division by 4
    // in its size. A short read is rejected as a whole.
    const bool read = PakFRead(blocks.data(), 1, expected, file) == expected;
    PakFClose(file);
    if (!read) return false;

    GlRendererLock lock(renderer.get());
    mPixels.swap(blocks);
    // A non-zero value marks mPixels as blocks: GetPixelBuffer then returns null, and KeepAlpha
    // decodes instead of reading pixels directly.
    mDxtBytes = expected;
    mWidth = width;
    mHeight = height;
    mDataSize = width * height;
    mFormat = format;
    if (renderer) renderer->QueueTextureUpload(mSelf.lock());
    return true;
}

bool GlTexture::LoadFromFile(const std::string& fileName, int width, int height) {
    if (!CanHold(width, height)) return false;
    PixelBuffer pixels;
    int w = 0, h = 0;
    // Decoding happens before the lock is taken, so a slow file does not hold up other users of
    // the renderer.
    const bool decoded = LoadImageFile(fileName, pixels, w, h, true) && !pixels.empty();

    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    ReleaseGlObjects(renderer.get());
    FreePixels();
    // Tested only after the release, so a file that fails to decode leaves the texture without its
    // old picture.
    if (!decoded) return false;
    mPixels.swap(pixels);
    mWidth = w;
    mHeight = h;
    mDataSize = w * h * 4;
    mFormat = kFormat32Bit;
    // Queued last, once pixels, size and format agree. The queue keeps only a weak reference, so
    // it does not keep the texture alive.
    if (renderer) renderer->QueueTextureUpload(mSelf.lock());
    return true;
}

// ---- Blank and render targets ----

bool GlTexture::CreateBlank(int width, int height) {
    if (!CanHold(width, height)) return false;
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    ReleaseGlObjects(renderer.get());
    FreePixels();
    mWidth = width;
    mHeight = height;
    // Zero words are transparent black. The texture is not queued: the pixels can be filled
    // through GetPixelBuffer until Upload sends them.
    mPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    mDataSize = width * height * 4;
    mFormat = kFormat32Bit;
    return true;
}

bool GlTexture::CreateRenderTarget(int width, int height, bool withDepth) {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    Clear();
    // Needs the GL context on this thread, and power-of-two sizes even where the driver takes
    // others: 256 x 128 passes, 300 x 128 does not. Clear has already run, so a refusal leaves the
    // texture empty.
    if (!renderer || !renderer->HasCurrentContext() || !IsSizeSupported(width, height, false)) return false;

    const GlFunctions& gl = renderer->Gl();
    bool ok = withDepth ? mFramebuffer->CreateWithDepth(renderer, width, height) : mFramebuffer->Create(renderer);
    ok = ok && mFramebuffer->Bind();
    if (ok) {
        gl.GenTextures(1, &mName);
        renderer->BindTexture(this);
        renderer->SetTextureFilters(this, kFilterLinear, kFilterLinear);
        renderer->SetTextureWrap(this, kWrapClamp, kWrapClamp);
        // The null pointer reserves storage without filling it, so the contents are undefined
        // until something is drawn or cleared.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        mWidth = width;
        mHeight = height;
        ok = renderer->CheckError();
        // Attach stands first so that it runs even after an error, while ok still remembers the
        // earlier failure.
        ok = mFramebuffer->Attach(this) && ok;
    }
    // Unbinding is done on failure too; otherwise later drawing would go into a frame buffer that
    // Clear is about to destroy.
    if (mFramebuffer->IsBound()) ok = mFramebuffer->Unbind() && ok;
    if (!ok) {
        Clear();
        return false;
    }
    mDataSize = width * height * 4;
    mFormat = kFormat32Bit;
    mRenderTarget = true;
    return true;
}

// ---- Reading back ----

bool GlTexture::ReadFromBuffer(int x, int y, int w, int h, uint32_t* out) {
    // The caller checks the rectangle and holds the lock. Both formats come out as tightly packed
    // rows of w pixels, in red, green, blue, alpha byte order.
    if (mPixels.empty()) return false;
    if (mFormat == kFormat32Bit) {
        for (int row = 0; row < h; ++row)
            std::memcpy(out + static_cast<size_t>(row) * w, mPixels.data() + static_cast<size_t>(y + row) * mWidth + x,
                        static_cast<size_t>(w) * 4);
        return true;
    }
    if (!IsDxtFormat(mFormat)) return false;
    const TRect<int> requested(x, y, w, h);
    const TRect<int> region = AlignToBlocks(requested);
    // The pitch is the bytes in one row of 4 x 4 blocks, rounded up for partial blocks: a DXT5
    // width of 130 gives 33 blocks of 16 bytes, 528. A region starting at x 4, y 8 then begins 2 *
    // 528 + 16 = 1072 bytes in.
    const int pitch = (mWidth + 3) / 4 * DxtBlockBytes(mFormat);
    const uint8_t* blocks = reinterpret_cast<const uint8_t*>(mPixels.data()) +
                            static_cast<size_t>(region.y / 4) * pitch +
                            static_cast<size_t>(region.x / 4) * DxtBlockBytes(mFormat);
    if (!ReadDxtRect(blocks, mFormat, pitch, requested, region, out)) return false;
    ArgbToRgbaBytes(out, static_cast<size_t>(w) * h);
    return true;
}

bool GlTexture::ReadFromDevice(GlRenderer& renderer, int x, int y, int w, int h, uint32_t* out) {
    if (!renderer.HasCurrentContext()) return false;
    if (mFormat == kFormat32Bit || mFormat == 1) {
        GlFramebuffer* framebuffer = renderer.GetDefaultFramebuffer();
        // A render target's frame may be open: its frame buffer is bound again after.
        GlFramebuffer* previous = renderer.GetBoundFramebuffer();
        // The default frame buffer is borrowed for the read, so the one in use is unbound first
        // and bound again on every way out, including the failure below.
        if (previous != nullptr) previous->Unbind();
        if (framebuffer == nullptr || !framebuffer->Bind()) {
            if (previous != nullptr) previous->Bind();
            return false;
        }
        bool ok = framebuffer->Attach(this);
        // Render targets hold their picture bottom-up; rows come back from the top.
        const int glY = mRenderTarget ? mHeight - y - h : y;
        // For a render target 256 high, y 10 and h 20 give glY 226: the same rows counted from the
        // bottom.
        ok = ok && framebuffer->ReadPixels(x, glY, w, h, out);
        // Detached at once, so that the shared frame buffer does not go on referring to this
        // texture.
        framebuffer->Attach(nullptr);
        ok = framebuffer->Unbind() && ok;
        if (previous != nullptr) previous->Bind();
        // The rows of a render target arrive bottom first and are swapped in pairs from the
        // outside in. With h 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
        if (ok && mRenderTarget) {
            std::vector<uint32_t> row(static_cast<size_t>(w));
            for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
                uint32_t* a = out + static_cast<size_t>(top) * w;
                uint32_t* b = out + static_cast<size_t>(bottom) * w;
                std::memcpy(row.data(), a, static_cast<size_t>(w) * 4);
                std::memcpy(a, b, static_cast<size_t>(w) * 4);
                std::memcpy(b, row.data(), static_cast<size_t>(w) * 4);
            }
        }
        return ok;
    }
    if (!IsDxtFormat(mFormat)) return true;
    // GL returns a compressed level only as a whole, so room for the full texture is needed even
    // when a small rectangle is wanted.
    std::vector<uint8_t> blocks(DxtDataSize(mFormat, mWidth, mHeight));
    renderer.BindTexture(this);
    renderer.Gl().GetCompressedTexImage(GL_TEXTURE_2D, 0, blocks.data());
    renderer.BindTexture(nullptr);
    if (!renderer.CheckError()) return false;
    const TRect<int> requested(x, y, w, h);
    const TRect<int> region = AlignToBlocks(requested);
    const int pitch = (mWidth + 3) / 4 * DxtBlockBytes(mFormat);
    const uint8_t* first = blocks.data() + static_cast<size_t>(region.y / 4) * pitch +
                           static_cast<size_t>(region.x / 4) * DxtBlockBytes(mFormat);
    if (!ReadDxtRect(first, mFormat, pitch, requested, region, out)) return false;
    ArgbToRgbaBytes(out, static_cast<size_t>(w) * h);
    return true;
}

bool GlTexture::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    if (out == nullptr || x < 0 || y < 0 || w < 0 || h < 0 || x + w > mWidth || y + h > mHeight) return false;
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    // The copy in memory is preferred: it needs no GL context and no wait for the device. Once it
    // has been dropped, the read goes to the device and fails on a thread without the context.
    if (!mPixels.empty()) return ReadFromBuffer(x, y, w, h, out);
    if (mName != 0 && renderer) return ReadFromDevice(*renderer, x, y, w, h, out);
    return false;
}

// Never asks the device, so it works on any thread. It reads the pixels while they are held, then
// the alpha kept from them, and fails when there is neither, as with a render target. Unlike
// ReadPixels it refuses an empty rectangle.
bool GlTexture::ReadAlpha(int x, int y, int w, int h, uint8_t* out) {
    if (out == nullptr || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > mWidth || y + h > mHeight) return false;
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    GlRendererLock lock(renderer.get());
    const size_t width = static_cast<size_t>(w);
    if (!mPixels.empty()) {
        std::vector<uint32_t> pixels(width * static_cast<size_t>(h));
        if (!ReadFromBuffer(x, y, w, h, pixels.data())) return false;
        for (size_t i = 0; i < pixels.size(); ++i) out[i] = reinterpret_cast<const uint8_t*>(&pixels[i])[3];
        return true;
    }
    if (mAlpha.empty()) return false;
    // mAlpha has one byte per pixel and rows of mWidth: at width 64, x 3, y 2 starts at byte 131.
    for (int row = 0; row < h; ++row)
        std::memcpy(out + static_cast<size_t>(row) * width,
                    mAlpha.data() + static_cast<size_t>(y + row) * static_cast<size_t>(mWidth) + x, width);
    return true;
}

bool GlTexture::SaveAsBitmap(const std::string& fileName) {
    std::vector<uint32_t> pixels(static_cast<size_t>(mWidth) * mHeight);
    // ReadPixels covers both pixels in memory and those on the device, so saving the latter needs
    // the GL context on this thread.
    if (!ReadPixels(0, 0, mWidth, mHeight, pixels.data())) return false;
    // The bitmap wants blue, green, red in memory, its last row first.
    for (uint32_t& p : pixels) {
        uint8_t* b = reinterpret_cast<uint8_t*>(&p);
        std::swap(b[0], b[2]);
    }
    return WriteBmpFile(pixels.data(), mWidth, mHeight, mWidth * 4, fileName, true);
}

}  // namespace Kelm

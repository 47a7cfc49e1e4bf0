// Sections: life; sizes; upload; loading; blank, written and render-target
// textures; reading back; device resets.
#include "engine/renderers/d3d/D3DTexture.h"

#include <unknwn.h>

#include <cstdio>
#include <cstring>

#include "engine/core/Services.h"
#include "engine/graphics/DxtBlocks.h"
#include "engine/graphics/ImageLib.h"
#include "engine/graphics/PixelTools.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/PakInterface.h"

namespace Kelm {

namespace {

// Clearing the lowest set bit leaves 0 only for a power of two: 64 & 63 is 0, while 96 & 95 is 64.
// Zero would pass the bit test, hence the check for v > 0.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// Null both when no renderer is installed and when the installed one is not a Direct3D renderer,
// so callers test the result. The pointer is borrowed; nothing here keeps the renderer alive
// through it.
D3DDeviceAccess* CurrentD3DDevice() { return dynamic_cast<D3DDeviceAccess*>(GetRenderer().get()); }

// ---- Life ----

D3DTexture::D3DTexture() = default;

// A virtual call in a destructor runs this class's own Clear, which still needs mFrameBuffer to
// release its surfaces; the object is destroyed after that.
D3DTexture::~D3DTexture() {
    Clear();
    mFrameBuffer.reset();
}

// Drops the surfaces before the texture they belong to, then the registration. With a null device
// only the flag is reset. Pixels, size and format are left alone, so Upload can fail and still
// keep its source.
void D3DTexture::ReleaseDeviceTexture(D3DDeviceAccess* device) {
    if (mFrameBuffer) mFrameBuffer->Release();
    if (mDeviceTexture) {
        mDeviceTexture->Release();
        mDeviceTexture = nullptr;
    }
    if (mRegistered) {
        if (device) device->UnregisterTexture(this);
        mRegistered = false;
    }
}

void D3DTexture::Clear() {
    RendererLock lock;
    ReleaseDeviceTexture(CurrentD3DDevice());
    // Swapping with an empty temporary gives the storage away to be freed at once.
    PixelBuffer().swap(mPixels);
    mDataSize = 0;
    mWidth = 1;
    mHeight = 1;
    mRenderTarget = false;
}

// Pixels in memory take precedence: while there are any, the texture counts as not uploaded, even
// if a device texture exists.
bool D3DTexture::HasDeviceTexture() { return mDeviceTexture != nullptr && mPixels.empty(); }

// ---- Sizes ----

bool D3DTexture::IsSizeSupported(int width, int height, bool allowNonPow2) {
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    // Without a renderer the limit is 0, so every size is refused.
    const int maxSize = renderer ? renderer->GetMaxTextureSize() : 0;
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;
    return allowNonPow2 || (IsPowerOfTwo(width) && IsPowerOfTwo(height));
}

bool D3DTexture::CanHold(int width, int height) {
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    return renderer && IsSizeSupported(width, height, renderer->SupportsNonPow2Textures());
}

bool D3DTexture::AdoptPixels(PixelBuffer& pixels, int width, int height) {
    // The buffer is counted in 32-bit words, not bytes: 64 x 32 needs 2048 entries. On refusal the
    // caller keeps its buffer unchanged.
    if (!CanHold(width, height) || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    RendererLock lock;
    ReleaseDeviceTexture(CurrentD3DDevice());
    mPixels.swap(pixels);
    // After the swap the caller's buffer holds this texture's old pixels; they are freed here and
    // the caller is left with an empty buffer.
    PixelBuffer().swap(pixels);
    mWidth = width;
    mHeight = height;
    mDataSize = width * height * 4;
    mFormat = kFormat32Bit;
    return true;
}

// ---- Upload ----

bool D3DTexture::Upload() {
    // An atlas page with cells still to be written is not an error: it reports success and stays
    // in memory.
    if (mWrittenCells < mExpectedCells) return true;
    if (mPixels.empty()) return mDeviceTexture != nullptr;
    D3DDeviceAccess* device = CurrentD3DDevice();
    if (device == nullptr) return false;
    RendererLock lock;
    IUnknown* texture = device->CreateDeviceTexture(mWidth, mHeight, D3DTextureKind::kPixels);
    D3DLockedBits locked;
    if (texture == nullptr || !device->LockTexture(texture, nullptr, false, locked)) {
        if (texture) texture->Release();
        // The older device texture goes too, but mPixels stays, so a later call can try again.
        ReleaseDeviceTexture(device);
        return false;
    }
    // The locked rows may be longer than the picture's.
    for (int row = 0; row < mHeight; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                    mPixels.data() + static_cast<size_t>(row) * mWidth, static_cast<size_t>(mWidth) * 4);
    device->UnlockTexture(texture);
    // The old texture is released only after the new one is filled, and before the assignment; the
    // other way round this call would release the new texture.
    ReleaseDeviceTexture(device);
    mDeviceTexture = texture;
    // Emptying the pixels is what makes HasDeviceTexture answer true.
    PixelBuffer().swap(mPixels);
    mDataSize = mWidth * mHeight * 4;
    mFormat = kFormat32Bit;
    return true;
}

// ---- Loading ----

bool D3DTexture::LoadDds(const std::string& fileName, int width, int height) {
    D3DDeviceAccess* device = CurrentD3DDevice();
    if (device == nullptr || !ImageLib::IsAcceptableSize(width, height)) return false;
    int dataSize = 0, format = 0;
    PakFileHandle* file = OpenDdsFile(fileName + ".dds", width, height, dataSize, format);
    if (file == nullptr) return false;
    // The top level comes first; smaller mipmap levels may follow and are not
    // used. Less data than the top level is refused: it would leave the texture
    // partly unwritten.
    const size_t expected = DxtDataSize(kDxt5, width, height);
    if (static_cast<size_t>(dataSize) < expected) {
        std::fprintf(stderr, "D3DTexture: %s.dds holds %d bytes of block data, fewer than the %zu of a %d x %d picture\n",
                     fileName.c_str(), dataSize, expected, width, height);
        PakFClose(file);
        return false;
    }
    // DXT5 stores each 4 x 4 block in 16 bytes, so a 128 x 64 picture takes 32 * 16 * 16 = 8192
    // bytes.
    std::vector<uint8_t> blocks(expected);
    const bool read = PakFRead(blocks.data(), 1, expected, file) == expected;
    PakFClose(file);
    if (!read) return false;

    RendererLock lock;
    IUnknown* texture = device->CreateDeviceTexture(width, height, D3DTextureKind::kDxt5);
    D3DLockedBits locked;
    if (texture == nullptr || !device->LockTexture(texture, nullptr, false, locked)) {
        if (texture) texture->Release();
        // Nothing in the object has changed up to here, so after a failure the texture still has
        // its earlier content.
        return false;
    }
    // One row of blocks per four pixel rows, copied by the locked pitch.
    const size_t rowBytes = static_cast<size_t>((width + 3) / 4) * DxtBlockBytes(kDxt5);
    // Rounding up keeps a partial last row of blocks: a height of 30 gives 33 / 4 = 8 passes.
    for (int row = 0; row < (height + 3) / 4; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                    blocks.data() + row * rowBytes, rowBytes);
    device->UnlockTexture(texture);
    ReleaseDeviceTexture(device);
    PixelBuffer().swap(mPixels);
    mDeviceTexture = texture;
    // Sixteen bytes for sixteen pixels is one byte a pixel, so there is no factor of 4 here.
    mDataSize = width * height;
    // WriteRect goes by this value and refuses to write into a device texture that is not
    // kFormat32Bit.
    mFormat = format;
    return true;
}

bool D3DTexture::LoadFromFile(const std::string& fileName, int width, int height) {
    if (!CanHold(width, height)) return false;
    // Clear and Upload take RendererLock again while it is held here, so the lock has to allow
    // nesting.
    RendererLock lock;
    PixelBuffer().swap(mPixels);
    // The old content goes before the file is decoded; a failed load leaves neither pixels nor a
    // device texture.
    if (mDeviceTexture) Clear();
    PixelBuffer pixels;
    int w = 0, h = 0;
    if (!LoadImageFile(fileName, pixels, w, h, false) || pixels.empty()) return false;
    mPixels.swap(pixels);
    mWidth = w;
    mHeight = h;
    mDataSize = w * h * 4;
    mFormat = kFormat32Bit;
    return Upload();
}

// ---- Blank, written and render-target textures ----

bool D3DTexture::CreateBlank(int width, int height) {
    if (!CanHold(width, height)) return false;
    RendererLock lock;
    ReleaseDeviceTexture(CurrentD3DDevice());
    mRenderTarget = false;
    mWidth = width;
    mHeight = height;
    // Zero words are transparent black. The page stays in memory for WriteRect to fill, and no
    // device texture exists until Upload.
    mPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    mDataSize = width * height * 4;
    mFormat = kFormat32Bit;
    return true;
}

bool D3DTexture::WriteRect(const uint32_t* pixels, int w, int h, int x, int y, bool rotated) {
    if (pixels == nullptr || mRenderTarget) return false;
    RendererLock lock;
    // Before upload the block goes into memory. The pitch is in bytes, as it is for a locked
    // texture.
    if (!mPixels.empty()) return BlitPixels(mPixels.data(), mWidth, mHeight, mWidth * 4, pixels, w, h, x, y, rotated);
    D3DDeviceAccess* device = CurrentD3DDevice();
    // After upload only a 32-bit texture can be written, since compressed blocks cannot be
    // addressed as single pixels.
    if (mDeviceTexture == nullptr || device == nullptr || mFormat != kFormat32Bit) return false;
    D3DLockedBits locked;
    if (!device->LockTexture(mDeviceTexture, nullptr, true, locked)) return false;
    const bool written = BlitPixels(static_cast<uint32_t*>(locked.bits), mWidth, mHeight, locked.pitch, pixels, w, h,
                                    x, y, rotated);
    // Unlocked whether or not the block was written.
    device->UnlockTexture(mDeviceTexture);
    return written;
}

// Takes the size from mWidth and mHeight, so they must be set first. Releasing the old resources
// also empties the kept frame buffer, whose Create refuses while it still holds a surface.
bool D3DTexture::MakeTargetResources(D3DDeviceAccess& device) {
    ReleaseDeviceTexture(&device);
    mDeviceTexture = device.CreateDeviceTexture(mWidth, mHeight, D3DTextureKind::kRenderTarget);
    if (mDeviceTexture == nullptr) return false;
    if (!mFrameBuffer) mFrameBuffer = device.NewFrameBuffer();
    if (!mFrameBuffer || !mFrameBuffer->Create(mDeviceTexture)) {
        ReleaseDeviceTexture(&device);
        return false;
    }
    return true;
}

bool D3DTexture::CreateRenderTarget(int width, int height) {
    // The renderer is given a weak pointer to this texture, so SetSelf must have been called and a
    // shared owner must exist.
    boost::shared_ptr<D3DTexture> self = mSelf.lock();
    if (!self) return false;
    RendererLock lock;
    Clear();
    D3DDeviceAccess* device = CurrentD3DDevice();
    // Targets must have power-of-two sides even where the device supports others. Clear has
    // already run, so a refused size leaves an empty 1 x 1 texture.
    if (device == nullptr || !IsSizeSupported(width, height, false)) return false;
    mWidth = width;
    mHeight = height;
    if (!MakeTargetResources(*device)) {
        Clear();
        return false;
    }
    // Registered only once the resources exist; a failed target never takes part in device resets.
    device->RegisterTexture(mSelf);
    mRegistered = true;
    mRenderTarget = true;
    mDataSize = width * height * 4;
    mFormat = kFormat32Bit;
    return true;
}

// ---- Reading back ----

bool D3DTexture::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    if (out == nullptr || x < 0 || y < 0 || w < 0 || h < 0 || x + w > mWidth || y + h > mHeight) return false;
    RendererLock lock;
    if (!HasDeviceTexture()) {
        if (mPixels.empty()) return false;
        // Rows are packed in the output, w words apart, while the source advances by the full
        // texture width.
        for (int row = 0; row < h; ++row)
            std::memcpy(out + static_cast<size_t>(row) * w, mPixels.data() + static_cast<size_t>(y + row) * mWidth + x,
                        static_cast<size_t>(w) * 4);
        return true;
    }
    D3DDeviceAccess* device = CurrentD3DDevice();
    return device != nullptr && device->ReadDeviceTexture(*this, x, y, w, h, out);
}

bool D3DTexture::SaveAsBitmap(const std::string& fileName) {
    std::vector<uint32_t> pixels(static_cast<size_t>(mWidth) * mHeight);
    // A cleared texture is 1 x 1 without pixels, so the read fails and no file is written.
    if (!ReadPixels(0, 0, mWidth, mHeight, pixels.data())) return false;
    return WriteBmpFile(pixels.data(), mWidth, mHeight, mWidth * 4, fileName, true);
}

// ---- Device resets ----

void D3DTexture::ReleaseDeviceResources() {
    // A Direct3D reset fails while default-pool resources are alive. Size and registration stay,
    // for RecreateDeviceResources to build from.
    if (!mRegistered) return;
    if (mFrameBuffer) mFrameBuffer->Release();
    if (mDeviceTexture) {
        mDeviceTexture->Release();
        mDeviceTexture = nullptr;
    }
}

void D3DTexture::RecreateDeviceResources() {
    D3DDeviceAccess* device = CurrentD3DDevice();
    if (!mRegistered || device == nullptr) return;
    // Released again in case the resources are still held, because the frame buffer's Create
    // refuses a second surface. Only the resources come back, not the picture drawn in them.
    if (mFrameBuffer) mFrameBuffer->Release();
    if (mDeviceTexture) {
        mDeviceTexture->Release();
        mDeviceTexture = nullptr;
    }
    mDeviceTexture = device->CreateDeviceTexture(mWidth, mHeight, D3DTextureKind::kRenderTarget);
    // On failure the device texture is null but the registration stays, so a later reset can try
    // again.
    if (mDeviceTexture && mFrameBuffer && !mFrameBuffer->Create(mDeviceTexture)) {
        mDeviceTexture->Release();
        mDeviceTexture = nullptr;
    }
}

}  // namespace Kelm

#pragma once
// The Direct3D texture body shared by both Direct3D renderers: the pixels of one
// image or atlas page as 0xAARRGGBB words kept in memory until first use, then a
// managed-pool device texture; ".dds" files straight into a DXT5 device texture;
// render targets in the default pool, registered with the renderer so that a
// device reset can release and re-create them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/graphics/ImageTexture.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/renderers/d3d/D3DDeviceAccess.h"

namespace Kelm {

class D3DTexture : public ImageTexture {
public:
    D3DTexture();
    ~D3DTexture() override;
    void SetSelf(const boost::weak_ptr<D3DTexture>& self) { mSelf = self; }

    bool HasDeviceTexture() override;
    // Makes the managed device texture from the pixels, once every expected atlas
    // cell is written; the pixels stay when the device refuses.
    bool Upload() override;
    bool SaveAsBitmap(const std::string& fileName) override;
    bool CreateBlank(int width, int height) override;
    bool LoadDds(const std::string& fileName, int width, int height) override;
    bool LoadFromFile(const std::string& fileName, int width, int height) override;
    // Back to an empty 1 x 1 texture; the device texture released and unregistered.
    virtual void Clear();

    bool IsSizeSupported(int width, int height, bool allowNonPow2);
    bool CanHold(int width, int height);
    bool AdoptPixels(PixelBuffer& pixels, int width, int height);
    // A w x h block into the pixels (or the device texture) at (x, y).
    bool WriteRect(const uint32_t* pixels, int w, int h, int x, int y, bool rotated);
    // Refuses rectangles that reach outside the texture on any side.
    bool ReadPixels(int x, int y, int w, int h, uint32_t* out);
    bool CreateRenderTarget(int width, int height);

    // Around a device reset (registered render targets only).
    void ReleaseDeviceResources();
    void RecreateDeviceResources();

    IUnknown* GetDeviceTexture() const { return mDeviceTexture; }
    D3DFrameBufferBase* GetFrameBuffer() const { return mFrameBuffer.get(); }
    bool IsRenderTarget() const { return mRenderTarget; }
    bool IsRegistered() const { return mRegistered; }
    uint32_t* GetPixelBuffer() { return mPixels.empty() ? nullptr : mPixels.data(); }
    // The frame in which the texture was last counted in the statistics.
    int mLastFrameUsed = -1;

private:
    void ReleaseDeviceTexture(D3DDeviceAccess* device);
    bool MakeTargetResources(D3DDeviceAccess& device);

    PixelBuffer mPixels;
    bool mRenderTarget = false;
    bool mRegistered = false;
    IUnknown* mDeviceTexture = nullptr;
    boost::weak_ptr<D3DTexture> mSelf;
    std::unique_ptr<D3DFrameBufferBase> mFrameBuffer;
};

// The installed renderer as a Direct3D device, or null.
D3DDeviceAccess* CurrentD3DDevice();

}  // namespace Kelm

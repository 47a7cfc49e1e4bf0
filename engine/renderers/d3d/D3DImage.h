#pragma once
// The Direct3D image and combiner bodies shared by both Direct3D renderers. An
// image keeps its 0xAARRGGBB pixels in a D3DTexture of its own (or is one cell of
// an atlas page texture); the device texture is made on first use.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/Image.h"
#include "engine/graphics/Material.h"

namespace Kelm {

class D3DTexture;

class D3DImage : public Image {
public:
    D3DImage();
    ~D3DImage() override;

    void Reset() override;
    // Sets up the stage for drawing (modulate, linear filters, alpha blending);
    // the caller binds the texture.
    bool Apply(int stage) override;
    boost::shared_ptr<ImageTexture> GetTexture(int width, int height) override;
    // Uploads the texture on first use.
    boost::shared_ptr<ImageTexture> GetLoadedTexture() override;
    bool SetTexture(boost::shared_ptr<ImageTexture> texture) override;
    bool IsLoaded() override { return mLoaded; }
    bool LoadFiles(const std::string& colorFile, const std::string& alphaFile) override;
    bool CreateRenderTarget(int width, int height, int options) override;
    bool SetPixels(int width, int height, const uint32_t* pixels) override;
    bool ReadPixels(int x, int y, int w, int h, uint32_t* out) override;
    bool HoldsTexture() override { return static_cast<bool>(mTexture); }

    // Replaces the texture by a new one of the renderer (none without a renderer).
    boost::shared_ptr<D3DTexture> NewTexture();
    const boost::shared_ptr<D3DTexture>& GetD3DTexture() const { return mTexture; }

private:
    boost::shared_ptr<D3DTexture> mTexture;
};

// Two materials on consecutive stages; the operation combines the second with
// what the first produced, the alpha mode picks the alpha.
class D3DCombiner : public Combiner {
public:
    bool Apply(int stage) override;
};

}  // namespace Kelm

#pragma once
// The OpenGL image and combiner. An image keeps its pixels in a GlTexture of its
// own, or is one cell of an atlas page texture; loading decodes the files, falls
// back to a red and blue checkerboard for a missing file, enlarges to powers of
// two when the device needs them and queues the texture for upload.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/graphics/Image.h"
#include "engine/graphics/Material.h"

namespace Kelm {

class GlRenderer;
class GlTexture;

class GlImage : public Image {
public:
    explicit GlImage(const boost::weak_ptr<GlRenderer>& renderer);
    ~GlImage() override;
    void SetSelf(const boost::weak_ptr<GlImage>& self) { mSelf = self; }
    boost::shared_ptr<GlImage> GetSelf() const { return mSelf.lock(); }

    void Reset() override;
    // Binds the texture on the stage, modulated by the incoming colour.
    bool Apply(int stage) override;
    boost::shared_ptr<ImageTexture> GetTexture(int width, int height) override;
    boost::shared_ptr<ImageTexture> GetLoadedTexture() override;
    bool SetTexture(boost::shared_ptr<ImageTexture> texture) override;
    bool IsLoaded() override { return mLoaded; }
    // False when the placeholder stands in for the file or the pixels could not be stored.
    bool LoadFiles(const std::string& colorFile, const std::string& alphaFile) override;
    bool CreateRenderTarget(int width, int height, int options) override;
    bool SetPixels(int width, int height, const uint32_t* pixels) override;
    bool ReadPixels(int x, int y, int w, int h, uint32_t* out) override;
    bool ReadAlpha(int x, int y, int w, int h, uint8_t* out) override;
    bool HoldsTexture() override { return static_cast<bool>(mTexture); }

    // Replaces the texture by a new one of the renderer (none without a renderer).
    boost::shared_ptr<GlTexture> NewTexture();
    const boost::shared_ptr<GlTexture>& GetGlTexture() const { return mTexture; }
    bool IsRenderTarget() const;

private:
    boost::shared_ptr<GlTexture> mTexture;
    boost::weak_ptr<GlImage> mSelf;
    boost::weak_ptr<GlRenderer> mRenderer;
};

// Two materials on consecutive texture stages; the operation combines the second
// with what the first produced. It takes the size and texture coordinates of its
// first material.
class GlCombiner : public Combiner {
public:
    explicit GlCombiner(const boost::weak_ptr<GlRenderer>& renderer) : mRenderer(renderer) {}
    bool Apply(int stage) override;

private:
    boost::weak_ptr<GlRenderer> mRenderer;
};

}  // namespace Kelm

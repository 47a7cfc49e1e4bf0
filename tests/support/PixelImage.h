#pragma once
// An image that holds real pixels (0xAARRGGBB, row by row) for tests of what
// reads them: hit masks and cursors made from images. It counts as loaded; an
// optional resource record gives it cels and a hot spot.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/ImageTexture.h"
#include "engine/renderers/null/NullRenderer.h"

namespace Kelm {
namespace test {

class PixelTexture : public ImageTexture {
public:
    bool HasDeviceTexture() override { return true; }
    bool Upload() override { return true; }
    bool CreateBlank(int, int) override { return true; }
    bool LoadDds(const std::string&, int, int) override { return false; }
    bool LoadFromFile(const std::string&, int, int) override { return false; }
};

class PixelImage : public NullImage {
public:
    PixelImage(int width, int height, uint32_t fill = 0xFFFFFFFFu)
        : pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill), mTexture(new PixelTexture) {
        mWidth = width;
        mHeight = height;
    }

    // Cels of cellWidth x cellHeight and a hot spot, through a resource record.
    void SetCels(float celWidth, float celHeight, int hotSpotX = 0, int hotSpotY = 0) {
        record.mCelWidth = celWidth;
        record.mCelHeight = celHeight;
        record.mHotSpotX = hotSpotX;
        record.mHotSpotY = hotSpotY;
        SetResourceRecord(&record);
    }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)]; }
    // No pixels at all: the image is not loaded.
    void Unload() { mTexture.reset(); }

    boost::shared_ptr<ImageTexture> GetLoadedTexture() override { return mTexture; }
    bool ReadPixels(int x, int y, int w, int h, uint32_t* buffer) override {
        if (!mTexture || x < 0 || y < 0 || x + w > mWidth || y + h > mHeight) return false;
        for (int row = 0; row < h; ++row)
            std::copy_n(&At(x, y + row), w, buffer + static_cast<size_t>(row) * static_cast<size_t>(w));
        return true;
    }

    std::vector<uint32_t> pixels;
    ResourceManager::ImageRes record;

private:
    boost::shared_ptr<ImageTexture> mTexture;
};

}  // namespace test
}  // namespace Kelm

#include "engine/renderers/null/NullRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/ImageLib.h"
#include "engine/graphics/ImageTexture.h"

namespace Kelm {

namespace {
// Answered as the view, projection and world matrix.
const Matrix4x4 kNullIdentity;
}  // namespace

const Matrix4x4* NullRenderer::GetViewMatrix() { return &kNullIdentity; }
const Matrix4x4* NullRenderer::GetProjectionMatrix() { return &kNullIdentity; }
const Matrix4x4* NullRenderer::GetWorldMatrix() { return &kNullIdentity; }

bool NullImage::LoadFiles(const std::string& colorFile, const std::string& alphaFile) {
    int w = 0, h = 0;
    // No texture page holds an atlas cell here: the cell is a picture of its own.
    ClearAtlasPlace();
    mLoaded = true;
    // Only the size is kept (nothing is drawn): read from the file's header where
    // the format allows, the colour file's, or the mask's when that one is missing,
    // as LoadImageWithAlpha decides.
    const auto sized = [&w, &h](const std::string& file) {
        return !file.empty() && ReadImageFileSize(file, w, h) && w > 0 && h > 0;
    };
    mDecoded = sized(colorFile) || sized(alphaFile);
    if (mDecoded) {
        mWidth = w;
        mHeight = h;
        FinishLoad(colorFile, alphaFile);
    }
    return true;
}

bool NullImage::ReadPixels(int x, int y, int w, int h, uint32_t* buffer) {
    if (!mDecoded || buffer == nullptr || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > mWidth || y + h > mHeight)
        return false;
    PixelBuffer pixels;
    int fw = 0, fh = 0;
    if (!LoadImageWithAlpha(mColorFile, mAlphaFile, pixels, fw, fh, false) || fw != mWidth || fh != mHeight) return false;
    for (int row = 0; row < h; ++row)
        std::copy_n(pixels.data() + static_cast<size_t>(y + row) * static_cast<size_t>(fw) + x, w,
                    buffer + static_cast<size_t>(row) * static_cast<size_t>(w));
    return true;
}

boost::shared_ptr<Image> NullRenderer::CreateImage() { return boost::shared_ptr<Image>(new NullImage()); }

boost::shared_ptr<Combiner> NullRenderer::CreateCombiner() {
    return boost::shared_ptr<Combiner>(new NullCombiner());
}

boost::shared_ptr<ImageTexture> NullRenderer::CreateTexture() { return boost::shared_ptr<ImageTexture>(); }

}  // namespace Kelm

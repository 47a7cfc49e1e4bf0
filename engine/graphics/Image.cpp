#include "engine/graphics/Image.h"

#include <memory>
#include <vector>

#include "engine/graphics/ImageTexture.h"

namespace Kelm {

namespace {

// The size a record makes its image report: the record's own size when it has
// one, else the pixel size over the record's divisor (kept in the record), else
// the pixel size.
float RecordSize(const ImageRecord& record, float& cached, int pixels) {
    if (cached != -1.0f) return cached;
    if (record.mIPhoneSpecific && record.mIPhoneScale != 0.0f) {
        cached = static_cast<float>(pixels) / record.mIPhoneScale;
        return cached;
    }
    return static_cast<float>(pixels);
}

}  // namespace

void Image::Reset() {
    mResource = nullptr;
    mVerticalOffset = 0;
    mColorFile.clear();
    mAlphaFile.clear();
    mPowerOfTwo = false;
    mReady = 0;
    mKind = kImageKind;
    mWidth = 1;
    mHeight = 1;
}

float Image::GetWidth() {
    return mResource ? RecordSize(*mResource, mResource->mWidth, mWidth) : static_cast<float>(mWidth);
}

float Image::GetHeight() {
    return mResource ? RecordSize(*mResource, mResource->mHeight, mHeight) : static_cast<float>(mHeight);
}

bool Image::SetTexture(boost::shared_ptr<ImageTexture> texture) {
    texture.reset();
    return false;
}

int Image::GetTextureFormat() {
    boost::shared_ptr<ImageTexture> texture = GetLoadedTexture();
    return texture ? texture->GetFormat() : 0;
}

void Image::UpdateTexCoords() {
    const float ax = mAtlasCell ? static_cast<float>(mAtlasX) : 0.0f;
    const float ay = mAtlasCell ? static_cast<float>(mAtlasY) : 0.0f;
    float tw = 1.0f, th = 1.0f;
    if (boost::shared_ptr<ImageTexture> texture = GetLoadedTexture()) {
        tw = static_cast<float>(texture->GetWidth());
        th = static_cast<float>(texture->GetHeight());
    }
    const float w = static_cast<float>(mWidth), h = static_cast<float>(mHeight);
    if (!mRotated) {
        mTexCoords.SetRect(ax / tw, ay / th, w / tw, h / th);
        return;
    }
    // Three steps of RotateCorners turn the quad a quarter back: the picture's
    // top-left samples the cell's top-right corner.
    mTexCoords.SetRect(ax / tw, ay / th, h / tw, w / th);
    for (int i = 0; i < 3; ++i) mTexCoords.RotateCorners();
}

void Image::FinishLoad(const std::string& colorFile, const std::string& alphaFile) {
    UpdateTexCoords();
    mPowerOfTwo = !mAtlasCell && (mWidth & (mWidth - 1)) == 0 && (mHeight & (mHeight - 1)) == 0;
    mReady = 1;
    mColorFile = colorFile;
    mAlphaFile = alphaFile;
}

void Image::SetAtlasPlace(int x, int y, bool rotated, int width, int height) {
    mAtlasX = x;
    mAtlasY = y;
    mRotated = rotated;
    mAtlasCell = true;
    mWidth = width;
    mHeight = height;
}

void Image::ClearAtlasPlace() {
    mAtlasX = 0;
    mAtlasY = 0;
    mRotated = false;
    mAtlasCell = false;
}

bool Image::GetPixels(uint32_t* buffer, size_t bufferBytes) {
    if (mWidth <= 0 || mHeight <= 0) return false;
    if (bufferBytes < static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4) return false;
    return GetPixelRegion(0, 0, mWidth, mHeight, buffer);
}

bool Image::GetPixelRegion(int x, int y, int w, int h, uint32_t* buffer) {
    if (buffer == nullptr || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > mWidth || y + h > mHeight) return false;
    if (!mAtlasCell) return ReadPixels(x, mVerticalOffset + y, w, h, buffer);
    if (!mRotated) return ReadPixels(mAtlasX + x, mAtlasY + y, w, h, buffer);
    // The cell is stored turned (the picture's top row is its right-hand
    // column): read the region as h x w texels and turn it back.
    const size_t sw = static_cast<size_t>(w), sh = static_cast<size_t>(h);
    std::vector<uint32_t> turned(sw * sh);
    if (!ReadPixels(mAtlasX + mHeight - y - h, mAtlasY + x, h, w, turned.data())) return false;
    for (size_t i = 0; i < sh; ++i)
        for (size_t j = 0; j < sw; ++j) buffer[i * sw + j] = turned[j * sh + (sh - 1 - i)];
    return true;
}

bool Image::ReadAlpha(int x, int y, int w, int h, uint8_t* buffer) {
    if (buffer == nullptr || w <= 0 || h <= 0) return false;
    // Not cleared first: ReadPixels writes every pixel it reports read.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const std::unique_ptr<uint32_t[]> pixels(new uint32_t[count]);
    if (!ReadPixels(x, y, w, h, pixels.get())) return false;
    // Alpha is the fourth byte in memory in both pixel byte orders.
    for (size_t i = 0; i < count; ++i) buffer[i] = reinterpret_cast<const uint8_t*>(&pixels[i])[3];
    return true;
}

bool Image::GetAlphaRegion(int x, int y, int w, int h, uint8_t* buffer) {
    if (buffer == nullptr || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > mWidth || y + h > mHeight) return false;
    if (!mAtlasCell) return ReadAlpha(x, mVerticalOffset + y, w, h, buffer);
    if (!mRotated) return ReadAlpha(mAtlasX + x, mAtlasY + y, w, h, buffer);
    // A turned cell, as GetPixelRegion reads it.
    const size_t sw = static_cast<size_t>(w), sh = static_cast<size_t>(h);
    std::vector<uint8_t> turned(sw * sh);
    if (!ReadAlpha(mAtlasX + mHeight - y - h, mAtlasY + x, h, w, turned.data())) return false;
    for (size_t i = 0; i < sh; ++i)
        for (size_t j = 0; j < sw; ++j) buffer[i * sw + j] = turned[j * sh + (sh - 1 - i)];
    return true;
}

bool Image::GetLoadedSize(int& width, int& height) {
    if (HasReadablePixels()) {
        width = mWidth;
        height = mHeight;
        return true;
    }
    width = 0;
    height = 0;
    return false;
}

float Image::GetCelWidth() { return mResource ? mResource->mCelWidth : GetWidth(); }

float Image::GetCelHeight() { return mResource ? mResource->mCelHeight : GetHeight(); }

}  // namespace Kelm

#pragma once
// A picture the renderer can draw: its own texture, or one cell of an atlas
// texture. The renderer-neutral part lives here; each back end adds the texture.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/Material.h"
#include "engine/graphics/ImageRecord.h"

namespace Kelm {

class ImageTexture;

class Image : public Material {
public:
    Image() : Material(kImageKind) {}

    void Reset() override;
    float GetWidth() override;
    float GetHeight() override;

    // A new blank texture of that size (back ends); none here.
    virtual boost::shared_ptr<ImageTexture> GetTexture(int /*width*/, int /*height*/) {
        return boost::shared_ptr<ImageTexture>();
    }
    // The texture the image holds, without making one.
    virtual boost::shared_ptr<ImageTexture> GetLoadedTexture() { return boost::shared_ptr<ImageTexture>(); }
    virtual bool SetTexture(boost::shared_ptr<ImageTexture> texture);
    virtual bool IsLoaded() { return true; }
    virtual bool LoadFiles(const std::string& colorFile, const std::string& alphaFile) = 0;
    virtual bool CreateRenderTarget(int width, int height, int options) = 0;
    virtual bool SetPixels(int width, int height, const uint32_t* pixels) = 0;
    virtual int GetTextureFormat();
    virtual void FinishLoad(const std::string& colorFile, const std::string& alphaFile);
    virtual bool HasFailed() { return mFailed; }
    // Copies w x h texture pixels from (x, y); false when there is nothing to read.
    virtual bool ReadPixels(int /*x*/, int /*y*/, int /*w*/, int /*h*/, uint32_t* /*buffer*/) { return false; }
    // The alpha bytes of w x h texture pixels from (x, y); false when there is
    // nothing to read. Back ends answer it from memory, never from the device.
    virtual bool ReadAlpha(int x, int y, int w, int h, uint8_t* buffer);
    virtual bool HoldsTexture() { return false; }
    // The picture's pixels can be read (ReadPixels): it has a texture, or the
    // back end keeps another way to them.
    virtual bool HasReadablePixels() { return static_cast<bool>(GetLoadedTexture()); }
    // Runs again whenever the texture size changes.
    virtual void UpdateTexCoords();
    virtual void SetFailed(bool failed) { mFailed = failed; }
    virtual void SetLoaded(bool loaded) { mLoaded = loaded; }

    // Places the picture in an atlas texture; a rotated cell is stored turned 90
    // degrees clockwise, so it covers height x width texels.
    void SetAtlasPlace(int x, int y, bool rotated, int width, int height);
    void ClearAtlasPlace();
    bool IsAtlasCell() const { return mAtlasCell; }
    bool IsRotated() const { return mRotated; }
    int GetAtlasX() const { return mAtlasX; }
    int GetAtlasY() const { return mAtlasY; }

    // Reads the picture's pixels (upright) into a buffer of at least
    // width * height * 4 bytes.
    bool GetPixels(uint32_t* buffer, size_t bufferBytes);
    // The same for the w x h rectangle at (x, y) of the picture, into a buffer of
    // w * h pixels; false when it does not lie inside the picture.
    bool GetPixelRegion(int x, int y, int w, int h, uint32_t* buffer);
    // The alpha bytes of the w x h rectangle at (x, y) of the picture (upright),
    // as GetPixelRegion reads pixels: what hit masks are made of.
    bool GetAlphaRegion(int x, int y, int w, int h, uint8_t* buffer);
    // With readable pixels (HasReadablePixels): true with the picture's size;
    // otherwise false with 0, 0.
    bool GetLoadedSize(int& width, int& height);
    bool IsReady() const { return mReady != 0; }
    // A texture of its own (not an atlas cell) with power-of-two sides: it can be
    // drawn with repeat wrapping.
    bool IsTileable() { return !mAtlasCell && IsPowerOfTwo() && GetLoadedTexture(); }

    void SetResourceRecord(ImageRecord* record) { mResource = record; }
    ImageRecord* GetResourceRecord() const { return mResource; }
    float GetCelWidth();
    float GetCelHeight();
    int GetHotSpotX() const { return mResource ? mResource->mHotSpotX : 0; }
    int GetHotSpotY() const { return mResource ? mResource->mHotSpotY : 0; }
    // The record's cel timing; null without a record.
    const ImageAnimInfo* GetAnimInfo() const { return mResource ? &mResource->mAnim : nullptr; }
    // The cel shown at a time in milliseconds (the unit of the manifest's delays);
    // 0 without a record.
    int GetCelAtTime(int milliseconds) const { return mResource ? mResource->mAnim.GetCelAtTime(milliseconds) : 0; }

    int GetVerticalOffset() const { return mVerticalOffset; }
    void SetVerticalOffset(int rows) { mVerticalOffset = rows; }

protected:
    ImageRecord* mResource = nullptr;  // not owned
    int mAtlasX = 0;
    int mAtlasY = 0;
    bool mRotated = false;
    bool mAtlasCell = false;
    int mVerticalOffset = 0;
    bool mLoaded = false;
    bool mFailed = false;
};

}  // namespace Kelm

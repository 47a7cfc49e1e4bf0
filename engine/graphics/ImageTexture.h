#pragma once
// The pixel store of an image or of a whole atlas page, and the device texture
// made from it. The pixels themselves belong to the back-end texture.
#include <cstdint>
#include <string>

namespace Kelm {

struct PakFileHandle;

class ImageTexture {
public:
    enum Format { kFormat32Bit = 0, kFormatDxt5 = 6 };

    ImageTexture() = default;
    virtual ~ImageTexture() = default;
    ImageTexture(const ImageTexture&) = delete;
    ImageTexture& operator=(const ImageTexture&) = delete;

    virtual int GetWidth() { return mWidth; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetDataSize() { return mDataSize; }
    virtual bool HasDeviceTexture() = 0;
    // Makes the device texture, but only once every expected atlas cell is written.
    virtual bool Upload() = 0;
    // A whole file counts as every cell written; a failed load counts none.
    virtual bool Load(const std::string& fileName, int a, int b);
    virtual bool SaveAsBitmap(const std::string& /*fileName*/) { return false; }
    virtual void SetExpectedCells(int count) { mExpectedCells = count; }
    virtual int GetExpectedCells() { return mExpectedCells; }
    virtual int GetWrittenCells() { return mWrittenCells; }
    virtual int AddWrittenCell() { return ++mWrittenCells; }
    virtual void SetWrittenCells(int count) { mWrittenCells = count; }
    virtual int GetFormat() { return mFormat; }
    virtual bool Resize(int width, int height) { return CreateBlank(width, height); }
    virtual bool CreateBlank(int width, int height) = 0;
    virtual bool LoadDds(const std::string& fileName, int a, int b) = 0;
    virtual bool LoadFromFile(const std::string& fileName, int a, int b) = 0;

    // Opens a ".dds" file positioned at its block data (after the 128-byte header)
    // and sets this texture's size to the caller's width and height (the file's own
    // header is not read); dataSize is the number of bytes after the header and
    // format DXT5. None when the file cannot be opened or is shorter than a header.
    PakFileHandle* OpenDdsFile(const std::string& fileName, int width, int height, int& dataSize, int& format);

protected:
    int mExpectedCells = 0;
    int mWrittenCells = 0;
    int mWidth = 1;
    int mHeight = 1;
    int mDataSize = 0;
    int mFormat = kFormat32Bit;
};

}  // namespace Kelm

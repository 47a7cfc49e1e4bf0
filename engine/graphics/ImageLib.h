#pragma once
// Image files of the data folder or of the packed archives, decoded into 32-bit
// pixels for the renderer back ends. TGA and GIF have readers of our own, PNG goes
// through libpng and JPEG through libjpeg; ".dds" files are handed to the back
// end's texture undecoded and ".bmp" files are refused. Every file is read through
// the archive-aware Pak* functions.
//
// Pixels are 0xAARRGGBB words (in memory: blue, green, red, alpha), rows from the
// top, no padding; on request the loaders below rewrite them as the bytes red,
// green, blue, alpha (the order an OpenGL upload expects).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/PixelBuffer.h"

namespace Kelm {

namespace ImageLib {

// Sides read from a file header above this are refused before anything is
// allocated for them.
const int kMaxImageSide = 16384;

// True for sides from 1 to kMaxImageSide.
bool IsAcceptableSize(int64_t width, int64_t height);

// Why a decoder refused a file it opened; LoadImageFile reports the last one of
// its thread on stderr, once, when the load fails.
void NoteRefusal(const std::string& fileName, const std::string& reason);

// Writes a line of the decoders ("ImageLib: ...", newline included) on stderr, or,
// while this thread holds a MessageCapture, appends it to that capture's text.
void WriteMessage(const std::string& line);

// While it lives, the lines its thread's decoding writes are kept in the text
// given instead of printed: a picture decoded ahead on a helper thread reports
// them when a load takes it, where a load on that thread would have printed them.
class MessageCapture {
public:
    explicit MessageCapture(std::string& lines);
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

private:
    std::string* mPrevious;
};

// A decoded picture.
class Image {
public:
    // width * height pixels, all 0 (transparent black): for decoders that may
    // stop before every pixel is written.
    Image(int width, int height);
    // width * height pixels left uninitialised, for decoders that write every
    // pixel before they hand the image out (and drop it when they cannot).
    struct Uncleared {};
    Image(int width, int height, Uncleared);
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits.data(); }
    bool HasPixels() const { return !mBits.empty(); }
    // Hands the pixel buffer to the caller; the image keeps none.
    PixelBuffer TakePixels() { return std::move(mBits); }

private:
    int mWidth;
    int mHeight;
    PixelBuffer mBits;
};

// Tries the name's base with ".tga", ".jpg", ".png" and ".gif" in this order when
// the name has no extension; with an extension only that format (compared without
// case), and nothing for an extension of another kind.
std::unique_ptr<Image> LoadImage(const std::string& name);

// One format each, from the full file name; none when the file cannot be opened
// or its data is refused.
std::unique_ptr<Image> LoadTGA(const std::string& fileName);
std::unique_ptr<Image> LoadJPEG(const std::string& fileName);
std::unique_ptr<Image> LoadPNG(const std::string& fileName);
std::unique_ptr<Image> LoadGIF(const std::string& fileName);

// The size a PNG file's header gives, without decoding its pixels; false when the
// file cannot be opened or the chunks before its pixels are refused.
bool ReadPngSize(const std::string& fileName, int& width, int& height);

// Rewrites 0xAARRGGBB pixels as the bytes red, green, blue, alpha; done twice it
// gives the pixels back as they were.
void SwapRedAndBlue(PixelBuffer& pixels);

// LoadImageFile without the byte-order choice and without asking a prefetch
// batch (ImagePrefetch): the file is decoded now, on this thread.
bool DecodeImageFile(const std::string& name, PixelBuffer& pixels, int& width, int& height);

}  // namespace ImageLib

// Loads any supported image for the name: the given extension never restricts the
// format (the base is probed as LoadImage does). ".bmp" fails; ".dds" succeeds with
// no pixels and a size of 0 x 0 (the back end's texture loads those). toRgba asks
// for the red, green, blue, alpha byte order. A file of the installed prefetch
// batch comes decoded from it (ImagePrefetch.h). A failed load leaves the picture
// arguments alone.
bool LoadImageFile(const std::string& name, PixelBuffer& pixels, int& width, int& height, bool toRgba);

// The size LoadImageFile would give for the name, for a renderer that keeps sizes
// but no pixels: when the file it would decode (the same probing) is a PNG, read
// from its header alone (a PNG whose pixel data is damaged past its header counts as loaded);
// any other file is decoded as LoadImageFile does, prefetch batches aside. False
// when LoadImageFile would fail.
bool ReadImageFileSize(const std::string& name, int& width, int& height);

// The colour file with its alpha channel taken from the alpha file (optional):
// the alpha file's first byte of each pixel becomes the colour pixel's alpha when
// both have the same size. When the colour file is missing the alpha file stands
// in for it. False when no pixels could be loaded.
bool LoadImageWithAlpha(const std::string& colorFile, const std::string& alphaFile, PixelBuffer& pixels,
                        int& width, int& height, bool toRgba);

}  // namespace Kelm

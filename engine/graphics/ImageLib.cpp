#include "engine/graphics/ImageLib.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Threads.h"
#include "engine/graphics/ImagePrefetch.h"
#include "engine/io/PakInterface.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace ImageLib {

namespace {

// A ".jpg" that exists but does not decode may still be being written; it is
// tried again this many times, 1 ms apart.
const int kJpegRetries = 3;

// The position of the last '.' when it belongs to the last path component.
size_t ExtensionDot(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos) return std::string::npos;
    if (slash != std::string::npos && dot < slash) return std::string::npos;
    return dot;
}

// The last refusal of this thread's loads (the loader thread loads too).
thread_local std::string tRefusal;

// Where this thread's decoder lines go: stderr when null.
thread_local std::string* tCapture = nullptr;

}  // namespace

void WriteMessage(const std::string& line) {
    if (tCapture != nullptr)
        tCapture->append(line);
    else
        std::fputs(line.c_str(), stderr);
}

MessageCapture::MessageCapture(std::string& lines) : mPrevious(tCapture) { tCapture = &lines; }

MessageCapture::~MessageCapture() { tCapture = mPrevious; }

bool IsAcceptableSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

void NoteRefusal(const std::string& fileName, const std::string& reason) { tRefusal = fileName + ": " + reason; }

Image::Image(int width, int height)
    : mWidth(width), mHeight(height), mBits(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

Image::Image(int width, int height, Uncleared)
    : mWidth(width), mHeight(height), mBits(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

std::unique_ptr<Image> LoadImage(const std::string& name) {
    struct Format {
        const char* extension;
        std::unique_ptr<Image> (*load)(const std::string&);
    };
    static const Format kFormats[] = {{".tga", LoadTGA}, {".jpg", LoadJPEG}, {".png", LoadPNG}, {".gif", LoadGIF}};

    const size_t dot = ExtensionDot(name);
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (const Format& format : kFormats) {
        if (!extension.empty() && CompareNoCase(extension, format.extension) != 0) continue;
        if (std::unique_ptr<Image> image = format.load(base + format.extension)) return image;
    }
    return nullptr;
}

}  // namespace ImageLib

bool ReadImageFileSize(const std::string& name, int& width, int& height) {
    const size_t lastDot = name.rfind('.');
    const std::string extension = lastDot == std::string::npos ? name : name.substr(lastDot);
    const size_t dot = ImageLib::ExtensionDot(name);
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    // As DecodeImageFile: the formats in LoadImage's order, whatever the name's
    // extension; the first file among them that exists is the one decoded.
    static const char* const kExtensions[] = {".tga", ".jpg", ".png", ".gif"};
    for (const char* candidate : kExtensions) {
        if (extension == ".bmp" || extension == ".dds") break;
        const std::string file = base + candidate;
        if (std::strcmp(candidate, ".png") == 0) {
            if (ImageLib::ReadPngSize(file, width, height)) return true;
        }
        if (PakFileExists(file.c_str())) break;
    }
    // Another format, or a PNG refused: as the decoder answers (it may still find
    // a later format, or wait for a ".jpg" being written).
    PixelBuffer pixels;
    return ImageLib::DecodeImageFile(name, pixels, width, height);
}

bool LoadImageFile(const std::string& name, PixelBuffer& pixels, int& width, int& height, bool toRgba) {
    bool loaded = false;
    // A picture of the prefetch batch comes in the order asked for.
    if (ImagePrefetch::Take(name, toRgba, loaded, pixels, width, height)) return loaded;
    loaded = ImageLib::DecodeImageFile(name, pixels, width, height);
    if (loaded && toRgba) ImageLib::SwapRedAndBlue(pixels);
    return loaded;
}

void ImageLib::SwapRedAndBlue(PixelBuffer& pixels) {
    for (uint32_t& pixel : pixels) {
        const uint8_t rgba[4] = {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                 static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)};
        std::memcpy(&pixel, rgba, 4);
    }
}

bool ImageLib::DecodeImageFile(const std::string& name, PixelBuffer& pixels, int& width, int& height) {
    const size_t lastDot = name.rfind('.');
    const std::string extension = lastDot == std::string::npos ? name : name.substr(lastDot);
    if (extension == ".bmp") return false;
    if (extension == ".dds") {
        pixels.clear();
        width = 0;
        height = 0;
        return true;
    }

    const size_t dot = ImageLib::ExtensionDot(name);
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    // A file that opened but was refused is worth a line; a missing one is not
    // (the names are probed).
    ImageLib::tRefusal.clear();
    auto fail = []() {
        if (!ImageLib::tRefusal.empty()) ImageLib::WriteMessage("ImageLib: " + ImageLib::tRefusal + "\n");
        ImageLib::tRefusal.clear();
        return false;
    };
    std::unique_ptr<ImageLib::Image> image;
    for (int attempt = 0;; ++attempt) {
        image = ImageLib::LoadImage(base);
        if (image) break;
        PakFileHandle* jpeg = PakFOpen((base + ".jpg").c_str(), "rb");
        if (jpeg == nullptr) return fail();
        PakFClose(jpeg);
        if (attempt == ImageLib::kJpegRetries) return fail();
        SleepMs(1);
    }
    if (!image->HasPixels()) return false;

    width = image->GetWidth();
    height = image->GetHeight();
    pixels = image->TakePixels();
    return true;
}

bool LoadImageWithAlpha(const std::string& colorFile, const std::string& alphaFile, PixelBuffer& pixels,
                        int& width, int& height, bool toRgba) {
    // The alpha byte is the fourth in memory and the mask's value its first, in
    // either byte order.
    auto setAlpha = [](uint32_t& pixel, uint8_t alpha) { reinterpret_cast<uint8_t*>(&pixel)[3] = alpha; };
    auto firstByte = [](const uint32_t& pixel) { return reinterpret_cast<const uint8_t*>(&pixel)[0]; };

    PixelBuffer color;
    int w = 0, h = 0;
    if (LoadImageFile(colorFile, color, w, h, toRgba) && !color.empty()) {
        PixelBuffer alpha;
        int aw = 0, ah = 0;
        if (!alphaFile.empty() && LoadImageFile(alphaFile, alpha, aw, ah, toRgba) && aw == w && ah == h &&
            alpha.size() == color.size()) {
            for (size_t i = 0; i < color.size(); ++i) setAlpha(color[i], firstByte(alpha[i]));
        }
        pixels.swap(color);
        width = w;
        height = h;
        return true;
    }

    // The mask alone stands in for a missing colour file.
    if (alphaFile.empty() || !LoadImageFile(alphaFile, color, w, h, toRgba) || color.empty()) return false;
    for (uint32_t& pixel : color) setAlpha(pixel, firstByte(pixel));
    pixels.swap(color);
    width = w;
    height = h;
    return true;
}

}  // namespace Kelm

// TGA: uncompressed 32-bit true-colour images with 8 alpha bits stored from the
// top row (descriptor 0x28). The pixels are stored blue, green, red, alpha, which
// is already the 0xAARRGGBB word.
#include "engine/graphics/ImageFileReader.h"
#include "engine/graphics/ImageLib.h"
#include "engine/core/TextUtils.h"

namespace Kelm {
namespace ImageLib {

namespace {

const uint8_t kTrueColorUncompressed = 2;
const uint8_t kDescriptorTopLeftAlpha8 = 0x28;

}  // namespace

std::unique_ptr<Image> LoadTGA(const std::string& fileName) {
    ImageFileReader file(fileName);
    if (!file.IsOpen()) return nullptr;

    uint8_t idLength = 0, colorMapType = 0, imageType = 0, colorMapEntryBits = 0, depth = 0, descriptor = 0;
    uint16_t colorMapFirst = 0, colorMapLength = 0, xOrigin = 0, yOrigin = 0, width = 0, height = 0;
    if (!file.ReadByte(idLength) || !file.ReadByte(colorMapType) || !file.ReadByte(imageType) ||
        !file.ReadLE16(colorMapFirst) || !file.ReadLE16(colorMapLength) || !file.ReadByte(colorMapEntryBits) ||
        !file.ReadLE16(xOrigin) || !file.ReadLE16(yOrigin) || !file.ReadLE16(width) || !file.ReadLE16(height) ||
        !file.ReadByte(depth) || !file.ReadByte(descriptor)) {
        NoteRefusal(fileName, "the TGA header is cut short");
        return nullptr;
    }
    // Run-length and colour-mapped kinds are refused, as are other depths and
    // bottom-up rows.
    if (imageType != kTrueColorUncompressed || colorMapType > 1 || depth != 32 ||
        descriptor != kDescriptorTopLeftAlpha8) {
        NoteRefusal(fileName, FormatStringAnyLength("TGA image type %d, %d bits per pixel, descriptor 0x%02X is not "
                                                    "supported (only uncompressed 32-bit, top row first, 8 alpha bits)",
                                                    imageType, depth, descriptor));
        return nullptr;
    }
    if (!IsAcceptableSize(width, height)) {
        NoteRefusal(fileName, FormatStringAnyLength("a %d x %d picture is not supported", width, height));
        return nullptr;
    }

    // The image ID and an (unused) colour map lie between the header and the pixels.
    const size_t colorMapBytes =
        colorMapType == 1 ? static_cast<size_t>(colorMapLength) * ((colorMapEntryBits + 7u) / 8u) : 0;
    if (!file.Skip(idLength) || !file.Skip(colorMapBytes)) {
        NoteRefusal(fileName, "the TGA header fields run past the end of the file");
        return nullptr;
    }
    // A header may claim a gigabyte of pixels in a file of a few bytes: the
    // buffer is made only for pixels the file holds.
    if (file.BytesLeft() < static_cast<int64_t>(width) * height * 4) {
        NoteRefusal(fileName, "the TGA pixel data is cut short");
        return nullptr;
    }

    std::unique_ptr<Image> image(new Image(width, height, Image::Uncleared()));
    if (!file.Read(image->GetBits(), static_cast<size_t>(width) * height * 4)) {
        NoteRefusal(fileName, "the TGA pixel data is cut short");
        return nullptr;
    }
    return image;
}

}  // namespace ImageLib
}  // namespace Kelm

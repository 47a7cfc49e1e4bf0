#pragma once
// The image readers as entry points over one file: the corpus replay test and the
// libFuzzer targets call the same code.
//   ReadImageFile: the loader as a whole (LoadImageFile, as colour and as alpha
//     mask), with the file's extension choosing the decoder, and the size read
//     without decoding (ReadImageFileSize).
//   ReadDdsFile: the back end's texture loader over "<name>.dds", then every pixel
//     read back (which decodes the blocks); the size is the one the header gives,
//     as an atlas would name it, kept small.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/ImageLib.h"
#include "engine/renderers/gl/GlTexture.h"

namespace Kelm {
namespace fuzz {

struct ImageOutcome {
    bool accepted = false;
    std::string error;  // empty when accepted
};

inline ImageOutcome ReadImageFile(const std::string& path) {
    ImageOutcome outcome;
    // The decoder first: the loader waits and tries again for a ".jpg" that does
    // not decode (it may be being written), which would only slow a fuzzer down.
    const std::unique_ptr<ImageLib::Image> image = ImageLib::LoadImage(path);
    outcome.accepted = image && image->HasPixels();
    // The size read without decoding (a PNG's from its header): the decoder's
    // when it accepts the file.
    int sizedWidth = -1, sizedHeight = -1;
    const bool sized = ReadImageFileSize(path, sizedWidth, sizedHeight);
    if (!outcome.accepted) {
        outcome.error = "image '" + path + "' refused";
        return outcome;
    }
    PixelBuffer pixels;
    int width = 0, height = 0;
    if (!LoadImageFile(path, pixels, width, height, true) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return ImageOutcome{false, "image '" + path + "' decodes once but not twice"};
    if (!sized || sizedWidth != width || sizedHeight != height)
        return ImageOutcome{false, "image '" + path + "' has another size without decoding"};
    // As the alpha mask of a colour file that does not exist, and of itself.
    LoadImageWithAlpha(path + ".none/x", path, pixels, width, height, false);
    LoadImageWithAlpha(path, path, pixels, width, height, true);
    return outcome;
}

inline ImageOutcome ReadDdsFile(const std::string& path) {
    ImageOutcome outcome;
    // The height and width fields of the header, in 1 .. 64.
    int width = 4, height = 4;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char header[20] = {};
        if (std::fread(header, 1, sizeof header, f) == sizeof header) {
            height = 1 + (header[12] + 63) % 64;
            width = 1 + (header[16] + 63) % 64;
        }
        std::fclose(f);
    }
    const std::string base = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
    boost::shared_ptr<GlTexture> texture(new GlTexture(boost::weak_ptr<GlRenderer>()));
    texture->SetSelf(texture);
    outcome.accepted = texture->Load(base, width, height);
    if (outcome.accepted) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        texture->ReadPixels(0, 0, width, height, pixels.data());
        if (width > 2 && height > 2) texture->ReadPixels(1, 1, width - 2, height - 2, pixels.data());
    } else {
        outcome.error = "texture '" + path + "' refused";
    }
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm

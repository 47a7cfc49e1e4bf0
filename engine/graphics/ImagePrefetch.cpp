#include "engine/graphics/ImagePrefetch.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/graphics/ImageLib.h"

namespace Kelm {

ImagePrefetch::ImagePrefetch(const std::vector<std::string>& names, int helpers, bool toRgba)
    : mBatch(names, helpers, [toRgba](const std::string& name, Decoded& decoded) {
          {
              // What the decoder says about the file waits for the load that takes it.
              const ImageLib::MessageCapture capture(decoded.messages);
              decoded.loaded = ImageLib::DecodeImageFile(name, decoded.pixels, decoded.width, decoded.height);
          }
          if (decoded.loaded && toRgba) ImageLib::SwapRedAndBlue(decoded.pixels);
          decoded.rgba = toRgba;
      }) {}

bool ImagePrefetch::Take(const std::string& name, bool toRgba, bool& loaded, PixelBuffer& pixels, int& width,
                         int& height) {
    Decoded decoded;
    if (!DecodeAheadBatch<Decoded>::Take(name, decoded)) return false;
    // Printed here, where a load on this thread would have printed them.
    if (!decoded.messages.empty()) ImageLib::WriteMessage(decoded.messages);
    loaded = decoded.loaded;
    if (!loaded) return true;  // as LoadImageFile: a failed load leaves the caller's picture alone
    pixels = std::move(decoded.pixels);
    width = decoded.width;
    height = decoded.height;
    // A load that asks for the other order than the batch's, outside the locks.
    if (toRgba != decoded.rgba) ImageLib::SwapRedAndBlue(pixels);
    return true;
}

int ImagePrefetch::DefaultHelpers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : static_cast<int>(std::min(3u, processors - 1));
}

}  // namespace Kelm

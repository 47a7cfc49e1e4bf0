// Draws the demo images of data/images/demo/, one file per format the engine
// reads, so that a screen can show the image pipeline at work:
//   Badge.png            PNG with a soft alpha edge
//   Window.jpg           JPEG colour picture, with Window_.jpg, its grey alpha mask
//   Stripes.tga          32-bit TGA with half-transparent stripes
//   Sprite.gif           interlaced GIF with a transparent colour
//
// Usage: imagegen <output folder>   (the folder must exist)
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/imagegen/ImageWriters.h"

using namespace KelmTools;

namespace {

// A disc shading from gold to red, its edge fading out over four pixels.
Picture Badge() {
    const int size = 128;
    Picture p(size, size);
    const float centre = (size - 1) / 2.0f, radius = size / 2.0f - 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - centre, y - centre);
            const float edge = (radius - d) / 4.0f;
            const int alpha = static_cast<int>(255.0f * (edge < 0 ? 0 : (edge > 1 ? 1 : edge)));
            const float t = d / radius;
            const bool star = std::fabs(x - centre) + std::fabs(y - centre) < radius * 0.55f;
            p.At(x, y) = star ? Argb(alpha, 255, 255, 255)
                              : Argb(alpha, 255, static_cast<int>(215 - 150 * t), static_cast<int>(40 - 40 * t));
        }
    return p;
}

// A sky gradient with a window cross; its mask rounds the corners off.
Picture Window() {
    Picture p(160, 120);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool frame = x < 8 || y < 8 || x >= p.width - 8 || y >= p.height - 8 ||
                               std::abs(x - p.width / 2) < 4 || std::abs(y - p.height / 2) < 4;
            p.At(x, y) = frame ? Argb(255, 120, 72, 32) : Argb(255, 70 + y, 130 + y / 2, 235);
        }
    return p;
}

Picture WindowMask() {
    Picture p(160, 120);
    const float r = 20.0f;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float cx = x < r ? r : (x > p.width - 1 - r ? p.width - 1 - r : x);
            const float cy = y < r ? r : (y > p.height - 1 - r ? p.height - 1 - r : y);
            const int v = std::hypot(x - cx, y - cy) <= r ? 255 : 0;
            p.At(x, y) = Argb(255, v, v, v);
        }
    return p;
}

// Diagonal green and blue stripes, the blue ones half transparent.
Picture Stripes() {
    Picture p(64, 64);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.At(x, y) = ((x + y) / 8) % 2 ? Argb(128, 40, 90, 230) : Argb(255, 60, 200, 90);
    return p;
}

// A smiling face on a transparent background.
void Sprite(int& width, int& height, std::vector<uint8_t>& indices, GifOptions& options) {
    width = 48;
    height = 48;
    options.palette = {0x000000, 0xFFD800, 0x202020, 0xC02020};
    options.transparentIndex = 0;
    options.interlaced = true;
    indices.assign(static_cast<size_t>(width) * height, 0);
    const float c = 23.5f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float d = std::hypot(x - c, y - c);
            uint8_t index = d < 22 ? 1 : 0;
            if (std::hypot(x - 16.0f, y - 17.0f) < 4 || std::hypot(x - 31.0f, y - 17.0f) < 4) index = 2;
            if (d > 9 && d < 14 && y > 27) index = 3;
            indices[static_cast<size_t>(y) * width + x] = index;
        }
}

bool Write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    if (!bytes.empty() && WriteFileBytes(folder + "/" + name, bytes)) return true;
    std::fprintf(stderr, "imagegen: cannot write %s/%s\n", folder.c_str(), name.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagegen <output folder>\n");
        return 64;
    }
    const std::string folder = argv[1];
    int gifWidth = 0, gifHeight = 0;
    std::vector<uint8_t> gifIndices;
    GifOptions gif;
    Sprite(gifWidth, gifHeight, gifIndices, gif);
    const bool ok = Write(folder, "Badge.png", EncodePng(Badge(), PngKind::kRgba8, false)) &&
                    Write(folder, "Window.jpg", EncodeJpeg(Window(), 3, 90)) &&
                    Write(folder, "Window_.jpg", EncodeJpeg(WindowMask(), 1, 95)) &&
                    Write(folder, "Stripes.tga", EncodeTga(Stripes(), TgaOptions())) &&
                    Write(folder, "Sprite.gif", EncodeGif(gifWidth, gifHeight, gifIndices, gif));
    return ok ? 0 : 1;
}

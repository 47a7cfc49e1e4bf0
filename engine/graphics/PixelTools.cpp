#include "engine/graphics/PixelTools.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/io/Files.h"

namespace Kelm {

namespace {

const uint8_t* RowOf(const uint32_t* pixels, int pitchBytes, int row) {
    return reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(row) * static_cast<size_t>(pitchBytes);
}

uint32_t* RowOf(uint32_t* pixels, int pitchBytes, int row) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                       static_cast<size_t>(row) * static_cast<size_t>(pitchBytes));
}

void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool BlitPixels(uint32_t* dest, int destWidth, int destHeight, int destPitchBytes, const uint32_t* src,
                int srcWidth, int srcHeight, int x, int y, bool rotated) {
    if (dest == nullptr || src == nullptr || srcWidth < 0 || srcHeight < 0 || x < 0 || y < 0) return false;
    // 64-bit sums: a huge block must not wrap around into "fits".
    const int64_t spanX = rotated ? srcHeight : srcWidth;
    const int64_t spanY = rotated ? srcWidth : srcHeight;
    if (destWidth < x + spanX || destHeight < y + spanY) return false;
    if (!rotated) {
        for (int row = 0; row < srcHeight; ++row)
            std::memcpy(RowOf(dest, destPitchBytes, y + row) + x, src + static_cast<size_t>(row) * srcWidth,
                        static_cast<size_t>(srcWidth) * 4);
        return true;
    }
    for (int i = 0; i < srcWidth; ++i) {
        uint32_t* out = RowOf(dest, destPitchBytes, y + i) + x;
        for (int j = 0; j < srcHeight; ++j) out[j] = src[static_cast<size_t>(srcHeight - 1 - j) * srcWidth + i];
    }
    return true;
}

bool WriteBmpFile(const uint32_t* pixels, int width, int height, int pitchBytes, const std::string& fileName,
                  bool bottomUp) {
    if (pixels == nullptr || width < 0 || height < 0) return false;
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t imageBytes = rowBytes * static_cast<size_t>(height);

    std::vector<uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    PutLE(header, 2, static_cast<uint32_t>(54 + imageBytes), 4);
    PutLE(header, 10, 54, 4);
    PutLE(header, 14, 40, 4);
    PutLE(header, 18, static_cast<uint32_t>(width), 4);
    PutLE(header, 22, static_cast<uint32_t>(height), 4);
    PutLE(header, 26, 1, 2);
    PutLE(header, 28, 24, 2);
    PutLE(header, 34, static_cast<uint32_t>(imageBytes), 4);

    FILE* file = FOpen(fileName, "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<uint8_t> row(rowBytes, 0);
    for (int r = 0; ok && r < height; ++r) {
        const uint8_t* in = RowOf(pixels, pitchBytes, bottomUp ? height - 1 - r : r);
        for (int c = 0; c < width; ++c) std::memcpy(&row[static_cast<size_t>(c) * 3], in + c * 4, 3);
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

PixelBuffer MakePlaceholderPixels() {
    PixelBuffer pixels(kPlaceholderSide * kPlaceholderSide);
    for (int i = 0; i < kPlaceholderSide; ++i)
        for (int j = 0; j < kPlaceholderSide; ++j)
            pixels[i * kPlaceholderSide + j] = (i + j) % 2 ? 0xFF0000FFu : 0xFFFF0000u;
    return pixels;
}

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

}  // namespace Kelm

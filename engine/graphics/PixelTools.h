#pragma once
// Pixel tools of the back ends: placing a picture into an atlas buffer, dumping
// 32-bit pixels as a 24-bit BMP file, the picture that stands in for a missing
// file, and texture sides.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/PixelBuffer.h"

namespace Kelm {

// Copies a srcWidth x srcHeight block to (x, y) of the destination; rotated turns
// it 90 degrees clockwise (it then covers srcHeight x srcWidth pixels). Nothing is
// written, and the result is false, when the block does not fit.
bool BlitPixels(uint32_t* dest, int destWidth, int destHeight, int destPitchBytes, const uint32_t* src,
                int srcWidth, int srcHeight, int x, int y, bool rotated);

// Writes the first three bytes of each pixel (blue, green, red for 0xAARRGGBB),
// rows padded to four bytes. bottomUp writes the last source row first. False when
// the file cannot be opened or written.
// The 32 x 32 stand-in for a picture that cannot be loaded: a one-pixel
// checkerboard of the words 0xFFFF0000 (even row + column) and 0xFF0000FF.
const int kPlaceholderSide = 32;
PixelBuffer MakePlaceholderPixels();

// The smallest power of two not below v (1 for v below 1).
int NextPowerOfTwo(int v);

bool WriteBmpFile(const uint32_t* pixels, int width, int height, int pitchBytes, const std::string& fileName,
                  bool bottomUp);

}  // namespace Kelm

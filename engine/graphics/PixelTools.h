#pragma once
// Two pixel tools of the back ends: placing a picture into an atlas buffer, and
// dumping 32-bit pixels as a 24-bit BMP file.
#include <cstdint>
#include <string>

namespace Kelm {

// Copies a srcWidth x srcHeight block to (x, y) of the destination; rotated turns
// it 90 degrees clockwise (it then covers srcHeight x srcWidth pixels). Nothing is
// written, and the result is false, when the block does not fit.
bool BlitPixels(uint32_t* dest, int destWidth, int destHeight, int destPitchBytes, const uint32_t* src,
                int srcWidth, int srcHeight, int x, int y, bool rotated);

// Writes the first three bytes of each pixel (blue, green, red for 0xAARRGGBB),
// rows padded to four bytes. bottomUp writes the last source row first. False when
// the file cannot be opened or written.
bool WriteBmpFile(const uint32_t* pixels, int width, int height, int pitchBytes, const std::string& fileName,
                  bool bottomUp);

}  // namespace Kelm

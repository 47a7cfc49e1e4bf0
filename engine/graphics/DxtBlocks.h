#pragma once
// Software decoding of S3TC (DXT1, DXT3, DXT5) block data, for reading the pixels
// of compressed textures back (hit masks, cursors) and for uploading ".dds" data
// to a device without compressed-texture support. Every 4 x 4 pixels form one
// block; blocks run left to right, block row after block row.
#include <cstddef>
#include <cstdint>

#include "engine/core/Rect.h"

namespace Kelm {

// The texture pixel formats the block reader knows. 3 and 5 (DXT2, DXT4) are
// recognised but never decoded.
enum DxtFormat { kDxtNone = 0, kDxt1 = 2, kDxt2 = 3, kDxt3 = 4, kDxt4 = 5, kDxt5 = 6 };

inline bool IsDxtFormat(int format) { return format >= kDxt1 && format <= kDxt5; }

// Bytes of one block: 8 for DXT1, 16 for the others.
inline int DxtBlockBytes(int format) { return format == kDxt1 ? 8 : 16; }

// Bytes of the whole blocks that cover a width x height picture; 0 for a side
// that is not positive.
size_t DxtDataSize(int format, int width, int height);

// The rectangle widened to whole blocks.
TRect<int> AlignToBlocks(const TRect<int>& rect);

// Decodes a width x height region (both multiples of 4) of DXT1, DXT3 or DXT5
// blocks into 0xAARRGGBB pixels, destination rows width pixels apart. Block rows
// of the source are pitch bytes apart. False for another format or size.
bool DecodeDxtBlocks(int format, const uint8_t* src, int width, int height, int srcPitch, uint32_t* dest);

// Copies the requested rectangle out of a source that holds the region rectangle
// (for 32-bit pixels, rows pitch bytes apart; for block formats, the region's
// blocks). out receives requested width x requested height pixels, rows packed.
bool ReadDxtRect(const uint8_t* src, int format, int srcPitch, const TRect<int>& requested,
                 const TRect<int>& region, uint32_t* out);

}  // namespace Kelm

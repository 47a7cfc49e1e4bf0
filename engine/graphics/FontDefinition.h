#pragma once
// The font-definition reader of the bitmap font. A definition is UTF-8 text of
// command lines, each followed by its data:
//
//   Define CharList      ('A', 'B', ...)           the glyphs' characters
//   Define WidthList     (12, 10, ...)             advance widths
//   Define RectList      ((x, y, w, h), ...)       rectangles in the font image
//   Define OffsetList    ((x, y), ...)             placement against pen and line top
//   Define KerningPairs / Define KerningValues     skipped
//   CreateLayer               Main;                then the layer block:
//     LayerSetImage Main 'name'; LayerSetAscent Main n; LayerSetAscentPadding
//     Main n; LineSpacingOffset Main n; LayerSetPointSize Main n;
//
// Command lines must match exactly; the layer block ends the definition.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class UTFReader;

// One glyph.
struct CharData {
    wchar_t mChar = 0;
    int mRectX = 0;
    int mRectY = 0;
    int mRectWidth = 0;
    int mRectHeight = 0;
    int mOffsetX = 0;
    int mOffsetY = 0;
    int mAdvance = 0;
};

struct FontDefinition {
    std::vector<boost::shared_ptr<CharData>> mGlyphs;  // in definition order
    std::string mLayerImageName;
    int mAscent = 0;
    int mAscentPadding = 0;
    int mLineSpacingOffset = 0;
    int mPointSize = 0;
    std::string mError;  // why reading stopped, when it failed
};

// False at an unrecognised line, a list or layer block that ends early or holds
// a number out of range, or a list with more entries than characters; mError
// says which. What was read so far stays in the definition. A last line without
// a line end is not read.
bool ReadFontDefinition(UTFReader& reader, FontDefinition& definition);

}  // namespace Kelm

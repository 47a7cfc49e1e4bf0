/*
 * Loads a bitmap font from a definition file plus one glyph image, measures text, and draws it as
 * batches of textured quads. Loading fills a glyph map that both measuring and drawing search
 * through the same case folding. Drawing takes one of two paths: whole device pixels for
 * unfiltered, unscaled, unrotated text, or one matrix per glyph for the rest. The image comes from
 * an installed lookup function, which has to be set before a font is loaded.
 */
#include "engine/graphics/SimpleFont.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/graphics/FontDefinition.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/ScreenInfo.h"
#include "engine/io/PakInterface.h"
#include "engine/io/UTFReader.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Services.h"

namespace Kelm {

namespace {

std::atomic<FontImageLookup> gImageLookup{nullptr};

}  // namespace

void SetFontImageLookup(FontImageLookup lookup) { gImageLookup.store(lookup); }

wchar_t UpperCaseChar(wchar_t c) {
    // The unsigned cast keeps the range tests valid where wchar_t is signed: a negative value
    // becomes a huge one and falls through unchanged.
    const unsigned u = static_cast<unsigned>(c);
    if (u >= 'a' && u <= 'z') return static_cast<wchar_t>(u - 32);
    if (u < 0xE0) return c;
    if (u <= 0xFE) return u == 0xF7 ? c : static_cast<wchar_t>(u - 32);  // Latin-1 (not the division sign)
    if (u == 0xFF) return static_cast<wchar_t>(0x178);
    if (u >= 0x100 && u <= 0x17F) {
        // Latin Extended-A pairs upper and lower case; two runs start on an odd code.
        const bool oddRun = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        // 0x131, 0x149 and 0x17F are odd, so without this exit the parity rule would turn them
        // into the unrelated 0x130, 0x148 and 0x17E.
        if (u == 0x131 || u == 0x138 || u == 0x149 || u == 0x17F) return c;
        // For example 0x101 is odd and becomes 0x100, while 0x13A lies in an odd run, counts as
        // lower case because it is even, and becomes 0x139.
        const bool lower = oddRun ? (u % 2 == 0) : (u % 2 == 1);
        return lower ? static_cast<wchar_t>(u - 1) : c;
    }
    // 0x3C2, the final sigma, is left out because no capital letter sits 32 places below it.
    if (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) return static_cast<wchar_t>(u - 32);  // Greek
    if (u >= 0x430 && u <= 0x44F) return static_cast<wchar_t>(u - 32);                // Cyrillic
    // These capitals lie 80 places down rather than 32, so 0x451 becomes 0x401.
    if (u >= 0x450 && u <= 0x45F) return static_cast<wchar_t>(u - 80);
    return c;
}

SimpleFont::SimpleFont() = default;
SimpleFont::~SimpleFont() = default;

wchar_t SimpleFont::Fold(wchar_t c) const { return mUpper ? UpperCaseChar(c) : c; }

// ---- Loading ----

bool SimpleFont::Load(const std::string& /*resourceId*/, const std::string& path) {
    mAscent = mAscentPadding = mLineSpacingOffset = mHeight = 0;
    mPointSize = 0;
    mDefinitionPath = path;

    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    if (file == nullptr) return false;
    mGlyphs.clear();
    FontDefinition definition;
    bool read;
    {
        UTFReader reader(file, UTFReader::kUtf8Bom);
        read = reader.LoadIntoMemory();
        // The reader has already taken the contents into memory, so the file can be closed before
        // parsing, and this one call serves both success and failure.
        PakFClose(file);
        read = read && ReadFontDefinition(reader, definition);
    }
    mLayerImageName = definition.mLayerImageName;
    mAscent = definition.mAscent;
    mAscentPadding = definition.mAscentPadding;
    mLineSpacingOffset = definition.mLineSpacingOffset;
    mPointSize = definition.mPointSize;
    if (!read) return false;

    for (const boost::shared_ptr<CharData>& glyph : definition.mGlyphs) {
        // Widens an advance that would let the next glyph touch this one: with width 10, offset 2
        // and advance 9, the advance becomes 13. Glyphs whose offset exceeds 10 keep their own
        // advance.
        if (mCorrectCharWidths && glyph->mAdvance < glyph->mRectWidth + glyph->mOffsetX + 1 && glyph->mOffsetX <= 10)
            glyph->mAdvance = glyph->mRectWidth + glyph->mOffsetX + 1;
        mGlyphs.insert(std::make_pair(glyph->mChar, glyph));  // the first glyph of a character wins
        // The font height is the lowest bottom edge over the glyphs, measured from the top of the
        // line.
        mHeight = std::max(mHeight, glyph->mOffsetY + glyph->mRectHeight);
    }

    // The image name gets an underscore prefix and is resolved against the directory of the
    // definition file.
    const std::string imagePath = MakeAbsolutePathNarrow("_" + mLayerImageName, GetDirectory(path, false));
    const FontImageLookup lookup = gImageLookup.load();
    // With no lookup installed the image stays null and loading reports failure.
    mImage = lookup ? lookup(imagePath) : boost::shared_ptr<Image>();
    return mImage && mImage->IsLoaded();
}

// ---- Metrics ----

float SimpleFont::GetAscent() { return static_cast<float>(mAscent) * mScaleY; }
float SimpleFont::GetAscentPadding() { return static_cast<float>(mAscentPadding) * mScaleY; }
float SimpleFont::GetHeight() { return static_cast<float>(mHeight) * mScaleY; }
float SimpleFont::GetLineSpacingOffset() { return static_cast<float>(mLineSpacingOffset) * mScaleY; }
// Height minus ascent, both already scaled: height 26 and ascent 20 at a vertical scale of 2 give
// 52 - 40 = 12.
float SimpleFont::GetDescent() { return GetHeight() - GetAscent(); }
float SimpleFont::GetLineSpacing() { return GetHeight() + GetLineSpacingOffset(); }

// Measuring uses this strict search, which adds nothing to the map; a character without an entry
// gets null and therefore a width of zero.
const CharData* SimpleFont::FindGlyph(wchar_t c) const {
    const auto found = mGlyphs.find(Fold(c));
    return found != mGlyphs.end() ? found->second.get() : nullptr;
}

float SimpleFont::CharWidthKern(wchar_t c, wchar_t /*previous*/) {
    const CharData* glyph = FindGlyph(c);
    return glyph ? static_cast<float>(glyph->mAdvance) * mScaleX : 0.0f;
}

float SimpleFont::CharWidth(wchar_t c) { return CharWidthKern(c, 0); }

float SimpleFont::StringWidth(const std::wstring& text) {
    float width = 0.0f;
    wchar_t previous = 0;
    for (wchar_t c : text) {
        width += CharWidthKern(c, previous);
        previous = c;
    }
    return width;
}

bool SimpleFont::HasChar(wchar_t c) { return mGlyphs.count(c) != 0; }

// ---- Drawing ----

const CharData* SimpleFont::GlyphForDrawing(wchar_t c) {
    c = Fold(c);
    const auto found = mGlyphs.find(c);
    if (found != mGlyphs.end() && found->second) return found->second.get();
    boost::shared_ptr<CharData> substitute;
    // A missing character is drawn as the underscore if the font has one, otherwise as the first
    // usable glyph met in the map.
    const auto underscore = mGlyphs.find(L'_');
    if (underscore != mGlyphs.end() && underscore->second) {
        substitute = underscore->second;
    } else {
        for (const auto& entry : mGlyphs)
            if (entry.second) {
                substitute = entry.second;
                break;
            }
    }
    if (!substitute) return nullptr;
    // Storing the substitute under the missing character makes later searches succeed at once; the
    // entry shares the glyph rather than copying it.
    mGlyphs[c] = substitute;
    return substitute.get();
}

void SimpleFont::DrawString(Graphics& g, float x, float y, const KelmMatrix3& transform, const std::wstring& text,
                            const Color& color) {
    if (color.mAlpha <= 2 || mGlyphs.empty() || text.empty() || !mImage) return;
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    bool pixelAligned = !mFiltering && transform.HasNoScaleOrRotation();
    if (pixelAligned) {
        ScreenInfo screen;
        const bool backTarget = GetScreenInfo(screen) ? screen.usesBackRenderTarget : true;
        // Even unfiltered, untransformed text leaves the pixel path when the renderer is
        // fullscreen and the screen does not use a back render target.
        pixelAligned = backTarget || !(renderer && renderer->IsFullscreen());
    }
    g.SetColor(color);
    g.SetDrawMode(Graphics::kDrawNormal);
    g.SetStateFlag(true);
    g.SetBlending(true);
    g.SetFiltering(pixelAligned ? false : mFiltering);
    g.SetPixelSnapping(false);
    g.SetWrapMode(1);
    if (pixelAligned) {
        // The transform is a pure translation here, so adding its shift to the position replaces
        // the matrix entirely.
        const KelmVector2 shift = transform.GetTranslation();
        DrawPixelAligned(g, x + shift.x, y + shift.y, text, color.ToInt());
    } else {
        DrawTransformed(g, x, y, transform, text, color.ToInt());
    }
}

void SimpleFont::DrawPixelAligned(Graphics& g, float x, float y, const std::wstring& text, uint32_t color) {
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    KelmVector2 scale(1.0f, 1.0f);
    TRect<float> clip;
    if (renderer) {
        // Glyphs go out in device pixels: no draw scale, the clip scaled instead.
        scale = renderer->GetDrawScale();
        renderer->SetDrawScale(1.0f, 1.0f);
        clip = renderer->GetClipRect();
        // The clip rectangle must be read before it is replaced, and scaled by the old draw scale,
        // so that it covers the same area in device pixels.
        renderer->SetClipRect(clip.x * scale.x, clip.y * scale.y, clip.width * scale.x, clip.height * scale.y);
    }
    const float tx = g.GetTranslationX(), ty = g.GetTranslationY();
    // The translation is folded into the pen and baseline below; leaving it set would apply it
    // twice.
    g.SetTranslation(0.0f, 0.0f);

    const float imageWidth = mImage->GetWidth(), imageHeight = mImage->GetHeight();
    // Adding 0.5 before truncating rounds non-negative positions to the nearest pixel: (10 + 5.2)
    // * 1.5 = 22.8 becomes 23. The pen then stays an integer, so each glyph lands on whole pixels.
    int pen = static_cast<int>((tx + x) * scale.x + 0.5f);
    const int baseline = static_cast<int>((ty + y) * scale.y + 0.5f);
    std::vector<SpriteRect> sprites;
    sprites.reserve(text.size());
    for (wchar_t c : text) {
        if (c == 0) continue;
        const CharData* glyph = GlyphForDrawing(c);
        if (glyph == nullptr) continue;
        SpriteRect sprite;
        sprite.mX = static_cast<float>(pen + glyph->mOffsetX);
        // The given y is the baseline, so the ascent is subtracted to reach the line's top:
        // baseline 100, offset 5 and ascent 20 put the glyph's top at 85.
        sprite.mY = static_cast<float>(baseline + glyph->mOffsetY - mAscent);
        sprite.mWidth = static_cast<float>(glyph->mRectWidth);
        sprite.mHeight = static_cast<float>(glyph->mRectHeight);
        // Texture coordinates are fractions of the image, so a glyph at column 64 of a 256 wide
        // image starts at 0.25.
        sprite.mU = static_cast<float>(glyph->mRectX) / imageWidth;
        sprite.mV = static_cast<float>(glyph->mRectY) / imageHeight;
        sprite.mUWidth = static_cast<float>(glyph->mRectWidth) / imageWidth;
        sprite.mVHeight = static_cast<float>(glyph->mRectHeight) / imageHeight;
        sprite.mColor = color;
        sprites.push_back(sprite);
        pen += glyph->mAdvance;
    }
    if (!sprites.empty())
        g.DrawSpriteRectsTranslated(mImage.get(), sprites.data(), static_cast<int>(sprites.size()));

    if (renderer) {
        // Draw scale, clip rectangle and translation go back to the caller's values after the
        // batch is submitted; an early return added above would leave them changed.
        renderer->SetDrawScale(scale.x, scale.y);
        renderer->SetClipRect(clip.x, clip.y, clip.width, clip.height);
    }
    g.SetTranslation(tx, ty);
}

void SimpleFont::DrawTransformed(Graphics& g, float x, float y, const KelmMatrix3& transform,
                                 const std::wstring& text, uint32_t color) {
    Matrix3x3 frame;
    transform.CopyToMatrix3x3(frame);
    const float imageWidth = mImage->GetWidth(), imageHeight = mImage->GetHeight();
    float pen = x;
    std::vector<SpriteQuad> quads;
    quads.reserve(text.size());
    for (wchar_t c : text) {
        if (c == 0) continue;
        const CharData* glyph = GlyphForDrawing(c);
        if (glyph == nullptr) continue;
        const float w = static_cast<float>(glyph->mRectWidth) * mScaleX;
        const float h = static_cast<float>(glyph->mRectHeight) * mScaleY;
        // The matrix places the glyph's middle, hence the half width: pen 50, offset 2 and width
        // 10 at scale 2 give 4 + 50 + 10 = 64.
        const float cx = static_cast<float>(glyph->mOffsetX) * mScaleX + pen + w / 2.0f;
        const float cy =
            static_cast<float>(glyph->mOffsetY) * mScaleY + (y - static_cast<float>(mAscent) * mScaleY) + h / 2.0f;
        SpriteQuad quad;
        // Each glyph combines its own centre translation with the shared frame, so the whole
        // string scales and turns as one piece.
        quad.mMatrix = MakeTranslationMatrix3x3(cx, cy) * frame;
        quad.mWidth = w;
        quad.mHeight = h;
        quad.mU = static_cast<float>(glyph->mRectX) / imageWidth;
        quad.mV = static_cast<float>(glyph->mRectY) / imageHeight;
        quad.mUWidth = static_cast<float>(glyph->mRectWidth) / imageWidth;
        quad.mVHeight = static_cast<float>(glyph->mRectHeight) / imageHeight;
        quad.mColor = color;
        quads.push_back(quad);
        // The pen stays fractional and advances in unrotated text space, since the frame is
        // applied through each quad's matrix.
        pen += static_cast<float>(glyph->mAdvance) * mScaleX;
    }
    if (!quads.empty()) g.DrawSpritesTranslated(mImage.get(), quads.data(), static_cast<int>(quads.size()));
}

}  // namespace Kelm

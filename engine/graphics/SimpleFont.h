#pragma once
// The bitmap font: glyphs cut out of one font image and placed by a font
// definition (FontDefinition.h). The resource manager makes one per font record,
// sets its options and loads it; the font fetches its image through the resource
// manager ("_" + the layer image name, beside the definition file).
//
// Drawing is pixel-aligned (whole device pixels, the font's scale not applied)
// unless the font filters or the transform scales or rotates. A character without
// a glyph is drawn, and measured from then on, as "_" (or, without "_", as the
// glyph of the lowest character); the caller's text is never changed.
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/Font.h"

namespace Kelm {

class Image;
struct CharData;

// Where a font finds the picture of its glyphs (the resource manager's image at a
// data path), handed down by the resource manager when it is made. Without one
// a font has no picture and does not load.
typedef boost::shared_ptr<Image> (*FontImageLookup)(const std::string& path);
void SetFontImageLookup(FontImageLookup lookup);

class SimpleFont : public Font {
public:
    SimpleFont();
    ~SimpleFont() override;

    // True when the definition was read and the font image is loaded.
    bool Load(const std::string& resourceId, const std::string& path) override;

    float GetAscent() override;
    float GetAscentPadding() override;
    float GetDescent() override;
    float GetHeight() override;
    float GetLineSpacingOffset() override;
    float GetLineSpacing() override;
    float StringWidth(const std::wstring& text) override;
    float CharWidth(wchar_t c) override;
    // There is no kerning: the previous character is not used.
    float CharWidthKern(wchar_t c, wchar_t previous) override;
    void DrawString(Graphics& g, float x, float y, const KelmMatrix3& transform, const std::wstring& text,
                    const Color& color) override;
    bool HasChar(wchar_t c) override;

    // Options the resource manager sets from the font record before loading.
    void SetScale(float sx, float sy) {
        mScaleX = sx;
        mScaleY = sy;
    }
    void SetUpper(bool on) { mUpper = on; }
    void SetFiltering(bool on) { mFiltering = on; }
    void SetCorrectCharWidths(bool on) { mCorrectCharWidths = on; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    bool IsUpper() const { return mUpper; }
    bool IsFiltering() const { return mFiltering; }
    bool CorrectsCharWidths() const { return mCorrectCharWidths; }

    int GetPointSize() const { return mPointSize; }
    const std::string& GetLayerImageName() const { return mLayerImageName; }
    Image* GetImage() const { return mImage.get(); }
    // The glyph drawn for the character (after upper-casing); none without one.
    const CharData* FindGlyph(wchar_t c) const;

private:
    wchar_t Fold(wchar_t c) const;
    // The glyph to draw; a character without one is mapped to the substitute.
    const CharData* GlyphForDrawing(wchar_t c);
    void DrawPixelAligned(Graphics& g, float x, float y, const std::wstring& text, uint32_t color);
    void DrawTransformed(Graphics& g, float x, float y, const KelmMatrix3& transform, const std::wstring& text,
                         uint32_t color);

    std::string mDefinitionPath;
    std::string mLayerImageName;
    std::map<wchar_t, boost::shared_ptr<CharData>> mGlyphs;
    int mPointSize = 0;
    boost::shared_ptr<Image> mImage;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    bool mUpper = false;
    bool mFiltering = false;
    bool mCorrectCharWidths = false;
};

// The upper-case form of a UTF-16 code unit (Latin, Greek and Cyrillic letters),
// whatever the process locale.
wchar_t UpperCaseChar(wchar_t c);

}  // namespace Kelm

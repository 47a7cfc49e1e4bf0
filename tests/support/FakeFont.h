#pragma once
// A font with fixed metrics for the drawing-context tests: every character is
// kCharWidth wide except those given their own width; drawing records the call
// and sends one sprite per character through the context, as the bitmap font does.
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {
namespace test {

class FakeFont : public Font {
public:
    static constexpr float kCharWidth = 10.0f;

    struct DrawCall {
        float x, y;
        std::wstring text;
        Color color;
        KelmVector2 translation;  // the transform's
    };

    FakeFont(int ascent = 12, int height = 16, int lineSpacingOffset = 4) {
        mAscent = ascent;
        mHeight = height;
        mLineSpacingOffset = lineSpacingOffset;
    }

    bool Load(const std::string&, const std::string&) override { return true; }
    float CharWidth(wchar_t c) override {
        auto found = widths.find(c);
        return found != widths.end() ? found->second : kCharWidth;
    }
    float StringWidth(const std::wstring& text) override {
        float w = 0.0f;
        for (wchar_t c : text) w += CharWidth(c);
        return w;
    }
    void DrawString(Graphics& g, float x, float y, const KelmMatrix3& transform, const std::wstring& text,
                    const Color& color) override {
        calls.push_back(DrawCall{x, y, text, color, transform.GetTranslation()});
        std::vector<SpriteRect> sprites(text.size());
        float pen = x;
        for (size_t i = 0; i < text.size(); ++i) {
            sprites[i].mX = pen;
            sprites[i].mY = y - static_cast<float>(mAscent);
            sprites[i].mWidth = CharWidth(text[i]);
            sprites[i].mHeight = static_cast<float>(mHeight);
            sprites[i].mColor = color.ToInt();
            pen += CharWidth(text[i]);
        }
        if (!sprites.empty()) g.DrawSpriteRectsTranslated(nullptr, sprites.data(), static_cast<int>(sprites.size()));
    }

    std::map<wchar_t, float> widths;
    std::vector<DrawCall> calls;
};

}  // namespace test
}  // namespace Kelm

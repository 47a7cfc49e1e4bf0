/*
 * Reaches pictures, font, texts and sounds through the application's shared services and draws
 * with them. A missing service or picture ends in a null, a fallback or a skipped draw, so callers
 * need no checks of their own around the drawing helpers. These helpers and the turned button set
 * the context's colour, and some its font, without putting the old one back, so a caller sets its
 * own before drawing on.
 */
#include "engine/demo/StandInWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/HintPopup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/core/Rotation.h"
#include "engine/core/TextUtils.h"
#include "engine/sound/MusicInterface.h"
#include "engine/demo/StandInResources.h"

using namespace Kelm;

namespace {

// The title button's picture size, for a button whose picture did not load.
const int kPlainButtonWidth = 128;
const int kPlainButtonHeight = 48;

}  // namespace

Image* FindImage(const char* id) {
    const boost::shared_ptr<ResourceManager> rm = GetResourceManager();
    return rm ? rm->GetImagePtr(id) : nullptr;
}

// ---- Data ----

Font* StandInFont() {
    const boost::shared_ptr<ResourceManager> rm = GetResourceManager();
    return rm ? rm->FindFont(kFontDefault) : nullptr;
}

std::wstring StandInText(const char* id) {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    // Without an application the id itself stands in for its text.
    return app ? app->GetText(id) : WidenString(id);
}

void PlayClickSound() {
    if (const boost::shared_ptr<KelmAppBase> app = GetApp()) app->PlaySoundById(kSoundClick);
}

void PlayMusicSet(const char* name) {
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->PlayMusicSet(name);
}

// ---- Drawing ----

void DrawImageStretched(Graphics* g, const char* id, float x, float y, float w, float h) {
    Image* image = FindImage(id);
    if (image == nullptr) return;
    g->SetColor(255, 255, 255);
    g->DrawImageScaled(image, x, y, w, h);
}

void DrawImageFitted(Graphics* g, const char* id, float x, float y, float w, float h) {
    Image* image = FindImage(id);
    if (image == nullptr || image->GetWidth() <= 0.0f || image->GetHeight() <= 0.0f) return;
    // The smaller ratio keeps the whole picture inside the box: 100 x 50 in a 400 x 100 box takes
    // min(4, 2, 3) = 2 and is drawn 200 x 100, 100 in from the left.
    const float scale = std::min({w / image->GetWidth(), h / image->GetHeight(), 3.0f});
    const float dw = image->GetWidth() * scale, dh = image->GetHeight() * scale;
    g->SetColor(255, 255, 255);
    g->DrawImageScaled(image, std::floor(x + (w - dw) * 0.5f), std::floor(y + (h - dh) * 0.5f), dw, dh);
}

void DrawText(Graphics* g, const std::wstring& text, float x, float y, int alignment, const Color& color,
              float scale) {
    g->SetColor(color);
    if (scale == 1.0f) {
        g->DrawString(text, x, y, alignment);
        return;
    }
    KelmMatrix3 place;
    // Scaled first and moved after, with the text drawn at 0, 0, so that x and y themselves are
    // not scaled.
    place.Scale(scale, scale);
    // The font reads these to tell a plain move from a scaled draw.
    place.mScaleX = scale;
    place.mScaleY = scale;
    place.Translate(x, y);
    g->DrawString(text, 0.0f, 0.0f, alignment, &place);
}

void DrawHintBox(Graphics* g, const HintPopup& hint, Font* font, float x, float y, const Color& back,
                 const Color& edge, const Color& text) {
    if (font == nullptr || !hint.IsShown() || !hint.NotExpired()) return;
    // Fades in and out over the fade time.
    const double fade = hint.GetFadeTime(), elapsed = hint.GetElapsed(), end = hint.GetEndTime();
    double opacity = 1.0;
    // With a fade of 0.5 and an end of 3, the opacity is 0.5 at 0.25 and again at 2.75, and 1
    // between 0.5 and 2.5. A fade of zero must not reach the divisions and leaves the box at full
    // opacity.
    if (fade > 0.0) opacity = std::max(0.0, std::min({1.0, elapsed / fade, (end - elapsed) / fade}));
    const int alpha = static_cast<int>(opacity * 255.0);
    // Margins of 6 at each side and 4 above and below; the text positions further down use the
    // same 6 and 4.
    const float w = hint.GetBoxWidth() + 12.0f, h = hint.GetBoxHeight() + 8.0f;
    // The back stays a little translucent even at full opacity: 255 becomes 223.
    g->SetColor(back.mRed, back.mGreen, back.mBlue, alpha * 7 / 8);
    g->FillRectViaTransform(x, y, w, h);
    g->SetColor(edge.mRed, edge.mGreen, edge.mBlue, alpha);
    g->DrawRect(x, y, w - 1.0f, h - 1.0f);
    g->SetFont(font);
    const std::wstring& lines = hint.GetText();
    float lineY = y + 4.0f + hint.GetTextYOffset() + font->GetAscent();
    // Lines are parted by null characters. For "ab", a null and "c" the ranges are 0 to 2 and 3 to
    // 4; then start is 5, past the size of 4, and the loop ends. The <= lets an empty last line
    // through as well.
    for (size_t start = 0; start <= lines.size();) {
        size_t stop = lines.find(L'\0', start);
        if (stop == std::wstring::npos) stop = lines.size();
        DrawText(g, lines.substr(start, stop - start), x + 6.0f, lineY, Graphics::kAlignLeft,
                 Color(text.mRed, text.mGreen, text.mBlue, alpha));
        lineY += hint.GetLineHeight();
        start = stop + 1;
    }
}

// ---- Buttons ----

void UseTitleButtonLooks(ButtonEx& button, int x, int y) {
    button.SetImages(kImageTitleButton, kImageTitleButtonOver, kImageTitleButtonDown, kImageTitleButtonDisabled);
    button.SetFont(StandInFont());
    button.SetColor(0, Color(255, 255, 255));
    // Colour 1 is the label's while the mouse is over the button or it is pressed, colour 0
    // otherwise, as StandInTurnedButton::Draw picks them.
    button.SetColor(1, Color(255, 240, 170));
    Image* picture = FindImage(kImageTitleButton);
    const int w = picture ? static_cast<int>(picture->GetWidth()) : kPlainButtonWidth;
    const int h = picture ? static_cast<int>(picture->GetHeight()) : kPlainButtonHeight;
    button.ResizeButton(x, y, w, h);
}

StandInTurnedButton::StandInTurnedButton(int id, ButtonListener* listener, float degrees)
    : ButtonEx(id, listener), mDegrees(degrees) {
    // The picture turns with the widget's transform, the hit test with the shape.
    SetTransform(TurnMatrix(degrees));
    SetShapeTransform(TurnMatrix(degrees));
}

void StandInTurnedButton::Draw(Graphics* g) {
    ButtonEx::Draw(g);
    Font* font = GetFont();
    if (font == nullptr || mTurnedLabel.empty()) return;
    // As the button draws its label: moved by a pixel while pressed.
    const float shift = IsButtonDown() ? 1.0f : 0.0f;
    // Turned about the origin before the move to the button's centre; the other order would swing
    // the label away from the centre.
    KelmMatrix3 place = TurnMatrix(mDegrees);
    place.Translate(static_cast<float>(GetWidth()) * 0.5f + shift, static_cast<float>(GetHeight()) * 0.5f + shift);
    g->SetFont(font);
    g->SetColor(GetColor(IsOver() || IsButtonDown() ? 1 : 0));
    // The baseline lies half the ascent below the centre: with an ascent of 20 the letters reach
    // from 10 below to 10 above.
    g->DrawString(mTurnedLabel, 0.0f, font->GetAscent() * 0.5f, Kelm::Graphics::kAlignCenter, &place);
}

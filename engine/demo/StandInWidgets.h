#pragma once
// What the stand-in screens share: their font and texts, the click sound, the
// music sets, drawing helpers, buttons in the title atlas's looks and the turned
// button.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/widgets/ButtonEx.h"

namespace Kelm {
class Font;
class Graphics;
class HintPopup;
class Image;
}  // namespace Kelm

// ---- Data ----

// FONT_DEFAULT; null when it did not load (the resource manager said why).
Kelm::Font* StandInFont();
// The text of the id in the application's text tables.
std::wstring StandInText(const char* id);
// The click every button press makes (SOUND_CLICK).
void PlayClickSound();
// Switches to the music set; nothing without music.
void PlayMusicSet(const char* name);

// ---- Drawing ----

// The image of the id from the resource manager; null when there is none.
Kelm::Image* FindImage(const char* id);

// The image of the id stretched over the rectangle; nothing when there is none.
void DrawImageStretched(Kelm::Graphics* g, const char* id, float x, float y, float w, float h);
// The image of the id scaled to fit the box (at most 3 times its size), centred.
void DrawImageFitted(Kelm::Graphics* g, const char* id, float x, float y, float w, float h);
// Text in the context's font, scaled about (x, y), which is its baseline point
// for the alignment (Graphics::kAlignLeft, kAlignCenter, kAlignRight).
void DrawText(Kelm::Graphics* g, const std::wstring& text, float x, float y, int alignment, const Kelm::Color& color,
              float scale = 1.0f);

// A hint box at (x, y): its fade (0 to 1) over the back and edge colours, and
// its lines of text, in the font. Nothing while the hint is not shown.
void DrawHintBox(Kelm::Graphics* g, const Kelm::HintPopup& hint, Kelm::Font* font, float x, float y,
                 const Kelm::Color& back, const Kelm::Color& edge, const Kelm::Color& text);

// ---- Buttons ----

// The title atlas's button looks (normal, over, down, disabled), the font, a
// light label, and the button's size that of its picture.
void UseTitleButtonLooks(Kelm::ButtonEx& button, int x, int y);

// A title button turned about its centre: its picture and label are drawn
// turned, and it answers the mouse only inside its turned outline.
class StandInTurnedButton : public Kelm::ButtonEx {
public:
    StandInTurnedButton(int id, Kelm::ButtonListener* listener, float degrees);

    void Draw(Kelm::Graphics* g) override;
    void SetTurnedLabel(const std::wstring& label) { mTurnedLabel = label; }
    const std::wstring& GetTurnedLabel() const { return mTurnedLabel; }

private:
    float mDegrees;
    // Kept apart from the button's own label, which is drawn upright.
    std::wstring mTurnedLabel;
};

/*
 * Builds a small test screen of buttons and a name field, draws it from plain rectangles, and
 * counts the clicks. The constructor settles on one font and shares it with the hint popup, the
 * self-drawn buttons and the field; the destructor takes it back from the popup before the
 * controls go. Control ids run from 1 and index the click counters at id - 1. Update ages the
 * hint, Draw asks for an overlay pass while the hint is live, and DrawOverlay then paints the hint
 * box over the controls.
 */
#include "game/app/StandInScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/KelmMatrix3.h"
#include "engine/shell/ButtonHitMask.h"
#include "engine/shell/ICursorManager.h"
#include "engine/shell/ScreenManager.h"
#include "engine/shell/System.h"
#include "engine/shell/WidgetManager.h"

using namespace Kelm;

const char* const StandInScreen::kHelloHintId = "LOADING_TIP_1";

namespace {

const int kDiscSize = 96;
const float kTurnDegrees = 30.0f;

// Draws each character as a block, so that typing, the caret and the selection
// show before the game's bitmap fonts exist.
class BlockFont : public Font {
public:
    // Each drawable character advances the pen by this much, so "OK" is 18 wide.
    static constexpr float kAdvance = 9.0f;

    BlockFont() {
        mAscent = 12;
        mHeight = 16;
        mLineSpacingOffset = 2;
    }
    // The blocks need no font file, so any name succeeds.
    bool Load(const std::string&, const std::string&) override { return true; }
    // Printable ASCII and the upper Latin-1 range; control characters have neither a width nor a
    // block.
    bool HasChar(wchar_t c) override { return (c >= 32 && c < 127) || (c >= 160 && c <= 255); }
    float CharWidth(wchar_t c) override { return HasChar(c) ? kAdvance : 0.0f; }
    float StringWidth(const std::wstring& text) override {
        float w = 0.0f;
        for (wchar_t c : text) w += CharWidth(c);
        return w;
    }
    // The matrix is ignored, and y is the baseline: the blocks rise from it, so nothing is drawn
    // below.
    void DrawString(Graphics& g, float x, float y, const KelmMatrix3&, const std::wstring& text,
                    const Color& color) override {
        // Kept and put back at the end, so drawing text does not change the caller's colour.
        const Color saved = g.GetColor();
        g.SetColor(color);
        float pen = x;
        for (wchar_t c : text) {
            // A space draws nothing but still advances the pen below.
            if (HasChar(c) && c != L' ') {
                const bool tall = (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
                const float h = tall ? 11.0f : 8.0f;
                // The block is 7 wide inside an advance of 9, which leaves a gap of 2 between
                // neighbours.
                g.FillRectViaTransform(pen + 1.0f, y - h, kAdvance - 2.0f, h);
            }
            pen += CharWidth(c);
        }
        g.SetColor(saved);
    }
};

// Turns about the origin only; the caller adds a shift. For 30 degrees r is about 0.524, so m00
// and m11 are 0.866, m01 is 0.5 and m10 is -0.5. The angle is also stored in mRotRad to match the
// four terms.
KelmMatrix3 Rotation(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    KelmMatrix3 m;
    m.m00 = std::cos(r);
    m.m01 = std::sin(r);
    m.m10 = -std::sin(r);
    m.m11 = std::cos(r);
    m.mRotRad = r;
    return m;
}

Color ShapeColor(ButtonEx& b) {
    // Tested before the hover state, so a held button under the pointer shows the pressed colour.
    if (b.IsButtonDown()) return Color(40, 90, 140);
    if (b.IsOver()) return Color(110, 170, 220);
    return Color(70, 130, 180);
}

void DrawCentredLabel(Graphics* g, ButtonEx& b, Font* font) {
    if (font == nullptr) return;
    g->SetFont(font);
    g->SetColor(255, 255, 255);
    // Half the space left over goes before the text: a label 36 wide on a button 180 wide starts
    // at 72.
    const float x = (static_cast<float>(b.GetWidth()) - font->StringWidth(b.GetLabel())) * 0.5f;
    // This is a baseline, hence the ascent is added: a height of 40 and an ascent of 12 give 26,
    // so the text fills 14 to 26.
    const float y = (static_cast<float>(b.GetHeight()) + font->GetAscent()) * 0.5f;
    g->DrawString(b.GetLabel(), x, y, Graphics::kAlignLeft);
}

// A round button: only its disc (the alpha of a disc picture) takes the mouse.
class DiscButton : public ButtonEx {
public:
    DiscButton(int id, ButtonListener* listener, Font* font) : ButtonEx(id, listener), mFont(font) {}
    void Draw(Graphics* g) override {
        Widget::Draw(g);
        g->SetColor(ShapeColor(*this));
        const float r = kDiscSize * 0.5f;
        for (int row = 0; row < kDiscSize; ++row) {
            // Each row is measured at its middle. Row 0 gives dy = -47.5 and a half width of about
            // 6.9, so the top strip is nearly 14 wide; the clamp keeps the root from a negative
            // argument.
            const float dy = static_cast<float>(row) + 0.5f - r;
            const float half = std::sqrt(std::max(0.0f, r * r - dy * dy));
            g->FillRectViaTransform(r - half, static_cast<float>(row), 2.0f * half, 1.0f);
        }
        DrawCentredLabel(g, *this, mFont);
    }

private:
    // Not owned. The font must outlive the button, which is why the screen releases its buttons
    // before its own font.
    Font* mFont;
};

// A button turned about its centre; it answers the mouse in its turned outline.
class TurnedButton : public ButtonEx {
public:
    TurnedButton(int id, ButtonListener* listener, Font* font) : ButtonEx(id, listener), mFont(font) {}
    void Draw(Graphics* g) override {
        Widget::Draw(g);
        g->SetColor(ShapeColor(*this));
        // The turn comes first and the shift to the button's middle second; the other way round
        // would swing the middle about the corner. The label is drawn without this matrix and so
        // stays level.
        KelmMatrix3 place = Rotation(kTurnDegrees);
        place.Translate(static_cast<float>(GetWidth()) * 0.5f, static_cast<float>(GetHeight()) * 0.5f);
        g->FillRectTransformed(place, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
        DrawCentredLabel(g, *this, mFont);
    }

private:
    Font* mFont;
};

// Without a screen manager the id itself is the text, widened character by character, which suits
// plain ASCII ids.
std::wstring TextOf(const std::string& id) {
    boost::shared_ptr<ScreenManager> app = GetScreenManager();
    return app ? app->GetText(id) : std::wstring(id.begin(), id.end());
}

}  // namespace

StandInScreen::StandInScreen() : mFont(nullptr), mHint(new HintPopup) {
    // The font is chosen before any control is made, because the self-drawn buttons and the name
    // field are handed the pointer.
    if (boost::shared_ptr<ResourceManager> rm = GetResourceManager()) mFont = rm->FindFont("FONT_DEFAULT");
    if (mFont == nullptr) {
        mStandInFont.reset(new BlockFont);
        mFont = mStandInFont.get();
    }
    // This screen shows hints, in the font it draws them with.
    HintPopup::SetHintFont(mFont);
    mHint->SetFadeTime(0.25f);

    mHelloButton.reset(new ButtonEx(kHelloButton, this));
    mHelloButton->SetLabel(TextOf("TITLE_PLAY"));
    mHelloButton->ResizeButton(312, 300, 180, 40);
    mHelloButton->SetHintOwner(this);
    mHelloButton->SetHintTextId(kHelloHintId);
    mHelloButton->SetHoverCursor(ICursorManager::kOpenHandCursor);

    mDisabledButton.reset(new ButtonEx(kDisabledButton, this));
    mDisabledButton->SetLabel(TextOf("TITLE_QUIT"));
    mDisabledButton->ResizeButton(532, 300, 180, 40);
    mDisabledButton->SetDisabled(true);

    mRoundButton.reset(new DiscButton(kRoundButton, this, mFont));
    mRoundButton->SetLabel(TextOf("COMMON_OK"));
    mRoundButton->ResizeButton(340, 380, kDiscSize, kDiscSize);
    mRoundButton->SetHoverCursor(ICursorManager::kHandCursor);
    // The mask of a disc picture, made here until the demo has image resources.
    std::vector<uint8_t> alpha(static_cast<size_t>(kDiscSize * kDiscSize), 0);
    const float r = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y)
        for (int x = 0; x < kDiscSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            // Uses the same radius and pixel middles as DiscButton::Draw, so the part that answers
            // the mouse matches the part that is drawn. Corner pixel (0, 0) lies 47.5 off both
            // ways, outside the radius of 48, and stays 0.
            if (dx * dx + dy * dy <= r * r) alpha[static_cast<size_t>(y * kDiscSize + x)] = 255;
        }
    mRoundButton->SetHitMaskImage("STANDIN_DISC");
    mRoundButton->GetHitMask()->Build(alpha.data(), kDiscSize, kDiscSize, kDiscSize, kDiscSize, 1, kDiscSize);
    mRoundButton->SetUseHitMask(true);

    mTurnedButton.reset(new TurnedButton(kTurnedButton, this, mFont));
    mTurnedButton->SetLabel(TextOf("COMMON_CONTINUE"));
    mTurnedButton->ResizeButton(540, 410, 180, 40);
    // Must be the angle that TurnedButton::Draw uses, or the outline that answers the mouse would
    // differ from the one shown.
    mTurnedButton->SetShapeTransform(Rotation(kTurnDegrees));
    mTurnedButton->SetHoverCursor(ICursorManager::kHandCursor);

    mNameField.reset(new EditWidget(kNameField, this));
    mNameField->SetFont(mFont);
    mNameField->SetMaxChars(24);
    mNameField->Resize(312, 540, 400, 28);

    AddWidget(mHelloButton.get());
    AddWidget(mDisabledButton.get());
    AddWidget(mRoundButton.get());
    AddWidget(mTurnedButton.get());
    AddWidget(mNameField.get());
}

StandInScreen::~StandInScreen() {
    // The hint font is shared by all popups. It is cleared only while it is still this screen's,
    // so a font set by someone else stays, and no pointer to the block font is left once that is
    // destroyed.
    if (HintPopup::GetHintFont() == mFont) HintPopup::SetHintFont(nullptr);
    // The controls go first; they leave this screen as they go.
    mHelloButton.reset();
    mDisabledButton.reset();
    mRoundButton.reset();
    mTurnedButton.reset();
    mNameField.reset();
}

ButtonEx* StandInScreen::GetButton(int id) {
    switch (id) {
        case kHelloButton: return mHelloButton.get();
        case kDisabledButton: return mDisabledButton.get();
        case kRoundButton: return mRoundButton.get();
        case kTurnedButton: return mTurnedButton.get();
        default: return nullptr;
    }
}

// Ids 1 to 5 map to slots 0 to 4; any other id reads as 0 instead of reaching outside the array.
int StandInScreen::GetClickCount(int id) const { return id >= 1 && id <= 5 ? mClicks[id - 1] : 0; }

void StandInScreen::ButtonDepress(int id, int /*button*/) {
    if (id >= 1 && id <= 5) ++mClicks[id - 1];
}

void StandInScreen::EditWidgetText(int /*id*/, const std::wstring& text) {
    mEnteredText = text;
    SetDirty();
}

void StandInScreen::Update(float step) { mHint->AddTime(step); }

void StandInScreen::Draw(Graphics* g) {
    Widget::Draw(g);
    g->SetColor(32, 48, 72);
    g->FillRectViaTransform(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    // Asked for again in each Draw while the hint is live; DrawOverlay repeats the test before it
    // paints.
    if (mHint->IsShown() && mHint->NotExpired()) DrawOverlayLater(1);
    g->SetFont(mFont);
    g->SetColor(255, 255, 255);
    const boost::shared_ptr<ScreenManager> app = GetScreenManager();
    const std::wstring caption = app ? app->GetTitle() : std::wstring();
    g->DrawString(caption, GetWidth() / 2.0f, 200.0f, Graphics::kAlignCenter);
    std::wstring status = L"Clicks: " + std::to_wstring(mClicks[kHelloButton - 1]) + L" / " +
                          std::to_wstring(mClicks[kRoundButton - 1]) + L" / " +
                          std::to_wstring(mClicks[kTurnedButton - 1]);
    if (!mEnteredText.empty()) status += L"   Name: " + mEnteredText;
    g->DrawString(status, 312.0f, 620.0f, Graphics::kAlignLeft);
}

void StandInScreen::DrawOverlay(Graphics* g) {
    Font* font = HintPopup::GetHintFont();
    if (font == nullptr || !mHint->IsShown() || !mHint->NotExpired()) return;
    // Fades in and out over the fade time.
    const double fade = mHint->GetFadeTime(), elapsed = mHint->GetElapsed(), end = mHint->GetEndTime();
    double opacity = 1.0;
    // The smallest of the rising ramp, the falling ramp and 1 wins. With a fade of 0.25, an
    // elapsed time of 0.125 gives 0.5 and an alpha of 127; past the end the falling ramp is
    // negative and is held at 0. A fade of 0 skips the divisions and shows the box at full
    // strength.
    if (fade > 0.0) opacity = std::max(0.0, std::min({1.0, elapsed / fade, (end - elapsed) / fade}));
    const int alpha = static_cast<int>(opacity * 255.0);
    float x = 312.0f, y = 250.0f;
    if (WidgetManager* m = GetWidgetManager()) {
        // Offset to the right of and below the pointer, so the box does not start under it.
        x = static_cast<float>(m->GetLastMouseX()) + 16.0f;
        y = static_cast<float>(m->GetLastMouseY()) + 20.0f;
    }
    const float w = mHint->GetBoxWidth() + 12.0f, h = mHint->GetBoxHeight() + 8.0f;
    // Pulls the box back from the right and bottom edges: 112 wide on a screen 1024 wide, it
    // starts at 912 at the latest.
    x = std::min(x, static_cast<float>(GetWidth()) - w);
    y = std::min(y, static_cast<float>(GetHeight()) - h);
    g->SetColor(255, 250, 220, alpha);
    g->FillRectViaTransform(x, y, w, h);
    g->SetColor(60, 50, 30, alpha);
    g->DrawRect(x, y, w - 1.0f, h - 1.0f);
    g->SetFont(font);
    const std::wstring& text = mHint->GetText();
    float lineY = y + 4.0f + mHint->GetTextYOffset() + font->GetAscent();
    size_t start = 0;
    // Lines are parted by null characters. For "AB", a null and "C" the size is 4: the first pass
    // draws 0 to 2, the second 3 to 4, and start = 5 ends the loop. With <=, an empty text or a
    // trailing null still makes one empty line.
    while (start <= text.size()) {
        size_t end = text.find(L'\0', start);
        if (end == std::wstring::npos) end = text.size();
        g->DrawString(text.substr(start, end - start), x + 6.0f, lineY, Graphics::kAlignLeft);
        lineY += mHint->GetLineHeight();
        start = end + 1;
    }
}

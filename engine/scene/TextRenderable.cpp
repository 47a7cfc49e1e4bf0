/*
 * Keeps a text together with its layout and draws it word-wrapped in a font. Setting a text or a
 * wrap width runs Layout, which measures the block and turns the two alignments into an anchor
 * point; Render then works from the stored anchor and block height without measuring again. A new
 * box size, font or single-line threshold does not move the anchor until a later call works it
 * out.
 */
#include "engine/scene/TextRenderable.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/io/UTFReader.h"
#include "engine/scene/Fader.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/graphics/ScreenInfo.h"
#include "engine/io/TextTable.h"

namespace Kelm {

namespace {

// The application's logical width; 800 without a screen.
float ApplicationWidth() {
    ScreenInfo info;
    return GetScreenInfo(info) && info.width > 0 ? static_cast<float>(info.width) : 800.0f;
}

// The text of the id; the id itself, widened, without an entry.
std::wstring LocalizedText(const std::string& id) {
    std::wstring text;
    if (!LookupText(id, text)) text.assign(id.begin(), id.end());
    return text;
}

// Each byte one character, 0xE9 as U+00E9 rather than a sign-extended value.
std::wstring WidenBytes(const std::string& bytes) {
    std::wstring wide;
    for (const char c : bytes) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

}  // namespace

TRenderableString::TRenderableString() : mWrapWidth(ApplicationWidth()) { Layout(); }

TRenderableString::TRenderableString(const std::string& textId, Font* font)
    : mFont(font), mReserved(font != nullptr && !textId.empty()), mWrapWidth(ApplicationWidth()) {
    if (textId.empty()) return;
    mTextId = textId;
    mShown = LocalizedText(textId);
    Layout();
}

TClipContent* TRenderableString::Clone() {
    TRenderableString* copy = new TRenderableString(*this);
    if (fader) copy->fader.reset(static_cast<TFader*>(fader->Clone()));
    return copy;
}

void TRenderableString::SetText(const std::string& textId) {
    mTextId = textId;
    if (!textId.empty()) mShown = LocalizedText(textId);
    Layout();
}

void TRenderableString::RestoreShownText() { mShown = LocalizedText(mTextId); }

void TRenderableString::SetWideText(const std::wstring& text) {
    mTextId.clear();
    mShown = text;
    Layout();
}

void TRenderableString::SetKeyFrameText(const std::string& text) {
    std::wstring found;
    if (LookupText(text, found) && found != L"null")
        SetText(text);
    else
        SetWideText(WidenBytes(text));
}

void TRenderableString::SetHAlign(int a) {
    mHAlign = a;
    if (a == -1) mAnchorX = mWrapWidth / 2.0f;
    else if (a == 0) mAnchorX = mBoxWidth / 2.0f;
    else if (a == 1) mAnchorX = mBoxWidth - mWrapWidth / 2.0f;
}

float TRenderableString::MeasuredHeight() const {
    return Graphics::MeasureWrappedTextHeight(mFont, mShown, mWrapWidth);
}

void TRenderableString::PlaceVertically() {
    const float m = MeasuredHeight();
    // For a box 100 high and a text measuring 40, the anchor is 50 for centre, 20 for top and 80
    // for bottom. Render goes up half the block height from there, so the text starts at 30, 0 or
    // 60.
    if (mVAlign == 0) mAnchorY = m < mBoxHeight ? mBoxHeight / 2.0f : 0.0f;
    else if (mVAlign == 1) mAnchorY = m / 2.0f;
    else if (mVAlign == 2) mAnchorY = mBoxHeight - m / 2.0f;
}

void TRenderableString::SetVAlign(int a) {
    mVAlign = a;
    PlaceVertically();
}

void TRenderableString::SetWrapWidth(float w) {
    mWrapWidth = w;
    Layout();
    mAnchorX = w / 2.0f;
}

void TRenderableString::Layout() {
    // Unescapes the text in place before it is measured, so that the height belongs to the text
    // that is drawn.
    UnescapeWideText(mShown);
    if (mSingleLine < 1.0f)
        mBlockHeight = MeasuredHeight();
    else
        mBlockHeight = mFont ? mFont->GetHeight() : 0.0f;
    // Stands only for a vertical alignment other than 0, 1 or 2; PlaceVertically replaces it for
    // those.
    mAnchorY = mBlockHeight / 2.0f;
    SetHAlign(mHAlign);
    PlaceVertically();
}

void TRenderableString::Render(Graphics* g, const KelmMatrix3& m) {
    if (g == nullptr || mFont == nullptr || mShown.empty()) return;
    Color c = mColors.drawn;
    if (fader) {
        // The fade works on a copy of the colour, so the stored alpha stays whole: 200 at a fader
        // value of 0.5 draws as 100.
        const float a = fader->GetValue() * static_cast<float>(c.mAlpha);
        c.mAlpha = a <= 0.0f ? 0 : a >= 255.0f ? 255 : static_cast<int>(a);
    }
    g->SetColor(c);
    g->SetFont(mFont);
    KelmMatrix3 anchor, m1, offset, m2;
    anchor.SetTranslationMatrix(mAnchorX, mAnchorY);
    anchor.Multiply(m1, m);
    // Turns the anchor into the aligned edge or centre. With a box of 400 and a wrap width of 200,
    // right gives 300 + 100 = 400, centre 200 + 0 and left 100 - 100 = 0.
    const float dx = mHAlign == -1 ? -mWrapWidth / 2.0f : mHAlign == 1 ? mWrapWidth / 2.0f : 0.0f;
    offset.SetTranslationMatrix(dx, -mBlockHeight / 2.0f);
    offset.Multiply(m2, m1);
    g->DrawStringWrapped(mShown, 0.0f, mFont->GetAscent() - mFont->GetAscentPadding(), mWrapWidth, mHAlign, &m2);
}

}  // namespace Kelm

/*
 * Lays out a hint's text and keeps the times of its display. SetTextId measures with what is set
 * at the moment of the call: the shared font and wrap margin, the fixed width and the background
 * size. Set these first, because changing one later does not measure the text again. Show restarts
 * the clock that the owner advances.
 */
#include "engine/widgets/HintPopup.h"

#include <algorithm>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/io/UTFReader.h"
#include "engine/io/TextTable.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

// Main thread only, like every widget.
Font* gHintFont = nullptr;
float gWrapMargin = 0.0f;

const float kNoWrapWidth = 99999.0f;

}  // namespace

void HintPopup::SetHintFont(Font* font) { gHintFont = font; }
Font* HintPopup::GetHintFont() { return gHintFont; }
void HintPopup::SetWrapMargin(float margin) { gWrapMargin = margin; }
float HintPopup::GetWrapMargin() { return gWrapMargin; }

void HintPopup::SetTextId(const std::string& id) {
    Font* font = gHintFont;
    // Leaves before any member changes, so the previous id, text and measurements stay.
    if (font == nullptr) return;
    mTextId = id;
    std::wstring text;
    // An id missing from the table is shown as the text itself.
    if (!LookupText(id, text)) text = WidenString(id);
    UnescapeWideText(text);
    mText = text;

    mLineHeight = font->GetLineSpacing();
    mLineCount = 1;
    mTextWidth = 0.0f;
    float wrapWidth = kNoWrapWidth;
    // With a fixed width the text keeps its line feeds and the count stays 1; wrapping is left to
    // the measuring call below.
    if (mFixedWidth != 0.0f) {
        mTextWidth = mFixedWidth;
        wrapWidth = mFixedWidth + gWrapMargin;
    } else {
        float line = 0.0f;
        // By reference, because the separators are written into mText itself.
        for (wchar_t& c : mText) {
            if (c == L'\n' || c == L'\0') {
                mTextWidth = std::max(mTextWidth, line);
                c = L'\0';
                ++mLineCount;
                line = 0.0f;
                continue;
            }
            line += font->CharWidth(c);
        }
        // The last line has no separator after it, so its width is compared here.
        mTextWidth = std::max(mTextWidth, line);
    }

    // Every line counts: the lines are measured as the owner draws them, not only
    // the text before the first NUL.
    std::wstring measured = mText;
    std::replace(measured.begin(), measured.end(), L'\0', L'\n');
    mBoxHeight = Graphics::MeasureWrappedTextHeight(font, measured, wrapWidth);
    mBoxWidth = mBackgroundWidth + mTextWidth;
    // An offset left from a shorter text would push a taller one out of its box.
    mTextYOffset = 0.0f;
    // A background 40 high around text 24 high gives an offset of 8 and a box of 40.
    if (mBackgroundHeight > mBoxHeight) {
        mTextYOffset = (mBackgroundHeight - mBoxHeight) * 0.5f;
        mBoxHeight = mBackgroundHeight;
    }
}

void HintPopup::SetBackgroundImage(const std::string& imageId) {
    mBackgroundImage = nullptr;
    if (!imageId.empty())
        if (boost::shared_ptr<ResourceManager> rm = GetResourceManager()) mBackgroundImage = rm->GetImagePtr(imageId);
    mBackgroundWidth = mBackgroundImage ? mBackgroundImage->GetWidth() : 0.0f;
    mBackgroundHeight = mBackgroundImage ? mBackgroundImage->GetHeight() : 0.0f;
    mTextYOffset = 0.0f;
}

void HintPopup::Show(float displayTime) {
    mShown = true;
    // A fade time of 0.5 and Show(3) end at 4.0. The fade time is read here, so set it before.
    mEndTime = 2.0 * mFadeTime + static_cast<double>(displayTime);
    mElapsed = 0.0;
}

boost::shared_ptr<HintPopup> GetHintPopup(HintOwner* owner) {
    return owner ? owner->GetHintPopup() : boost::shared_ptr<HintPopup>();
}

}  // namespace Kelm

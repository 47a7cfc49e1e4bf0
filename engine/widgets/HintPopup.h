#pragma once
// The mouse-over hint box: a short localised text, optionally on a background
// image, shown for a limited time with a fade in and a fade out. A plain value:
// the object that shows hints (its owner) keeps one, advances its clock and
// draws it; buttons with a hint text id reach it through their owner.
//
// Timeline of Show(d) with fade time f: fade in over [0, f], full over
// [f, f + d], fade out over [f + d, 2f + d]; then it has expired.
//
// The text is measured in the hint font, one value for every box of the
// program. No font is set by default, and while none is set SetTextId does
// nothing: an owner that shows hints sets the font it draws them with.
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class Font;
class Image;

class HintPopup {
public:
    // Looks the text up in the application's text table, unescapes it and
    // measures it: lines (split at line feeds, which become NUL characters),
    // widest line, line height and the box. Nothing without the hint font.
    void SetTextId(const std::string& id);
    const std::string& GetTextId() const { return mTextId; }
    // An image id of the resource manager; an empty id removes the background.
    void SetBackgroundImage(const std::string& imageId);
    // 0 measures the text; otherwise the text's width and its wrapping width.
    void SetFixedWidth(float width) { mFixedWidth = width; }
    void SetFadeTime(float seconds) { mFadeTime = seconds; }
    void Show(float displayTime);
    // With fade the fade out starts now; without, the box ends at once.
    void Hide(bool fade) { mElapsed = fade ? mEndTime - mFadeTime : mEndTime; }
    void HideNow() { mElapsed = mEndTime; }
    // True when never shown, or while the end time lies ahead.
    bool NotExpired() const { return !mShown || mEndTime > mElapsed; }
    // The owner's frame step.
    void AddTime(double seconds) { mElapsed += seconds; }

    bool IsShown() const { return mShown; }
    double GetElapsed() const { return mElapsed; }
    double GetEndTime() const { return mEndTime; }
    double GetFadeTime() const { return mFadeTime; }
    // Lines separated by NUL characters.
    const std::wstring& GetText() const { return mText; }
    int GetLineCount() const { return mLineCount; }
    float GetTextWidth() const { return mTextWidth; }
    float GetLineHeight() const { return mLineHeight; }
    float GetBoxWidth() const { return mBoxWidth; }
    float GetBoxHeight() const { return mBoxHeight; }
    float GetTextYOffset() const { return mTextYOffset; }
    float GetBackgroundWidth() const { return mBackgroundWidth; }
    float GetBackgroundHeight() const { return mBackgroundHeight; }
    float GetFixedWidth() const { return mFixedWidth; }
    Image* GetBackgroundImage() const { return mBackgroundImage; }

    // The font every hint box is measured in (not owned); null for none.
    static void SetHintFont(Font* font);
    static Font* GetHintFont();
    // Added to a fixed width to give the wrapping width.
    static void SetWrapMargin(float margin);
    static float GetWrapMargin();

private:
    bool mShown = false;
    double mElapsed = 0.0;
    double mEndTime = 0.0;
    double mFadeTime = 0.0;
    std::string mTextId;
    std::wstring mText;
    int mLineCount = 1;
    float mTextWidth = 0.0f;
    float mLineHeight = 0.0f;
    float mBoxWidth = 0.0f;
    float mBoxHeight = 0.0f;
    float mTextYOffset = 0.0f;
    float mBackgroundWidth = 0.0f;
    float mBackgroundHeight = 0.0f;
    float mFixedWidth = 0.0f;
    Image* mBackgroundImage = nullptr;  // not owned: the resource manager keeps it
};

// An object that keeps a hint box and lends it to the buttons it owns.
class HintOwner {
public:
    virtual ~HintOwner() = default;
    // A copy of the owner's own pointer; empty when it keeps none.
    virtual boost::shared_ptr<HintPopup> GetHintPopup() = 0;
};

// The owner's hint box; empty for no owner.
boost::shared_ptr<HintPopup> GetHintPopup(HintOwner* owner);

}  // namespace Kelm

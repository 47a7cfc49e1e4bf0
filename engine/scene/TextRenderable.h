#pragma once
// The clip content that draws a word-wrapped, aligned text in a font. Texts
// are set by text id (resolved through the application's text table) or as
// wide text; the block is laid out inside a box by the two alignments.
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/scene/ClipContent.h"
#include "engine/scene/ContentColors.h"
#include "engine/scene/KeyFrameTargets.h"

namespace Kelm {

class Font;
class TFader;

class TRenderableString : public TRenderable, public TKeyFrameText {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TRenderableString& object, const unsigned int version);
public:
    TRenderableString();
    // A non-empty id is resolved and laid out; an empty one is not.
    TRenderableString(const std::string& textId, Font* font);
    TRenderableString(const TRenderableString&) = default;

    // The copy fades with a copy of the fader, not with the original's.
    TClipContent* Clone() override;
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void SetColor(const Color& tint) override { mColors.SetTint(tint); }
    virtual void SetSize(float w, float h) {
        mBoxWidth = w;
        mBoxHeight = h;
    }
    virtual void GetSize(float& w, float& h) const {
        w = mBoxWidth;
        h = mBoxHeight;
    }

    // An id without a text shows the id; an empty id keeps the shown text.
    void SetText(const std::string& textId);
    // The shown text again from the text id, without a new layout (an archive
    // keeps the id and the layout's results, not the text).
    void RestoreShownText();
    void SetWideText(const std::wstring& text);
    // An id the text table knows is set as an id; anything else is shown as it
    // stands, each byte one character (a text table entry "null" counts as none).
    void SetKeyFrameText(const std::string& text) override;
    const std::string& GetText() const { return mTextId; }
    const std::wstring& GetWideText() const { return mShown; }
    void SetBaseColor(const Color& c) { mColors.SetBase(c); }
    void SetBaseColorRGBA(int r, int g, int b, int a) { SetBaseColor(Color(r, g, b, a)); }
    // The tint scales the base colour; the name game code uses.
    void SetTint(const Color& c) { SetColor(c); }
    // -1 left, 0 centre, 1 right.
    void SetHAlign(int a);
    // 0 centre, 1 top, 2 bottom.
    void SetVAlign(int a);
    void SetWrapWidth(float w);
    void SetSingleLineThreshold(float t) { mSingleLine = t; }
    void SetFont(Font* font) { mFont = font; }

    Font* GetFont() const { return mFont; }
    int GetHAlign() const { return mHAlign; }
    int GetVAlign() const { return mVAlign; }
    float GetWrapWidth() const { return mWrapWidth; }
    float GetAnchorX() const { return mAnchorX; }
    float GetAnchorY() const { return mAnchorY; }
    float GetBlockHeight() const { return mBlockHeight; }
    const Color& GetDrawnColor() const { return mColors.drawn; }
    const Color& GetTint() const { return mColors.tint; }
    // Kept only for the saved form.
    bool GetReservedFlag() const { return mReserved; }
    void SetReservedFlag(bool on) { mReserved = on; }
    float GetReservedValue() const { return mReservedValue; }

    boost::shared_ptr<TFader> fader;

private:
    void Layout();
    float MeasuredHeight() const;
    void PlaceVertically();

    float mBoxWidth = 0.0f;
    float mBoxHeight = 0.0f;
    std::string mTextId;
    std::wstring mShown;
    Font* mFont = nullptr;
    ContentColors mColors;
    int mHAlign = -1;
    int mVAlign = 1;
    bool mReserved = false;
    float mAnchorX = 0.0f;
    float mAnchorY = 0.0f;
    float mWrapWidth = 800.0f;
    float mBlockHeight = 32.0f;
    float mReservedValue = -1.0f;
    float mSingleLine = 0.0f;
};

}  // namespace Kelm

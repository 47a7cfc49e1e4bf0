#pragma once
// The single-line text field: a wide text with a caret and a selection, scrolled
// sideways to keep the caret in view; keys and characters arrive through the
// widget manager's focus. It can show every character as one mask character,
// limits the text by characters and by pixel width, keeps one level of undo and
// copies and pastes through the clipboard. Every change is offered to the
// EditListener, which can refuse it (the change is then undone completely).
//
// Key routing: the letter keys 'A' to 'Y' arrive only as characters; every
// other key code arrives as a key and is followed by Tab navigation. Control+C,
// V, X and Z arrive as the characters 3, 22, 24 and 26.
//
// Colours (Widget::SetColors): 0 background, 1 outline, 2 text, 3 selection and
// caret, 4 selected text.
//
// Sections of EditWidget.cpp: widget hooks; keys (ProcessKey); caret, scrolling
// and words; drawing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/widgets/Widget.h"

namespace Kelm {

class Font;

class EditListener {
public:
    virtual ~EditListener() = default;
    // Enter was pressed.
    virtual void EditWidgetText(int id, const std::wstring& text) { OnTextSubmitted(id, text); }
    virtual bool AllowKey(int id, int key) { return AcceptKey(id, key); }
    virtual bool AllowChar(int id, wchar_t c) { return AcceptChar(id, c); }
    // False undoes the key that led to the text. The flag is not read.
    virtual bool AllowText(int id, const std::wstring& text, bool& flag) { return ValidateText(id, text, flag); }

    // The same four under the names the game's listeners override.
    virtual void OnTextSubmitted(int /*id*/, const std::wstring& /*text*/) {}
    virtual bool AcceptKey(int /*id*/, int /*key*/) { return true; }
    virtual bool AcceptChar(int /*id*/, wchar_t /*c*/) { return true; }
    virtual bool ValidateText(int /*id*/, const std::wstring& /*text*/, bool& flag) {
        flag = true;
        return true;
    }
};

class EditWidget : public Widget {
public:
    enum { kNoAnchor = -1, kDefaultBlinkPeriod = 40 };

    // The listener is not owned and must outlive the field.
    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    // Full when the background is not opaque, so what is behind shows again.
    void SetDirty() override;
    // Blinks the caret while the field has the focus.
    void UpdateStep() override;
    void Draw(Graphics* g) override;
    // A click gives the field the focus.
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t c) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void OnMouseDown(int x, int y, int button, int clicks) override;
    void OnMouseUp(int x, int y, int button, int clicks) override;
    void MouseDrag(int x, int y) override;
    // Then the caret is brought into view.
    void Resize(float x, float y, int width, int height) override;
    using Widget::Resize;

    // A key code (with character 0) or a character (with key 0).
    virtual void ProcessKey(int key, wchar_t c);
    // Selects the word around the caret.
    virtual void HiliteWord();
    // The field keeps the font pointer; the width-check font, when given, is
    // handed over to the field (which deletes it) and checked against the
    // maximum pixels. Earlier width-check fonts are deleted.
    virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
    // Selects the whole new text.
    virtual void SetText(const std::wstring& text, bool resetScroll);
    virtual std::wstring GetText() { return mText; }
    virtual bool IsPartOfWord(wchar_t c);
    // The caret index for a widget-local point.
    virtual int GetCharAt(int x, int y);
    // Moves the first visible character until the caret is in view, by 10 or 1.
    virtual void FocusCursor(bool bigSteps);

    void SetMaxChars(int count) { mMaxChars = count; }
    void SetMaxPixels(int pixels) { mMaxPixels = pixels; }
    // The text must also fit that many pixels in the font (the field owns it);
    // a width of 0 or less uses the maximum pixels.
    void AddWidthCheckFont(Font* font, int width);
    // The text, or as many mask characters.
    const std::wstring& GetDisplayString();
    void SetMaskChar(wchar_t c) {
        mMaskChar = c;
        SetDirty();
    }

    int GetId() const { return mId; }
    Font* GetFont() const { return mFont; }
    int GetCursorPos() const { return mCursor; }
    int GetAnchor() const { return mAnchor; }
    void SetCursorPos(int cursor, int anchor) {
        mCursor = cursor;
        mAnchor = anchor;
    }
    int GetFirstVisible() const { return mFirstVisible; }
    bool HasSelection() const { return mAnchor != kNoAnchor && mAnchor != mCursor; }
    // The selected text (empty without a selection).
    std::wstring GetSelectedText();
    bool IsCaretVisible() const { return mCaretVisible; }
    void SetAlwaysShowSelection(bool on) { mAlwaysShowSelection = on; }
    void SetDrawBackground(bool on) { mDrawBackground = on; }
    void SetDrawOutline(bool on) { mDrawOutline = on; }
    void SetBlinkPeriod(int frames) { mBlinkPeriod = frames; }
    const std::wstring& GetUndoText() const { return mUndoText; }

private:
    // The selection as [from, to) within the text.
    void SelectionRange(int& from, int& to) const;
    void DeleteSelection();
    // Width of the display string's first count characters.
    float DisplayWidth(int count);
    void ApplyLimits();

    int mId;
    std::wstring mText;
    std::wstring mDisplayCache;
    Font* mFont = nullptr;  // not owned
    std::vector<std::pair<std::unique_ptr<Font>, int>> mWidthCheckFonts;
    EditListener* mListener;  // not owned
    bool mCaretVisible = false;
    bool mAlwaysShowSelection = false;
    bool mWordDrag = false;
    bool mDrawBackground = true;
    bool mDrawOutline = true;
    int mCursor = 0;
    int mAnchor = kNoAnchor;
    int mBlinkCounter = 0;
    int mBlinkPeriod = kDefaultBlinkPeriod;
    int mFirstVisible = 0;
    int mMaxChars = -1;
    int mMaxPixels = -1;
    wchar_t mMaskChar = 0;
    std::wstring mUndoText;
    int mUndoCursor = 0;
    int mUndoAnchor = 0;
    int mLastEditPos = 0;
};

}  // namespace Kelm

/*
 * Keeps one line of text with a caret index and an anchor index; the selection is what lies
 * between the two, and kNoAnchor means there is none. Typed characters and key codes both end in
 * ProcessKey, which edits the text, cuts it to the limits, clamps the caret, scrolls and then lets
 * the listener accept the result or have it rolled back. The mouse handlers move caret and anchor
 * directly. Scrolling, hit tests, word search and drawing read GetDisplayString, which is as long
 * as the text, so the same indices fit both. Without a font, keys are ignored and nothing is
 * drawn.
 */
#include "engine/widgets/EditWidget.h"

#include <algorithm>
#include <locale>
#include <stdexcept>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/core/OSServices.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

const int kEditColors[5][3] = {
    {255, 255, 255},  // background
    {0, 0, 0},        // outline
    {0, 0, 0},        // text
    {0, 0, 0},        // selection and caret
    {255, 255, 255},  // selected text
};

enum {
    kKeyBackspace = 8,
    kKeyEnter = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyAlt = 18,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyRight = 39,
    kKeyDelete = 46,
};

enum : wchar_t { kCharCopy = 3, kCharPaste = 22, kCharCut = 24, kCharUndo = 26 };

// The characters Control+C, V, X and Z make: commands, not text.
bool IsCommandChar(wchar_t c) { return c == kCharCopy || c == kCharPaste || c == kCharCut || c == kCharUndo; }

// The user's locale for telling word characters, without touching the
// process-wide locale (the loader thread formats and parses text meanwhile).
const std::locale& UserLocale() {
    static std::string cachedName;
    static std::locale cached = std::locale::classic();
    std::string name = "C";
    if (boost::shared_ptr<OSServices> os = GetOSServices()) name = os->GetLocaleName();
    if (name != cachedName) {
        // The name is stored before the locale is built, so a name the library rejects is tried
        // once and then stays on the classic locale until the name changes. Otherwise the
        // exception would be thrown again for each character tested.
        cachedName = name;
        try {
            cached = std::locale(name.c_str());
        } catch (const std::runtime_error&) {
            cached = std::locale::classic();
        }
    }
    return cached;
}

}  // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener) {
    SetColors(kEditColors, 5);
}

EditWidget::~EditWidget() = default;

// ---- Widget hooks ----

void EditWidget::SetDirty() {
    if (GetColor(0).mAlpha == 255)
        WidgetContainer::SetDirty();
    else
        SetDirtyFull();
}

void EditWidget::UpdateStep() {
    Widget::UpdateStep();
    if (!mHasFocus) return;
    // The counter must exceed the period, so with the default of 40 the caret flips on every 41st
    // update.
    if (++mBlinkCounter > mBlinkPeriod) {
        SetDirty();
        mBlinkCounter = 0;
        mCaretVisible = !mCaretVisible;
    }
}

void EditWidget::GotFocus() {
    Widget::GotFocus();
    mCaretVisible = true;
    mBlinkCounter = 0;
    SetDirty();
    if (boost::shared_ptr<InputManager> input = GetInputManager()) input->BeginTextInput(this);
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    mCaretVisible = false;
    SetDirty();
    if (boost::shared_ptr<InputManager> input = GetInputManager()) input->EndTextInput();
}

void EditWidget::KeyChar(wchar_t c) {
    if (mFont == nullptr) return;
    // The command characters have no glyph in a bitmap font; they still copy,
    // paste, cut and undo.
    if (!IsCommandChar(c) && !mFont->HasChar(c)) return;
    // The command characters are put to the listener too, so it can refuse a paste or an undo as a
    // whole. Printable characters are asked about again in ProcessKey, so AllowChar should not
    // count its calls.
    if (mListener != nullptr && !mListener->AllowChar(mId, c)) return;
    ProcessKey(0, c);
}

void EditWidget::KeyDown(int key) {
    const bool letter = key >= 'A' && key <= 'Y';
    if (!letter && (mListener == nullptr || mListener->AllowKey(mId, key))) ProcessKey(key, 0);
    Widget::KeyDown(key);
}

void EditWidget::MouseEnter() {
    if (boost::shared_ptr<ICursorManager> cursors = GetCursorManager()) cursors->SetCursor(ICursorManager::kTextCursor);
}

void EditWidget::MouseLeave() {
    if (boost::shared_ptr<ICursorManager> cursors = GetCursorManager()) cursors->SetCursor(ICursorManager::kArrowCursor);
}

void EditWidget::OnMouseDown(int x, int y, int button, int clicks) {
    Widget::OnMouseDown(x, y, button, clicks);
    // The old selection goes before the caret is placed. A later MouseDrag finds no anchor and
    // plants it at the caret set here, so the selection grows from the point of the press.
    mAnchor = kNoAnchor;
    mCursor = GetCharAt(x, y);
    if (clicks >= 2) {
        mWordDrag = true;
        HiliteWord();
    }
    SetDirty();
    FocusCursor(false);
}

void EditWidget::OnMouseUp(int x, int y, int /*button*/, int /*clicks*/) {
    // A drag that ended where it began has selected nothing.
    if (mAnchor == mCursor) mAnchor = kNoAnchor;
    if (mWordDrag) {
        // After a double click the word under the release point is selected afresh. The anchor is
        // cleared first because HiliteWord returns without touching it when the caret is at the
        // end of the text.
        mAnchor = kNoAnchor;
        mCursor = GetCharAt(x, y);
        mWordDrag = false;
        HiliteWord();
    }
    SetDirty();
}

void EditWidget::MouseDrag(int x, int y) {
    if (mAnchor == kNoAnchor) mAnchor = mCursor;
    mCursor = GetCharAt(x, y);
    SetDirty();
    FocusCursor(false);
}

void EditWidget::Resize(float x, float y, int width, int height) {
    Widget::Resize(x, y, width, height);
    FocusCursor(false);
}

void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
    mFont = font;
    // Clearing the list deletes the fonts in it, so widthCheckFont must not be one that the field
    // already owns. The width -1 makes ApplyLimits use mMaxPixels for the new font.
    mWidthCheckFonts.clear();
    if (widthCheckFont != nullptr) AddWidthCheckFont(widthCheckFont, -1);
}

void EditWidget::AddWidthCheckFont(Font* font, int width) {
    mWidthCheckFonts.emplace_back(std::unique_ptr<Font>(font), width);
}

void EditWidget::SetText(const std::wstring& text, bool resetScroll) {
    mText = text;
    mCursor = static_cast<int>(mText.size());
    // An anchor of 0 with the caret at the end selects everything; for an empty text the two are
    // equal, which HasSelection counts as no selection. The text is stored as given: ApplyLimits
    // and AllowText run only in ProcessKey.
    mAnchor = 0;
    if (resetScroll)
        mFirstVisible = 0;
    else
        FocusCursor(true);
    SetDirty();
}

const std::wstring& EditWidget::GetDisplayString() {
    if (mMaskChar == 0) return mText;
    // All characters of the cache are the same, so its length and first character tell whether it
    // is current: with the mask '*', changing "abc" to "abd" leaves "***" valid. The result is a
    // reference to mText or to the cache, so do not hold it across an edit.
    if (mDisplayCache.size() != mText.size() || (!mDisplayCache.empty() && mDisplayCache[0] != mMaskChar))
        mDisplayCache.assign(mText.size(), mMaskChar);
    return mDisplayCache;
}

// Call this only when HasSelection is true. Without an anchor, kNoAnchor is clamped to 0, and a
// caret at 5 would give [0, 5) as if the first five characters were selected. The clamping to the
// text length is needed because SetCursorPos stores its values unchecked.
void EditWidget::SelectionRange(int& from, int& to) const {
    const int length = static_cast<int>(mText.size());
    from = std::max(0, std::min(std::min(mCursor, mAnchor), length));
    to = std::max(0, std::min(std::max(mCursor, mAnchor), length));
}

std::wstring EditWidget::GetSelectedText() {
    if (!HasSelection()) return std::wstring();
    int from, to;
    SelectionRange(from, to);
    return mText.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void EditWidget::DeleteSelection() {
    int from, to;
    SelectionRange(from, to);
    mText.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    mCursor = from;
    mAnchor = kNoAnchor;
}

// ---- Keys ----

void EditWidget::ProcessKey(int key, wchar_t c) {
    if (mFont == nullptr) return;
    if (key == kKeyShift || key == kKeyControl || key == kKeyAlt) return;
    boost::shared_ptr<InputManager> input = GetInputManager();
    const bool shift = input && input->IsShiftDown();
    const bool control = input && input->IsCtrlDown();
    bool dropSelection = !shift;
    bool newUndoStep = false;
    // With Shift held, the anchor is planted before the caret moves, so any movement below extends
    // a selection from here. If the caret stays put, the test near the end removes the anchor
    // again.
    if (shift && mAnchor == kNoAnchor) mAnchor = mCursor;
    const std::wstring oldText = mText;
    const int oldCursor = mCursor;
    const int oldAnchor = mAnchor;

    if (c == kCharCopy || c == kCharCut) {
        // Copying keeps the selection, as undoing does.
        if (c == kCharCopy) dropSelection = false;
        if (HasSelection()) {
            int from, to;
            SelectionRange(from, to);
            // The copy is taken from the display string, so a masked field puts only mask
            // characters on the clipboard, while a cut still removes the real text.
            const std::wstring shown =
                GetDisplayString().substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
            if (boost::shared_ptr<OSServices> os = GetOSServices()) os->SetClipboardText(NarrowString(shown));
            if (c == kCharCut) {
                DeleteSelection();
                newUndoStep = true;
            }
        }
    } else if (c == kCharPaste) {
        std::wstring clip;
        if (boost::shared_ptr<OSServices> os = GetOSServices()) clip = os->GetClipboardText();
        // Only the first line of the clipboard is used, as the field holds a single line. Without
        // a line break the search gives npos and the whole string is kept.
        clip = clip.substr(0, clip.find_first_of(L"\r\n"));
        if (!clip.empty()) {
            // Each pasted character is asked for as if typed: the listener sees
            // the text with the characters taken so far.
            if (HasSelection()) DeleteSelection();
            int at = std::min(std::max(mCursor, 0), static_cast<int>(mText.size()));
            for (wchar_t k : clip)
                if (mFont->HasChar(k) && (mListener == nullptr || mListener->AllowChar(mId, k)))
                    mText.insert(static_cast<size_t>(at++), 1, k);
            mCursor = at;
            mAnchor = kNoAnchor;
            newUndoStep = true;
        }
    } else if (c == kCharUndo) {
        dropSelection = false;
        mLastEditPos = -1;
        // Swapping instead of copying makes a second undo bring back what the first one took away.
        std::swap(mText, mUndoText);
        std::swap(mCursor, mUndoCursor);
        std::swap(mAnchor, mUndoAnchor);
    } else {
        switch (key) {
            case kKeyBackspace:
                if (mText.empty()) break;
                if (HasSelection()) {
                    DeleteSelection();
                    newUndoStep = true;
                } else {
                    if (mCursor > 0 && mCursor <= static_cast<int>(mText.size()))
                        mText.erase(static_cast<size_t>(mCursor - 1), 1);
                    // At the start of the text this gives -1; the clamp after ApplyLimits brings
                    // it back to 0.
                    --mCursor;
                    mAnchor = kNoAnchor;
                    // A run of backspaces is one undo step.
                    if (oldCursor != mLastEditPos + 1) newUndoStep = true;
                    // Stores the position that makes the next Backspace match: at caret 5 it
                    // stores 3 and the caret goes to 4, and the next one finds 4 == 3 + 1 and adds
                    // no undo step.
                    mLastEditPos = oldCursor - 2;
                }
                break;
            case kKeyEnter:
                // The listener must not delete the field in this call, since the code below goes
                // on using its members.
                if (mListener != nullptr) mListener->EditWidgetText(mId, mText);
                break;
            case kKeyEnd:
                mCursor = static_cast<int>(mText.size());
                break;
            case kKeyHome:
                mCursor = 0;
                break;
            case kKeyLeft:
                // Steps back over separators and then over the word: in "foo bar" the caret goes
                // from 7 to 4, then to 0. On a masked text all characters are alike, so it runs
                // straight to 0 and gives away no word boundaries.
                if (control) {
                    const std::wstring& s = GetDisplayString();
                    while (mCursor > 0 && mCursor <= static_cast<int>(s.size()) && !IsPartOfWord(s[mCursor - 1]))
                        --mCursor;
                    while (mCursor > 0 && mCursor <= static_cast<int>(s.size()) && IsPartOfWord(s[mCursor - 1]))
                        --mCursor;
                } else if (shift || !HasSelection()) {
                    mCursor = oldCursor - 1;
                } else {
                    mCursor = std::min(mCursor, mAnchor);
                }
                break;
            case kKeyRight: {
                // The loops look one character ahead and stop just before the target, and the
                // increment below them takes the last step. In "foo bar" the caret goes from 0 to
                // 3 in the loops and then to 4, the start of "bar".
                if (control) {
                    const std::wstring& s = GetDisplayString();
                    const int last = static_cast<int>(s.size()) - 1;
                    while (mCursor >= 0 && mCursor < last && IsPartOfWord(s[mCursor + 1])) ++mCursor;
                    while (mCursor >= 0 && mCursor < last && !IsPartOfWord(s[mCursor + 1])) ++mCursor;
                }
                if (shift || !HasSelection())
                    ++mCursor;
                else
                    mCursor = std::max(mCursor, mAnchor);
                break;
            }
            case kKeyDelete:
                if (mText.empty()) break;
                if (HasSelection()) {
                    DeleteSelection();
                    newUndoStep = true;
                } else {
                    if (mCursor >= 0 && mCursor < static_cast<int>(mText.size()))
                        mText.erase(static_cast<size_t>(mCursor), 1);
                    // Delete leaves the caret where it is, so a run of deletes is recognised by an
                    // unchanged position and stays one undo step.
                    if (mCursor != mLastEditPos) newUndoStep = true;
                    mLastEditPos = mCursor;
                }
                break;
            default:
                if (c > 31 && mFont->StringWidth(std::wstring(1, c)) != 0.0f &&
                    (mListener == nullptr || mListener->AllowChar(mId, c))) {
                    if (HasSelection()) {
                        DeleteSelection();
                        newUndoStep = true;
                    } else {
                        // Typing moves the caret on by one: a character typed at 4 stores 4 and
                        // leaves the caret at 5, so the next matches 4 + 1 and joins the same undo
                        // step.
                        if (mCursor != mLastEditPos + 1) newUndoStep = true;
                        mLastEditPos = mCursor;
                    }
                    const int at = std::min(std::max(mCursor, 0), static_cast<int>(mText.size()));
                    mText.insert(static_cast<size_t>(at), 1, c);
                    mCursor = at + 1;
                    // A capital typed with Shift had its anchor planted above; left in place, it
                    // would select the new character.
                    mAnchor = kNoAnchor;
                    // Scrolling by single characters here keeps the text from jumping by 10 in the
                    // call with big steps further down.
                    FocusCursor(false);
                } else {
                    // A refused or unprintable character leaves the selection alone.
                    dropSelection = false;
                }
                break;
        }
    }

    ApplyLimits();
    // This must follow ApplyLimits, which can shorten the text to less than the caret's index. It
    // also catches the -1 and the length + 1 that the key cases can leave.
    mCursor = std::max(0, std::min(mCursor, static_cast<int>(mText.size())));
    if (mCursor != oldCursor) {
        mBlinkCounter = 0;
        mCaretVisible = true;
    }
    FocusCursor(true);
    if (dropSelection || mAnchor == mCursor) mAnchor = kNoAnchor;

    bool flag = false;
    // The listener is asked after the limits are applied, so it sees the text that would be kept.
    // It is asked for caret movements too, not only for edits.
    if (mListener != nullptr && !mListener->AllowText(mId, mText, flag)) {
        mText = oldText;
        mCursor = oldCursor;
        mAnchor = oldAnchor;
    } else if (newUndoStep) {
        // The state from before the key is stored only when a new step begins. Later keys of the
        // same run leave it alone, so one undo takes back the whole run.
        mUndoText = oldText;
        mUndoCursor = oldCursor;
        mUndoAnchor = oldAnchor;
    }
    SetDirty();
}

void EditWidget::ApplyLimits() {
    // A negative maximum means no limit. Characters are cut from the end, wherever the new one
    // went in: with a maximum of 5, typing x after the h of "hello" gives "hxell".
    if (mMaxChars >= 0 && static_cast<int>(mText.size()) > mMaxChars)
        mText.resize(static_cast<size_t>(mMaxChars));
    auto fit = [this](Font* font, int limit) {
        while (!mText.empty() && font->StringWidth(mText) > static_cast<float>(limit)) mText.pop_back();
    };
    // Once there are width-check fonts, only they are measured and mFont is not. The widths are
    // those of the real text, even when a mask is shown.
    if (!mWidthCheckFonts.empty()) {
        for (const auto& check : mWidthCheckFonts) {
            const int limit = check.second > 0 ? check.second : mMaxPixels;
            if (limit > 0 && check.first) fit(check.first.get(), limit);
        }
    } else if (mMaxPixels > 0) {
        fit(mFont, mMaxPixels);
    }
}

// ---- Caret, scrolling and words ----

float EditWidget::DisplayWidth(int count) {
    if (mFont == nullptr || count <= 0) return 0.0f;
    const std::wstring& s = GetDisplayString();
    return mFont->StringWidth(s.substr(0, std::min(static_cast<size_t>(count), s.size())));
}

int EditWidget::GetCharAt(int x, int /*y*/) {
    if (mFont == nullptr) return 0;
    const std::wstring& s = GetDisplayString();
    const int length = static_cast<int>(s.size());
    const int first = std::max(0, std::min(mFirstVisible, length));
    int result = 0;
    float before = 0.0f;
    for (int i = first; i < length; ++i) {
        const float through = before + mFont->StringWidth(s.substr(static_cast<size_t>(i), 1));
        // The caret goes behind a character once the point reaches its middle, shifted by 5 for
        // the left margin. With characters 10 wide and no scrolling, x = 9 gives 0, x = 10 gives 1
        // and x = 20 gives 2.
        if ((before + through) * 0.5f + 5.0f <= static_cast<float>(x)) result = i + 1;
        before = through;
    }
    return result;
}

void EditWidget::FocusCursor(bool bigSteps) {
    const int step = bigSteps ? 10 : 1;
    // The caret must not be negative here, because mFirstVisible stops at 0 and the loop would
    // never end; ProcessKey clamps it first. With big steps, a caret at 12 and a first character
    // of 25 scroll to 15 and then to 5.
    while (mCursor < mFirstVisible) {
        mFirstVisible = std::max(0, mFirstVisible - step);
        SetDirty();
    }
    // The text has a margin of 4 on each side, so a width below 9 leaves no room for it, and the
    // loop below would scroll for nothing.
    if (mFont == nullptr || mWidth < 9) return;
    const int last = static_cast<int>(GetDisplayString().size()) - 1;
    while (DisplayWidth(mCursor) - DisplayWidth(mFirstVisible) >= static_cast<float>(mWidth - 8)) {
        const int next = std::min(mFirstVisible + step, last);
        // Stops at the last character, where no further scrolling is possible even if the caret
        // still does not fit.
        if (next <= mFirstVisible) break;
        mFirstVisible = next;
        SetDirty();
    }
}

bool EditWidget::IsPartOfWord(wchar_t c) { return c == L'_' || std::isalnum(c, UserLocale()); }

void EditWidget::HiliteWord() {
    const std::wstring& s = GetDisplayString();
    const int length = static_cast<int>(s.size());
    if (mCursor < 0 || mCursor >= length) return;
    mAnchor = mCursor;
    while (mAnchor > 0 && IsPartOfWord(s[mAnchor - 1])) --mAnchor;
    while (mCursor < length - 1 && IsPartOfWord(s[mCursor + 1])) ++mCursor;
    // The caret stood on the word's last character and now goes behind it, as the selection's end
    // is exclusive. In "foo bar" with the caret at 5, the anchor becomes 4 and the caret 7.
    if (mCursor < length) ++mCursor;
}

// ---- Drawing ----

void EditWidget::Draw(Graphics* g) {
    if (mFont == nullptr) return;
    const float w = static_cast<float>(mWidth), h = static_cast<float>(mHeight);
    g->SetColor(GetColor(0));
    if (mDrawBackground) g->FillRectViaTransform(0.0f, 0.0f, w, h);

    const std::wstring& s = GetDisplayString();
    // The start is limited to the length because substr throws beyond it, and the text can have
    // become shorter than the scroll position.
    const std::wstring visible = s.substr(std::min(static_cast<size_t>(std::max(mFirstVisible, 0)), s.size()));
    const float fontHeight = mFont->GetHeight();
    const float top = (h - fontHeight) * 0.5f;
    const float baseline = top + mFont->GetAscent();

    {
        Graphics text(*g);
        text.SetFont(mFont);
        text.ClipRect(4.0f, 0.0f, w - 8.0f, h);
        text.SetColor(GetColor(2));
        text.DrawString(visible, 4.0f, baseline, Graphics::kAlignLeft, nullptr);
    }
    {
        const float scroll = DisplayWidth(mFirstVisible);
        const float caret = DisplayWidth(mCursor) - scroll;
        // Caret and selection are one marked strip: without a selection it runs from the caret to
        // 2 pixels further. In the hidden phase of the blink its caret end moves by 2, which
        // leaves an empty strip, or shifts the selection's edge.
        float a = caret, b = HasSelection() ? DisplayWidth(mAnchor) - scroll : caret + 2.0f;
        if (!mCaretVisible) a = caret + 2.0f;
        a = std::max(0.0f, std::min(a, w - 8.0f));
        b = std::max(0.0f, std::min(b, w - 8.0f));
        Graphics marked(*g);
        marked.SetFont(mFont);
        // The whole visible text is drawn a second time, clipped to the strip, so a character only
        // partly inside it changes colour exactly at the edge.
        marked.ClipRect(std::min(a, b) + 4.0f, top, std::abs(a - b), fontHeight);
        if (mHasFocus || mAlwaysShowSelection) {
            marked.SetColor(GetColor(3));
            marked.FillRectViaTransform(0.0f, 0.0f, w, h);
            marked.SetColor(GetColor(4));
        } else {
            // Without the focus the strip repeats the text in its normal colour and with no fill,
            // so no selection shows.
            marked.SetColor(GetColor(2));
        }
        marked.DrawString(visible, 4.0f, baseline, Graphics::kAlignLeft, nullptr);
    }
    // The copies narrowed the renderer's clip; what is drawn next (the outline,
    // and every widget after this one) must not be cut to the selection.
    g->SetClipRect(g->GetClipRect());

    g->SetColor(GetColor(1));
    if (mDrawOutline) g->DrawRect(0.0f, 0.0f, w - 1.0f, h - 1.0f);
}

}  // namespace Kelm

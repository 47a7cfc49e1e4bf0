// The edit field: scripts of keys and characters (typing, undo, the clipboard,
// selection, limits), mouse selection, scrolling, and the listener's vetoes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/widgets/EditWidget.h"
#include "engine/core/TextUtils.h"
#include "tests/engine/widgets/ControlFakes.h"

namespace Kelm {
namespace {

using namespace test;

// Every printable character has a glyph, 10 pixels wide; control characters have none.
class GlyphFont : public FakeFont {
public:
    // The width is adjustable so that one test can give the length check a second font. At 20
    // pixels a character and a limit of 40, two characters fit, so typing "abcd" leaves "ab",
    // although the field's own font has narrower characters.
    explicit GlyphFont(float width = kCharWidth) : mWidth(width) {}
    // Refuses the character with code 1 that the paste case puts on the clipboard. The listener
    // would let that character through, so the case shows that a paste is filtered by the font as
    // well as by the listener.
    bool HasChar(wchar_t c) override { return c >= 32; }
    float CharWidth(wchar_t) override { return mWidth; }

private:
    float mWidth;
};

// Holds two separate vetoes. AllowChar refuses a single character before it is entered, while
// AllowText judges the whole text that would result, so a z is refused by rolling the text back.
// Submitted texts are kept as "id:text", which lets a test check the id and the text with one
// comparison.
class Listener : public EditListener {
public:
    void EditWidgetText(int id, const std::wstring& text) override { entered.push_back(Fmt("%d:", id) + NarrowString(text)); }
    bool AllowChar(int, wchar_t c) override { return c != L'#'; }
    bool AllowText(int id, const std::wstring& text, bool& flag) override {
        // The base implementation is run as well, but its result is dropped: whether the text is
        // accepted depends here on the letter z alone.
        EditListener::AllowText(id, text, flag);
        return text.find(L'z') == std::wstring::npos;
    }
    std::vector<std::string> entered;
};

enum Kind { kText, kKey, kChar, kShift, kCtrl, kRelease };
// One step of a script. The text field is read for kText only and the code for kKey and kChar
// only; the shift, control and release steps ignore both, so their constants leave them empty.
struct EditOp {
    Kind kind;
    std::wstring text;
    int code;
};
// Sends characters without any key events before them. Key does the opposite and sends a key
// without its character, so a script that needs both, such as a digit, has to list both steps in
// order.
EditOp Type(const std::wstring& text) { return EditOp{kText, text, 0}; }
EditOp Key(int key) { return EditOp{kKey, L"", key}; }
EditOp Char(int c) { return EditOp{kChar, L"", c}; }
// A modifier stays held for all later steps until kModifiersUp. Some scripts end with Control
// still held, which works because the next case builds a new scene.
const EditOp kShiftDown{kShift, L"", 0};
const EditOp kCtrlDown{kCtrl, L"", 0};
const EditOp kModifiersUp{kRelease, L"", 0};

enum { kBackspace = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kDelete = 46 };
// These are characters and not key codes: holding Control turns a letter into the control
// character of its place in the alphabet, so C gives 3, V gives 22, X gives 24 and Z gives 26.
// They must be sent with Char; sent with Key, the number would be taken as a key code.
enum { kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26 };

// A field (id 7) of 200 x 30 at (10, 10) with the focus.
struct FieldScene {
    // The field takes the listener's address here and the font's address in the body. Both are
    // declared before the field, so they are built before it and destroyed after it; keep the
    // members in that order.
    FieldScene() : field(7, &listener) {
        field.SetFont(&font);
        field.Resize(10.0f, 10.0f, 200, 30);
        env.wm().AddWidget(&field);
        env.wm().SetFocus(&field);
    }
    // The field is a member of the scene, so the manager has to let go of it here, while both
    // still exist. Members are destroyed after this body, the field first and the environment
    // last.
    ~FieldScene() { env.wm().RemoveAllWidgets(false, false); }

    // Characters go the way the window's messages bring them: letter keys only
    // as characters, every other key as a key followed by its character.
    void Apply(const std::vector<EditOp>& ops) {
        for (const EditOp& op : ops) {
            switch (op.kind) {
                case kText:
                    for (wchar_t c : op.text) env.wm().KeyChar(c);
                    break;
                case kKey: env.wm().KeyDown(op.code); break;
                case kChar: env.wm().KeyChar(static_cast<wchar_t>(op.code)); break;
                // Modifiers go to the input object and not through the widget manager, so the
                // field gets no key event for them. It can only learn of them as state, when the
                // next key or character arrives.
                case kShift: env.input->KeyDown(16); break;
                case kCtrl: env.input->KeyDown(17); break;
                // Releases both modifiers, whichever of them is held, so one step ends a Shift
                // script as well as a Control script.
                case kRelease:
                    env.input->KeyUp(16);
                    env.input->KeyUp(17);
                    break;
            }
        }
    }

    ControlEnvironment env;
    GlyphFont font;
    Listener listener;
    EditWidget field;
};

// Runs each script in a new scene and compares four results: text, caret, anchor and clipboard.
// The pairs of similar cases mark where undo steps begin. After typing "abcd", a backspace joins
// the typed run and one undo empties the field; after SetText and End, two backspaces form their
// own run and one undo brings "abcd" back with the caret at 4.
TEST(EditWidgetKeys, Scripts) {
    struct Case {
        const char* what;
        // May be null when the empty field is the wanted start, so the loop tests it before the
        // call. It runs when the field already has its font and the focus.
        std::function<void(FieldScene&)> setup;
        // Many scripts begin with Home or End because SetText leaves everything selected, and the
        // first edit would then act on the selection. The pixel limit shows its arithmetic here:
        // with a limit of 30, three characters of 10 pixels fit and the fourth is refused.
        std::vector<EditOp> ops;
        std::wstring text;
        // Both count characters from the start of the text, and an anchor of -1 means that nothing
        // is selected. Otherwise the selection lies between the two, in either direction. Three
        // Shift+Left steps from the end of "hello" leave the caret at 2 and the anchor at 5, which
        // selects "llo"; SetText leaves the caret at 5 and the anchor at 0.
        int cursor, anchor;
        // Checked in the cases without clipboard keys too, where it must still be empty. The case
        // that starts from "old" tells a copy that did nothing from a copy that stored an empty
        // string.
        std::wstring clipboard;
    } cases[] = {
        {"typing", nullptr, {Type(L"abc")}, L"abc", 3, -1, L""},
        {"undo takes back the whole typed run", nullptr, {Type(L"abc"), Char(kUndo)}, L"", 0, -1, L""},
        {"a second undo brings it back", nullptr, {Type(L"abc"), Char(kUndo), Char(kUndo)}, L"abc", 3, -1, L""},
        {"a run of backspaces is one undo step", [](FieldScene& s) { s.field.SetText(L"abcd", true); },
         {Key(kEnd), Key(kBackspace), Key(kBackspace), Char(kUndo)}, L"abcd", 4, -1, L""},
        {"backspaces right after typing continue the typed run", nullptr,
         {Type(L"abcd"), Key(kBackspace), Char(kUndo)}, L"", 0, -1, L""},
        {"backspace at position 0 changes nothing", [](FieldScene& s) { s.field.SetText(L"abc", true); },
         {Key(kHome), Key(kBackspace)}, L"abc", 0, -1, L""},
        {"delete removes the character at the caret", [](FieldScene& s) { s.field.SetText(L"abc", true); },
         {Key(kHome), Key(kDelete), Key(kEnd), Key(kDelete)}, L"bc", 2, -1, L""},
        {"the length limit cuts the text, the caret stays at its end",
         [](FieldScene& s) { s.field.SetMaxChars(3); }, {Type(L"abcd")}, L"abc", 3, -1, L""},
        {"the pixel limit in the field's font", [](FieldScene& s) { s.field.SetMaxPixels(30); }, {Type(L"abcd")},
         L"abc", 3, -1, L""},
        {"a width-check font with its own width",
         [](FieldScene& s) { s.field.AddWidthCheckFont(new GlyphFont(20.0f), 40); }, {Type(L"abcd")}, L"ab", 2, -1,
         L""},
        {"set text selects it all, so typing replaces it", [](FieldScene& s) { s.field.SetText(L"Player", true); },
         {Type(L"x")}, L"x", 1, -1, L""},
        {"a digit key before its character keeps the selection",
         [](FieldScene& s) { s.field.SetText(L"Player", true); }, {Key('1'), Type(L"1")}, L"1", 1, -1, L""},
        {"shift+left three times selects the last three", [](FieldScene& s) { s.field.SetText(L"hello", true); },
         {Key(kEnd), kShiftDown, Key(kLeft), Key(kLeft), Key(kLeft), kModifiersUp}, L"hello", 2, 5, L""},
        {"then a plain left goes to the selection's left end", [](FieldScene& s) { s.field.SetText(L"hello", true); },
         {Key(kEnd), kShiftDown, Key(kLeft), Key(kLeft), Key(kLeft), kModifiersUp, Key(kLeft)}, L"hello", 2, -1,
         L""},
        {"shift and back to where it started: no selection", [](FieldScene& s) { s.field.SetText(L"hello", true); },
         {Key(kEnd), kShiftDown, Key(kLeft), Key(kRight), kModifiersUp}, L"hello", 5, -1, L""},
        {"copy leaves the selection", [](FieldScene& s) { s.field.SetText(L"hello", true); },
         {kCtrlDown, Key('C'), Char(kCopy), kModifiersUp}, L"hello", 5, 0, L"hello"},
        {"a masked field copies the mask characters",
         [](FieldScene& s) {
             // The mask changes what is copied but not what the field holds: GetText still returns
             // "secret", while the clipboard receives six asterisks, one for each character.
             s.field.SetMaskChar(L'*');
             s.field.SetText(L"secret", true);
         },
         {Char(kCopy)}, L"secret", 6, 0, L"******"},
        {"copy without a selection copies nothing", [](FieldScene& s) { s.env.services->clipboard = L"old"; },
         {Type(L"ab"), Char(kCopy)}, L"ab", 2, -1, L"old"},
        {"cut", [](FieldScene& s) { s.field.SetText(L"hello", true); }, {Char(kCut)}, L"", 0, -1, L"hello"},
        {"undo after a cut", [](FieldScene& s) { s.field.SetText(L"hello", true); }, {Char(kCut), Char(kUndo)},
         L"hello", 5, 0, L"hello"},
        {"paste inserts up to the first line break", [](FieldScene& s) { s.env.services->clipboard = L"xy\nzz"; },
         {Type(L"ab"), Key(kLeft), Char(kPaste)}, L"axyb", 3, -1, L"xy\nzz"},
        {"paste replaces the selection and drops what the font or the listener refuses",
         [](FieldScene& s) {
             // The hash mark also ends the hexadecimal escape. Such an escape takes in all the hex
             // digits that follow it, so with the b directly after \x01 the two would be read as
             // one character.
             s.env.services->clipboard = L"a\x01#b";
             // Selects all of "hello", so the paste has something to replace. Of the four pasted
             // characters the font refuses the second and the listener the third, which leaves
             // "ab" with the caret at 2.
             s.field.SetText(L"hello", true);
         },
         {Char(kPaste)}, L"ab", 2, -1, L"a\x01#b"},
        {"a refused character is ignored", nullptr, {Type(L"a#b")}, L"ab", 2, -1, L""},
        {"a refused text is rolled back", nullptr, {Type(L"azb")}, L"ab", 2, -1, L""},
        {"control+left and control+right jump by words", [](FieldScene& s) { s.field.SetText(L"foo bar", true); },
         {Key(kEnd), kCtrlDown, Key(kLeft)}, L"foo bar", 4, -1, L""},
        {"control+left twice", [](FieldScene& s) { s.field.SetText(L"foo bar", true); },
         {Key(kEnd), kCtrlDown, Key(kLeft), Key(kLeft)}, L"foo bar", 0, -1, L""},
        {"control+right", [](FieldScene& s) { s.field.SetText(L"foo bar", true); },
         {Key(kHome), kCtrlDown, Key(kRight)}, L"foo bar", 4, -1, L""},
        {"control+right twice reaches the end", [](FieldScene& s) { s.field.SetText(L"foo bar", true); },
         {Key(kHome), kCtrlDown, Key(kRight), Key(kRight)}, L"foo bar", 7, -1, L""},
        {"letter keys arrive only as characters", nullptr, {Key('A'), Key('B')}, L"", 0, -1, L""},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps undo history, selection, held modifiers and clipboard
        // from leaking into the next one.
        FieldScene scene;
        if (c.setup) c.setup(scene);
        scene.Apply(c.ops);
        EXPECT_EQ(scene.field.GetText(), c.text) << c.what;
        EXPECT_EQ(scene.field.GetCursorPos(), c.cursor) << c.what;
        EXPECT_EQ(scene.field.GetAnchor(), c.anchor) << c.what;
        EXPECT_EQ(scene.env.services->clipboard, c.clipboard) << c.what;
    }
}

// Tab is sent after Enter, so the test also shows that submitting the text does not stop the field
// from handling further keys. The exact vector proves that the text was handed over once.
TEST(EditWidgetKeys, EnterHandsTheTextToTheListenerAndTabMovesTheFocus) {
    FieldScene scene;
    EditWidget next(8, nullptr);
    scene.env.wm().AddWidget(&next);
    scene.field.SetTabNext(&next);
    scene.Apply({Type(L"Bob"), Key(kEnter), Key(9)});
    EXPECT_EQ(scene.listener.entered, std::vector<std::string>{"7:Bob"});
    EXPECT_EQ(scene.env.wm().GetFocusWidget(), &next);
    // This widget was declared after the scene and is destroyed before it, so it must leave the
    // manager now; the scene's destructor would come too late.
    scene.env.wm().RemoveWidget(&next);
}

// A listener written with the game's names hears the same calls.
class GameListener : public EditListener {
public:
    void OnTextSubmitted(int id, const std::wstring& text) override {
        entered.push_back(Fmt("%d:", id) + NarrowString(text));
    }
    // Refuses Home alone. Enter has to pass, since the test reads its result through the submitted
    // text.
    bool AcceptKey(int, int key) override { return key != kHome; }
    bool AcceptChar(int, wchar_t c) override { return c != L'#'; }
    bool ValidateText(int, const std::wstring& text, bool&) override { return text.find(L'z') == std::wstring::npos; }
    std::vector<std::string> entered;
};

// One submitted string shows the outcome of all the vetoes. From "a#bz" the character check drops
// the hash mark and the text check drops the z, leaving "ab". With Home refused the caret stays at
// 2 and the c is appended; had Home worked, the result would be "cab" and not "abc".
TEST(EditWidgetKeys, TheGamesListenerNamesAreCalled) {
    ControlEnvironment env;
    GlyphFont font;
    GameListener listener;
    EditWidget field(5, &listener);
    field.SetFont(&font);
    field.Resize(10.0f, 10.0f, 200, 30);
    env.wm().AddWidget(&field);
    env.wm().SetFocus(&field);
    for (wchar_t c : std::wstring(L"a#bz")) env.wm().KeyChar(c);
    env.wm().KeyDown(kHome);  // refused: the caret stays at the end
    env.wm().KeyChar(L'c');
    env.wm().KeyDown(kEnter);
    EXPECT_EQ(listener.entered, std::vector<std::string>{"5:abc"});
    // The field is a local declared after the environment and is destroyed before it, so the
    // manager has to release it first.
    env.wm().RemoveAllWidgets(false, false);
}

TEST(EditWidgetKeys, WithoutAFontNothingHappens) {
    FieldScene scene;
    scene.field.SetFont(nullptr);
    scene.Apply({Type(L"abc"), Key(kHome), Char(kPaste)});
    EXPECT_EQ(scene.field.GetText(), L"");
    RecordingRenderer& r = *scene.env.renderer;
    // Drops what was logged before this point, so that the empty log checked below speaks for Draw
    // alone.
    r.Clear();
    Graphics g;
    scene.field.Draw(&g);
    EXPECT_TRUE(r.log.empty());
}

// The x values are written as the field's left edge plus a position inside the field. Taking off
// the 4 pixels of margin and dividing by 10 gives the place in the text. For a drag from 5 to 40
// that is 0.1 and 3.6, which go to the nearest gaps between characters, 0 and 4, and so select
// "foo_".
TEST(EditWidgetMouse, ClicksPlaceTheCaretAndDoubleClicksSelectAWord) {
    // The field is at (10, 10); text starts 4 pixels in, characters are 10 wide.
    struct Case {
        const char* what;
        std::function<void(WidgetManager&)> mouse;
        int cursor, anchor;
        std::wstring selected;
    } cases[] = {
        {"a click left of the middle of a character goes before it",
         [](WidgetManager& wm) {
             // The character at index 2 covers 24 to 34 inside the field, so 29 is its middle and
             // the caret still goes in front of it.
             wm.MouseDown(10 + 29, 15, 1);
             wm.MouseUp(10 + 29, 15, 1);
         },
         2, -1, L""},
        {"a double click inside the first word selects foo_bar",
         [](WidgetManager& wm) {
             // The button code 2 is a double click with the left button. Position 25 falls on the
             // character at index 2, and the selection runs over the underscore up to the space,
             // from 0 to 7.
             wm.MouseDown(10 + 25, 15, 2);
             wm.MouseUp(10 + 25, 15, 2);
         },
         7, 0, L"foo_bar"},
        {"a double click on the last word", [](WidgetManager& wm) { wm.MouseDown(10 + 95, 15, 2); }, 11, 8, L"baz"},
        {"a drag selects",
         [](WidgetManager& wm) {
             wm.MouseDown(10 + 5, 15, 1);
             wm.MouseMove(10 + 40, 15);
             wm.MouseUp(10 + 40, 15, 1);
         },
         4, 0, L"foo_"},
        {"a click without a drag leaves no selection",
         [](WidgetManager& wm) {
             wm.MouseDown(10 + 40, 15, 1);
             // Moves by one pixel downwards only. The caret position under the mouse stays 4, so
             // the anchor set by the press must not be left behind as an empty selection.
             wm.MouseMove(10 + 40, 16);
             wm.MouseUp(10 + 40, 16, 1);
         },
         4, -1, L""},
    };
    for (const Case& c : cases) {
        FieldScene scene;
        // Starts with the whole text selected, so the plain click must also clear an existing
        // selection to end with an anchor of -1.
        scene.field.SetText(L"foo_bar baz", true);
        c.mouse(scene.env.wm());
        EXPECT_EQ(scene.field.GetCursorPos(), c.cursor) << c.what;
        EXPECT_EQ(scene.field.GetAnchor(), c.anchor) << c.what;
        EXPECT_EQ(scene.field.GetSelectedText(), c.selected) << c.what;
    }
}

TEST(EditWidgetMouse, TheFieldShowsTheTextCursorWhileTheMouseIsOverIt) {
    FieldScene scene;
    scene.env.wm().MouseMove(20, 20);
    scene.env.wm().MouseMove(500, 500);
    EXPECT_EQ(scene.env.loggingCursors->set,
              (std::vector<int>{ICursorManager::kTextCursor, ICursorManager::kArrowCursor}));
}

// The limit of 42 is the field's width of 50 less 4 pixels of margin on either side. With ten
// characters typed the caret is at 10, and starting from character 6 puts it 40 pixels to the
// right, which fits; starting from 5 would put it at 50. At a width of 8 the margins leave no room
// at all, and the field stays at 0.
TEST(EditWidgetView, ScrollingKeepsTheCaretInView) {
    struct Case {
        const char* what;
        int width;
        std::wstring typed;
        int firstVisible;
    } cases[] = {
        {"short text in a wide field", 200, L"abcdefghij", 0},
        // 50 pixels: the caret stays less than 42 pixels (four characters) right of
        // the first visible character.
        {"a narrow field scrolls", 50, L"abcdefghij", 6},
        {"a field narrower than 9 pixels never scrolls", 8, L"abcdefghij", 0},
    };
    for (const Case& c : cases) {
        FieldScene scene;
        scene.field.Resize(10.0f, 10.0f, c.width, 30);
        scene.Apply({Type(c.typed)});
        EXPECT_EQ(scene.field.GetFirstVisible(), c.firstVisible) << c.what;
    }
    // Home brings the start back into view.
    FieldScene scene;
    scene.field.Resize(10.0f, 10.0f, 50, 30);
    // The typing first scrolls the field to character 6, as in the table above, so the check for 0
    // shows that Home really scrolled back.
    scene.Apply({Type(L"abcdefghij"), Key(kHome)});
    EXPECT_EQ(scene.field.GetFirstVisible(), 0);
}

// With a period of 2 the caret changes on every third step: it is still shown after steps 1 and 2,
// goes dark on step 3 and returns on step 6. The loop ends with the caret shown, so the hidden
// caret checked afterwards comes from the lost focus and not from the blinking.
TEST(EditWidgetView, CaretBlinksOnlyWithTheFocus) {
    FieldScene scene;
    scene.field.SetBlinkPeriod(2);
    EXPECT_TRUE(scene.field.IsCaretVisible());
    std::vector<bool> phases;
    for (int i = 0; i < 6; ++i) {
        scene.field.UpdateStep();
        phases.push_back(scene.field.IsCaretVisible());
    }
    EXPECT_EQ(phases, (std::vector<bool>{true, true, false, false, false, true}));
    scene.env.wm().SetFocus(nullptr);
    EXPECT_FALSE(scene.field.IsCaretVisible());
    // Six steps are one full blink cycle, which must not bring the caret back while the focus is
    // elsewhere.
    for (int i = 0; i < 6; ++i) scene.field.UpdateStep();
    EXPECT_FALSE(scene.field.IsCaretVisible());
}

// The expected numbers follow from the field's size of 200 x 30. The fills are given by their
// centre, 100,15. The text area is 200 less twice 4, or 192 wide. The selection covers three
// characters of 10 pixels from x = 4, and its 16 pixels of height are centred at (30 - 16) / 2 =
// 7.
TEST(EditWidgetView, DrawsBackgroundTextSelectionAndOutline) {
    FieldScene scene;
    scene.field.SetText(L"hey", true);  // all selected, caret at 3
    RecordingRenderer& r = *scene.env.renderer;
    r.Clear();
    // Forgets calls made before drawing, because the count of two below must cover this Draw only.
    scene.font.calls.clear();
    Graphics g;
    scene.field.Draw(&g);
    EXPECT_EQ(r.Calls("FillRectTransformed"),
              (std::vector<std::string>{"FillRectTransformed at=100,15 200x30 color=ffffffff",
                                        "FillRectTransformed at=100,15 200x30 color=ff000000"}));
    EXPECT_EQ(r.Calls("DrawRect"), std::vector<std::string>{"DrawRect 0 0 199 29 color=ff000000"});
    // The text twice: plainly, then in the selected colour inside the selection's clip.
    ASSERT_EQ(scene.font.calls.size(), 2u);
    EXPECT_EQ(scene.font.calls[0].color, Color(0, 0, 0));
    EXPECT_EQ(scene.font.calls[1].color, Color(255, 255, 255));
    EXPECT_EQ(scene.font.calls[1].y, 7.0f + 12.0f);  // (30 - 16) / 2 + ascent
    // The selection's clip, then the caller's clip back before the outline, so
    // that the outline and what is drawn after the field are not cut to it.
    EXPECT_EQ(r.Calls("SetClipRect"), (std::vector<std::string>{"SetClipRect 4 0 192 30", "SetClipRect 4 7 30 16",
                                                                 "SetClipRect 0 0 1024 768"}));
    // Gives the index of the first matching entry, or the log's size when there is none. A missing
    // clip entry would therefore fail the comparison below, but a missing outline would pass it;
    // the outline's presence is what the DrawRect check above proves.
    const auto at = [&r](const std::string& entry) {
        return std::find(r.log.begin(), r.log.end(), entry) - r.log.begin();
    };
    EXPECT_LT(at("SetClipRect 0 0 1024 768"), at("DrawRect 0 0 199 29 color=ff000000"));
}

}  // namespace
}  // namespace Kelm

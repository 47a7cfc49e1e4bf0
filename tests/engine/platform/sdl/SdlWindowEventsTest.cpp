/*
 * Feeds hand-built SDL events to the translator and compares the Windows-style messages that come
 * out, then checks the rules of the queue that takes them. One translator handles a list of events
 * in order and remembers held buttons and modifiers between them, so the order of a list matters.
 * Its results fall into queued messages and immediate ones, which are kept apart. Most comparisons
 * use (message, wParam) pairs, with the full queued messages at hand for lParam and the window.
 * The last test starts SDL's video subsystem, because desktop positions, window sizes and display
 * modes need a real window.
 */
#include "engine/platform/sdl/SdlWindowEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kelm {
namespace {

// SDL events built by hand: translation needs no SDL_Init.
SDL_Event KeyEvent(bool down, SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e;
    // SDL_Event is a union, so all its bytes are cleared; a field left unset, such as the window
    // id, then reads as zero whichever member is used.
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    // Taken from SDL's current key map, so that the symbol and the position belong to the same
    // key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    // The modifier state is the one after the event: Shift going down already carries KMOD_LSHIFT,
    // and Alt going up carries KMOD_NONE.
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event TextEvent(const char* utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds; the cleared last byte stays as the
    // terminator, and longer text is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// The two data values depend on the kind: x and y for a move, width and height for a size change.
SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event TypedEvent(Uint32 type) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y) {
    SDL_Event e = TypedEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event WheelEvent(float preciseY, int x, int y, bool flipped = false, float preciseX = 0) {
    SDL_Event e = TypedEvent(SDL_MOUSEWHEEL);
    e.wheel.preciseY = preciseY;
    e.wheel.preciseX = preciseX;
    // The whole-notch field drops the fraction, so 0.25 becomes 0 here. A delta of 30 for that
    // event can therefore only come from preciseY.
    e.wheel.y = static_cast<Sint32>(preciseY);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

// (message, wParam) pairs, easy to compare as a whole.
using Records = std::vector<std::pair<uint32_t, uint32_t>>;

Records Kinds(const std::vector<QueuedMessage>& messages) {
    Records out;
    for (const QueuedMessage& m : messages) out.emplace_back(m.message, m.wParam);
    return out;
}

// raw holds the same messages as queued, at the same indexes, with lParam and window kept.
// Immediate messages survive only as pairs.
struct Translation {
    Records queued, immediate;
    std::vector<QueuedMessage> raw;
};

// All events write into one TranslatedEvent, so the expected lists depend on Translate appending
// to it. The order within each list is kept, but not how queued and immediate messages
// interleaved. The translator belongs to the caller, and a second call continues with its state.
Translation Translate(SdlEventTranslator& translator, const std::vector<SDL_Event>& events) {
    TranslatedEvent out;
    for (const SDL_Event& e : events) translator.Translate(e, out);
    return {Kinds(out.queued), Kinds(out.immediate), out.queued};
}

TEST(SdlKeyTable, VirtualKeyCodes) {
    // The expected codes keep left and right modifiers apart, such as 160 and 161 for Shift.
    // Function keys run on without a gap from F1 at 112, so F13 is 112 + 12 = 124, although SDL's
    // own codes jump between F12 and F13. The modifier matters for the keypad rows, where the same
    // key gives 96 with Num Lock and 45 without.
    struct Row {
        SDL_Keycode sym;
        uint16_t mod;
        int vk;
    } rows[] = {
        {SDLK_a, 0, 65}, {SDLK_z, 0, 90}, {SDLK_0, 0, 48}, {SDLK_9, 0, 57},
        {SDLK_F1, 0, 112}, {SDLK_F10, 0, 121}, {SDLK_F12, 0, 123}, {SDLK_F13, 0, 124}, {SDLK_F24, 0, 135},
        {SDLK_LEFT, 0, 37}, {SDLK_UP, 0, 38}, {SDLK_RIGHT, 0, 39}, {SDLK_DOWN, 0, 40},
        {SDLK_PAGEUP, 0, 33}, {SDLK_PAGEDOWN, 0, 34}, {SDLK_END, 0, 35}, {SDLK_HOME, 0, 36},
        {SDLK_INSERT, 0, 45}, {SDLK_DELETE, 0, 46}, {SDLK_BACKSPACE, 0, 8}, {SDLK_TAB, 0, 9},
        {SDLK_RETURN, 0, 13}, {SDLK_ESCAPE, 0, 27}, {SDLK_SPACE, 0, 32}, {SDLK_PAUSE, 0, 19},
        {SDLK_CAPSLOCK, 0, 20}, {SDLK_PRINTSCREEN, 0, 44}, {SDLK_NUMLOCKCLEAR, 0, 144}, {SDLK_SCROLLLOCK, 0, 145},
        {SDLK_LGUI, 0, 91}, {SDLK_RGUI, 0, 92}, {SDLK_APPLICATION, 0, 93},
        {SDLK_LSHIFT, 0, 160}, {SDLK_RSHIFT, 0, 161}, {SDLK_LCTRL, 0, 162}, {SDLK_RCTRL, 0, 163},
        {SDLK_LALT, 0, 164}, {SDLK_RALT, 0, 165},
        {SDLK_SEMICOLON, 0, 186}, {SDLK_EQUALS, 0, 187}, {SDLK_COMMA, 0, 188}, {SDLK_MINUS, 0, 189},
        {SDLK_PERIOD, 0, 190}, {SDLK_SLASH, 0, 191}, {SDLK_BACKQUOTE, 0, 192}, {SDLK_LEFTBRACKET, 0, 219},
        {SDLK_BACKSLASH, 0, 220}, {SDLK_RIGHTBRACKET, 0, 221}, {SDLK_QUOTE, 0, 222}, {SDLK_LESS, 0, 226},
        // Keypad: digits with Num Lock, the navigation block without.
        {SDLK_KP_0, KMOD_NUM, 96}, {SDLK_KP_5, KMOD_NUM, 101}, {SDLK_KP_9, KMOD_NUM, 105},
        {SDLK_KP_PERIOD, KMOD_NUM, 110}, {SDLK_KP_0, 0, 45}, {SDLK_KP_1, 0, 35}, {SDLK_KP_2, 0, 40},
        {SDLK_KP_5, 0, 12}, {SDLK_KP_8, 0, 38}, {SDLK_KP_9, 0, 33}, {SDLK_KP_PERIOD, 0, 46},
        {SDLK_KP_MULTIPLY, 0, 106}, {SDLK_KP_PLUS, 0, 107}, {SDLK_KP_MINUS, 0, 109}, {SDLK_KP_DIVIDE, 0, 111},
        {SDLK_KP_ENTER, 0, 13},
        {SDLK_MUTE, 0, 173}, {SDLK_VOLUMEDOWN, 0, 174}, {SDLK_VOLUMEUP, 0, 175}, {SDLK_AUDIOPLAY, 0, 179},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(SDL_GetKeyName(r.sym));
        EXPECT_EQ(SdlKeyToVirtualKey(r.sym, SDL_GetScancodeFromKey(r.sym), r.mod), r.vk);
    }
    // A national key (German u-umlaut at the US '[' position) is found by position.
    EXPECT_EQ(SdlKeyToVirtualKey(0xFC, SDL_SCANCODE_LEFTBRACKET, 0), 219);
    // Unknown key at an unknown position: no code.
    EXPECT_EQ(SdlKeyToVirtualKey(0x40000400, SDL_SCANCODE_UNKNOWN, 0), 0);

    // Key messages carry the generic modifier codes.
    const int generic[][2] = {{160, 16}, {161, 16}, {162, 17}, {163, 17}, {164, 18}, {165, 18}, {65, 65}, {13, 13}};
    // Both sides of a modifier merge into one code, 160 and 161 into 16, while other keys such as
    // 65 pass through unchanged.
    for (const auto& g : generic) EXPECT_EQ(MessageVirtualKey(g[0]), g[1]) << g[0];
}

TEST(SdlEventTranslator, KeyDownComesBeforeItsCharacter) {
    SdlEventTranslator t;
    const Translation r = Translate(t, {KeyEvent(true, SDLK_a), TextEvent("a"), KeyEvent(false, SDLK_a),
                                  KeyEvent(true, SDLK_LSHIFT, KMOD_LSHIFT), KeyEvent(true, SDLK_a, KMOD_LSHIFT),
                                  TextEvent("A"), KeyEvent(true, SDLK_a, KMOD_LSHIFT, true), TextEvent("A")});
    // Each WM_CHAR here stems from a text event, as a plain letter's key-down makes none. Shift
    // arrives as the merged code 16, not as 160.
    EXPECT_EQ(r.queued, (Records{{WM_KEYDOWN, 65}, {WM_CHAR, 'a'}, {WM_KEYUP, 65}, {WM_KEYDOWN, 16},
                                 {WM_KEYDOWN, 65}, {WM_CHAR, 'A'}, {WM_KEYDOWN, 65}, {WM_CHAR, 'A'}}));
    EXPECT_TRUE(r.immediate.empty());
    // Key-message lParam: repeat count 1; the up and the repeat show the previous state.
    EXPECT_EQ(r.raw[0].lParam, 1u);
    // Bit 31 marks the release and bit 30 says the key was down before; with the repeat count of 1
    // that makes 0xC0000001.
    EXPECT_EQ(r.raw[2].lParam, 0xC0000001u);
    // The repeated key-down was down before but is no release, so only bit 30 joins the count.
    EXPECT_EQ(r.raw[6].lParam, 0x40000001u);
}

TEST(SdlEventTranslator, ControlCharacters) {
    // A Ctrl character is the letter's code minus 64: C is 67 - 64 = 3 and V is 86 - 64 = 22.
    // Ctrl+A gets none, so a letter added to the translator's set needs its own row here.
    struct Row {
        SDL_Keycode sym;
        uint16_t mod;
        Records queued;
    } rows[] = {
        {SDLK_c, KMOD_LCTRL, {{WM_KEYDOWN, 67}, {WM_CHAR, 3}}},
        {SDLK_v, KMOD_RCTRL, {{WM_KEYDOWN, 86}, {WM_CHAR, 22}}},
        {SDLK_x, KMOD_LCTRL | KMOD_LSHIFT, {{WM_KEYDOWN, 88}, {WM_CHAR, 24}}},
        {SDLK_z, KMOD_LCTRL, {{WM_KEYDOWN, 90}, {WM_CHAR, 26}}},
        {SDLK_BACKSPACE, 0, {{WM_KEYDOWN, 8}, {WM_CHAR, 8}}},
        {SDLK_TAB, KMOD_LSHIFT, {{WM_KEYDOWN, 9}, {WM_CHAR, 9}}},
        {SDLK_RETURN, 0, {{WM_KEYDOWN, 13}, {WM_CHAR, 13}}},
        {SDLK_KP_ENTER, 0, {{WM_KEYDOWN, 13}, {WM_CHAR, 13}}},
        {SDLK_ESCAPE, 0, {{WM_KEYDOWN, 27}, {WM_CHAR, 27}}},
        // A plain letter's character comes from SDL's text event, not from here.
        {SDLK_c, 0, {{WM_KEYDOWN, 67}}},
        {SDLK_a, KMOD_LCTRL, {{WM_KEYDOWN, 65}}},
        // Ctrl+Alt is AltGr: an ordinary key, no control character.
        {SDLK_c, KMOD_LCTRL | KMOD_LALT, {{WM_KEYDOWN, 67}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(r.sym) << " mod " << r.mod);
        // Each row gets a new translator, so that no modifier held in one row reaches the next.
        SdlEventTranslator t;
        // No text event is sent, so any character in the result was made from the key-down alone.
        const Translation result = Translate(t, {KeyEvent(true, r.sym, r.mod)});
        EXPECT_EQ(result.queued, r.queued);
        EXPECT_TRUE(result.immediate.empty());
        // Auto-repeat repeats the character too; the key-up makes none.
        const Translation repeat = Translate(t, {KeyEvent(true, r.sym, r.mod, true), KeyEvent(false, r.sym, r.mod)});
        Records expected = r.queued;
        // The key-up repeats the virtual key of the row's first record. For Ctrl+C the whole list
        // is key-down 67, character 3, key-up 67.
        expected.emplace_back(WM_KEYUP, r.queued[0].second);
        EXPECT_EQ(repeat.queued, expected);
    }
}

TEST(SdlEventTranslator, AltMakesSystemKeys) {
    SdlEventTranslator t;
    const Translation r = Translate(t, {KeyEvent(true, SDLK_LALT, KMOD_LALT), KeyEvent(true, SDLK_RETURN, KMOD_LALT),
                                  KeyEvent(false, SDLK_RETURN, KMOD_LALT), KeyEvent(true, SDLK_r, KMOD_LALT),
                                  TextEvent("r"), KeyEvent(false, SDLK_LALT, KMOD_NONE),
                                  KeyEvent(true, SDLK_F10), KeyEvent(true, SDLK_e, KMOD_LCTRL | KMOD_RALT),
                                  TextEvent("\xE2\x82\xAC")});
    // F10 is a system key even without Alt, and releasing Alt is still a system key-up although
    // the modifier state is already empty. Ctrl with the right Alt counts as AltGr: E stays an
    // ordinary key-down, and the euro sign arrives as a normal queued character.
    EXPECT_EQ(r.queued, (Records{{WM_SYSKEYDOWN, 18}, {WM_SYSKEYDOWN, 13}, {WM_SYSKEYUP, 13}, {WM_SYSKEYDOWN, 82},
                                 {WM_SYSKEYUP, 18}, {WM_SYSKEYDOWN, 121}, {WM_KEYDOWN, 69}, {WM_CHAR, 0x20AC}}));
    // The Alt characters are handled at once by the window procedure; Enter and R are swallowed.
    EXPECT_EQ(r.immediate, (Records{{WM_SYSCHAR, 13}, {WM_SYSCHAR, 'r'}}));
    // R is swallowed in both cases, since Shift or Caps Lock changes the character but not the
    // key. Other characters, such as 'a' and 27, are not swallowed.
    EXPECT_TRUE(IsSwallowedSysChar(13));
    EXPECT_TRUE(IsSwallowedSysChar('r'));
    EXPECT_TRUE(IsSwallowedSysChar('R'));
    EXPECT_FALSE(IsSwallowedSysChar('a'));
    EXPECT_FALSE(IsSwallowedSysChar(27));
    // The Alt context bit on system key messages.
    EXPECT_EQ(r.raw[1].lParam & (1u << 29), 1u << 29);
}

TEST(SdlEventTranslator, TextBecomesUtf16Characters) {
    SdlEventTranslator t;
    // a, e-acute, euro sign, and one character outside the BMP (a surrogate pair).
    const Translation r = Translate(t, {TextEvent("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")});
    // Four characters give five records, because U+1F600 does not fit in 16 bits. Less 0x10000 it
    // is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    EXPECT_EQ(r.queued, (Records{{WM_CHAR, 0x61}, {WM_CHAR, 0xE9}, {WM_CHAR, 0x20AC}, {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}));
}

TEST(SdlEventTranslator, MouseMessagesPackTheWindowsWay) {
    SdlEventTranslator t;
    SDL_Event move = TypedEvent(SDL_MOUSEMOTION);
    move.motion.x = -5;
    move.motion.y = 700;
    // The left button is known to be down only from this motion state, as no button-down for it is
    // sent. The translator has to take it over for the next message to show it.
    move.motion.state = SDL_BUTTON_LMASK;
    const Translation r = Translate(t, {KeyEvent(true, SDLK_LCTRL, KMOD_LCTRL), move, ButtonEvent(true, SDL_BUTTON_RIGHT, 10, 20),
                                  ButtonEvent(false, SDL_BUTTON_LEFT, 11, 21), ButtonEvent(true, SDL_BUTTON_MIDDLE, 1, 2),
                                  ButtonEvent(true, SDL_BUTTON_X1, 1, 2)});
    // A button's own flag is already set in its down message and already gone in its up message.
    // MK_CONTROL comes from the earlier key event, since mouse events carry no modifiers. Six
    // events give five records: the X1 button makes none.
    EXPECT_EQ(r.queued, (Records{{WM_KEYDOWN, 17},
                                 {WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL},
                                 {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_CONTROL},
                                 {WM_LBUTTONUP, MK_RBUTTON | MK_CONTROL},
                                 {WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON | MK_CONTROL}}));
    // The halves must be read as signed, because a point left of or above the window is negative;
    // unsigned, -5 would read as 65531.
    EXPECT_EQ(LowWordSigned(r.raw[1].lParam), -5);
    EXPECT_EQ(HighWordSigned(r.raw[1].lParam), 700);
    // The y value 700 is 0x02BC in the high word, and -5 is 0xFFFB in the low word.
    EXPECT_EQ(r.raw[1].lParam, 0x02BCFFFBu);
    EXPECT_EQ(r.raw[2].lParam, PackWords(10, 20));
}

TEST(SdlEventTranslator, WheelIn120thsOfANotch) {
    // The delta is the precise amount times 120: 0.25 gives 30. A flipped wheel reverses the sign,
    // 0.001 gives 0.12 and so no message, and 400 would give 48000, which is held to 32767, the
    // most a signed 16-bit word can carry.
    struct Row {
        float precise;
        bool flipped;
        int delta;  // 0: no record
    } rows[] = {{2.0f, false, 240}, {-1.0f, false, -120}, {0.25f, false, 30}, {1.0f, true, -120},
                {0.001f, false, 0}, {400.0f, false, 32767}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.precise);
        SdlEventTranslator t;
        const Translation result = Translate(t, {WheelEvent(r.precise, 30, 40, r.flipped)});
        if (r.delta == 0) {
            EXPECT_TRUE(result.queued.empty());
            continue;
        }
        // Stops the test here if the count is wrong, since the lines below index the first record.
        ASSERT_EQ(result.queued.size(), 1u);
        EXPECT_EQ(result.queued[0].first, WM_MOUSEWHEEL);
        // The delta sits in the high word of wParam; the low word is left for key and button
        // flags.
        EXPECT_EQ(HighWordSigned(result.queued[0].second), r.delta);
        // Without a window the desktop point is the window point.
        EXPECT_EQ(result.raw[0].lParam, PackWords(30, 40));
    }
    SdlEventTranslator t;
    EXPECT_TRUE(Translate(t, {WheelEvent(0, 1, 1, false, 1.0f)}).queued.empty());  // horizontal only
}

TEST(SdlEventTranslator, WindowEventsAndQuit) {
    SdlEventTranslator t;
    // Only a recognisable address, which this test compares but does not read through. The events
    // have window id 0, so their messages have to fall back to the main window.
    SDL_Window* fakeMain = reinterpret_cast<SDL_Window*>(0x1000);
    t.SetMainWindow(fakeMain);
    // Only this exact event type counts as the timer, and its user code becomes the wParam. The
    // plain SDL_USEREVENT in the list therefore yields nothing.
    const Uint32 timerType = SDL_USEREVENT + 3;
    t.SetTimerEventType(timerType);
    SDL_Event timer = TypedEvent(timerType);
    timer.user.code = 100;
    const Translation r = Translate(t, {WindowEvent(SDL_WINDOWEVENT_MOVED, 40, -10), WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768),
                                  WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
                                  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                                  WindowEvent(SDL_WINDOWEVENT_ENTER), WindowEvent(SDL_WINDOWEVENT_EXPOSED), timer,
                                  TypedEvent(SDL_USEREVENT), WindowEvent(SDL_WINDOWEVENT_CLOSE), TypedEvent(SDL_QUIT)});
    // Enter and exposed leave no record either. Both the window close and the quit become WM_CLOSE
    // here, as dropping the second one is the queue's job.
    EXPECT_EQ(r.queued, (Records{{WM_MOVE, 0}, {WM_SIZE, SIZE_RESTORED}, {WM_SIZE, SIZE_MINIMIZED}, {WM_SIZE, SIZE_RESTORED},
                                 {WM_TIMER, 100}, {WM_CLOSE, 0}, {WM_CLOSE, 0}}));
    // Losing focus gives two messages, deactivation first, while gaining it gives one.
    EXPECT_EQ(r.immediate, (Records{{WM_ACTIVATEAPP, 0}, {WM_KILLFOCUS, 0}, {WM_ACTIVATEAPP, 1}}));
    EXPECT_EQ(r.raw[0].lParam, PackWords(40, -10));
    EXPECT_EQ(r.raw[1].lParam, PackWords(1024, 768));
    for (const QueuedMessage& m : r.raw) EXPECT_EQ(m.window, fakeMain);
}

TEST(MessageQueue, CloseAndTimerRules) {
    auto msg = [](uint32_t message, uint32_t wParam = 0) {
        QueuedMessage m;
        m.message = message;
        m.wParam = wParam;
        return m;
    };
    // Queue returns whether the message was taken, so a false below means it was dropped.
    MessageQueue queue;
    // Consecutive timers collapse; a timer after something else is kept.
    EXPECT_TRUE(queue.Queue(msg(WM_TIMER, 100)));
    EXPECT_FALSE(queue.Queue(msg(WM_TIMER, 100)));
    EXPECT_TRUE(queue.Queue(msg(WM_KEYDOWN, 65)));
    // Only the newest entry is compared: an equal timer is still waiting further ahead, but the
    // key-down between them lets this one in.
    EXPECT_TRUE(queue.Queue(msg(WM_TIMER, 100)));
    // After a close nothing more is queued until the queue is drained.
    EXPECT_TRUE(queue.Queue(msg(WM_CLOSE)));
    EXPECT_FALSE(queue.Queue(msg(WM_CLOSE)));
    EXPECT_FALSE(queue.Queue(msg(WM_KEYDOWN, 66)));
    EXPECT_FALSE(queue.Queue(msg(WM_TIMER, 100)));
    // Of the eight messages offered, four were taken: timer, key, timer and close.
    EXPECT_EQ(queue.Size(), 4u);

    Records drained;
    QueuedMessage m;
    while (queue.Pop(m)) drained.emplace_back(m.message, m.wParam);
    EXPECT_EQ(drained, (Records{{WM_TIMER, 100}, {WM_KEYDOWN, 65}, {WM_TIMER, 100}, {WM_CLOSE, 0}}));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.Pop(m));
    // Draining the queue lifts the block set by the close, so the same key-down that was refused
    // above is accepted now.
    EXPECT_TRUE(queue.Queue(msg(WM_KEYDOWN, 66)));

    // The last window's close arrives from SDL twice (window close, then quit):
    // one record.
    MessageQueue fromSdl;
    SdlEventTranslator t;
    TranslatedEvent out;
    t.Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE), out);
    t.Translate(TypedEvent(SDL_QUIT), out);
    // The translator delivers two closes, and the queue refuses the second because the first is
    // still waiting.
    for (const QueuedMessage& q : out.queued) fromSdl.Queue(q);
    EXPECT_EQ(fromSdl.Size(), 1u);
}

// With a real (offscreen) video subsystem: the window's size kinds, the wheel's
// desktop point and display changes.
TEST(SdlEventTranslator, WithAWindow) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 100, 50, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SetWindowPosition(window, 100, 50);
    int left = 0, top = 0;
    // The position is read back instead of assumed, as a video driver need not place the window
    // where it was asked to.
    SDL_GetWindowPosition(window, &left, &top);

    SdlEventTranslator t;
    t.SetMainWindow(window);
    SDL_Event wheel = WheelEvent(1.0f, 30, 40);
    // The window id lets the translator find the real window, whose origin it needs for the
    // wheel's desktop point.
    wheel.wheel.windowID = SDL_GetWindowID(window);
    // This event carries no size, so the 320 by 240 expected below has to be asked of the window
    // itself.
    SDL_Event restored = WindowEvent(SDL_WINDOWEVENT_RESTORED);
    restored.window.windowID = SDL_GetWindowID(window);
    SDL_Event display = TypedEvent(SDL_DISPLAYEVENT);
    display.display.event = SDL_DISPLAYEVENT_CONNECTED;
    const Translation r = Translate(t, {wheel, restored, display});

    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    // One notch with no key or button held packs as low word 0 and high word 120. The display
    // change carries the colour depth in wParam and the desktop size in lParam.
    EXPECT_EQ(r.queued, (Records{{WM_MOUSEWHEEL, PackWords(0, 120)}, {WM_SIZE, SIZE_RESTORED},
                                 {WM_DISPLAYCHANGE, static_cast<uint32_t>(SDL_BITSPERPIXEL(mode.format))}}));
    // The wheel point is relative to the window and the message wants desktop coordinates: with
    // the window at 100, 50 the point 30, 40 becomes 130, 90.
    EXPECT_EQ(r.raw[0].lParam, PackWords(30 + left, 40 + top));
    EXPECT_EQ(r.raw[0].window, window);
    EXPECT_EQ(r.raw[1].lParam, PackWords(320, 240));
    EXPECT_EQ(r.raw[2].lParam, PackWords(mode.w, mode.h));

    // The window is destroyed while the video subsystem that owns it is still running.
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
}  // namespace Kelm

/*
 * Turns SDL events into the numbered window messages the engine handles.
 * SdlEventTranslator::Translate picks a handler by event type, and each handler appends records to
 * one of the two lists in TranslatedEvent: those meant for a MessageQueue and those to be acted on
 * at once. Keys pass through a keycode table first, with the key's position on a US keyboard as
 * the fallback. Key events leave the modifier state and mouse events the button mask behind in the
 * translator, and later text, mouse and wheel records read them, so events must be translated in
 * the order SDL delivers them.
 */
#include "engine/platform/sdl/SdlWindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/TextUtils.h"

namespace Kelm {

// Sections: packing - queue - key table - translator.

uint32_t PackWords(int low, int high) {
    // The casts to uint16_t keep a negative low value from spilling ones into the high word:
    // PackWords(-1, 5) is 0x0005FFFF. Values outside 16 bits lose their upper bits.
    return static_cast<uint32_t>(static_cast<uint16_t>(low)) | (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
}

// The step through int16_t brings the sign back: 0xFFFF in the low word reads as -1, not 65535.
int LowWordSigned(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu)); }

int HighWordSigned(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value >> 16)); }

// Only the last record needs checking. Nothing is appended behind a close, so a waiting close is
// by necessity the last one.
bool MessageQueue::Queue(const QueuedMessage& message) {
    if (!mMessages.empty()) {
        const uint32_t last = mMessages.back().message;
        if (last == WM_CLOSE) return false;
        // The waiting timer record stays and the new one is dropped, whatever its id. Only
        // neighbours collapse: timer, mouse move, timer keeps all three.
        if (last == WM_TIMER && message.message == WM_TIMER) return false;
    }
    mMessages.push_back(message);
    return true;
}

// On an empty queue out is left as it was, so the caller must look at the result before using it.
bool MessageQueue::Pop(QueuedMessage& out) {
    if (mMessages.empty()) return false;
    out = mMessages.front();
    mMessages.pop_front();
    return true;
}

namespace {

// Virtual-key codes the table needs by name.
enum : int {
    // The values are the Windows ones and must not be renumbered: the range arithmetic below
    // counts on VK_NUMPAD0, VK_F1 and VK_F13 each starting an unbroken run. Letters and digits
    // have no names here because their codes equal the characters 'A' to 'Z' and '0' to '9'.
    VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35,
    VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_SELECT = 41, VK_EXECUTE = 43,
    VK_SNAPSHOT = 44, VK_INSERT = 45, VK_DELETE = 46, VK_HELP = 47, VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93,
    VK_SLEEP = 95, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107, VK_SEPARATOR = 108, VK_SUBTRACT = 109,
    VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F10 = 121, VK_F13 = 124, VK_NUMLOCK = 144,
    VK_SCROLL = 145, VK_LSHIFT = 160, VK_RSHIFT = 161, VK_LCONTROL = 162, VK_RCONTROL = 163, VK_LMENU = 164,
    VK_RMENU = 165, VK_BROWSER_BACK = 166, VK_BROWSER_FORWARD = 167, VK_BROWSER_REFRESH = 168,
    VK_BROWSER_STOP = 169, VK_BROWSER_SEARCH = 170, VK_BROWSER_FAVORITES = 171, VK_BROWSER_HOME = 172,
    VK_VOLUME_MUTE = 173, VK_VOLUME_DOWN = 174, VK_VOLUME_UP = 175, VK_MEDIA_NEXT_TRACK = 176,
    VK_MEDIA_PREV_TRACK = 177, VK_MEDIA_STOP = 178, VK_MEDIA_PLAY_PAUSE = 179, VK_LAUNCH_MAIL = 180,
    VK_LAUNCH_APP2 = 183, VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221,
    VK_OEM_7 = 222, VK_OEM_102 = 226, VK_CRSEL = 247, VK_OEM_CLEAR = 254,
};

// Ranges that run in step in both numberings are shifted by arithmetic, the rest goes through the
// switch. A result of 0 means the keycode is unknown here and makes SdlKeyToVirtualKey try the
// key's position instead.
int KeycodeToVirtualKey(int32_t keycode, bool numLock) {
    // SDL names letter keys by the lower-case character, Windows by the upper-case one: SDLK_d is
    // 100, so the result is 65 + 3 = 68, 'D'.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return keycode;  // '0'..'9' are 48..57 in both
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK_F1 + (keycode - SDLK_F1);
    // A range of its own, because SDL's codes for F13 and up do not follow directly on F12, while
    // the Windows codes run on from 112 to 135. F14 gives 124 + 1 = 125.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return VK_F13 + (keycode - SDLK_F13);
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) {
        // Without Num Lock the keypad is the navigation block.
        static const int kNavigation[9] = {VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                                           VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
        // Keypad 7 has index 6: with Num Lock it gives 96 + 1 + 6 = 103, without it the seventh
        // entry, VK_HOME. Keypad 0 is handled in the switch, since SDL numbers it after 9.
        const int index = keycode - SDLK_KP_1;
        return numLock ? VK_NUMPAD0 + 1 + index : kNavigation[index];
    }
    switch (keycode) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_CLEAR: return VK_CLEAR;
        case SDLK_RETURN: return VK_RETURN;
        case SDLK_RETURN2: return VK_RETURN;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_SELECT: return VK_SELECT;
        case SDLK_EXECUTE: return VK_EXECUTE;
        case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_HELP: return VK_HELP;
        case SDLK_LGUI: return VK_LWIN;
        case SDLK_RGUI: return VK_RWIN;
        case SDLK_APPLICATION: return VK_APPS;
        // Not Alt, despite the similar name: VK_MENU is the Windows name for Alt, which is reached
        // through SDLK_LALT and SDLK_RALT below.
        case SDLK_MENU: return VK_APPS;
        case SDLK_SLEEP: return VK_SLEEP;
        case SDLK_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
        case SDLK_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
        // Unlike SDLK_KP_PERIOD above, this key ignores Num Lock.
        case SDLK_KP_DECIMAL: return VK_DECIMAL;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_KP_COMMA: return VK_SEPARATOR;
        case SDLK_KP_CLEAR: return VK_CLEAR;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCROLL;
        case SDLK_LSHIFT: return VK_LSHIFT;
        case SDLK_RSHIFT: return VK_RSHIFT;
        case SDLK_LCTRL: return VK_LCONTROL;
        case SDLK_RCTRL: return VK_RCONTROL;
        case SDLK_LALT: return VK_LMENU;
        case SDLK_RALT: return VK_RMENU;
        case SDLK_AC_BACK: return VK_BROWSER_BACK;
        case SDLK_AC_FORWARD: return VK_BROWSER_FORWARD;
        case SDLK_AC_REFRESH: return VK_BROWSER_REFRESH;
        case SDLK_AC_STOP: return VK_BROWSER_STOP;
        case SDLK_AC_SEARCH: return VK_BROWSER_SEARCH;
        case SDLK_AC_BOOKMARKS: return VK_BROWSER_FAVORITES;
        case SDLK_AC_HOME: return VK_BROWSER_HOME;
        case SDLK_MUTE: return VK_VOLUME_MUTE;
        case SDLK_AUDIOMUTE: return VK_VOLUME_MUTE;
        case SDLK_VOLUMEDOWN: return VK_VOLUME_DOWN;
        case SDLK_VOLUMEUP: return VK_VOLUME_UP;
        case SDLK_AUDIONEXT: return VK_MEDIA_NEXT_TRACK;
        case SDLK_AUDIOPREV: return VK_MEDIA_PREV_TRACK;
        case SDLK_AUDIOSTOP: return VK_MEDIA_STOP;
        case SDLK_AUDIOPLAY: return VK_MEDIA_PLAY_PAUSE;
        case SDLK_MAIL: return VK_LAUNCH_MAIL;
        case SDLK_CALCULATOR: return VK_LAUNCH_APP2;
        case SDLK_CRSEL: return VK_CRSEL;
        case SDLK_CLEARAGAIN: return VK_OEM_CLEAR;
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_EQUALS: return VK_OEM_PLUS;
        // For layouts where plus is typed without Shift and so is the key's own keycode. It shares
        // the code of the equals key on a US layout.
        case SDLK_PLUS: return VK_OEM_PLUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
        case SDLK_LESS: return VK_OEM_102;
        default: return 0;
    }
}

// The key a US layout has at a position; 0 for positions that hold no
// character key (those are found by keycode).
int32_t UsKeycodeAt(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return SDLK_a + (scancode - SDL_SCANCODE_A);
    // The digits 1 to 9 are a range without 0, because SDL's scancodes place 0 after 9 while its
    // keycodes place it before 1.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return SDLK_1 + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
        case SDL_SCANCODE_0: return SDLK_0;
        case SDL_SCANCODE_MINUS: return SDLK_MINUS;
        case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
        case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
        case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
        case SDL_SCANCODE_NONUSHASH: return SDLK_BACKSLASH;
        case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
        case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
        case SDL_SCANCODE_COMMA: return SDLK_COMMA;
        case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
        case SDL_SCANCODE_SLASH: return SDLK_SLASH;
        // The extra key beside the left Shift on ISO keyboards. A US layout has no such key, so
        // SDLK_LESS stands in and leads the table to VK_OEM_102.
        case SDL_SCANCODE_NONUSBACKSLASH: return SDLK_LESS;
        default: return 0;
    }
}

// Accepts the left and right codes that the table returns as well as the generic code that
// messages carry.
bool IsAltCode(int virtualKey) { return virtualKey == VK_LMENU || virtualKey == VK_RMENU || virtualKey == VK_MENU; }

// The key messages' lParam: repeat count 1, Alt context (bit 29), previous key
// state (bit 30) and transition (bit 31).
uint32_t KeyLParam(bool up, bool repeat, bool altContext) {
    // A first press gives 1, an auto-repeat 0x40000001 and a release 0xC0000001; Alt adds
    // 0x20000000. A release also sets bit 30, since the key was down before it.
    uint32_t value = 1;
    if (altContext) value |= 1u << 29;
    if (up || repeat) value |= 1u << 30;
    if (up) value |= 1u << 31;
    return value;
}

// The time and point fields keep their defaults of zero.
QueuedMessage MakeMessage(SDL_Window* window, uint32_t message, uint32_t wParam, uint32_t lParam) {
    QueuedMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// The character records Windows' key translation made for keys that SDL sends
// no text for; 0 for none.
uint32_t ControlCharacterFor(int virtualKey, bool ctrl) {
    // These four give their character with or without Ctrl, so this switch comes before the test
    // of ctrl.
    switch (virtualKey) {
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_RETURN: return 13;
        case VK_ESCAPE: return 27;
        default: break;
    }
    if (!ctrl) return 0;
    // Each value is the letter's place in the alphabet, as in ASCII: V is the 22nd letter. Other
    // Ctrl combinations give no character record.
    switch (virtualKey) {
        case 'C': return 3;
        case 'V': return 22;
        case 'X': return 24;
        case 'Z': return 26;
        default: return 0;
    }
}

}  // namespace

int SdlKeyToVirtualKey(int32_t keycode, int scancode, uint16_t modifiers) {
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    // The keycode goes first so that the user's layout decides: the key at the US Q position on a
    // French keyboard gives 'A'. Only a keycode the table lacks falls through to the position: the
    // French key for é at the 2 position has keycode 233, becomes SDLK_2 and gives 50.
    if (const int vk = KeycodeToVirtualKey(keycode, numLock)) return vk;
    const int32_t usKeycode = UsKeycodeAt(scancode);
    return usKeycode ? KeycodeToVirtualKey(usKeycode, numLock) : 0;
}

int MessageVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU: case VK_RMENU: return VK_MENU;
        default: return virtualKey;
    }
}

// These are characters, not virtual keys, so R is tested in both cases. The 13 is what
// ControlCharacterFor makes for Enter.
bool IsSwallowedSysChar(uint32_t character) { return character == 13 || character == 'r' || character == 'R'; }

SDL_Window* SdlEventTranslator::WindowFor(uint32_t windowId) const {
    // Without a video subsystem (pure translation) there are no windows to find.
    if (windowId != 0 && SDL_WasInit(SDL_INIT_VIDEO))
        if (SDL_Window* window = SDL_GetWindowFromID(windowId)) return window;
    // Reached for id 0, without video, and for an id SDL no longer knows, such as that of a
    // destroyed window. The result is null when no main window was set, so callers test it before
    // asking SDL about the window.
    return mMainWindow;
}

// Shift and Ctrl come from the last key event, as mouse events carry no modifiers. All flags lie
// in the low 16 bits, which lets the wheel message put its distance in the high word.
uint32_t SdlEventTranslator::MouseFlags() const {
    uint32_t flags = 0;
    if (mButtons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (mButtons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (mButtons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (mButtons & SDL_BUTTON_X1MASK) flags |= MK_XBUTTON1;
    if (mButtons & SDL_BUTTON_X2MASK) flags |= MK_XBUTTON2;
    if (mModifiers & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mModifiers & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

void SdlEventTranslator::Translate(const SDL_Event& event, TranslatedEvent& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(event, out);
            return;
        case SDL_TEXTINPUT:
            TranslateText(event, out);
            return;
        case SDL_MOUSEMOTION:
            // Motion events report the whole button mask, so the stored one is replaced here
            // rather than adjusted.
            mButtons = event.motion.state;
            out.queued.push_back(MakeMessage(WindowFor(event.motion.windowID), WM_MOUSEMOVE, MouseFlags(),
                                             PackWords(event.motion.x, event.motion.y)));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // The mask changes before the message is built: a left button-down already carries
            // MK_LBUTTON, and its button-up no longer does. Side buttons are recorded too,
            // although they return below without a message, so that later mouse messages show
            // MK_XBUTTON1 or MK_XBUTTON2.
            if (down) mButtons |= SDL_BUTTON(event.button.button);
            else mButtons &= ~SDL_BUTTON(event.button.button);
            // The window asks for no double clicks: a quick second click is
            // another button-down.
            uint32_t message = 0;
            switch (event.button.button) {
                case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
                case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
                case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
                default: return;  // side buttons were never queued
            }
            out.queued.push_back(MakeMessage(WindowFor(event.button.windowID), message, MouseFlags(),
                                             PackWords(event.button.x, event.button.y)));
            return;
        }
        case SDL_MOUSEWHEEL: {
            float notches = event.wheel.preciseY;
            // With a flipped direction SDL reports the opposite sign, and negating it gives the
            // usual meaning back.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // Fine-grained wheels send parts of a notch: half a notch becomes 60.
            const long delta = std::lround(static_cast<double>(notches) * WHEEL_DELTA);
            if (delta == 0) return;  // horizontal only, or too small to count
            // The distance travels as a signed 16-bit word. Without the limit, 300 notches would
            // be 36000 and read back as -29536, a turn the other way.
            const int clamped = static_cast<int>(std::clamp(delta, -32768L, 32767L));
            SDL_Window* window = WindowFor(event.wheel.windowID);
            // The wheel message carries the cursor in desktop coordinates.
            int left = 0, top = 0;
            // SDL gives the cursor relative to the window, so the window's position is added
            // below: a window at 100,50 and a cursor at 10,20 give 110,70. Without a window or
            // video the offset stays 0.
            if (window && SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetWindowPosition(window, &left, &top);
            out.queued.push_back(MakeMessage(window, WM_MOUSEWHEEL, PackWords(static_cast<int>(MouseFlags()), clamped),
                                             PackWords(event.wheel.mouseX + left, event.wheel.mouseY + top)));
            return;
        }
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event, out);
            return;
        case SDL_DISPLAYEVENT: {
            int display = static_cast<int>(event.display.display);
            if (mMainWindow && SDL_WasInit(SDL_INIT_VIDEO)) {
                // The display the main window is on takes precedence over the one the event names.
                // A negative index is SDL's failure result and leaves the event's display in
                // place.
                const int windowDisplay = SDL_GetWindowDisplayIndex(mMainWindow);
                if (windowDisplay >= 0) display = windowDisplay;
            }
            AddDisplayChange(display, out);
            return;
        }
        case SDL_QUIT:
            // SDL also sends a quit after the close request of its last window. If both records
            // reach the queue one after the other, MessageQueue::Queue drops the second.
            out.queued.push_back(MakeMessage(mMainWindow, WM_CLOSE, 0, 0));
            return;
        default:
            // The type is only known at run time, so it cannot be a case label. Events of any
            // other type leave out unchanged.
            if (mTimerEventType != 0 && event.type == mTimerEventType)
                out.queued.push_back(MakeMessage(mMainWindow, WM_TIMER, static_cast<uint32_t>(event.user.code), 0));
            return;
    }
}

void SdlEventTranslator::TranslateKey(const SDL_Event& event, TranslatedEvent& out) {
    const SDL_KeyboardEvent& key = event.key;
    // Stored before the return for unknown keys, so that text and mouse events see the current
    // modifiers even after a key that yields no message.
    mModifiers = key.keysym.mod;
    const bool down = event.type == SDL_KEYDOWN;
    const int virtualKey = SdlKeyToVirtualKey(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
    if (virtualKey == 0) return;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // The Alt key's own release no longer shows Alt in the modifiers.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || IsAltCode(virtualKey);
    // Alt without Ctrl (Ctrl+Alt is AltGr) makes system keys; so does F10.
    const bool system = (alt && !ctrl) || virtualKey == VK_F10;
    // Alt's own release counts as a system key through IsAltCode and becomes WM_SYSKEYUP.
    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    SDL_Window* window = WindowFor(key.windowID);
    // The Alt bit is decided separately from the system kind: F10 alone is a WM_SYSKEYDOWN without
    // bit 29.
    const uint32_t lParam = KeyLParam(!down, key.repeat != 0, alt && !ctrl);
    // The left or right code is turned into the generic one only here, so the tests above still
    // work on the code from the table.
    out.queued.push_back(MakeMessage(window, message, static_cast<uint32_t>(MessageVirtualKey(virtualKey)), lParam));
    if (!down) return;

    // SDL sends no text for control characters; Windows' translation made them
    // right after the key-down.
    const uint32_t character = ControlCharacterFor(virtualKey, ctrl && !alt);
    // For keys without a control character, any text arrives later as an SDL_TEXTINPUT event and
    // goes through TranslateText.
    if (character == 0) return;
    // Alt+Enter therefore yields WM_SYSKEYDOWN in the queued list and WM_SYSCHAR 13 in the
    // immediate one. With Ctrl held as well, Enter stays an ordinary WM_CHAR.
    if (alt && !ctrl) out.immediate.push_back(MakeMessage(window, WM_SYSCHAR, character, lParam));
    else out.queued.push_back(MakeMessage(window, WM_CHAR, character, lParam));
}

// Relies on the key event that came before: the text event has no modifiers, so mModifiers decides
// between WM_CHAR in the queued list and WM_SYSCHAR in the immediate one. A text of several
// characters gives that many records, in order.
void SdlEventTranslator::TranslateText(const SDL_Event& event, TranslatedEvent& out) {
    // One character record per UTF-16 code unit; typed with Alt (not AltGr) the
    // characters are system characters that the window procedure handles itself.
    const std::wstring units = Utf8ToWide(event.text.text);
    const bool system = (mModifiers & KMOD_ALT) && !(mModifiers & KMOD_CTRL);
    SDL_Window* window = WindowFor(event.text.windowID);
    // Text events do not tell repeats apart, so each character counts as a first press: 1, or
    // 0x20000001 with Alt.
    const uint32_t lParam = KeyLParam(false, false, system);
    for (wchar_t unit : units) {
        const QueuedMessage m = MakeMessage(window, system ? WM_SYSCHAR : WM_CHAR, static_cast<uint32_t>(unit) & 0xFFFFu, lParam);
        (system ? out.immediate : out.queued).push_back(m);
    }
}

void SdlEventTranslator::TranslateWindowEvent(const SDL_Event& event, TranslatedEvent& out) {
    const SDL_WindowEvent& we = event.window;
    SDL_Window* window = WindowFor(we.windowID);
    const bool live = window && SDL_WasInit(SDL_INIT_VIDEO);
    // Used where the event brings no size along. Without a window or video it packs 0 by 0.
    auto currentSize = [&]() {
        int w = 0, h = 0;
        if (live) SDL_GetWindowSize(window, &w, &h);
        return PackWords(w, h);
    };
    switch (we.event) {
        case SDL_WINDOWEVENT_MOVED:
            out.queued.push_back(MakeMessage(window, WM_MOVE, 0, PackWords(we.data1, we.data2)));
            return;
        // SDL sends this for every size change, whether the program or the user caused it.
        // SDL_WINDOWEVENT_RESIZED, which may follow it, falls to the default branch, so one change
        // is not reported twice. The kind comes from the window's flags at the time of translation
        // and stays SIZE_RESTORED without a live window.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            uint32_t kind = SIZE_RESTORED;
            if (live) {
                const Uint32 flags = SDL_GetWindowFlags(window);
                if (flags & SDL_WINDOW_MINIMIZED) kind = SIZE_MINIMIZED;
                else if (flags & SDL_WINDOW_MAXIMIZED) kind = SIZE_MAXIMIZED;
            }
            out.queued.push_back(MakeMessage(window, WM_SIZE, kind, PackWords(we.data1, we.data2)));
            return;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // A minimized window is reported with size 0 by 0, as Windows does, rather than the
            // size it will return to.
            out.queued.push_back(MakeMessage(window, WM_SIZE, SIZE_MINIMIZED, 0));
            return;
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.queued.push_back(MakeMessage(window, WM_SIZE, SIZE_MAXIMIZED, currentSize()));
            return;
        case SDL_WINDOWEVENT_RESTORED:
            out.queued.push_back(MakeMessage(window, WM_SIZE, SIZE_RESTORED, currentSize()));
            return;
        case SDL_WINDOWEVENT_CLOSE:
            out.queued.push_back(MakeMessage(window, WM_CLOSE, 0, 0));
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.immediate.push_back(MakeMessage(window, WM_ACTIVATEAPP, 1, 0));
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Losing focus gives two records, deactivation first; gaining it gives only the
            // activation.
            out.immediate.push_back(MakeMessage(window, WM_ACTIVATEAPP, 0, 0));
            out.immediate.push_back(MakeMessage(window, WM_KILLFOCUS, 0, 0));
            return;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // The event's data1 is the index of the display the window moved to. The record names
            // the main window, even when another window moved.
            AddDisplayChange(we.data1, out);
            return;
        default:
            return;
    }
}

void SdlEventTranslator::AddDisplayChange(int displayIndex, TranslatedEvent& out) {
    // The message carries the desktop's new size and depth; without them there
    // is nothing to report.
    SDL_DisplayMode mode;
    // The video test comes first because the mode can only be asked for with video running, and
    // mode holds nothing usable unless the call returns 0.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(displayIndex, &mode) != 0) return;
    // A desktop of 1920 by 1080 gives lParam 0x04380780. The depth counts the bits that carry
    // colour, so a format with 8 unused bits in 32 reports 24.
    out.queued.push_back(MakeMessage(mMainWindow, WM_DISPLAYCHANGE, SDL_BITSPERPIXEL(mode.format), PackWords(mode.w, mode.h)));
}

}  // namespace Kelm

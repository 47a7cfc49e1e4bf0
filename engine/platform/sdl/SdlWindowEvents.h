#pragma once
// SDL events as the main loop's queued window messages.
//
// The game was built around a window procedure that copied keyboard, mouse,
// size, move, close, timer and display-change messages into the main loop's own
// queue, handled a few others at once, and left the rest alone. This file keeps
// that model on SDL:
//   - the message numbers and the record `QueuedMessage`;
//   - `MessageQueue` with its rules (nothing after a close until drained,
//     consecutive timer messages collapse);
//   - `SdlEventTranslator`: one SDL_Event -> the records the window procedure
//     would have queued, in the same order, plus the ones it acted on at once;
//   - the SDL keycode -> Windows virtual-key table.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace Kelm {

// Message numbers (the Windows values the engine has always used).
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_DEADCHAR = 0x0103;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;

// WM_SIZE kinds.
constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;
constexpr uint32_t SIZE_MAXIMIZED = 2;

// Button and modifier flags in the wParam of mouse messages.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;
constexpr uint32_t MK_XBUTTON1 = 0x0020;
constexpr uint32_t MK_XBUTTON2 = 0x0040;

// One wheel notch.
constexpr int WHEEL_DELTA = 120;

struct QueuedMessage {
    SDL_Window* window = nullptr;
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    // Time and point of the message; the queue never fills them.
    uint32_t time = 0;
    int32_t pointX = 0;
    int32_t pointY = 0;
};

// Two 16-bit values in one 32-bit word: x (or width) low, y (or height) high.
// Coordinates keep their sign as 16-bit values.
uint32_t PackWords(int low, int high);
int LowWordSigned(uint32_t value);
int HighWordSigned(uint32_t value);

// The main loop's message queue: filled while the events are pumped, drained
// once per frame on the same thread.
class MessageQueue {
public:
    // Appends the record unless the last queued one is a close (nothing more is
    // queued until the queue is drained) or both it and the last one are timer
    // messages. False when the record was dropped.
    bool Queue(const QueuedMessage& message);
    // Takes the oldest record; false when the queue is empty.
    bool Pop(QueuedMessage& out);
    bool IsEmpty() const { return mMessages.empty(); }
    size_t Size() const { return mMessages.size(); }

private:
    std::deque<QueuedMessage> mMessages;
};

// What one SDL event became.
struct TranslatedEvent {
    // Records for the main loop's queue, in the order they were produced.
    std::vector<QueuedMessage> queued;
    // Messages the window procedure acted on at once instead of queueing them:
    // WM_ACTIVATEAPP and WM_KILLFOCUS on focus changes, WM_SYSCHAR for characters
    // typed with Alt.
    std::vector<QueuedMessage> immediate;
};

// Turns SDL events into window messages. It remembers the modifier and button
// state that earlier events reported, because SDL's text and wheel events do not
// carry it.
class SdlEventTranslator {
public:
    // The window that records of window-less events (quit, display) name.
    void SetMainWindow(SDL_Window* window) { mMainWindow = window; }
    // An SDL user event type that the main loop pushes from its timer; such an
    // event becomes WM_TIMER with the event's code as the timer id.
    void SetTimerEventType(uint32_t type) { mTimerEventType = type; }

    // Appends the records of one event to out.
    void Translate(const SDL_Event& event, TranslatedEvent& out);

private:
    void TranslateKey(const SDL_Event& event, TranslatedEvent& out);
    void TranslateText(const SDL_Event& event, TranslatedEvent& out);
    void TranslateWindowEvent(const SDL_Event& event, TranslatedEvent& out);
    void AddDisplayChange(int displayIndex, TranslatedEvent& out);
    SDL_Window* WindowFor(uint32_t windowId) const;
    uint32_t MouseFlags() const;

    SDL_Window* mMainWindow = nullptr;
    uint32_t mTimerEventType = 0;  // 0: none; SDL never hands out 0
    uint16_t mModifiers = 0;       // SDL modifier state of the last key event
    uint32_t mButtons = 0;         // SDL button mask of the last mouse event
};

// The Windows virtual-key code of an SDL key: by keycode, else (national keys)
// by the key's position on a US keyboard; 0 when it has none. The modifiers are
// SDL's: with Num Lock off the keypad gives the navigation keys, as on Windows.
// Shift, Ctrl and Alt give their left/right codes 160..165.
int SdlKeyToVirtualKey(int32_t keycode, int scancode, uint16_t modifiers);
// The code a key message carries: the left/right Shift, Ctrl and Alt codes
// (160..165) become the generic 16, 17 and 18; others are unchanged.
int MessageVirtualKey(int virtualKey);
// Characters typed with Alt that the window procedure swallows (Enter and R,
// so Alt+Enter and Alt+R make no beep).
bool IsSwallowedSysChar(uint32_t character);

}  // namespace Kelm

#pragma once
// The input manager on SDL: handles the main loop's queued keyboard and mouse
// records (engine/platform/sdl/SdlWindowEvents.h), holds the mouse capture while a
// button is down, keeps the system cursor on the logical mouse position and
// polls the cursor once per frame for entering and leaving the drawn area.
#include <cstdint>

#include "engine/widgets/InputManager.h"

struct SDL_Window;

namespace Kelm {

class SdlInputManager : public InputManager {
public:
    // Reads the cursor from SDL and hands it to UpdateCursor.
    void PollInput() override;
    // As the base, then the system cursor follows (and stays clipped while the
    // mouse is locked). A point from a queued mouse record moves only the
    // logical position: the cursor is where the mouse has gone since.
    void SetMousePosition(float x, float y) override;
    void LockMouse() override;
    void UnlockMouse() override;
    void ReleaseInput() override;

    // One queued keyboard or mouse record; other messages are ignored.
    void HandleWindowMessage(uint32_t message, uint32_t lParam, uint32_t wParam, SDL_Window* window);

    // The polled cursor: the window point goes to the zoom manager, and the
    // mouse is in the window when the cursor is over the main window and inside
    // the zoom manager's destination rectangle. Sends MouseEnter / MouseLeave
    // on a change.
    void UpdateCursor(bool overMainWindow, float clientX, float clientY);

    // Keeps the system cursor on the window point of the logical position.
    void ClipCursorToMouse();
    void PlaceSystemCursor(float x, float y);

    bool HasCapture() const { return mCapture; }

    // The window pixel for a window coordinate computed from a logical one.
    // Rounded, not truncated: a point that came from the mouse comes back a hair
    // below its pixel, and truncating would move the cursor a pixel on every
    // motion (each warp reporting a new motion).
    static int ToWindowPixel(float coordinate);

private:
    void TakeCapture();
    void ReleaseCaptureIfIdle();

    bool mCapture = false;
    bool mPointFromMouse = false;  // SetMousePosition called with a mouse record's point
};

}  // namespace Kelm

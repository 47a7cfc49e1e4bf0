#include "engine/platform/sdl/SdlInputManager.h"

#include <SDL.h>

#include <cmath>

#include "engine/platform/sdl/SdlServices.h"
#include "engine/platform/sdl/SdlWindowEvents.h"
#include "engine/shell/System.h"
#include "engine/widgets/ZoomManager.h"

namespace Kelm {

namespace {

// The main window, as the OS services hold it; null before it exists (and in
// tests), when nothing is done to the system cursor.
SDL_Window* MainWindow() {
    const boost::shared_ptr<OSServices> services = GetOSServices();
    const SdlServices* sdl = dynamic_cast<const SdlServices*>(services.get());
    return sdl && SDL_WasInit(SDL_INIT_VIDEO) ? sdl->GetMainWindow() : nullptr;
}

bool IsInside(const DRect& r, double x, double y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

int SdlInputManager::ToWindowPixel(float coordinate) { return static_cast<int>(std::lround(coordinate)); }

void SdlInputManager::HandleWindowMessage(uint32_t message, uint32_t lParam, uint32_t wParam, SDL_Window* window) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            KeyDown(static_cast<int>(wParam));
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            KeyUp(static_cast<int>(wParam));
            return;
        case WM_CHAR:
            KeyChar(static_cast<int>(wParam));
            return;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            break;
        default:
            return;  // WM_DEADCHAR and everything else
    }

    if (!IsMouseLocked()) {
        float x = static_cast<float>(LowWordSigned(lParam));
        float y = static_cast<float>(HighWordSigned(lParam));
        if (message == WM_MOUSEWHEEL && window && SDL_WasInit(SDL_INIT_VIDEO)) {
            // The wheel's point is on the desktop; the others are in the window.
            int left = 0, top = 0;
            SDL_GetWindowPosition(window, &left, &top);
            x -= static_cast<float>(left);
            y -= static_cast<float>(top);
        }
        KelmVector2 logical(x, y);
        if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) logical = zoom->WindowToLogical(x, y);
        // The record's point is where the cursor was when it was queued, not
        // where it is now: the mouse may have gone on since (several records
        // queued in one frame). Placing the cursor there would pull it back
        // (a drag's release landing short of where the player let go), and the
        // motion that warp reports would pull it back again a frame later.
        mPointFromMouse = true;
        SetMousePosition(logical.x, logical.y);
        mPointFromMouse = false;
    }

    switch (message) {
        case WM_LBUTTONDOWN: TakeCapture(); LeftButtonDown(); return;
        case WM_LBUTTONDBLCLK: TakeCapture(); LeftDoubleClick(); return;
        case WM_RBUTTONDOWN: TakeCapture(); RightButtonDown(); return;
        case WM_RBUTTONDBLCLK: TakeCapture(); RightDoubleClick(); return;
        case WM_MBUTTONDOWN: TakeCapture(); MiddleButtonDown(); return;
        case WM_MBUTTONDBLCLK: TakeCapture(); MiddleDoubleClick(); return;
        case WM_LBUTTONUP: LeftButtonUp(); ReleaseCaptureIfIdle(); return;
        case WM_RBUTTONUP: RightButtonUp(); ReleaseCaptureIfIdle(); return;
        case WM_MBUTTONUP: MiddleButtonUp(); ReleaseCaptureIfIdle(); return;
        case WM_MOUSEWHEEL:
            MouseWheel(static_cast<float>(static_cast<double>(HighWordSigned(wParam)) / 120.0));
            return;
        default:
            return;
    }
}

void SdlInputManager::TakeCapture() {
    if (mCapture) return;
    mCapture = true;
    // Keeps motion and the button-up coming while the cursor is outside the window.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_TRUE);
}

void SdlInputManager::ReleaseCaptureIfIdle() {
    if (IsAnyButtonDown()) return;
    mCapture = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
}

void SdlInputManager::SetMousePosition(float x, float y) {
    const KelmVector2 current = GetMousePosition();
    if (x == current.x && y == current.y) return;
    InputManager::SetMousePosition(x, y);
    if (!mPointFromMouse) PlaceSystemCursor(x, y);
    if (IsMouseLocked()) ClipCursorToMouse();
}

void SdlInputManager::PlaceSystemCursor(float x, float y) {
    SDL_Window* window = MainWindow();
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    if (!window || !zoom) return;
    const KelmVector2 point = zoom->LogicalToWindow(x, y);
    const int px = ToWindowPixel(point.x), py = ToWindowPixel(point.y);
    // The cursor already there: warping anyway would only report another motion.
    if (SDL_GetMouseFocus() == window) {
        int cx = 0, cy = 0;
        SDL_GetMouseState(&cx, &cy);
        if (cx == px && cy == py) return;
    }
    SDL_WarpMouseInWindow(window, px, py);
}

void SdlInputManager::ClipCursorToMouse() {
    SDL_Window* window = MainWindow();
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    if (!window || !zoom) return;
    const KelmVector2 mouse = GetMousePosition();
    const KelmVector2 point = zoom->LogicalToWindow(mouse.x, mouse.y);
    // SDL takes an empty rectangle for "no confinement": one pixel holds the cursor still.
    const SDL_Rect rect = {ToWindowPixel(point.x), ToWindowPixel(point.y), 1, 1};
    SDL_SetWindowMouseRect(window, &rect);
}

void SdlInputManager::LockMouse() {
    InputManager::LockMouse();
    ClipCursorToMouse();
}

void SdlInputManager::UnlockMouse() {
    InputManager::UnlockMouse();
    if (SDL_Window* window = MainWindow()) SDL_SetWindowMouseRect(window, nullptr);
}

void SdlInputManager::ReleaseInput() {
    if (mCapture) {
        mCapture = false;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
    }
    InputManager::ReleaseInput();
}

void SdlInputManager::PollInput() {
    SDL_Window* window = MainWindow();
    if (!window) return;
    int x = 0, y = 0;
    const bool over = SDL_GetMouseFocus() == window;
    if (over) {
        SDL_GetMouseState(&x, &y);
    } else {
        // Outside the window SDL only knows the desktop point (where the
        // platform can tell at all).
        int left = 0, top = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window, &left, &top);
        x -= left;
        y -= top;
    }
    UpdateCursor(over, static_cast<float>(x), static_cast<float>(y));
}

void SdlInputManager::UpdateCursor(bool overMainWindow, float clientX, float clientY) {
    bool inside = false;
    if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) {
        zoom->SetMouseFromWindow(clientX, clientY);
        inside = overMainWindow && IsInside(zoom->GetDestRect(), clientX, clientY);
    }
    SetMouseInWindow(inside);
}

}  // namespace Kelm

/*
 * Registers a window class once per process and makes plain top-level windows of it, with
 * DefWindowProcW handling their messages. CreateRenderWindow returns null when registration or
 * creation fails; the caller hands the window back to DestroyRenderWindow, which accepts null.
 */
#include "engine/platform/win/RenderWindow.h"

#include <windows.h>

namespace Kelm {

namespace {

const wchar_t kClassName[] = L"KelmRenderWindow";

bool RegisterOnce() {
    static const bool registered = []() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        return ::RegisterClassW(&wc) != 0;
    }();
    return registered;
}

}  // namespace

HWND__* CreateRenderWindow(int width, int height) {
    if (!RegisterOnce()) return nullptr;
    RECT r = {0, 0, width, height};
    const DWORD style = WS_OVERLAPPEDWINDOW;
    ::AdjustWindowRect(&r, style, FALSE);
    // AdjustWindowRect moves left and top below zero, so the outer size is the difference of the
    // edges.
    HWND window = ::CreateWindowW(kClassName, L"Kelm", style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (window) ::ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void DestroyRenderWindow(HWND__* window) {
    if (window) ::DestroyWindow(window);
}

}  // namespace Kelm

#pragma once
// A plain Win32 window for a renderer to draw into (tests and tools; the game has
// no Windows main loop). Declared without <windows.h>.
struct HWND__;

namespace Kelm {

// A window with a client area of width x height, shown without activation; null
// when Windows refuses it.
HWND__* CreateRenderWindow(int width, int height);
void DestroyRenderWindow(HWND__* window);

}  // namespace Kelm

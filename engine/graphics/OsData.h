#pragma once
// What the platform hands a renderer at initialisation: the window to draw into.
namespace Kelm {

class OsData {
public:
    virtual ~OsData() = default;
};

}  // namespace Kelm

// The Windows window handle, declared as <windows.h> does (HWND is HWND__*), so
// this header needs no system header and builds on every platform.
struct HWND__;

namespace Kelm {

// The Windows form: the window a Direct3D renderer draws into.
class OsWinData : public OsData {
public:
    explicit OsWinData(HWND__* window) : mWindow(window) {}
    HWND__* GetWindow() const { return mWindow; }

private:
    HWND__* mWindow;
};

}  // namespace Kelm

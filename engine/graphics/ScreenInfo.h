#pragma once
// What drawing code needs to know of the application's screen, handed down by the
// application shell (it installs the source when its screen manager is made).
// Without a source, or without a screen, callers keep their own defaults.
namespace Kelm {

struct ScreenInfo {
    int width = 0;   // logical size
    int height = 0;
    bool usesBackRenderTarget = true;
};

// Fills the info and returns true when there is a screen to describe.
typedef bool (*ScreenInfoSource)(ScreenInfo& info);

void SetScreenInfoSource(ScreenInfoSource source);
// False, with the info untouched, when there is no source or no screen.
bool GetScreenInfo(ScreenInfo& info);

}  // namespace Kelm

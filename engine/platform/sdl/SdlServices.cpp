#include "engine/platform/sdl/SdlServices.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "engine/core/Threads.h"
#include "engine/platform/sdl/DialogProcess.h"
#include "engine/platform/sdl/SdlMainLoop.h"
#include "engine/io/Files.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

uint32_t GetMillisecondClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

namespace {

// A box is not waited for once the system asks the program to end.
bool SystemAsksToEnd() {
    if (IsTerminationPending()) return true;
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    return app && app->IsSystemQuit();
}

// The box in a program of its own (engine/platform/sdl/DialogProcess.h): the
// chosen button's id, or kDialogUnanswered.
int AskWithBox(const BoxRequest& request) { return AskInChildProcess(request, &SystemAsksToEnd); }

// The box program shows its box on the desktop's display, whether or not the
// game's own video has started (an error before the window exists is shown
// too); without one there is nowhere to show it.
bool HaveDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

// Linux timers already have millisecond resolution.
void SetTimerResolution() {}
void ResetTimerResolution() {}

int ShowMessageBox(SDL_Window*, const std::string& text, const std::string& caption, unsigned type) {
    std::cerr << caption << ": " << text << "\n";
    BoxRequest request;
    if (type & 0x10) request.kind = BoxKind::Error;         // MB_ICONERROR
    else if (type & 0x30) request.kind = BoxKind::Warning;  // MB_ICONWARNING
    if (!HaveDisplay()) return 0;
    request.title = caption;
    request.message = text;
    request.buttons = {{0, true, true, "OK"}};
    return AskWithBox(request) == 0 ? 1 : 0;  // IDOK
}

bool IsOpenableUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        std::cerr << "SdlServices: refusing to open an address that is not http or https\n";
        return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

SdlServices::SdlServices() = default;

uint32_t SdlServices::GetMilliseconds() { return GetMillisecondClock(); }

int SdlServices::GetDesktopWidth() {
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1024;
    return mode.w;
}

int SdlServices::GetDesktopHeight() {
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 768;
    return mode.h;
}

std::wstring SdlServices::GetClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return std::wstring();
    char* text = SDL_GetClipboardText();
    if (!text) return std::wstring();
    std::wstring result = Utf8ToWide(text);
    SDL_free(text);
    return result;
}

bool SdlServices::SetClipboardText(const std::string& text) {
    // Narrow text here is bytes widened one by one (Latin-1); the clipboard wants UTF-8.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(WideToUtf8(WidenString(text)).c_str()) == 0;
}

void SdlServices::Sleep(int milliseconds) { SleepMs(milliseconds); }

bool SdlServices::IsLoadingInProgress() {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    return app && app->IsLoading();
}

int SdlServices::ShowMessage(const std::string& text) { return ShowMessageBox(mWindow, text, "2D Game Message", 0); }

std::string SdlServices::GetLocaleName() {
    // Reading the environment leaves the process locale alone: another thread
    // may be parsing numbers meanwhile.
    if (mLocaleName.empty()) {
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0') {
                mLocaleName = value;
                break;
            }
        }
        if (mLocaleName.empty()) mLocaleName = "C";
    }
    return mLocaleName;
}

void SdlServices::ShowNativeDialog(const std::string& title, const std::string& message,
                                   const std::string& firstButton, const std::string& secondButton,
                                   const boost::function<void(int)>& callback) {
    if (!HaveDisplay() || SystemAsksToEnd()) return;
    // SDL lays the buttons out in order; Enter picks the first, Escape the second.
    BoxRequest request;
    request.title = title;
    request.message = message;
    request.buttons = {{0, true, false, firstButton}, {1, false, true, secondButton}};
    // Unanswered: the box could not be shown, its display or its process went
    // away, or the system asks the program to end.
    const int chosen = AskWithBox(request);
    if (chosen < 0) return;
    if (callback) callback(chosen);
}

bool SdlServices::GetEnvironmentVariable(const std::string& name, std::string& out) {
    const char* value = std::getenv(name.c_str());
    if (!value) {
        out.clear();
        return false;
    }
    out = value;
    return true;
}

int SdlServices::GetProcessId() { return static_cast<int>(::getpid()); }

std::wstring SdlServices::GetExecutablePath() { return GetExecutableFilePath(); }

}  // namespace Kelm

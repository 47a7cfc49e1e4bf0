#pragma once
// OS services on Linux: POSIX for clocks, sleeping, the environment and the
// executable's path; SDL for the desktop, clipboard and message boxes.
#include "engine/core/OSServices.h"

struct SDL_Window;

namespace Kelm {

class SdlServices : public OSServices {
public:
    SdlServices();

    // The main window; set by the main loop once it exists. Boxes have no owner
    // window: they are shown by a program of their own (DialogProcess.h).
    void SetMainWindow(SDL_Window* window) { mWindow = window; }
    SDL_Window* GetMainWindow() const { return mWindow; }

    void Start() override {}
    void Stop() override {}
    uint32_t GetMilliseconds() override;
    int GetDesktopWidth() override;
    int GetDesktopHeight() override;
    std::wstring GetClipboardText() override;
    bool SetClipboardText(const std::string& text) override;
    void Sleep(int milliseconds) override;
    int ShowMessage(const std::string& text) override;
    // From the environment (LC_ALL, LC_CTYPE, LANG) as the C library's
    // setlocale would choose it, without changing the process locale.
    std::string GetLocaleName() override;
    // SDL's two-button box, in a program of its own (DialogProcess.h); the
    // callback gets 0 for the first button, 1 for the second. Without a display,
    // when the box's display or process goes away, and once the system asks the
    // program to end, nothing is answered.
    void ShowNativeDialog(const std::string& title, const std::string& message, const std::string& firstButton,
                          const std::string& secondButton, const boost::function<void(int)>& callback) override;
    bool GetEnvironmentVariable(const std::string& name, std::string& out) override;
    int GetProcessId() override;
    std::wstring GetExecutablePath() override;

protected:
    bool IsLoadingInProgress() override;

private:
    SDL_Window* mWindow = nullptr;
    std::string mLocaleName;
};

// Free functions beside the services object.
uint32_t GetMillisecondClock();
void SetTimerResolution();
void ResetTimerResolution();
// Shows a message box (when a display exists, in a program of its own, also
// before the game's video has started) and always writes the text to stderr.
int ShowMessageBox(SDL_Window* window, const std::string& text, const std::string& caption, unsigned type);
// Opens only http:// and https:// addresses without control characters, never
// through a shell; true when the address was handed to the desktop.
bool OpenURL(const std::string& url);
// The game's shell request: only web addresses open (OpenURL); the flag is unused.
inline bool OpenWithShell(const std::string& target, bool = false) { return OpenURL(target); }
// The rule OpenURL applies.
bool IsOpenableUrl(const std::string& url);

}  // namespace Kelm

#pragma once
// The abstract application: what the platform object, the main loop and the
// engine's parts ask of the running game. The screen manager (ScreenManager.h)
// implements the screen part; the application base implements the rest.
#include <cstddef>
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class IZoomManager;
class ScreenManager;

class IApplication {
public:
    virtual ~IApplication() = default;

    // Start-up and the frame.
    virtual bool ParseCommandLine(int count, const char* const* arguments) = 0;
    virtual void InitDataAndText() = 0;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
    // Returns the frame's time step in seconds.
    virtual float UpdateFrame() = 0;
    virtual void DrawFrame() = 0;

    // Quitting.
    virtual void Quit() = 0;
    virtual void RequestClose() = 0;
    // The system is logging off or shutting down.
    virtual void SetQuitFlag() = 0;
    virtual bool IsQuitRequested() = 0;

    // Window, focus and activity.
    virtual bool WantsFullScreen() = 0;
    virtual bool IsUpdateEnabled() = 0;
    virtual void SetHasFocus(bool hasFocus) = 0;
    virtual void SetMinimized(bool minimized) = 0;
    virtual bool IsActive() = 0;
    virtual bool AllowsScreenSaver() = 0;
    virtual bool IsSingleInstance() = 0;
    virtual std::wstring GetTitle() = 0;
    virtual std::wstring GetText(const std::string& id) = 0;
    // The logical screen.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void OnTimer() = 0;
    virtual void NotifyScreenModeChanged(bool fullScreen) = 0;
    virtual void SetFullScreenToggleEnabled(bool enabled) = 0;
    virtual void SetWindowedAllowed(bool allowed) = 0;
    virtual void SetFullScreenRequested(bool requested) = 0;
    virtual bool AllowsActivation() = 0;
    virtual bool IsLoading() = 0;

    // Names of the user data folder and the single-instance guard.
    virtual std::string GetCompanyName() = 0;
    virtual std::string GetProductName() = 0;
    virtual std::string GetShortName() = 0;
    // The longest player name the application allows, known before the players
    // are first listed, so that names read or made unique fit it from the
    // start; 0 sets no limit.
    virtual size_t GetMaxPlayerNameLength() { return 0; }

    // Screens.
    virtual void ReleaseHiddenScreenResources() = 0;
    virtual bool IsReleasingResources() = 0;

    virtual bool UsesBackRenderTarget() = 0;
    virtual bool PrefersFullScreen() = 0;
    virtual int GetIconId() = 0;
    virtual boost::shared_ptr<IZoomManager> CreateZoomManager() = 0;
};

// The running application, seen through its screen-manager part: the one
// installed with SetScreenManager (held weakly), else the platform object's
// application; empty when none runs. The drawing context, widgets and the
// resource loader reach the application here.
boost::shared_ptr<ScreenManager> GetScreenManager();
void SetScreenManager(const boost::shared_ptr<ScreenManager>& application);

}  // namespace Kelm

#pragma once
// The OpenGL renderer on an SDL window: a GL 2.1 compatibility-profile context on
// the window handed over in SdlOsData (made with SDL_WINDOW_OPENGL), entry points
// looked up with SDL_GL_GetProcAddress, presentation with SDL_GL_SwapWindow and
// the swap interval for vertical sync. Own it through a shared pointer.
#include <functional>
#include <thread>

#include "engine/renderers/gl/GlRenderer.h"

struct SDL_Window;

namespace Kelm {

class GlSdlRenderer : public GlRenderer {
public:
    GlSdlRenderer() = default;
    ~GlSdlRenderer() override;

    // False when the window is missing, the context cannot be made or the driver
    // lacks an entry point (the last two with a message box for the player).
    bool Init(OsData* platform, int width, int height) override;
    bool Shutdown() override;

    bool HasCurrentContext() override;
    bool SetSwapInterval(int interval) override;
    int GetSwapInterval() override;

    // Runs once while the next shown frame is being drawn: when its pass into a
    // render target ends, or right before its present when it has none, after
    // the drawing sent so far was handed to the driver (the main loop shows its
    // window there: the window system's wait for a shown window then overlaps
    // the driver's drawing, which a software driver does on threads of its
    // own). An empty action cancels one not yet run.
    void SetWhileNextFrameDraws(std::function<void()> action) { mWhileNextFrameDraws = std::move(action); }

    bool SetRenderTarget(Image* target) override;
    bool EndFrame() override;

protected:
    void Present() override;

private:
    void RunWhileFrameDraws();

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;  // SDL_GLContext
    std::thread::id mContextThread;
    std::function<void()> mWhileNextFrameDraws;
    bool mTargetSet = false;  // the frames draw into a render target
};

}  // namespace Kelm

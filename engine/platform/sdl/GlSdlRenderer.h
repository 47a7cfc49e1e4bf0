#pragma once
// The OpenGL renderer on an SDL window: a GL 2.1 compatibility-profile context on
// the window handed over in SdlOsData (made with SDL_WINDOW_OPENGL), entry points
// looked up with SDL_GL_GetProcAddress, presentation with SDL_GL_SwapWindow and
// the swap interval for vertical sync. Own it through a shared pointer.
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

protected:
    void Present() override;

private:
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;  // SDL_GLContext
    std::thread::id mContextThread;
};

}  // namespace Kelm

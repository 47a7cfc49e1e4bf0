/*
 * Puts the GL renderer on an SDL window. Init takes the window out of the platform data, makes a
 * context on it, notes the calling thread and passes StartContext the SDL lookup for entry points.
 * Shutdown takes this down again and is also Init's way out once a context exists. The window is
 * only borrowed: its pointer is dropped, the window itself is not destroyed here.
 */
#include "engine/platform/sdl/GlSdlRenderer.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/platform/sdl/SdlOsData.h"
#include "engine/platform/sdl/SdlServices.h"

namespace Kelm {

namespace {

void* LookUp(const char* name) { return SDL_GL_GetProcAddress(name); }

const unsigned kIconExclamation = 0x30;

}  // namespace

GlSdlRenderer::~GlSdlRenderer() { Shutdown(); }

bool GlSdlRenderer::Init(OsData* platform, int width, int height) {
    SdlOsData* data = dynamic_cast<SdlOsData*>(platform);
    // A context that still exists refuses a second Init, so Shutdown has to come between two.
    if (data == nullptr || data->GetWindow() == nullptr || mContext != nullptr) return false;
    mWindow = data->GetWindow();

    // SDL reads these attributes while it creates the context, so they have to be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr) {
        std::fprintf(stderr, "GlSdlRenderer: no OpenGL context: %s\n", SDL_GetError());
        mWindow = nullptr;
        return false;
    }
    if (SDL_GL_MakeCurrent(mWindow, mContext) != 0) {
        std::fprintf(stderr, "GlSdlRenderer: cannot make the context current: %s\n", SDL_GetError());
        Shutdown();
        return false;
    }
    mContextThread = std::this_thread::get_id();

    std::string message;
    if (!StartContext(LookUp, width, height, message)) {
        if (!message.empty()) ShowMessageBox(nullptr, message, "ERROR", kIconExclamation);
        Shutdown();
        return false;
    }
    return true;
}

bool GlSdlRenderer::Shutdown() {
    // Deleting GL objects needs their context current on this thread, so it comes before the
    // context is detached and deleted.
    if (mContext != nullptr && HasCurrentContext()) ReleaseDefaultObjects();
    if (mContext != nullptr) {
        SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
        mContext = nullptr;
    }
    ForgetContext();
    mWindow = nullptr;
    return true;
}

bool GlSdlRenderer::HasCurrentContext() {
    return mContext != nullptr && std::this_thread::get_id() == mContextThread &&
           SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(mContext);
}

bool GlSdlRenderer::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

int GlSdlRenderer::GetSwapInterval() { return SDL_GL_GetSwapInterval(); }

void GlSdlRenderer::Present() {
    if (mWindow != nullptr) SDL_GL_SwapWindow(mWindow);
}

}  // namespace Kelm

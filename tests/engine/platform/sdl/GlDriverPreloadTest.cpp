#include "engine/platform/sdl/GlDriverPreload.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace Kelm {
namespace {

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
using ReadPixelsFn = void (*)(int, int, int, int, unsigned, unsigned, void*);

// Letting go of the loading's display must not take the driver from a GL window
// made after it: the window's context still draws.
TEST(GlDriverPreload, AWindowMadeAfterTheLoadingDrawsAfterItsDisplayIsLetGo) {
    GlDriverPreload preload;
    preload.Finish();  // never started: nothing to wait for
    EXPECT_FALSE(preload.HasDisplay());
    preload.Start();
    preload.Start();  // a second start runs no second thread
    preload.Wait();
    // The test machines' Mesa gives a display on no window system.
    EXPECT_TRUE(preload.HasDisplay());

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("preload", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    preload.Finish();
    EXPECT_FALSE(preload.HasDisplay());
    preload.Finish();  // a second time does nothing

    const auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    const auto readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
    ASSERT_TRUE(clearColor && clear && readPixels);
    clearColor(1.0f, 0.5f, 0.0f, 1.0f);
    clear(0x00004000);  // GL_COLOR_BUFFER_BIT
    unsigned char pixel[4] = {};
    readPixels(8, 8, 1, 1, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace Kelm

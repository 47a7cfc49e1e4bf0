#pragma once
// An OpenGL renderer on a hidden 1024 x 768 window of SDL's offscreen driver,
// installed as the program's renderer, for the benchmarks that draw through GL.
// Check ok before use: without a GL context the benchmark says so and skips.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include <boost/shared_ptr.hpp>

#include "engine/platform/sdl/GlSdlRenderer.h"
#include "engine/platform/sdl/SdlOsData.h"
#include "engine/shell/System.h"

namespace Kelm {
namespace bench {

// The renderer with its entry-point table open, so a benchmark can count or
// call the raw GL functions.
class BenchRenderer : public GlSdlRenderer {
public:
    GlFunctions& Table() { return mGl; }
};

struct GlBenchContext {
    static const int kWidth = 1024;
    static const int kHeight = 768;

    SDL_Window* window = nullptr;
    boost::shared_ptr<BenchRenderer> renderer;
    System system;
    bool ok = false;

    explicit GlBenchContext(const char* name) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "%s: no SDL video: %s\n", name, SDL_GetError());
            return;
        }
        window = SDL_CreateWindow(name, 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer.reset(new BenchRenderer());
        SdlOsData data(window);
        if (window == nullptr || !renderer->Init(&data, kWidth, kHeight)) {
            std::fprintf(stderr, "%s: no OpenGL context\n", name);
            return;
        }
        renderer->SetViewport(0, 0, kWidth, kHeight);
        renderer->SetVSync(false);
        system.mRenderer = renderer;
        System::SetInstance(&system);
        ok = true;
    }

    // The owner lets go of its images before this runs.
    ~GlBenchContext() {
        System::SetInstance(nullptr);
        system.mRenderer.reset();
        if (renderer) renderer->Shutdown();
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    GlBenchContext(const GlBenchContext&) = delete;
    GlBenchContext& operator=(const GlBenchContext&) = delete;
};

}  // namespace bench
}  // namespace Kelm

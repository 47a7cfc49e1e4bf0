// Sprites: whole frames of N alpha-blended 32 x 32 sprites from one atlas texture,
// drawn into the 1024 x 768 back render target, which is then drawn into the
// window and presented, as the game's frame does. Beside each, the same quads
// sent by one raw glDrawArrays in the same frame structure; the ratio is printed
// at the end. Runs on whatever GL SDL gives (headless: SDL_VIDEODRIVER=offscreen,
// the default here, is Mesa's llvmpipe).
//
//   Sprites_Graphics/N   Graphics::DrawSpriteRects -> the renderer's batches
//   Sprites_RawDraw/N    the same vertices built by hand, one glDrawArrays
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/GlBenchContext.h"
#include "bench/RatioReporter.h"
#include "engine/graphics/Graphics.h"
#include "engine/renderers/gl/GlImage.h"
#include "engine/shell/System.h"

namespace {

using namespace Kelm;

const int kScreenWidth = 1024;
const int kScreenHeight = 768;
const int kAtlasSide = 256;
const int kCell = 32;

int gDrawCalls = 0;
void (*gRealDrawArrays)(GlFunctions::Enum, int, int) = nullptr;
void CountedDrawArrays(GlFunctions::Enum mode, int first, int count) {
    ++gDrawCalls;
    gRealDrawArrays(mode, first, count);
}

// The window, the renderer, the atlas, the back render target and the sprites.
struct Scene {
    bench::GlBenchContext gl{"sprites_bench"};  // first made, last gone
    boost::shared_ptr<bench::BenchRenderer> renderer = gl.renderer;
    boost::shared_ptr<Image> atlas;
    boost::shared_ptr<Image> back;
    std::vector<SpriteRect> sprites;
    std::vector<BatchVertex> raw;
    bool ok = false;

    Scene() {
        if (!gl.ok) return;
        gRealDrawArrays = renderer->Table().DrawArrays;
        renderer->Table().DrawArrays = CountedDrawArrays;

        // 64 cells, each a disc with a soft edge in a colour of its own.
        std::vector<uint32_t> pixels(kAtlasSide * kAtlasSide);
        for (int y = 0; y < kAtlasSide; ++y)
            for (int x = 0; x < kAtlasSide; ++x) {
                const int cell = (y / kCell) * (kAtlasSide / kCell) + x / kCell;
                const int dx = x % kCell - kCell / 2, dy = y % kCell - kCell / 2;
                const int d2 = dx * dx + dy * dy;
                const uint32_t alpha = d2 < 144 ? 255u : (d2 < 256 ? static_cast<uint32_t>(256 - d2) * 2 : 0u);
                const uint8_t rgba[4] = {static_cast<uint8_t>(cell * 37), static_cast<uint8_t>(cell * 91),
                                         static_cast<uint8_t>(255 - cell * 3), static_cast<uint8_t>(alpha)};
                std::memcpy(&pixels[y * kAtlasSide + x], rgba, 4);
            }
        atlas = renderer->CreateImage();
        atlas->SetPixels(kAtlasSide, kAtlasSide, pixels.data());
        back = renderer->CreateImage();
        if (!back->CreateRenderTarget(kScreenWidth, kScreenHeight, 0)) {
            std::fprintf(stderr, "sprites_bench: no back render target\n");
            return;
        }

        uint32_t seed = 1;
        auto next = [&seed](int below) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
        };
        sprites.resize(5000);
        for (SpriteRect& s : sprites) {
            const int cell = next(64);
            s.mX = static_cast<float>(next(kScreenWidth - kCell));
            s.mY = static_cast<float>(next(kScreenHeight - kCell));
            s.mWidth = s.mHeight = static_cast<float>(kCell);
            s.mU = static_cast<float>(cell % 8) / 8.0f;
            s.mV = static_cast<float>(cell / 8) / 8.0f;
            s.mUWidth = s.mVHeight = 1.0f / 8.0f;
            s.mColor = 0xFFFFFFFFu;
        }
        raw.resize(sprites.size() * 6);
        ok = true;
    }

    // The back render target into the window, unblended, and presented.
    void Present() {
        renderer->SetRenderTarget(nullptr);
        renderer->BeginFrame();
        DrawParams p;
        p.mFlags = 43;
        p.mWidth = kScreenWidth;
        p.mHeight = kScreenHeight;
        p.mSrcWidth = kScreenWidth;
        p.mSrcHeight = kScreenHeight;
        p.mBlending = false;
        renderer->DrawImage(back.get(), 0, 0, &p);
        renderer->EndFrame();
        renderer->Gl().Finish();
    }

    void BeginBack() {
        renderer->ResetCounters();
        renderer->SetClearColor(0xFF000000u);
        renderer->EnableBlending(true);
        renderer->SetRenderTarget(back.get());
        renderer->BeginFrame();
    }

    void FrameThroughGraphics(int n) {
        BeginBack();
        Graphics g;
        g.DrawSpriteRects(atlas.get(), sprites.data(), n);
        renderer->EndFrame();
        Present();
    }

    // The same quads, built by hand and sent at once.
    void FrameRaw(int n) {
        BeginBack();
        renderer->SetTextureStage(0);
        renderer->SetTexture(atlas.get());
        renderer->SetColorOp(kStageModulate);
        renderer->SetAlphaOp(kStageModulate);
        renderer->EnableBlending(true);
        for (int i = 0; i < n; ++i) {
            const SpriteRect& s = sprites[i];
            const float x[6] = {s.mX, s.mX + s.mWidth, s.mX, s.mX + s.mWidth, s.mX + s.mWidth, s.mX};
            const float y[6] = {s.mY, s.mY, s.mY + s.mHeight, s.mY, s.mY + s.mHeight, s.mY + s.mHeight};
            const float u[6] = {s.mU, s.mU + s.mUWidth, s.mU, s.mU + s.mUWidth, s.mU + s.mUWidth, s.mU};
            const float v[6] = {s.mV, s.mV, s.mV + s.mVHeight, s.mV, s.mV + s.mVHeight, s.mV + s.mVHeight};
            for (int k = 0; k < 6; ++k) {
                BatchVertex& out = raw[i * 6 + k];
                out.x = x[k];
                out.y = y[k];
                out.u = u[k];
                out.v = v[k];
                out.SetColor(s.mColor);
            }
        }
        const GlFunctions& gl = renderer->Gl();
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ClientActiveTexture(GL_TEXTURE0);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.VertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &raw[0].x);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), &raw[0].mGlColor);
        gl.TexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &raw[0].u);
        gl.DrawArrays(GL_TRIANGLES, 0, n * 6);
        // The next frame start sends the renderer's own array state again.
        renderer->EndFrame();
        Present();
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Run(benchmark::State& state, void (Scene::*frame)(int)) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    (scene.*frame)(n);  // warm-up: uploads
    gDrawCalls = 0;
    for (auto _ : state) (scene.*frame)(n);
    state.counters["draws/frame"] =
        benchmark::Counter(static_cast<double>(gDrawCalls), benchmark::Counter::kAvgIterations);
}

void Sprites_Graphics(benchmark::State& state) { Run(state, &Scene::FrameThroughGraphics); }
void Sprites_RawDraw(benchmark::State& state) { Run(state, &Scene::FrameRaw); }

BENCHMARK(Sprites_Graphics)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sprites_RawDraw)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFrames through Graphics vs one raw glDrawArrays (aim: ratio <= 1.25):\n");
    reporter.PrintRatio("Sprites_Graphics/1000/real_time", "Sprites_RawDraw/1000/real_time");
    reporter.PrintRatio("Sprites_Graphics/5000/real_time", "Sprites_RawDraw/5000/real_time");
    return 0;
}

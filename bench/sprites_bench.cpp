// Sprites: whole frames of N alpha-blended 32 x 32 pictures from four atlas
// pages, drawn into the 1024 x 768 back render target, which is then drawn into
// the window and presented, as the game's frame does. The pictures come in runs
// of 64 from one page, so the drawing order changes texture N / 64 times.
//
//   Sprites_Frame          the frame alone: clear, the back target into the window,
//                          present, finish; every frame below pays it too
//   Sprites_Pictures/N     one Graphics::DrawImageAt per picture, the game's path
//   Sprites_SpriteRects/N  one Graphics::DrawSpriteRects per run (text, particles)
//   Sprites_Peer/N         plain GL: the same quads written into one streamed
//                          vertex buffer each frame, one glDrawArrays per run
//
// The printed ratios are (frame - Sprites_Frame) / (peer frame - Sprites_Frame):
// the cost of the sprites alone, the shared frame taken out. Before timing, one
// frame of each way is read back: the three must give the same pixels (the
// peer binds the pages the renderer uploaded), or the run stops. Runs on whatever GL
// SDL gives (headless: SDL_VIDEODRIVER=offscreen, the default here, is Mesa's
// llvmpipe).
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/GlBenchContext.h"
#include "bench/GlPeerBuffer.h"
#include "bench/RatioReporter.h"
#include "engine/graphics/Graphics.h"
#include "engine/renderers/gl/GlImage.h"
#include "engine/renderers/gl/GlTexture.h"
#include "engine/shell/System.h"

namespace {

using namespace Kelm;
using bench::PeerVertex;

const int kScreenWidth = 1024;
const int kScreenHeight = 768;
const int kPages = 4;
const int kAtlasSide = 256;
const int kCell = 32;
const int kRun = 64;

int gDrawCalls = 0;
void (*gRealDrawArrays)(GlFunctions::Enum, int, int) = nullptr;
void CountedDrawArrays(GlFunctions::Enum mode, int first, int count) {
    ++gDrawCalls;
    gRealDrawArrays(mode, first, count);
}

struct Sprite {
    int page;
    SpriteRect rect;  // u, v, widths in fractions of the page
};

// The window, the renderer, the pages, the back render target and the sprites.
struct Scene {
    bench::GlBenchContext gl{"sprites_bench"};  // first made, last gone
    boost::shared_ptr<bench::BenchRenderer> renderer = gl.renderer;
    boost::shared_ptr<Image> pages[kPages];
    boost::shared_ptr<Image> back;
    std::vector<Sprite> sprites;
    std::vector<PeerVertex> peer;
    bench::GlPeerBuffer buffer;
    bool ok = false;

    Scene() {
        if (!gl.ok) return;
        if (!buffer.Make()) {
            std::fprintf(stderr, "sprites_bench: no vertex buffer objects\n");
            return;
        }
        gRealDrawArrays = renderer->Table().DrawArrays;
        renderer->Table().DrawArrays = CountedDrawArrays;

        // 64 cells a page, each a disc with a soft edge in a colour of its own.
        for (int page = 0; page < kPages; ++page) {
            std::vector<uint32_t> pixels(kAtlasSide * kAtlasSide);
            for (int y = 0; y < kAtlasSide; ++y)
                for (int x = 0; x < kAtlasSide; ++x) {
                    const int cell = (y / kCell) * (kAtlasSide / kCell) + x / kCell + page * 64;
                    const int dx = x % kCell - kCell / 2, dy = y % kCell - kCell / 2;
                    const int d2 = dx * dx + dy * dy;
                    const uint32_t alpha =
                        d2 < 144 ? 255u : (d2 < 256 ? static_cast<uint32_t>(256 - d2) * 2 : 0u);
                    const uint8_t rgba[4] = {static_cast<uint8_t>(cell * 37), static_cast<uint8_t>(cell * 91),
                                             static_cast<uint8_t>(255 - cell * 3), static_cast<uint8_t>(alpha)};
                    std::memcpy(&pixels[y * kAtlasSide + x], rgba, 4);
                }
            pages[page] = renderer->CreateImage();
            pages[page]->SetPixels(kAtlasSide, kAtlasSide, pixels.data());
            // The renderer uploads a texture when it first draws it; the peer
            // draws before it and would otherwise bind no texture at all.
            static_cast<GlImage*>(pages[page].get())->GetGlTexture()->Upload();
        }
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
        for (size_t i = 0; i < sprites.size(); ++i) {
            Sprite& s = sprites[i];
            s.page = static_cast<int>(i / kRun) % kPages;
            const int cell = next(64);
            s.rect.mX = static_cast<float>(next(kScreenWidth - kCell));
            s.rect.mY = static_cast<float>(next(kScreenHeight - kCell));
            s.rect.mWidth = s.rect.mHeight = static_cast<float>(kCell);
            s.rect.mU = static_cast<float>(cell % 8) / 8.0f;
            s.rect.mV = static_cast<float>(cell / 8) / 8.0f;
            s.rect.mUWidth = s.rect.mVHeight = 1.0f / 8.0f;
            s.rect.mColor = 0xFFFFFFFFu;
        }
        peer.resize(sprites.size() * 6);
        // Made once at its largest: orphaning it every frame made the driver
        // allocate and fault in fresh memory in some runs, which is no lower bound.
        buffer.BindBuffer(GL_ARRAY_BUFFER, buffer.buffer);
        buffer.BufferData(GL_ARRAY_BUFFER, static_cast<long>(peer.size() * sizeof(PeerVertex)), nullptr,
                          GL_STREAM_DRAW);
        buffer.BindBuffer(GL_ARRAY_BUFFER, 0);
        ok = true;
    }

    ~Scene() {
        buffer.Release();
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

    // The back target's pixels (read while it is bound, the sprites still pending sent first).
    std::vector<uint32_t> ReadBack() {
        std::vector<uint32_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight);
        renderer->Gl().ReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    std::vector<uint32_t>* mCapture = nullptr;
    void Capture() {
        if (mCapture != nullptr) *mCapture = ReadBack();
    }

    // The three ways draw the same picture, or their times compare nothing.
    bool SamePixels(int n) {
        std::vector<uint32_t> peerPixels, picturePixels, rectPixels;
        mCapture = &peerPixels;
        FramePeer(n);
        mCapture = &picturePixels;
        FramePictures(n);
        mCapture = &rectPixels;
        FrameSpriteRects(n);
        mCapture = nullptr;
        return !peerPixels.empty() && peerPixels == picturePixels && peerPixels == rectPixels;
    }

    void BeginBack() {
        renderer->ResetCounters();
        renderer->SetClearColor(0xFF000000u);
        renderer->EnableBlending(true);
        renderer->SetRenderTarget(back.get());
        renderer->BeginFrame();
    }

    void FrameOnly(int) {
        BeginBack();
        renderer->EndFrame();
        Present();
    }

    // Each picture on its own, as the game draws its pictures.
    void FramePictures(int n) {
        BeginBack();
        Graphics g;
        DrawParams p;
        p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kColorGiven |
                   DrawParams::kSourceInPixels | DrawParams::kBlendingGiven;
        p.mBlending = true;
        for (int i = 0; i < n; ++i) {
            const Sprite& s = sprites[i];
            p.mWidth = s.rect.mWidth, p.mHeight = s.rect.mHeight, p.mColor = s.rect.mColor;
            p.mSrcX = s.rect.mU * kAtlasSide, p.mSrcY = s.rect.mV * kAtlasSide;
            p.mSrcWidth = p.mSrcHeight = static_cast<float>(kCell);
            g.DrawImageAt(pages[s.page].get(), s.rect.mX, s.rect.mY, p);
        }
        Capture();
        renderer->EndFrame();
        Present();
    }

    // One sprite batch per run of one page.
    void FrameSpriteRects(int n) {
        BeginBack();
        Graphics g;
        std::vector<SpriteRect> run;
        run.reserve(kRun);
        for (int start = 0; start < n; start += kRun) {
            run.clear();
            for (int i = start; i < n && i < start + kRun; ++i) run.push_back(sprites[i].rect);
            g.DrawSpriteRects(pages[sprites[start].page].get(), run.data(), static_cast<int>(run.size()));
        }
        Capture();
        renderer->EndFrame();
        Present();
    }

    // Plain GL: the quads written into one streamed buffer, one draw per run.
    void FramePeer(int n) {
        BeginBack();
        for (int i = 0; i < n; ++i) {
            const SpriteRect& s = sprites[i].rect;
            const float x0 = s.mX, x1 = s.mX + s.mWidth, y0 = s.mY, y1 = s.mY + s.mHeight;
            const float u0 = s.mU, u1 = s.mU + s.mUWidth, v0 = s.mV, v1 = s.mV + s.mVHeight;
            const uint32_t rgba = ToGlByteOrder(s.mColor);
            PeerVertex* out = &peer[static_cast<size_t>(i) * 6];
            out[0] = {x0, y0, u0, v0, rgba};
            out[1] = {x1, y0, u1, v0, rgba};
            out[2] = {x0, y1, u0, v1, rgba};
            out[3] = {x1, y0, u1, v0, rgba};
            out[4] = {x1, y1, u1, v1, rgba};
            out[5] = {x0, y1, u0, v1, rgba};
        }
        const GlFunctions& gl = renderer->Gl();
        const long bytes = static_cast<long>(n) * 6 * static_cast<long>(sizeof(PeerVertex));
        buffer.BindBuffer(GL_ARRAY_BUFFER, buffer.buffer);
        buffer.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, peer.data());
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.ActiveTextureARB(GL_TEXTURE0);
        gl.Enable(GL_TEXTURE_2D);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        bench::GlPeerBuffer::PointArrays(gl);
        for (int start = 0; start < n; start += kRun) {
            const int count = std::min(kRun, n - start);
            const auto* texture = static_cast<GlImage*>(pages[sprites[start].page].get())->GetGlTexture().get();
            gl.BindTexture(GL_TEXTURE_2D, texture->GetName());
            gl.DrawArrays(GL_TRIANGLES, start * 6, count * 6);
        }
        buffer.BindBuffer(GL_ARRAY_BUFFER, 0);
        Capture();
        // The renderer's next frame start sends its own state again.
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

void Sprites_Frame(benchmark::State& state) { Run(state, &Scene::FrameOnly); }
void Sprites_Pictures(benchmark::State& state) { Run(state, &Scene::FramePictures); }
void Sprites_SpriteRects(benchmark::State& state) { Run(state, &Scene::FrameSpriteRects); }
void Sprites_Peer(benchmark::State& state) { Run(state, &Scene::FramePeer); }

// Medians of five: llvmpipe's threads share the machine, and single runs of one
// frame size scatter by a factor of two under load.
#define SPRITES_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
SPRITES_BENCHMARK(Sprites_Frame)->Arg(0);
SPRITES_BENCHMARK(Sprites_Peer)->Arg(1000)->Arg(5000);
SPRITES_BENCHMARK(Sprites_Pictures)->Arg(1000)->Arg(5000);
SPRITES_BENCHMARK(Sprites_SpriteRects)->Arg(1000)->Arg(5000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A peer that draws less (it once drew no texture) is no lower bound.
    if (TheScene().ok && !TheScene().SamePixels(5000)) {
        std::fprintf(stderr, "sprites_bench: the peer's frame differs from the renderer's\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* frame = "Sprites_Frame/0/repeats:5/real_time";
    std::printf("\nSprites alone (the shared frame taken out) against one streamed vertex buffer:\n");
    for (const char* n : {"1000", "5000"}) {
        const std::string suffix = std::string("/") + n + "/repeats:5/real_time";
        reporter.PrintRatioAbove("Sprites_Pictures" + suffix, "Sprites_Peer" + suffix, frame, "<= 1.5");
        reporter.PrintRatioAbove("Sprites_SpriteRects" + suffix, "Sprites_Peer" + suffix, frame, "<= 1.5");
    }
    return 0;
}

// Particles: 100 systems of 500 live particles each, one frame = every system
// updated by one 1/30 s step and drawn. Two comparisons, each timed in turn
// (bench/InTurn.h), their ratios printed after the table with the aims; the
// loops of their own are printed beside, without the aims:
//   Particles_NullRenderer   systems updated and rendered through Graphics into
//                            the null renderer, vs Particles_PlainArrays: the same
//                            per-particle update and quad fill over plain arrays
//                            (aim: ratio <= 2; thread CPU time);
//   Particles_GlBatches      the same frame's batches drawn on OpenGL (SDL's
//                            offscreen driver, llvmpipe), vs Particles_GlRawDraw:
//                            the same quads (colours, corners) worked out by a flat
//                            loop and drawn from one array, one glDrawArrays a
//                            system, each with its system's blending (aim: <= 1.25;
//                            wall time, the driver's rasteriser threads draw).
// Before timing, one frame of each GL way is read back: the two must draw the
// same picture, or the run stops.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/GlBenchContext.h"
#include "bench/InTurn.h"
#include "bench/RatioReporter.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/RandomGenerator.h"
#include "engine/graphics/Graphics.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/scene/ParticleMaths.h"
#include "engine/shell/System.h"

namespace {

using namespace Kelm;
using PFX::pfxParticleSystem;

const int kSystems = 100;
const int kScreenWidth = 1024;
const int kScreenHeight = 768;
const int kTexture = 16;

// Systems that keep 500 live particles: they emit more than they lose and live long.
std::vector<boost::shared_ptr<pfxParticleSystem>> MakeSystems(const boost::shared_ptr<Image>& texture) {
    SeedParticleRandom(99);
    std::vector<boost::shared_ptr<pfxParticleSystem>> systems;
    for (int i = 0; i < kSystems; ++i) {
        boost::shared_ptr<pfxParticleSystem> s(new pfxParticleSystem);
        PFX::TPfxParticleSystemInfo& d = s->GetInfo();
        d.nEmission = 30000;
        d.fLifetime = -1;
        d.fParticleLifeMin = d.fParticleLifeMax = 1e6f;
        d.fSpread = 6.2831855f;
        d.fSpeedMin = 0.001f, d.fSpeedMax = 0.01f;
        d.fGravityMin = d.fGravityMax = 0.001f;
        d.fRadialAccelMin = d.fRadialAccelMax = 0.001f;
        d.fSizeStart = 1, d.fSizeEnd = 0.5f;
        d.fSpinEnd = 1;
        d.m_colorsActive = 2;
        d.m_colors[0] = PFX::pfxColor(1, 1, 1, 1);
        d.m_colors[1] = PFX::pfxColor(1, 0.5f, 0, 0);
        d.mbAdditiveBlend = (i % 2) == 0;
        s->SetTexture(texture);
        s->StartAt(static_cast<float>(40 + (i % 10) * 95), static_cast<float>(40 + (i / 10) * 70), 0);
        while (s->GetAliveCount() < pfxParticleSystem::kMaxParticles) s->Update(pfxParticleSystem::kStep);
        systems.push_back(s);
    }
    return systems;
}

// The yardstick: the same per-particle work over plain arrays.
struct PlainParticle {
    float x, y, vx, vy, gravity, radial, tangential, spin, spinDelta, size, sizeDelta, age, life;
    float c[4], dc[4];
};

struct PlainSystems {
    std::vector<std::vector<PlainParticle>> systems;
    std::vector<SpriteQuad> quads;

    explicit PlainSystems(const std::vector<boost::shared_ptr<pfxParticleSystem>>& from) {
        for (const auto& s : from) {
            std::vector<PlainParticle> particles;
            for (int i = 0; i < s->GetAliveCount(); ++i) {
                const PFX::pfxParticle& p = s->GetParticle(i);
                particles.push_back(PlainParticle{p.x, p.y, p.vx, p.vy, p.gravity, p.radialAccel, p.tangentialAccel,
                                                  p.spin, p.spinDelta, p.size, p.sizeDelta, p.age, p.terminalAge,
                                                  {p.color.r, p.color.g, p.color.b, p.color.a},
                                                  {p.periodColorDelta[0].r, p.periodColorDelta[0].g,
                                                   p.periodColorDelta[0].b, p.periodColorDelta[0].a}});
            }
            systems.push_back(particles);
        }
        quads.resize(pfxParticleSystem::kMaxParticles);
    }

    void Frame() {
        const float dt = pfxParticleSystem::kStep;
        for (auto& particles : systems) {
            for (PlainParticle& p : particles) {
                p.age += dt;
                float dx = p.x, dy = p.y;
                const float inv = FastInvSqrt(dx * dx + dy * dy);
                dx *= inv, dy *= inv;
                p.vx += (dx * p.radial - dy * p.tangential) * dt;
                p.vy += (dy * p.radial + dx * p.tangential) * dt + p.gravity * dt;
                p.x += p.vx, p.y += p.vy;
                p.spin += p.spinDelta * dt;
                p.size += p.sizeDelta * dt;
                for (int k = 0; k < 4; ++k) p.c[k] += p.dc[k] * dt;
            }
            for (size_t i = 0; i < particles.size(); ++i) {
                const PlainParticle& p = particles[i];
                SpriteQuad& q = quads[i];
                const float a = p.spin * p.age, c = std::cos(a) * p.size, s = std::sin(a) * p.size;
                q.mMatrix.m[0][0] = c, q.mMatrix.m[0][1] = s, q.mMatrix.m[1][0] = -s, q.mMatrix.m[1][1] = c;
                q.mMatrix.m[2][0] = p.x, q.mMatrix.m[2][1] = p.y;
                q.mWidth = q.mHeight = kTexture;
                q.mU = q.mV = 0, q.mUWidth = q.mVHeight = 1;
                q.mColor = static_cast<uint32_t>(p.c[3] * 255) << 24 | static_cast<uint32_t>(p.c[0] * 255) << 16 |
                           static_cast<uint32_t>(p.c[1] * 255) << 8 | static_cast<uint32_t>(p.c[2] * 255);
            }
            benchmark::DoNotOptimize(quads.data());
        }
    }
};

class SizedImage : public Image {
public:
    SizedImage() { mWidth = mHeight = kTexture; }
    bool Apply(int) override { return true; }
    void Reset() override {}
    bool LoadFiles(const std::string&, const std::string&) override { return true; }
    bool CreateRenderTarget(int, int, int) override { return true; }
    bool SetPixels(int, int, const uint32_t*) override { return true; }
};

void Particles_NullRenderer(benchmark::State& state) {
    System system;
    system.mRenderer.reset(new NullRenderer);
    System::SetInstance(&system);
    {
        auto systems = MakeSystems(boost::shared_ptr<Image>(new SizedImage));
        Graphics g;
        for (auto _ : state)
            for (const auto& s : systems) {
                s->Update(pfxParticleSystem::kStep);
                s->Render(&g);
            }
    }
    System::SetInstance(nullptr);
}

void Particles_PlainArrays(benchmark::State& state) {
    PlainSystems plain(MakeSystems(boost::shared_ptr<Image>(new SizedImage)));
    for (auto _ : state) plain.Frame();
}

// ---- OpenGL ----

struct GlScene {
    bench::GlBenchContext gl{"particles_bench"};  // first made, last gone
    boost::shared_ptr<bench::BenchRenderer> renderer = gl.renderer;
    boost::shared_ptr<Image> texture;
    std::vector<boost::shared_ptr<pfxParticleSystem>> systems;
    std::vector<BatchVertex> raw;
    std::vector<size_t> firsts;  // each system's first vertex in raw, then the end
    bool ok = false;

    GlScene() {
        if (!gl.ok) return;
        std::vector<uint32_t> pixels(kTexture * kTexture, 0xFFFFFFFFu);
        texture = renderer->CreateImage();
        texture->SetPixels(kTexture, kTexture, pixels.data());
        systems = MakeSystems(texture);
        ok = true;
    }


    void Begin() {
        // The null-renderer benchmarks install a system of their own between
        // frames (in any order of the benchmarks): this one's draws through Graphics.
        System::SetInstance(&gl.system);
        renderer->SetRenderTarget(nullptr);
        renderer->SetClearColor(0xFF000000u);
        renderer->BeginFrame();
    }
    void End() {
        renderer->EndFrame();
        renderer->Gl().Finish();
    }

    void FrameBatches() {
        Begin();
        DrawBatches();
        End();
    }
    void FrameRaw() {
        Begin();
        DrawRaw();
        End();
    }

    // Every system's batch, drawn as the game draws it.
    void DrawBatches() {
        Graphics g;
        for (const auto& s : systems) s->Render(&g);
    }

    // The same quads worked out by a flat loop, as the systems work them out
    // (colour, turn, size, place; corners as the renderer's), into one array;
    // then one glDrawArrays a system, each with its system's blending.
    void DrawRaw() {
        raw.resize(static_cast<size_t>(kSystems) * pfxParticleSystem::kMaxParticles * 6);
        firsts.clear();
        size_t at = 0;
        static const float cx[6] = {0, 1, 0, 1, 1, 0}, cy[6] = {0, 0, 1, 0, 1, 1};
        for (const auto& s : systems) {
            firsts.push_back(at);
            const float w = static_cast<float>(texture->GetWidth()), h = static_cast<float>(texture->GetHeight());
            const PFX::pfxColor& e = s->GetEffectiveColor();
            const float ex = s->GetInfo().vecLocation.x, ey = s->GetInfo().vecLocation.y;
            for (int i = 0; i < s->GetAliveCount(); ++i) {
                const PFX::pfxParticle& p = s->GetParticle(i);
                const uint32_t color = Byte(p.color.a * e.a) << 24 | Byte(p.color.r * e.r) << 16 |
                                       Byte(p.color.g * e.g) << 8 | Byte(p.color.b * e.b);
                const float a = p.location.GetRotation() + p.spin * p.age, size = p.size * s->GetScale();
                const float c = std::cos(a) * size, sn = std::sin(a) * size;
                KelmVector2 place;
                p.location.TransformPoint(place, KelmVector2(p.x - ex, p.y - ey));
                for (int k = 0; k < 6; ++k) {
                    const float x = -w / 2.0f + cx[k] * w, y = -h / 2.0f + cy[k] * h;
                    BatchVertex& v = raw[at++];
                    v.x = x * c + y * -sn + place.x;
                    v.y = x * sn + y * c + place.y;
                    v.u = cx[k], v.v = cy[k];
                    v.SetColor(color);
                }
            }
        }
        firsts.push_back(at);
        renderer->SetTextureStage(0);
        renderer->SetTexture(texture.get());
        renderer->SetColorOp(kStageModulate);
        renderer->SetAlphaOp(kStageModulate);
        renderer->SetMagFilter(kFilterLinear);
        renderer->SetMinFilter(kFilterLinear);
        renderer->SetWrapS(kWrapClamp);
        renderer->SetWrapT(kWrapClamp);
        renderer->EnableBlending(true);
        const GlFunctions& gl = renderer->Gl();
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ClientActiveTexture(GL_TEXTURE0);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.VertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &raw[0].x);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), &raw[0].mGlColor);
        gl.TexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &raw[0].u);
        for (size_t k = 0; k < systems.size(); ++k) {
            renderer->SetBlendFunc(kBlendSrcAlpha,
                                   systems[k]->GetInfo().mbAdditiveBlend ? kBlendOne : kBlendInvSrcAlpha);
            gl.DrawArrays(GL_TRIANGLES, static_cast<int>(firsts[k]), static_cast<int>(firsts[k + 1] - firsts[k]));
        }
    }

    // The window's pixels drawn the given way, read before the frame is
    // presented (the batches still pending are sent first).
    std::vector<uint32_t> Pixels(void (GlScene::*draw)()) {
        Begin();
        (this->*draw)();
        std::vector<uint32_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight);
        renderer->Gl().ReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        End();
        return pixels;
    }

    static uint32_t Byte(float v) {
        const float scaled = v * 255.0f;
        if (!(scaled > 0.0f)) return 0;
        return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
    }
};

GlScene& TheGlScene() {
    static GlScene scene;
    return scene;
}

// The two ways must draw the same picture; checked once, before the first timing.
bool SamePicture(GlScene& scene) {
    static const bool same = [&scene] {
        const std::vector<uint32_t> batches = scene.Pixels(&GlScene::DrawBatches);
        const std::vector<uint32_t> raw = scene.Pixels(&GlScene::DrawRaw);
        size_t differ = 0, drawn = 0;
        for (size_t i = 0; i < batches.size(); ++i) {
            differ += batches[i] != raw[i];
            drawn += (batches[i] & 0x00FFFFFFu) != 0;  // not the black it was cleared to
        }
        if (differ != 0 || drawn == 0)
            std::fprintf(stderr, "particles_bench: the two ways differ in %zu pixels, %zu drawn\n", differ, drawn);
        return differ == 0 && drawn > 0;
    }();
    return same;
}

GlScene* ReadyGlScene(benchmark::State& state) {
    GlScene& scene = TheGlScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL context");
        return nullptr;
    }
    if (!SamePicture(scene)) {
        state.SkipWithError("the flat loop's picture is not the batches'");
        return nullptr;
    }
    return &scene;
}

void RunGl(benchmark::State& state, void (GlScene::*frame)()) {
    GlScene* scene = ReadyGlScene(state);
    if (scene == nullptr) return;
    (scene->*frame)();  // warm-up
    for (auto _ : state) (scene->*frame)();
}

void Particles_GlBatches(benchmark::State& state) { RunGl(state, &GlScene::FrameBatches); }
void Particles_GlRawDraw(benchmark::State& state) { RunGl(state, &GlScene::FrameRaw); }

// ---- Timed in turn ----

bench::InTurnTimes gNullTurn, gGlTurn;

void InTurn_NullRenderer(benchmark::State& state) {
    System system;
    system.mRenderer.reset(new NullRenderer);
    System::SetInstance(&system);
    {
        auto systems = MakeSystems(boost::shared_ptr<Image>(new SizedImage));
        PlainSystems plain(MakeSystems(boost::shared_ptr<Image>(new SizedImage)));
        Graphics g;
        bench::TimeInTurn(
            state, gNullTurn,
            [&] {
                for (const auto& s : systems) {
                    s->Update(pfxParticleSystem::kStep);
                    s->Render(&g);
                }
            },
            [&] { plain.Frame(); });
    }
    System::SetInstance(nullptr);
}

void InTurn_Gl(benchmark::State& state) {
    GlScene* scene = ReadyGlScene(state);
    if (scene == nullptr) return;
    bench::TimeInTurn(
        state, gGlTurn, [scene] { scene->FrameBatches(); }, [scene] { scene->FrameRaw(); }, bench::WallSeconds);
}

BENCHMARK(Particles_NullRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(Particles_PlainArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(Particles_GlBatches)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Particles_GlRawDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InTurn_NullRenderer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(InTurn_Gl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n100 systems x 500 particles per frame, timed in turn:\n");
    bench::PrintInTurn("null renderer vs plain arrays (CPU), a frame", gNullTurn, "<= 2");
    bench::PrintInTurn("GL batches vs flat loop (wall), a frame", gGlTurn, "<= 1.25");
    std::printf("\nThe loops of their own, one after the other (the machine can change speed between them):\n");
    reporter.PrintRatio("Particles_NullRenderer", "Particles_PlainArrays");
    reporter.PrintRatio("Particles_GlBatches/real_time", "Particles_GlRawDraw/real_time");
    return 0;
}

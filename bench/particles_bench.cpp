// Particles: 100 systems of 500 live particles each, one frame = every system
// updated by one 1/30 s step and drawn. Two comparisons, printed as ratios after
// the table:
//   Particles_NullRenderer   systems updated and rendered through Graphics into
//                            the null renderer, vs Particles_PlainArrays: the same
//                            per-particle update and quad fill over plain arrays
//                            (aim: ratio <= 2);
//   Particles_GlBatches      the same frame's batches drawn on OpenGL (SDL's
//                            offscreen driver, llvmpipe), vs Particles_GlRawDraw:
//                            the same quads in one raw glDrawArrays (aim: <= 1.25).
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "bench/GlBenchContext.h"
#include "bench/RatioReporter.h"
#include "engine/graphics/Graphics.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/scene/ParticleMaths.h"
#include "engine/core/RandomGenerator.h"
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
    std::vector<SpriteQuad> quads;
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
        renderer->SetRenderTarget(nullptr);
        renderer->SetClearColor(0xFF000000u);
        renderer->BeginFrame();
    }
    void End() {
        renderer->EndFrame();
        renderer->Gl().Finish();
    }

    // Every system's batch, drawn as the game draws it.
    void FrameBatches() {
        Begin();
        Graphics g;
        for (const auto& s : systems) s->Render(&g);
        End();
    }

    // The same quads, their corners transformed by hand, in one glDrawArrays.
    void FrameRaw() {
        Begin();
        raw.resize(static_cast<size_t>(kSystems) * pfxParticleSystem::kMaxParticles * 6);
        size_t at = 0;
        const float h = kTexture * 0.5f;
        const float cx[6] = {-h, h, -h, h, h, -h}, cy[6] = {-h, -h, h, -h, h, h};
        const float cu[6] = {0, 1, 0, 1, 1, 0}, cv[6] = {0, 0, 1, 0, 1, 1};
        for (const auto& s : systems)
            for (int i = 0; i < s->GetAliveCount(); ++i) {
                const PFX::pfxParticle& p = s->GetParticle(i);
                const float a = p.spin * p.age, c = std::cos(a) * p.size, sn = std::sin(a) * p.size;
                const float tx = p.location.m20 + p.x, ty = p.location.m21 + p.y;
                for (int k = 0; k < 6; ++k) {
                    BatchVertex& v = raw[at++];
                    v.x = cx[k] * c - cy[k] * sn + tx;
                    v.y = cx[k] * sn + cy[k] * c + ty;
                    v.u = cu[k], v.v = cv[k];
                    v.SetColor(0xFFFFFFFFu);
                }
            }
        renderer->SetTextureStage(0);
        renderer->SetTexture(texture.get());
        renderer->SetColorOp(kStageModulate);
        renderer->SetAlphaOp(kStageModulate);
        renderer->EnableBlending(true);
        const GlFunctions& gl = renderer->Gl();
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ClientActiveTexture(GL_TEXTURE0);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.VertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &raw[0].x);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), &raw[0].mGlColor);
        gl.TexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &raw[0].u);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<int>(at));
        End();
    }
};

GlScene& TheGlScene() {
    static GlScene scene;
    return scene;
}

void RunGl(benchmark::State& state, void (GlScene::*frame)()) {
    GlScene& scene = TheGlScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    (scene.*frame)();  // warm-up
    for (auto _ : state) (scene.*frame)();
}

void Particles_GlBatches(benchmark::State& state) { RunGl(state, &GlScene::FrameBatches); }
void Particles_GlRawDraw(benchmark::State& state) { RunGl(state, &GlScene::FrameRaw); }

BENCHMARK(Particles_NullRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(Particles_PlainArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(Particles_GlBatches)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Particles_GlRawDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n100 systems x 500 particles per frame:\n");
    reporter.PrintRatio("Particles_NullRenderer", "Particles_PlainArrays", "<= 2");
    reporter.PrintRatio("Particles_GlBatches/real_time", "Particles_GlRawDraw/real_time", "<= 1.25");
    return 0;
}

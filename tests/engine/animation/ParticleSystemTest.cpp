// The particle simulation: fixed steps, emission, emitter states, colours,
// way points, and the batch it draws.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/animation/ParticleSystem.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/core/RandomGenerator.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"
#include "engine/sound/SilentSound.h"
#include "engine/sound/SoundInstance.h"
#include "tests/support/RecordingRenderer.h"

namespace Kelm {
namespace {

using PFX::pfxParticleSystem;
using PFX::TPfxParticleSystemInfo;

// The step is 1/30 s: below, 0.04 s gives one step and leaves 0.0066667 s.
const float kStep = pfxParticleSystem::kStep;

// A still emitter: particles neither move nor grow, two colours white to white.
TPfxParticleSystemInfo StillInfo(float emission, float lifetime, float particleLife) {
    TPfxParticleSystemInfo d;
    d.nEmission = emission;
    d.fLifetime = lifetime;
    // With a fixed life, the tests can calculate when a particle dies and where it is in its
    // colour course.
    d.fParticleLifeMin = d.fParticleLifeMax = particleLife;
    d.fSizeStart = d.fSizeEnd = 1;
    d.m_colorsActive = 2;
    d.m_colors[0] = d.m_colors[1] = PFX::pfxColor(1, 1, 1, 1);
    return d;
}

// Bundles the setup shared by most tests: a seeded, described and started system that can be run
// by whole steps.
struct Started {
    pfxParticleSystem system;
    explicit Started(const TPfxParticleSystemInfo& d, bool keepAlive = false) {
        // A fixed seed makes random places and values the same on every run, so bounds and counts
        // cannot fail by chance.
        SeedParticleRandom(12345);
        // The description and the keep-alive flag are set before StartAt, because starting derives
        // the age from the lifetime.
        system.GetInfo() = d;
        system.SetKeepAlive(keepAlive);
        system.StartAt(0, 0, 0);
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest step count. Plain truncation could lose a step when a
        // quotient such as 0.1 / kStep falls just below 3.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) system.Update(kStep);
    }
};

TEST(ParticleSystem, FixedStepsAndTheFirstEmission) {
    Started s(StillInfo(10, -1, 5));
    // Less than one step has passed, so the time is merely stored and nothing is simulated.
    s.system.Update(0.02f);
    EXPECT_EQ(s.system.GetAliveCount(), 0);
    EXPECT_FLOAT_EQ(s.system.GetStepTime(), 0.02f);
    s.system.Update(0.02f);
    EXPECT_EQ(s.system.GetAliveCount(), 1);  // 10/30 + 1 = 1.33
    EXPECT_NEAR(s.system.GetStepTime(), 0.0066667f, 1e-6f);
    // The whole part of 1.33 became a particle; the fraction is carried over, so rates below one
    // particle per step are still met on average.
    EXPECT_NEAR(s.system.GetEmissionResidue(), 0.33333f, 1e-5f);
    // A long frame runs several steps: 0.3 s more emits 3 more.
    s.system.Update(0.3f);
    // 0.3 s plus the stored 0.0067 s gives nine steps. Nine times 1/3 plus the residue of 0.33 is
    // 3.33, hence three new particles on top of the first.
    EXPECT_EQ(s.system.GetAliveCount(), 4);
}

TEST(ParticleSystem, EmitterLifetimes) {
    const struct {
        float lifetime;
        float ageAfterOneStep;
        int aliveAfterOneStep;
    } cases[] = {
        {-1.0f, -1.0f, 1},                      // without end
        {0.0f, pfxParticleSystem::kStopped, 0},  // stops before emitting
        {-0.5f, pfxParticleSystem::kStopped, 0},
        {1.0f, kStep, 1},
    };
    for (const auto& c : cases) {
        Started s(StillInfo(10, c.lifetime, 5));
        // Before any step, a lifetime of exactly -1 gives age -1 and the other cases start at 0,
        // even the negative -0.5, which then ends in its first step.
        EXPECT_EQ(s.system.GetAge(), c.lifetime == -1.0f ? -1.0f : 0.0f) << c.lifetime;
        s.system.Update(kStep);
        EXPECT_FLOAT_EQ(s.system.GetAge(), c.ageAfterOneStep) << c.lifetime;
        EXPECT_EQ(s.system.GetAliveCount(), c.aliveAfterOneStep) << c.lifetime;
    }
    Started endless(StillInfo(10, -7, 5));
    // FLT_MAX stands for a duration without end.
    EXPECT_EQ(endless.system.GetTotalDuration(), FLT_MAX);
    Started timed(StillInfo(10, 2, 1.5f));
    // The total covers the 2 s of emission plus the 1.5 s that a particle emitted at the very end
    // still lives.
    EXPECT_FLOAT_EQ(timed.system.GetTotalDuration(), 3.5f);
}

TEST(ParticleSystem, KeepAliveStopAndFinish) {
    // The lifetime ends: with keep-alive the age stays and emission stops.
    Started kept(StillInfo(30, 0.1f, 10), true);
    // Runs well past the 0.1 s lifetime. The age must freeze near the point where the lifetime
    // ended, not follow the 0.5 s that were simulated.
    kept.Run(0.5f);
    EXPECT_TRUE(kept.system.IsFinished());
    EXPECT_GE(kept.system.GetAge(), 0.1f);
    EXPECT_LT(kept.system.GetAge(), 0.2f);
    const int alive = kept.system.GetAliveCount();
    kept.Run(0.5f);
    // The particles live 10 s, so none die in this time, and an unchanged count proves that
    // nothing was emitted.
    EXPECT_EQ(kept.system.GetAliveCount(), alive);
    // Finish does the same at once; without keep-alive it stops the emitter.
    Started finishing(StillInfo(30, -1, 0.5f), true);
    finishing.Run(0.2f);
    finishing.system.Finish();
    EXPECT_TRUE(finishing.system.IsFinished());
    // Finishing a kept-alive endless emitter leaves its age at -1, so the age alone does not tell
    // whether a system is finished.
    EXPECT_EQ(finishing.system.GetAge(), -1.0f);
    Started stopping(StillInfo(30, -1, 0.5f));
    stopping.Run(0.2f);
    stopping.system.Finish();
    EXPECT_EQ(stopping.system.GetAge(), pfxParticleSystem::kStopped);
    EXPECT_GT(stopping.system.GetAliveCount(), 0);  // they die out
    // 0.6 s is longer than the 0.5 s life, so every particle present when emission stopped is gone
    // afterwards.
    stopping.Run(0.6f);
    EXPECT_EQ(stopping.system.GetAliveCount(), 0);
    // Stop(true) clears at once, Stop(false) lets them live.
    Started killed(StillInfo(30, -1, 5));
    killed.Run(0.2f);
    Started left(StillInfo(30, -1, 5));
    left.Run(0.2f);
    killed.system.Stop(true);
    left.system.Stop(false);
    EXPECT_EQ(killed.system.GetAliveCount(), 0);
    EXPECT_GT(left.system.GetAliveCount(), 0);
    // A further 0.2 s is far below the 5 s life, so the particles left by Stop(false) must still
    // be there.
    left.Run(0.2f);
    EXPECT_GT(left.system.GetAliveCount(), 0);
}

TEST(ParticleSystem, NeverMoreThan500Particles) {
    // 100000 per second is over 3000 per step, so the limit is hit in the first step, and the life
    // of 100 s frees no places during the test.
    Started s(StillInfo(100000, -1, 100));
    s.Run(0.1f);
    EXPECT_EQ(s.system.GetAliveCount(), pfxParticleSystem::kMaxParticles);
    // A second run checks that emitting into a full system leaves the count alone.
    s.Run(0.1f);
    EXPECT_EQ(s.system.GetAliveCount(), pfxParticleSystem::kMaxParticles);
}

TEST(ParticleSystem, SpawnPlacesAndPaused) {
    // 3000 per second gives about 100 particles per step, enough places to check after a single
    // one.
    TPfxParticleSystemInfo d = StillInfo(3000, -1, 100);
    d.vecLocation = PFX::pfxVector(40, -30);
    // Shape 0 spreads new particles along the emitter's way during the step: let
    // one step pass without emission so that the emitter has not moved.
    Started point(d);
    point.system.SetPaused(true);
    // The paused step brings the emitter's previous position up to its current one; without it,
    // the next step would spread particles between the two.
    point.Run(kStep);
    point.system.SetPaused(false);
    point.Run(kStep);
    ASSERT_GT(point.system.GetAliveCount(), 50);
    for (int i = 0; i < point.system.GetAliveCount(); ++i) {
        const PFX::pfxParticle& p = point.system.GetParticle(i);
        // The point shape still scatters a little, hence the tolerance of 2 around (40, -30).
        EXPECT_LE(std::fabs(p.x - 40), 2.0f);
        EXPECT_LE(std::fabs(p.y + 30), 2.0f);
    }
    d.m_emiterShape = PFX::kShapeRectangle, d.m_shapeSizeA = 10, d.m_shapeSizeB = 5;
    Started box(d);
    box.Run(kStep);
    ASSERT_GT(box.system.GetAliveCount(), 50);
    for (int i = 0; i < box.system.GetAliveCount(); ++i) {
        const PFX::pfxParticle& p = box.system.GetParticle(i);
        // The shape sizes bound the offset to each side of the centre: x stays within 30 to 50 and
        // y within -35 to -25.
        EXPECT_LE(std::fabs(p.x - 40), 10.0f);
        EXPECT_LE(std::fabs(p.y + 30), 5.0f);
    }
    // Paused: no emission, no ageing of the emitter.
    Started paused(StillInfo(30, 1, 5));
    paused.system.SetPaused(true);
    paused.Run(0.5f);
    EXPECT_EQ(paused.system.GetAliveCount(), 0);
    // The age keeps its starting value of 0, so a paused emitter uses up none of its lifetime.
    EXPECT_EQ(paused.system.GetAge(), 0.0f);
}

TEST(ParticleSystem, ScaleColourAndTint) {
    pfxParticleSystem s;
    const struct {
        float in, out;
    } scales[] = {{0, 0.01f}, {1000, 100}, {2.5f, 2.5f}, {-3, 0.01f}};
    // Scales are limited to the range 0.01 to 100; zero and negative values take the lower bound,
    // so a system never gets a zero or mirrored size.
    for (const auto& c : scales) {
        s.SetScale(c.in);
        EXPECT_EQ(s.GetScale(), c.out) << c.in;
    }
    s.SetTintColor255(128, 128, 128, 255);
    EXPECT_FLOAT_EQ(s.GetEffectiveColor().r, 128 / 255.0f);
    EXPECT_FLOAT_EQ(s.GetEffectiveColor().a, 1.0f);
    s.SetColor(2, 0.5f, -1, 1);  // clamped to [0, 1]
    float r, g, b, a;
    s.GetColor(r, g, b, a);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(b, 0.0f);
    // The effective colour is the product of colour and tint, here 0.5 x 0.502 = 0.251; the tint
    // set earlier survives SetColor.
    EXPECT_FLOAT_EQ(s.GetEffectiveColor().g, 0.5f * 128 / 255.0f);
}

TEST(ParticleSystem, ColourPeriods) {
    TPfxParticleSystemInfo d = StillInfo(15, -1, 2);
    // Three colours make two periods. With a share of 0.5 and a life of 2 s, the first runs from 0
    // to 1 s and the second from 1 to 2 s.
    d.m_colorsActive = 3;
    d.m_colTimePeriods[0] = 0.5f;
    d.m_colors[0] = PFX::pfxColor(0, 0, 0, 0);
    d.m_colors[1] = PFX::pfxColor(1, 1, 1, 1);
    d.m_colors[2] = PFX::pfxColor(0, 0, 1, 0);
    Started s(d);
    // An age exactly on the border still belongs to the earlier period.
    EXPECT_EQ(s.system.GetColorPeriod(1.0f, 2), 0);
    EXPECT_EQ(s.system.GetColorPeriod(1.01f, 2), 1);
    EXPECT_EQ(s.system.GetColorPeriodStart(1.5f, 2), 1.0f);
    // The first step emits 15/30 + 1 = 1.5, so exactly one particle exists, and it stays at index
    // 0 for the checks below.
    s.system.Update(kStep);
    ASSERT_EQ(s.system.GetAliveCount(), 1);
    s.Run(0.5f);  // the first particle is 0.5 s old: half way to colour 1
    EXPECT_NEAR(s.system.GetParticle(0).color.r, 0.5f, 0.02f);
    s.Run(1.0f);  // 1.5 s: half way from colour 1 to colour 2
    EXPECT_NEAR(s.system.GetParticle(0).color.r, 0.5f, 0.02f);
    // Red is 0.5 in the middle of both periods, so blue tells them apart: it would also be 0.5 in
    // the first, but stays 1 throughout the second.
    EXPECT_NEAR(s.system.GetParticle(0).color.b, 1.0f, 0.001f);
}

TEST(ParticleSystem, BadDescriptionsStayFinite) {
    // Lives of 0, empty colour periods and colour counts outside 2..4.
    const struct {
        float life;
        int colors;
        float share;
    } cases[] = {{0, 2, 0.5f}, {0, 4, 0.5f}, {1, 4, 0}, {1, 4, 1}, {1, 9, 0.5f}, {1, -3, 0.5f}, {1, 1, 0.5f}};
    for (const auto& c : cases) {
        TPfxParticleSystemInfo d = StillInfo(30, -1, c.life);
        // Size and spin must change over the life, otherwise the interpolation that divides by the
        // life would have no visible effect.
        d.fSizeEnd = 3;
        d.fSpinEnd = 2;
        d.m_colorsActive = c.colors;
        // A share of 0 gives periods without length, and a share of 1 lets the first period use up
        // the whole life. Dividing by such a length would give values that are not finite.
        d.m_colTimePeriods[0] = d.m_colTimePeriods[1] = c.share;
        d.m_colors[0] = PFX::pfxColor(0.25f, 0.5f, 0.75f, 1);
        Started s(d);
        for (int step = 0; step < 10; ++step) {
            s.system.Update(kStep);
            for (int i = 0; i < s.system.GetAliveCount(); ++i) {
                const PFX::pfxParticle& p = s.system.GetParticle(i);
                ASSERT_TRUE(std::isfinite(p.size) && std::isfinite(p.spin) && std::isfinite(p.color.r) &&
                            std::isfinite(p.color.a))
                    << c.life << " " << c.colors << " " << c.share;
                // With fewer than two colours there is nothing to blend, so the particle keeps its
                // first colour.
                if (c.colors < 2) {
                    EXPECT_EQ(p.color.g, 0.5f);  // colour 0 kept
                }
            }
        }
    }
}

TEST(ParticleSystem, WayPointsAndCopies) {
    TPfxParticleSystemInfo d = StillInfo(0, -1, 1);
    d.mWayPoints = {TPoint<int>(0, 0), TPoint<int>(100, 0), TPoint<int>(100, 50)};
    d.mPlayMode = PFX::kPlayCycle;
    Started s(d);
    // A duration of zero or less is refused and travel does not begin.
    s.system.StartWayPointTravel(0);  // would never use up the elapsed time
    EXPECT_FALSE(s.system.IsTravelling());
    s.system.StartWayPointTravel(-1);
    EXPECT_FALSE(s.system.IsTravelling());
    // The argument is the time for one segment, not for the whole path. After 0.5 s the emitter is
    // at (50, 0), after 1.5 s at (100, 25), and after 2.5 s the cycle has it at (50, 0) again.
    s.system.StartWayPointTravel(1.0f);
    ASSERT_TRUE(s.system.IsTravelling());
    s.Run(0.5f);
    EXPECT_NEAR(s.system.GetLocation().GetTranslation().x, 50, 2);
    s.Run(1.0f);  // on the second segment
    // Both ends of the second segment have x = 100, so this value is compared exactly.
    EXPECT_EQ(s.system.GetLocation().GetTranslation().x, 100);
    EXPECT_NEAR(s.system.GetLocation().GetTranslation().y, 25, 2);
    s.Run(1.0f);  // past the last point the cycle starts the first segment again
    EXPECT_TRUE(s.system.IsTravelling());
    EXPECT_NEAR(s.system.GetLocation().GetTranslation().x, 50, 2);
    EXPECT_EQ(s.system.GetLocation().GetTranslation().y, 0);
    // A copy stops travel at the first point and plays in mode -1.
    pfxParticleSystem copy(s.system);
    EXPECT_FALSE(copy.IsTravelling());
    EXPECT_EQ(copy.GetInfo().mPlayMode, -1);
    // The copy can travel again, but its mode is no longer the cycle, so two seconds are enough to
    // end the trip.
    copy.StartWayPointTravel(1.0f);
    copy.Update(2.0f);  // any other mode ends travel
    EXPECT_FALSE(copy.IsTravelling());
    // A null source is accepted and gives a stopped system. The cast gives the null the pointer
    // type explicitly.
    pfxParticleSystem fromNull(static_cast<const pfxParticleSystem*>(nullptr));
    EXPECT_EQ(fromNull.GetAge(), pfxParticleSystem::kStopped);
}

TEST(ParticleSystem, SoundPathsLoseTheGameDataFolder) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\work\\data\\Game\\sounds\\fire.ogg", "sounds\\fire.ogg"},
        {"sounds\\fire.ogg", "sounds\\fire.ogg"},
        {"x\\Data\\game\\sounds\\fire.ogg", "x\\Data\\game\\sounds\\fire.ogg"},  // case counts
        {"a\\data\\Game\\b\\data\\Game\\c.ogg", "b\\data\\Game\\c.ogg"},           // the first one
    };
    for (const auto& c : cases) {
        pfxParticleSystem s;
        s.GetInfo().m_soundStartPath = c.in;
        s.GetInfo().m_soundEndPath = c.in;
        // Rewrites both paths in place, dropping everything up to and including the first
        // "data\Game\"; a path without that exact text is left as it is.
        s.LoadEmitterSounds();
        EXPECT_EQ(s.GetInfo().m_soundStartPath, c.out);
        EXPECT_EQ(s.GetInfo().m_soundEndPath, c.out);
        // The paths are shortened even when no sound can be looked up, and the id then stays at
        // -1.
        EXPECT_EQ(s.GetStartSoundId(), -1);  // no resource manager
    }
}

// An image with a size and no pixels. The overrides do no work; the test needs just the width and
// height for the quads.
class SizedImage : public Image {
public:
    SizedImage(int w, int h) {
        mWidth = w;
        mHeight = h;
    }
    bool Apply(int) override { return true; }
    void Reset() override {}
    bool LoadFiles(const std::string&, const std::string&) override { return true; }
    bool CreateRenderTarget(int, int, int) override { return true; }
    bool SetPixels(int, int, const uint32_t*) override { return true; }
};

TEST(ParticleSystem, RendersOneBatchOfPackedQuads) {
    System system;
    boost::shared_ptr<test::RecordingRenderer> renderer(new test::RecordingRenderer);
    system.mRenderer = renderer;
    System::SetInstance(&system);
    {
        TPfxParticleSystemInfo d = StillInfo(300, -1, 5);
        d.fSizeStart = d.fSizeEnd = 2;
        // Written straight into the description, these values bypass the clamping in SetColor, so
        // they must be limited when the quad's colour is packed.
        d.m_colors[0] = d.m_colors[1] = PFX::pfxColor(1.5f, 0.5f, -0.5f, 1);  // out of range on purpose
        d.mbAdditiveBlend = true;
        Started s(d);
        s.system.SetTintColor255(255, 255, 255, 128);
        s.system.SetScale(3);
        Graphics g;
        s.system.Render(&g);  // no texture: nothing
        EXPECT_TRUE(renderer->Calls("DrawSprites").empty());
        s.system.SetTexture(boost::shared_ptr<Image>(new SizedImage(16, 8)));
        s.Run(0.1f);
        const int alive = s.system.GetAliveCount();
        ASSERT_GT(alive, 10);
        // Clears earlier entries so that the checks below see the calls of this one Render.
        renderer->log.clear();
        s.system.Render(&g);
        const std::vector<std::string> calls = renderer->Calls("DrawSprites");
        // All particles go out in one call, with one quad for each living particle.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], "DrawSprites " + std::to_string(alive));
        ASSERT_EQ(renderer->lastQuads.size(), static_cast<size_t>(alive));
        const SpriteQuad& q = renderer->lastQuads[0];
        // Alpha 1 x 128/255, red clamped to 255, green half, blue clamped to 0.
        EXPECT_EQ(q.mColor & 0xFFFFFFu, 0xFF7F00u);
        // The top byte holds alpha, above red, green and blue. The tolerance of 1 allows for
        // rounding between float and byte.
        EXPECT_NEAR(static_cast<int>(q.mColor >> 24), 128, 1);
        EXPECT_EQ(q.mWidth, 16.0f);
        EXPECT_EQ(q.mHeight, 8.0f);
        // The quad keeps the image's own 16 x 8 size, and the enlargement sits in the matrix.
        EXPECT_FLOAT_EQ(q.mMatrix.m[0][0], 6.0f);  // size 2 x scale 3
        int source = 0, destination = 0;
        g.GetBlendFactors(source, destination);
        // Render leaves its blend mode set in the Graphics object. A second one in draw mode 0
        // supplies the normal factors to compare with, so no particular constant is assumed.
        Graphics normal;
        normal.SetDrawMode(0);
        int normalSource = 0, normalDestination = 0;
        normal.GetBlendFactors(normalSource, normalDestination);
        EXPECT_NE(destination, normalDestination);  // additive
    }
    System::SetInstance(nullptr);
}

}  // namespace
}  // namespace Kelm

namespace Kelm {
namespace {

// Sound instances that write what they are asked into a shared log.
class LoggedInstance : public SoundInstance {
public:
    // The log is held by reference, so whoever owns it must outlive the instance.
    LoggedInstance(std::vector<std::string>& log, unsigned id) : mLog(log), mId(id) {}
    void Release() override {}
    void SetBaseVolume(float) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(float) override {}
    void SetVolume(float) override {}
    void SetPan(int) override {}
    float GetLength() override { return 1; }
    bool Play(bool looping, bool autoRelease) override {
        // The entry records id, looping and auto-release, which lets the test compare whole
        // sequences as text.
        mLog.push_back("play " + std::to_string(mId) + (looping ? " looping" : " once") +
                       (autoRelease ? " auto" : ""));
        return true;
    }
    void Stop() override {}
    void Pause() override { mLog.push_back("pause " + std::to_string(mId)); }
    // An instance reports that it is playing at any time, even after Pause, since no real playback
    // is tracked.
    bool IsPlaying() override { return true; }
    bool IsReleased() override { return false; }
    float GetVolume() override { return 1; }
    void UpdateFade(float) override {}
    void SetFadeOutRate(float) override {}

private:
    std::vector<std::string>& mLog;
    unsigned mId;
};

// Hands out a new instance per request, all writing to this manager's log, so the order of calls
// across different sounds is kept.
class LoggedSounds : public SilentSoundManager {
public:
    boost::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) override {
        return boost::shared_ptr<SoundInstance>(new LoggedInstance(log, id));
    }
    std::vector<std::string> log;
};

TEST(ParticleSystem, StartSoundOnceAfterItsDelayEndSoundWhenTheLifetimeEnds) {
    System system;
    boost::shared_ptr<LoggedSounds> sounds(new LoggedSounds);
    system.mSoundManager = sounds;
    // With a resource manager in place the lookups give valid ids, which the ASSERTs below need
    // before the ids are turned into expected text.
    system.mResourceManager.reset(new ResourceManager);
    System::SetInstance(&system);
    {
        pfxParticleSystem s;
        TPfxParticleSystemInfo& d = s.GetInfo();
        // d refers to the system's own description. This assignment replaces all of it, so the
        // sound fields have to be set afterwards.
        d = StillInfo(10, 0.3f, 0.1f);
        d.m_soundStartPath = "x\\data\\Game\\sounds\\start.ogg";
        d.m_soundEndPath = "sounds\\end.ogg";
        d.m_loopedSound = true;
        d.m_delaySoundStart = 0.1f;
        s.LoadEmitterSounds();
        ASSERT_GE(s.GetStartSoundId(), 0);
        ASSERT_GE(s.GetEndSoundId(), 0);
        const std::string start = std::to_string(s.GetStartSoundId()), end = std::to_string(s.GetEndSoundId());
        s.StartAt(0, 0, 0);
        // Two steps are 0.067 s, short of the 0.1 s delay, so there must be no sound yet.
        s.Update(2 * kStep);
        EXPECT_TRUE(sounds->log.empty());
        s.Update(2 * kStep);  // 0.133 s
        EXPECT_EQ(sounds->log, std::vector<std::string>({"play " + start + " looping auto"}));
        // Pausing pauses the looped start sound, and resuming plays it again, without another
        // delay.
        s.SetPaused(true);
        s.SetPaused(false);
        // One second passes the 0.3 s lifetime. The end sound plays without looping although
        // m_loopedSound is set, so that flag applies to the start sound alone.
        s.Update(1.0f);  // the lifetime ends once
        EXPECT_EQ(sounds->log, std::vector<std::string>({"play " + start + " looping auto", "pause " + start,
                                                         "play " + start + " looping auto",
                                                         "play " + end + " once auto"}));
        // Restart plays the start sound again; the end sound plays once per system.
        s.Restart();
        s.Update(1.0f);
        // Four earlier entries plus one new start sound make five. The second lifetime has ended
        // as well, so a repeated end sound would show up as a sixth.
        ASSERT_EQ(sounds->log.size(), 5u);
        EXPECT_EQ(sounds->log[4], "play " + start + " looping auto");
    }
    System::SetInstance(nullptr);
}

}  // namespace
}  // namespace Kelm

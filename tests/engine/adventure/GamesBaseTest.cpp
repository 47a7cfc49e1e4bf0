// The scene game logic: its operations on named scene objects, timers, pending
// commands, the hidden-objects registry and the screens it registers.
#include <functional>

#include <gtest/gtest.h>

#include "engine/adventure/GamesBase.h"
#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Screens.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/adventure/GameTestSupport.h"

namespace Kelm {
namespace {

using namespace test;

// One object of every kind the operations tell apart, under "_root".
struct KindsScene : GameFixture {
    // The fixture base is built first, so the scene is ready for AddClip. Members are made in the
    // order they are declared, which puts system before sparks, the controller wrapping it; idle
    // is a controller with an empty system, the case that behaves differently.
    KindsScene()
        : image(new TImageExRenderable("IMAGE_NONE")),
          fader(new TFaderInf),
          system(new PFX::pfxParticleSystem),
          sparks(new TParticleControler(system, false)),
          idle(new TParticleControler(boost::shared_ptr<PFX::pfxParticleSystem>(), false)),
          frame(new TFrameRenderable) {
        AddClip("image", image);
        AddClip("fader", fader);
        AddClip("sparks", sparks);
        idleClip = AddClip("idle", idle);
        AddClip("frame", frame);
        plain = AddClip("plain");
    }
    boost::shared_ptr<TImageExRenderable> image;
    boost::shared_ptr<TFaderInf> fader;
    // Kept beside its controller so that tests can read the paused state from the system itself.
    boost::shared_ptr<PFX::pfxParticleSystem> system;
    boost::shared_ptr<TParticleControler> sparks;
    boost::shared_ptr<TParticleControler> idle;
    // Kept, like plain, because for these two the operations change the clip and not its content.
    boost::shared_ptr<Clip> idleClip;
    boost::shared_ptr<TFrameRenderable> frame;
    boost::shared_ptr<Clip> plain;
};

// Each row disables its object through the call that uses the game's current scene, then enables
// it again through the call that is handed a scene, so both forms are tried on each kind. The
// predicate tells which state was changed; rows without one check only the returned false.
TEST(GamesBase, EnableImageActsOnWhatTheObjectHolds) {
    struct Case {
        const char* what;
        const char* name;
        bool result;
        // True when the object shows the disabled state afterwards.
        std::function<bool(KindsScene&)> disabled;
    } cases[] = {
        {"image: its visible flag", "_root.image", true, [](KindsScene& s) { return !s.image->IsVisible(); }},
        {"ramping fader: stopped", "_root.fader", true, [](KindsScene& s) { return !s.fader->IsStarted(); }},
        {"particles with a system: paused", "_root.sparks", true, [](KindsScene& s) { return s.system->IsPaused(); }},
        // No system yet: past the frame test to the clip's own visibility.
        {"particles without a system: the clip", "_root.idle", true,
         [](KindsScene& s) { return !s.idleClip->IsVisible(); }},
        {"frame: its visible flag", "_root.frame", true, [](KindsScene& s) { return !s.frame->IsVisible(); }},
        {"plain clip: the clip", "_root.plain", true, [](KindsScene& s) { return !s.plain->IsVisible(); }},
        {"missing object", "_root.nothing", false, nullptr},
        {"empty name", "", false, nullptr},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so no row sees what another disabled.
        KindsScene s;
        EXPECT_EQ(s.game->mEnableImageA(c.name, false), c.result) << c.what;
        if (c.disabled) {
            EXPECT_TRUE(c.disabled(s)) << c.what;
            EXPECT_TRUE(s.game->mEnableImageB(c.name, s.scene, true)) << c.what;
            EXPECT_FALSE(c.disabled(s)) << c.what << " (enabled again)";
        }
    }

    KindsScene s;
    boost::weak_ptr<Scene> gone;
    {
        // This is the only strong reference, so the weak one has expired once the block ends.
        const boost::shared_ptr<Scene> other = Scene::Create();
        gone = other;
    }
    EXPECT_FALSE(s.game->mEnableImageB("_root.image", gone, false));
    // With no current scene the name cannot be looked up. The image still being visible shows that
    // neither this call nor the one with the expired scene reached it.
    s.game->SetCurrentScene(nullptr);
    EXPECT_FALSE(s.game->mEnableImageA("_root.image", false));
    EXPECT_TRUE(s.image->IsVisible());
}

TEST(GamesBase, StartFaderLoopsOnlyWhenAsked) {
    for (bool loop : {true, false}) {
        KindsScene s;
        // All three flags start out false, so any that is true afterwards was set by the call.
        // With loop true the fader rises and loops; with loop false both stay false, yet it is
        // started either way.
        s.fader->SetRising(false);
        s.fader->SetLoopForever(false);
        s.fader->SetStarted(false);
        EXPECT_EQ(s.game->mStartFaderA("_root.fader", 0.25f, loop), s.fader);
        EXPECT_EQ(s.fader->IsRising(), loop) << loop;
        EXPECT_EQ(s.fader->IsLoopForever(), loop) << loop;
        EXPECT_TRUE(s.fader->IsStarted()) << loop;  // SetTime starts it
        EXPECT_FLOAT_EQ(s.fader->GetElapsed(), 0.25f) << loop;
    }
    KindsScene s;
    // An image is not a fader and an empty name finds nothing, so both give an empty result.
    EXPECT_FALSE(s.game->mStartFaderA("_root.image", 0.0f, true));
    EXPECT_FALSE(s.game->mStartFaderA("", 0.0f, true));
    // This form is checked by its effect on the fader, which moves to 0.5.
    s.game->mStartFaderNRB("_root.fader", s.scene, 0.5f, false);
    EXPECT_FLOAT_EQ(s.fader->GetElapsed(), 0.5f);
    s.game->SetCurrentScene(nullptr);
    EXPECT_FALSE(s.game->mStartFaderA("_root.fader", 0.0f, true));
}

TEST(GamesBase, FinishFaderNowTurnsAtOnceAtEndKeepsTheDirection) {
    for (bool immediately : {true, false}) {
        KindsScene s;
        // Rising and looping at first, so both a cleared loop and a turned direction can be seen.
        s.fader->SetRising(true);
        s.fader->SetLoopForever(true);
        s.game->mFinishFader("_root.fader", false, immediately);
        EXPECT_FALSE(s.fader->IsLoopForever()) << immediately;
        // Now: falling from here on; at the end: this rise completes first.
        EXPECT_EQ(s.fader->IsRising(), !immediately) << immediately;
    }
    KindsScene s;
    s.game->SetCurrentScene(nullptr);
    s.game->mFinishFader("_root.fader", false, true);
    // Still looping: without a current scene the call did not reach the fader.
    EXPECT_TRUE(s.fader->IsLoopForever());
}

TEST(GamesBase, ParticleEffectsPauseAndFireByName) {
    KindsScene s;
    EXPECT_TRUE(s.game->mPauseParticleA("_root.sparks", true));
    EXPECT_TRUE(s.system->IsPaused());
    EXPECT_TRUE(s.game->mPauseParticleB("_root.sparks", s.scene, false));
    EXPECT_FALSE(s.system->IsPaused());
    // No system means nothing to pause, so the answer is false, whereas mEnableImageA falls back
    // to the clip for this same object and answers true. An image fails as well, as it holds no
    // particles.
    EXPECT_FALSE(s.game->mPauseParticleA("_root.idle", true));
    EXPECT_FALSE(s.game->mPauseParticleA("_root.image", true));
    EXPECT_TRUE(s.game->mFireParticle("_root.sparks"));
    EXPECT_FALSE(s.game->mFireParticle("_root.idle"));
    EXPECT_FALSE(s.game->mFireParticle(""));
    s.game->SetCurrentScene(nullptr);
    EXPECT_FALSE(s.game->mPauseParticleA("_root.sparks", true));
    EXPECT_FALSE(s.game->mFireParticle("_root.sparks"));
}

TEST(GamesBase, SpawnedParticlesAreHiddenUnlessVisible) {
    GameFixture f;
    // Supplies both the resources that know PARTICLE_SPARK and the manager that the game spawns
    // into.
    const boost::shared_ptr<PFX::pfxParticleManager> particles = GiveParticles(f);
    const boost::shared_ptr<PFX::pfxParticleSystem> shown = f.game->SpawnParticleAt("PARTICLE_SPARK", 3, 4, true);
    const boost::shared_ptr<PFX::pfxParticleSystem> hidden = f.game->SpawnParticleAt("PARTICLE_SPARK", 5, 6, false);
    ASSERT_TRUE(shown && hidden);
    // The hidden system is added as well; it differs only in being inactive, so it still has an
    // index and a place.
    ASSERT_EQ(particles->GetCount(), 2);
    EXPECT_EQ(particles->GetSystem(0), shown);
    EXPECT_TRUE(particles->IsActive(0));
    EXPECT_EQ(particles->GetSystem(1), hidden);
    EXPECT_FALSE(particles->IsActive(1));
    EXPECT_EQ(hidden->GetLocation().GetTranslation().x, 5.0f);
    EXPECT_EQ(hidden->GetLocation().GetTranslation().y, 6.0f);
    // The test resources throw for an unknown id. The game turns that into an empty result, and
    // the count stays at 2.
    EXPECT_FALSE(f.game->SpawnParticleAt("PARTICLE_NONE", 0, 0, true));
    EXPECT_EQ(particles->GetCount(), 2);
}

TEST(GamesBase, ResultsReachTheCurrentProfilesStatistics) {
    GameFixture f;
    f.game->ReportToProfile(true, 1.0f);  // no profile: nothing, no crash
    // Made only now, because its constructor sets the current profile and the report above needs
    // there to be none.
    StatsWatch watch;
    f.game->ReportToProfile(true, 2.5f);
    f.game->ReportToProfile(false, 7.0f);
    // The recorder prints values with %g, so 7.0 comes out as "7".
    EXPECT_EQ(watch.reports, (std::vector<std::string>{"won 2.5", "lost 7"}));
    // The record keeps the value of the latest report, a lost one included.
    EXPECT_EQ(watch.profile->GetStatsCollector()->GetCurrentStat()->mValue, 7.0f);
}

TEST(GamesBase, TimersCountFrameTimeUntilTaken) {
    GameFixture f;
    f.game->RestartTimer("search");
    f.Run(0.5f);
    f.game->RestartTimer("other");
    f.game->RestartTimer("search");  // back to 0, still one timer of the name
    ASSERT_EQ(f.game->GetTimers().size(), 2u);
    f.Run(0.3f);
    // Only the 0.3 s since the restart count, not the 0.5 s before it. The time is a sum of short
    // float steps, hence the tolerance.
    EXPECT_NEAR(f.game->TakeTimer("search"), 0.3f, 1e-5f);
    // Taking a timer removes it, so a second take gives 0, the same as for a name never started.
    EXPECT_EQ(f.game->TakeTimer("search"), 0.0f);
    ASSERT_EQ(f.game->GetTimers().size(), 1u);
    EXPECT_EQ(f.game->GetTimers()[0].name, "other");
    EXPECT_NEAR(f.game->GetTimers()[0].time, 0.3f, 1e-5f);
    EXPECT_EQ(f.game->TakeTimer("unknown"), 0.0f);
}

TEST(GamesBase, PendingCommandsLeaveWhenFinishedOrCancelled) {
    GameFixture f;
    // The commands add 1 and 10, so the total tells which of them ran: 1 is the first alone, once,
    // and 11 would be both.
    int runs = 0;
    const boost::shared_ptr<TCommand> soon = f.game->AddPendingCommand([&] { ++runs; }, 0.0f, 0.2f);
    const boost::shared_ptr<TCommand> later = f.game->AddPendingCommand([&] { runs += 10; }, 0.0f, 5.0f);
    EXPECT_EQ(f.game->GetPendingCommandCount(), 2u);
    // 0.3 s is past the 0.2 of the first command and well short of the 5.0 of the second.
    f.Run(0.3f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f.game->GetPendingCommandCount(), 1u);

    // A finished command is no longer pending: nothing to cancel, the list untouched.
    const boost::shared_ptr<TCommand> other = f.game->GetCommandList().AddCommand([] {}, 0.0f, 100.0f);
    const int listed = f.game->GetCommandList().GetCommandCount();
    EXPECT_FALSE(f.game->CancelPendingCommand(soon));
    // A frame passes before counting again, so a removal that waits for the next update would show
    // up as well.
    f.Run(0.1f);
    EXPECT_EQ(f.game->GetCommandList().GetCommandCount(), listed);

    EXPECT_TRUE(f.game->CancelPendingCommand(later));
    EXPECT_EQ(f.game->GetPendingCommandCount(), 0u);
    // Runs past the 5 s of the cancelled command; had it stayed, the total would be 11.
    f.Run(6.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(f.game->CancelPendingCommand(later));
}

TEST(GamesBase, HiddenObjectsListsAreHeldWeakly) {
    GameFixture f;
    const boost::shared_ptr<HiddenObjectsList> kitchen(new HiddenObjectsList("kitchen"));
    // Not const, unlike kitchen, so that the test can drop the only strong reference to it further
    // down.
    boost::shared_ptr<HiddenObjectsList> attic(new HiddenObjectsList("attic"));
    f.game->RegisterHiddenObjectsList(kitchen);
    f.game->RegisterHiddenObjectsList(attic);
    // A list already registered is not added twice, so the count below is 2.
    f.game->RegisterHiddenObjectsList(kitchen);
    EXPECT_EQ(f.game->GetHiddenObjectsListCount(), 2u);
    EXPECT_EQ(f.game->FindHiddenObjectsList("attic"), attic);
    // Names are matched with regard to case.
    EXPECT_EQ(f.game->FindHiddenObjectsList("Attic"), nullptr);

    attic.reset();
    EXPECT_EQ(f.game->FindHiddenObjectsList("attic"), nullptr);
    EXPECT_EQ(f.game->GetHiddenObjectsListCount(), 2u);  // skipped, not removed, by a lookup
    // Finding the list again stops the walk before the gone one...
    f.game->RegisterHiddenObjectsList(kitchen);
    EXPECT_EQ(f.game->GetHiddenObjectsListCount(), 2u);
    // ...a new list walks them all and drops it.
    const boost::shared_ptr<HiddenObjectsList> cellar(new HiddenObjectsList("cellar"));
    f.game->RegisterHiddenObjectsList(cellar);
    // Kitchen, the gone attic and cellar would make 3; dropping attic leaves 2.
    EXPECT_EQ(f.game->GetHiddenObjectsListCount(), 2u);
    f.game->UnregisterHiddenObjectsList(kitchen);
    EXPECT_EQ(f.game->FindHiddenObjectsList("kitchen"), nullptr);
    EXPECT_EQ(f.game->FindHiddenObjectsList("cellar"), cellar);
    EXPECT_EQ(f.game->GetHiddenObjectsListCount(), 1u);
}

TEST(GamesBase, ScreensRegisterThroughTheScreenList) {
    GameFixture f;
    const boost::shared_ptr<cScreen> first(new cFadingSceneScreen);
    // Without a screen list: nothing registered, and hints make no major-hint screen.
    EXPECT_FALSE(f.game->AddScreen(first, "Notes"));
    // Called twice, to show that repeating it without a screen list is harmless and still makes no
    // screen.
    f.game->PrepareHintWidgets(false);
    f.game->PrepareHintWidgets(false);
    EXPECT_FALSE(f.game->GetMajorHintScreen());

    // The registry makes its buttons through this function, which hands the work to the game. It
    // refers to the fixture, so it must not be used after the fixture is gone.
    ScreenRegistry screens(&f.env.wm(), [&](const char* a, const char* b, const char* c, int id) {
        return f.game->CreateButton(a, b, c, id);
    });
    f.game->SetScreenList(&screens);
    EXPECT_EQ(f.game->AddScreen(first, "Notes"), first);
    // The name is taken, so the screen already registered comes back and the new one is not used.
    EXPECT_EQ(f.game->AddScreen(boost::shared_ptr<cScreen>(new cFadingSceneScreen), "Notes"), first);

    f.game->PrepareHintWidgets(false);
    const boost::shared_ptr<cFadingSceneScreen> major = f.game->GetMajorHintScreen();
    ASSERT_TRUE(major);
    // The game registers its own screen under the name "MajorHint", so the registry and the game
    // must give the same object.
    EXPECT_EQ(screens.GetScreen("MajorHint"), major);
    f.game->PrepareHintWidgets(true);  // new buttons, the same screen
    EXPECT_EQ(f.game->GetMajorHintScreen(), major);
    // The screens' own buttons stay above the hint buttons.
    const WidgetContainer::WidgetList& order = f.env.wm().GetWidgets();
    // The list runs from bottom to top: the last widget is the topmost, here the last button of
    // the major-hint screen.
    EXPECT_EQ(order.back(), major->widgets.back().get());
    EXPECT_TRUE(f.env.wm().IsBelow(f.game->GetHintPanelButton().get(), first->widgets.back().get()));
    // The registry is declared after the fixture and so is destroyed before it; the game's pointer
    // to it is cleared while both exist.
    f.game->SetScreenList(nullptr);
}

}  // namespace
}  // namespace Kelm

// The application base's frame: time step, activity and mutes, drawing, deferred
// deletion, quitting from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/adventure/LocationNotebook.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/Command.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/engine/shell/AppTestSupport.h"

namespace Kelm {
namespace {

using namespace test;

TEST(AppTimeStep, Table) {
    // Each row: clock values of successive frames, and the steps they give.
    struct Row {
        const char* name;
        float timeScale;
        // Milliseconds held in 32 bits. The step is an unsigned difference, so from 0xFFFFFFF0 to
        // 0x10 it is 0x20, or 32 ms, across the wrap.
        std::vector<uint32_t> clock;
        // Seconds, clamped first and scaled afterwards: at half speed a gap of 250 ms becomes 0.1
        // and then 0.05, not 0.125.
        std::vector<float> steps;
    } rows[] = {
        {"first frame is 0, then the difference", 1.0f, {5000, 5020, 5036}, {0.0f, 0.02f, 0.016f}},
        {"a stall is clamped to 0.1", 1.0f, {0, 250, 350, 451}, {0.0f, 0.1f, 0.1f, 0.1f}},
        {"time scale", 0.5f, {100, 120, 370}, {0.0f, 0.01f, 0.05f}},
        {"the 32-bit clock wraps", 1.0f, {0xFFFFFFF0u, 0x10u}, {0.0f, 0.032f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new application for each row, because the rule that the first frame gives 0 applies
        // once per application.
        AppEnvironment env;
        env.app->SetTimeScale(r.timeScale);
        for (size_t i = 0; i < r.clock.size(); ++i) {
            env.services->now = r.clock[i];
            EXPECT_NEAR(env.app->UpdateFrame(), r.steps[i], 1e-6) << "frame " << i;
        }
    }
}

TEST(AppTimeStep, RawStepAndFramesPerSecond) {
    AppEnvironment env;
    env.services->now = 1000;
    env.app->UpdateFrame();
    // 11 frames of 100 ms: the count changes only once a whole second has gone by.
    for (int i = 1; i <= 11; ++i) {
        env.services->now += 100;
        env.app->UpdateFrame();
        // DrawFrame comes after this check, so when the tenth update completes 1000 ms, nine
        // frames have been drawn and the count becomes 9. The eleventh leaves it there, as the
        // next second is not over.
        EXPECT_EQ(env.app->GetFps(), i < 10 ? 0 : 9) << "frame " << i;
        env.app->DrawFrame();
    }
    // The game step is cut to 0.1 while GetLastFrameTime keeps the real 0.4, so timing code must
    // pick the value it means.
    env.services->now += 400;
    EXPECT_FLOAT_EQ(env.app->UpdateFrame(), 0.1f);
    EXPECT_NEAR(env.app->GetLastFrameTime(), 0.4f, 1e-6);  // before the clamp
}

TEST(AppTimeStep, WithoutFocusOnlyTheZoomManagerMoves) {
    AppEnvironment env;
    boost::shared_ptr<Widget> screen(new Widget);
    // A push is queued and takes effect in an update. The count staying at 0 therefore shows that
    // the unfocused frame skipped this work, and the next focused frame catches up without a
    // second push.
    env.app->PushScreen(screen, false);
    env.app->SetHasFocus(false);
    env.app->UpdateFrame();
    EXPECT_EQ(env.app->GetScreenCount(), 0);  // the push waits for an update
    env.app->SetHasFocus(true);
    env.app->UpdateFrame();
    EXPECT_EQ(env.app->GetScreenCount(), 1);
}

TEST(AppTimeStep, TheCommandManagerRunsWithTheFrame) {
    AppEnvironment env;
    std::vector<float> steps;
    // The command gets the same step as the frame: 0 on the first, then 50 ms as 0.05. It is
    // called on both frames, so a command must accept a zero step.
    env.app->GetCommandManager().AddCommandDt([&steps](float dt) { steps.push_back(dt); }, 10.0f, 0.0f);
    env.services->now = 1000;
    env.app->UpdateFrame();
    env.services->now += 50;
    env.app->UpdateFrame();
    // Guards the access to steps[1] below.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[1], 0.05f, 1e-6f);
}

TEST(AppTimeStep, TheParticleHolderRunsWithTheFrame) {
    AppEnvironment env;
    // The test keeps its own pointer to the system so that it can read the time left over inside
    // it after the holder has run.
    const boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
    const boost::shared_ptr<AppParticleHolder> holder(new AppParticleHolder);
    holder->SetSystem(system);
    env.app->SetParticleHolder(holder);
    env.services->now = 1000;
    env.app->UpdateFrame();
    env.services->now += 20;
    env.app->UpdateFrame();
    EXPECT_NEAR(system->GetStepTime(), 0.02f, 1e-6f);  // less than one of its steps: kept
    env.app->DrawFrame();                                // nothing to draw yet, no harm
}

// Focus and minimise transitions with the player's own mute nested inside.
TEST(AppActivity, FocusMinimiseAndNestedMutes) {
    // One action and the whole state expected after it. The steps of a row run on the same
    // application, so each row depends on its order.
    struct Step {
        const char* action;
        bool active;
        // The first count includes the second. A player's mute followed by lost focus gives 2 and
        // 1, and regaining focus takes away just the inactivity's share, leaving 1 and 0. An
        // unmute at zero stays at zero.
        int mutes, inactiveMutes;
        float effectiveMaster;  // what the sound manager was told last
        // Pausing does not follow the mute count exactly: when focus returns while the player's
        // mute remains, the music is told to resume, but at a master volume of 0.
        const char* music;       // the music interface's last pause/resume, "" for none
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"losing and regaining focus",
         {{"unfocus", false, 1, 1, 0.0f, "pause"}, {"focus", true, 0, 0, 0.8f, "resume"}}},
        {"minimised while unfocused mutes once",
         {{"unfocus", false, 1, 1, 0.0f, "pause"},
          {"minimise", false, 1, 1, 0.0f, "pause"},
          {"focus", false, 1, 1, 0.0f, "pause"},
          {"restore", true, 0, 0, 0.8f, "resume"}}},
        {"the player's mute outlasts the inactivity",
         {{"mute", true, 1, 0, 0.0f, "pause"},
          {"unfocus", false, 2, 1, 0.0f, "pause"},
          {"focus", true, 1, 0, 0.0f, "resume"},
          {"unmute", true, 0, 0, 0.8f, "resume"}}},
        {"unmute without a mute still resumes",
         {{"unmute", true, 0, 0, 0.8f, "resume"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AppEnvironment env;
        TestApp& app = *env.app;
        app.SetMasterVolume(0.8f);
        // Drops what setup and the volume change logged, so the pause or resume found later comes
        // from the steps.
        env.music->log.clear();
        for (const Step& s : r.steps) {
            SCOPED_TRACE(s.action);
            // Made a std::string so that the comparisons below are on text, not on pointers.
            const std::string a = s.action;
            if (a == "unfocus") app.SetHasFocus(false);
            if (a == "focus") app.SetHasFocus(true);
            // Focus and minimising are separate conditions, and the application is active when it
            // has focus and is not minimised. Both together still hold a single mute, so regaining
            // focus while minimised changes nothing.
            if (a == "minimise") app.SetMinimized(true);
            if (a == "restore") app.SetMinimized(false);
            if (a == "mute") app.Mute(false);
            if (a == "unmute") app.Unmute(false);
            EXPECT_EQ(app.IsActive(), s.active);
            EXPECT_EQ(app.GetMuteCount(), s.mutes);
            EXPECT_EQ(app.GetInactiveMuteCount(), s.inactiveMutes);
            EXPECT_FLOAT_EQ(env.sound->master, s.effectiveMaster);
            EXPECT_FLOAT_EQ(env.music->master, s.effectiveMaster);
            // The log grows over the whole row, so this finds the latest state even when the
            // current step logged nothing, as when minimising an application that is already
            // inactive.
            std::string last;
            for (const std::string& line : env.music->log)
                if (line == "pause" || line == "resume") last = line;
            EXPECT_EQ(last, s.music);
            EXPECT_FLOAT_EQ(app.GetMasterVolume(), 0.8f);  // the player's volume is kept
        }
    }
}

TEST(AppActivity, DeactivationReleasesInputAndTellsTheGame) {
    AppEnvironment env;
    // Held down before focus goes, since otherwise the key and the button would still read as
    // pressed after the switch.
    env.input->KeyDown(65);
    env.input->RightButtonDown();
    env.app->SetHasFocus(false);
    EXPECT_FALSE(env.input->IsKeyDown(65));
    EXPECT_FALSE(env.input->IsAnyButtonDown());
    env.app->SetHasFocus(false);  // no change, no second reaction
    env.app->SetHasFocus(true);
    // Exactly two events: the repeated loss of focus added none.
    EXPECT_EQ(env.app->events, (std::vector<std::string>{"deactivated", "activated"}));
}

// ---- Drawing ----

// A screen that notes when it draws.
class MarkScreen : public Widget {
public:
    // The log is borrowed and must outlive the screen.
    explicit MarkScreen(std::vector<std::string>* log) : mLog(log) {}
    void Draw(Graphics* g) override {
        // The base draws first, so the mark comes after whatever the widget itself sends to the
        // renderer.
        Widget::Draw(g);
        mLog->push_back("widgets");
    }

private:
    std::vector<std::string>* mLog;
};

// Starts the application and pushes a screen that draws into the renderer's log.
void StartWithScreen(AppEnvironment& env) {
    env.app->Startup();
    env.app->PushScreen(boost::shared_ptr<Widget>(new MarkScreen(&env.renderer->log)), false);
    // The pushed screen becomes current in this update; without it the next draw would have no
    // screen.
    env.app->UpdateFrame();
    // Clears the startup calls so that the log begins with the frame under test.
    env.renderer->Clear();
}

TEST(AppDraw, ThroughTheBackRenderTargetIntoTheLetterbox) {
    AppEnvironment env;
    // Has to be set before Startup, which is where the back render target is made.
    env.renderer->renderTargets = true;
    env.SetScreenMode(1920, 1080, true);
    StartWithScreen(env);
    ASSERT_TRUE(env.app->GetBackRenderTarget());
    env.app->DrawFrame();
    // Two passes, each with its own begin and end: the screen goes into the image at scale 1, then
    // the image is drawn to the window. The height limits the size: 1080 / 768 = 1.40625, so 1024
    // becomes 1440 and (1920 - 1440) / 2 leaves 240 on the left.
    const std::vector<std::string> expected = {
        "SetDrawScale 1 1",       "SetRenderTarget image", "BeginFrame", "ClearTarget",
        "widgets",                "EndFrame",              "SetRenderTarget none", "BeginFrame",
        "DrawImage 240 0 flags=0x2b color=00000000", "EndFrame"};
    // Drops sampler, blend and clip calls by their prefix, so changes to those states do not break
    // the check of the order.
    std::vector<std::string> frame;
    for (const std::string& line : env.renderer->log)
        if (line.find("SetClip") != 0 && line.find("SetBlend") != 0 && line.find("SetMin") != 0 &&
            line.find("SetMag") != 0 && line.find("SetWrap") != 0 && line.find("SetPixel") != 0)
            frame.push_back(line);
    EXPECT_EQ(frame, expected);
    // Guards params[0], and shows that the whole picture goes out in a single image.
    ASSERT_EQ(env.renderer->params.size(), 1u);
    const DrawParams& p = env.renderer->params[0];
    EXPECT_FLOAT_EQ(p.mWidth, 1440.0f);
    EXPECT_FLOAT_EQ(p.mHeight, 1080.0f);
    EXPECT_FLOAT_EQ(p.mSrcX, 0.0f);
    EXPECT_FLOAT_EQ(p.mSrcY, 0.0f);
    // The source is the full 1024 by 768 picture, so all the scaling happens in this one draw.
    EXPECT_FLOAT_EQ(p.mSrcWidth, 1024.0f);
    EXPECT_FLOAT_EQ(p.mSrcHeight, 768.0f);
    // Without blending, alpha left in the image cannot let the window's old contents show through.
    EXPECT_FALSE(p.mBlending);
}

TEST(AppDraw, StraightToTheWindowWithScaleTranslationAndBars) {
    struct Row {
        int w, h;
        bool fullScreen;
        // The smaller ratio sets the scale: 1280 / 1024 = 1.25 against 1024 / 768 = 1.33. The
        // picture is 1280 by 960, leaving bars of (1024 - 960) / 2 = 32, the lower one starting at
        // 32 + 960 = 992. Scale and offset are put back to neutral after the widgets, and the bars
        // come last so they cover anything drawn outside the picture.
        std::vector<std::string> expected;
    } rows[] = {
        {1024, 768, false,
         {"SetRenderTarget none", "BeginFrame", "ClearTarget", "SetDrawScale 1 1", "SetWorldMatrix 0 0", "widgets",
          "SetWorldMatrix 0 0", "SetDrawScale 1 1", "SetViewport 0 0 1024 768", "SetDrawScale 1 1",
          "SetDrawScale 1 1", "SetViewport 0 0 7 9", "EndFrame"}},
        {1280, 1024, true,
         {"SetRenderTarget none", "BeginFrame", "ClearTarget", "SetDrawScale 1.25 1.25", "SetWorldMatrix 0 32",
          "widgets", "SetWorldMatrix 0 0", "SetDrawScale 1 1", "SetViewport 0 32 1280 960",
          "SetDrawScale 1.25 1.25", "SetDrawScale 1 1", "SetViewport 0 0 7 9",
          // bars above and below the picture
          "FillRect 0 0 1280 32 ff000000", "FillRect 0 992 1280 32 ff000000", "EndFrame"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Fmt("%dx%d", r.w, r.h));
        AppEnvironment env;
        env.renderer->fullScreen = r.fullScreen;
        env.services->desktopWidth = r.w;
        env.services->desktopHeight = r.h;
        env.SetScreenMode(r.w, r.h, r.fullScreen);
        StartWithScreen(env);
        // With render targets left off, no back image is made and the frame takes the direct path.
        EXPECT_FALSE(env.app->GetBackRenderTarget());
        env.app->DrawFrame();
        std::vector<std::string> frame;
        bool started = false;
        for (const std::string& line : env.renderer->log) {
            if (line == "SetRenderTarget none") started = true;
            // Keeps everything that is not a state call, plus the four kinds of state call that
            // decide where the picture lands.
            if (started && (line.find("Set") != 0 || line.find("SetDrawScale") == 0 ||
                            line.find("SetWorldMatrix") == 0 || line.find("SetViewport") == 0 ||
                            line.find("SetRenderTarget") == 0))
                frame.push_back(line);
        }
        EXPECT_EQ(frame, r.expected);
    }
}

TEST(AppDraw, StatsSwitchPrintsALineASecond) {
    // "-stats" counts as any word of the command line, never inside another word.
    const std::vector<std::pair<std::string, bool>> lines = {
        {"-stats", true}, {"-gl -stats screen=ID_HOTEL_GAME", true}, {"-statsx", false}, {"x-stats", false},
        {"", false}};
    for (const auto& line : lines) {
        // A new application for each line, so a switch turned on by one cannot carry over to the
        // next.
        AppEnvironment env;
        env.app->HandleCommandLineArg(line.first);
        EXPECT_EQ(env.app->ShowsStats(), line.second) << line.first;
    }

    AppEnvironment env;
    StartWithScreen(env);
    env.renderer->drawCalls = 7;
    env.services->now = 5000;
    // Capturing starts before the draw with stats off, so a line printed there would break the
    // comparison of the whole text.
    testing::internal::CaptureStdout();
    env.app->DrawFrame();  // off by default: nothing
    env.app->SetShowStats(true);
    for (int i = 0; i < 25; ++i) {  // 2.4 s of frames 100 ms apart after the first
        env.app->DrawFrame();
        // The clock moves after the draw, so the frames fall at 5000 to 7400. That holds two whole
        // seconds of ten frames each, hence two lines at 10.0 fps, and the last 400 ms print
        // nothing.
        env.services->now += 100;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "Stats: 10.0 fps, 7 draw calls, 0 atlas textures, 0 KB textures\n"
              "Stats: 10.0 fps, 7 draw calls, 0 atlas textures, 0 KB textures\n");
}

TEST(AppDraw, BackRenderTargetThatCannotBeMadeStopsStartup) {
    AppEnvironment env;
    env.renderer->renderTargets = true;
    env.renderer->makesImages = false;
    try {
        env.app->Startup();
        // Reached if Startup returns normally, which would mean the failure went unnoticed.
        FAIL() << "no exception";
    } catch (const std::string& text) {
        // The exception is a plain std::string, so a handler for std::exception would not catch
        // it.
        EXPECT_EQ(text, "create back render target failed");
    }
    EXPECT_TRUE(env.app->events.empty());  // no first screen
}

// ---- Deferred deletion and quitting ----

TEST(AppDeferredDeletion, QueuedObjectsLiveUntilTheFrameIsDrawn) {
    AppEnvironment env;
    // Counts its living instances through an outside integer, which can still be read once the
    // object is gone.
    struct Tracked {
        explicit Tracked(int* alive) : mAlive(alive) { ++*mAlive; }
        ~Tracked() { --*mAlive; }
        int* mAlive;
    };
    int alive = 0;
    {
        // The inner scope gives up the test's own reference, so from its end the application's
        // queue alone keeps the object alive.
        boost::shared_ptr<Tracked> object(new Tracked(&alive));
        env.app->DeferDelete(object);
        env.app->DeferDelete(boost::shared_ptr<void>());  // skipped
    }
    // An update must not empty the queue, because the frame may still draw the object; the release
    // comes with DrawFrame.
    env.app->UpdateFrame();
    EXPECT_EQ(alive, 1);
    env.app->DrawFrame();
    EXPECT_EQ(alive, 0);
}

TEST(AppQuit, AnotherThreadOnlyStopsLoading) {
    AppEnvironment env;
    env.app->Startup();  // takes the calling thread as the main thread
    std::thread loader([&] { env.app->Quit(); });
    // Joining first makes sure the other thread's call has finished and its effects are visible to
    // the checks below.
    loader.join();
    EXPECT_FALSE(env.app->IsQuitRequested());
    EXPECT_TRUE(env.app->IsLoadingAborted());
    // Once loading is aborted a group load reports failure, so callers must handle false during
    // shutdown too.
    EXPECT_FALSE(env.app->LoadResourceGroup("Init"));
    // The same call on the main thread does request the quit.
    env.app->Quit();
    EXPECT_TRUE(env.app->IsQuitRequested());
}

TEST(AppQuit, SystemShutdownFlagAlsoEndsTheLoop) {
    AppEnvironment env;
    EXPECT_FALSE(env.app->IsQuitRequested());
    // This flag ends the loop by itself, without a call to Quit and even before Startup.
    env.app->SetQuitFlag();
    EXPECT_TRUE(env.app->IsQuitRequested());
}

}  // namespace
}  // namespace Kelm

// The cutscene screen: which slide and buttons show as the player steps
// through, slides ending by themselves, jumps to "next" stops, leaving a slide
// forward, and where the cutscene leads when it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/SoundXAudio.h"
#include "engine/scene/TimeAnimation.h"
#include "game/menus/MenuCutscene.h"
#include "tests/game/menus/MenusTestSupport.h"
#include "tests/support/RecordingSound.h"

namespace {

using Kelm::Clip;
using Kelm::TTimeAnimation;

// An animation slide: a picture timeline to `length`, the named frames given,
// and optionally an inner animation and a sound under its clip.
std::string Slide(const std::string& name, int length, const std::string& namedFrames, bool inner = false,
                  bool sound = false) {
    std::string s = "<Animation name=\"" + name + "\"><clip name=\"PIVOT_Pic\"><clip name=\"Pic\"/></clip>";
    if (inner)
        s += "<clip name=\"PIVOT_Inner\"><Animation name=\"Inner\"><clip name=\"PIVOT_Dot\"><clip name=\"Dot\"/></clip>"
             "<Timelines><Timeline Id=\"Dot\"><KeyFrame><Time value=\"0\"/></KeyFrame>"
             "<KeyFrame><Time value=\"200\"/></KeyFrame></Timeline></Timelines></Animation></clip>";
    if (sound) s += "<clip name=\"PIVOT_Voice\"><SoundXAudio name=\"Voice\" path=\"sounds/beep\"/></clip>";
    s += "<Timelines><Timeline Id=\"Pic\"><KeyFrame><Time value=\"0\"/></KeyFrame><KeyFrame><Time value=\"" +
         std::to_string(length) + "\"/></KeyFrame></Timeline><NamedFrames>" + namedFrames +
         "</NamedFrames></Timelines></Animation>";
    return s;
}

std::string Frame(const char* name, int time, const char* command = "play") {
    return std::string("<NamedFrame Name=\"") + name + "\" Time=\"" + std::to_string(time) + "\" Command=\"" +
           command + "\"/>";
}

// Three slides: the first with two "next" stops and an inner animation, the
// second with a sound; the last ends at 30 without a "next" stop.
std::string Cutscene() {
    std::string buttons;
    for (const char* name : {"NextButton", "PreviousButton", "SkipButton", "PlayButton", "IntroJumpButton2"})
        buttons += std::string("<struct name=\"") + name + "\" normal=\"IMAGE_ONE\"/>";
    return "<scene><root><clip name=\"Slides\">" +
           Slide("S0", 60, Frame("next", 20) + Frame("next", 40) + Frame("finish", 60, "stop"), true) +
           Slide("S1", 30, Frame("finish", 30, "stop"), false, true) + Slide("S2", 40, Frame("finish", 30, "stop")) +
           "</clip></root><variables>" + buttons + "</variables></scene>";
}

class CutsceneTest : public menustest::MenusTest {
protected:
    // Sounds come from the recording manager by path; the buttons need no pictures.
    CutsceneTest() : sounds(new Kelm::testsound::RecordingSoundManager({"sounds/beep"})) {
        scoped.system.mSoundManager = sounds;
        scoped.system.mResourceManager.reset(new Kelm::ResourceManager);
    }

    void SetUp() override {
        MakeApplication();
        std::filesystem::create_directories("properties/cutscene");
        Write("properties/cutscene/Cutscene_00_00.xml", Cutscene());
    }

    // Shown by the manager with the level's pending game screen, as before a level.
    boost::shared_ptr<TMenuCutscene> Open(const std::string& path = "properties\\cutscene\\Cutscene_00_00.xml",
                                          int kind = TMenuCutsceneBase::kPreLevel) {
        app->mNextScreen = EMenuId::ID_HOTEL_GAME;
        app->GetMenuManager()->ShowScreen(EMenuId::ID_CUTSCENE);
        const boost::shared_ptr<TMenuCutscene> c =
            boost::dynamic_pointer_cast<TMenuCutscene>(app->GetMenuManager()->GetTopScreen());
        EXPECT_TRUE(c);
        if (!c) return c;
        c->SetCutscene(path, kind);
        c->LoadLayout();
        // A button whose name only contains the word is a jump button too.
        c->CreateButtonByName("IntroJumpButton2");
        return c;
    }

    // The slide shown ("-" none) and the buttons shown: N next, P previous,
    // S skip, p play.
    static std::string Shown(const TMenuCutscene& c) {
        std::string out;
        const Clip::Ptr slides = c.GetLayoutScene()->GetObject("_root.Slides");
        if (!slides) {
            ADD_FAILURE() << "no Slides";
            return "<no slides>";
        }
        for (int i = 0; i < slides->GetChildCount(); ++i)
            if (slides->GetChild(i)->IsVisible()) out += std::to_string(i);
        if (out.empty()) out = "-";
        out += " ";
        for (const auto& b : {std::make_pair("NextButton", 'N'), std::make_pair("PreviousButton", 'P'),
                              std::make_pair("SkipButton", 'S'), std::make_pair("PlayButton", 'p')})
            if (const TButtonPtr button = c.FindButton(b.first)) {
                if (button->IsShown()) out += b.second;
            } else {
                ADD_FAILURE() << "no " << b.first;
            }
        return out;
    }

    static boost::shared_ptr<TTimeAnimation> Animation(const TMenuCutscene& c, const std::string& path) {
        return Kelm::GetObjectTimeline(c.GetLayoutScene(), "_root.Slides." + path);
    }

    static void Press(TMenuCutscene& c, const std::string& name) { c.OnButtonClick(c.FindButton(name)); }

    boost::shared_ptr<Kelm::testsound::RecordingSoundManager> sounds;
};

TEST_F(CutsceneTest, ButtonsAndKeysStepThroughTheSlides) {
    const boost::shared_ptr<TMenuCutscene> c = Open();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetSlideCount(), 3);
    EXPECT_TRUE(app->mbCutscenePlayed);  // the level's retry flag: no cutscene on a restart
    struct Step {
        const char* action;  // a button, "space"
        const char* shown;
    } steps[] = {
        {"", "0 NS"},
        {"space", "1 NPS"},
        {"space", "2 Pp"},
        {"PreviousButton", "1 NPS"},
        {"PreviousButton", "0 NS"},
        {"PreviousButton", "- p"},       // no slide: only Play
        {"space", "0 NS"},               // and space starts again
        {"IntroJumpButton2", "0 NS"},    // a "next" stop ahead: the slide stays
        {"SkipButton", "0 NS"},          // checked below: it finishes
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        const std::string action = s.action;
        if (action == "space") c->OnKey(32);
        else if (!action.empty()) Press(*c, action);
        if (action == "SkipButton") break;
        EXPECT_EQ(Shown(*c), s.shown);
        EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_CUTSCENE}));
    }
    EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
}

TEST_F(CutsceneTest, TheLastSlideAndTheWaysOut) {
    struct Case {
        const char* what;
        const char* action;  // on the last slide
        bool finishes;
    } cases[] = {
        {"space", "space", true},
        {"Escape", "escape", true},
        {"Play", "PlayButton", true},
        {"a jump without a stop ahead", "IntroJumpButton2", true},
        {"Next without a finish frame ahead", "NextButton", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const boost::shared_ptr<TMenuCutscene> c = Open();
        ASSERT_TRUE(c);
        c->ShowSlide(2);
        Animation(*c, "S2")->AdvanceFrames(35);  // past its "finish" frame
        const std::string action = k.action;
        if (action == "space") c->OnKey(32);
        else if (action == "escape") c->OnKey(27);
        else Press(*c, action);
        EXPECT_EQ(c->IsFinished(), k.finishes);
        if (k.finishes) {
            EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
            continue;
        }
        EXPECT_EQ(Shown(*c), "- p");
        Press(*c, "PlayButton");
        EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
    }
}

TEST_F(CutsceneTest, SlidesEndByThemselvesAndTheCutsceneLeavesOnce) {
    const boost::shared_ptr<TMenuCutscene> c = Open();
    ASSERT_TRUE(c);
    c->Update(0.5f);
    EXPECT_EQ(c->GetCurrentIndex(), 0);
    c->Update(0.6f);  // past frame 60: "finish", then the next slide in the same frame
    EXPECT_EQ(c->GetCurrentIndex(), 1);
    EXPECT_EQ(Animation(*c, "S1")->GetCurrentFrame(), 0);
    c->Update(0.6f);
    EXPECT_EQ(c->GetCurrentIndex(), 2);
    // The last slide's end and Escape in the same frame: one game screen.
    Animation(*c, "S2")->AdvanceFrames(30);
    c->OnKey(27);
    const boost::shared_ptr<TMenuBase> game = app->GetMenuManager()->GetTopScreen();
    c->Update(0.01f);
    EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
    EXPECT_EQ(app->GetMenuManager()->GetTopScreen(), game);
}

TEST_F(CutsceneTest, NextCarriesTheSlideToItsFinishAndJumpsMoveWhatTheSlideHolds) {
    const boost::shared_ptr<TMenuCutscene> c = Open();
    ASSERT_TRUE(c);
    Press(*c, "IntroJumpButton2");
    EXPECT_EQ(Animation(*c, "S0")->GetCurrentFrame(), 0);  // the slide keeps its frame
    EXPECT_EQ(Animation(*c, "S0.PIVOT_Inner.Inner")->GetCurrentFrame(), 20);

    // Carried to its "finish" frame, which ends the slide on the next step; the
    // next slide follows in the same frame.
    Press(*c, "NextButton");
    EXPECT_EQ(Animation(*c, "S0")->GetCurrentFrame(), 60);
    EXPECT_EQ(c->GetCurrentIndex(), 0);
    c->Update(0.02f);
    EXPECT_EQ(c->GetCurrentIndex(), 1);
}

TEST_F(CutsceneTest, LeavingASlideForwardCarriesItToItsFinishExceptTheFirst) {
    const boost::shared_ptr<TMenuCutscene> c = Open();
    ASSERT_TRUE(c);
    Animation(*c, "S0")->AdvanceFrames(10);
    c->OnKey(32);
    EXPECT_EQ(Animation(*c, "S0")->GetCurrentFrame(), 10);
    EXPECT_FALSE(Animation(*c, "S0")->IsPlaying());

    const boost::shared_ptr<Kelm::TSoundXAudio> voice = boost::dynamic_pointer_cast<Kelm::TSoundXAudio>(
        c->GetLayoutScene()->GetObject("_root.Slides.S1.PIVOT_Voice.Voice")->GetContent());
    ASSERT_TRUE(voice);
    voice->Play();
    ASSERT_TRUE(voice->IsPlaying());
    Animation(*c, "S1")->AdvanceFrames(5);
    c->OnKey(32);
    EXPECT_EQ(Animation(*c, "S1")->GetCurrentFrame(), 30);
    EXPECT_FALSE(Animation(*c, "S1")->IsPlaying());
    EXPECT_FALSE(voice->IsPlaying());
    c->Update(0.0f);  // its "finish" was unbound before: no further step
    EXPECT_EQ(c->GetCurrentIndex(), 2);
}

TEST_F(CutsceneTest, ThePostLevelCutsceneOfTheLastStageEndsInTheCredits) {
    struct Case {
        const char* path;
        int kind;
        int level, stage;  // the application's, already moved on by the level's end
        bool credits;
    } cases[] = {
        {"properties\\cutscene\\PostCutscene_04_09.xml", TMenuCutsceneBase::kPostLevel, 4, 9, true},
        {"properties/cutscene/postcutscene_04_09.xml", TMenuCutsceneBase::kPostLevel, 0, 0, true},
        {"properties\\cutscene\\PostCutscene_04_08.xml", TMenuCutsceneBase::kPostLevel, 4, 9, false},
        {"properties\\cutscene\\PostCutscene_04_09.xml", TMenuCutsceneBase::kPreLevel, 4, 9, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.path) + " kind " + std::to_string(k.kind));
        app->mCurrentLevel = k.level;
        app->mCurrentStage = k.stage;
        const boost::shared_ptr<TMenuCutscene> c = Open(k.path, k.kind);
        ASSERT_TRUE(c);
        c->OnKey(27);
        EXPECT_EQ(Stack(), k.credits ? (std::vector<int>{EMenuId::ID_HOTEL_GAME, EMenuId::ID_CREDITS})
                                     : (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
    }
}

TEST_F(CutsceneTest, AFileThatDoesNotLoadStillLeadsIntoTheLevel) {
    Write("properties/cutscene/Cutscene_00_01.xml", "<scene><root><clip name=\"Slides\">");
    const boost::shared_ptr<TMenuCutscene> c = Open("properties\\cutscene\\Cutscene_00_01.xml");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetSlideCount(), 0);
    EXPECT_EQ(c->GetCurrentIndex(), -1);
    c->OnKey(32);
    EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
}

TEST_F(CutsceneTest, TheKindChoosesTheResourceGroups) {
    struct Case {
        int kind;
        std::vector<std::string> groups;
    } cases[] = {
        {TMenuCutsceneBase::kPlain, {"Cutscene"}},
        {TMenuCutsceneBase::kPreLevel, {"Cutscene", "CutsceneIntro", "MainMenuBackgroundForCutscene"}},
        {TMenuCutsceneBase::kPostLevel, {"Cutscene", "CutsceneOutro"}},
    };
    for (const Case& k : cases) {
        const boost::shared_ptr<TMenuCutscene> c =
            boost::dynamic_pointer_cast<TMenuCutscene>(TMenuCutscene::Create(app, std::string()));
        c->SetCutscene("x.xml", k.kind);
        std::vector<std::string> groups, atlasSets;
        c->GetResourceGroups(groups, atlasSets);
        EXPECT_EQ(groups, k.groups);
        EXPECT_EQ(atlasSets, k.groups);
    }
}

TEST_F(CutsceneTest, TheManagerHandsThePreLevelFileToTheCutscene) {
    profile->SetLevel(0);
    app->mbCutscenePlayed = false;
    app->mNextScreen = EMenuId::ID_HOTEL_GAME;
    app->GetMenuManager()->ShowScreen(EMenuId::ID_NEXT);
    const boost::shared_ptr<TMenuCutscene> c =
        boost::dynamic_pointer_cast<TMenuCutscene>(app->GetMenuManager()->GetTopScreen());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetCutscenePath(), "properties\\cutscene\\Cutscene_00_00.xml");
    EXPECT_EQ(c->GetKind(), TMenuCutsceneBase::kPreLevel);
    c->LoadLayout();
    c->OnKey(27);
    EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
    // A restart (the retry flag is set now) goes straight into the level.
    app->GetMenuManager()->ShowScreen(EMenuId::ID_MAIN);
    app->GetMenuManager()->ShowScreen(EMenuId::ID_NEXT);
    EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_MAIN, EMenuId::ID_HOTEL_GAME}));
}

}  // namespace

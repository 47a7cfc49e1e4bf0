// The level tutorial: which steps a layout gives, the walk through them by the
// next button, by time and by the game, Skip, and the profile's say before the
// first step.
#include "game/model/Tutorial.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/framework/ScreenTable.h"
#include "game/model/GameBase.h"
#include "game/model/GameProfile.h"
#include "game/model/GameplayLog.h"
#include "game/model/IGame.h"
#include "tests/game/framework/MenuTestSupport.h"
#include "tests/game/model/GameAppTestSupport.h"
#include "tests/support/ProfileTestSupport.h"

namespace {

using Kelm::Clip;
typedef boost::shared_ptr<Clip> ClipPtr;

using gametest::ApplicationOwner;

class TutorialGame : public IGame {
public:
    boost::shared_ptr<TGameBase> GetOwner() override { return screen; }
    boost::shared_ptr<TConfig> GetConfig() override { return nullptr; }
    boost::shared_ptr<TPlayerCharacter> GetPlayer() override { return nullptr; }
    boost::shared_ptr<TTutorial> GetTutorial() override { return nullptr; }
    boost::shared_ptr<Kelm::TCommandManager> GetCommandList() override { return commands; }
    boost::shared_ptr<TElevator> GetElevator(unsigned) override { return nullptr; }
    void AddRequest(const std::string&, const boost::shared_ptr<TRequest>&) override {}
    void OnFocusLost() override {}
    void Retry() override {}

    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<Kelm::TCommandManager> commands{new Kelm::TCommandManager};
};

ClipPtr AddChildClip(const ClipPtr& parent, const std::string& name) {
    return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
}

// A step panel; "next" gives it a "Next" anchor, the others a holder with one
// child of that name.
ClipPtr AddStep(const ClipPtr& tutorial, const std::string& name, bool next, const std::string& autoNext = "",
                const std::string& action = "") {
    const ClipPtr step = AddChildClip(tutorial, name);
    if (next) AddChildClip(step, "Next")->SetPosition(10, 20);
    if (!autoNext.empty()) AddChildClip(AddChildClip(step, "AutoNext"), autoNext);
    if (!action.empty()) AddChildClip(AddChildClip(step, "Action"), action);
    return step;
}

// A game screen whose layout holds the tutorial's two buttons and "Tutorial"
// (placed at (100, 200)) with the steps A (Next), B (Next, AutoNext 2),
// C (nothing), D (Action ShowRequest), E (AutoNext "soon") and F (AutoNext 0).
struct Level {
    explicit Level(const boost::shared_ptr<menutest::FakeOwner>& owner = boost::shared_ptr<menutest::FakeOwner>(
                       new menutest::FakeOwner),
                   bool buttons = true)
        : owner(owner), screen(new TGameBase), game(new TutorialGame) {
        screen->Init(screen, owner, std::string());
        game->screen = screen;
        root = screen->GetLayoutScene()->GetRoot();
        if (buttons) {
            next = MakeButton("TutorialNextButton");
            skip = MakeButton("TutorialSkipButton");
        }
        tutorial = AddChildClip(root, "Tutorial");
        tutorial->SetPosition(100, 200);
        AddStep(tutorial, "A", true);
        AddStep(tutorial, "B", true, "2");
        AddStep(tutorial, "C", false);
        AddStep(tutorial, "D", false, "", "ShowRequest");
        AddStep(tutorial, "E", false, "soon");
        AddStep(tutorial, "F", false, "0");
    }
    TButtonPtr MakeButton(const std::string& name) {
        boost::shared_ptr<Kelm::sVar> vars(new Kelm::sVar);
        vars->SetSubValue("unused", "");
        return screen->CreateButton(name, -1, -1, vars);
    }
    boost::shared_ptr<TTutorial> Make() { return TTutorial::Create("", game, nullptr, nullptr); }
    // Whether the step shows; a missing one fails the test and counts as hidden.
    bool Shown(const std::string& step) const {
        const auto clip = tutorial->FindChild(step);
        if (!clip) ADD_FAILURE() << "no step " << step;
        return clip && clip->IsVisible();
    }
    // The panels shown, in clip order.
    std::string ShownSteps() const {
        std::string out;
        for (const ClipPtr& c : tutorial->GetChildren())
            if (c->IsVisible()) out += c->GetName();
        return out;
    }
    void Press(const TButtonPtr& button) { button->mWidget->OnMouseDown(0, 0, Kelm::Widget::kLeftButton, 1); }
    void Run(float seconds) { game->commands->Update(seconds); }

    boost::shared_ptr<menutest::FakeOwner> owner;
    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<TutorialGame> game;
    ClipPtr root, tutorial;
    TButtonPtr next, skip;
};

TEST(Tutorial, StepsAreThePanelsWithANextAnchorATimeOrAnAction) {
    Level level;
    const boost::shared_ptr<TTutorial> t = level.Make();
    ASSERT_TRUE(t);
    std::string names, actions;
    std::vector<float> times;
    for (const TTutorial::TStepPtr& s : t->GetSteps()) {
        names += s->name;
        actions += "[" + s->action + "]";
        times.push_back(s->autoNext);
        EXPECT_EQ(s->clip, level.tutorial->FindChild(s->name));
        EXPECT_EQ(s->nextAnchor, s->clip->FindChild("Next"));
    }
    // E's "soon" is no number: no time, so E is dropped rather than the set-up failing.
    EXPECT_EQ(names, "ABDF");
    EXPECT_EQ(actions, "[][][ShowRequest][]");
    EXPECT_EQ(times, (std::vector<float>{-1.0f, 2.0f, -1.0f, 0.0f}));
    // Kept panels are hidden, dropped ones left alone; both buttons hidden.
    EXPECT_EQ(level.ShownSteps(), "CE");
    EXPECT_FALSE(level.next->IsShown());
    EXPECT_FALSE(level.skip->IsShown());
    EXPECT_EQ(t->GetStepIndex(), -1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsFinished());
}

TEST(Tutorial, NoTutorialWithoutItsClipItsButtonsOrAStep) {
    const struct {
        const char* what;
        std::function<void(Level&)> spoil;
    } rows[] = {
        {"no Tutorial clip", [](Level& l) { l.root->RemoveChild(std::string("Tutorial")); }},
        {"off the walk mask", [](Level& l) {
             l.tutorial->SetGroup(2);
             l.screen->GetLayoutScene()->SetActiveGroups(1);
         }},
        {"no next button", [](Level& l) { l.screen->RemoveButton(l.next); }},
        {"no skip button", [](Level& l) { l.screen->RemoveButton(l.skip); }},
        {"no usable step", [](Level& l) {
             for (const char* name : {"A", "B", "D", "F"}) l.tutorial->RemoveChild(std::string(name));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Level level;
        row.spoil(level);
        EXPECT_FALSE(level.Make());
    }
    // Steps off the walk mask are left out.
    Level level;
    level.screen->GetLayoutScene()->SetActiveGroups(1);
    ASSERT_TRUE(level.tutorial->FindChild("B")) << "no step B";
    level.tutorial->FindChild("B")->SetGroup(2);
    const boost::shared_ptr<TTutorial> t = level.Make();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetStepCount(), 3);
}

TEST(Tutorial, WalksByTheNextButtonByTimeAndByTheGame) {
    Level level;
    const boost::shared_ptr<TTutorial> t = level.Make();
    ASSERT_TRUE(t);
    std::vector<std::string> done;
    t->NextStep([&done]() { done.push_back("A"); });
    EXPECT_EQ(level.ShownSteps(), "ACE");
    EXPECT_TRUE(t->IsActive());
    // The next button stands at A's anchor, the skip button shows.
    ASSERT_TRUE(level.next->IsShown());
    EXPECT_TRUE(level.skip->IsShown());
    const Kelm::KelmVector2 at = level.next->GetClip()->GetAbsolutePosition();
    EXPECT_FLOAT_EQ(at.x, 110.0f);
    EXPECT_FLOAT_EQ(at.y, 220.0f);

    level.Press(level.next);
    EXPECT_EQ(done, (std::vector<std::string>{"A"}));
    EXPECT_EQ(level.ShownSteps(), "BCE");
    // Next on B before its 2 s: D at once, and B's timer, once run out, leaves D standing.
    level.Run(1.0f);
    EXPECT_EQ(level.ShownSteps(), "BCE");
    level.Press(level.next);
    EXPECT_EQ(level.ShownSteps(), "CDE");
    level.Run(1.5f);
    level.Run(0.1f);
    EXPECT_EQ(level.ShownSteps(), "CDE");
    EXPECT_FALSE(level.next->IsShown());  // D has no anchor
    EXPECT_TRUE(level.skip->IsShown());
    EXPECT_EQ(t->GetCurrentAction(), "ShowRequest");

    // The game saw the action: it hides the steps, then moves on.
    t->HideSteps();
    EXPECT_TRUE(t->IsCurrentStepHidden());
    EXPECT_EQ(t->GetCurrentAction(), "");
    EXPECT_FALSE(level.skip->IsShown());
    level.Press(level.next);  // a hidden step ignores the button
    EXPECT_EQ(t->GetStepIndex(), 2);
    t->NextStep(TTutorial::TCompletion());
    EXPECT_EQ(level.ShownSteps(), "CEF");
    // AutoNext 0 never moves on by itself.
    level.Run(100.0f);
    level.Run(100.0f);
    EXPECT_EQ(level.ShownSteps(), "CEF");
    t->HideAndNextStep(TTutorial::TCompletion());
    EXPECT_TRUE(t->IsFinished());
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsCurrentStepHidden());
    EXPECT_FALSE(level.skip->IsShown());
    EXPECT_EQ(level.ShownSteps(), "CE");
}

TEST(Tutorial, TheTimerMovesOnItsOwnStepOnceAndOutlivesTheTutorial) {
    Level level;
    boost::shared_ptr<TTutorial> t = level.Make();
    t->NextStep(TTutorial::TCompletion());
    int bDone = 0;
    t->HideAndNextStep([&bDone]() { ++bDone; });
    level.Run(1.9f);
    EXPECT_EQ(level.ShownSteps(), "BCE");
    level.Run(0.2f);
    EXPECT_EQ(level.ShownSteps(), "CDE");
    EXPECT_EQ(bDone, 1);
    level.Run(5.0f);
    EXPECT_EQ(t->GetStepIndex(), 2);

    // A tutorial dropped before its timer runs out is not called.
    t->HideAndNextStep(TTutorial::TCompletion());  // F
    t.reset();
    level = Level();
    t = level.Make();
    t->NextStep(TTutorial::TCompletion());
    t->NextStep(TTutorial::TCompletion());  // B, 2 s
    t.reset();
    level.Run(3.0f);
    EXPECT_EQ(level.game->commands->GetCommandCount(), 0);
}

// A press the shown step does not wait for: its panel grows by a tenth and
// back within half a second, and the tutorial stays where it is. The step
// after the current one names its action for a click made ahead.
TEST(Tutorial, ARemindedStepPulsesOnceAndTheNextStepsActionIsKnown) {
    Level level;
    const boost::shared_ptr<TTutorial> t = level.Make();
    ASSERT_TRUE(t);
    t->Remind();  // not started: nothing
    EXPECT_EQ(level.game->commands->GetCommandCount(), 0);
    EXPECT_EQ(t->GetNextAction(), "");
    t->NextStep(TTutorial::TCompletion());  // A
    EXPECT_EQ(t->GetNextAction(), "");      // B waits for no action
    const ClipPtr a = level.tutorial->FindChild("A");
    t->Remind();
    level.Run(0.25f);
    EXPECT_NEAR(a->GetScale().x, 1.1f, 0.01f);
    level.Run(0.3f);
    EXPECT_FLOAT_EQ(a->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(a->GetScale().y, 1.0f);
    EXPECT_EQ(t->GetStepIndex(), 0);
    EXPECT_EQ(level.ShownSteps(), "ACE");

    t->HideAndNextStep(TTutorial::TCompletion());  // B
    EXPECT_EQ(t->GetNextAction(), "ShowRequest");  // D
    t->HideSteps();
    const int commands = level.game->commands->GetCommandCount();
    t->Remind();  // its panel hidden: nothing
    EXPECT_EQ(level.game->commands->GetCommandCount(), commands);
}

TEST(Tutorial, SkipEndsFromAnyStateAndRunsOnlyAShownStepsCompletion) {
    Kelm::testing_support::ProfileTestEnvironment env;
    SetGameplayLogClock([]() { return 0u; });
    const struct {
        int stepsBefore;  // steps moved through before Skip
        bool hideFirst;
        int completions;
    } rows[] = {{0, false, 0}, {1, false, 1}, {2, true, 0}, {5, false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stepsBefore);
        Level level;
        const boost::shared_ptr<TTutorial> t = level.Make();
        int completions = 0;
        for (int i = 0; i < row.stepsBefore; ++i) {
            const TTutorial::TCompletion count = [&completions]() { ++completions; };
            if (i == 0)
                t->NextStep(count);
            else
                t->HideAndNextStep(count);
        }
        if (row.hideFirst) t->HideSteps();
        completions = 0;
        level.Press(level.skip);
        EXPECT_EQ(completions, row.completions);
        EXPECT_TRUE(t->IsFinished());
        EXPECT_FALSE(t->IsActive());
        EXPECT_EQ(t->GetStepIndex(), 4);
        EXPECT_EQ(level.ShownSteps(), "CE");
        EXPECT_FALSE(level.skip->IsShown());
    }
    const std::string log = env.Read("GameplayLog.txt");
    const std::string line = "[  0:00.00]: : \tTUTORIAL SKIPPED!\n";
    EXPECT_EQ(log, line + line + line + line);
    SetGameplayLogClock(boost::function<uint32_t()>());
}

// The skip-tutorial dialog as the tutorial sees it; its yes answer stores the
// question as asked, as the real dialog does.
class FakeQuestion : public TMenuBase, public ITutorialQuestion {
public:
    void SetTutorial(const boost::shared_ptr<TTutorial>& t) override { Set("", t); }
    void SetTutorial(const std::string& id, const boost::shared_ptr<TTutorial>& t) override { Set(id, t); }
    void SetYesCallback(boost::function<void()> callback) override { yes = callback; }
    void Set(const std::string& id, const boost::shared_ptr<TTutorial>& t) {
        givenId = id;
        tutorial = t;
        ++handed;
    }
    static boost::shared_ptr<FakeQuestion> last;
    std::string givenId;
    boost::weak_ptr<TTutorial> tutorial;
    boost::function<void()> yes;
    int handed = 0;
};
boost::shared_ptr<FakeQuestion> FakeQuestion::last;

TEST(Tutorial, TheProfileStartsSkipsOrAsksFirst) {
    Kelm::testing_support::ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    SetGameplayLogClock([]() { return 0u; });
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    const boost::shared_ptr<gametest::TestApplication> app = gametest::TestApplication::Make();
    ASSERT_TRUE(app);
    app->CreateManagers();
    const ScreenFactory saved = FindScreenDescriptor(EMenuId::ID_SKIP_TUTORIAL_DIALOG)->factory;
    SetScreenFactory(EMenuId::ID_SKIP_TUTORIAL_DIALOG,
                     [](const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
                         FakeQuestion::last.reset(new FakeQuestion);
                         FakeQuestion::last->Init(FakeQuestion::last, owner, layout);
                         return boost::shared_ptr<TMenuBase>(FakeQuestion::last);
                     });
    enum Outcome { kStarts, kFinishes, kAsks };
    const struct {
        const char* id;
        bool allAsked, allSkip, idAsked, idSkip;
        Outcome outcome;
    } rows[] = {
        {"", false, false, false, false, kAsks},    {"", true, false, false, false, kStarts},
        {"", true, true, false, false, kFinishes},  {"", false, true, false, false, kFinishes},
        {"Bell", false, false, false, false, kAsks}, {"Bell", false, false, true, false, kStarts},
        {"Bell", true, false, false, false, kAsks},  {"Bell", false, false, true, true, kFinishes},
        {"Bell", false, false, false, true, kAsks},  {"Bell", false, true, true, false, kFinishes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + (row.allAsked ? " allAsked" : "") + (row.allSkip ? " allSkip" : "") +
                     (row.idAsked ? " idAsked" : "") + (row.idSkip ? " idSkip" : ""));
        const boost::shared_ptr<TGameProfile> profile = app->GetProfileManager()->GetCurrentProfile()->GetGameProfile();
        profile->SetAllTutorialsState(row.allSkip, row.allAsked);
        profile->SetTutorialState("Bell", row.idSkip, row.idAsked);
        boost::shared_ptr<ApplicationOwner> owner(new ApplicationOwner);
        owner->application = app.get();
        owner->manager = TMenuManager::Create(-1, owner);
        FakeQuestion::last.reset();
        Level level(owner);
        const boost::shared_ptr<TTutorial> t = TTutorial::Create(row.id, level.game, nullptr, nullptr);
        ASSERT_TRUE(t);
        int completions = 0;
        t->NextStep([&completions]() { ++completions; });
        EXPECT_EQ(t->GetStepIndex(), row.outcome == kStarts ? 0 : row.outcome == kFinishes ? 4 : -1);
        EXPECT_EQ(static_cast<bool>(FakeQuestion::last), row.outcome == kAsks);
        if (row.outcome != kAsks) continue;
        EXPECT_EQ(FakeQuestion::last->handed, 1);
        EXPECT_EQ(FakeQuestion::last->givenId, row.id);
        EXPECT_EQ(FakeQuestion::last->tutorial.lock(), t);
        EXPECT_EQ(level.ShownSteps(), "CE");
        // Yes: asked now, the tutorial starts with the completion it was first given.
        if (*row.id)
            profile->SetTutorialState(row.id, false, true);
        else
            profile->SetAllTutorialsState(false, true);
        ASSERT_TRUE(FakeQuestion::last->yes);
        FakeQuestion::last->yes();
        EXPECT_EQ(t->GetStepIndex(), 0);
        EXPECT_EQ(level.ShownSteps(), "ACE");
        t->HideSteps();
        EXPECT_EQ(completions, 1);
    }
    FakeQuestion::last.reset();

    // A dialog row whose screen cannot take the question is closed again and the tutorial starts.
    SetScreenFactory(EMenuId::ID_SKIP_TUTORIAL_DIALOG,
                     [](const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
                         const boost::shared_ptr<TMenuBase> plain(new TMenuBase);
                         plain->Init(plain, owner, layout);
                         return plain;
                     });
    app->GetProfileManager()->GetCurrentProfile()->GetGameProfile()->SetAllTutorialsState(false, false);
    boost::shared_ptr<ApplicationOwner> owner(new ApplicationOwner);
    owner->application = app.get();
    owner->manager = TMenuManager::Create(-1, owner);
    Level level(owner);
    const boost::shared_ptr<TTutorial> t = TTutorial::Create("", level.game, nullptr, nullptr);
    t->NextStep(TTutorial::TCompletion());
    EXPECT_EQ(t->GetStepIndex(), 0);
    EXPECT_TRUE(owner->manager->GetStack().empty());
    SetScreenFactory(EMenuId::ID_SKIP_TUTORIAL_DIALOG, saved);
    SetGameplayLogClock(boost::function<uint32_t()>());
}

}  // namespace

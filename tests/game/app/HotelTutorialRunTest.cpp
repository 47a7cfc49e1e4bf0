// The first stage's tutorial as a new player meets it, on title 1's real data
// run in-process: the level asks whether to play it; the steps show over the
// hotel one at a time with their texts and pointers, each text only once what
// it speaks of is on screen; the player goes through them only with the mouse
// at the places drawn (Next, the blue guest dragged to the blue room 3, the
// suitcases, the room, the drinks and food shelves, the room again, the
// laundry at the door, the basket) and the stage then plays on as usual. Skipping (the question's No, or the Skip
// button on a step) and the options' tutorial switch turned off leave a stage
// that plays at once. A player with points to spend meets the question over the
// upgrade shop first, and that answer holds for the stage.
//
// Fixed frame time: 100 ms of clock at time scale 2.5 (a quarter second of
// play a frame).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameRand.h"
#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGame.h"
#include "game/hotel/HotelPointEffect.h"
#include "game/menus/MenuUpgradeDialog.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/Tutorial.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

// The steps with a text, in the order they show (the others pass as soon as
// the next guest or wish is given, or wait for it to be on screen).
const char* const kSteps[] = {"Welcome",   "DragGuest",  "FirstWish", "TakeLuggage", "CarryLuggage", "TakeSecondLuggage",
                              "CarrySecondLuggage", "TakeDrink", "ServeDrink", "TakeFood",    "ServeFood",
                              "TakeLaundry", "Basket",     "Queue"};

class HotelTutorialRun : public gamerun::HotelPlayer {
protected:
    // A new player (no tutorial answer yet); from the main menu when asked,
    // otherwise straight into level 0, stage 0.
    // With points, the player holds that many of level 0 to spend in its shop.
    void Start(bool fromTheMenu, int points = 0) {
        Kelm::SeedGameRand(49);
        StartGame("Quister Lodes", "dataQX", fromTheMenu ? std::string() : "screen=ID_HOTEL_GAME level=0 stage=0", 100,
                  [this, points]() {
                      app->SetTimeScale(2.5f);
                      ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Newcomer"));
                      ASSERT_TRUE(app->GetCurrentGameProfile());
                      app->GetCurrentGameProfile()->SetDifficultySelected(true);
                      if (points > 0) app->GetCurrentGameProfile()->SetLevelPointCount(points, 0);
                  });
    }
    void CloseTheBriefing() {
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
        Step();
        ClickButton("CloseButton");
        Step();
    }
    void Answer(const char* button) {
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_SKIP_TUTORIAL_DIALOG) != nullptr; }, Frames(10)));
        Step();
        ClickButton(button);
        ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, Frames(5)));
        Step();
    }

    // The step panels drawn now, by name.
    std::vector<std::string> StepsDrawn() {
        std::vector<std::string> drawn;
        const ClipPtr tutorial = Object("Tutorial");
        if (tutorial)
            for (const ClipPtr& step : tutorial->GetChildren())
                if (OnScreen(step)) drawn.push_back(step->GetName());
        return drawn;
    }
    bool StepDrawn(const std::string& name) { return StepsDrawn() == std::vector<std::string>{name}; }
    bool WaitForStep(const std::string& name, int frames = Frames(30)) {
        return FramesUntil([&] { return StepDrawn(name); }, frames);
    }
    bool ButtonDrawn(const std::string& name) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        const TButtonPtr button = top ? top->FindButton(name) : TButtonPtr();
        return button && button->IsShown();
    }
    std::wstring StepText(const std::string& name) {
        const ClipPtr text = Object("Tutorial." + name + ".Text");
        const auto renderable = text ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(text->GetContent())
                                     : boost::shared_ptr<Kelm::TRenderableString>();
        return renderable ? renderable->GetWideText() : std::wstring();
    }
    std::wstring HudPoints() {
        const ClipPtr text = Object("HUD.PointCount");
        const auto renderable = text ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(text->GetContent())
                                     : boost::shared_ptr<Kelm::TRenderableString>();
        return renderable ? renderable->GetWideText() : L"<none>";
    }
    // Every popup's amounts against the counter: each frame, the points lines
    // ("+10", "-100") of the popups made so far add up to what the counter shows.
    struct PopupLedger {
        int shown = 0;
        std::set<boost::shared_ptr<THotelPointEffect> > seen;  // held: no address is used twice
        std::vector<std::wstring> lines;
        std::string firstMismatch;
    };
    void NotePopups(PopupLedger& ledger) {
        const boost::shared_ptr<THotelImpl> level = Hotel();
        if (!level) return;
        for (const boost::shared_ptr<THotelPointEffect>& effect : level->GetPointEffects()) {
            if (!effect || !effect->GetClip() || !ledger.seen.insert(effect).second) continue;
            for (const ClipPtr& line : effect->GetClip()->GetChildren()) {
                const ClipPtr text = line->FindChild("Text");
                const auto renderable = text ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(text->GetContent())
                                             : boost::shared_ptr<Kelm::TRenderableString>();
                const std::wstring shown = renderable ? renderable->GetWideText() : std::wstring();
                if (!shown.empty()) ledger.lines.push_back(shown);
                if (std::regex_match(shown, std::wregex(L"[+-]?[0-9]+"))) ledger.shown += std::stoi(shown);
            }
        }
        const std::wstring counter = HudPoints();
        if (ledger.firstMismatch.empty() && counter != std::to_wstring(ledger.shown)) {
            std::string said;
            for (const std::wstring& l : ledger.lines) said += " \"" + Kelm::NarrowString(l) + "\"";
            ledger.firstMismatch = "counter " + Kelm::NarrowString(counter) + ", popups " +
                                   std::to_string(ledger.shown) + ":" + said;
        }
    }
    // The tips of the step's pointers: under each arrow picture, centred on its clip.
    std::vector<Area> Arrows(const std::string& name) {
        std::vector<Area> arrows;
        for (int i = 0; i < 2; ++i) {
            Area a;
            if (PictureArea(Object("Tutorial." + name + ".Arrow" + std::to_string(i)), a)) arrows.push_back(a);
        }
        return arrows;
    }
    static bool Below(const Area& arrow, const Area& target) {
        const float tipX = arrow.x + arrow.w / 2, tipY = arrow.y + arrow.h;
        return tipX >= target.x && tipX <= target.x + target.w && tipY <= target.y + target.h && tipY >= target.y - 60;
    }
    Area Place(const std::string& name) {
        Area a;
        EXPECT_TRUE(PlaceArea(name, a)) << name;
        return a;
    }
    // A guest standing still at a desk place, by its drawn position.
    bool GuestAtDesk(Guest& found) {
        for (int i = 0; i < Frames(20); ++i) {
            const std::vector<Guest> before = Guests();
            Step();
            for (const Guest& g : Guests())
                for (const Guest& b : before)
                    if (g.name == b.name && g.at.x == b.at.x && g.at.y == b.at.y && AtDesk(g.at)) {
                        found = g;
                        return true;
                    }
        }
        return false;
    }
    void Drag(const Guest& guest, const Area& to) {
        const float x = guest.at.x, y = guest.at.y - 30.0f;
        GlideTo(x, y, 0);
        MouseDown(x, y);
        GlideTo(x + 6.0f, y - 6.0f, SDL_BUTTON_LMASK);
        GlideTo(to.x + to.w / 2, to.y + to.h / 2, SDL_BUTTON_LMASK);
        MouseUp(to.x + to.w / 2, to.y + to.h / 2);
        Step();
    }
    // The normal stage: no step drawn, no tutorial buttons, the clock runs,
    // the schedule's next guests come in, and a guest taken to a room asks
    // for something.
    void ExpectTheStagePlaysOn() {
        EXPECT_TRUE(StepsDrawn().empty());
        EXPECT_FALSE(ButtonDrawn("TutorialNextButton"));
        EXPECT_FALSE(ButtonDrawn("TutorialSkipButton"));
        const boost::shared_ptr<THotelImpl> level = Hotel();
        ASSERT_TRUE(level);
        const float before = level->GetTimeLeft();
        const size_t guests = Guests().size();
        for (int i = 0; i < Frames(20); ++i) Step();
        EXPECT_LT(level->GetTimeLeft(), before - 15.0f);
        EXPECT_GT(Guests().size(), guests);
        Guest guest;
        ASSERT_TRUE(GuestAtDesk(guest));
        const size_t wishes = Wishes().size();
        ASSERT_TRUE(TakeToRoom(guest));
        EXPECT_TRUE(FramesUntil([&] { return Wishes().size() > wishes; }, Frames(20)));
    }
};

TEST_F(HotelTutorialRun, ANewPlayerGoesThroughEveryStepByMouseAndThenPlaysTheStage) {
    Start(false);
    CloseTheBriefing();
    Answer("YesButton");
    PopupLedger popups;
    afterStep = [&] { NotePopups(popups); };

    // Welcome: its text, Next under the panel, Skip in the corner; the clock waits.
    ASSERT_TRUE(WaitForStep("Welcome")) << StepsDrawn().size();
    for (const char* step : kSteps) EXPECT_FALSE(StepText(step).empty()) << step;
    EXPECT_TRUE(ButtonDrawn("TutorialNextButton"));
    EXPECT_TRUE(ButtonDrawn("TutorialSkipButton"));
    ASSERT_TRUE(Hotel()) << "no hotel level";
    const float clock = Hotel()->GetTimeLeft();
    for (int i = 0; i < Frames(5); ++i) Step();
    EXPECT_FLOAT_EQ(Hotel()->GetTimeLeft(), clock);
    EXPECT_TRUE(Guests().empty());
    ClickButton("TutorialNextButton");

    // The first guest comes in; the text speaks of it once it stands at the
    // desk. The pointers show the guest and room 3, the room of its colour.
    ASSERT_TRUE(WaitForStep("DragGuest"));
    EXPECT_FALSE(ButtonDrawn("TutorialNextButton"));  // this step waits for the drop
    ASSERT_EQ(Guests().size(), 1u);
    EXPECT_TRUE(AtDesk(Guests()[0].at)) << "the text names the desk before the guest is there";
    Guest guest;
    ASSERT_TRUE(GuestAtDesk(guest));
    const Area room3 = Place("Room03Def");
    const std::vector<Area> arrows = Arrows("DragGuest");
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_LT(std::fabs(arrows[0].x + arrows[0].w / 2 - guest.at.x), 30.0f);
    EXPECT_TRUE(Below(arrows[1], room3));
    // Room 1 does not take the guest while the step names room 3.
    Drag(guest, Place("Room01Def"));
    for (int i = 0; i < Frames(3); ++i) Step();
    EXPECT_TRUE(StepDrawn("DragGuest"));
    ASSERT_TRUE(GuestAtDesk(guest));
    EXPECT_EQ(HudPoints(), L"0");
    Drag(guest, room3);
    // The room is the guest's colour: the drop alone pays its bonus, as the text said.
    EXPECT_TRUE(FramesUntil([&] { return HudPoints() != L"0"; }, Frames(2))) << "no colour bonus";

    // Each text about a wish shows only once the bubble over room 3 shows that
    // wish, and its pointers show where to fetch it (and the bubble).
    const auto waitForWish = [&](const char* step, const char* wish) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(WaitForStep(step, Frames(60)));
        EXPECT_EQ(Wishes()[3], wish) << "the text shows before its bubble";
    };
    ASSERT_TRUE(WaitForStep("FirstWish"));
    waitForWish("TakeLuggage", "Luggage");
    Area suitcase;
    ASSERT_TRUE(PictureArea(Object("LuggageStore.Slot01"), suitcase));
    ASSERT_EQ(Arrows("TakeLuggage").size(), 2u);
    EXPECT_TRUE(Below(Arrows("TakeLuggage")[0], suitcase));
    // A click elsewhere queues nothing.
    ClickInside(Place("DrinkDef"));
    Step();
    EXPECT_FALSE(ErrandsQueued());
    // Each suitcase (this guest has two): fetched, then carried up.
    for (const char* fetch : {"TakeLuggage", "TakeSecondLuggage"}) {
        SCOPED_TRACE(fetch);
        if (std::string(fetch) == "TakeSecondLuggage") waitForWish(fetch, "Luggage");
        ASSERT_TRUE(PictureArea(Object("LuggageStore.Slot01"), suitcase));
        ClickInside(suitcase);
        ASSERT_TRUE(WaitForStep(std::string(fetch) == "TakeLuggage" ? "CarryLuggage" : "CarrySecondLuggage"));
        ClickInside(room3);
    }

    // The next wishes, a drink and then food: the shelf, then the room.
    const struct {
        const char *take, *serve, *wish, *shelf;
    } wishes[] = {{"TakeDrink", "ServeDrink", "Drink", "DrinkDef"}, {"TakeFood", "ServeFood", "Food", "FoodDef"}};
    for (const auto& w : wishes) {
        waitForWish(w.take, w.wish);
        const std::vector<Area> shelfArrows = Arrows(w.take);
        ASSERT_EQ(shelfArrows.size(), 2u);
        EXPECT_TRUE(Below(shelfArrows[0], Place(w.shelf))) << w.take;
        Area bubble;
        ASSERT_TRUE(PictureArea(Object("Room03.Request"), bubble));
        EXPECT_TRUE(Below(shelfArrows[1], bubble)) << w.take;
        ClickInside(Place(w.shelf));
        if (std::string(w.take) == "TakeFood") {
            // As the food's text says: the shelf, then room 3 at once. The
            // second click waits behind the first and serves the room.
            Step();
            ClickInside(room3);
            Step();
            ASSERT_EQ(Hotel()->GetActions()->size(), 2u) << "the quick second click was lost";
            EXPECT_EQ(Hotel()->GetActions()->back()->mName, "Room03Def");
            break;
        }
        ASSERT_TRUE(WaitForStep(w.serve)) << w.serve;
        ClickInside(room3);
    }

    // All served: the guest leaves its laundry at the door, to be taken to the basket.
    waitForWish("TakeLaundry", "Laundry");
    ClickInside(room3);
    ASSERT_TRUE(WaitForStep("Basket"));
    ASSERT_EQ(Arrows("Basket").size(), 1u);
    EXPECT_TRUE(Below(Arrows("Basket")[0], Place("LaundryDef")));
    const std::wstring beforeBasket = HudPoints();
    ClickInside(Place("LaundryDef"));

    // The last step shows the clock in the bottom bar and closes the tutorial;
    // the stage runs on.
    ASSERT_TRUE(WaitForStep("Queue"));
    EXPECT_NE(HudPoints(), beforeBasket);  // the laundry paid
    const ClipPtr watchClip = Object("HUD.NormalBackground.Watch");
    ASSERT_TRUE(watchClip && OnScreen(watchClip));
    Area watch;  // the watch's picture, centred on its clip
    watch.x = watchClip->GetAbsolutePosition().x - 22;
    watch.y = watchClip->GetAbsolutePosition().y - 22;
    watch.w = watch.h = 44;
    ASSERT_EQ(Arrows("Queue").size(), 1u);
    EXPECT_TRUE(Below(Arrows("Queue")[0], watch));
    EXPECT_FLOAT_EQ(Hotel()->GetTimeLeft(), clock);
    ClickButton("TutorialNextButton");
    Step();
    ASSERT_TRUE(Hotel() && Hotel()->GetTutorial()) << "no hotel level or tutorial";
    EXPECT_TRUE(Hotel()->GetTutorial()->IsFinished());
    ExpectTheStagePlaysOn();
    afterStep = nullptr;
    EXPECT_EQ(popups.firstMismatch, "") << "a change of the counter without its popup";
    EXPECT_NE(popups.shown, 0);
}

// Every way to leave the tutorial ends it for this stage, which then plays
// at once: the question's No, Escape on the question, and the Skip button on a
// shown step. Only No is kept for the tutorials to come; Escape keeps nothing.
struct SkipWay {
    const char* name;
    const char* answer;  // the question's button, or "Escape"
    bool skipButton;     // then Skip on the first step
    const wchar_t *asked, *skipAll;
};

void PrintTo(const SkipWay& way, std::ostream* os) { *os << way.name; }

class HotelTutorialSkip : public HotelTutorialRun, public ::testing::WithParamInterface<SkipWay> {};

TEST_P(HotelTutorialSkip, EndsTheTutorialAndTheStagePlaysAtOnce) {
    const SkipWay& way = GetParam();
    Start(false);
    CloseTheBriefing();
    if (std::string(way.answer) == "Escape") {
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_SKIP_TUTORIAL_DIALOG) != nullptr; }, Frames(10)));
        Step();
        Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, Frames(5)));
    } else {
        Answer(way.answer);
    }
    if (way.skipButton) {
        ASSERT_TRUE(WaitForStep("Welcome"));
        ClickButton("TutorialSkipButton");
        Step();
    }
    // Finished, not left unstarted (a deliberate departure for No and Escape):
    // guests wait for an unstarted tutorial for ever after their first wish.
    ASSERT_TRUE(Hotel() && Hotel()->GetTutorial());
    EXPECT_TRUE(Hotel()->GetTutorial()->IsFinished());
    ExpectTheStagePlaysOn();
    EXPECT_EQ(Stored("Tutorial.All.Asked"), way.asked);
    EXPECT_EQ(Stored("Tutorial.All.Skip"), way.skipAll);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, HotelTutorialSkip,
                         ::testing::Values(SkipWay{"QuestionNo", "NoButton", false, L"1", L"1"},
                                           SkipWay{"QuestionEscape", "Escape", false, L"<absent>", L"<absent>"},
                                           SkipWay{"SkipButton", "YesButton", true, L"1", L"0"}),
                         [](const ::testing::TestParamInfo<SkipWay>& info) { return std::string(info.param.name); });

// The options dialog's tutorial switch, turned off before the first stage:
// no question, no step, the stage plays at once.
TEST_F(HotelTutorialRun, TheOptionsSwitchTurnedOffLeavesTheFirstStageWithoutTutorial) {
    Start(true);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_MAIN, true));
    Step();
    ClickButton("OptionsButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_SETTINGS_DIALOG) != nullptr; }, 30));
    Step();
    ClickButton("TutorialButton");  // shown checked: tutorials on
    Step();
    ClickButton("YesButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_MAIN) != nullptr; }, 30));
    EXPECT_EQ(Stored("Tutorial.All.Skip"), L"1");
    Step();
    ClickButton("NewGameButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_SELECT_LEVEL) != nullptr; }, Frames(30)));
    Step();
    ClickButton("PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_CUTSCENE) != nullptr; }, Frames(30)));
    Step();
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    CloseTheBriefing();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_NE(Top(), EMenuId::ID_SKIP_TUTORIAL_DIALOG);
    ASSERT_TRUE(Hotel() && Hotel()->GetTutorial());
    EXPECT_TRUE(Hotel()->GetTutorial()->IsFinished());
    ExpectTheStagePlaysOn();
}

// A new player who holds points to spend: the first stage opens the upgrade
// shop before play, and the shop's own first-time tutorial asks the tutorial
// question over it, before the level's tutorial can. The one answer stands for
// every tutorial, so the level does not ask again after the shop (Yes: both
// tutorials play; No: neither), except after Escape, which keeps no answer.
// While the question is up, the shop under it takes no click.
struct ShopFirst {
    const char* name;
    const char* answer;   // the question's button, or "Escape"
    bool shopTutorial;    // the shop's tutorial shows its first step
    bool askedAgain;      // the question comes again over the stage after the shop
};

void PrintTo(const ShopFirst& way, std::ostream* os) { *os << way.name; }

class HotelTutorialAfterShop : public HotelTutorialRun, public ::testing::WithParamInterface<ShopFirst> {
protected:
    boost::shared_ptr<TMenuBase> Screen(int row) {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (entry.index == row) return entry.screen;
        return boost::shared_ptr<TMenuBase>();
    }
};

TEST_P(HotelTutorialAfterShop, TheShopAsksFirstAndTheAnswerHoldsForTheStage) {
    const ShopFirst& way = GetParam();
    Start(false, 5000);
    CloseTheBriefing();
    ASSERT_TRUE(Reach(EMenuId::ID_SKIP_TUTORIAL_DIALOG, Frames(10)));
    const std::vector<TMenuManager::Entry>& stack = app->GetMenuManager()->GetStack();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2].index, EMenuId::ID_UPGRADE_DIALOG) << "the question is not over the shop";
    const boost::shared_ptr<TMenuUpgradeDialog> shop =
        boost::dynamic_pointer_cast<TMenuUpgradeDialog>(Screen(EMenuId::ID_UPGRADE_DIALOG));
    ASSERT_TRUE(shop && shop->GetTutorial());

    // The shop's Back, drawn beside the question, does not close the shop under it.
    const TButtonPtr back = shop->FindButton("BackButton");
    ASSERT_TRUE(back && back->mWidget && back->IsShown());
    ClickAt(back->mWidget->GetX() + back->mWidget->GetWidth() / 2.0f,
            back->mWidget->GetY() + back->mWidget->GetHeight() / 2.0f);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Top(), EMenuId::ID_SKIP_TUTORIAL_DIALOG);
    EXPECT_EQ(Hotel()->GetState(), EHotelState::SHOP);

    if (std::string(way.answer) == "Escape")
        Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    else
        ClickButton(way.answer);
    ASSERT_TRUE(Reach(EMenuId::ID_UPGRADE_DIALOG, Frames(5)));
    EXPECT_EQ(shop->GetTutorial()->IsActive(), way.shopTutorial);
    EXPECT_EQ(back->IsShown(), !way.shopTutorial);
    if (way.shopTutorial) {
        ClickButton("TutorialSkipButton");  // the shop's own, to reach Back
        Step();
        ASSERT_TRUE(back->IsShown());
    }
    ClickButton("BackButton");

    if (way.askedAgain) {
        ASSERT_TRUE(Reach(EMenuId::ID_SKIP_TUTORIAL_DIALOG, Frames(10)));
        ASSERT_GE(stack.size(), 2u);
        EXPECT_EQ(stack[stack.size() - 2].index, EMenuId::ID_HOTEL_GAME);
        return;
    }
    ASSERT_TRUE(FramesUntil([&] { return Hotel() && Hotel()->GetState() == EHotelState::PLAYING; }, Frames(10)));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Top(), EMenuId::ID_HOTEL_GAME) << "asked a second time";
    if (std::string(way.answer) == "YesButton") {
        EXPECT_TRUE(WaitForStep("Welcome"));
    } else {
        EXPECT_TRUE(Hotel()->GetTutorial()->IsFinished());
        ExpectTheStagePlaysOn();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, HotelTutorialAfterShop,
                         ::testing::Values(ShopFirst{"Yes", "YesButton", true, false},
                                           ShopFirst{"No", "NoButton", false, false},
                                           ShopFirst{"Escape", "Escape", false, true}),
                         [](const ::testing::TestParamInfo<ShopFirst>& info) { return std::string(info.param.name); });

}  // namespace

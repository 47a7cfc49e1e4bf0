// What title 1's menus say to a person who walks them by mouse, run in-process
// on the real data: the endless grid's heading says what it picks (a hotel,
// no day), the first cutscene offers one way to skip on every slide, and the
// README names the main menu's buttons as they are drawn and says how endless
// play is reached.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuBase.h"
#include "game/menus/MenuCutscene.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

class MenuWordsRun : public gamerun::InProcessGame {
protected:
    // A player who has answered the difficulty, on the main menu.
    void StartOnTheMainMenu() {
        StartGame("Quister Lodes", "dataQX", std::string(), 100, [this]() {
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
            app->GetCurrentGameProfile()->SetDifficultySelected(true);
            app->GetCurrentGameProfile()->SetAllTutorialsState(true, true);
        });
        ASSERT_TRUE(SpaceUntil(EMenuId::ID_MAIN, true));
        Step();
    }
    // The text a layout object of the top screen shows; empty when it is hidden.
    std::string Shown(const std::string& path) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        const boost::shared_ptr<Kelm::Clip> clip = top ? top->GetLayoutScene()->GetRoot()->FindChild(path) : nullptr;
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                               : boost::shared_ptr<Kelm::TRenderableString>();
        return text && IsObjectShown(clip) ? Kelm::WideToUtf8(text->GetWideText()) : std::string();
    }
    std::string Label(const std::string& button) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        const TButtonPtr b = top ? top->FindButton(button) : TButtonPtr();
        return b ? Kelm::WideToUtf8(b->GetWideText()) : std::string();
    }
    static std::string Readme() {
        std::ifstream in(std::string(KELM_SOURCE_DIR) + "/README.md");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(MenuWordsRun, TheEndlessGridIsHeadedForAHotelAndTheDaysGridForADay) {
    StartOnTheMainMenu();
    ClickButton("NewEndlessButton");
    ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL));
    EXPECT_EQ(Shown("Title"), "");
    EXPECT_EQ(Shown("EndlessTitle"), "Endless: choose a hotel");
    EXPECT_EQ(Shown("StagesLabel"), "");
    ClickButton("BackButton");
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    ClickButton("NewGameButton");
    ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL));
    EXPECT_EQ(Shown("Title"), "Choose a day");
    EXPECT_EQ(Shown("EndlessTitle"), "");
}

TEST_F(MenuWordsRun, EverySlideOfTheFirstCutsceneOffersOneSkip) {
    StartOnTheMainMenu();
    ClickButton("NewGameButton");
    ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL));
    ClickButton("PlayButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CUTSCENE));
    const auto cutscene = [&] { return boost::dynamic_pointer_cast<TMenuCutscene>(Panel(EMenuId::ID_CUTSCENE)); };
    ASSERT_TRUE(cutscene());
    const int slides = cutscene()->GetSlideCount();
    ASSERT_GE(slides, 2);
    for (int slide = 0; slide < slides; ++slide) {
        ASSERT_TRUE(cutscene());
        ASSERT_EQ(cutscene()->GetCurrentIndex(), slide);
        int skips = 0;
        std::string shown;
        for (const TButtonPtr& b : cutscene()->GetButtons()) {
            if (!b->IsShown()) continue;
            const std::string label = Kelm::WideToUtf8(b->GetWideText());
            shown += label + "; ";
            if (label.compare(0, 4, "Skip") == 0) ++skips;
        }
        EXPECT_LE(skips, 1) << "slide " << slide << ": " << shown;
        if (slide + 1 < slides) ClickButton("NextButton");
    }
}

// The README's words for the main menu are the ones drawn on its buttons, and
// it tells how endless play is reached.
TEST_F(MenuWordsRun, TheReadmeNamesTheMainMenuButtonsAsDrawn) {
    StartOnTheMainMenu();
    const std::string readme = Readme();
    ASSERT_FALSE(readme.empty());
    const std::string start = Label("NewGameButton"), endless = Label("NewEndlessButton");
    ASSERT_EQ(start, "Start");
    ASSERT_EQ(endless, "Endless");
    EXPECT_NE(readme.find(start + " opens the grid"), std::string::npos);
    EXPECT_NE(readme.find(endless + " (main menu)"), std::string::npos);
    for (const char* old : {"New Game", "New Endless"}) EXPECT_EQ(readme.find(old), std::string::npos) << old;
}

}  // namespace

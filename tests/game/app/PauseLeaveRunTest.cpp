// Leaving a day from its pause menu, by mouse on the lodge's real data. Main
// menu and Map threw the day under way away at one click, where quitting the
// game asks first; now both ask whether to leave the hotel, and No keeps the
// day. Quitting the game asks its own question, about the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "tests/game/app/HotelStageRun.h"

namespace {

class PauseLeaveRun : public gamerun::HotelStageRun {
protected:
    std::wstring QuestionShown(int row = EMenuId::ID_CONFIRM_DIALOG) {
        const boost::shared_ptr<TMenuBase> dialog = Panel(row);
        const boost::shared_ptr<Kelm::Clip> text =
            dialog ? dialog->GetLayoutScene()->GetObject("_root.Question") : boost::shared_ptr<Kelm::Clip>();
        const auto shown = text ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(text->GetContent())
                                : boost::shared_ptr<Kelm::TRenderableString>();
        return shown && text->IsVisible() ? shown->GetWideText() : std::wstring();
    }
    // The pause button, then the menu's button; the question comes up over the menu.
    void PauseAndPress(const std::string& button) {
        ClickButton("PauseButton");
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_IN_GAME) != nullptr; }, 20));
        Step();
        ClickButton(button);
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_CONFIRM_DIALOG) != nullptr; }, 20))
            << button << " left without asking; the top screen is " << Top();
        Step();
        EXPECT_EQ(QuestionShown(), L"Do you really want to leave the hotel?");
    }
};

TEST_F(PauseLeaveRun, MainMenuAndMapAskBeforeThrowingTheDayAwayAndNoKeepsIt) {
    StartHotelStage(0, 1);
    if (HasFatalFailure()) return;
    const boost::shared_ptr<THotelImpl> day = Hotel();
    ASSERT_TRUE(day);
    for (int i = 0; i < 20; ++i) Step();

    for (const char* button : {"MainMenuButton", "MapButton"}) {
        SCOPED_TRACE(button);
        PauseAndPress(button);
        if (HasFatalFailure()) return;
        ClickButton("NoButton");
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_IN_GAME) != nullptr; }, 20));
        Step();
        ClickButton("ResumeButton");
        ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME && day->GetState() == EHotelState::PLAYING; }, 20));
        EXPECT_EQ(Hotel(), day) << "No did not keep the day";
    }

    // Yes leaves for the button's screen.
    PauseAndPress("MapButton");
    if (HasFatalFailure()) return;
    ClickButton("YesButton");
    EXPECT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_SELECT_LEVEL; }, 60)) << "the top screen is " << Top();
    EXPECT_FALSE(Hotel());
}

// The window's close button during a day opens the exit dialog over it; its
// question was word for word the one of leaving the day.
TEST_F(PauseLeaveRun, QuittingTheGameAsksAboutTheGameNotTheDay) {
    StartHotelStage(0, 1);
    if (HasFatalFailure()) return;
    const boost::shared_ptr<THotelImpl> day = Hotel();
    ASSERT_TRUE(day);
    for (int i = 0; i < 20; ++i) Step();
    SDL_Event close;
    SDL_zero(close);
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_EXIT_DIALOG) != nullptr; }, 20))
        << "the top screen is " << Top();
    Step();
    EXPECT_EQ(QuestionShown(EMenuId::ID_EXIT_DIALOG), L"Do you really want to quit the game?");
    ClickButton("NoButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, 20)) << "the top screen is " << Top();
    EXPECT_FALSE(app->IsQuitRequested());
    EXPECT_EQ(Hotel(), day);
}

}  // namespace

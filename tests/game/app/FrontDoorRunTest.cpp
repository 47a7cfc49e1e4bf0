// The game's front door as a player meets it, run in-process on the real demo
// data (title 0, found from the current folder as the game finds it) with
// OpenGL on SDL's offscreen display, driven by SDL events: the
// intro is skipped with space, a first start asks for a name, the typed name
// keeps only what the title allows, Enter creates the profile, the difficulty
// dialog asks and Normal answers it; the window's close ends the run.
#include <gtest/gtest.h>

#include "tests/game/app/InProcessGame.h"

namespace {

using namespace Kelm;
namespace fs = gamerun::fs;

class FrontDoorRun : public gamerun::InProcessGame {
protected:
    void SetUp() override { StartGame("Morvane Tovin", "data"); }
};

TEST_F(FrontDoorRun, IntroThenANameThenTheDifficulty) {
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_INTRO; }));
    // Space ends the skippable slides; the second one waits for its time.
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_CREATE_PROFILE));
    for (int i = 0; i < 3; ++i) Step();  // the dialog loads its layout and takes the keys
    Type(" Ab_c d-e");
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG; }));
    const fs::path folder = share / "Velkor Strand" / "Morvane Tovin";
    EXPECT_NE(testfiles::ReadBytes(folder / "Profile_01.xml").find("<m_Name>Ab_cde</m_Name>"), std::string::npos);
    for (int i = 0; i < 3; ++i) Step();
    ClickAt(400, 460);  // Normal
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_MAIN; }));

    // The close button (title 0): the run ends at once, the profile is saved.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(StepUntil([&] { return app->IsQuitRequested(); }, std::chrono::seconds(5)));
    app->Shutdown();
    loop.Shutdown();
    started = false;
    const std::string saved = testfiles::ReadBytes(folder / "Profile_01.xml");
    const auto value = [&saved](const std::string& key) {
        const size_t at = saved.find("<first>" + key + "</first>");
        if (at == std::string::npos) return std::string("<absent>");
        const size_t from = saved.find("<second>", at) + 8;
        return saved.substr(from, saved.find("</second>", from) - from);
    };
    EXPECT_EQ(value("1.DifficultySelected"), "1");
    EXPECT_EQ(value("1.ExpertMode"), "0");
}

}  // namespace

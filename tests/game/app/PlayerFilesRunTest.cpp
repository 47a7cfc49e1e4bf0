// Damaged or unwritable player files as a person meets them, run in-process on
// the real data of both titles and walked by mouse: a folder the game cannot
// write is told once in the game, the name dialog of such a first start says
// why for Return as for its button and lets the player out to Quit, and the
// notice of damaged players names every one of them over a menu that shows
// what it shows without the notice.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/graphics/Font.h"
#include "engine/io/Files.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/KeyFrameTargets.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/Transform.h"
#include "game/framework/Button.h"
#include "game/framework/MenuBase.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"
#include "tests/support/WriteFailureSupport.h"

namespace {

namespace fs = gamerun::fs;

struct PlayerFilesTitle {
    const char* name;  // game.ini's text
    const char* data;
    const char* folder;  // below "Velkor Strand"
    bool days;           // Play on the level grid leads to a day's briefing (title 0's starts no game)
};

class PlayerFilesRun : public gamerun::InProcessGame, public ::testing::WithParamInterface<PlayerFilesTitle> {
protected:
    void TearDown() override {
        // The test's own user again for the game's end, which removes folders of the run.
        unwritable.reset();
        InProcessGame::TearDown();
    }
    fs::path PlayerFolder() const { return share / "Velkor Strand" / GetParam().folder; }

    // The player folder exists and this thread (and the game's threads, which
    // it starts) can read it but not write into it: the saves then fail with
    // "Permission denied", as in a folder of another user.
    void MakePlayerFolderUnwritable() {
        fs::create_directories(PlayerFolder());
        unwritable.reset(new Kelm::testing_support::UnwritableFolder(PlayerFolder(), share));
    }

    // The text a layout object of the top screen shows; empty when hidden.
    std::wstring Shown(const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = Object(path);
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                               : boost::shared_ptr<Kelm::TRenderableString>();
        return text && IsObjectShown(clip) ? text->GetWideText() : std::wstring();
    }
    boost::shared_ptr<Kelm::Clip> Object(const std::string& path) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        return top && top->GetLayoutScene() ? top->GetLayoutScene()->GetRoot()->FindChild(path)
                                            : boost::shared_ptr<Kelm::Clip>();
    }
    TButtonPtr Button(const std::string& name) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        return top ? top->FindButton(name) : TButtonPtr();
    }

    // From the main menu, Start leads to the days and Play into the first one's
    // briefing (past its cutscene), the named player still current.
    void PlayToTheFirstDayAs(const std::wstring& player) {
        ClickButton("NewGameButton");
        ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL));
        ClickButton("PlayButton");
        if (GetParam().days) {
            ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_CUTSCENE || Panel(EMenuId::ID_BREIFING); },
                                    Frames(60)));
            if (Top() == EMenuId::ID_CUTSCENE) Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(Reach(EMenuId::ID_BREIFING, Frames(60)));
        } else {
            // This title's grid starts no game screen: the player stays on it, still playing.
            for (int i = 0; i < 10; ++i) Step();
        }
        ASSERT_TRUE(app->GetProfileManager()->GetCurrentProfile());
        EXPECT_EQ(app->GetProfileManager()->GetCurrentProfile()->GetName(), player);
    }

    // The names the damaged-players notice shows, in its slots' order; each is
    // checked to be drawn inside the panel, clear of the OK button, of every
    // other name and of the second heading where that shows.
    std::vector<std::wstring> NamesDrawnApartInsideThePanel() {
        std::vector<std::wstring> listed;
        NamesDrawnApartInsideThePanel(listed);
        return listed;
    }
    void NamesDrawnApartInsideThePanel(std::vector<std::wstring>& listed) {
        // Every name shows, each where no other name and not the OK button are drawn.
        const TButtonPtr ok = Button("OKButton");
        ASSERT_TRUE(ok && ok->mWidget);
        struct Box {
            float left, top, right, bottom;
        };
        const auto overlap = [](const Box& a, const Box& b) {
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        };
        const Box okBox{ok->mWidget->GetX(), ok->mWidget->GetY(), ok->mWidget->GetX() + ok->mWidget->GetWidth(),
                        ok->mWidget->GetY() + ok->mWidget->GetHeight()};
        // The panel's inside.
        const boost::shared_ptr<Kelm::Clip> panelClip = Object("Panel");
        ASSERT_TRUE(panelClip);
        const auto panelImage = boost::dynamic_pointer_cast<Kelm::TKeyFrameImage>(panelClip->GetContent());
        ASSERT_TRUE(panelImage);
        const Kelm::KelmVector2 middle = panelClip->GetWorldPosition();
        const Box panel{middle.x - panelImage->GetWidth() / 2.0f, middle.y - panelImage->GetHeight() / 2.0f,
                        middle.x + panelImage->GetWidth() / 2.0f, middle.y + panelImage->GetHeight() / 2.0f};
        std::vector<Box> drawn;
        // The second heading, over the files left in place, as drawn (a block of its width, centred).
        const std::wstring heading = Shown("Message2");
        if (!heading.empty()) {
            const boost::shared_ptr<Kelm::Clip> clip = Object("Message2");
            const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent());
            ASSERT_TRUE(text && text->GetFont());
            const Kelm::KelmVector2 at = clip->GetWorldPosition();
            const float scale = clip->GetTransform() ? clip->GetTransform()->GetScale().x : 1.0f;
            const float width = text->GetFont()->StringWidth(heading) * scale;
            const float centre = at.x + text->GetWrapWidth() * scale / 2.0f;
            drawn.push_back(
                Box{centre - width / 2.0f, at.y, centre + width / 2.0f, at.y + text->GetBlockHeight() * scale});
        }
        for (size_t i = 0; i < 10; ++i) {
            const std::string path = Kelm::FormatString("Dialog.Slot%02d.Text", static_cast<int>(i));
            const std::wstring name = Shown(path);
            if (name.empty()) continue;
            listed.push_back(name);
            const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(Object(path)->GetContent());
            Kelm::Font* font = text->GetFont();
            ASSERT_TRUE(font);
            // Centred on its clip, its line below it.
            const Kelm::KelmVector2 at = Object(path)->GetWorldPosition();
            const boost::shared_ptr<Kelm::Clip> slot = Object(path)->GetParent();
            const float scale = slot && slot->GetTransform() ? slot->GetTransform()->GetScale().x : 1.0f;
            const float half = font->StringWidth(name) * scale / 2.0f;
            const Box box{at.x - half, at.y, at.x + half, at.y + font->GetHeight() * scale};
            EXPECT_FALSE(overlap(box, okBox)) << Kelm::WideToUtf8(name) << " is drawn over the OK button";
            EXPECT_TRUE(box.left >= panel.left && box.right <= panel.right && box.top >= panel.top &&
                        box.bottom <= panel.bottom)
                << Kelm::WideToUtf8(name) << " runs past the panel";
            for (const Box& other : drawn) EXPECT_FALSE(overlap(box, other)) << Kelm::WideToUtf8(name);
            drawn.push_back(box);
        }
    }

    std::unique_ptr<Kelm::testing_support::UnwritableFolder> unwritable;
};

// Nothing could be written and nothing said so: every change was lost. Then a
// first start held the player in the name dialog, and once out of it, Start led
// to Players with only New enabled. The notice says so once; the new player
// plays on for the run, kept in memory only, through Start to the day; Players
// always has a way out; and nothing reaches the folder.
TEST_P(PlayerFilesRun, AFirstStartWhereNothingCanBeWrittenPlaysOnToTheDayAndPlayersAlwaysLetsOut) {
    beforeStart = [this] { MakePlayerFolderUnwritable(); };
    StartGame(GetParam().name, GetParam().data);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_CONFIRM_DIALOG, true));
    Step();
    const std::wstring notice = app->GetText("SETTINGS_NOT_KEPT");
    EXPECT_NE(notice.find(L"will not be kept"), std::wstring::npos);
    EXPECT_EQ(Shown("Question"), notice);
    ASSERT_TRUE(Button("YesButton") && Button("NoButton"));
    EXPECT_EQ(Button("YesButton")->GetWideText(), app->GetText("COMMON_OK"));
    EXPECT_FALSE(Button("NoButton")->IsShown());
    ClickButton("YesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CREATE_PROFILE));
    ASSERT_TRUE(Button("CancelButton"));
    EXPECT_FALSE(Button("CancelButton")->IsEnabled());

    // The player made here plays on: the dialog closes as for a saved one.
    Type("Tester");
    ClickButton("CreateButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG));
    const boost::shared_ptr<TMenuBase> difficulty = app->GetMenuManager()->GetTopScreen();
    ASSERT_TRUE(difficulty);
    std::string choice;
    for (const char* name : {"NormalButton", "EasyButton", "YesButton", "OKButton"})
        if (choice.empty() && difficulty->FindButton(name)) choice = name;
    ASSERT_FALSE(choice.empty()) << "no button to choose a difficulty with";
    ClickButton(choice);
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    ASSERT_TRUE(app->GetProfileManager()->GetCurrentProfile());
    EXPECT_EQ(app->GetProfileManager()->GetCurrentProfile()->GetName(), L"Tester");
    // Told once: the menu does not say it again.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Top(), EMenuId::ID_MAIN);

    // Players lists the player and lets the player out by Back and by Escape.
    ClickButton("ProfilesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_PROFILE));
    ASSERT_TRUE(Button("BackButton"));
    EXPECT_TRUE(Button("BackButton")->IsEnabled());
    EXPECT_EQ(Shown("List.Slot0.ProfileName"), L"Tester");
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    ClickButton("ProfilesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_PROFILE));
    ClickButton("BackButton");
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    EXPECT_EQ(app->GetProfileManager()->GetCurrentProfile()->GetName(), L"Tester");

    // Start leads to the days, and Play into the first one.
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstDayAs(L"Tester"));
    EXPECT_TRUE(fs::is_empty(PlayerFolder()));
}

// Seven damaged players showed four names, the fourth over the OK button, and
// the menu behind showed More Games and Extras, which it hides without the notice
// where no web address can open. A damaged file holding a good player's name was
// passed over without a word, and then named as if the good player were lost.
TEST_P(PlayerFilesRun, TheDamagedPlayersNoticeNamesEveryOneOverTheMenuAsItIs) {
    const std::vector<std::wstring> names = {L"Anna", L"Bert", L"Carl", L"Dora", L"Emil", L"Fritz", L"Greta"};
    beforeStart = [&] {
        fs::create_directories(PlayerFolder());
        Kelm::SetUserDataFolder(PlayerFolder().wstring());
        Kelm::ProfileManager files(1);
        for (size_t i = 0; i < names.size(); ++i) {
            boost::shared_ptr<Kelm::PlayerProfile> p(new Kelm::PlayerProfile());
            p->m_Name = names[i];
            ASSERT_TRUE(files.WriteProfile(p, Kelm::ProfileFileName(static_cast<int>(i))));
            // The name reads, the rest does not.
            const fs::path file = PlayerFolder() / Kelm::ProfileXmlFileName(static_cast<int>(i));
            std::string text = Kelm::testfiles::ReadBytes(file);
            text.replace(text.find("<miPoints>0<"), 12, "<miPoints>x<");
            Kelm::testfiles::WriteBytes(file, text);
        }
        // A good player of a damaged one's name, in a higher file: the damaged
        // one was hidden behind a listed name, and the good one must keep it.
        boost::shared_ptr<Kelm::PlayerProfile> good(new Kelm::PlayerProfile());
        good->m_Name = names[0];
        ASSERT_TRUE(files.WriteProfile(good, Kelm::ProfileFileName(static_cast<int>(names.size()))));
        // Two folders in players' places: never moved, named under a heading of their own.
        for (const int i : {8, 9}) fs::create_directories(PlayerFolder() / Kelm::ProfileXmlFileName(i));
    };
    StartGame(GetParam().name, GetParam().data);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, true));
    Step();

    // The second heading stands over the two folders.
    EXPECT_EQ(Shown("Message2"), app->GetText("PROFILE_DAMAGED_LEFT"));
    const std::vector<std::wstring> listed = NamesDrawnApartInsideThePanel();
    // The damaged "Anna" is told apart from the good one, still listed, by its file.
    std::vector<std::wstring> told = names;
    told[0] += L" (Profile_01.xml)";
    told.push_back(L"Profile_09.xml");
    told.push_back(L"Profile_10.xml");
    EXPECT_EQ(listed, told);

    // The menu behind shows the buttons it shows once the notice is gone.
    const auto shownButtons = [&] {
        std::set<std::string> shown;
        const boost::shared_ptr<TMenuManager> menus = app->GetMenuManager();
        const boost::shared_ptr<TMenuBase> main = menus->GetStack().front().screen;
        for (const char* name : {"NewGameButton", "NewEndlessButton", "ProfilesButton", "MoreGamesButton",
                                 "ExtrasButton", "CreditsButton", "QuitButton", "OptionsButton"})
            if (const TButtonPtr b = main->FindButton(name))
                if (b->IsShown()) shown.insert(name);
        return shown;
    };
    const std::set<std::string> behindTheNotice = shownButtons();
    ClickButton("OKButton");
    ASSERT_TRUE(StepUntil([&] { return Top() != EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG; }));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(behindTheNotice, shownButtons());

    // The good player is listed under the name its file holds, and every damaged file is aside.
    // It plays first: the menu asks its difficulty.
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG));
    ClickButton("NormalButton");
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    ClickButton("ProfilesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_PROFILE));
    EXPECT_EQ(Shown("List.Slot0.ProfileName"), names[0]);
    EXPECT_EQ(Shown("List.Slot1.ProfileName"), L"");
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(fs::exists(PlayerFolder() / (Kelm::ProfileXmlFileName(static_cast<int>(i)) + ".unreadable"))) << i;
    for (const int i : {8, 9}) EXPECT_TRUE(fs::is_directory(PlayerFolder() / Kelm::ProfileXmlFileName(i))) << i;
}

// The names were drawn smaller where two columns of the longest do not fit,
// and no test had names long enough to need it; nor did any mix the files set
// aside with those left in place so that either heading's order could go
// wrong (Profile_08.xml was named before Profile_07.xml). Eight wide letters
// held by nine damaged files, each then told apart by its file, six set aside
// and three left in place: every name inside the panel and apart from the
// others and the second heading, each heading's files in their numbers' order.
// The good player of that name plays on.
TEST_P(PlayerFilesRun, EightWideLettersInNineDamagedNamesStayInsideThePanelEachHeadingInFileOrder) {
    const std::wstring wide = L"WWWWWWWW";
    beforeStart = [&] {
        fs::create_directories(PlayerFolder());
        Kelm::SetUserDataFolder(PlayerFolder().wstring());
        Kelm::ProfileManager files(1);
        for (const int i : {0, 1, 2, 3, 4, 6, 7, 8, 9}) {
            boost::shared_ptr<Kelm::PlayerProfile> p(new Kelm::PlayerProfile());
            p->m_Name = wide;
            ASSERT_TRUE(files.WriteProfile(p, Kelm::ProfileFileName(i)));
            if (i == 4) continue;  // the good player
            const fs::path file = PlayerFolder() / Kelm::ProfileXmlFileName(i);
            std::string text = Kelm::testfiles::ReadBytes(file);
            if (i == 6 || i == 8) {
                // Not even the name reads.
                text = text.substr(0, text.find("<name>") + 8);
            } else {
                text.replace(text.find("<miPoints>0<"), 12, "<miPoints>x<");
            }
            Kelm::testfiles::WriteBytes(file, text);
            // Every name it could be kept aside under is taken: it stays.
            if (i == 3 || i == 8)
                for (int n = 1; n <= 100; ++n)
                    Kelm::testfiles::WriteBytes(
                        PlayerFolder() / (Kelm::ProfileXmlFileName(i) + ".unreadable" +
                                          (n == 1 ? std::string() : "." + std::to_string(n))),
                        "earlier");
        }
        fs::create_directories(PlayerFolder() / "Profile_06.xml");
    };
    StartGame(GetParam().name, GetParam().data);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, true));
    Step();
    EXPECT_EQ(Shown("Message2"), app->GetText("PROFILE_DAMAGED_LEFT"));
    const std::vector<std::wstring> listed = NamesDrawnApartInsideThePanel();
    const auto named = [&](const char* file) { return wide + L" (" + Kelm::WidenString(file) + L")"; };
    EXPECT_EQ(listed, (std::vector<std::wstring>{named("Profile_01.xml"), named("Profile_02.xml"),
                                                  named("Profile_03.xml"), L"Profile_07.xml", named("Profile_08.xml"),
                                                  named("Profile_10.xml"), named("Profile_04.xml"), L"Profile_06.xml",
                                                  L"Profile_09.xml"}));
    // Two columns of these do not fit at full size: they are drawn smaller.
    const boost::shared_ptr<Kelm::Clip> slot = Object("Dialog.Slot00");
    ASSERT_TRUE(slot && slot->GetTransform());
    EXPECT_LT(slot->GetTransform()->GetScale().x, 1.0f);

    ClickButton("OKButton");
    ASSERT_TRUE(StepUntil([&] { return Top() != EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG; }));
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG));
    ClickButton("NormalButton");
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    ClickButton("ProfilesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_PROFILE));
    EXPECT_EQ(Shown("List.Slot0.ProfileName"), wide);
    EXPECT_EQ(Shown("List.Slot1.ProfileName"), L"");
    for (const int i : {0, 1, 2, 6, 7, 9})
        EXPECT_TRUE(fs::exists(PlayerFolder() / (Kelm::ProfileXmlFileName(i) + ".unreadable"))) << i;
    for (const int i : {3, 8}) EXPECT_TRUE(fs::is_regular_file(PlayerFolder() / Kelm::ProfileXmlFileName(i))) << i;
    EXPECT_TRUE(fs::is_directory(PlayerFolder() / "Profile_06.xml"));
}

// A folder named as the first player file stopped a first start: it was named
// nowhere, every new player was to be saved into it ("Is a directory"), and
// the name dialog came back after every try. The notice names it by its file
// as left in place; the new player is saved under the next number and plays
// by mouse into a day; the folder stays as it was.
TEST_P(PlayerFilesRun, AFolderInTheFirstPlayerFilesPlaceIsNamedAndANewPlayerIsSavedBesideItAndPlays) {
    beforeStart = [this] {
        fs::create_directories(PlayerFolder() / "Profile_01.xml");
        Kelm::testfiles::WriteBytes(PlayerFolder() / "Profile_01.xml" / "keep.txt", "mine");
    };
    StartGame(GetParam().name, GetParam().data);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, true));
    Step();
    EXPECT_EQ(Shown("Message"), app->GetText("PROFILE_DAMAGED_LEFT"));
    EXPECT_EQ(Shown("Dialog.Slot00.Text"), L"Profile_01.xml");
    EXPECT_EQ(Shown("Dialog.Slot01.Text"), L"");
    ClickButton("OKButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CREATE_PROFILE));
    Type("Mila");
    ClickButton("CreateButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG));
    const boost::shared_ptr<TMenuBase> difficulty = app->GetMenuManager()->GetTopScreen();
    ASSERT_TRUE(difficulty);
    std::string choice;
    for (const char* name : {"NormalButton", "EasyButton", "YesButton", "OKButton"})
        if (choice.empty() && difficulty->FindButton(name)) choice = name;
    ASSERT_FALSE(choice.empty()) << "no button to choose a difficulty with";
    ClickButton(choice);
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstDayAs(L"Mila"));
    const std::string saved = Kelm::testfiles::ReadBytes(PlayerFolder() / "Profile_02.xml");
    EXPECT_NE(saved.find("<name>Mila</name>"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(PlayerFolder() / "Profile_01.xml"));
    EXPECT_EQ(Kelm::testfiles::ReadBytes(PlayerFolder() / "Profile_01.xml" / "keep.txt"), "mine");
}

// A damaged player file in a folder the game cannot write kept the game from
// starting: start-up set the file aside, which the folder refused, listed the
// players afresh, met the file again, and so on until the stack gave out. The
// game now reaches the menu at once, names the damaged player once, lists the
// good one, who plays by mouse into a day, and both files stay as they were.
TEST_P(PlayerFilesRun, ADamagedFileInAFolderThatCannotBeWrittenIsNamedOnceAndTheGoodPlayerPlaysOn) {
    std::string good, cut;
    beforeStart = [&] {
        fs::create_directories(PlayerFolder());
        Kelm::SetUserDataFolder(PlayerFolder().wstring());
        Kelm::ProfileManager files(1);
        for (const int i : {0, 1}) {
            boost::shared_ptr<Kelm::PlayerProfile> p(new Kelm::PlayerProfile());
            p->m_Name = i == 0 ? L"Tester" : L"Broken";
            ASSERT_TRUE(files.WriteProfile(p, Kelm::ProfileFileName(i)));
        }
        good = Kelm::testfiles::ReadBytes(PlayerFolder() / "Profile_01.xml");
        cut = Kelm::testfiles::ReadBytes(PlayerFolder() / "Profile_02.xml").substr(0, 400);
        Kelm::testfiles::WriteBytes(PlayerFolder() / "Profile_02.xml", cut);
        MakePlayerFolderUnwritable();
    };
    StartGame(GetParam().name, GetParam().data);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, true));
    Step();
    // Left where it is, said so, and named by its file for the player to find.
    EXPECT_EQ(Shown("Message"), app->GetText("PROFILE_DAMAGED_LEFT"));
    EXPECT_EQ(Shown("Message2"), L"");
    EXPECT_EQ(Shown("Dialog.Slot00.Text"), L"Broken (Profile_02.xml)");
    EXPECT_EQ(Shown("Dialog.Slot01.Text"), L"");
    ClickButton("OKButton");
    ASSERT_TRUE(StepUntil([&] { return Top() != EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG; }));
    // Then the notice that nothing will be kept, once, and the good player's first question.
    ASSERT_TRUE(Reach(EMenuId::ID_CONFIRM_DIALOG));
    Step();
    EXPECT_EQ(Shown("Question"), app->GetText("SETTINGS_NOT_KEPT"));
    ClickButton("YesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG));
    ClickButton("NormalButton");
    // Asked once: a second question stood over the notice, and came again after it.
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Top(), EMenuId::ID_MAIN);
    EXPECT_EQ(app->GetMenuManager()->GetStack().size(), 1u);

    ClickButton("ProfilesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_PROFILE));
    EXPECT_EQ(Shown("List.Slot0.ProfileName"), L"Tester");
    EXPECT_EQ(Shown("List.Slot1.ProfileName"), L"");
    ClickButton("BackButton");
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));

    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstDayAs(L"Tester"));
    EXPECT_EQ(app->GetProfileManager()->GetFailedNames(), (std::vector<std::wstring>{L"Broken (Profile_02.xml)"}));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(PlayerFolder())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Profile_01.xml", "Profile_02.xml"}));
    EXPECT_EQ(Kelm::testfiles::ReadBytes(PlayerFolder() / "Profile_01.xml"), good);
    EXPECT_EQ(Kelm::testfiles::ReadBytes(PlayerFolder() / "Profile_02.xml"), cut);
}

INSTANTIATE_TEST_SUITE_P(BothTitles, PlayerFilesRun,
                         ::testing::Values(PlayerFilesTitle{"Quister Lodes", "dataQX", "QX", true},
                                           PlayerFilesTitle{"Morvane Tovin", "data", "Morvane Tovin", false}),
                         [](const ::testing::TestParamInfo<PlayerFilesTitle>& info) {
                             return std::string(info.param.data);
                         });

}  // namespace

// Damaged or unwritable player files as a person meets them, run in-process on
// the real data of both titles and walked by mouse: a folder the game cannot
// write is told once in the game, the name dialog of such a first start says
// why for Return as for its button and lets the player out to Quit, and the
// notice of damaged players names every one of them over a menu that shows
// what it shows without the notice.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>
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
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/Button.h"
#include "game/framework/MenuBase.h"
#include "tests/game/app/InProcessGame.h"

namespace {

namespace fs = gamerun::fs;

struct PlayerFilesTitle {
    const char* name;  // game.ini's text
    const char* data;
    const char* folder;  // below "Velkor Strand"
};

class PlayerFilesRun : public gamerun::InProcessGame, public ::testing::WithParamInterface<PlayerFilesTitle> {
protected:
    void TearDown() override {
        // The test's own user again for the game's end, which removes folders of the run.
        if (unwritable && geteuid() == 0) setfsuid(0);
        InProcessGame::TearDown();
    }
    fs::path PlayerFolder() const { return share / "Velkor Strand" / GetParam().folder; }

    // The player folder exists and this thread (and the game's threads, which
    // it starts) cannot write into it: as root, whom modes do not stop, by
    // checking files as "nobody"; otherwise by the folder's mode. The saves then
    // fail with "Permission denied", as in a folder of another user.
    void MakePlayerFolderUnwritable() {
        fs::create_directories(PlayerFolder());
        fs::permissions(PlayerFolder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        unwritable = true;
        if (geteuid() == 0) {
            for (fs::path p = PlayerFolder(); p != p.root_path(); p = p.parent_path()) {
                std::error_code ec;
                // Every folder above has to let "nobody" through.
                if (p.string().rfind(share.string(), 0) == 0)
                    fs::permissions(p, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add, ec);
            }
            setfsuid(65534);
        } else {
            fs::permissions(PlayerFolder(), fs::perms::owner_read | fs::perms::owner_exec);
        }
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

    bool unwritable = false;
};

// Nothing could be written and nothing said so: every change was lost, and a
// first start held the player in the name dialog, whose Return said nothing.
TEST_P(PlayerFilesRun, AFolderTheGameCannotWriteIsToldOnceAndTheNameDialogLetsThePlayerOut) {
    beforeStart = [this] { MakePlayerFolderUnwritable(); };
    StartGame(GetParam().name, GetParam().data);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_CONFIRM_DIALOG, true));
    Step();
    const std::wstring notice = app->GetText("SETTINGS_NOT_KEPT");
    EXPECT_NE(notice.find(L"will not be kept"), std::wstring::npos);
    EXPECT_EQ(Shown("Question"), notice);
    ASSERT_TRUE(Button("YesButton"));
    EXPECT_EQ(Button("YesButton")->GetWideText(), app->GetText("COMMON_OK"));
    EXPECT_FALSE(Button("NoButton")->IsShown());
    ClickButton("YesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CREATE_PROFILE));
    EXPECT_FALSE(Button("CancelButton")->IsEnabled());

    const std::wstring saveFailed = app->GetText("PROFILE_SAVE_FAILED") + L" (Permission denied)";
    Type("Tester");
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Step();
    EXPECT_EQ(Top(), EMenuId::ID_CREATE_PROFILE);
    EXPECT_EQ(Shown("Dialog.Error"), saveFailed);
    EXPECT_EQ(Shown("Dialog.Info"), L"");
    ClickButton("CreateButton");
    EXPECT_EQ(Shown("Dialog.Error"), saveFailed);

    // Out of the dialog to the menu, where the notice does not come again.
    ASSERT_TRUE(Button("CancelButton")->IsEnabled());
    ClickButton("CancelButton");
    ASSERT_TRUE(Reach(EMenuId::ID_MAIN));
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Top(), EMenuId::ID_MAIN);
    ClickButton("QuitButton");
    if (!app->IsQuitRequested()) {
        ASSERT_TRUE(Reach(EMenuId::ID_EXIT_DIALOG));
        ClickButton("YesButton");
    }
    EXPECT_TRUE(StepUntil([&] { return app->IsQuitRequested(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(fs::is_empty(PlayerFolder()));
}

// Seven damaged players showed four names, the fourth over the OK button, and
// the menu behind showed More Games and Extras, which it hides without the notice
// where no web address can open.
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
    };
    StartGame(GetParam().name, GetParam().data);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, true));
    Step();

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
    std::vector<Box> drawn;
    std::vector<std::wstring> listed;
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
        const float half = font->StringWidth(name) / 2.0f;
        const Box box{at.x - half, at.y, at.x + half, at.y + font->GetHeight()};
        EXPECT_FALSE(overlap(box, okBox)) << Kelm::WideToUtf8(name) << " is drawn over the OK button";
        for (const Box& other : drawn) EXPECT_FALSE(overlap(box, other)) << Kelm::WideToUtf8(name);
        drawn.push_back(box);
    }
    EXPECT_EQ(listed, names);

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
}

INSTANTIATE_TEST_SUITE_P(BothTitles, PlayerFilesRun,
                         ::testing::Values(PlayerFilesTitle{"Quister Lodes", "dataQX", "QX"},
                                           PlayerFilesTitle{"Morvane Tovin", "data", "Morvane Tovin"}),
                         [](const ::testing::TestParamInfo<PlayerFilesTitle>& info) {
                             return std::string(info.param.data);
                         });

}  // namespace

// The demo data of the level flow: both titles' level grids, title 1's
// cutscenes, in-game menu, credits and the cutscene music set load and carry
// what the screens look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/SoundXAudio.h"
#include "engine/scene/TimeAnimation.h"
#include "game/menus/MenuCutscene.h"
#include "game/menus/MenuSelectLevel.h"
#include "game/menus/MenuUpgradeDialog.h"
#include "game/model/Config.h"
#include "game/model/ProfileValues.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/menus/MenusTestSupport.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::testfiles::ScopedCurrentFolder;

class DemoDataTest : public menustest::MenusTest {
protected:
    void SetUp() override { MakeApplication(); }

    // The title's data folder as the current one, its menu pictures known.
    void EnterData(const char* title) {
        inData.reset();  // back to the test's folder first
        inData.reset(new ScopedCurrentFolder(Kelm::testfiles::fs::path(KELM_SOURCE_DIR) / title));
        resources.reset(new Kelm::test::SceneResourceManager);
        // The titles' fonts (the rooms' star buttons write in the plain one).
        for (const char* id : {"FONT_DEFAULT", "FONT_PLAIN"}) resources->fonts[id] = &font;
        scoped.system.mResourceManager = resources;
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest_menu.xml")) << resources->GetErrorText();
    }
    void TearDown() override { inData.reset(); }

    static std::string ButtonNames(const TMenuBase& screen) {
        std::string out;
        for (const TButtonPtr& b : const_cast<TMenuBase&>(screen).GetButtons())
            out += b->mName + ":" + b->mDialog + b->mNext + " ";
        return out;
    }

    std::unique_ptr<ScopedCurrentFolder> inData;
};

TEST_F(DemoDataTest, BothTitlesHaveTheLevelGrid) {
    for (const char* title : {"data", "dataQX"}) {
        SCOPED_TRACE(title);
        EnterData(title);
        profile->SetLevel(0);
        const boost::shared_ptr<TMenuSelectLevel> s = boost::dynamic_pointer_cast<TMenuSelectLevel>(
            TMenuSelectLevel::Create(app, "properties/menu/MenuSelectLevel.xml"));
        ASSERT_TRUE(s) << "no level selection screen";
        s->LoadLayout();
        ASSERT_EQ(s->GetButtons().size(), 27u);
        for (const TButtonPtr& b : s->GetButtons())
            if (b->mName != "PlayButton" && b->mName != "BackButton") {
                EXPECT_TRUE(b->IsCheckBox()) << b->mName;
            }
        const TButtonPtr stage00 = s->FindButton("Stage00Button");
        ASSERT_TRUE(stage00) << "no Stage00Button";
        EXPECT_EQ(stage00->GetText(), "1");
        // A new profile: the map's later segments stay at rest (their first
        // frame, where the dots are out of sight) however long it shows.
        for (int i = 0; i < 5; ++i) s->Update(0.5f);
        for (int n = 1; n < 5; ++n) {
            const std::string p = std::to_string(n);
            const auto t = Kelm::GetObjectTimeline(s->GetLayoutScene(),
                                                   "_root.PIVOT_Animation.Animation.PIVOT_path_" + p + ".path_" + p);
            ASSERT_TRUE(t) << n;
            EXPECT_FALSE(t->IsPlaying()) << n;
            EXPECT_LE(t->GetCurrentFrame(), 1) << n;
            EXPECT_EQ(t->GetNamedFrameCount("play"), 1) << n;
        }
        // Level 3 reached: segments 1 to 3 play on to their end.
        profile->SetLevel(3);
        s->SetupLevels();
        for (int i = 0; i < 5; ++i) s->Update(0.5f);
        for (int n = 1; n < 5; ++n) {
            const std::string p = std::to_string(n);
            const auto t = Kelm::GetObjectTimeline(s->GetLayoutScene(),
                                                   "_root.PIVOT_Animation.Animation.PIVOT_path_" + p + ".path_" + p);
            ASSERT_TRUE(t) << n;
            EXPECT_FALSE(t->IsPlaying()) << n;
            EXPECT_EQ(t->GetCurrentFrame() >= 40, n <= 3) << n;  // played to their end
        }
        // The map starts at the first level: its segment shows no dots.
        const auto first = s->GetLayoutScene()->GetRoot()->FindChild("PIVOT_Animation.Animation.PIVOT_path_0");
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->FindChild("path_0.PIVOT_dot0"));
        // The stages' heading shows with the stage buttons only.
        const auto heading = s->GetLayoutScene()->GetRoot()->FindChild("StagesLabel");
        ASSERT_TRUE(heading);
        EXPECT_TRUE(heading->IsVisible());
        app->mbEndlessMode = true;
        s->SetupLevels();
        EXPECT_FALSE(heading->IsVisible());
        app->mbEndlessMode = false;
    }
}

// Title 1's grid says how many stars open the boarding house after a level
// until the player holds them, and then that it opens after the next shift.
TEST_F(DemoDataTest, TitleOnesGridTellsWhenTheGardenOpens) {
    EnterData("dataQX");
    ASSERT_TRUE(app->LoadTextTables());
    scoped.system.mApplication = app;  // the texts are looked up through the platform's application
    const boost::shared_ptr<TMenuSelectLevel> s = boost::dynamic_pointer_cast<TMenuSelectLevel>(
        TMenuSelectLevel::Create(app, "properties/menu/MenuSelectLevel.xml"));
    s->LoadLayout();
    const auto note = s->GetLayoutScene()->GetRoot()->FindChild("GardenNote");
    ASSERT_TRUE(note);
    const auto shownText = [&]() {
        const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(note->GetContent());
        return text ? text->GetWideText() : std::wstring();
    };
    const struct {
        int stars;
        bool visited;
        int cheapest;
        bool endless;
        const wchar_t* shown;  // empty: hidden
    } rows[] = {
        {1, false, 0, false, L"3 stars. You have 1."},
        // Enough stars: the grid says the garden opens after the next shift.
        {3, false, 0, false, L"You hold 3 stars, enough for the garden: it opens after your next shift."},
        {4, true, 6, false, L"6 stars. You have 4."},
        {6, true, 6, false, L"You hold 6 stars"},
        {4, true, INT_MAX, false, L""},  // everything bought
        {1, false, 0, true, L""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stars);
        profile->SetSpecialPointCount(r.stars);
        if (r.visited) profile->SetSpecialStageVisited();
        profile->SetSpecialStageMinimumPoints(r.cheapest);
        app->mbEndlessMode = r.endless;
        s->SetupLevels();
        EXPECT_EQ(note->IsVisible(), *r.shown != L'\0');
        if (*r.shown) {
            EXPECT_NE(shownText().find(r.shown), std::wstring::npos) << Kelm::WideToUtf8(shownText());
        }
    }
    app->mbEndlessMode = false;
    scoped.system.mApplication.reset();
}

// Title 0's levels start no game screen: its grid says so, in sight of Play,
// rather than leave a person pressing Play with nothing happening.
TEST_F(DemoDataTest, TitleZerosGridSaysItsPlayStartsNoLevel) {
    EnterData("data");
    ASSERT_TRUE(app->LoadTextTables());
    scoped.system.mApplication = app;  // the texts are looked up through the platform's application
    const boost::shared_ptr<TMenuSelectLevel> s = boost::dynamic_pointer_cast<TMenuSelectLevel>(
        TMenuSelectLevel::Create(app, "properties/menu/MenuSelectLevel.xml"));
    ASSERT_TRUE(s) << "no level selection screen";
    s->LoadLayout();
    s->SetupLevels();
    const auto note = s->GetLayoutScene()->GetRoot()->FindChild("DemoNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->IsVisible());
    const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(note->GetContent());
    ASSERT_TRUE(text);
    EXPECT_NE(text->GetWideText().find(L"Play starts nothing"), std::wstring::npos) << Kelm::WideToUtf8(text->GetWideText());
    // It stands between the stage buttons and Play.
    const auto play = s->FindButton("PlayButton");
    ASSERT_TRUE(play && play->GetClip());
    EXPECT_LT(note->GetWorldPosition().y, play->GetClip()->GetWorldPosition().y - 26.0f);
    const TButtonPtr first = s->FindButton("Stage00Button");
    ASSERT_TRUE(first && first->GetClip()) << "no Stage00Button";
    EXPECT_GT(note->GetWorldPosition().y, first->GetClip()->GetWorldPosition().y + 24.0f);
    scoped.system.mApplication.reset();
}

// Skip leaves a cutscene; a jump button beside it ("Skip ahead") offered a
// second skip that only moved inside the slide. Each cutscene has one.
TEST_F(DemoDataTest, TitleOnesCutscenesOfferOneSkip) {
    EnterData("dataQX");
    int files = 0;
    for (const auto& entry : Kelm::testfiles::fs::directory_iterator("properties/cutscene")) {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        const boost::shared_ptr<TMenuCutscene> s =
            boost::dynamic_pointer_cast<TMenuCutscene>(TMenuCutscene::Create(app, std::string()));
        s->SetCutscene("properties\\cutscene\\" + file, TMenuCutsceneBase::kPreLevel);
        s->LoadLayout();
        int skips = 0;
        for (const TButtonPtr& b : s->GetButtons())
            if (b->mName == "SkipButton" || b->mName.find("JumpButton") != std::string::npos) ++skips;
        EXPECT_EQ(skips, 1);
        ++files;
    }
    EXPECT_GE(files, 12);
}

TEST_F(DemoDataTest, TitleOnesCutscenesInGameMenuAndCredits) {
    EnterData("dataQX");
    struct Case {
        const char* file;
        int slides;
        const char* buttons;
    } cases[] = {
        {"Cutscene_00_00.xml", 3, "NextButton: PlayButton: PreviousButton: SkipButton: "},
        {"Cutscene_00_01.xml", 1, "NextButton: PlayButton: PreviousButton: SkipButton: "},
        {"PostCutscene_00_00.xml", 1, "NextButton: PlayButton: PreviousButton: SkipButton: "},
        {"PostCutscene_04_09.xml", 1, "NextButton: PlayButton: PreviousButton: SkipButton: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const boost::shared_ptr<TMenuCutscene> s =
            boost::dynamic_pointer_cast<TMenuCutscene>(TMenuCutscene::Create(app, std::string()));
        s->SetCutscene(std::string("properties\\cutscene\\") + c.file, TMenuCutsceneBase::kPreLevel);
        s->LoadLayout();
        EXPECT_EQ(s->GetSlideCount(), c.slides);
        EXPECT_EQ(ButtonNames(*s), c.buttons);
        const Kelm::Clip::Ptr slides = s->GetLayoutScene()->GetObject("_root.Slides");
        for (int i = 0; i < c.slides; ++i) {
            const auto a = TMenuCutscene::FindAnimation(slides->GetChild(i));
            ASSERT_TRUE(a) << i;
            EXPECT_EQ(a->GetNamedFrameCount("finish"), 1) << i;
        }
        if (c.slides != 3) continue;
        EXPECT_TRUE(boost::dynamic_pointer_cast<Kelm::TSoundXAudio>(
            s->GetLayoutScene()->GetObject("_root.Slides.Guests.PIVOT_Chime.Chime")->GetContent()));
        // The slides follow one another by themselves.
        for (int i = 0; i < 20 && s->GetCurrentIndex() == 0; ++i) s->Update(0.5f);
        EXPECT_EQ(s->GetCurrentIndex(), 1);
    }

    const boost::shared_ptr<TMenuBase> menu = TMenuBase::Create(app, "properties/menu/MenuInGame.xml");
    menu->LoadLayout();
    EXPECT_EQ(ButtonNames(*menu),
              "MainMenuButton:ID_MAIN MapButton:ID_SELECT_LEVEL OptionsButton:ID_SETTINGS_DIALOG ResumeButton:ID_BACK "
              "RetryButton:ID_HOTEL_GAME ");
    const boost::shared_ptr<TMenuBase> credits = TMenuBase::Create(app, "properties/menu/MenuCredits.xml");
    credits->LoadLayout();
    EXPECT_EQ(ButtonNames(*credits), "BackButton:ID_BACK ");
    EXPECT_TRUE(credits->GetLayoutScene()->GetObject("_root.Roll.PIVOT_Names.Names.CREDITS_THANKS"));

    const boost::shared_ptr<Kelm::Scene> music = Kelm::Scene::Create();
    ASSERT_TRUE(music->Load("properties/MusicSetList.xml"));
    EXPECT_TRUE(music->GetObject("_root.Cutscene.MUSIC_GAME"));
}

TEST_F(DemoDataTest, TitleOnesHotelUpgradesInTheShop) {
    EnterData("dataQX");
    ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
    const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    ASSERT_TRUE(scene->Load("properties/level/Level_00.xml"));
    // The level's screen belongs to the application, whose profile keeps the levels.
    const boost::shared_ptr<gametest::ApplicationOwner> owner(new gametest::ApplicationOwner);
    owner->application = app.get();
    const auto game = Kelm::testing_support::MakeConfiguredGame<THotelConfig>(scene, owner);
    const auto& records = game->config->upgradeConfigs;
    ASSERT_TRUE(records.count("ItemLobbyPlant") && records.count("ItemRoomLamp") && records.count("ItemSofa"));
    const boost::shared_ptr<TUpgradeConfig> plant = records.at("ItemLobbyPlant"), lamp = records.at("ItemRoomLamp"),
                                            sofa = records.at("ItemSofa");
    EXPECT_EQ(plant->steps.size(), 3u);
    EXPECT_EQ(plant->GetLevel(), -1);
    EXPECT_EQ(lamp->GetLevel(), 0);  // the free first step counts as bought
    EXPECT_EQ(sofa->dependency, "ItemLobbyPlant");
    EXPECT_FALSE(sofa->IsAvailable(game));
    // Every step names a clip holding one picture of the level's group; only
    // bought steps show.
    for (const boost::shared_ptr<TUpgradeConfig>& record : {plant, lamp, sofa}) {
        record->ApplyToObject(game);
        for (const boost::shared_ptr<TUpgrade>& step : record->steps)
            for (const std::string& path : step->clipSet->clips) {
                SCOPED_TRACE(path);
                const Kelm::Clip::Ptr clip = scene->GetRoot()->FindChild(path);
                ASSERT_TRUE(clip);
                EXPECT_EQ(clip->IsVisible(), step == record->GetCurrentUpgrade());
                // Showing a step shows its clip: the picture itself must not be hidden.
                const Kelm::Clip::Ptr picture = clip->FindChild("Picture");
                ASSERT_TRUE(picture);
                const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(picture->GetContent());
                ASSERT_TRUE(image);
                EXPECT_TRUE(image->IsVisible());
                EXPECT_TRUE(resources->IsImageDefined(image->GetImageId()));
            }
    }

    // The shop over the level: the plant a check button, the lamp a plain one,
    // the sofa locked until the plant is bought; the tutorial waits for the plant.
    SetProfileBool("UpgradeDialog.Tutorial.Enable", false);
    profile->SetPointCount(900);
    app->SetCurrentGame(game);
    const boost::shared_ptr<TMenuUpgradeDialog> shop = boost::dynamic_pointer_cast<TMenuUpgradeDialog>(
        TMenuUpgradeDialog::Create(app, "properties/menu/MenuUpgradeDialog.xml"));
    shop->LoadLayout();
    shop->BuildUpgradeButtons(game);
    const TButtonPtr plantButton = shop->FindButton("ItemLobbyPlant"), lampButton = shop->FindButton("ItemRoomLamp");
    ASSERT_TRUE(plantButton && lampButton);
    EXPECT_FALSE(shop->FindButton("ItemSofa"));
    EXPECT_EQ(plantButton->GetText(), "UPGRADE_LOBBY_PLANT (0/3)");
    EXPECT_EQ(lampButton->GetText(), "UPGRADE_ROOM_LAMP (1/2)");
    EXPECT_TRUE(plantButton->IsCheckBox());
    EXPECT_FALSE(plantButton->mChecked);
    EXPECT_FALSE(lampButton->IsCheckBox());
    EXPECT_TRUE(shop->GetLayoutScene()->GetObject("_root.Tutorial.PickStep.Action.ItemLobbyPlant"));
    app->SetCurrentGame(boost::shared_ptr<IGame>());
}

// Every room of every level sells its stars: three steps showing one, two and
// three of the room's "StarNN" clips (hidden until bought), listed in the shop
// with their price once affordable, each button inside the shop's panel, clear
// of the others and above Reset and Back. Their text rows exist.
TEST_F(DemoDataTest, EveryRoomOfEveryLevelSellsItsStarsInTheShop) {
    EnterData("dataQX");
    ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
    const std::string texts = Kelm::testfiles::ReadBytes("properties/localized/Text.xml");
    for (const char* id : {"UPGRADE_ROOM_STARS_1", "UPGRADE_ROOM_STARS_2", "UPGRADE_ROOM_STARS_3",
                           "UPGRADE_ROOM_STARS_HINT"})
        EXPECT_NE(texts.find(std::string(">") + id + "<"), std::string::npos) << id;
    SetProfileBool("UpgradeDialog.Tutorial.Enable", false);
    const size_t roomsPerLevel[] = {4, 4, 5, 6, 8};
    for (int level = 0; level < 5; ++level) {
        char file[64];
        std::snprintf(file, sizeof file, "properties/level/Level_%02d.xml", level);
        SCOPED_TRACE(file);
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        ASSERT_TRUE(scene->Load(file));
        // The second day: the first level's fourth room is in it.
        scene->SetActiveGroups(2);
        const boost::shared_ptr<gametest::ApplicationOwner> owner(new gametest::ApplicationOwner);
        owner->application = app.get();
        const auto game = Kelm::testing_support::MakeConfiguredGame<THotelConfig>(scene, owner);
        std::vector<std::string> rooms;
        for (const auto& record : game->config->upgradeConfigs)
            if (record.first.compare(0, 9, "HotelRoom") == 0) rooms.push_back(record.first);
        ASSERT_EQ(rooms.size(), roomsPerLevel[level]);
        for (const std::string& name : rooms) {
            SCOPED_TRACE(name);
            const boost::shared_ptr<TUpgradeConfig> record = game->config->upgradeConfigs.at(name);
            ASSERT_EQ(record->steps.size(), 3u);
            EXPECT_EQ(record->GetLevel(), -1);
            int price = 0;
            for (size_t step = 0; step < 3; ++step) {
                EXPECT_GT(record->steps[step]->price, price);
                price = record->steps[step]->price;
                std::vector<std::string> stars;
                for (size_t star = 0; star <= step; ++star) {
                    char path[32];
                    std::snprintf(path, sizeof path, "Room%s.Star%02zu", name.substr(9).c_str(), star);
                    stars.push_back(path);
                    const Kelm::Clip::Ptr clip = scene->GetRoot()->FindChild(path);
                    ASSERT_TRUE(clip) << path;
                    EXPECT_FALSE(clip->IsVisible()) << path;
                }
                EXPECT_EQ(record->steps[step]->clipSet->clips, stars);
            }
        }

        profile->SetPointCount(5000);
        app->SetCurrentGame(game);
        const boost::shared_ptr<TMenuUpgradeDialog> shop = boost::dynamic_pointer_cast<TMenuUpgradeDialog>(
            TMenuUpgradeDialog::Create(app, "properties/menu/MenuUpgradeDialog.xml"));
        shop->LoadLayout();
        shop->BuildUpgradeButtons(game);
        shop->GetLayoutScene()->Update(0.0f);  // the buttons' widgets take their clips' places
        for (const std::string& name : rooms) {
            const TButtonPtr button = shop->FindButton(name);
            ASSERT_TRUE(button) << name;
            EXPECT_EQ(button->GetText(), "UPGRADE_ROOM_" + name.substr(9) + " (0/3)");
            EXPECT_FALSE(button->mChecked) << name;  // affordable
        }
        // The buttons that draw a picture (the upgrade button's, 200 x 44) stand
        // in one column: their middles at least a button's height apart, the
        // lowest clear of Reset (a menu button, 52 high) and below the points.
        const float kHeight = 44.0f, kResetHeight = 52.0f;
        std::vector<std::pair<float, std::string> > rows;
        for (const TButtonPtr& button : shop->GetUpgradeButtons()) {
            std::string picture;
            game->config->upgradeConfigs.at(button->mName)->sourceVar->GetString("normal", picture, "");
            if (picture.empty()) continue;  // a record without a picture of its own draws nothing
            ASSERT_TRUE(button->mWidget);
            rows.emplace_back(button->mWidget->GetY() + button->mWidget->GetHeight() / 2.0f, button->mName);
            EXPECT_FLOAT_EQ(button->mWidget->GetX() + button->mWidget->GetWidth() / 2.0f, 180.0f) << button->mName;
        }
        std::sort(rows.begin(), rows.end());
        ASSERT_FALSE(rows.empty());
        EXPECT_GE(rows.front().first - kHeight / 2, 130.0f) << rows.front().second;
        for (size_t r = 1; r < rows.size(); ++r)
            EXPECT_GE(rows[r].first - rows[r - 1].first, kHeight) << rows[r - 1].second << " and " << rows[r].second;
        const TButtonPtr reset = shop->FindButton("ResetButton");
        ASSERT_TRUE(reset && reset->mWidget);
        const float resetTop = reset->mWidget->GetY() + reset->mWidget->GetHeight() / 2.0f - kResetHeight / 2;
        EXPECT_LE(rows.back().first + kHeight / 2, resetTop) << rows.back().second;
        app->SetCurrentGame(boost::shared_ptr<IGame>());
    }
}

TEST_F(DemoDataTest, TheHotelPanelsStageRecordsAndHudHoldWhatTheLevelFills) {
    EnterData("dataQX");
    const boost::shared_ptr<TMenuBase> briefing = TMenuBase::Create(app, "properties/menu/MenuBriefing.xml");
    briefing->LoadLayout();
    EXPECT_EQ(ButtonNames(*briefing), "CloseButton:ID_BACK ");
    const boost::shared_ptr<Kelm::Scene> b = briefing->GetLayoutScene();
    for (const char* path : {"LevelStageText", "BriefingText", "GoalPanel.Goal.Value", "GoalPanel.ExpertGoal.Value"})
        EXPECT_TRUE(b->GetObject(std::string("_root.Panel.") + path)) << path;
    char picture[64];
    for (int level = 0; level < 5; ++level)
        for (int stage = 0; stage <= (level < 2 ? 10 : 9); ++stage) {  // 10: endless play, in the first two hotels
            std::snprintf(picture, sizeof picture, "_root.Panel.BriefingImages.Level%02dStage%02d", level, stage);
            const Kelm::Clip::Ptr clip = b->GetObject(picture);
            ASSERT_TRUE(clip) << picture;
            EXPECT_FALSE(clip->IsVisible()) << picture;
        }

    const boost::shared_ptr<TMenuBase> summary = TMenuBase::Create(app, "properties/menu/MenuSummary.xml");
    summary->LoadLayout();
    EXPECT_EQ(ButtonNames(*summary), "Continue2Button: ContinueButton: Map2Button: MapButton: "
                                     "Retry2Button:ID_HOTEL_GAME RetryButton:ID_HOTEL_GAME "
                                     "TryExpertButton:ID_TRY_EXPERT_MODE_DIALOG ");
    // The offer of the expert mode shows with the expert result only: its button lives in that group.
    EXPECT_TRUE(summary->GetLayoutScene()->GetObject("_root.Panel.MotivationTextExpert.TryExpertClip"));
    const boost::shared_ptr<Kelm::Scene> s = summary->GetLayoutScene();
    for (const char* path : {"LevelStageText", "WinImage", "FailImage", "WinButtons", "FailButtons", "MotivationText",
                             "MotivationTextExpert", "Stats.CustomersHealed.Value", "Stats.CustomersMoved.Value",
                             "Stats.StartsCollected.Value", "Stats.BestCombo.Value", "Stats.LostPoints.Value",
                             "Stats.Score.Value", "Stats.Goal.Value", "Stats.ExpertGoal.Value"})
        EXPECT_TRUE(s->GetObject(std::string("_root.Panel.") + path)) << path;

    // Both levels' ten stage records and their endless one (stage 10), each with its three text rows.
    const std::string texts = Kelm::testfiles::ReadBytes("properties/localized/Text.xml");
    for (const char* file : {"properties/level/Level_00_Stages.xml", "properties/level/Level_01_Stages.xml"}) {
        SCOPED_TRACE(file);
        const boost::shared_ptr<Kelm::Scene> stages = Kelm::Scene::Create();
        ASSERT_TRUE(stages->Load(file));
        for (int stage = 0; stage <= 10; ++stage) {
            char name[32];
            std::snprintf(name, sizeof name, "Level%02dCfg", stage);
            const boost::shared_ptr<Kelm::sVar> record = stages->GetVariable(name);
            ASSERT_TRUE(record) << name;
            std::string goal, expert, text;
            record->GetString("GoalPoints", goal, "");
            record->GetString("ExpertPoints", expert, "");
            EXPECT_LT(std::stoi(goal), std::stoi(expert)) << name;
            for (const char* key : {"BriefingText", "WinText", "LoseText"}) {
                record->GetString(key, text, "");
                EXPECT_NE(texts.find(">" + text + "<"), std::string::npos) << name << " " << key << " " << text;
            }
        }
    }
    const boost::shared_ptr<Kelm::Scene> hud = Kelm::Scene::Create();
    ASSERT_TRUE(hud->Load("properties/level/Level_00_Hud.xml"));
    for (const char* path : {"PointCount", "GoalBar", "ExpertGoalBar", "NormalBackground.StarsCount",
                             "NormalBackground.GoalGoblet", "NormalBackground.ExpertGoalGoblet", "NormalBackground.Goal",
                             "NormalBackground.Watch", "EndlessBackground.Goal", "Health.Slot04.Icon", "ShopClip"})
        EXPECT_TRUE(hud->GetObject(std::string("_root.") + path)) << path;
    EXPECT_TRUE(hud->GetVariable("ShopButton"));
    EXPECT_TRUE(resources->IsImageDefined("IMAGE_HUD_WATCH"));
}

}  // namespace

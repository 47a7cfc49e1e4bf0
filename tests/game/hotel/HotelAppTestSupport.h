#pragma once
// The hotel level inside the game's application (title 1, a current profile):
// the level file and the panels' layouts written into the test's folder, the
// hotel screen on row 16 recording the sounds and particles it is asked for,
// the menu screens in their rows. Frame() is one application update.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <boost/pointer_cast.hpp>

#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/ScreenTable.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGame.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace hoteltest {

// What the level asked its screen to play, in order: "sound ID", "particle ID x y".
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

class RecordingHotelGame : public THotelGame {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
        const boost::shared_ptr<RecordingHotelGame> screen(new RecordingHotelGame);
        if (!screen->Init(screen, owner, layout)) return boost::shared_ptr<TMenuBase>();
        return screen;
    }
    void PlaySound(const std::string& id) override { Events().push_back("sound " + id); }
    void SpawnParticle(const std::string& name, float x, float y) override {
        Events().push_back("particle " + name + " " + std::to_string(static_cast<int>(x)) + " " +
                           std::to_string(static_cast<int>(y)));
    }
};

inline bool HotelTexts(const std::string& id, std::wstring& text) {
    if (id == "COMMON_LEVEL") text = L"Level ";
    else if (id == "COMMON_ENDLESS_LEVEL") text = L"Endless hotel ";
    else return false;
    return true;
}

// A level scene: the player, the HUD of every level and what the test adds.
inline std::string LevelFile(const std::string& variables, const std::string& root = std::string(),
                             const std::string& library = std::string()) {
    return "<scene><library>" + library + "</library><root><clip name='Characters'><clip name='Player'/></clip>"
           "<clip name='HUD'><text name='PointCount' sText=''/><clip name='GoalBar'/><clip name='ExpertGoalBar'/>"
           "<clip name='NormalBackground'><text name='StarsCount' sText=''/><clip name='GoalGoblet'/>"
           "<clip name='ExpertGoalGoblet'/><text name='Goal' sText=''/></clip>"
           "<clip name='EndlessBackground'><text name='Goal' sText=''/></clip></clip>" +
           root + "</root><variables>" + variables + "</variables></scene>";
}

class HotelAppTest : public menustest::MenusTest {
protected:
    HotelAppTest() {
        int count = 0;
        const ScreenDescriptor* rows = GetScreenTable(count);
        for (int i = 0; i < count; ++i)
            if (rows[i].index == EMenuId::ID_HOTEL_GAME) mSavedHotelFactory = rows[i].factory;
        SetScreenFactory(EMenuId::ID_HOTEL_GAME, &RecordingHotelGame::Create);
        Events().clear();
        Kelm::SetTextLookup(&HotelTexts);
    }
    ~HotelAppTest() override {
        if (app) app->GetMenuManager().reset();
        app.reset();
        SetScreenFactory(EMenuId::ID_HOTEL_GAME, mSavedHotelFactory);
        Kelm::SetTextLookup(nullptr);
    }

    // The level file of that level number, in the test's folder.
    void WriteLevel(const std::string& scene, int level = 0) {
        char name[64];
        std::snprintf(name, sizeof name, "properties/level/Level_%02d.xml", level);
        Write(name, scene);
    }
    void WriteLayout(int row, const std::string& scene) { Write(FindScreenDescriptor(row)->layout, scene); }

    // The application with a profile "Ann".
    void MakeHotelApplication() {
        MakeApplication();
        Kelm::SetTextLookup(&HotelTexts);  // in place of the application's empty tables
    }
    // The level started as the level selection starts it (the application made
    // first when there is none); runs frames until its logic exists.
    void StartLevel(int level = 0, int stage = 0, bool endless = false) {
        if (!app) MakeHotelApplication();
        app->mCurrentLevel = level;
        app->mCurrentStage = stage;
        app->mbEndlessMode = endless;
        app->mNextScreen = EMenuId::ID_HOTEL_GAME;
        app->GetMenuManager()->ShowScreen(EMenuId::ID_HOTEL_GAME);
        for (int i = 0; i < 5 && !Hotel(); ++i) Frame();
        ASSERT_TRUE(Hotel());
    }
    void Frame(float step = 0.02f) { app->Update(step); }
    void Frames(int count, float step = 0.02f) {
        for (int i = 0; i < count; ++i) Frame(step);
    }

    boost::shared_ptr<THotelGame> Game() const {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (entry.index == EMenuId::ID_HOTEL_GAME) return boost::dynamic_pointer_cast<THotelGame>(entry.screen);
        return boost::shared_ptr<THotelGame>();
    }
    boost::shared_ptr<THotelImpl> Hotel() const {
        const boost::shared_ptr<THotelGame> game = Game();
        return game ? game->GetHotel() : boost::shared_ptr<THotelImpl>();
    }
    boost::shared_ptr<TMenuBase> Top() const { return app->GetMenuManager()->GetTopScreen(); }

    // The object at the dotted path below a scene's root.
    static boost::shared_ptr<Kelm::Clip> Object(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = scene && scene->GetRoot() ? scene->GetRoot()->FindChild(path)
                                                                             : boost::shared_ptr<Kelm::Clip>();
        EXPECT_TRUE(clip) << path;
        return clip;
    }
    static std::wstring TextAt(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = Object(scene, path);
        const boost::shared_ptr<Kelm::TRenderableString> text =
            clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                 : boost::shared_ptr<Kelm::TRenderableString>();
        return text ? text->GetWideText() : L"<no text>";
    }
    static bool Shown(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = Object(scene, path);
        return clip && clip->IsVisible();
    }

    // Presses a panel button as the mouse does: the press, then the release.
    static void Press(TMenuBase& screen, const std::string& name) {
        const TButtonPtr button = screen.FindButton(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->mWidget) << name;
        button->mWidget->OnMouseDown(0, 0, 0, 1);
        screen.ButtonDepress(button->mId, 0);
    }

private:
    ScreenFactory mSavedHotelFactory;
};

}  // namespace hoteltest

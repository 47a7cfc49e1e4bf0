#pragma once
// A hotel level inside the game's application (title 1, no current profile):
// a game screen of the application over a scene the test made, with the
// scene's layout buttons made as the screen makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/model/GameBase.h"
#include "tests/game/framework/MenuTestSupport.h"
#include "tests/game/model/GameAppTestSupport.h"
#include "tests/support/ProfileTestSupport.h"

namespace hoteltest {

class LevelScreen : public TGameBase {
public:
    void SetScene(const boost::shared_ptr<Kelm::Scene>& scene) { mLayoutScene = scene; }
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    std::vector<std::string> sounds;  // the ids the level played, in order
};

class AppHotelLevelTest : public ::testing::Test {
protected:
    AppHotelLevelTest() {
        app = gametest::TestApplication::Make("Quister Lodes");
        owner->application = app.get();
    }
    // The level over the scene, on a new screen of the application.
    boost::shared_ptr<THotelImpl> MakeLevelOver(const boost::shared_ptr<Kelm::Scene>& made) {
        scene = made;
        screen.reset(new LevelScreen);
        EXPECT_TRUE(screen->Init(screen, owner, std::string()));
        screen->SetScene(scene);
        screen->CreateLayoutButtons();
        return THotelImpl::Create(screen);
    }
    static void StartPlay(THotelImpl& hotel) {
        for (int i = 0; i < 8 && hotel.GetState() != EHotelState::PLAYING; ++i) hotel.Update(0.0f);
        ASSERT_EQ(hotel.GetState(), EHotelState::PLAYING);
    }

    Kelm::testing_support::ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    boost::shared_ptr<gametest::TestApplication> app;
    boost::shared_ptr<gametest::ApplicationOwner> owner{new gametest::ApplicationOwner};
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<LevelScreen> screen;
};

}  // namespace hoteltest

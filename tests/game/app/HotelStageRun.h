// A hotel stage of title 1 started straight from the command line
// ("screen=ID_HOTEL_GAME level=L stage=S"), with the fixed frame of the hotel
// runs (100 ms of clock at time scale 2.5: a quarter second of play a frame),
// a seeded generator (35 unless the run names another), a fresh player whose
// tutorials are answered "no", and the briefing closed by its button: the level
// is playing when it returns.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/GameRand.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGame.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace gamerun {

class HotelStageRun : public InProcessGame {
protected:
    void StartHotelStage(int level, int stage, unsigned seed = 35) { StartDay(level, stage, false, seed); }
    // An endless day on the level, started the same way.
    void StartEndless(int level, unsigned seed = 35) { StartDay(level, 0, true, seed); }
    void StartDay(int level, int stage, bool endless, unsigned seed) {
        Kelm::SeedGameRand(seed);
        char pairs[64];
        std::snprintf(pairs, sizeof pairs, "screen=ID_HOTEL_GAME level=%d stage=%d", level, stage);
        StartGame("Quister Lodes", "dataQX", pairs, 100, [this, endless]() {
            app->SetTimeScale(2.5f);
            app->mbEndlessMode = endless;
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
            app->GetCurrentGameProfile()->SetAllTutorialsState(true, true);
        });
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
        Step();
        ClickButton("CloseButton");
        ASSERT_TRUE(FramesUntil([&] { return Hotel() && Hotel()->GetState() == EHotelState::PLAYING; }, Frames(10)));
    }
    // The hotel level of the game screen, wherever that stands in the stack.
    boost::shared_ptr<THotelImpl> Hotel() {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (entry.index == EMenuId::ID_HOTEL_GAME)
                if (const auto game = boost::dynamic_pointer_cast<THotelGame>(entry.screen)) return game->GetHotel();
        return boost::shared_ptr<THotelImpl>();
    }
};

}  // namespace gamerun

#pragma once
// A hotel level over a small scene written in the test: root clips, library
// clips and variables, with a player under "Characters".
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "tests/support/FakeGame.h"
#include "tests/support/TestFiles.h"

namespace hotel_test {

// Keeps the ids of the sounds the level plays, in order.
class SoundScreen : public Kelm::testing_support::FakeScreen {
public:
    using FakeScreen::FakeScreen;
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    std::vector<std::string> sounds;
};

// A player with three chests of the given slot count under "Inventory".
inline std::string PlayerClip(int slots = 3, int chests = 3) {
    std::string chestClips;
    for (int c = 0; c < chests; ++c) {
        chestClips += "<clip name='Chest" + std::to_string(c) + "'><clip name='Idle'><clip name='Slots'>";
        for (int s = 0; s < slots; ++s) chestClips += "<clip name='Slot0" + std::to_string(s) + "'/>";
        chestClips += "</clip></clip><clip name='Move'/><clip name='Eat'/></clip>";
    }
    return "<clip name='Player'><clip name='AnimIdle'/><clip name='AnimWalk'/><clip name='Inventory'>" + chestClips +
           "</clip></clip>";
}

// A guest of the level's "Client01" record on the clip at (x, y), its idle
// picture the image (held weakly: the caller keeps it), with its hit map; the
// level updates it from now on.
inline boost::shared_ptr<THotelCustomer> AddPictureGuest(const boost::shared_ptr<THotelImpl>& hotel,
                                                         const boost::shared_ptr<Kelm::Clip>& clip,
                                                         const boost::shared_ptr<Kelm::Image>& image, float x, float y) {
    clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(image)), "AnimIdle");
    clip->SetAbsolutePosition(x, y);
    const boost::shared_ptr<THotelCustomer> guest = THotelCustomer::Create(
        hotel, clip,
        boost::dynamic_pointer_cast<THotelCustomerConfig>(hotel->GetConfig()->FindCustomerConfig("Client01")));
    if (!guest) return guest;
    guest->BuildHitMap();
    hotel->AddCustomer(guest);
    return guest;
}

struct HotelLevel {
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<THotelImpl> hotel;
    SoundScreen* sounds = nullptr;

    HotelLevel(const std::string& root, const std::string& library, const std::string& variables) {
        const Kelm::testfiles::fs::path file = Kelm::testfiles::FreshFolder("hotel") / "Level.xml";
        Kelm::testfiles::WriteBytes(file, "<scene><library>" + library + "</library><root>" + root +
                                        "</root><variables>" + variables + "</variables></scene>");
        scene = Kelm::Scene::Create();
        EXPECT_TRUE(scene->Load(file.string()));
        scene->SetActiveGroups(1);
        sounds = new SoundScreen(scene);
        screen.reset(sounds);
        hotel = THotelImpl::Create(screen);
    }
    // Runs the briefing's frame delay out; the screen is not covered, so play starts.
    void StartPlay() {
        for (int i = 0; i < 8 && hotel->GetState() != EHotelState::PLAYING; ++i) hotel->Update(0.0f);
        ASSERT_EQ(hotel->GetState(), EHotelState::PLAYING);
    }
};

}  // namespace hotel_test

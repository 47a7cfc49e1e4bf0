// A delivery refused while the granny knocks, in the running game: title 1's
// fifth level, stage 2, on seed 49, played by the scripted person on the null
// renderer until the granny stands knocking at a guest's door. The person then
// clicks her (the bellhop rings for the servant, in the guest's name), the
// guest's room, a shelf and another room. At the room the guest's bubble is
// the granny's annoyance: the bellhop would ring a second time for the same
// guest while the servant is still on the way, and the errand is refused. The
// queue is dropped, but the person sees why: the bellhop's "Deny" gesture with
// the clearing sound, and the refused errand's icon with those dropped behind
// it crossed out for a moment before they go.
// A shelf refused for a full tray says why: the tray over the bellhop's head
// and the trash blink before the crossed-out errands go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/sound/SilentSound.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Customer.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

// The game's sound manager, noting the id of every sound started.
class NotingSound : public Kelm::SoundManager {
public:
    // Without a manager to pass them to, a silent one.
    explicit NotingSound(const boost::shared_ptr<Kelm::SoundManager>& inner)
        : mInner(inner ? inner : boost::shared_ptr<Kelm::SoundManager>(new Kelm::SilentSoundManager)) {}
    bool Initialize() override { return mInner->Initialize(); }
    bool IsInitialized() override { return mInner->IsInitialized(); }
    int FindSoundId(const std::string& name) override { return mInner->FindSoundId(name); }
    bool LoadSound(unsigned id, const std::string& name) override { return mInner->LoadSound(id, name); }
    void ReleaseSound(unsigned id) override { mInner->ReleaseSound(id); }
    void SetVolume(float volume) override { mInner->SetVolume(volume); }
    bool SetBaseVolume(unsigned id, float volume) override { return mInner->SetBaseVolume(id, volume); }
    bool SetBasePan(unsigned id, int pan) override { return mInner->SetBasePan(id, pan); }
    boost::shared_ptr<Kelm::SoundInstance> GetSoundInstance(unsigned id) override {
        started.push_back(static_cast<int>(id));
        return mInner->GetSoundInstance(id);
    }
    float GetSampleLength(unsigned id) override { return mInner->GetSampleLength(id); }
    void ReleaseSounds() override { mInner->ReleaseSounds(); }
    void ReleaseChannels() override { mInner->ReleaseChannels(); }
    float GetMasterVolume() override { return mInner->GetMasterVolume(); }
    void SetMasterVolume(float volume) override { mInner->SetMasterVolume(volume); }
    void StopAllSounds() override { mInner->StopAllSounds(); }
    int GetFreeSoundId() override { return mInner->GetFreeSoundId(); }
    int GetNumSounds() override { return mInner->GetNumSounds(); }
    void Mute(bool muted) override { mInner->Mute(muted); }
    void Update(float step) override { mInner->Update(step); }

    std::vector<int> started;

private:
    boost::shared_ptr<Kelm::SoundManager> mInner;
};

class HotelRefusedErrandRun : public gamerun::HotelPlayer {
protected:
    HotelRefusedErrandRun() : sounds(new NotingSound(boost::shared_ptr<Kelm::SoundManager>())) {
        headless = true;
        sound = sounds;
    }
    boost::shared_ptr<NotingSound> sounds;
};

TEST_F(HotelRefusedErrandRun, TheBellhopDeniesWithTheClearingSoundAndTheDroppedErrandsShowCrossedOut) {
    StartHotelStage(4, 2, 49);

    // The person plays until the granny stands knocking at a door.
    const boost::shared_ptr<THotelGrannyIntruder> granny = PlayUntilTheGrannyKnocks();
    ASSERT_TRUE(granny);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    boost::shared_ptr<THotelRoom> room;
    for (const auto& entry : hotel->GetRooms())
        if (hotel->FindHittingGranny(entry.second) == granny) room = entry.second;
    ASSERT_TRUE(room) << "her door is no room's";
    const std::string roomButton = Name("Room%02dDef", room->GetNumber());
    std::string otherRoom;
    for (const auto& entry : hotel->GetRooms())
        if (entry.second != room && otherRoom.empty()) otherRoom = Name("Room%02dDef", entry.first);

    // Her, the guest's room, the drinks and another room: four errands.
    const Kelm::KelmVector2 feet = granny->GetClip()->GetAbsolutePosition();
    GlideTo(feet.x, feet.y - 30.0f, 0);
    ClickAt(feet.x, feet.y - 30.0f);
    Step();
    for (const std::string& place : {roomButton, std::string("DrinkDef"), otherRoom}) {
        Area area;
        ASSERT_TRUE(PlaceArea(place, area)) << place;
        ClickInside(area);
        Step();
    }
    std::vector<std::string> queued;
    for (const auto& action : *hotel->GetActions()) queued.push_back(action->mName);
    ASSERT_GE(queued.size(), 4u);
    ASSERT_EQ(std::vector<std::string>(queued.end() - 3, queued.end()),
              (std::vector<std::string>{roomButton, "DrinkDef", otherRoom}));

    // Frame by frame until the refusal: what the person sees in its frame.
    const int clearSound = Kelm::GetResourceManager()->GetSoundId("SOUND_QX_EVENT_CLEAR_ACTIONS");
    ASSERT_GE(clearSound, 0) << "the sounds were not loaded";
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    bool denied = false, knocking = false;
    int crossedOut = 0;
    size_t soundsBefore = sounds->started.size();
    afterStep = [&] {
        if (denied) return;
        if (bellhop->GetAction() != kActionDeny) {
            soundsBefore = sounds->started.size();
            return;
        }
        denied = true;
        knocking = hotel->FindHittingGranny(room) == granny;
        for (const ClipPtr& icon : Object("RequestQueue")->GetChildren())
            if (IconCrossedOut(icon) && icon->IsVisible()) ++crossedOut;
    };
    const bool refused = FramesUntil([&] { return denied; }, Frames(60));
    afterStep = nullptr;
    ASSERT_TRUE(refused) << "no errand was refused";
    EXPECT_TRUE(knocking) << "the refusal came after the granny had gone";
    EXPECT_TRUE(hotel->GetActions()->empty()) << "a refusal drops the errands waiting";
    const std::vector<int> heard(sounds->started.begin() + static_cast<std::ptrdiff_t>(soundsBefore),
                                 sounds->started.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), clearSound), heard.end()) << "the refusal was not heard";
    // The room's errand and the two behind it.
    EXPECT_EQ(crossedOut, 3) << "the refused errands vanished without being shown";

    // The gesture plays on for a few frames; the crossed-out icons go within a
    // second and a half, and the person can queue again.
    EXPECT_TRUE(FramesUntil([&] { return bellhop->GetAction() == kActionIdle; }, Frames(5)));
    EXPECT_TRUE(FramesUntil([&] { return Object("RequestQueue")->GetChildCount() == 0; }, Frames(1.5f)));
    Area drinks;
    ASSERT_TRUE(PlaceArea("DrinkDef", drinks));
    ClickInside(drinks);
    Step();
    EXPECT_EQ(hotel->GetActions()->size(), 1u);
}

// A tray that holds three things takes no fourth: the shelf refuses, and the
// refusal shows its reason where the person looks, the tray blinking over the
// bellhop's head and the trash (where a tray of things no bubble wants any
// more is emptied) blinking with it. Only the crossed-out icon said so, the
// same as for every other refusal.
TEST_F(HotelRefusedErrandRun, AFullTrayIsRefusedWithTheTrayAndTheTrashBlinking) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    for (const char* shelf : {"DrinkDef", "FoodDef", "BookDef"}) {
        Area area;
        ASSERT_TRUE(PlaceArea(shelf, area)) << shelf;
        ClickInside(area);
    }
    ASSERT_TRUE(FramesUntil([&] { return !bellhop->HasFreeSlot() && hotel->GetActions()->empty(); }, Frames(40)));
    Area drinks;
    ASSERT_TRUE(PlaceArea("DrinkDef", drinks));
    ClickInside(drinks);
    Step();

    const ClipPtr tray = Object("Characters.Player.Inventory");
    std::string trashPath;
    HotelScene()->GetVariable("TrashDef")->GetString("clip", trashPath, "");
    const ClipPtr trash = Object(trashPath);
    ASSERT_TRUE(tray && trash);
    bool denied = false, trayOut = false, trashOut = false;
    afterStep = [&] {
        denied = denied || bellhop->GetAction() == kActionDeny;
        if (!denied) return;
        trayOut = trayOut || !tray->IsVisible();
        trashOut = trashOut || !trash->IsVisible();
    };
    ASSERT_TRUE(FramesUntil([&] { return denied; }, Frames(30))) << "the fourth thing was not refused";
    FramesUntil([] { return false; }, Frames(1.5f));
    afterStep = nullptr;
    EXPECT_TRUE(trayOut) << "the tray did not blink";
    EXPECT_TRUE(trashOut) << "the trash did not blink";
    EXPECT_TRUE(OnScreen(tray) && OnScreen(trash)) << "the blinking left one out";
    EXPECT_FALSE(bellhop->HasFreeSlot());
}

}  // namespace

// The hotel game screen: the level file it loads, the logic it makes over it,
// which mouse buttons it hands the level, and what happens once it leaves the
// widget tree or the file is broken.
#include "game/hotel/HotelGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/InputManager.h"
#include "engine/widgets/WidgetManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "tests/game/framework/MenuTestSupport.h"
#include "tests/game/hotel/HotelLevelFixture.h"
#include "tests/support/PixelImage.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Runs the case in a folder of its own holding properties/level/Level_00.xml.
void EnterLevelFolder(const std::string& levelFile) {
    const fs::path own = Kelm::testfiles::FreshFolder("hotelgame");
    fs::create_directories(own / "properties" / "level");
    Kelm::testfiles::WriteBytes(own / "properties" / "level" / "Level_00.xml", levelFile);
    fs::current_path(own);
}

boost::shared_ptr<THotelGame> MakeScreen(const boost::shared_ptr<IMenuOwner>& owner) {
    const boost::shared_ptr<THotelGame> screen =
        boost::dynamic_pointer_cast<THotelGame>(THotelGame::Create(owner, "ignored.xml"));
    EXPECT_TRUE(screen);
    return screen;
}

TEST(HotelGame, LoadsTheLevelOfStageZeroAndDropsTheLogicWhenRemoved) {
    EnterLevelFolder(
        "<scene><root><clip name='Characters'><clip name='Player'/></clip>"
        "<clip name='Room03'/><clip name='Room04'/></root>"
        "<variables><struct name='Room03Def' w='1'/><struct name='Room04Def' group='10'/>"
        "<struct name='Level00Cfg' Time='90' Customers='1, Nobody'/></variables></scene>");
    const boost::shared_ptr<menutest::FakeOwner> owner(new menutest::FakeOwner);
    const boost::shared_ptr<THotelGame> screen = MakeScreen(owner);
    EXPECT_EQ(screen->GetLevelName(), "Level_00");
    std::vector<std::string> groups, atlases;
    screen->GetResourceGroups(groups, atlases);
    EXPECT_EQ(groups, std::vector<std::string>{"Level_00"});
    screen->LoadLayout();
    EXPECT_EQ(screen->GetLayoutScene()->GetWalkMask(), 1);
    ASSERT_TRUE(screen->GetHotel());
    const boost::shared_ptr<THotelImpl> hotel = screen->GetHotel();
    EXPECT_EQ(hotel->GetRooms().size(), 1u);
    EXPECT_EQ(hotel->GetState(), EHotelState::BRIEFING);
    screen->Update(0.1f);
    Kelm::WidgetManager manager(nullptr);
    screen->RemovedFromManager(&manager);
    EXPECT_FALSE(screen->GetHotel());
    // Later frames still run the screen's own clock but reach no logic.
    const float before = screen->GetElapsedTime();
    screen->Update(0.1f);
    EXPECT_FLOAT_EQ(screen->GetElapsedTime(), before + 0.1f);
}

TEST(HotelGame, ABrokenLevelFileLeavesAScreenWithoutLogic) {
    EnterLevelFolder("<scene><root><clip name='Characters'>");
    const boost::shared_ptr<menutest::FakeOwner> owner(new menutest::FakeOwner);
    const boost::shared_ptr<THotelGame> screen = MakeScreen(owner);
    testing::internal::CaptureStderr();
    screen->LoadLayout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(screen->GetHotel());
    EXPECT_NE(err.find("Level_00.xml"), std::string::npos) << err;
    screen->Update(0.1f);
    screen->OnMouseDown(10, 10, 0, 1);
    screen->OnMouseUp(10, 10, 1, 1);
}

// The screen gets the widget manager's click codes. Only a left press reaches
// the level's OnClick; every release reaches its OnMouseUp with the button's
// number, where only the left one (0) ends a drag. A guest waiting at the desk
// shows both: a press that reached OnClick picks it up, a release taken for a
// left one would drop it.
TEST(HotelGame, OnlyTheLeftPressReachesTheLevelAndOtherReleasesLeaveADragGoing) {
    const struct {
        int code;
        const char* button;
    } others[] = {{Kelm::WidgetManager::kRightClick, "right"}, {Kelm::WidgetManager::kMiddleClick, "middle"}};
    for (const auto& other : others) {
        Kelm::test::ScopedSystem scoped;
        scoped.system.mInputManager.reset(new Kelm::InputManager);
        scoped.system.mInputManager->SetMousePosition(-100, -100);
        EnterLevelFolder(
            "<scene><root><clip name='Characters'><clip name='Player'/><clip name='Guest01'>"
            "<clip name='Particle'/></clip></clip><clip name='DraggedCustomer'/></root>"
            "<variables><struct name='Level00Cfg' Time='90' Customers='500, Client01'/>"
            "<struct name='Client01Cfg' Template='GuestA' Color='1' Requests='100, Drink'/></variables></scene>");
        const boost::shared_ptr<menutest::FakeOwner> owner(new menutest::FakeOwner);
        const boost::shared_ptr<THotelGame> screen = MakeScreen(owner);
        screen->LoadLayout();
        const boost::shared_ptr<THotelImpl> hotel = screen->GetHotel();
        ASSERT_TRUE(hotel);
        for (int i = 0; i < 8 && hotel->GetState() != EHotelState::PLAYING; ++i) screen->Update(0.0f);
        ASSERT_EQ(hotel->GetState(), EHotelState::PLAYING);

        const boost::shared_ptr<Kelm::Clip> clip = screen->GetLayoutScene()->GetObject("_root.Characters.Guest01");
        ASSERT_TRUE(clip);
        // The picture holds its image weakly: the image lives as long as the case.
        const boost::shared_ptr<Kelm::test::PixelImage> image(new Kelm::test::PixelImage(40, 60));
        const boost::shared_ptr<THotelCustomer> guest = hotel_test::AddPictureGuest(hotel, clip, image, 100, 690);
        ASSERT_TRUE(guest);

        screen->MouseMove(100, 660);
        ASSERT_TRUE(guest->IsHovered()) << other.button;
        screen->MouseDown(100, 660, other.code);
        EXPECT_FALSE(hotel->GetDraggedCustomer()) << other.button << " press";
        EXPECT_FALSE(guest->IsHeld()) << other.button << " press";

        screen->MouseDown(100, 660, Kelm::WidgetManager::kLeftClick);
        ASSERT_EQ(hotel->GetDraggedCustomer(), guest) << other.button;
        screen->MouseDrag(300, 300);
        screen->MouseUp(300, 300, other.code);
        EXPECT_EQ(hotel->GetDraggedCustomer(), guest) << other.button << " release";
        EXPECT_TRUE(guest->IsHeld()) << other.button << " release";

        screen->MouseUp(300, 300, Kelm::WidgetManager::kLeftClick);
        EXPECT_FALSE(hotel->GetDraggedCustomer()) << other.button;
        EXPECT_FALSE(guest->IsHeld()) << other.button;
        EXPECT_EQ(clip->GetAbsolutePosition(), Kelm::KelmVector2(100, 690)) << other.button;
    }
}

TEST(HotelGame, WalkMaskOfStagesAndEndlessPlay) {
    EXPECT_EQ(THotelGame::WalkMaskFor(true, 3), 1024);
    EXPECT_EQ(THotelGame::WalkMaskFor(false, 0), 1);
    EXPECT_EQ(THotelGame::WalkMaskFor(false, 1), 2);
    EXPECT_EQ(THotelGame::WalkMaskFor(false, 2), 4);
}

}  // namespace

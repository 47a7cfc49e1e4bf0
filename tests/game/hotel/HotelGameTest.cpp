// The hotel game screen: the level file it loads, the logic it makes over it,
// and what happens once it leaves the widget tree or the file is broken.
#include "game/hotel/HotelGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/widgets/WidgetManager.h"
#include "game/hotel/Hotel.h"
#include "tests/game/framework/MenuTestSupport.h"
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

TEST(HotelGame, WalkMaskOfStagesAndEndlessPlay) {
    EXPECT_EQ(THotelGame::WalkMaskFor(true, 3), 1024);
    EXPECT_EQ(THotelGame::WalkMaskFor(false, 0), 1);
    EXPECT_EQ(THotelGame::WalkMaskFor(false, 1), 2);
    EXPECT_EQ(THotelGame::WalkMaskFor(false, 2), 4);
}

}  // namespace

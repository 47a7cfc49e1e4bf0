// The level's HUD: points, goal and expert bars, goblets, goal texts, the
// watch and the endless shop button, over levels written by the test.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/ImageRenderable.h"
#include "tests/game/hotel/HotelAppTestSupport.h"

namespace {

using hoteltest::HotelAppTest;
using hoteltest::LevelFile;

// The time goes through std::to_string, so 100.0f is written as '100.000000', while the goals stay
// plain integers. The quotes around each number belong to the XML attributes.
std::string LevelRecord(int goal, int expert, float time = 100.0f) {
    return "<struct name='Level00Cfg' Time='" + std::to_string(time) + "' GoalPoints='" + std::to_string(goal) +
           "' ExpertPoints='" + std::to_string(expert) + "' Customers='500, Nobody'/>";
}

class HotelHudTest : public HotelAppTest {
protected:
    // Asked from the game on each call, not kept, because the tests start a level several times
    // and must read the scene of the latest start.
    boost::shared_ptr<Kelm::Scene> Scene() const { return Game()->GetLayoutScene(); }
    // A bar fills by its horizontal scale, so 0.5 means half full whatever the picture's size in
    // pixels.
    float BarWidth(const std::string& path) const { return Object(Scene(), path)->GetScale().x; }
};

TEST_F(HotelHudTest, BarsGobletsAndGoalTextFollowTheLevelPoints) {
    // Below the goal the bar shows points / goal: 2500 / 5000 = 0.5. From the goal on, the expert
    // bar shows the share of the stretch between both goals: (6000 - 5000) / (7000 - 5000) = 0.5.
    // At 9000 that share would be 2, so it is held at 1, and negative points are held at 0. With a
    // goal of 0, zero points already count as reached, while -50 does not and must give width 0
    // despite the zero divisor.
    struct Row {
        int goal, expert, points;
        bool goalBar;
        float goalWidth;
        bool expertBar;
        float expertWidth;
        const wchar_t* target;
    } const rows[] = {
        {5000, 7000, 2500, true, 0.5f, false, 0.0f, L"5000"},
        {5000, 7000, 6000, false, 0.0f, true, 0.5f, L"7000"},
        {5000, 7000, 9000, false, 0.0f, true, 1.0f, L"7000"},
        {5000, 7000, -50, true, 0.0f, false, 0.0f, L"5000"},
        {0, 7000, 0, false, 0.0f, true, 0.0f, L"7000"},
        {0, 7000, -50, true, 0.0f, false, 0.0f, L"0"},
        // An expert goal equal to the goal: full as soon as the goal is reached.
        {5000, 5000, 5000, false, 0.0f, true, 1.0f, L"5000"},
        {5000, 5000, 6000, false, 0.0f, true, 1.0f, L"5000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.goal) + "/" + std::to_string(row.expert) + " at " + std::to_string(row.points));
        // The goals come from the level file, so it has to be written before the level starts.
        WriteLevel(LevelFile(LevelRecord(row.goal, row.expert)));
        StartLevel();
        Hotel()->GetHotelPlayer()->SetUnbankedPoints(row.points);
        Hotel()->UpdateHud();
        EXPECT_EQ(TextAt(Scene(), "HUD.PointCount"), std::to_wstring(row.points));
        EXPECT_EQ(TextAt(Scene(), "HUD.NormalBackground.StarsCount"), L"0");
        EXPECT_EQ(Shown(Scene(), "HUD.GoalBar"), row.goalBar);
        // The width is compared only for the bar on show; the 0.0f in a row's other width column
        // is a filler.
        if (row.goalBar) {
            EXPECT_FLOAT_EQ(BarWidth("HUD.GoalBar"), row.goalWidth);
        }
        EXPECT_EQ(Shown(Scene(), "HUD.ExpertGoalBar"), row.expertBar);
        if (row.expertBar) {
            EXPECT_FLOAT_EQ(BarWidth("HUD.ExpertGoalBar"), row.expertWidth);
        }
        EXPECT_EQ(Shown(Scene(), "HUD.NormalBackground.GoalGoblet"), !row.expertBar);
        EXPECT_EQ(Shown(Scene(), "HUD.NormalBackground.ExpertGoalGoblet"), row.expertBar);
        EXPECT_TRUE(Shown(Scene(), "HUD.NormalBackground"));
        EXPECT_FALSE(Shown(Scene(), "HUD.EndlessBackground"));
        EXPECT_EQ(TextAt(Scene(), "HUD.NormalBackground.Goal"), row.target);
        // This text is filled in normal play too, although its background is hidden, and it holds
        // the points instead of a target.
        EXPECT_EQ(TextAt(Scene(), "HUD.EndlessBackground.Goal"), std::to_wstring(row.points));
    }
}

TEST_F(HotelHudTest, EndlessShowsItsOwnBackgroundAndTheShopButton) {
    const std::string shop = "<clip name='ShopClip'/>";
    const std::string shopButton = "<struct name='ShopButton' clip='ShopClip' text='#Shop'/>";
    WriteLevel(LevelFile(LevelRecord(5000, 7000) + shopButton, shop));
    StartLevel(0, 0, true);
    Hotel()->GetHotelPlayer()->SetUnbankedPoints(320);
    const TButtonPtr button = Game()->FindButton("ShopButton");
    ASSERT_TRUE(button);
    // Start from the opposite visibility, so that only UpdateHud can make the button shown below.
    button->SetVisible(false);
    button->SetEnabled(true);
    Hotel()->UpdateHud();
    for (const char* bar : {"HUD.GoalBar", "HUD.ExpertGoalBar", "HUD.NormalBackground"})
        EXPECT_FALSE(Shown(Scene(), bar)) << bar;
    EXPECT_TRUE(Shown(Scene(), "HUD.EndlessBackground"));
    // The running total of endless play (none banked yet) and the level's points.
    EXPECT_EQ(TextAt(Scene(), "HUD.PointCount"), L"320");
    EXPECT_EQ(TextAt(Scene(), "HUD.EndlessBackground.Goal"), L"320");
    EXPECT_TRUE(button->IsShown());
    // Compared with the level's own answer, so the test holds whether or not 320 points can buy
    // something.
    EXPECT_EQ(button->IsEnabled(), Hotel()->CanBuyAnyUpgrade());

    // Normal play hides it.
    app->mbEndlessMode = false;
    // The mode is read anew at each update, so the switch takes effect without restarting the
    // level.
    Hotel()->UpdateHud();
    EXPECT_FALSE(button->IsShown());
    EXPECT_TRUE(Shown(Scene(), "HUD.NormalBackground"));
}

TEST_F(HotelHudTest, TheWatchShowsTheShareOfTimeGone) {
    // The size is given before the manifest loads; ten columns over a width of 100 make frames 10
    // wide, numbered 0 to 9.
    loads.sizes["watch"] = {100, 10};
    Write("watch.xml",
          "<ResourceManifest><Resources id='W'><Image path='watch' id='IMAGE_WATCH' cols='10' rows='1'/>"
          "</Resources></ResourceManifest>");
    ASSERT_TRUE(resources->LoadManifest("watch.xml")) << resources->GetErrorText();
    // Half the time gone gives frame 4, not 5: 0.5 * 9 = 4.5, with the fraction dropped. With 250
    // left of 100 the share gone is -1.5, which has to stop at frame 0.
    struct Row {
        float levelTime, timeLeft;
        int frame;
    } const rows[] = {
        {100.0f, 100.0f, 0}, {100.0f, 50.0f, 4}, {100.0f, 0.0f, 9}, {100.0f, -3.0f, 9},
        // More time left than the level has shows the first frame, never one below it.
        {100.0f, 250.0f, 0},
        // A level without time shows the last frame.
        {0.0f, 0.0f, 9}, {-5.0f, 0.0f, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.levelTime) + " " + std::to_string(row.timeLeft));
        std::string level = LevelFile(LevelRecord(5000, 7000, row.levelTime));
        // The watch goes inside the normal background.
        const std::string anchor = "<text name='Goal' sText=''/></clip>";
        // The anchor must match the text from LevelFile exactly: if it isn't found, replace gets
        // npos as its position and throws std::out_of_range.
        level.replace(level.find(anchor), anchor.size(),
                      "<text name='Goal' sText=''/><Image name='Watch' Path='IMAGE_WATCH'/></clip>");
        WriteLevel(level);
        StartLevel();
        Hotel()->SetTimeLeft(row.timeLeft);
        Hotel()->UpdateHud();
        const boost::shared_ptr<Kelm::TImageExRenderable> image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(
            Object(Scene(), "HUD.NormalBackground.Watch")->GetContent());
        // The cast gives null for content of another type, and this stops the whole test, not just
        // the row, before the pointer is used.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetCurrentFrame(), row.frame);
        // The frame must stand still between updates, since it tells the time and is not a running
        // animation.
        EXPECT_FALSE(image->IsAnimating());
    }
}

}  // namespace

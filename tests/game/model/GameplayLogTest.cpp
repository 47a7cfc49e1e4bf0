/*
 * Writes two runs of log lines on a clock held by the test, then compares the whole file, and
 * checks the colour tables. Setting a clock begins a new run, whose first line is time zero.
 */
#include "game/model/GameplayLog.h"

#include <gtest/gtest.h>

#include "tests/support/ProfileTestSupport.h"

namespace {

using Kelm::testing_support::ProfileTestEnvironment;

TEST(GameplayLog, LinesCarryTheTimeSinceTheRunsFirstLineAndAccumulate) {
    ProfileTestEnvironment env;
    uint32_t now = 5000;
    SetGameplayLogClock([&now]() { return now; });
    GameplayLog(" \t%s", "Goal Reached!");
    // 65430 ms is 1 minute and 5.43 seconds, printed as 1:05.43.
    now += 65430;
    GameplayLog(" \tUPGRADE: %s", "Bell");
    now = 5000 + 60000000u;  // 1,000 minutes
    GameplayLog("\tTUTORIAL SKIPPED!");
    GameplayLog(nullptr);

    // The next run: its clock starts again, the earlier lines stay.
    now = 0xFFFFFFF0u;
    SetGameplayLogClock([&now]() { return now; });
    GameplayLog("%s", "again");
    now += 0x20u;  // the clock wraps: 32 ms
    GameplayLog("%s", std::string(3000, 'x').c_str());

    // The null format left no line, and the 3000 characters were cut to 2047. The wrapped clock
    // still gives 32 ms, shown as .03.
    EXPECT_EQ(env.Read("GameplayLog.txt"),
              "[  0:00.00]: :  \tGoal Reached!\n"
              "[  1:05.43]: :  \tUPGRADE: Bell\n"
              "[1000:00.00]: : \tTUTORIAL SKIPPED!\n"
              "[  0:00.00]: : again\n"
              "[  0:00.03]: : " + std::string(2047, 'x') + "\n");
    // The clock holds a reference to the local now, so it must be taken out before the test
    // returns.
    SetGameplayLogClock(boost::function<uint32_t()>());
}

TEST(GameplayLog, ColourIdsAndNames) {
    const struct {
        int id;
        Kelm::Color color;
    } colours[] = {{1, {220, 15, 0, 255}},  {2, {25, 180, 0, 255}},  {3, {0, 50, 190, 255}},
                   {4, {255, 200, 0, 255}}, {5, {0, 218, 255, 255}}, {0, {255, 255, 255, 255}},
                   {6, {255, 255, 255, 255}}, {-1, {255, 255, 255, 255}}};
    // Ids outside 1 to 5 give opaque white.
    for (const auto& c : colours) {
        const Kelm::Color got = ColorIdToColor(c.id);
        EXPECT_TRUE(got.mRed == c.color.mRed && got.mGreen == c.color.mGreen && got.mBlue == c.color.mBlue &&
                    got.mAlpha == c.color.mAlpha)
            << "id " << c.id;
    }
    const struct {
        const char* name;
        int id;
    } names[] = {{"red", 1}, {"green", 2}, {"blue", 3}, {"yellow", 4}, {"cyan", 5},
                 {"Red", 0}, {"white", 0}, {"", 0},     {"purple", 0}};
    // Names match by exact case; others, "white" included, give 0.
    for (const auto& n : names) EXPECT_EQ(ColorNameToId(n.name), n.id) << n.name;
}

}  // namespace

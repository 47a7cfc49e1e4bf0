/*
 * Checks the two decisions made for a window of 1024 by 768: whether it must run full screen, and
 * where its client area goes if it need not. Work areas are given as x, y, width and height. Both
 * tests end with a frame of 30 above and 4 on the other sides, which makes the window 1032 by 802.
 */
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlMainLoop.h"

namespace Kelm {
namespace {

TEST(WindowPlacement, MustRunFullScreen) {
    const struct {
        const char* name;
        TRect<int> work;
        int desktopWidth, desktopHeight;
        bool full;
    } rows[] = {
        {"large desktop", {0, 0, 1920, 1040}, 1920, 1080, false},
        {"desktop of the logical size", {0, 0, 1024, 740}, 1024, 768, true},
        {"work area one pixel too short", {0, 0, 1280, 768}, 1280, 800, true},
        {"work area just tall enough", {0, 0, 1280, 769}, 1280, 800, false},
        {"desktop as tall as the screen", {0, 0, 1600, 740}, 1600, 768, true},
        {"desktop as wide as the screen", {0, 0, 1024, 1000}, 1024, 1080, true},
        {"panel on the left", {64, 0, 1216, 1000}, 1280, 1024, false},
    };
    // The work area must exceed the window by at least one pixel: a height of 769 passes where 768
    // does not.
    for (const auto& r : rows)
        EXPECT_EQ(MustRunFullScreen(1024, 768, r.work, r.desktopWidth, r.desktopHeight), r.full) << r.name;

    // The window manager's frame counts: a title bar of 30 and borders of 4.
    WindowFrame frame;
    frame.left = frame.right = frame.bottom = 4;
    frame.top = 30;
    // The framed height is 30 + 768 + 4 = 802, so 803 leaves the one spare pixel and 802 does not.
    // The width of 1032 fails in the same way.
    EXPECT_FALSE(MustRunFullScreen(1024, 768, {0, 0, 1280, 803}, 1280, 832, frame));
    EXPECT_TRUE(MustRunFullScreen(1024, 768, {0, 0, 1280, 802}, 1280, 832, frame)) << "one pixel short with the frame";
    EXPECT_TRUE(MustRunFullScreen(1024, 768, {0, 0, 1032, 1000}, 1280, 1024, frame)) << "too narrow with the frame";
}

TEST(WindowPlacement, PlaceWindow) {
    const struct {
        const char* name;
        TRect<int> work;
        int preferredX, preferredY;
        int x, y;
    } rows[] = {
        {"centred, 38.2 % down the free height", {0, 0, 1920, 1040}, -1, -1, 448, 103},
        {"centred below a top panel", {0, 32, 1920, 1048}, -1, -1, 448, 138},
        {"kept 4 pixels inside the top left", {0, 0, 1920, 1040}, -5, -5, 4, 4},
        {"pulled back from the bottom right", {0, 0, 1920, 1040}, 1500, 500, 892, 268},
        {"a stored position inside stays", {0, 0, 1920, 1040}, 100, 50, 100, 50},
        {"only x decides about centring", {0, 0, 1920, 1040}, 100, -1, 100, 4},
        {"work area further right", {1920, 0, 1280, 1024}, 10, 10, 1924, 10},
    };
    // First row: half of 1920 - 1024 is 448, and 38.2 % of 1040 - 768 = 272 is 103.9, cut to 103.
    // The far limit is 1920 - 1024 - 4 = 892. Only -1 as x asks for centring; -5 is a position and
    // is pulled in to 4.
    for (const auto& r : rows) {
        const TPoint<int> p = PlaceWindow(1024, 768, r.work, r.preferredX, r.preferredY);
        EXPECT_EQ(p.x, r.x) << r.name;
        EXPECT_EQ(p.y, r.y) << r.name;
    }

    // With a frame the framed window follows the rules; the result is the client
    // area's corner, and a stored client position comes back unchanged.
    WindowFrame frame;
    frame.left = frame.right = frame.bottom = 4;
    frame.top = 30;
    const TRect<int> work(0, 0, 1920, 1040);
    // The frame is centred first: (1920 - 1032) / 2 = 444, and 38.2 % of 1040 - 802 = 238 is cut
    // to 90. Adding the left border and the title bar gives the client corner.
    EXPECT_EQ(PlaceWindow(1024, 768, work, -1, -1, frame), TPoint<int>(444 + 4, 90 + 30));
    EXPECT_EQ(PlaceWindow(1024, 768, work, 100, 50, frame), TPoint<int>(100, 50));
    // The frame's corner would be at -4, -30; it moves to 4, 4 and the client area follows at 8,
    // 34.
    EXPECT_EQ(PlaceWindow(1024, 768, work, 0, 0, frame), TPoint<int>(8, 34)) << "the frame kept 4 pixels inside";
    EXPECT_EQ(PlaceWindow(1024, 768, work, 1500, 500, frame), TPoint<int>(1920 - 4 - 4 - 1024, 1040 - 4 - 4 - 768));
}

}  // namespace
}  // namespace Kelm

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
    for (const auto& r : rows)
        EXPECT_EQ(MustRunFullScreen(1024, 768, r.work, r.desktopWidth, r.desktopHeight), r.full) << r.name;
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
    for (const auto& r : rows) {
        const TPoint<int> p = PlaceWindow(1024, 768, r.work, r.preferredX, r.preferredY);
        EXPECT_EQ(p.x, r.x) << r.name;
        EXPECT_EQ(p.y, r.y) << r.name;
    }
}

}  // namespace
}  // namespace Kelm

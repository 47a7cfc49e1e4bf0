// Guests dragged from the desk into free rooms by a person's mouse, in the real
// game on an X server of the test's own: the lodge's third day (title 1's first
// level, stage 2), each of the first three guests (as many as the luggage store
// takes in) picked up the moment it shows at the desk and carried to a free
// room, and every one of them goes in.
//
// About one such drag in ten was lost: the guest stayed at the desk. The mouse
// motions of a drag that reached the game in one frame were handled one after
// the other, and each placed the system cursor back on its own point, where the
// mouse had been when it was queued; the motion that warp reported pulled it
// back again a frame later, so the cursor kept jumping back while the mouse
// moved on, and the button went up at a point the player had already left,
// short of the room. Only a real display shows it: the warp moves the pointer
// the X server keeps, and the person's next events come from there.
//
// The day runs on the wall clock, so the run waits only on what it sees: a
// guest is at the desk when the desk differs from the level's own picture (a
// sample of the screen a moment into the day held the first guest on a busy
// machine, and the run then waited for a guest that had long come), and a drop
// is taken when the room's door frame turns to the guest's colour.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using gameprocess::Clock;
using gameprocess::Game;
using gameprocess::Sandbox;

// The game beside its title line and both titles' data, as installed.
std::string DeskDragGame(const Sandbox& box) {
    fs::create_directories(box.root / "bin");
    const fs::path exe = box.root / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(KELM_GAME_EXE, exe, ec);
    if (ec) fs::copy_file(KELM_GAME_EXE, exe);
    std::ofstream(box.root / "bin" / "game.ini", std::ios::binary) << "Quister Lodes";
    for (const char* data : {"data", "dataQX"}) {
        fs::create_directories(box.root / "Morvane" / data);
        fs::create_directory_symlink(fs::path(KELM_SOURCE_DIR) / data, box.root / "Morvane" / data / "Game");
    }
    return exe.string();
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (a[i] < 0 || b[i] < 0 || std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

std::string Colour(const std::array<int, 3>& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// The drawn places of the day, on the one-to-one full screen: the first desk
// place (a guest's shirt, over the desk's front), a point of the lobby's wall
// that nothing covers, a point of the briefing's panel, the rooms' doors
// (inside their drop areas) and a point of each door's frame, which takes the
// colour of the guest given the room the moment it is given (below the
// luggage set down beside the door, beside the guest standing in it).
const int kDeskX = 150, kDeskY = 655;
const int kWallX = 450, kWallY = 560;
const int kPanelX = 800, kPanelY = 300;
const std::array<int, 3> kPanel = {110, 64, 138};
const int kRooms[3][2] = {{300, 410}, {620, 410}, {300, 190}};
const int kFrames[3][2] = {{272, 440}, {592, 440}, {272, 220}};

// The level's own picture at (x, y): its background as the data ships it,
// drawn one to one, which is what the screen shows there with nothing on it.
std::array<int, 3> LevelPictureAt(const xserver::XServer& server, int x, int y) {
    const fs::path background = fs::path(KELM_SOURCE_DIR) / "dataQX" / "images" / "hotel" / "Background.png";
    const std::string text = server.Run("convert '" + background.string() + "' -crop 1x1+" + std::to_string(x) +
                                        "+" + std::to_string(y) + " -depth 8 txt:-");
    std::array<int, 3> rgb = {-1, -1, -1};
    const size_t at = text.find(": (");
    if (at != std::string::npos) std::sscanf(text.c_str() + at + 3, "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
    return rgb;
}

// How the game ended, for a run that finds it gone.
std::string HowItEnded(Game& game) {
    int code = -1;
    game.Wait(code, std::chrono::seconds(1));
    return "the game ended with code " + std::to_string(code) + ":\n" + game.Stderr();
}

// Where the X server has the pointer.
bool Pointer(const xserver::XServer& server, int& x, int& y) {
    std::istringstream in(server.Run("xdotool getmouselocation --shell"));
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "X=") == 0) x = std::atoi(line.c_str() + 2), ++found;
        if (line.compare(0, 2, "Y=") == 0) y = std::atoi(line.c_str() + 2), ++found;
    }
    return found == 2;
}

TEST(HotelDeskDragRun, EveryGuestDraggedTheMomentItShowsAtTheDeskGoesIn) {
    for (const char* program : {"Xvfb", "xdotool", "import"})
        if (!xserver::HaveProgram(program)) GTEST_SKIP() << "no " << program;
    xserver::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    Sandbox box;
    const std::string exe = DeskDragGame(box);
    // The desktop libraries a real X server brings in keep allocations the leak
    // checker reports at the exit; the in-process runs check the game's own.
    const char* given = std::getenv("ASAN_OPTIONS");
    Game game(box, exe, {"screen=ID_HOTEL_GAME", "level=0", "stage=2"}, "game",
              {{"SDL_VIDEODRIVER", "x11"},
               {"DISPLAY", server.Display()},
               {"ASAN_OPTIONS", std::string(given ? given : "") + ":detect_leaks=0"}});

    // The desk with nobody at it and the wall, as the level's picture has
    // them: a baseline no guest can already stand in, however late it is read.
    const std::array<int, 3> emptyDesk = LevelPictureAt(server, kDeskX, kDeskY);
    const std::array<int, 3> wall = LevelPictureAt(server, kWallX, kWallY);
    ASSERT_TRUE(emptyDesk[0] >= 0 && wall[0] >= 0) << "the level's picture could not be read";
    const auto seen = [&](const std::string& what) {
        return " (the desk shows " + Colour(server.Pixel(kDeskX, kDeskY)) + ", empty " + Colour(emptyDesk) +
               "); " + server.Screenshot("desk-drag-" + what);
    };

    // The briefing, then "Start the day" until its panel has gone.
    const auto briefing = Clock::now() + std::chrono::seconds(120);
    while (!Near(server.Pixel(kPanelX, kPanelY), kPanel, 16)) {
        ASSERT_FALSE(game.Poll()) << HowItEnded(game);
        ASSERT_LT(Clock::now(), briefing) << "no briefing" << seen("briefing") << "; the game's threads:\n"
                                          << game.Threads();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    while (Near(server.Pixel(kPanelX, kPanelY), kPanel, 16)) {
        ASSERT_FALSE(game.Poll()) << HowItEnded(game);
        ASSERT_LT(Clock::now(), briefing) << "the briefing stays" << seen("briefing-stays")
                                          << "; the game's threads:\n" << game.Threads();
        server.Click(512, 560);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Nothing shades the day once the wall shows as the picture has it.
    server.Run("xdotool mousemove 900 600");
    while (!Near(server.Pixel(kWallX, kWallY), wall, 8)) {
        ASSERT_FALSE(game.Poll()) << HowItEnded(game);
        ASSERT_LT(Clock::now(), briefing) << "the day stays shaded (the wall shows "
                                          << Colour(server.Pixel(kWallX, kWallY)) << ", the picture " << Colour(wall)
                                          << ")" << seen("shaded");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::vector<std::array<int, 3>> placed;  // the guests given rooms, by the desk's look of them
    for (int guest = 0; guest < 3; ++guest) {
        SCOPED_TRACE("guest " + std::to_string(guest + 1));
        const std::string name = "guest-" + std::to_string(guest + 1);
        // A guest at the desk: neither the empty desk nor one already placed
        // (on its way out, the next in the queue steps up at once), standing
        // (the same look twice).
        const auto atDesk = [&](const std::array<int, 3>& look) {
            if (Near(look, emptyDesk, 24) || look[0] < 0) return false;
            for (const std::array<int, 3>& before : placed)
                if (Near(look, before, 24)) return false;
            return true;
        };
        const auto arrival = Clock::now() + std::chrono::seconds(120);
        std::array<int, 3> look = server.Pixel(kDeskX, kDeskY);
        for (std::array<int, 3> again = {-1, -1, -1}; !atDesk(look) || !Near(look, again, 8);) {
            ASSERT_FALSE(game.Poll()) << HowItEnded(game);
            ASSERT_LT(Clock::now(), arrival) << "no guest came to the desk in 120 s" << seen(name + "-arrival");
            again = look;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            look = server.Pixel(kDeskX, kDeskY);
        }
        // The room as it looks empty: nobody was given it yet.
        const int* frame = kFrames[guest];
        const std::array<int, 3> emptyRoom = server.Pixel(frame[0], frame[1]);
        ASSERT_GE(emptyRoom[0], 0) << "the screen could not be read";
        const int* room = kRooms[guest];
        const std::string to = std::to_string(room[0]) + " " + std::to_string(room[1]);
        std::string drag = "xdotool mousemove " + std::to_string(kDeskX) + " " + std::to_string(kDeskY) + " mousedown 1";
        if (guest < 2) {
            // A person's drag: the mouse goes up to the room in a quarter of a
            // second, several motions a frame, rests, and lets go.
            for (int i = 1; i <= 12; ++i)
                drag += " sleep 0.02 mousemove " + std::to_string(kDeskX + (room[0] - kDeskX) * i / 12) + " " +
                        std::to_string(kDeskY + (room[1] - kDeskY) * i / 12);
            drag += " sleep 0.1 mouseup 1";
        } else {
            // Pressed, carried and let go within one frame.
            drag += " mousemove " + to + " mouseup 1";
        }
        server.Run(drag);
        // Taken: the room's door frame turns to the guest's colour at once. A
        // guest whose drop was lost stays at the desk for minutes (its hearts
        // last a minute each), and nothing else colours the frame.
        const auto taken = Clock::now() + std::chrono::seconds(60);
        const auto stillEmpty = [&] {
            const std::array<int, 3> now = server.Pixel(frame[0], frame[1]);
            return now[0] < 0 || Near(now, emptyRoom, 24);  // a failed reading proves nothing
        };
        while (stillEmpty()) {
            ASSERT_FALSE(game.Poll()) << HowItEnded(game);
            ASSERT_LT(Clock::now(), taken) << "the guest did not go in (the room's frame shows "
                                           << Colour(server.Pixel(frame[0], frame[1])) << " as it did empty)"
                                           << seen(name + "-drop");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The game has handled the drag by now; a pull back would come with
        // the motions it handled before the release.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int x = -1, y = -1;
        ASSERT_TRUE(Pointer(server, x, y));
        EXPECT_EQ(std::to_string(x) + " " + std::to_string(y), to) << "the pointer was pulled back";
        server.Run("xdotool mousemove 900 600");
        placed.push_back(look);
    }
    ASSERT_FALSE(game.Poll()) << HowItEnded(game);
}

}  // namespace

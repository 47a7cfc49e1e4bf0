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
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
// place (a guest's shirt, over the desk's front), a point of the briefing's
// panel, the rooms' doors (inside their drop areas).
const int kDeskX = 150, kDeskY = 655;
const int kPanelX = 800, kPanelY = 300;
const std::array<int, 3> kPanel = {110, 64, 138};
const int kRooms[3][2] = {{300, 410}, {620, 410}, {300, 190}};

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

    // The briefing, then "Start the day" until its panel has gone.
    const auto briefing = Clock::now() + std::chrono::seconds(120);
    while (!Near(server.Pixel(kPanelX, kPanelY), kPanel, 16)) {
        ASSERT_FALSE(game.Poll()) << HowItEnded(game);
        ASSERT_LT(Clock::now(), briefing) << "no briefing; the game's threads:\n" << game.Threads();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    while (Near(server.Pixel(kPanelX, kPanelY), kPanel, 16)) {
        ASSERT_FALSE(game.Poll()) << HowItEnded(game);
        ASSERT_LT(Clock::now(), briefing) << "the briefing stays; the game's threads:\n" << game.Threads();
        server.Click(512, 560);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The desk as it shows with nobody at it (the first guest comes 2 s into
    // the day), once the panel's shade has gone from it.
    server.Run("xdotool mousemove 900 600");
    std::array<int, 3> desk = server.Pixel(kDeskX, kDeskY);
    for (std::array<int, 3> before = {-1, -1, -1}; desk != before;) {
        before = desk;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        desk = server.Pixel(kDeskX, kDeskY);
    }

    for (int guest = 0; guest < 3; ++guest) {
        SCOPED_TRACE("guest " + std::to_string(guest + 1));
        const auto arrival = Clock::now() + std::chrono::seconds(90);
        while (Near(server.Pixel(kDeskX, kDeskY), desk, 24)) {
            ASSERT_FALSE(game.Poll()) << HowItEnded(game);
            ASSERT_LT(Clock::now(), arrival) << "no guest came to the desk";
        }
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
        // The game has handled what the drag sent by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int x = -1, y = -1;
        ASSERT_TRUE(Pointer(server, x, y));
        EXPECT_EQ(std::to_string(x) + " " + std::to_string(y), to) << "the pointer was pulled back";
        server.Run("xdotool mousemove 900 600");
        // Taken: the guest walks off to its room, and the desk place is empty again.
        const auto gone = Clock::now() + std::chrono::seconds(5);
        while (!Near(server.Pixel(kDeskX, kDeskY), desk, 24) && Clock::now() < gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(Near(server.Pixel(kDeskX, kDeskY), desk, 24))
            << "the guest stayed at the desk (it shows " << Colour(server.Pixel(kDeskX, kDeskY)) << ", the desk "
            << Colour(desk) << ")";
    }
    ASSERT_FALSE(game.Poll()) << HowItEnded(game);
}

}  // namespace

// Runs of the real executable with OpenAL Soft's wave output writing the mix to a
// file: the stand-in's music is heard, the player's stored mute keeps it silent,
// and a machine without any output runs silent with one line saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/support/GameProcess.h"

namespace {

using namespace gameprocess;

// Runs the game for a while with the given sound drivers (OpenAL's wave output
// writes the mix to "mix.wav" in the sandbox), ends it with SIGTERM and returns
// its exit code (-1 when it had to be killed). Its stderr is in "game.stderr".
int RunGame(const Sandbox& box, const std::string& drivers, std::chrono::milliseconds playing) {
    const fs::path conf = box.root / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=" << drivers << "\n[wave]\nfile=" << (box.root / "mix.wav").string()
                        << "\n";
    Game game(box, KELM_DEMO_EXE, {"-null_renderer"}, "game",
              {{"ALSOFT_DRIVERS", drivers}, {"ALSOFT_CONF", conf.string()}});
    int code = -1;
    if (!WaitUntilRunning(box, game)) return game.Wait(code, std::chrono::seconds(1)) ? code : -1;
    std::this_thread::sleep_for(playing);
    game.Signal(SIGTERM);
    return game.Wait(code) ? code : -1;
}

std::string Said(const Sandbox& box) { return Slurp(box.root / "game.stderr"); }

// The loudest sample of the mix file (16-bit or float), as a share of full scale.
double LoudestInMix(const std::string& bytes) {
    size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + pos + 4, 4);
        const std::string id = bytes.substr(pos, 4);
        if (id == "fmt ") std::memcpy(&bits, bytes.data() + pos + 8 + 14, 2);
        if (id == "data") {
            double loudest = 0.0;
            for (size_t i = pos + 8; i + bits / 8 <= bytes.size(); i += bits / 8) {
                if (bits == 16) {
                    int16_t s = 0;
                    std::memcpy(&s, bytes.data() + i, 2);
                    loudest = std::max(loudest, std::abs(s / 32768.0));
                } else if (bits == 32) {
                    float s = 0.0f;
                    std::memcpy(&s, bytes.data() + i, 4);
                    loudest = std::max(loudest, std::fabs(static_cast<double>(s)));
                }
            }
            return loudest;
        }
        pos += 8 + size + (size & 1);
    }
    return -1.0;
}

TEST(GameSound, TheMusicIsInTheMix) {
    Sandbox box;
    ASSERT_EQ(RunGame(box, "wave", std::chrono::milliseconds(2500)), 0) << Said(box);
    const std::string mix = Slurp(box.root / "mix.wav");
    ASSERT_GT(mix.size(), 44100u) << Said(box);
    EXPECT_GT(LoudestInMix(mix), 0.05);
    EXPECT_EQ(Said(box).find("Sound:"), std::string::npos);
}

TEST(GameSound, TheStoredMuteKeepsItSilent) {
    Sandbox box;
    StoreSetting(box, "Muted", 1);
    ASSERT_EQ(RunGame(box, "wave", std::chrono::milliseconds(2500)), 0) << Said(box);
    const std::string mix = Slurp(box.root / "mix.wav");
    ASSERT_GT(mix.size(), 44100u);
    EXPECT_LT(LoudestInMix(mix), 0.001);
    // The player's mute is kept for the next run.
    EXPECT_NE(Slurp(box.UserFolder() / "globalcfg.xml").find("Muted"), std::string::npos);
}

TEST(GameSound, NoOutputRunsSilentWithOneLine) {
    Sandbox box;
    ASSERT_EQ(RunGame(box, "no-such-output", std::chrono::milliseconds(300)), 0) << Said(box);
    const std::string said = Said(box);
    const size_t first = said.find("Sound: ");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("Sound: ", first + 1), std::string::npos) << said;
    EXPECT_NE(said.find("runs silent"), std::string::npos) << said;
}

}  // namespace

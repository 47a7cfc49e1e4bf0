#pragma once
// A game application for the model's tests: made without a window from a
// "game.ini" written into the test's own folder, on a private user data folder
// (ProfileTestEnvironment), with its millisecond clock and the profiles'
// calendar clock in the test's hands.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/framework/MenuTestSupport.h"
#include "tests/support/ProfileTestSupport.h"
#include "tests/support/TestFiles.h"

namespace gametest {

// ctest runs the cases in parallel processes that share the work folder, and the
// application reads "./game.ini" (and the title's data) from the current folder:
// each case works in a folder of its own, made current here and kept for the case.
inline void EnterTestFolder() {
    const std::filesystem::path own =
        std::filesystem::absolute(std::filesystem::path(KELM_TEST_WORK_DIR) / Kelm::testfiles::TestScoped("cwd"));
    if (std::filesystem::current_path() == own) return;
    std::filesystem::create_directories(own);
    std::filesystem::current_path(own);
}

// Writes "./game.ini" in the case's own folder with exactly these bytes.
inline void WriteGameIni(const std::string& bytes) {
    EnterTestFolder();
    std::ofstream out("game.ini", std::ios::binary | std::ios::trunc);
    out << bytes;
}

class TestApplication : public TApplication {
public:
    static boost::shared_ptr<TestApplication> Make(const std::string& gameIni = "Morvane Tovin") {
        WriteGameIni(gameIni);
        boost::shared_ptr<TestApplication> app(new TestApplication);
        if (!app->Init(app)) app.reset();
        return app;
    }
    using TApplication::CreateManagers;

    uint32_t milliseconds = 0;

protected:
    uint32_t GetMilliseconds() override { return milliseconds; }
};

// A screen owner that hands screens the game's application (GetOwnerApplication).
class ApplicationOwner : public menutest::FakeOwner {
public:
    TApplication* GetGameApplication() override { return application; }
    TApplication* application = nullptr;
};

// The profiles' calendar clock, put back when the test ends.
class FakeCalendar {
public:
    FakeCalendar() {
        TProfile::SetClock([this]() { return now; });
    }
    ~FakeCalendar() { TProfile::SetClock(boost::function<int64_t()>()); }
    int64_t now = 1700000000;
};

// The stored text of a game key in the engine's current player profile.
inline std::wstring Stored(const std::string& key) {
    std::wstring value;
    const boost::shared_ptr<Kelm::PlayerProfile> p = Kelm::GetCurrentPlayerProfile();
    if (p) p->GetValue("1." + key, value, L"<absent>");
    return p ? value : L"<no profile>";
}

}  // namespace gametest

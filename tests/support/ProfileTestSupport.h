#pragma once
// A private user data folder for one test: XDG_DATA_HOME and the user data folder
// point into the test's own folder, a platform object holds a profile manager,
// and everything is put back afterwards (the current profile included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/CurrentProfile.h"
#include "engine/io/Files.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/shell/System.h"
#include "engine/core/TextUtils.h"

namespace Kelm {
namespace testing_support {

namespace fs = std::filesystem;

class ProfileTestEnvironment {
public:
    explicit ProfileTestEnvironment(int number = 1) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mRoot = fs::absolute(fs::path(KELM_TEST_WORK_DIR) /
                             (std::string(info->test_suite_name()) + "." + info->name()));
        fs::remove_all(mRoot);
        const char* old = std::getenv("XDG_DATA_HOME");
        mHadXdg = old != nullptr;
        if (old) mOldXdg = old;
        setenv("XDG_DATA_HOME", (mRoot / "share").c_str(), 1);
        MakeUserDataFolder("Velkor Strand", "Morvane Tovin");
        folder = mRoot / "share" / "Velkor Strand" / "Morvane Tovin";
        manager.reset(new ProfileManager(number));
        mSystem.mProfileManager = manager;
        System::SetInstance(&mSystem);
    }

    ~ProfileTestEnvironment() {
        ReleaseGamesBaseGlobals();
        System::SetInstance(nullptr);
        SetUserDataFolder(std::wstring());
        if (mHadXdg) setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(mRoot, ec);
    }

    fs::path Path(const std::string& name) const { return folder / name; }

    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Write(const std::string& name, const std::string& content) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << content;
    }

    // Every entry of the user data folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The bytes of a profile of that name whose name reads but whose body does
    // not (one field's value replaced).
    std::string DamagedProfile(const std::wstring& name) const {
        boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
        p->m_Name = name;
        EXPECT_TRUE(manager->WriteProfile(p, "scratch"));
        std::string bytes = Read("scratch.xml");
        fs::remove(Path("scratch.xml"));
        const size_t at = bytes.find("<mfSoundVolume>");
        const size_t end = bytes.find("</mfSoundVolume>");
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos && end != std::string::npos) bytes.replace(at + 15, end - at - 15, "loud");
        return bytes;
    }

    fs::path folder;
    boost::shared_ptr<ProfileManager> manager;

private:
    fs::path mRoot;
    bool mHadXdg = false;
    std::string mOldXdg;
    System mSystem;
};

}  // namespace testing_support
}  // namespace Kelm

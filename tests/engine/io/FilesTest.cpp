#include "engine/io/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/TextUtils.h"
#include "engine/io/AtomicFile.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one test and restores them after.
class EnvGuard {
public:
    void Set(const char* name, const char* value) {
        Save(name);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& e : mSaved) {
            if (e.second.first) setenv(e.first.c_str(), e.second.second.c_str(), 1);
            else unsetenv(e.first.c_str());
        }
    }

private:
    void Save(const char* name) {
        if (mSaved.count(name)) return;
        const char* v = std::getenv(name);
        mSaved[name] = {v != nullptr, v ? v : ""};
    }
    std::map<std::string, std::pair<bool, std::string>> mSaved;
};

fs::path FreshFilesFolder(const std::string& name) {
    fs::path p = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

unsigned Mode(const fs::path& p) {
    struct stat st;
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// Private to the user where everyone was to get full access: the profiles and
// settings are the player's own (a kept departure, see DEVELOPERS.md).
TEST(UserDataFolder, MadePrivateWithParentsAndStored) {
    const fs::path home = FreshFilesFolder("xdg");
    EnvGuard env;
    env.Set("XDG_DATA_HOME", (home / "share").c_str());
    ASSERT_TRUE(MakeUserDataFolder("Velkor Strand", "Morvane Tovin"));
    const fs::path folder = home / "share" / "Velkor Strand" / "Morvane Tovin";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(home / "share" / "Velkor Strand"), 0700u);
    EXPECT_EQ(Mode(home / "share"), 0700u);
    EXPECT_EQ(GetUserDataFolder(), Utf8ToWide(folder.string()) + L"/");

    // An existing folder keeps the permissions its owner gave it.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_TRUE(MakeUserDataFolder("Velkor Strand", "Morvane Tovin"));
    EXPECT_EQ(Mode(folder), 0750u);
}

// A folder that cannot be made is stored all the same (every save then fails
// naming it) and reported once, with what stands in the way: a file on the path,
// or a parent this user may not write. Saves said "No such file or directory".
TEST(UserDataFolder, OneThatCannotBeMadeIsReportedByItsCause) {
    const fs::path home = FreshFilesFolder("xdgblocked");
    std::ofstream(home / "share") << "a file where a folder would be";
    EnvGuard env;
    env.Set("XDG_DATA_HOME", (home / "share").c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MakeUserDataFolder("Velkor Strand", "QX"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Files: the user data folder \"" + (home / "share" / "Velkor Strand" / "QX").string() +
                  "\" cannot be made: \"" + (home / "share").string() + "\": Not a directory; nothing will be saved\n");
    EXPECT_EQ(GetUserDataFolder(), Utf8ToWide((home / "share" / "Velkor Strand" / "QX").string()) + L"/");

    // A parent this user may not write: as "nobody" when the tests run as root.
    fs::remove(home / "share");
    fs::create_directory(home / "share");
    const bool root = geteuid() == 0;
    if (!root) fs::permissions(home / "share", fs::perms::owner_read | fs::perms::owner_exec);
    // A save into it says so too: the write's error is the parent's, not ENOENT.
    EXPECT_EXIT(
        {
            if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            if (MakeUserDataFolder("Velkor Strand", "QX")) _exit(1);
            int error = 0;
            if (WriteFileAtomically(GetUserDataFolder() + L"globalcfg.xml", "x", &error)) _exit(1);
            _exit(error == EACCES ? 0 : 3);
        },
        ::testing::ExitedWithCode(0),
        "cannot be made: \"[^\"]*\": Permission denied; nothing will be saved\n"
        "AtomicFile: cannot create a temporary file beside \"[^\"]*/QX/globalcfg.xml\": its folder \"[^\"]*/QX\" is "
        "missing and cannot be made: \"[^\"]*\": Permission denied\n");
    if (!root) fs::permissions(home / "share", fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(home / "share" / "Velkor Strand"));
    SetUserDataFolder(std::wstring());
}

TEST(UserDataFolder, AppDataFolderChoice) {
    EnvGuard env;
    env.Set("XDG_DATA_HOME", "/x/data/");
    env.Set("HOME", "/home/h");
    EXPECT_EQ(getAppDataFolder(), L"/x/data");
    env.Set("XDG_DATA_HOME", "relative/data");  // a relative value counts as unset
    EXPECT_EQ(getAppDataFolder(), L"/home/h/.local/share");
    env.Set("XDG_DATA_HOME", "");
    EXPECT_EQ(getAppDataFolder(), L"/home/h/.local/share");
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("HOME", "nothome");
    EXPECT_EQ(getAppDataFolder(), L"");
}

TEST(UserDataFolder, NoAppDataFolderMeansNoUserDataFolder) {
    EnvGuard env;
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("HOME", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MakeUserDataFolder("Velkor Strand", "Morvane Tovin"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no application-data folder"), std::string::npos);
    EXPECT_EQ(GetUserDataFolder(), L"");
    EXPECT_FALSE(fs::exists("/Velkor Strand"));
}

TEST(UserDataFolder, SetAppendsOneSeparator) {
    struct Row {
        const wchar_t* in;
        const wchar_t* stored;
    } rows[] = {{L"C:\\x", L"C:\\x\\"}, {L"/home/u/x", L"/home/u/x/"}, {L"/a/", L"/a/"}, {L"", L""}, {L"rel", L"rel/"}};
    for (const Row& r : rows) {
        SetUserDataFolder(r.in);
        EXPECT_EQ(GetUserDataFolder(), r.stored);
    }
    SetUserDataFolder(L"");
}

TEST(Folders, MakeDirectoriesIsIdempotentAndFilesOpenRelativeToWorkingFolder) {
    const fs::path root = FreshFilesFolder("dirs");
    const std::wstring deep = Utf8ToWide((root / "a" / "b" / "c").string());
    MakeDirectories(deep);
    MakeDirectories(deep);
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));

    // The tests run in their work folder; a relative wide name resolves there.
    FILE* f = FOpenWide(L"dirs/a/b/c/\u00e9t\u00e9.txt", L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root / "a" / "b" / "c" / "\xC3\xA9t\xC3\xA9.txt"));
    EXPECT_TRUE(FileExistsWide(Utf8ToWide((root / "a/b/c/\xC3\xA9t\xC3\xA9.txt").string())));
    EXPECT_TRUE(RemoveFile(Utf8ToWide((root / "a/b/c/\xC3\xA9t\xC3\xA9.txt").string())));
    EXPECT_EQ(FOpenWide(L"dirs/missing/none.txt", L"rb"), nullptr);
    EXPECT_EQ(FOpen("", "rb"), nullptr);
}

TEST(Folders, ExecutableNameAndFolder) {
    EXPECT_EQ(GetExecutableName(), L"kelm_io_tests");
    const std::wstring folder = GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'/');
    EXPECT_TRUE(fs::exists(WideToUtf8(folder + L"/kelm_io_tests")));
}

}  // namespace
}  // namespace Kelm

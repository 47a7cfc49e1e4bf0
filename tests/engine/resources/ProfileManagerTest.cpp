// Listing, creating, deleting and remembering profiles; the settings interface;
// saves that fail or are cut short.
#include "engine/resources/ProfileManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/io/AtomicFile.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/core/StringUtils.h"
#include "tests/support/WriteFailureSupport.h"
#include "tests/support/ProfileTestSupport.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;
using testing_support::ProfileTestEnvironment;
using testing_support::TempFilesIn;

std::vector<std::wstring> Listed(const ProfileManager& manager) {
    std::vector<std::wstring> names;
    std::wstring name;
    for (int i = 0; manager.GetProfileName(i, name); ++i) names.push_back(name);
    return names;
}

// Writes a profile of that display name into the file of that index.
void PutProfile(ProfileTestEnvironment& env, int index, const std::wstring& name) {
    boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
    p->m_Name = name;
    ASSERT_TRUE(env.manager->WriteProfile(p, ProfileFileName(index)));
}

TEST(ProfileManager, FileNamesAndKeyNames) {
    EXPECT_EQ(ProfileFileName(0), "Profile_01");
    EXPECT_EQ(ProfileFileName(9), "Profile_10");
    EXPECT_EQ(ProfileXmlFileName(2), "Profile_03.xml");
    EXPECT_EQ(WithXmlExtension(GlobalConfigName), "globalcfg.xml");
    struct Row {
        int number;
        const char* key;
    } rows[] = {{0, "MasterVolume"}, {1, "1.MasterVolume"}, {12, "12.MasterVolume"}, {-3, "-3.MasterVolume"}};
    for (const Row& r : rows) EXPECT_EQ(ProfileManager(r.number).MakeKeyName("MasterVolume"), r.key) << r.number;
}

TEST(ProfileManager, ListFollowsTheFilesAndCreationFillsTheFirstGap) {
    ProfileTestEnvironment env;
    PutProfile(env, 0, L"Anna");
    PutProfile(env, 2, L"Carl");
    env.manager->LoadGlobalConfiguration();
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna", L"Carl"}));
    ProfileManager::ProfileEntry entry;
    ASSERT_TRUE(env.manager->FindProfile(L"Carl", entry));
    EXPECT_EQ(entry.mIndex, 2);
    std::wstring name;
    EXPECT_FALSE(env.manager->GetProfileName(-1, name));
    EXPECT_FALSE(env.manager->GetProfileName(2, name));
    EXPECT_FALSE(env.manager->FindProfile(L"carl", entry));  // names are exact

    ASSERT_TRUE(env.manager->CreateProfile(L"Bert"));
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna", L"Bert", L"Carl"}));
    boost::shared_ptr<PlayerProfile> bert;
    ASSERT_TRUE(env.manager->LoadProfileByName(bert, L"Bert"));
    EXPECT_EQ(bert->GetFilePath(), "Profile_02");
    EXPECT_FALSE(env.manager->LoadProfileByName(bert, L"Nobody"));
    // The game's form: a display name.
    boost::shared_ptr<PlayerProfile> carl;
    ASSERT_TRUE(env.manager->LoadProfile(carl, L"Carl"));
    EXPECT_EQ(carl->GetFilePath(), "Profile_03");
}

TEST(ProfileManager, TenProfilesRefuseAnEleventh) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    for (int i = 0; i < kMaxProfiles; ++i) ASSERT_TRUE(env.manager->CreateProfile(WidenString(FormatString("P%d", i))));
    EXPECT_EQ(env.manager->GetProfileCount(), 10);
    const std::vector<std::string> before = env.Files();
    int index;
    EXPECT_FALSE(env.manager->FindFreeIndex(index));
    EXPECT_FALSE(env.manager->CreateProfile(L"Eleventh"));
    EXPECT_EQ(env.Files(), before);
    EXPECT_FALSE(env.manager->HasProfileName(L"Eleventh"));
}

TEST(ProfileManager, NamesStayUnique) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
    const std::vector<std::string> before = env.Files();
    EXPECT_FALSE(env.manager->CreateProfile(L"Anna"));
    EXPECT_EQ(env.Files(), before);
    ASSERT_TRUE(env.manager->CreateProfile(L"anna"));  // another name
    EXPECT_EQ(env.manager->GetProfileCount(), 2);
}

// Two files of one name listed only the lower: the other player could not be
// seen or chosen until the first was deleted. Every file is listed; the higher
// one's name is made unique, as a new name meeting a taken one must be.
TEST(ProfileManager, EqualNamesInFilesAreAllListedTheHigherMadeUniqueAndDeletedOneAtATime) {
    ProfileTestEnvironment env;
    PutProfile(env, 1, L"Same");
    PutProfile(env, 4, L"Same");
    PutProfile(env, 6, L"same2");  // a name the numbering must pass, in any letter case
    env.Write("Profile_02.locsave", "location save");
    testing::internal::CaptureStderr();
    env.manager->LoadGlobalConfiguration();
    // Said once the file loads, and only then: a damaged file leaves the list unplayed.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("listed as"), std::string::npos);
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Same", L"Same3", L"same2"}));
    ProfileManager::ProfileEntry entry;
    ASSERT_TRUE(env.manager->FindProfile(L"Same3", entry));
    EXPECT_EQ(entry.mIndex, 4);
    EXPECT_EQ(env.manager->GetReadName(L"Same3"), L"Same");
    // Loaded and saved under the name it is listed by, so the next start lists it so.
    boost::shared_ptr<PlayerProfile> second;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(env.manager->LoadProfileByName(second, L"Same3"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"Profile_05.xml\" holds the player name \"Same\", which another player's file holds too; "
                        "listed as \"Same3\""),
              std::string::npos)
        << said;
    EXPECT_EQ(second->GetFilePath(), "Profile_05");
    EXPECT_EQ(second->m_Name, L"Same3");
    ASSERT_TRUE(env.manager->SaveProfile(second));
    // Told once, not at every listing.
    testing::internal::CaptureStderr();
    env.manager->ScanProfiles();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_TRUE(env.manager->DeleteProfile(L"Same", ".locsave"));
    EXPECT_FALSE(fs::exists(env.Path("Profile_02.xml")));
    EXPECT_FALSE(fs::exists(env.Path("Profile_02.locsave")));
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Same3", L"same2"}));

    // The companion of this one does not exist: still a success.
    ASSERT_TRUE(env.manager->DeleteProfile(L"Same3", ".locsave"));
    EXPECT_EQ(env.manager->GetProfileCount(), 1);
    EXPECT_FALSE(env.manager->DeleteProfile(L"Same3", ".locsave"));
    // A suffix cannot reach outside the folder, even where the path would resolve.
    PutProfile(env, 0, L"Anna");
    env.manager->ScanProfiles();
    fs::create_directory(env.Path("Profile_01"));
    env.Write("../victim", "outside");
    ASSERT_TRUE(env.manager->DeleteProfile(L"Anna", "/../../victim"));
    EXPECT_FALSE(fs::exists(env.Path("Profile_01.xml")));
    EXPECT_TRUE(fs::exists(env.folder / ".." / "victim"));
}

// "Christopher" and "Christopherson" both became "Christop" and the second could
// not be chosen. A name read whole keeps it before a cut one; a cut name that
// meets another is cut further for a number within the limit; each cut is told
// on stderr, as a volume brought into range is.
TEST(ProfileManager, CutNamesThatMeetAnotherAreMadeUniqueWithinTheLimitAndTold) {
    ProfileTestEnvironment env;
    PutProfile(env, 0, L"Christopher");
    PutProfile(env, 1, L"Christopherson");
    PutProfile(env, 2, L"Christop");
    PutProfile(env, 3, L"CHRISTO2");
    env.manager->LoadGlobalConfiguration();
    testing::internal::CaptureStderr();
    env.manager->SetMaxNameLength(8);
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Christo3", L"Christo4", L"Christop", L"CHRISTO2"}));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::wstring name;
        ASSERT_TRUE(env.manager->GetProfileName(i, name));
        boost::shared_ptr<PlayerProfile> p;
        ASSERT_TRUE(env.manager->LoadProfileByName(p, name));
        EXPECT_EQ(p->GetFilePath(), ProfileFileName(i));
        EXPECT_EQ(p->m_Name, name);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"Profile_01.xml\" holds the player name \"Christopher\", longer than the 8 letters a name "
                        "may have; cut to \"Christop\", which another player's file holds too; listed as \"Christo3\"\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("\"Profile_02.xml\" holds the player name \"Christopherson\""), std::string::npos) << said;
    EXPECT_EQ(said.find("Profile_03.xml"), std::string::npos) << said;  // held whole, nothing cut
    // The remembered player is found under the name the list gives it.
    boost::shared_ptr<PlayerProfile> second;
    ASSERT_TRUE(env.manager->LoadProfileByName(second, L"Christo4"));
    SetCurrentPlayerProfile(second);
    env.manager->StoreCurrentProfilePath();
    std::wstring remembered;
    ASSERT_TRUE(env.manager->LoadCurrentProfilePath(remembered));
    EXPECT_EQ(remembered, L"Christo4");
}

// A plain copy of an 8-letter player's file was listed as "Christop2", nine
// letters: it was made unique while no limit was known yet and kept that name
// once the limit came. Whichever comes first, the limit or the listing, every
// listed name keeps the limit, and the player loads under it.
TEST(ProfileManager, ANameMadeUniqueKeepsTheLimitWhicheverComesFirst) {
    for (const bool limitFirst : {true, false}) {
        SCOPED_TRACE(limitFirst ? "limit before the first listing" : "limit after it");
        ProfileTestEnvironment env;
        PutProfile(env, 0, L"Christop");
        PutProfile(env, 2, L"Christop");
        PutProfile(env, 3, L"Christopherson");
        testing::internal::CaptureStderr();
        if (limitFirst) env.manager->SetMaxNameLength(8);
        env.manager->LoadGlobalConfiguration();
        if (!limitFirst) env.manager->SetMaxNameLength(8);
        const std::vector<std::wstring> listed = Listed(*env.manager);
        EXPECT_EQ(listed, (std::vector<std::wstring>{L"Christop", L"Christo2", L"Christo3"}));
        for (const std::wstring& name : listed) {
            EXPECT_LE(name.size(), 8u) << NarrowString(name);
            boost::shared_ptr<PlayerProfile> p;
            ASSERT_TRUE(env.manager->LoadProfileByName(p, name)) << NarrowString(name);
            EXPECT_EQ(p->m_Name, name);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        // Known from the start, no name beyond it is ever told.
        if (limitFirst) {
            EXPECT_EQ(said.find("Christop2"), std::string::npos) << said;
        }
        EXPECT_NE(said.find("\"Profile_03.xml\" holds the player name \"Christop\", which another player's file holds "
                            "too; listed as \"Christo2\""),
                  std::string::npos)
            << said;
    }
}

// A damaged file that the folder would not let go of stayed listed: the game's
// start-up set it aside, listed afresh, met it again and never ended. Whatever
// refuses the rename (every ".unreadable" name taken, a folder the player cannot
// write), the file stays as it is with its companion, leaves the list for the
// run, is told once however often the list is made, and its number goes to no
// new player. A file whose name does not read (never listed) is told once too.
TEST(ProfileManager, ADamagedFileThatCannotBeSetAsideIsLeftInPlaceOutOfTheListAndToldOnce) {
    for (const bool folderRefuses : {false, true}) {
        SCOPED_TRACE(folderRefuses ? "a folder the player cannot write" : "every name to keep it under taken");
        ProfileTestEnvironment env;
        PutProfile(env, 0, L"Anna");
        PutProfile(env, 1, L"Bert");
        const std::string anna = env.Read("Profile_01.xml");
        const std::string cut = env.Read("Profile_02.xml").substr(0, 400);
        env.Write("Profile_02.xml", cut);
        env.Write("Profile_02.locsave", "notebook");
        const std::string nameCut = anna.substr(0, anna.find("<name>") + 8);
        env.Write("Profile_03.xml", nameCut);
        if (!folderRefuses) {
            for (const std::string file : {"Profile_02.xml", "Profile_02.locsave", "Profile_03.xml"}) {
                env.Write(file + ".unreadable", "earlier");
                for (int n = 2; n <= 100; ++n) env.Write(file + ".unreadable." + std::to_string(n), "earlier");
            }
        }
        const std::vector<std::string> before = env.Files();
        testing::internal::CaptureStderr();
        {
            std::unique_ptr<testing_support::UnwritableFolder> readOnly;
            if (folderRefuses)
                readOnly.reset(new testing_support::UnwritableFolder(
                    env.folder, env.folder.parent_path().parent_path().parent_path()));
            env.manager->LoadGlobalConfiguration();
            EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna", L"Bert"}));
            boost::shared_ptr<PlayerProfile> bert;
            EXPECT_FALSE(env.manager->LoadProfileByName(bert, L"Bert"));
            EXPECT_FALSE(env.manager->SetProfileFileAside(1, kLocationFileSuffix));
            EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna"}));
            // Listed again however the list is made.
            env.manager->ListAfresh();
            env.manager->SetMaxNameLength(8);
            env.manager->LoadGlobalConfiguration();
            EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna"}));
            int free = -1;
            EXPECT_TRUE(env.manager->FindFreeIndex(free));
            EXPECT_EQ(free, 3);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(env.Files(), before);
        EXPECT_EQ(env.Read("Profile_01.xml"), anna);
        EXPECT_EQ(env.Read("Profile_02.xml"), cut);
        EXPECT_EQ(env.Read("Profile_02.locsave"), "notebook");
        EXPECT_EQ(env.Read("Profile_03.xml"), nameCut);
        const auto lines = [&](const std::string& what) {
            size_t n = 0;
            for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
            return n;
        };
        // Why it did not load, and that it stays.
        EXPECT_EQ(lines("\"Profile_02.xml\" cannot be read: the file ends before the profile does"), 1u) << said;
        EXPECT_EQ(lines("\"Profile_02.xml\" did not load and could not be kept aside; left in place and out of the "
                        "list for this run"),
                  1u)
            << said;
        EXPECT_EQ(lines("\"Profile_03.xml\" cannot be read:"), 1u) << said;
        EXPECT_EQ(lines("\"Profile_03.xml\" cannot be read and could not be kept aside; left in place"), 1u) << said;
    }
}

// A folder named "Profile_01.xml" in the players' folder was named nowhere and
// said "it is a folder" at every listing, and every new player was to be saved
// into it: a first start could never make a player. Anything in a player
// file's place that does not read as one is a damaged file: a folder stays
// where it is (never moved), a file goes aside; each is told once, handed to
// the game once to name, and a new player takes the next number that is free.
TEST(ProfileManager, AFolderInAPlayerFilesPlaceStaysAndItsNumberGoesToNobody) {
    ProfileTestEnvironment env;
    fs::create_directory(env.Path("Profile_01.xml"));
    env.Write("Profile_01.xml/notes.txt", "the player's own");
    PutProfile(env, 2, L"Cleo");
    const std::string cleo = env.Read("Profile_03.xml");
    const std::string nameCut = cleo.substr(0, cleo.find("<name>") + 8);
    env.Write("Profile_04.xml", nameCut);
    testing::internal::CaptureStderr();
    env.manager->LoadGlobalConfiguration();
    env.manager->ListAfresh();
    env.manager->ScanProfiles();
    std::wstring remembered;
    env.manager->SetString("CurrentProfilePath", "Profile_01");
    EXPECT_FALSE(env.manager->LoadCurrentProfilePath(remembered));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Cleo"}));
    const std::vector<ProfileManager::DamagedFile> damaged = env.manager->TakeDamagedFiles();
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].mIndex, 0);
    EXPECT_TRUE(damaged[0].mLeftInPlace);
    EXPECT_EQ(damaged[1].mIndex, 3);
    EXPECT_FALSE(damaged[1].mLeftInPlace);
    EXPECT_TRUE(env.manager->TakeDamagedFiles().empty());
    EXPECT_TRUE(env.manager->IsLeftInPlace(0));
    const auto lines = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(lines("\"Profile_01.xml\" cannot be read: it is a folder"), 1u) << said;
    EXPECT_EQ(lines("\"Profile_01.xml\" is no file that could be kept aside; left in place and out of the list"), 1u)
        << said;
    EXPECT_EQ(env.Read("Profile_04.xml.unreadable"), nameCut);

    // New players take the free numbers past the folder.
    ASSERT_TRUE(env.manager->CreateProfile(L"Dora"));
    ASSERT_TRUE(env.manager->CreateProfile(L"Emil"));
    ProfileManager::ProfileEntry entry;
    ASSERT_TRUE(env.manager->FindProfile(L"Dora", entry));
    EXPECT_EQ(entry.mIndex, 1);
    ASSERT_TRUE(env.manager->FindProfile(L"Emil", entry));
    EXPECT_EQ(entry.mIndex, 3);
    EXPECT_TRUE(fs::is_directory(env.Path("Profile_01.xml")));
    EXPECT_EQ(env.Read("Profile_01.xml/notes.txt"), "the player's own");
}

// New players took the lowest number whose name held no regular file: a
// folder, a link (leading nowhere or to a folder) or a pipe put there while
// the game runs was taken for a free number, and the new player was written
// over it or failed for good. Whatever stands at a player file's name keeps
// its number; nothing is written through a link.
TEST(ProfileManager, AnythingAtAPlayerFilesNameKeepsItsNumberFromNewPlayers) {
    const struct {
        const char* what;
        std::function<void(const fs::path& at, const fs::path& outside)> make;
    } things[] = {
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"a link that leads nowhere",
         [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "gone.xml", at); }},
        {"a link to a folder",
         [](const fs::path& at, const fs::path& outside) { fs::create_directory_symlink(outside, at); }},
        {"a pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& thing : things) {
        SCOPED_TRACE(thing.what);
        ProfileTestEnvironment env;
        const fs::path outside = env.folder.parent_path() / "elsewhere";
        fs::create_directories(outside);
        env.manager->LoadGlobalConfiguration();
        // Put there after the listing: the number alone must not be taken for free.
        thing.make(env.Path("Profile_01.xml"), outside);
        const fs::file_status before = fs::symlink_status(env.Path("Profile_01.xml"));
        testing::internal::CaptureStderr();  // the listing after the save tells of it
        const bool created = env.manager->CreateProfile(L"Dora");
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(created);
        ProfileManager::ProfileEntry entry;
        entry.mIndex = -1;  // unlisted
        EXPECT_TRUE(env.manager->FindProfile(L"Dora", entry) && entry.mIndex == 1) << "Dora's index " << entry.mIndex;
        EXPECT_NE(env.Read("Profile_02.xml").find("<name>Dora</name>"), std::string::npos);
        EXPECT_EQ(fs::symlink_status(env.Path("Profile_01.xml")).type(), before.type());
        // Nothing reached the link's far side.
        EXPECT_FALSE(fs::exists(outside / "gone.xml"));
        EXPECT_TRUE(fs::is_empty(outside));
    }
}

// A pipe at a player file's name held start-up for good (opening it to read
// waits for a writer), and a link that leads nowhere (a drive not mounted)
// hid its player without a word. Both are damaged files, told once and left
// in place with their numbers kept. A player file that is a link to a file
// elsewhere lists and loads through it; a save replaces the link by the new
// file and leaves the file it led to as it was: nothing opens a link's far
// side for writing.
TEST(ProfileManager, LinksAndPipesAtPlayerFilesNamesAreReadButNeverWrittenThrough) {
    ProfileTestEnvironment env;
    const fs::path outside = env.folder.parent_path() / "elsewhere";
    fs::create_directories(outside);
    PutProfile(env, 9, L"Cleo");
    fs::rename(env.Path("Profile_10.xml"), outside / "cleo.xml");
    const std::string cleo = env.Read("../elsewhere/cleo.xml");
    ASSERT_FALSE(cleo.empty());
    fs::create_symlink(outside / "cleo.xml", env.Path("Profile_03.xml"));
    fs::create_symlink(outside / "gone.xml", env.Path("Profile_01.xml"));
    ASSERT_EQ(::mkfifo(env.Path("Profile_02.xml").c_str(), 0600), 0);
    // A damaged file goes aside past a link at the name it would take.
    PutProfile(env, 4, L"Emil");
    const std::string emil = env.Read("Profile_05.xml");
    const std::string nameCut = emil.substr(0, emil.find("<name>") + 8);
    env.Write("Profile_05.xml", nameCut);
    fs::create_symlink(outside / "aside.xml", env.Path("Profile_05.xml.unreadable"));

    testing::internal::CaptureStderr();
    auto listing = std::async(std::launch::async, [&] { env.manager->LoadGlobalConfiguration(); });
    if (listing.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the listing waits on the pipe";
        // Lets a reader that opened the pipe go on, so that the test can end.
        const int fd = ::open(env.Path("Profile_02.xml").c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    listing.get();
    env.manager->ScanProfiles();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Cleo"}));
    const std::vector<ProfileManager::DamagedFile> damaged = env.manager->TakeDamagedFiles();
    ASSERT_EQ(damaged.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(damaged[i].mIndex, static_cast<int>(i));
        EXPECT_TRUE(damaged[i].mLeftInPlace);
    }
    EXPECT_EQ(damaged[2].mIndex, 4);
    EXPECT_FALSE(damaged[2].mLeftInPlace);
    const auto lines = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(lines("\"Profile_01.xml\" cannot be read: it is a link that leads nowhere"), 1u) << said;
    EXPECT_EQ(lines("\"Profile_02.xml\" cannot be read: it is no regular file"), 1u) << said;
    EXPECT_EQ(lines("left in place and out of the list for this run"), 2u) << said;

    ASSERT_TRUE(env.manager->CreateProfile(L"Dora"));
    ProfileManager::ProfileEntry entry;
    ASSERT_TRUE(env.manager->FindProfile(L"Dora", entry));
    EXPECT_EQ(entry.mIndex, 3);

    boost::shared_ptr<PlayerProfile> loaded;
    ASSERT_TRUE(env.manager->LoadProfileByName(loaded, L"Cleo"));
    EXPECT_EQ(loaded->GetFilePath(), "Profile_03");
    loaded->SetInt("Level", 4);
    ASSERT_TRUE(env.manager->SaveProfile(loaded));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(env.Path("Profile_03.xml"))));
    EXPECT_NE(env.Read("Profile_03.xml"), cleo);
    EXPECT_EQ(env.Read("../elsewhere/cleo.xml"), cleo);
    EXPECT_TRUE(fs::is_symlink(env.Path("Profile_01.xml")));
    EXPECT_TRUE(fs::is_fifo(env.Path("Profile_02.xml")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "gone.xml")));
    EXPECT_TRUE(fs::is_symlink(env.Path("Profile_05.xml.unreadable")));
    EXPECT_EQ(env.Read("Profile_05.xml.unreadable.2"), nameCut);
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "aside.xml")));
}

// A 60-letter name from a file ran across the game's lists: names are read cut
// to the limit the game sets, listed and loaded alike (so the game's check that a
// loaded profile is the listed one holds), and saved cut. The settings store's
// own name is no player's and stays whole.
TEST(ProfileManager, NamesLongerThanTheLimitAreCutWhereverTheyAreRead) {
    ProfileTestEnvironment env;
    const struct {
        const wchar_t* stored;
        const wchar_t* read;
    } rows[] = {{L"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", L"ABCDEFGH"},
                {L"Ann Mari Smith", L"Ann Mari"},
                {L"Ann Mar Smith", L"Ann Mar"},      // no blank left at the end
                {L"Anna\xD83D\xDE00XYZ", L"Anna\xD83D\xDE00XY"},
                {L"AnnaBer\xD83D\xDE00", L"AnnaBer"},  // never half a character
                {L"Anna", L"Anna"},
                {L"ExactlyE", L"ExactlyE"}};
    for (int i = 0; i < 7; ++i) PutProfile(env, i, rows[i].stored);
    env.manager->LoadGlobalConfiguration();
    EXPECT_EQ(env.manager->GetMaxNameLength(), 0u);  // no limit until the game sets one
    EXPECT_EQ(Listed(*env.manager)[0], rows[0].stored);
    env.manager->SetMaxNameLength(8);
    const std::vector<std::wstring> listed = Listed(*env.manager);
    ASSERT_EQ(listed.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[static_cast<size_t>(i)], rows[i].read);
        boost::shared_ptr<PlayerProfile> p;
        ASSERT_TRUE(env.manager->LoadProfileByName(p, rows[i].read));
        EXPECT_EQ(p->m_Name, rows[i].read);
        EXPECT_EQ(p->GetFilePath(), ProfileFileName(i));
        ASSERT_TRUE(env.manager->SaveProfile(p));
    }
    // What was saved is cut, also for a reader without a limit.
    ProfileManager unlimited(1);
    unlimited.LoadGlobalConfiguration();
    EXPECT_EQ(Listed(unlimited), listed);

    ASSERT_TRUE(env.manager->SaveConfiguration());
    boost::shared_ptr<PlayerProfile> settings;
    ASSERT_TRUE(env.manager->LoadProfile(settings, std::string(GlobalConfigName)));
    EXPECT_EQ(settings->m_Name, L"Global Configuration Profile");
}

TEST(ProfileManager, RememberedProfilePath) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    std::wstring name;
    std::string path;
    env.manager->StoreCurrentProfilePath();  // no current profile: nothing stored
    EXPECT_FALSE(env.manager->GetString("CurrentProfilePath", path, ""));
    EXPECT_FALSE(env.manager->LoadCurrentProfilePath(name));

    ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
    boost::shared_ptr<PlayerProfile> anna;
    ASSERT_TRUE(env.manager->LoadProfileByName(anna, L"Anna"));
    SetCurrentPlayerProfile(anna);
    env.manager->StoreCurrentProfilePath();
    EXPECT_TRUE(env.manager->GetString("CurrentProfilePath", path, ""));
    EXPECT_EQ(path, "Profile_01");
    ASSERT_TRUE(env.manager->LoadCurrentProfilePath(name));
    EXPECT_EQ(name, L"Anna");

    ASSERT_TRUE(env.manager->DeleteProfile(L"Anna", ".locsave"));
    EXPECT_FALSE(env.manager->LoadCurrentProfilePath(name));

    // The stored value names a file in the user data folder, nothing else.
    PutProfile(env, 0, L"Inside");
    fs::copy_file(env.Path("Profile_01.xml"), env.folder / ".." / "outside.xml");
    for (const char* value : {"", "../outside", "./../outside", "..\\outside", "/etc/passwd"}) {
        env.manager->SetString("CurrentProfilePath", value);
        EXPECT_FALSE(env.manager->LoadCurrentProfilePath(name)) << value;
    }
}

TEST(ProfileManager, SettingsInterface) {
    ProfileTestEnvironment env;
    // Before the settings store is loaded: defaults, and nothing is written.
    int i = 0;
    bool b = false;
    std::string s;
    env.manager->SetInt("1.MasterVolume", 5);
    EXPECT_FALSE(env.manager->GetInt("1.MasterVolume", i, 80));
    EXPECT_EQ(i, 80);
    EXPECT_FALSE(env.manager->SaveConfiguration());
    EXPECT_FALSE(fs::exists(env.Path("globalcfg.xml")));

    env.manager->LoadGlobalConfiguration();
    EXPECT_FALSE(env.manager->GetBool("1.Muted", b, true));
    EXPECT_TRUE(b);
    env.manager->SetInt("1.MasterVolume", 55);
    env.manager->SetBool("1.Muted", false);
    env.manager->SetString("1.Name", "x<y");
    EXPECT_TRUE(env.manager->GetInt("1.MasterVolume", i, 80));
    EXPECT_EQ(i, 55);
    EXPECT_TRUE(env.manager->GetBool("1.Muted", b, true));
    EXPECT_FALSE(b);
    EXPECT_TRUE(env.manager->GetString("1.Name", s, ""));
    EXPECT_EQ(s, "x<y");
    EXPECT_FALSE(env.manager->GetInt("1.Name", i, 3));  // no number
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(env.manager->GetBool("1.MasterVolume", b, true));  // no flag
    EXPECT_TRUE(b);
    IConfiguration& configuration = *env.manager;
    EXPECT_TRUE(configuration.SaveConfiguration());
    EXPECT_TRUE(fs::exists(env.Path("globalcfg.xml")));
}

TEST(ProfileManager, WithoutUserDataFolderEverySaveFails) {
    ProfileTestEnvironment env;
    SetUserDataFolder(std::wstring());
    env.manager->LoadGlobalConfiguration();
    env.manager->SetInt("1.MasterVolume", 5);
    EXPECT_FALSE(env.manager->SaveConfiguration());
    EXPECT_FALSE(env.manager->CreateProfile(L"Anna"));
    EXPECT_EQ(env.manager->GetProfileCount(), 0);
    // Nothing lands in the working folder or the would-be user data folder.
    for (const char* file : {"globalcfg.xml", "Profile_01.xml"}) {
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_FALSE(fs::exists(env.Path(file))) << file;
    }
}

// A failed write reports false and leaves the previous file whole.
TEST(ProfileSaving, FailedWritesKeepTheOldFiles) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    ASSERT_TRUE(env.manager->SaveConfiguration());
    ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
    boost::shared_ptr<PlayerProfile> anna;
    ASSERT_TRUE(env.manager->LoadProfileByName(anna, L"Anna"));
    const std::string oldProfile = env.Read("Profile_01.xml");
    const std::string oldSettings = env.Read("globalcfg.xml");
    anna->miPoints = 99;
    env.manager->SetInt("1.MasterVolume", 7);

    {
        testing_support::FileSizeLimit fullDisk(200);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(env.manager->SaveProfile(anna));
        EXPECT_FALSE(env.manager->SaveConfiguration());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("AtomicFile: writing"), std::string::npos);
    }
    testing_support::ExpectWriteRefusedInUnwritableFolder(env.folder, [&] {
        return env.manager->SaveProfile(anna) || env.manager->SaveConfiguration();
    });
    EXPECT_EQ(env.Read("Profile_01.xml"), oldProfile);
    EXPECT_EQ(env.Read("globalcfg.xml"), oldSettings);
    EXPECT_TRUE(TempFilesIn(env.folder).empty());

    // Once the disk has room again the change lands.
    ASSERT_TRUE(env.manager->SaveProfile(anna));
    boost::shared_ptr<PlayerProfile> back;
    ASSERT_TRUE(env.manager->LoadProfile(back, "Profile_01"));
    EXPECT_EQ(back->miPoints, 99);
}

// A new profile that cannot be made says why, so that the creation dialog can
// tell the player: a new player that simply does not appear tells nothing.
TEST(ProfileSaving, AFailedCreationSaysWhy) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
    EXPECT_EQ(env.manager->GetCreateError(), "");
    EXPECT_FALSE(env.manager->CreateProfile(L"Anna"));
    EXPECT_EQ(env.manager->GetCreateError(), "the name is taken");
    {
        testing_support::FileSizeLimit fullDisk(200);
        EXPECT_FALSE(env.manager->CreateProfile(L"Bert"));
        EXPECT_EQ(env.manager->GetCreateError(), "File too large");
    }
    EXPECT_EQ(Listed(*env.manager), std::vector<std::wstring>{L"Anna"});
    // A folder that could not be made: what stood in the way, not that it is missing.
    const fs::path blocker = env.folder.parent_path() / "blocker";
    std::ofstream(blocker) << "a file where a folder would be";
    SetUserDataFolder(Utf8ToWide((blocker / "QX").string()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(env.manager->CreateProfile(L"Bert"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(env.manager->GetCreateError(), "Not a directory");
}

// A first start in a folder nothing can be written to held the player with no
// player at all. Once the game has told that nothing will be kept, a new player
// lives in memory for the run: it is listed, loads as itself with what it holds,
// is never written, and goes when deleted. Before that, a failed write is a
// failed creation.
TEST(ProfileSaving, ANewPlayerIsKeptInMemoryWhereNothingCanBeWritten) {
    ProfileTestEnvironment env;
    PutProfile(env, 0, L"Anna");
    env.manager->LoadGlobalConfiguration();
    {
        // Each file stops at 500 bytes: a profile needs more, the captured stderr less.
        testing_support::FileSizeLimit fullDisk(500);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(env.manager->CreateProfile(L"Bert"));  // not told yet: a failure, with its reason
        EXPECT_EQ(env.manager->GetCreateError(), "File too large");
        testing::internal::GetCapturedStderr();
        env.manager->SetKeepUnsavedNewProfiles(true);
        std::cerr.clear();  // a line cut off by the limit leaves the stream failed
        testing::internal::CaptureStderr();
        ASSERT_TRUE(env.manager->CreateProfile(L"Bert"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the new player \"Bert\" cannot be saved (File too large); kept in memory for this run only"),
                  std::string::npos)
            << said;
        EXPECT_EQ(env.manager->GetCreateError(), "");
        EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna", L"Bert"}));
        EXPECT_TRUE(env.manager->IsKeptInMemory(L"Bert"));
        EXPECT_FALSE(env.manager->IsKeptInMemory(L"Anna"));
        EXPECT_FALSE(env.manager->CreateProfile(L"Bert"));  // taken as any name
        boost::shared_ptr<PlayerProfile> bert;
        ASSERT_TRUE(env.manager->LoadProfileByName(bert, L"Bert"));
        EXPECT_EQ(bert->GetFilePath(), "Profile_02");
        bert->SetInt("1.Points", 40);
        EXPECT_FALSE(env.manager->SaveProfile(bert));  // nothing is written
        boost::shared_ptr<PlayerProfile> again;
        ASSERT_TRUE(env.manager->LoadProfileByName(again, L"Bert"));
        EXPECT_EQ(again->GetInt("1.Points", 0), 40);
    }
    // Kept in memory even once the disk has room: its number stays its own.
    EXPECT_FALSE(fs::exists(env.Path("Profile_02.xml")));
    env.manager->ScanProfiles();
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna", L"Bert"}));
    ASSERT_TRUE(env.manager->CreateProfile(L"Carl"));
    EXPECT_TRUE(fs::exists(env.Path("Profile_03.xml")));
    ASSERT_TRUE(env.manager->DeleteProfile(L"Bert", ".locsave"));
    EXPECT_EQ(Listed(*env.manager), (std::vector<std::wstring>{L"Anna", L"Carl"}));
    EXPECT_FALSE(fs::exists(env.Path("Profile_02.xml")));
}

TEST(ProfileSaving, KillBetweenWritingAndRenamingKeepsTheOldProfile) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
    boost::shared_ptr<PlayerProfile> anna;
    ASSERT_TRUE(env.manager->LoadProfileByName(anna, L"Anna"));
    const std::string old = env.Read("Profile_01.xml");
    anna->miPoints = 500;
    // The new document, as the save would write it.
    ASSERT_TRUE(env.manager->WriteProfile(anna, "scratch"));
    const std::string next = env.Read("scratch.xml");
    fs::remove(env.Path("scratch.xml"));

    const std::wstring target = Utf8ToWide(env.Path("Profile_01.xml").string());
    EXPECT_EXIT(
        {
            AtomicFileWriter out(target);
            out.Write(next.data(), next.size() / 2);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(env.Read("Profile_01.xml"), old);

    ProfileManager restarted(1);
    restarted.LoadGlobalConfiguration();
    EXPECT_EQ(Listed(restarted), std::vector<std::wstring>{L"Anna"});
    boost::shared_ptr<PlayerProfile> back;
    ASSERT_TRUE(restarted.LoadProfileByName(back, L"Anna"));
    EXPECT_EQ(back->miPoints, 0);
}

}  // namespace
}  // namespace Kelm

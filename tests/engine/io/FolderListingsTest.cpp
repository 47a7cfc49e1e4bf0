#include "engine/io/FolderListings.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>

#include "engine/io/FolderIndex.h"
#include "engine/io/RealFile.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

using testfiles::FreshFolder;
using testfiles::WriteBytes;

// Folder times tick coarsely; a folder last changed long ago is one whose next
// change is certain to show in its time, so the tests see exactly when a listing
// is read.
void Age(const fs::path& folder) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

std::string Slurp(const std::string& path) {
    FILE* f = OpenRealFile(path, "rb");
    if (!f) return "<none>";
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

std::string Indexed(const std::string& folder, const std::string& name) {
    std::string real;
    const FolderLookup found = LookUpInFolder(folder, name, real);
    return found == FolderLookup::kFound ? real : found == FolderLookup::kMissing ? "<missing>" : "<not indexed>";
}

TEST(FolderListings, KeysNameOneFolderHoweverItIsWritten) {
    const fs::path root = FreshFolder("listing_keys");
    testfiles::ScopedCurrentFolder here(root);
    const std::string r = root.string();
    const struct {
        const char* folder;
        std::string key;
    } cases[] = {
        {"", r},
        {".", r},
        {"./", r},
        {"data", r + "/data"},
        {"./data//", r + "/data"},
        {"data/./Game/", r + "/data/Game"},
        {"../x", r + "/../x"},  // kept: through a link ".." is not the textual parent
        {"/", "/"},
        {"//a///b/", "/a/b"},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderListingKey(c.folder), c.key) << c.folder;
}

// The opener and the search-folder index share one listing per folder: whatever
// way the folder is named, it is read once, and a re-read by one is what the
// other answers from.
TEST(FolderListings, OpenerAndIndexShareOneListingPerFolder) {
    const fs::path root = FreshFolder("listing_shared");
    WriteBytes(root / "data/Images/Bed.png", "bed");
    WriteBytes(root / "data/Images/Lamp.png", "lamp");
    Age(root / "data/Images");
    Age(root / "data");
    Age(root);
    testfiles::ScopedCurrentFolder here(root);
    ForgetFolderListings();

    const FolderListingCounts before = CountFolderListings();
    EXPECT_EQ(Indexed("data/", "images/BED.PNG"), "Images/Bed.png");
    EXPECT_EQ(Slurp("DATA/images/bed.png"), "bed");
    EXPECT_EQ(Slurp(root.string() + "/data/./IMAGES/lamp.PNG"), "lamp");
    EXPECT_EQ(Indexed(root.string() + "/data/", "Images\\lamp.png"), "Images/Lamp.png");
    EXPECT_EQ(Indexed("./data//", "images/lamp.png"), "Images/Lamp.png");
    const FolderListingCounts after = CountFolderListings();
    // The current folder (the opener resolves "DATA" there), data and Images.
    EXPECT_EQ(after.listings - before.listings, 3u);
    EXPECT_EQ(after.reads - before.reads, 3u);

    // A renamed file: the index trusts a hit, the opener looks at the folder
    // first. Once the opener has re-read the folder, the index answers the new
    // name too; a listing of its own would still say "Bed.png".
    fs::rename(root / "data/Images/Bed.png", root / "data/Images/bed.PNG");
    EXPECT_EQ(Slurp("data/Images/BED.png"), "bed");
    EXPECT_EQ(Indexed("data/", "images/bed.png"), "Images/bed.PNG");
    EXPECT_EQ(CountFolderListings().reads - after.reads, 1u);

    // A file added later is found by both, through either name of the folder.
    WriteBytes(root / "data/Images/Chair.png", "chair");
    EXPECT_EQ(Indexed("data/", "IMAGES/chair.png"), "Images/Chair.png");
    EXPECT_EQ(Slurp(root.string() + "/data/images/CHAIR.PNG"), "chair");
    EXPECT_EQ(Indexed("data/", "images/table.png"), "<missing>");
}

TEST(FolderListings, MissingFoldersAreAnsweredUntilTheyAppear) {
    const fs::path root = FreshFolder("listing_missing");
    Age(root);
    testfiles::ScopedCurrentFolder here(root);
    ForgetFolderListings();
    std::string match;
    EXPECT_EQ(FindInFolder("later/Game", "a.txt", match, FolderCheck::kOnMiss), FolderEntry::kNoFolder);
    const size_t reads = CountFolderListings().reads;
    // Unchanged above it: no folder is read again.
    EXPECT_EQ(FindInFolder("later/Game/", "a.txt", match, FolderCheck::kOnMiss), FolderEntry::kNoFolder);
    EXPECT_EQ(CountFolderListings().reads, reads);

    WriteBytes(root / "later/Game/A.txt", "a");
    EXPECT_EQ(FindInFolder("later/Game", "a.txt", match, FolderCheck::kOnMiss), FolderEntry::kFound);
    EXPECT_EQ(match, "A.txt");
    EXPECT_EQ(FindInFolder("later/Game", "b.txt", match, FolderCheck::kAlways), FolderEntry::kMissing);
    fs::remove_all(root / "later");
    EXPECT_EQ(FindInFolder("later/Game", "a.txt", match, FolderCheck::kAlways), FolderEntry::kNoFolder);
}

}  // namespace
}  // namespace Kelm

#pragma once
// The one cache of folder listings behind every case-insensitive file lookup
// (the real-file opener and the search-folder index): a folder is listed once
// and its names kept, by its absolute path, until the folder changes.
//
// A listing is read again when the folder's identity or modification time
// differs from the one read; folder times tick coarsely, so a miss in a folder
// that changed within two seconds of being read looks at the folder again too.
// That way files added while the program runs are still found.
#include <cstddef>
#include <string>

namespace Kelm {

enum class FolderEntry {
    kFound,    // match: the entry's name as it is in the folder
    kMissing,  // the folder holds no such name
    kNoFolder  // the folder does not exist or cannot be listed
};

// How much a hit is trusted.
enum class FolderCheck {
    kAlways,  // look at the folder first and re-read a changed one (the opener)
    kOnMiss   // answer a hit from memory; only a miss looks at the folder (the index)
};

// The entry of folder named name: the exact name first, otherwise the first in
// sorted order that equals it without regard to (ASCII) case. folder: a path to
// the folder, relative to the current folder or absolute, with or without a
// trailing "/"; "" is the current folder. Safe to call from any thread.
FolderEntry FindInFolder(const std::string& folder, const std::string& name, std::string& match, FolderCheck check);

// The key a folder's listing is kept under: absolute, "." and empty components
// and trailing separators dropped ("/data/../a/b"). ".." is kept as it is, since
// through a link it may name another folder than the textual parent.
std::string FolderListingKey(const std::string& folder);

// Counters for tests: listings held and folder reads done since the start.
struct FolderListingCounts {
    size_t listings = 0;
    size_t reads = 0;
};
FolderListingCounts CountFolderListings();

// Forgets every listing (tests that rewrite folders within one clock tick).
void ForgetFolderListings();

}  // namespace Kelm

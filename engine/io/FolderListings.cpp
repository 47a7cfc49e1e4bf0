#include "engine/io/FolderListings.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#endif

namespace Kelm {

#ifdef _WIN32

// Windows names ignore case already: nothing is listed.
FolderEntry FindInFolder(const std::string&, const std::string&, std::string&, FolderCheck) { return FolderEntry::kNoFolder; }
std::string FolderListingKey(const std::string& folder) { return folder; }
FolderListingCounts CountFolderListings() { return FolderListingCounts(); }
void ForgetFolderListings() {}

#else

namespace {

std::string Lower(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return r;
}

struct Listing {
    bool readable = false;  // a folder that opened
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified = {0, 0};
    // Read within two seconds of the folder's last change: a name added in the
    // same tick may be missing, so a miss reads it again.
    bool recent = false;
    // For a folder that does not exist: the nearest folder above it that does,
    // whose change is what can make it appear.
    std::string watched;
    struct stat watchedStat = {};
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> byLower;  // the first name in sorted order
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Listing> listings;
    size_t reads = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

bool StatFolder(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode); }

bool Same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool Unchanged(const Listing& listing, const struct stat& st) {
    return listing.device == st.st_dev && listing.inode == st.st_ino &&
           listing.modified.tv_sec == st.st_mtim.tv_sec && listing.modified.tv_nsec == st.st_mtim.tv_nsec;
}

bool Recent(const struct timespec& modified) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec < 2;
}

// A folder that does not exist still does not while the folder watched for it
// is unchanged: answered with one stat of a folder that exists.
bool StillMissing(const Listing& listing) {
    struct stat st;
    if (listing.watched.empty() || !StatFolder(listing.watched, st) || !Same(st, listing.watchedStat)) return false;
    // A change in the same coarse tick keeps the time: a recent one proves nothing.
    return !Recent(st.st_mtim);
}

void Watch(const std::string& path, Listing& listing) {
    std::string above = path;
    for (;;) {
        const size_t slash = above.find_last_of('/');
        if (slash == std::string::npos) return;
        above = slash == 0 ? std::string("/") : above.substr(0, slash);
        if (StatFolder(above, listing.watchedStat)) {
            listing.watched = above;
            return;
        }
        if (above == "/") return;
    }
}

void Read(Cache& cache, const std::string& path, Listing& listing) {
    ++cache.reads;
    listing = Listing();
    struct stat st;
    if (!StatFolder(path, st)) {
        Watch(path, listing);
        return;
    }
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (const struct dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        listing.byLower.emplace(Lower(name), name);
        listing.names.insert(name);
    }
    listing.readable = true;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = st.st_mtim;
    listing.recent = Recent(st.st_mtim);
}

const std::string* Match(const Listing& listing, const std::string& name) {
    if (!listing.readable) return nullptr;
    const auto exact = listing.names.find(name);
    if (exact != listing.names.end()) return &*exact;
    const auto folded = listing.byLower.find(Lower(name));
    return folded != listing.byLower.end() ? &folded->second : nullptr;
}

}  // namespace

std::string FolderListingKey(const std::string& folder) {
    std::string path;
    if (folder.empty() || folder[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) != nullptr) path = here;
    }
    path += '/';
    path += folder;
    std::string key;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start && !(end - start == 1 && path[start] == '.')) {
            key += '/';
            key.append(path, start, end - start);
        }
        start = end + 1;
    }
    return key.empty() ? std::string("/") : key;
}

FolderEntry FindInFolder(const std::string& folder, const std::string& name, std::string& match, FolderCheck check) {
    const std::string key = FolderListingKey(folder);
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto [at, added] = cache.listings.try_emplace(key);
    Listing& listing = at->second;

    bool justRead = false;
    bool looked = false;
    bool isFolder = false;
    struct stat st;
    if (added) {
        Read(cache, key, listing);
        justRead = true;
    } else if (check == FolderCheck::kAlways) {
        looked = true;
        isFolder = StatFolder(key, st);
        if (isFolder != listing.readable || (isFolder && !Unchanged(listing, st))) {
            Read(cache, key, listing);
            justRead = true;
        }
    }
    const std::string* found = Match(listing, name);
    if (found == nullptr && !justRead) {
        // A miss in a folder that changed since it was read (or too recently to
        // tell): read it again before answering.
        if (!looked && !listing.readable && StillMissing(listing)) return FolderEntry::kNoFolder;
        if (!looked) isFolder = StatFolder(key, st);
        if (isFolder != listing.readable || (isFolder && (!Unchanged(listing, st) || listing.recent))) {
            Read(cache, key, listing);
            found = Match(listing, name);
        }
    }
    if (found == nullptr) return listing.readable ? FolderEntry::kMissing : FolderEntry::kNoFolder;
    match = *found;
    return FolderEntry::kFound;
}

FolderListingCounts CountFolderListings() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    FolderListingCounts counts;
    counts.listings = cache.listings.size();
    counts.reads = cache.reads;
    return counts;
}

void ForgetFolderListings() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.listings.clear();
}

#endif

}  // namespace Kelm

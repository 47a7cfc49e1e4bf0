#include "engine/io/FolderIndex.h"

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

// Windows names ignore case already: every name is opened as given.
FolderLookup LookUpInFolder(const std::string&, const std::string&, std::string&) { return FolderLookup::kNotIndexed; }
void ForgetFolderIndexes() {}

#else

namespace {

std::string Lower(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return r;
}

// One folder's names, read when it is first visited and again when it has changed.
struct Listing {
    bool readable = false;  // a folder that opened
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified = {0, 0};
    // Folder times tick coarsely: a listing read within two seconds of the
    // folder's last change may miss a name added in the same tick.
    bool recent = false;
    // For a folder that did not open: the nearest folder above it that exists,
    // whose change is what can make it appear.
    std::string watched;
    struct stat watchedStat = {};
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> byLower;  // the first name in sorted order
};

// A search folder's listings by their folder below it ("" the folder itself, "a/b").
struct Index {
    std::unordered_map<std::string, Listing> listings;
};

std::mutex& IndexMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<std::string, Index>& Indexes() {
    static std::unordered_map<std::string, Index> indexes;
    return indexes;
}

std::string FolderPath(const std::string& root, const std::string& relative) {
    if (relative.empty()) return root.empty() ? std::string(".") : root;
    return root + relative;
}

bool Stat(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode); }

bool Same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool Unchanged(const Listing& listing, const struct stat& st) {
    return listing.device == st.st_dev && listing.inode == st.st_ino &&
           listing.modified.tv_sec == st.st_mtim.tv_sec && listing.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// A folder that did not open is still missing while the folder watched for it
// has not changed: answered with one stat of a folder that exists.
bool StillMissing(const Listing& listing) {
    struct stat st;
    if (listing.watched.empty() || !Stat(listing.watched, st) || !Same(st, listing.watchedStat)) return false;
    // A change in the same coarse tick keeps the time: a recent one proves nothing.
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec >= 2;
}

void Watch(const std::string& path, Listing& listing) {
    std::string above = path;
    while (!above.empty() && above.back() == '/') above.pop_back();
    for (;;) {
        const size_t slash = above.find_last_of('/');
        above = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : above.substr(0, slash);
        if (Stat(above, listing.watchedStat)) {
            listing.watched = above;
            return;
        }
        if (above == "." || above == "/") return;
    }
}

void Read(const std::string& path, Listing& listing) {
    listing = Listing();
    struct stat st;
    if (!Stat(path, st)) {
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
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    listing.recent = now.tv_sec - st.st_mtim.tv_sec < 2;
}

// The listing of a folder below the root, read on the first visit.
Listing& Visit(Index& index, const std::string& root, const std::string& relative) {
    auto found = index.listings.find(relative);
    if (found != index.listings.end()) return found->second;
    Listing& listing = index.listings[relative];
    Read(FolderPath(root, relative), listing);
    return listing;
}

// The entry of the listing for the name: exact first, then without case.
const std::string* Match(const Listing& listing, const std::string& name) {
    const auto exact = listing.names.find(name);
    if (exact != listing.names.end()) return &*exact;
    const auto folded = listing.byLower.find(Lower(name));
    return folded != listing.byLower.end() ? &folded->second : nullptr;
}

}  // namespace

FolderLookup LookUpInFolder(const std::string& folder, const std::string& name, std::string& real) {
    // The name's components: "\" or "/" between them, "." and empty ones dropped.
    std::vector<std::string> parts;
    if (name.empty() || name[0] == '/' || name[0] == '\\') return FolderLookup::kNotIndexed;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") return FolderLookup::kNotIndexed;
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty()) return FolderLookup::kNotIndexed;

    // The folder is a plain prefix of the names: only one that ends in a
    // separator names a folder the index can list.
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) return FolderLookup::kNotIndexed;
    std::string root(folder);
    std::replace(root.begin(), root.end(), '\\', '/');
    // Indexes are kept by absolute folder: a relative one means another folder
    // once the current folder is another (tests change it).
    if (root[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) == nullptr) return FolderLookup::kNotIndexed;
        root = std::string(here) + "/" + root;
    }

    std::lock_guard<std::mutex> lock(IndexMutex());
    Index& index = Indexes()[root];
    std::string relative;
    for (size_t i = 0; i < parts.size(); ++i) {
        Listing* listing = &Visit(index, root, relative);
        const std::string* match = listing->readable ? Match(*listing, parts[i]) : nullptr;
        if (match == nullptr) {
            if (!listing->readable && StillMissing(*listing)) return FolderLookup::kMissing;
            // A miss in a folder that changed since it was read (or too recently
            // to tell): read it again before answering.
            struct stat st;
            const bool isFolder = Stat(FolderPath(root, relative), st);
            if (isFolder != listing->readable || (isFolder && (!Unchanged(*listing, st) || listing->recent))) {
                Read(FolderPath(root, relative), *listing);
                match = listing->readable ? Match(*listing, parts[i]) : nullptr;
            }
            if (match == nullptr) return FolderLookup::kMissing;
        }
        relative += *match;
        if (i + 1 < parts.size()) relative += '/';
    }
    real = relative;
    return FolderLookup::kFound;
}

void ForgetFolderIndexes() {
    std::lock_guard<std::mutex> lock(IndexMutex());
    Indexes().clear();
}

#endif

}  // namespace Kelm

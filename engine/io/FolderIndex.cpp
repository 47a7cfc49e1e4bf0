#include "engine/io/FolderIndex.h"

#include <vector>

#ifndef _WIN32
#include <unistd.h>

#include <algorithm>

#include "engine/io/FolderListings.h"
#endif

namespace Kelm {

#ifdef _WIN32

// Windows names ignore case already: every name is opened as given.
FolderLookup LookUpInFolder(const std::string&, const std::string&, std::string&) { return FolderLookup::kNotIndexed; }
void ForgetFolderIndexes() {}

#else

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

    std::string relative;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string match;
        if (FindInFolder(root + relative, parts[i], match, FolderCheck::kOnMiss) != FolderEntry::kFound)
            return FolderLookup::kMissing;
        relative += match;
        if (i + 1 < parts.size()) relative += '/';
    }
    real = relative;
    return FolderLookup::kFound;
}

void ForgetFolderIndexes() { ForgetFolderListings(); }

#endif

}  // namespace Kelm

/*
 * Opens real files by names that may differ from the disk in separators and letter case. On
 * Windows the system does the case matching, so that half only turns slashes and converts names to
 * UTF-16. Elsewhere OpenRealFile tries a read under the exact name first and asks ResolveRealPath
 * for the real spelling only when that name is missing, while a write resolves first. Text reads
 * there are then copied into memory without carriage returns and served through a custom stream.
 */
#include "engine/io/RealFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/TextUtils.h"
#include "engine/io/FolderListings.h"

namespace Kelm {

#ifdef _WIN32
// Windows names ignore case already, and text reads drop the carriage return of
// each line break themselves; names are UTF-8 here and UTF-16 for the system.
namespace {

bool Exists(const std::string& path) { return ::GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Slashes(const std::string& path) {
    std::string r(path);
    std::replace(r.begin(), r.end(), '\\', '/');
    return r;
}

}  // namespace

std::string ResolveRealPath(const std::string& path, bool allowMissingLast) {
    const std::string p = Slashes(path);
    if (p.empty()) return std::string();
    if (Exists(p)) return p;
    if (!allowMissingLast) return std::string();
    const size_t slash = p.find_last_of('/');
    // The name is kept when its folder exists: "a/b/new.txt" needs "a/b". A name without a folder,
    // or directly under the root, is kept unchecked.
    return slash == std::string::npos || slash == 0 || Exists(p.substr(0, slash)) ? p : std::string();
}

FILE* OpenRealFile(const std::string& path, const std::string& mode) {
    if (path.empty() || mode.empty()) return nullptr;
    std::string cleanMode;
    for (char c : mode) {
        if (c != 't') cleanMode += c;
    }
    return ::_wfopen(Utf8ToWide(Slashes(path)).c_str(), Utf8ToWide(cleanMode).c_str());
}

#else

namespace {

// The entry of folder whose name equals name without regard to case; empty when none.
std::string FindNoCase(const std::string& folder, const std::string& name) {
    std::string match;
    // Every result but kFound counts as no match.
    return FindInFolder(folder, name, match, FolderCheck::kAlways) == FolderEntry::kFound ? match : std::string();
}

bool Exists(const std::string& path) {
    struct stat st;
    // Looks at the link itself, so a symbolic link whose target is missing still exists by this
    // test.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Slashes(const std::string& path) {
    std::string r(path);
    std::replace(r.begin(), r.end(), '\\', '/');
    return r;
}

// A read-only stream over a file's bytes with every carriage return removed.
struct TextCookie {
    std::vector<char> bytes;
    size_t position = 0;
};

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
    TextCookie* c = static_cast<TextCookie*>(cookie);
    // A seek may have gone past the end; without this test the unsigned subtraction below would
    // wrap.
    if (c->position >= c->bytes.size()) return 0;
    const size_t n = std::min(size, c->bytes.size() - c->position);
    std::memcpy(buffer, c->bytes.data() + c->position, n);
    c->position += n;
    return static_cast<ssize_t>(n);
}

// Follows the fopencookie contract: offset comes in relative to whence and goes out as the new
// absolute position. With 10 bytes held, SEEK_END and -4 give 6. Positions count the bytes left
// after the removal, not those on disk.
int TextSeek(void* cookie, off64_t* offset, int whence) {
    TextCookie* c = static_cast<TextCookie*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off64_t>(c->position);
    else if (whence == SEEK_END) base = static_cast<off64_t>(c->bytes.size());
    else if (whence != SEEK_SET) return -1;
    const off64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    c->position = static_cast<size_t>(target);
    *offset = target;
    return 0;
}

int TextClose(void* cookie) {
    delete static_cast<TextCookie*>(cookie);
    return 0;
}

// Takes over the given stream and closes it on every path, so the caller must use only the result.
FILE* WrapWithoutCarriageReturns(FILE* file) {
    TextCookie* cookie = new TextCookie;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            // Drops lone carriage returns too, not just those before a line feed.
            if (chunk[i] != '\r') cookie->bytes.push_back(chunk[i]);
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        delete cookie;
        return nullptr;
    }
    cookie_io_functions_t functions = {TextRead, nullptr, TextSeek, TextClose};
    FILE* wrapped = ::fopencookie(cookie, "r", functions);
    // TextClose never runs for a stream that was not made, so the cookie is freed here.
    if (!wrapped) delete cookie;
    return wrapped;
}

}  // namespace

std::string ResolveRealPath(const std::string& path, bool allowMissingLast) {
    const std::string p = Slashes(path);
    if (p.empty()) return std::string();
    if (Exists(p)) return p;

    // Walks the path from left to right, with resolved holding the part already found in its real
    // spelling. For "Data/menu.xml" with "data/Menu.xml" on disk it grows from empty to "data/"
    // and then "data/Menu.xml".
    std::string resolved = p[0] == '/' ? "/" : "";
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && p[i] == '/') ++i;
        if (i >= p.size()) break;
        size_t end = p.find('/', i);
        if (end == std::string::npos) end = p.size();
        const std::string component = p.substr(i, end - i);
        // Trailing slashes do not count: in "a/b/" the component "b" is the last.
        const bool last = p.find_first_not_of('/', end) == std::string::npos;
        i = end;

        std::string joined = resolved + component;
        // An exact match wins over names that differ in case, and "." and ".." are taken as they
        // are, without a search.
        if (component != "." && component != ".." && !Exists(joined)) {
            // A relative path starts with nothing resolved, so its first component is looked up in
            // the current folder.
            const std::string match = FindNoCase(resolved.empty() ? "." : resolved, component);
            if (!match.empty()) joined = resolved + match;
            else if (!(last && allowMissingLast)) return std::string();
        }
        resolved = joined;
        if (!last) resolved += '/';
    }
    return resolved;
}

FILE* OpenRealFile(const std::string& path, const std::string& mode) {
    if (path.empty() || mode.empty()) return nullptr;
    std::string cleanMode;
    for (char c : mode) {
        if (c != 't') cleanMode += c;
    }
    const bool reading = cleanMode[0] == 'r';
    // Update modes stay out because the wrapped stream has no write function.
    const bool textRead = reading && cleanMode.find('b') == std::string::npos && cleanMode.find('+') == std::string::npos;

    const std::string exact = Slashes(path);
    FILE* file = nullptr;
    if (reading) {
        file = std::fopen(exact.c_str(), cleanMode.c_str());
        // Only a missing name can be helped by another spelling; other failures, such as denied
        // access, stand.
        if (!file && (errno == ENOENT || errno == ENOTDIR)) {
            const std::string resolved = ResolveRealPath(exact);
            if (!resolved.empty() && resolved != exact) file = std::fopen(resolved.c_str(), cleanMode.c_str());
        }
    } else {
        // Writing goes to the file that a reader of the same name would find, so a
        // settings file written as "Settings.xml" replaces an existing "settings.xml".
        const std::string resolved = ResolveRealPath(exact, true);
        // An empty result means a folder on the way is missing; the open is then tried with the
        // name as given.
        file = std::fopen((resolved.empty() ? exact : resolved).c_str(), cleanMode.c_str());
    }
    if (file && textRead) file = WrapWithoutCarriageReturns(file);
    return file;
}

#endif

}  // namespace Kelm

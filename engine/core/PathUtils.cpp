/*
 * Takes path text apart, compares it and resolves one path against another. The functions with
 * narrow and wide twins are thin wrappers round one template, which keeps the twins alike.
 * PathsEqual and PathKey share IsSep and FoldCase, and their agreement rests on that.
 * MakeAbsoluteT consumes leading components of the relative path while editing a folder text,
 * GetRelativePath works the other way from a common prefix, and both let ChooseSeparator pick the
 * separator they write.
 */
#include "engine/core/PathUtils.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Kelm {

namespace {

template <typename Ch>
bool IsSep(Ch c) {
    return c == Ch('/') || c == Ch('\\');
}

template <typename S>
size_t LastSep(const S& path) {
    using Ch = typename S::value_type;
    // The closing 0 ends the list, because find_last_of takes it as a null-terminated string.
    const Ch seps[] = {Ch('/'), Ch('\\'), Ch(0)};
    return path.find_last_of(seps);
}

template <typename S>
S FileNameT(const S& path, bool withoutExtension) {
    const size_t sep = LastSep(path);
    const size_t start = sep == S::npos ? 0 : sep + 1;
    if (withoutExtension) {
        // The dot must lie past the last separator, so "a.b/c" keeps its name "c". A name that
        // starts with its only dot, such as ".cfg", comes back empty.
        const size_t dot = path.rfind(typename S::value_type('.'));
        if (dot != S::npos && (sep == S::npos || dot > sep)) return path.substr(start, dot - start);
    }
    return path.substr(start);
}

template <typename S>
S DirectoryT(const S& path, bool keepSeparator) {
    const size_t sep = LastSep(path);
    if (sep == S::npos) return S();
    return path.substr(0, keepSeparator ? sep + 1 : sep);
}

template <typename S>
S RemoveTrailingSeparatorT(const S& path) {
    // Takes off one separator at most: "a//" becomes "a/", and "/" becomes empty.
    if (!path.empty() && IsSep(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

template <typename Ch>
uint32_t FoldCase(Ch c) {
    // Going through the unsigned type keeps a char of 0x80 or above from being sign-extended. Only
    // A to Z are folded; other letters still differ by case.
    const uint32_t u = static_cast<uint32_t>(static_cast<typename std::make_unsigned<Ch>::type>(c));
    return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}

template <typename S>
bool HasDrive(const S& s) {
    return s.size() >= 2 && s[1] == typename S::value_type(':');
}

template <typename S>
typename S::value_type ChooseSeparator(const S& relative, const S& base) {
    using Ch = typename S::value_type;
    const bool baseBack = base.find(Ch('\\')) != S::npos;
    const bool baseSlash = base.find(Ch('/')) != S::npos;
    const bool relBack = relative.find(Ch('\\')) != S::npos;
    return (baseBack || (!baseSlash && relBack)) ? Ch('\\') : Ch('/');
}

template <typename S>
S MakeAbsoluteT(const S& relative, const S& base) {
    using Ch = typename S::value_type;
    // A path with its own drive comes back untouched, without the separator rewriting at the end.
    if (HasDrive(relative)) return relative;
    const Ch s = ChooseSeparator(relative, base);
    S drive;
    S folder = base;
    if (HasDrive(base)) {
        // The drive is set aside so that ".." cannot remove it: "..\..\x" on "C:\a" gives "C:\x".
        drive = base.substr(0, 2);
        folder = base.substr(2);
    }
    // The loop relies on a non-empty folder ending in a separator; without this, ".." would cut
    // the wrong text.
    if (!folder.empty() && !IsSep(folder.back())) folder += s;
    S rest = relative;
    // Stops at the first ordinary component, so "../c/d.txt" on "a/b" gives "a/c/d.txt", while a
    // ".." after a name stays in the text. It also stops once the folder is used up: "../../x" on
    // "a" leaves "../x".
    while (!folder.empty()) {
        size_t sep = 0;
        while (sep < rest.size() && !IsSep(rest[sep])) ++sep;
        if (sep == rest.size()) break;  // no further separator: the rest is a name
        const S component = rest.substr(0, sep);
        rest = rest.substr(sep + 1);
        if (component.size() == 2 && component[0] == Ch('.') && component[1] == Ch('.')) {
            // Drop the folder text's last name, unless that name is itself "..".
            size_t end = folder.size() - 1;  // folder ends with a separator
            size_t start = end;
            while (start > 0 && !IsSep(folder[start - 1])) --start;
            const S last = folder.substr(start, end - start);
            if (last.empty()) {
                continue;  // ".." at the root stays at the root
            } else if (last.size() == 2 && last[0] == Ch('.') && last[1] == Ch('.')) {
                // A folder ending in ".." has no name to cancel, so another level is added: "../"
                // becomes "../../".
                folder += Ch('.');
                folder += Ch('.');
                folder += s;
            } else {
                folder.erase(start);
            }
        } else if (component.empty()) {
            // An empty component, as from a leading separator, restarts at the root but keeps the
            // drive: "\x" on "C:\a" gives "C:\x".
            folder = S(1, s);
            break;
        } else if (component.size() == 1 && component[0] == Ch('.')) {
            continue;
        } else {
            folder += component;
            folder += s;
            break;
        }
    }
    S result = drive + folder + rest;
    for (Ch& c : result)
        if (IsSep(c)) c = s;
    return result;
}

}  // namespace

std::string GetFileName(const std::string& path, bool withoutExtension) { return FileNameT(path, withoutExtension); }
std::wstring GetFileNameWide(const std::wstring& path, bool withoutExtension) {
    return FileNameT(path, withoutExtension);
}

std::string GetDirectory(const std::string& path, bool keepSeparator) { return DirectoryT(path, keepSeparator); }
std::wstring GetDirectoryWide(const std::wstring& path, bool keepSeparator) { return DirectoryT(path, keepSeparator); }

std::string RemoveExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    // Leaves "..", "a.." and ".cfg" whole. The test for position 0 must come before the look at
    // the preceding character.
    if (dot == std::string::npos || dot == 0 || path[dot - 1] == '.') return path;
    return path.substr(0, dot);
}

std::string RemoveTrailingSeparator(const std::string& path) { return RemoveTrailingSeparatorT(path); }
std::wstring RemoveTrailingSeparatorWide(const std::wstring& path) { return RemoveTrailingSeparatorT(path); }

bool PathsEqual(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && IsSep(a[i])) ++i;
        while (j < b.size() && IsSep(b[j])) ++j;
        // Separators are skipped before this test, so a trailing one makes no difference. Both
        // texts must run out together.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (FoldCase(a[i]) != FoldCase(b[j])) return false;
        ++i, ++j;
    }
}

std::string PathKey(const std::string& path) {
    // Must drop and fold exactly as PathsEqual does, or equal paths would get different keys.
    std::string key;
    key.reserve(path.size());
    for (char c : path)
        if (!IsSep(c)) key += static_cast<char>(FoldCase(c));
    return key;
}

std::wstring MakeAbsolutePath(const std::wstring& relative, const std::wstring& base) {
    return MakeAbsoluteT(relative, base);
}

std::string MakeAbsolutePathNarrow(const std::string& relative, const std::string& base) {
    return MakeAbsoluteT(relative, base);
}

std::wstring GetRelativePath(const std::wstring& path, const std::wstring& base) {
    const size_t shorter = std::min(path.size(), base.size());
    size_t i = 0;
    while (i < shorter && FoldCase(path[i]) == FoldCase(base[i])) ++i;
    if (i == 0 || path.empty()) return std::wstring();
    // When path is a prefix of base, i is one past its end, hence the limit. The walk back to a
    // separator then discards a half-matched name, such as the "ba" shared by "a/bar" and "a/baz".
    size_t p = std::min(i, path.size() - 1);
    while (!IsSep(path[p])) {
        if (p == 0) return std::wstring();
        --p;
    }
    const wchar_t s = ChooseSeparator(path, base);
    std::wstring result = path.substr(p + 1);
    // Each run of separators in the rest of base adds one "..", so the base's last folder counts
    // only if a separator follows it. For "a/b/x.png" and "a/c/" the result is "./../b/x.png".
    for (size_t k = p + 1; k < base.size(); ++k) {
        if (IsSep(base[k]) && !IsSep(base[k - 1])) result = std::wstring(L"..") + s + result;
    }
    result = std::wstring(L".") + s + result;
    return result;
}

}  // namespace Kelm

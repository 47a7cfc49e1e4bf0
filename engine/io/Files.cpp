/*
 * Wraps the platform's folder and file calls behind wide-path functions, with one set of bodies
 * for Windows and one for POSIX systems, followed by code both share. The shared part builds on
 * those primitives: it makes paths absolute, creates folder chains and opens files through
 * OpenRealFile. The user data folder is the one piece of state kept here, guarded by a mutex and
 * empty until it is set. MakeUserDataFolder ties the rest together at start-up: it finds the base
 * folder, makes the chain, stores the result and then checks it.
 */
#include "engine/io/Files.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#endif
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>

#include "engine/io/RealFile.h"
#include "engine/core/PathUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

#ifndef _WIN32
std::string ToNative(const std::wstring& path) { return WideToUtf8(path); }
#endif

// A function-local static is built on first use, so the lock and the folder below are ready even
// for a call made during static initialization.
std::mutex& UserDataMutex() {
    static std::mutex m;
    return m;
}

std::wstring& UserDataFolderStore() {
    static std::wstring folder;
    return folder;
}

#ifndef _WIN32
// Absolute values only: a relative XDG value must be ignored.
bool AbsoluteEnv(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    // Unset, empty and relative values all fail this test, and out then keeps what it held.
    if (!v || v[0] != '/') return false;
    out = v;
    return true;
}
#endif

}  // namespace

std::wstring GetWorkingDirectory() {
    // With an error code the library reports failure here instead of throwing, and the caller gets
    // an empty string.
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
#ifdef _WIN32
    return ec ? std::wstring() : p.wstring();
#else
    return ec ? std::wstring() : Utf8ToWide(p.string());
#endif
}

#ifdef _WIN32
// Windows forms: wide strings are UTF-16 already, so names go to the wide calls.
bool ChangeDirectory(const std::wstring& path) { return ::_wchdir(path.c_str()) == 0; }

bool MakeDirectory(const std::wstring& path) {
    if (path.empty()) return false;
    return ::_wmkdir(path.c_str()) == 0;
}

bool RemoveFile(const std::wstring& path) { return ::_wunlink(path.c_str()) == 0; }

bool FileExistsWide(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int64_t OpenFileSize(FILE* file, bool* isFolder) {
    if (isFolder) *isFolder = false;
    if (!file) return -1;
    struct _stat64 st;
    if (::_fstat64(::_fileno(file), &st) != 0) return -1;
    if (isFolder) *isFolder = (st.st_mode & _S_IFDIR) != 0;
    return (st.st_mode & _S_IFREG) ? static_cast<int64_t>(st.st_size) : -1;
}

bool PathExistsWide(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolderWide(const std::wstring& path) {
    struct _stat64 st;
    return ::_wstat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR) != 0;
}

PathKind GetPathKindWide(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNothing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder : PathKind::kFile;
}

int MissingFolderCause(const std::wstring&, std::wstring& where) {
    where.clear();
    return ENOENT;
}

std::wstring GetExecutableFilePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        // A result equal to the buffer size means the path was cut off, so only a smaller one is
        // accepted. Otherwise the buffer doubles, from 260 to 520 characters and so on, and the
        // call is repeated.
        if (n < buffer.size()) return buffer.substr(0, n);
        buffer.resize(buffer.size() * 2);
    }
}

#else
bool ChangeDirectory(const std::wstring& path) { return ::chdir(ToNative(path).c_str()) == 0; }

bool MakeDirectory(const std::wstring& path) {
    if (path.empty()) return false;
    return ::mkdir(ToNative(path).c_str(), 0700) == 0;
}

bool RemoveFile(const std::wstring& path) { return ::unlink(ToNative(path).c_str()) == 0; }

bool FileExistsWide(const std::wstring& path) {
    struct stat st;
    return ::stat(ToNative(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t OpenFileSize(FILE* file, bool* isFolder) {
    if (isFolder) *isFolder = false;
    if (!file) return -1;
    if (::fileno(file) < 0) {
        // A text read holds its file in memory without a descriptor: measure it.
        const off_t here = ::ftello(file);
        // The size is the position at the end of the stream. The starting position was saved first
        // and is restored afterwards, so a reader halfway through its file carries on where it
        // was.
        if (here < 0 || ::fseeko(file, 0, SEEK_END) != 0) return -1;
        const off_t size = ::ftello(file);
        ::fseeko(file, here, SEEK_SET);
        return size;
    }
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0) return -1;
    if (isFolder) *isFolder = S_ISDIR(st.st_mode);
    return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
}

bool PathExistsWide(const std::wstring& path) {
    struct stat st;
    // lstat looks at the link itself, so a link whose target is gone still counts as present; stat
    // would report nothing there.
    return ::lstat(ToNative(path).c_str(), &st) == 0;
}

bool IsFolderWide(const std::wstring& path) {
    struct stat st;
    return ::stat(ToNative(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

PathKind GetPathKindWide(const std::wstring& path) {
    const std::string native = ToNative(path);
    struct stat st;
    // stat follows links and so fails alike for an absent name and a broken link. The second look
    // with lstat separates the two.
    if (::stat(native.c_str(), &st) != 0)
        return ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? PathKind::kDanglingLink : PathKind::kNothing;
    if (S_ISREG(st.st_mode)) return PathKind::kFile;
    return S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kOther;
}

int MissingFolderCause(const std::wstring& folder, std::wstring& where) {
    where.clear();
    // Climbs one folder at a time until something exists. For "/a/b/c" with only "/a" present,
    // "/a/b" fails with ENOENT, then "/a" answers and becomes where. Trailing slashes are dropped
    // first, or the first step would only strip the slash and test the folder itself.
    std::string path = ToNative(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    for (;;) {
        const size_t slash = path.rfind('/');
        // A relative path with no slash left has no parent to test, so where stays empty.
        if (slash == std::string::npos) return ENOENT;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            // Missing too, or a file further up: look higher.
            if ((errno == ENOENT || errno == ENOTDIR) && path != "/") continue;
            where = Utf8ToWide(path);
            return errno;
        }
        where = Utf8ToWide(path);
        // Something that is not a folder stands on the path, and where already names it.
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        // What making a folder in it would meet: no write or search right, or a
        // read-only file system.
        return ::access(path.c_str(), W_OK | X_OK) == 0 ? ENOENT : errno;
    }
}

std::wstring GetExecutableFilePath() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : Utf8ToWide(p.string());
}

#endif

std::wstring GetFullPath(const std::wstring& path) { return MakeAbsolutePath(path, GetWorkingDirectory()); }

void MakeDirectories(const std::wstring& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        // Makes each prefix before a separator, parents first, since a folder can only be made
        // inside an existing one. "/a/b" makes "/a" here and "/a/b" after the loop; i > 0 skips
        // the root's empty prefix.
        if ((path[i] == L'/' || path[i] == L'\\') && i > 0) MakeDirectory(path.substr(0, i));
    }
    MakeDirectory(path);
}

std::wstring GetExecutableName() { return GetFileNameWide(GetExecutableFilePath(), true); }

std::wstring GetExecutableFolder() { return GetDirectoryWide(GetExecutableFilePath(), false); }

std::wstring getAppDataFolder() {
#ifdef _WIN32
    const wchar_t* folder = ::_wgetenv(L"APPDATA");
    return folder && *folder ? RemoveTrailingSeparatorWide(folder) : std::wstring();
#else
    std::string folder;
    if (AbsoluteEnv("XDG_DATA_HOME", folder)) return RemoveTrailingSeparatorWide(Utf8ToWide(folder));
    if (AbsoluteEnv("HOME", folder)) return RemoveTrailingSeparatorWide(Utf8ToWide(folder)) + L"/.local/share";
    return std::wstring();
#endif
}

FILE* FOpenWide(const std::wstring& path, const std::wstring& mode) {
    if (path.empty()) return nullptr;
    // The path is made absolute while still wide, whereas FOpen hands its bytes on unchanged.
    return OpenRealFile(WideToUtf8(GetFullPath(path)), NarrowString(mode));
}

FILE* FOpen(const std::string& path, const std::string& mode) {
    if (path.empty()) return nullptr;
    return OpenRealFile(path, mode);
}

void SetUserDataFolder(const std::wstring& path) {
    std::wstring stored = path;
    if (!stored.empty() && stored.back() != L'/' && stored.back() != L'\\') {
        // A path written purely with backslashes gets a backslash, so "C:\x" becomes "C:\x\"; a
        // path with any slash, or with no separator at all, gets "/".
        const bool backslashes = stored.find(L'\\') != std::wstring::npos && stored.find(L'/') == std::wstring::npos;
        stored += backslashes ? L'\\' : L'/';
    }
    // The text is prepared before the lock is taken, so the lock covers just the assignment.
    std::lock_guard<std::mutex> lock(UserDataMutex());
    UserDataFolderStore() = stored;
}

std::wstring GetUserDataFolder() {
    std::lock_guard<std::mutex> lock(UserDataMutex());
    // Returns a copy made under the lock, so a later SetUserDataFolder cannot change the string a
    // caller holds.
    return UserDataFolderStore();
}

bool MakeUserDataFolder(const std::string& company, const std::string& product) {
    const std::wstring base = getAppDataFolder();
    if (base.empty()) {
        std::cerr << "Files: no application-data folder (neither XDG_DATA_HOME nor HOME is an absolute path); "
                     "running without a user data folder, nothing will be saved\n";
        // Clears any folder stored earlier, so that saves do not go to an old place.
        SetUserDataFolder(std::wstring());
        return false;
    }
    const std::wstring path = base + L"/" + WidenString(company) + L"/" + WidenString(product);
    MakeDirectories(path);
    SetUserDataFolder(path + L"/");
    // MakeDirectories reports nothing, and making a folder that already exists counts as a failure
    // there, so success is judged by whether the folder now stands.
    if (IsFolderWide(path)) return true;
    // Every save will fail; the reason is where the folder could not be made,
    // not that it is missing.
    std::wstring where;
    // The cause is found by probing again, because errno from the failed attempt may have been
    // overwritten since. Where is left empty when no place is known, and the message then omits
    // it.
    const int cause = MissingFolderCause(path, where);
    std::cerr << "Files: the user data folder \"" << WideToUtf8(path) << "\" cannot be made: "
              << (where.empty() ? std::string() : "\"" + WideToUtf8(where) + "\": ") << std::strerror(cause)
              << "; nothing will be saved\n";
    return false;
}

}  // namespace Kelm

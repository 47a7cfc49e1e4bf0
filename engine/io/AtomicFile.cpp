#include "engine/io/AtomicFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <random>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/TextUtils.h"
#include "engine/io/Files.h"

namespace Kelm {

namespace {

// The line's end when the temporary file cannot be made, and the error that
// counts: for a folder that is missing, what stands in the way of making it
// (a read-only parent), not that it is missing.
std::string CannotCreateReason(const std::string& folder, int& error) {
    if (error != ENOENT) return std::strerror(error);
    std::wstring where;
    const int cause = MissingFolderCause(Utf8ToWide(folder), where);
    if (cause == ENOENT) return "its folder \"" + folder + "\" is missing";
    error = cause;
    return "its folder \"" + folder + "\" is missing and cannot be made: \"" + WideToUtf8(where) +
           "\": " + std::strerror(cause);
}

#ifndef _WIN32
int SyncFd(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// 0, or the errno of the failure. Some file systems cannot fsync a folder and say
// so with EINVAL; that is no failure of ours.
int SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = SyncFd(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}
#endif

// The writer's temporary name for a file: hidden, in the same folder, ending in
// six characters that mkostemp picks.
const char* const kTempInfix = ".tmp-";
const size_t kTempRandomLength = 6;

std::string TempPrefixFor(const std::string& fileName) { return "." + fileName + kTempInfix; }

bool IsTempNameFor(const std::string& name, const std::string& fileName) {
    const std::string prefix = TempPrefixFor(fileName);
    if (name.size() != prefix.size() + kTempRandomLength || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// A save that keeps failing (a folder the player cannot write) is said once
// per file: each save of the run would repeat it. A save of the file that works
// opens its next failure to be said again.
std::mutex gToldMutex;
std::set<std::string>& ToldFailures() {
    static std::set<std::string> told;
    return told;
}

void TellFailure(const std::string& target, const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(gToldMutex);
        if (!ToldFailures().insert(target).second) return;
    }
    std::cerr << line << "\n";
}

void ForgetFailure(const std::string& target) {
    std::lock_guard<std::mutex> lock(gToldMutex);
    ToldFailures().erase(target);
}

}  // namespace

#ifdef _WIN32
// Windows forms: UTF-16 names, the data flushed with _commit and the temporary
// file moved over the target with MoveFileExW, which replaces it and writes the
// move through before it returns.
namespace {

bool IsDriveOrRootSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsoluteWindowsPath(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && IsDriveOrRootSeparator(path[2])) return true;
    return !path.empty() && IsDriveOrRootSeparator(path[0]);
}

std::string RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string suffix;
    for (size_t i = 0; i < kTempRandomLength; ++i) suffix += kChars[pick(generator)];
    return suffix;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::wstring& path) {
    mTarget = WideToUtf8(path);
    const size_t slash = mTarget.find_last_of("/\\");
    if (!IsAbsoluteWindowsPath(mTarget) || slash == std::string::npos || slash + 1 == mTarget.size()) {
        std::cerr << "AtomicFile: refusing to write \"" << mTarget << "\": not an absolute file path\n";
        mError = EINVAL;
        return;
    }
    mFolder = mTarget.substr(0, slash + 1);
    const std::string prefix = mFolder + TempPrefixFor(mTarget.substr(slash + 1));
    for (int attempt = 0; attempt < 100 && mFd < 0; ++attempt) {
        const std::string candidate = prefix + RandomSuffix();
        mFd = ::_wopen(Utf8ToWide(candidate).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                       _S_IREAD | _S_IWRITE);
        if (mFd >= 0) mTempPath = candidate;
        else if (errno != EEXIST) break;
    }
    if (mFd < 0) {
        mError = errno;
        TellFailure(mTarget, "AtomicFile: cannot create a temporary file beside \"" + mTarget +
                                 "\": " + CannotCreateReason(mFolder, mError));
    }
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (mFd >= 0) {
        ::_close(mFd);
        mFd = -1;
    }
    if (!mTempPath.empty()) {
        ::_wunlink(Utf8ToWide(mTempPath).c_str());
        mTempPath.clear();
    }
}

bool AtomicFileWriter::Fail(const char* what) {
    mError = errno;
    TellFailure(mTarget, std::string("AtomicFile: ") + what + " \"" + mTarget + "\" failed: " + std::strerror(mError));
    Discard();
    return false;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (mFd < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int n = ::_write(mFd, p, chunk);
        if (n < 0) return Fail("writing");
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (mFd < 0) return false;
    if (::_commit(mFd) != 0) return Fail("flushing");
    const int rc = ::_close(mFd);
    mFd = -1;
    if (rc != 0) return Fail("closing");
    if (!::MoveFileExW(Utf8ToWide(mTempPath).c_str(), Utf8ToWide(mTarget).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        TellFailure(mTarget, "AtomicFile: replacing \"" + mTarget + "\" failed: error " + std::to_string(::GetLastError()));
        mError = EIO;
        Discard();
        return false;
    }
    mTempPath.clear();
    ForgetFailure(mTarget);
    return true;
}

#else
AtomicFileWriter::AtomicFileWriter(const std::wstring& path) {
    mTarget = WideToUtf8(path);
    const size_t slash = mTarget.rfind('/');
    if (mTarget.empty() || mTarget[0] != '/' || slash == std::string::npos || slash + 1 == mTarget.size()) {
        std::cerr << "AtomicFile: refusing to write \"" << mTarget << "\": not an absolute file path\n";
        mError = EINVAL;
        return;
    }
    mFolder = slash == 0 ? std::string("/") : mTarget.substr(0, slash);
    // A hidden name in the same folder; mkostemp makes it 0600 and unique.
    std::string pattern = mTarget.substr(0, slash + 1) + TempPrefixFor(mTarget.substr(slash + 1)) +
                          std::string(kTempRandomLength, 'X');
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    mFd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (mFd < 0) {
        mError = errno;
        TellFailure(mTarget, "AtomicFile: cannot create a temporary file beside \"" + mTarget +
                                 "\": " + CannotCreateReason(mFolder, mError));
        return;
    }
    mTempPath = buffer.data();
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
    if (!mTempPath.empty()) {
        ::unlink(mTempPath.c_str());
        mTempPath.clear();
    }
}

bool AtomicFileWriter::Fail(const char* what) {
    mError = errno;
    TellFailure(mTarget, std::string("AtomicFile: ") + what + " \"" + mTarget + "\" failed: " + std::strerror(mError));
    Discard();
    return false;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (mFd < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(mFd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("writing");
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (mFd < 0) return false;
    if (SyncFd(mFd) != 0) return Fail("flushing");
    // A failed close can report a delayed write error (NFS, quota). It is never
    // retried: on Linux the descriptor is gone either way.
    const int rc = ::close(mFd);
    mFd = -1;
    if (rc != 0) return Fail("closing");
    if (::rename(mTempPath.c_str(), mTarget.c_str()) != 0) return Fail("renaming over");
    mTempPath.clear();
    // The new file is in place; without the folder sync the rename may still be
    // lost in a power cut, so the caller hears about it.
    if (const int error = SyncFolder(mFolder)) {
        TellFailure(mTarget, "AtomicFile: syncing the folder of \"" + mTarget + "\" failed: " + std::strerror(error));
        mError = error;
        return false;
    }
    ForgetFailure(mTarget);
    return true;
}

#endif

bool WriteFileAtomically(const std::wstring& path, const std::string& bytes, int* error) {
    AtomicFileWriter out(path);
    const bool written = out.Write(bytes.data(), bytes.size()) && out.Commit();
    if (error) *error = written ? 0 : out.GetError();
    return written;
}

#ifdef _WIN32
std::vector<std::string> RemoveStaleTemporaryFilesOf(const std::wstring& folder,
                                                     const std::vector<std::string>& fileNames) {
    const int kStaleSeconds = 60;
    std::vector<std::string> removed;
    if (folder.empty()) return removed;
    const time_t now = ::time(nullptr);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder), ec)) {
        const std::string name = WideToUtf8(entry.path().filename().wstring());
        bool ours = false;
        for (const std::string& fileName : fileNames) ours = ours || IsTempNameFor(name, fileName);
        struct _stat64 st;
        const std::wstring path = entry.path().wstring();
        if (!ours || ::_wstat64(path.c_str(), &st) != 0 || (st.st_mode & _S_IFREG) == 0) continue;
        if (now - st.st_mtime < kStaleSeconds) continue;
        if (::_wunlink(path.c_str()) == 0) removed.push_back(WideToUtf8(path));
    }
    return removed;
}

#else
std::vector<std::string> RemoveStaleTemporaryFilesOf(const std::wstring& folder,
                                                     const std::vector<std::string>& fileNames) {
    const int kStaleSeconds = 60;
    std::vector<std::string> removed;
    std::string base = WideToUtf8(folder);
    if (base.empty()) return removed;
    if (base.back() != '/') base += '/';
    DIR* dir = ::opendir(base.c_str());
    if (!dir) return removed;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        bool ours = false;
        for (const std::string& fileName : fileNames) ours = ours || IsTempNameFor(name, fileName);
        struct stat st;
        const std::string path = base + name;
        if (!ours || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < kStaleSeconds) continue;
        if (::unlink(path.c_str()) == 0) removed.push_back(path);
    }
    ::closedir(dir);
    return removed;
}

#endif

}  // namespace Kelm

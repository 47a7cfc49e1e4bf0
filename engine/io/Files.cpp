#include "engine/io/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>

#include "engine/io/RealFile.h"
#include "engine/core/PathUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

std::string ToNative(const std::wstring& path) { return WideToUtf8(path); }

std::mutex& UserDataMutex() {
    static std::mutex m;
    return m;
}

std::wstring& UserDataFolderStore() {
    static std::wstring folder;
    return folder;
}

// Absolute values only: a relative XDG value must be ignored.
bool AbsoluteEnv(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    if (!v || v[0] != '/') return false;
    out = v;
    return true;
}

}  // namespace

std::wstring GetWorkingDirectory() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::wstring() : Utf8ToWide(p.string());
}

bool ChangeDirectory(const std::wstring& path) { return ::chdir(ToNative(path).c_str()) == 0; }

std::wstring GetFullPath(const std::wstring& path) { return MakeAbsolutePath(path, GetWorkingDirectory()); }

bool MakeDirectory(const std::wstring& path) {
    if (path.empty()) return false;
    return ::mkdir(ToNative(path).c_str(), 0700) == 0;
}

void MakeDirectories(const std::wstring& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        if ((path[i] == L'/' || path[i] == L'\\') && i > 0) MakeDirectory(path.substr(0, i));
    }
    MakeDirectory(path);
}

bool RemoveFile(const std::wstring& path) { return ::unlink(ToNative(path).c_str()) == 0; }

bool FileExistsWide(const std::wstring& path) {
    struct stat st;
    return ::stat(ToNative(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring GetExecutableFilePath() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : Utf8ToWide(p.string());
}

std::wstring GetExecutableName() { return GetFileNameWide(GetExecutableFilePath(), true); }

std::wstring GetExecutableFolder() { return GetDirectoryWide(GetExecutableFilePath(), false); }

std::wstring getAppDataFolder() {
    std::string folder;
    if (AbsoluteEnv("XDG_DATA_HOME", folder)) return RemoveTrailingSeparatorWide(Utf8ToWide(folder));
    if (AbsoluteEnv("HOME", folder)) return RemoveTrailingSeparatorWide(Utf8ToWide(folder)) + L"/.local/share";
    return std::wstring();
}

FILE* FOpenWide(const std::wstring& path, const std::wstring& mode) {
    if (path.empty()) return nullptr;
    return OpenRealFile(ToNative(GetFullPath(path)), NarrowString(mode));
}

FILE* FOpen(const std::string& path, const std::string& mode) {
    if (path.empty()) return nullptr;
    return OpenRealFile(path, mode);
}

void SetUserDataFolder(const std::wstring& path) {
    std::wstring stored = path;
    if (!stored.empty() && stored.back() != L'/' && stored.back() != L'\\') {
        const bool backslashes = stored.find(L'\\') != std::wstring::npos && stored.find(L'/') == std::wstring::npos;
        stored += backslashes ? L'\\' : L'/';
    }
    std::lock_guard<std::mutex> lock(UserDataMutex());
    UserDataFolderStore() = stored;
}

std::wstring GetUserDataFolder() {
    std::lock_guard<std::mutex> lock(UserDataMutex());
    return UserDataFolderStore();
}

bool MakeUserDataFolder(const std::string& company, const std::string& product) {
    const std::wstring base = getAppDataFolder();
    if (base.empty()) {
        std::cerr << "Files: no application-data folder (neither XDG_DATA_HOME nor HOME is an absolute path); "
                     "running without a user data folder, nothing will be saved\n";
        SetUserDataFolder(std::wstring());
        return false;
    }
    const std::wstring path = base + L"/" + WidenString(company) + L"/" + WidenString(product);
    MakeDirectories(path);
    SetUserDataFolder(path + L"/");
    return true;
}

}  // namespace Kelm

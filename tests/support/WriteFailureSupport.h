#pragma once
// Ways to make file writes fail in tests, also when the tests run as root (for
// whom folder permissions mean nothing).
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace Kelm {
namespace testing_support {

// A full disk: writes beyond the byte limit fail with EFBIG while this lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
        // Diagnostics written while the limit held (into a captured stderr file)
        // may have failed and left the streams failed for every later test.
        std::cerr.clear();
        std::cout.clear();
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

// Runs the write in a child process that cannot write into the folder: as
// "nobody" when the tests run as root (the folder is the root's, mode 0700), else
// with the folder made read-only. The child's exit code is 0 when the write
// reported failure, 1 when it reported success, 2 when it could not drop rights.
inline void ExpectWriteRefusedInUnwritableFolder(const std::filesystem::path& folder,
                                                 const std::function<bool()>& write) {
    namespace fs = std::filesystem;
    const bool root = geteuid() == 0;
    if (!root) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EXIT(
        {
            if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            _exit(write() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    if (!root) fs::permissions(folder, fs::perms::owner_all);
}

// While this lives, this thread can read the folder and its files but neither
// write nor rename anything in it ("Permission denied"), as a player meets a
// folder of another user: as root, whom modes do not stop, by checking files as
// "nobody" (the folder, its files and every folder from `top` down to it are
// opened to the group and others for reading); otherwise by making the folder
// read-only. As root only the calling thread is held, with the threads it
// starts meanwhile.
class UnwritableFolder {
public:
    UnwritableFolder(const std::filesystem::path& folder, const std::filesystem::path& top)
        : mFolder(folder), mRoot(geteuid() == 0) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!mRoot) {
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, ec);
            return;
        }
        // The group's too: the checks keep this thread's groups, root's among them.
        const fs::perms open =
            fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        for (fs::path p = folder; !p.empty() && p != p.root_path(); p = p.parent_path()) {
            fs::permissions(p, open, fs::perm_options::add, ec);
            if (p == top) break;
        }
        for (const auto& entry : fs::directory_iterator(folder, ec))
            fs::permissions(entry.path(), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add, ec);
        setfsuid(65534);
    }
    ~UnwritableFolder() {
        if (mRoot) setfsuid(0);
        else std::filesystem::permissions(mFolder, std::filesystem::perms::owner_all);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path mFolder;
    bool mRoot;
};

// Names in the folder that look like left-over temporary files.
inline std::vector<std::string> TempFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) found.push_back(name);
    }
    return found;
}

}  // namespace testing_support
}  // namespace Kelm

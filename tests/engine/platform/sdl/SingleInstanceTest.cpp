/*
 * Runs the guard against real files and sockets in a temporary folder that each test gets for
 * itself. One guard plays the running copy and a second one in the same process plays the
 * newcomer, which is turned away and sends datagrams that the first collects by polling. The other
 * tests cover release and leftovers, a folder that cannot be used, and the choice of the default
 * folder from the environment.
 */
#include "engine/platform/sdl/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/io/Files.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

// Socket paths must be short: the folder lives in /tmp, not in the build tree.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern must be a
        // writable array and is copied to folder only after the call.
        char pattern[] = "/tmp/kelm-guard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Sends one datagram of the test's choosing straight to the guard's socket, past
    // NotifyRunningInstance. The socket is named after the instance plus ".socket", so this works
    // only while a guard holds "NotifyTest" in the folder.
    void SendRaw(const std::string& payload) {
        const std::string path = folder + "/NotifyTest.socket";
        sockaddr_un address;
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        // The length is not checked: the path must stay shorter than sun_path. Here it takes 22 +
        // 18 = 40 characters, and the memset above supplies the ending zero.
        std::memcpy(address.sun_path, path.data(), path.size());
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
                  static_cast<ssize_t>(payload.size()));
        close(fd);
    }

    std::string folder;
};

TEST_F(SingleInstanceTest, SecondCopyHandsOverToTheFirst) {
    // Both guards live in one process, so the lock must also conflict there; one that belongs to
    // the whole process would let the second in.
    SingleInstanceGuard first, second;
    ASSERT_EQ(first.Acquire(folder, "NotifyTest"), SingleInstanceGuard::kFirstInstance);
    EXPECT_TRUE(first.IsHeld());
    struct stat info;
    ASSERT_EQ(stat((folder + "/NotifyTest").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_FALSE(first.TakeNotification());
    ASSERT_EQ(second.Acquire(folder, "NotifyTest"), SingleInstanceGuard::kAlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(second.NotifyRunningInstance());
    EXPECT_TRUE(second.NotifyRunningInstance());
    EXPECT_TRUE(first.TakeNotification());  // both datagrams taken at once
    EXPECT_FALSE(first.TakeNotification());

    SendRaw("something else");
    // The datagram did arrive, but its text is not the guard's own message and so does not count.
    EXPECT_FALSE(first.TakeNotification());
}

TEST_F(SingleInstanceTest, ReleaseLetsTheNextCopyRunAndLeftoversAreReplaced) {
    {
        SingleInstanceGuard first;
        ASSERT_EQ(first.Acquire(folder, "NotifyTest"), SingleInstanceGuard::kFirstInstance);
        // Checked while the guard still exists, so it is Release and not the destructor that
        // removes the socket file.
        first.Release();
        EXPECT_FALSE(fs::exists(folder + "/NotifyTest.socket"));
    }
    // A crashed run leaves its socket file behind.
    std::ofstream(folder + "/NotifyTest.socket") << "left over";
    SingleInstanceGuard next, late;
    // bind refuses a path that already exists, so Acquire has to clear the leftover first; the
    // notification taken at the end shows that the new socket works.
    ASSERT_EQ(next.Acquire(folder, "NotifyTest"), SingleInstanceGuard::kFirstInstance);
    ASSERT_EQ(late.Acquire(folder, "NotifyTest"), SingleInstanceGuard::kAlreadyRunning);
    EXPECT_TRUE(late.NotifyRunningInstance());
    EXPECT_TRUE(next.TakeNotification());
}

TEST_F(SingleInstanceTest, WithoutAUsableFolderTheGameRunsUnguarded) {
    SingleInstanceGuard guard;
    testing::internal::CaptureStderr();
    EXPECT_EQ(guard.Acquire("", "NotifyTest"), SingleInstanceGuard::kUnguarded);
    EXPECT_EQ(guard.Acquire(folder + "/missing", "NotifyTest"), SingleInstanceGuard::kUnguarded);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SingleInstance: "), std::string::npos);
    EXPECT_FALSE(guard.IsHeld());
}

TEST_F(SingleInstanceTest, FolderIsTheRuntimeFolderElseTheUserDataFolder) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // A copy, because the setenv calls below may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";
    SetUserDataFolder(L"/home/someone/.local/share/Velkor Strand/Morvane Tovin/");
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    EXPECT_EQ(SingleInstanceGuard::DefaultFolder(), folder);
    // A relative path is passed over, and the user data folder is used without its trailing slash.
    setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(SingleInstanceGuard::DefaultFolder(), "/home/someone/.local/share/Velkor Strand/Morvane Tovin");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceGuard::DefaultFolder(), "/home/someone/.local/share/Velkor Strand/Morvane Tovin");
    SetUserDataFolder(std::wstring());
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace Kelm

#pragma once
// A display of the test's own in front of an X server: clients connect to it and
// every byte passes through both ways, until the test cuts the clients' way in.
// From then on a client's next write to the connection fails with EPIPE
// (SIGPIPE where that is not ignored), while what the server sends still
// reaches it (a reply it waits for among them, which would otherwise hold it
// for ever) and it never reads an end: a write to a socket whose reader has
// gone, made on purpose rather than by the chance of a server's end landing
// between a client's look at its socket and its write.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xserver {

class XRelay {
public:
    // `serverDisplay`: ":N" of the server behind it.
    explicit XRelay(const std::string& serverDisplay) : mServerNumber(serverDisplay.substr(1)) {
        // Display numbers far above what servers pick; the abstract name is
        // taken atomically, so relays side by side never share one.
        for (int number = 700; number < 1000 && mListen < 0; ++number) {
            if (::access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) continue;
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address;
            const socklen_t length = AbstractAddress(std::to_string(number), address);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 8) == 0) {
                mListen = fd;
                mDisplay = ":" + std::to_string(number);
            } else {
                ::close(fd);
            }
        }
        if (mListen < 0 || ::pipe2(mWake, O_CLOEXEC) != 0) return;
        mThread = std::thread([this] { Relay(); });
    }
    ~XRelay() {
        mStop = true;
        if (mThread.joinable()) {
            const char byte = 0;
            (void)::write(mWake[1], &byte, 1);
            mThread.join();
        }
        for (const Link& link : mLinks) {
            ::close(link.client);
            ::close(link.server);
        }
        if (mListen >= 0) ::close(mListen);
        if (mWake[0] >= 0) ::close(mWake[0]);
        if (mWake[1] >= 0) ::close(mWake[1]);
    }
    XRelay(const XRelay&) = delete;
    XRelay& operator=(const XRelay&) = delete;

    // ":M" for the clients; empty when no display could be made.
    const std::string& Display() const { return mDisplay; }
    // Clients connected so far.
    int Connections() {
        std::lock_guard<std::mutex> lock(mLock);
        return static_cast<int>(mLinks.size());
    }
    // Every client's way in ends here: its side no longer reads (later
    // clients' too); the server's way out stays. The sockets stay open, so a
    // client sees no end of the connection when it reads.
    void Cut() {
        std::lock_guard<std::mutex> lock(mLock);
        mCut = true;
        for (const Link& link : mLinks) {
            ::shutdown(link.client, SHUT_RD);
            // What the client wrote before still reaches the server (the socket
            // keeps it readable): a request lost here would leave the client
            // waiting for its reply for ever.
            char buffer[65536];
            ssize_t n;
            while ((n = ::recv(link.client, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                for (ssize_t done = 0; done < n;) {
                    const ssize_t sent = ::send(link.server, buffer + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
                    if (sent <= 0 && errno != EINTR) break;
                    if (sent > 0) done += sent;
                }
        }
    }

private:
    static socklen_t AbstractAddress(const std::string& number, sockaddr_un& address) {
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + number;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    }
    // A connection to the server: its abstract name, else its socket file.
    int ConnectToServer() const {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address;
            socklen_t length = AbstractAddress(mServerNumber, address);
            if (attempt == 1) {
                std::memset(&address, 0, sizeof address);
                address.sun_family = AF_UNIX;
                const std::string path = "/tmp/.X11-unix/X" + mServerNumber;
                std::memcpy(address.sun_path, path.data(), path.size());
                length = sizeof address;
            }
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
            ::close(fd);
        }
        return -1;
    }
    // Everything readable on `from` goes to `to`; false when either side ended.
    static bool Pass(int from, int to) {
        char buffer[65536];
        const ssize_t n = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0) return errno == EINTR || errno == EAGAIN;
        if (n == 0) return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t sent = ::send(to, buffer + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            done += sent;
        }
        return true;
    }
    void Relay() {
        while (!mStop) {
            std::vector<pollfd> watch = {{mListen, POLLIN, 0}, {mWake[0], POLLIN, 0}};
            std::vector<size_t> polled;
            {
                std::lock_guard<std::mutex> lock(mLock);
                for (size_t i = 0; i < mLinks.size(); ++i) {
                    if (mLinks[i].ended) continue;
                    polled.push_back(i);
                    // A client cut off reads as ended at once: not watched.
                    watch.push_back({mCut ? -1 : mLinks[i].client, POLLIN, 0});
                    watch.push_back({mLinks[i].server, POLLIN, 0});
                }
            }
            if (::poll(watch.data(), watch.size(), 50) <= 0) continue;
            std::lock_guard<std::mutex> lock(mLock);
            if (watch[0].revents & POLLIN) {
                const int client = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = client >= 0 ? ConnectToServer() : -1;
                if (client >= 0 && server >= 0) {
                    if (mCut) ::shutdown(client, SHUT_RD);
                    mLinks.push_back({client, server, false});
                } else {
                    if (client >= 0) ::close(client);
                    if (server >= 0) ::close(server);
                }
            }
            for (size_t k = 0; k < polled.size(); ++k) {
                Link& link = mLinks[polled[k]];
                const short fromClient = watch[2 + 2 * k].revents, fromServer = watch[3 + 2 * k].revents;
                bool open = true;
                if (!mCut && (fromClient & (POLLIN | POLLHUP | POLLERR))) open = Pass(link.client, link.server);
                if (open && (fromServer & (POLLIN | POLLHUP | POLLERR))) open = Pass(link.server, link.client);
                // One side ended: the other hears of it as an end.
                if (!open) {
                    ::shutdown(link.client, SHUT_RDWR);
                    ::shutdown(link.server, SHUT_RDWR);
                    link.ended = true;
                }
            }
        }
    }

    struct Link {
        int client;
        int server;
        bool ended;
    };

    std::string mServerNumber;
    std::string mDisplay;
    int mListen = -1;
    int mWake[2] = {-1, -1};
    std::mutex mLock;
    std::vector<Link> mLinks;
    bool mCut = false;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace xserver

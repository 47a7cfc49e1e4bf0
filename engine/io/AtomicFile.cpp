#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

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

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::wstring& path) {
    mTarget = WideToUtf8(path);
    const size_t slash = mTarget.rfind('/');
    if (mTarget.empty() || mTarget[0] != '/' || slash == std::string::npos || slash + 1 == mTarget.size()) {
        std::cerr << "AtomicFile: refusing to write \"" << mTarget << "\": not an absolute file path\n";
        return;
    }
    mFolder = slash == 0 ? std::string("/") : mTarget.substr(0, slash);
    // A hidden name in the same folder; mkostemp makes it 0600 and unique.
    std::string pattern = mTarget.substr(0, slash + 1) + "." + mTarget.substr(slash + 1) + ".tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    mFd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (mFd < 0) {
        std::cerr << "AtomicFile: cannot create a temporary file beside \"" << mTarget
                  << "\": " << std::strerror(errno) << "\n";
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
    std::cerr << "AtomicFile: " << what << " \"" << mTarget << "\" failed: " << std::strerror(errno) << "\n";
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
        std::cerr << "AtomicFile: syncing the folder of \"" << mTarget << "\" failed: " << std::strerror(error)
                  << "\n";
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::wstring& path, const std::string& bytes) {
    AtomicFileWriter out(path);
    return out.Write(bytes.data(), bytes.size()) && out.Commit();
}

}  // namespace Kelm

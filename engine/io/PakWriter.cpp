/*
 * Packs a folder tree into one archive: first a directory of names, sizes and times, then the
 * bytes of each file end to end in the same order. CollectPakFolder makes the list and
 * WritePakArchive takes it, so the order of the list becomes the order of the archive. Because the
 * directory stands ahead of the data, all files are measured before anything is written, and the
 * sizes are checked again during the copy. Failures come back as false with a text in error.
 */
#include "engine/io/PakWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/io/FileTimes.h"
#include "engine/io/PakInterface.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Lowest byte first on any host: 70000 is 0x00011170 and goes out as 70 11 01 00.
void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Modification time as the directory stores it: 100 ns steps since 1601-01-01 UTC.
uint64_t FileTimeOf(const std::string& path) {
#ifdef _WIN32
    return GetRealFileTime(path);
#else
    struct stat st;
    // A file that cannot be examined gets the time 0; that alone does not stop the archive.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
#endif
}

// Takes its own copy of the bytes because the transform works in place. A short write gives false.
bool WriteScrambled(FILE* out, std::string bytes) {
    PakScramble(&bytes[0], bytes.size());
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

}  // namespace

bool CollectPakFolder(const std::string& folder, std::vector<PakSourceFile>& files, std::string& error) {
    files.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "'" + folder + "' is not a folder";
        return false;
    }
    fs::recursive_directory_iterator it(folder, ec), end;
    // An error from opening or advancing the iterator ends the loop and is reported after it;
    // files may then hold a part of the list.
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string relative = fs::relative(it->path(), folder, ec).generic_string();
        // Otherwise a file named "a\b" and a file "b" in the folder "a" would end up with the same
        // stored name.
        if (relative.find('\\') != std::string::npos) {
            error = "'" + relative + "': a stored name cannot hold a backslash, the archive's separator";
            return false;
        }
        PakSourceFile file;
        file.mName = relative;
        std::replace(file.mName.begin(), file.mName.end(), '/', '\\');
        file.mPath = it->path().string();
        files.push_back(file);
    }
    if (ec) {
        error = "cannot list '" + folder + "': " + ec.message();
        return false;
    }
    // Sorted after the separators are turned, so the order is that of the stored bytes: "aB" comes
    // before "a\b", though it would come after "a/b".
    std::sort(files.begin(), files.end(),
              [](const PakSourceFile& a, const PakSourceFile& b) { return a.mName < b.mName; });
    return true;
}

bool WritePakArchive(const std::string& archivePath, const std::vector<PakSourceFile>& files, std::string& error) {
    std::string directory;
    PutLe32(directory, kPakMagic);
    PutLe32(directory, kPakVersion);
    uint64_t dataSize = 0;
    std::vector<uint64_t> sizes;
    for (const PakSourceFile& f : files) {
        // The record keeps the length in one byte, which sets the upper limit.
        if (f.mName.empty() || f.mName.size() > 255) {
            error = "'" + f.mName + "': a stored name must be 1 to 255 bytes long";
            return false;
        }
        std::error_code ec;
        const uint64_t size = fs::file_size(f.mPath, ec);
        if (ec) {
            error = "cannot read '" + f.mPath + "': " + ec.message();
            return false;
        }
        sizes.push_back(size);
        dataSize += size;
        directory += '\0';  // flags: a record
        directory += static_cast<char>(f.mName.size());
        directory += f.mName;
        PutLe32(directory, static_cast<uint32_t>(size));
        const uint64_t time = FileTimeOf(f.mPath);
        PutLe32(directory, static_cast<uint32_t>(time));
        PutLe32(directory, static_cast<uint32_t>(time >> 32));
    }
    directory += static_cast<char>(0x80);  // the end of the directory
    // The sum is kept in 64 bits, so this also refuses a file whose size was cut to 32 bits in its
    // record above.
    if (directory.size() + dataSize > static_cast<uint64_t>(kPakMaxArchiveSize)) {
        error = "the archive would be larger than 2 GB, which the file layer cannot serve";
        return false;
    }

    const std::string temporary = archivePath + ".part";
    {
        // The enclosing block closes the archive before the rename below, since Windows may refuse
        // to rename an open file.
        FilePtr out(std::fopen(temporary.c_str(), "wb"));
        if (!out) {
            error = "cannot write '" + temporary + "'";
            return false;
        }
        bool ok = WriteScrambled(out.get(), directory);
        std::string chunk;
        for (size_t i = 0; ok && i < files.size(); ++i) {
            FilePtr in(std::fopen(files[i].mPath.c_str(), "rb"));
            if (!in) {
                error = "cannot read '" + files[i].mPath + "'";
                ok = false;
                break;
            }
            uint64_t copied = 0;
            chunk.resize(1 << 16);
            size_t n;
            // A file of 70000 bytes takes two rounds, 65536 and 4464 bytes; substr hands over only
            // the bytes just read, not the rest of the chunk.
            while (ok && (n = std::fread(&chunk[0], 1, chunk.size(), in.get())) > 0) {
                ok = WriteScrambled(out.get(), chunk.substr(0, n));
                copied += n;
            }
            // The directory stores sizes but no offsets, so a file that grew or shrank since it
            // was measured would shift the data of every file after it.
            if (ok && copied != sizes[i]) {
                error = "'" + files[i].mPath + "' changed while it was being stored";
                ok = false;
            }
        }
        // Brings out write errors that are still waiting in the stream's buffer before the archive
        // counts as complete.
        if (ok && std::fflush(out.get()) != 0) ok = false;
        if (!ok) {
            if (error.empty()) error = "cannot write '" + temporary + "'";
            out.reset();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, archivePath, ec);
    if (ec) {
        error = "cannot replace '" + archivePath + "': " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Kelm

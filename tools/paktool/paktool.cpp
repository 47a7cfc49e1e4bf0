// paktool: packs a folder into a ".pak" archive and lists an archive's directory.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"

namespace {

// Printed by both help paths: on stdout with status 0 when asked for, on stderr with status 64
// after a bad command line.
const char kHelp[] =
    "usage: paktool pack FOLDER ARCHIVE.pak   store every file under FOLDER\n"
    "       paktool list ARCHIVE.pak          print the archive's directory\n"
    "       paktool --help\n"
    "\n"
    "Stored names are the paths relative to FOLDER with \"\\\" separators, in byte\n"
    "order; the game finds them in any case and with either separator.\n"
    "\n"
    "Archive layout, after the byte transform; numbers are little-endian:\n"
    "  u32 magic 0xBAC04AC0, u32 version 0\n"
    "  per file: u8 flags 0x00, u8 name length, name, u32 size,\n"
    "            u64 modification time (100 ns steps since 1601-01-01 UTC)\n"
    "  u8 0x80 (end of the directory), then the files' bytes back to back.\n"
    "\n"
    "Byte transform: every byte of the archive, header and directory included, is\n"
    "stored XOR 0xF7, each byte on its own whatever its position. The transform is\n"
    "its own inverse; this tool and the game use the same function for it.\n"
    "\n"
    "Exit status: 0 done, 1 failed (a one-line reason on stderr), 64 bad usage.\n";

int Usage() {
    std::fputs(kHelp, stderr);
    return 64;
}

// Turns a count of 100 ns steps since 1601 into UTC text, dropping the fraction of a second.
// 11644473600 is the number of seconds from 1601 to 1970, so 116444736000000000 gives 0 and prints
// as "1970-01-01 00:00:00". A zero time prints as "-".
std::string TimeText(uint64_t fileTime) {
    if (fileTime == 0) return "-";
    // The cast to a signed type comes before the subtraction, so a time before 1970 turns negative
    // instead of wrapping.
    const std::time_t seconds = static_cast<std::time_t>(fileTime / 10000000ULL) - 11644473600LL;
    std::tm utc;
    char text[32];
    // When strftime returns 0 the buffer's contents are unspecified, so "-" is returned instead of
    // the buffer.
    if (!gmtime_r(&seconds, &utc) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc) == 0) return "-";
    return text;
}

int Pack(const std::string& folder, const std::string& archive) {
    std::vector<Kelm::PakSourceFile> files;
    std::string error;
    // The || stops at the first failure: no archive is written unless the folder was collected,
    // and one error string serves both steps.
    if (!Kelm::CollectPakFolder(folder, files, error) || !Kelm::WritePakArchive(archive, files, error)) {
        std::fprintf(stderr, "paktool: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu files\n", archive.c_str(), files.size());
    return 0;
}

int List(const std::string& archive) {
    std::vector<Kelm::PakDirectoryRecord> records;
    std::string error;
    if (!Kelm::ReadPakDirectory(archive, records, error)) {
        std::fprintf(stderr, "paktool: %s\n", error.c_str());
        return 1;
    }
    // Wider than one file's 32-bit size: two files of 3 GB already sum past 4294967295.
    unsigned long long total = 0;
    for (const Kelm::PakDirectoryRecord& r : records) {
        // Ten columns hold the largest 32-bit size, so the times and names stay aligned.
        std::printf("%10u  %s  %s\n", r.mSize, TimeText(r.mFileTime).c_str(), r.mName.c_str());
        total += r.mSize;
    }
    std::printf("%zu files, %llu bytes\n", records.size(), total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the argument counts, so help wins even when more arguments follow.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // argc includes the program's name; a command with too few or too many arguments falls through
    // to Usage.
    if (argc == 4 && std::strcmp(argv[1], "pack") == 0) return Pack(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
    return Usage();
}

#pragma once
// The file layer every data file is read through: files stored in packed archives
// (".pak") first, then real files under the plain name and under each search
// folder. Code calls the Pak* functions below; they forward to the process-wide
// layer.
//
// Archive format (every byte, header and directory included, passes through
// PakScramble; after it all numbers are little-endian):
//   u32 magic 0xBAC04AC0, u32 version 0,
//   records { u8 flags (bit 7 clear), u8 n, n name bytes ("\" separators),
//             u32 size, 8 bytes file time (read and ignored) },
//   u8 end (bit 7 set), then the stored files back to back in record order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Threads.h"

namespace Kelm {

const uint32_t kPakMagic = 0xBAC04AC0u;
const uint32_t kPakVersion = 0;
// The largest archive the layer serves: offsets and sizes inside it are ints.
const int64_t kPakMaxArchiveSize = 0x7FFFFFFF;

// The byte transform of archive contents: each byte XOR 0xF7, on its own and
// independent of its position. It is its own inverse, so writing and reading use
// this one function.
const unsigned char kPakScrambleKey = 0xF7;
void PakScramble(void* bytes, size_t count);

// Upper-cases, turns both separators into "\", collapses runs of them, skips a
// leading ".\" and an absolute prefix equal to the current folder, and steps back
// over "..": the key of the name table.
std::string NormalizePakPath(const std::string& name);

class PakArchive;

// One line of the name table.
struct PakEntry {
    PakArchive* mArchive = nullptr;  // not owned
    std::string mName;               // as stored in the directory
    int mStart = 0;                  // absolute offset of the first data byte
    int mSize = 0;
};

// A mounted archive: its file stays open as long as the layer.
class PakArchive {
public:
    FILE* mFile = nullptr;
    std::string mPath;
    int64_t mLength = 0;
};

// What the open functions return. A handle belongs to one thread at a time.
struct PakFileHandle {
    bool mInArchive = false;
    PakEntry mEntry;      // a copy of the table line, when in an archive
    int mPosition = 0;    // inside the entry
    FILE* mFile = nullptr;  // a real file
};

// One directory record as the archive stores it.
struct PakDirectoryRecord {
    std::string mName;
    uint32_t mSize = 0;
    uint64_t mFileTime = 0;
    int64_t mStart = 0;  // absolute offset of the first data byte
};

// Reads and checks the directory of the archive at the path (as AddPakFile does,
// without mounting it). False with a one-line reason in error and no records.
bool ReadPakDirectory(const std::string& archivePath, std::vector<PakDirectoryRecord>& records, std::string& error);

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;
    virtual PakFileHandle* OpenFile(const char* name, const char* mode) = 0;
    virtual int CloseFile(PakFileHandle* handle) = 0;
    virtual int Seek(PakFileHandle* handle, int offset, int origin) = 0;
    virtual int Tell(PakFileHandle* handle) = 0;
    virtual size_t Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) = 0;
    virtual int GetChar(PakFileHandle* handle) = 0;
    virtual int UngetChar(int character, PakFileHandle* handle) = 0;
    virtual char* GetLine(char* buffer, int n, PakFileHandle* handle) = 0;
    virtual int IsEof(PakFileHandle* handle) = 0;
    virtual bool FileExists(const char* name) = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    // Registers itself as the process's layer when none is registered yet.
    PakInterface();
    // Unregisters itself and closes its archives.
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Mounts an archive: its stored files are found under prefix + name. A missing
    // file returns false quietly; a broken one returns false with a line on stderr
    // and contributes nothing. A name stored again (by this or a later archive)
    // replaces the earlier entry.
    bool AddPakFile(const std::string& archivePath, const std::string& prefix);
    // Folders are plain prefixes ("data/Game/"); an empty one is ignored.
    bool AddSearchFolder(const std::string& folder);
    const std::vector<std::string>& GetSearchFolders() const { return mSearchFolders; }

    // Modes "r", "rb" and "rt" look in the archives first; every other mode goes
    // to real files. None when the name is found nowhere.
    PakFileHandle* OpenFile(const char* name, const char* mode) override;
    int CloseFile(PakFileHandle* handle) override;
    // Inside an archive, origin 2 counts the offset back from the end, and the
    // position is clamped to the entry. Returns 0 (fseek's result for real files).
    int Seek(PakFileHandle* handle, int offset, int origin) override;
    int Tell(PakFileHandle* handle) override;
    // Whole elements read.
    size_t Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) override;
    // Archive entries skip carriage returns; -1 at the end.
    int GetChar(PakFileHandle* handle) override;
    // Steps back one byte; the stored byte is read again, not the argument.
    int UngetChar(int character, PakFileHandle* handle) override;
    // fgets-like; carriage returns are dropped. None at the end of the entry.
    char* GetLine(char* buffer, int n, PakFileHandle* handle) override;
    int IsEof(PakFileHandle* handle) override;
    bool FileExists(const char* name) override;

private:
    FILE* OpenReal(const char* name, const char* mode);
    // Reads one raw byte of an entry (under the lock) and unscrambles it; -1 at the end.
    int ReadEntryByte(PakFileHandle* handle);

    CriticalSection mLock;
    std::list<PakArchive> mArchives;
    std::map<std::string, PakEntry> mTable;
    std::vector<std::string> mSearchFolders;
};

// The registered layer (null when none).
PakInterface* GetPakInterface();
// Replaces the registered layer (null unregisters); returns the earlier one. For
// tools and tests that need a layer of their own.
PakInterface* SetPakInterface(PakInterface* layer);

PakFileHandle* PakFOpen(const char* name, const char* mode);
// Names reach the file system as UTF-8.
PakFileHandle* PakFOpenWide(const wchar_t* name, const wchar_t* mode);
int PakFClose(PakFileHandle* handle);
int PakFSeek(PakFileHandle* handle, int offset, int origin);
int PakFTell(PakFileHandle* handle);
size_t PakFRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle);
int PakFEof(PakFileHandle* handle);
bool PakFileExists(const char* name);

}  // namespace Kelm

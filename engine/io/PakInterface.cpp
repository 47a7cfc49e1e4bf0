#include "engine/io/PakInterface.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>

#include "engine/io/Files.h"
#include "engine/io/FolderIndex.h"
#include "engine/io/FolderListings.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

// Sections: byte transform and names; directory reading; the layer; the
// process-wide layer and the Pak* functions.

namespace {
// Constant-initialised, so it is null before any static initialiser runs.
std::atomic<PakInterface*> gRegisteredPakInterface{nullptr};
}  // namespace

void PakScramble(void* bytes, size_t count) {
    // Eight bytes a step (a byte at a time held archive reads at several times a
    // plain read); the key is the same in every byte, so alignment does not matter.
    unsigned char* p = static_cast<unsigned char*>(bytes);
    const uint64_t key = 0x0101010101010101ull * kPakScrambleKey;
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        w[0] ^= key;
        w[1] ^= key;
        w[2] ^= key;
        w[3] ^= key;
        std::memcpy(p + i, w, sizeof w);
    }
    for (; i + 8 <= count; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        w ^= key;
        std::memcpy(p + i, &w, sizeof w);
    }
    for (; i < count; ++i) p[i] ^= kPakScrambleKey;
}

namespace {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }
inline char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// Length of the current-folder prefix (with its separator) that starts the name,
// compared without case and with either separator; 0 when it does not.
size_t CurrentFolderPrefix(const std::string& name) {
    const std::string folder = WideToUtf8(GetWorkingDirectory());
    if (folder.empty()) return 0;
    std::string prefix = folder;
    if (!IsSeparator(prefix.back())) prefix += '/';
    if (name.size() < prefix.size()) return 0;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char a = name[i], b = prefix[i];
        if (IsSeparator(a) && IsSeparator(b)) continue;
        if (UpperByte(a) != UpperByte(b)) return 0;
    }
    return prefix.size();
}

uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Reads the header and the directory from a source of unscrambled bytes that
// starts at the archive's first byte. Every stored file must lie inside the
// archive; starts are made absolute.
template <class Source>
bool ParseDirectory(Source& read, int64_t fileLength, const std::string& path,
                    std::vector<PakDirectoryRecord>& records, std::string& error) {
    records.clear();
    unsigned char header[8];
    if (read(header, 8) != 8) {
        error = "archive '" + path + "' is too short for its header";
        return false;
    }
    if (Le32(header) != kPakMagic) {
        error = "'" + path + "' is not an archive (wrong magic number)";
        return false;
    }
    if (Le32(header + 4) != kPakVersion) {
        error = FormatStringAnyLength("archive '%s' has version %u; only version 0 is read", path.c_str(),
                                      Le32(header + 4));
        return false;
    }
    int64_t position = 8;
    uint64_t total = 0;
    for (;;) {
        unsigned char flags;
        if (read(&flags, 1) != 1) break;  // the end of the file also ends the directory
        ++position;
        if (flags & 0x80) break;
        unsigned char length;
        PakDirectoryRecord record;
        unsigned char tail[12];
        bool complete = read(&length, 1) == 1;
        if (complete) {
            record.mName.resize(length);
            complete = read(length ? &record.mName[0] : nullptr, length) == length && read(tail, 12) == 12;
        }
        if (!complete) {
            error = FormatStringAnyLength("archive '%s': directory record %zu is cut off by the end of the file",
                                          path.c_str(), records.size() + 1);
            records.clear();
            return false;
        }
        position += 1 + length + 12;
        record.mSize = Le32(tail);
        record.mFileTime = static_cast<uint64_t>(Le32(tail + 4)) | (static_cast<uint64_t>(Le32(tail + 8)) << 32);
        record.mStart = static_cast<int64_t>(total);
        total += record.mSize;
        // position + total only grows, so the first record that overruns is named.
        if (static_cast<uint64_t>(position) + total > static_cast<uint64_t>(fileLength)) {
            error = FormatStringAnyLength(
                "archive '%s': directory does not fit the file: stored file '%s' (%u bytes) ends past its end",
                path.c_str(), record.mName.c_str(), record.mSize);
            records.clear();
            return false;
        }
        records.push_back(record);
    }
    if (static_cast<uint64_t>(position) + total > static_cast<uint64_t>(fileLength)) {
        error = FormatStringAnyLength("archive '%s': directory does not fit the file: the stored files run past its end",
                                      path.c_str());
        records.clear();
        return false;
    }
    for (PakDirectoryRecord& r : records) r.mStart += position;
    return true;
}

}  // namespace

std::string NormalizePakPath(const std::string& name) {
    size_t i = 0;
    if (name.size() >= 2 && name[0] == '.' && name[1] == '\\') {
        i = 2;
    } else if ((!name.empty() && name[0] == '/') || (name.size() >= 2 && name[1] == ':')) {
        i = CurrentFolderPrefix(name);
    }

    std::string out;
    out.reserve(name.size() - i);
    const size_t n = name.size();
    while (i < n) {
        const char c = name[i];
        if (IsSeparator(c)) {
            if (out.empty() || out.back() != '\\') out += '\\';
            ++i;
            continue;
        }
        const bool dotDot = c == '.' && i + 1 < n && name[i + 1] == '.' && (i + 2 == n || IsSeparator(name[i + 2]));
        if (dotDot && !out.empty() && out.back() == '\\') {
            // The component before: back to the previous separator, never before the
            // first character (a leading separator survives), never over a "..".
            size_t end = out.size() - 1;
            size_t begin = out.rfind('\\', end == 0 ? std::string::npos : end - 1);
            begin = (begin == std::string::npos) ? 0 : begin + 1;
            const std::string before = out.substr(begin, end - begin);
            if (end > 0 && before != "..") {
                out.erase(begin);
                i += 2;
                if (i < n && IsSeparator(name[i])) ++i;
                continue;
            }
            if (end == 0) {  // "\.." stays at the root
                i += 2;
                if (i < n && IsSeparator(name[i])) ++i;
                continue;
            }
        }
        out += UpperByte(c);
        ++i;
    }
    return out;
}

bool ReadPakDirectory(const std::string& archivePath, std::vector<PakDirectoryRecord>& records, std::string& error) {
    FILE* file = FOpen(archivePath, "rb");
    if (!file) {
        error = "cannot open archive '" + archivePath + "'";
        return false;
    }
    bool isFolder = false;
    const int64_t length = OpenFileSize(file, &isFolder);
    bool ok = length >= 0;
    if (!ok) error = "'" + archivePath + (isFolder ? "' is a folder, not an archive" : "' is no regular file");
    if (ok) {
        auto read = [file](void* buffer, size_t n) {
            const size_t got = std::fread(buffer, 1, n, file);
            PakScramble(buffer, got);
            return got;
        };
        ok = ParseDirectory(read, length, archivePath, records, error);
    }
    std::fclose(file);
    return ok;
}

// ---------------------------------------------------------------------------
// The layer

PakInterface::PakInterface() {
    PakInterface* none = nullptr;
    gRegisteredPakInterface.compare_exchange_strong(none, this);
}

PakInterface::~PakInterface() {
    PakInterface* self = this;
    gRegisteredPakInterface.compare_exchange_strong(self, nullptr);
    for (PakArchive& archive : mArchives) {
        if (archive.mFile) std::fclose(archive.mFile);
    }
}

bool PakInterface::AddPakFile(const std::string& archivePath, const std::string& prefix) {
    FILE* file = FOpen(archivePath, "rb");
    if (!file) return false;
    bool isFolder = false;
    const int64_t length = OpenFileSize(file, &isFolder);
    if (length < 0) {
        std::cerr << "PakInterface: '" << archivePath << "' cannot be served: "
                  << (isFolder ? "it is a folder, not an archive" : "it is no regular file") << "\n";
        std::fclose(file);
        return false;
    }
    mArchives.emplace_back();
    PakArchive& archive = mArchives.back();
    archive.mFile = file;
    archive.mPath = archivePath;
    archive.mLength = length;

    // The archive's own bytes, read through the layer like any stored file so that
    // header and directory are unscrambled by the same code.
    PakEntry self;
    self.mArchive = &archive;
    self.mName = archivePath;
    self.mStart = 0;
    self.mSize = length;
    PakFileHandle handle;
    handle.mInArchive = true;
    handle.mEntry = self;
    auto read = [this, &handle](void* buffer, size_t n) { return Read(buffer, 1, n, &handle); };

    std::vector<PakDirectoryRecord> records;
    std::string error;
    if (!ParseDirectory(read, length, archivePath, records, error)) {
        std::cerr << "PakInterface: " << error << "; the archive is not used\n";
        std::fclose(file);
        mArchives.pop_back();
        return false;
    }

    // Only a whole, checked directory enters the table, so a broken archive
    // never replaces entries of one mounted earlier.
    mTable[NormalizePakPath(archivePath)] = self;
    const std::string upperPrefix = ToUpper(prefix);
    for (const PakDirectoryRecord& r : records) {
        PakEntry& entry = mTable[upperPrefix + ToUpper(r.mName)];
        entry.mArchive = &archive;
        entry.mName = r.mName;
        entry.mStart = r.mStart;
        entry.mSize = r.mSize;
    }
    return true;
}

bool PakInterface::AddSearchFolder(const std::string& folder) {
    if (folder.empty()) return false;
    mSearchFolders.push_back(folder);
    return true;
}

namespace {

bool IsAbsoluteName(const char* name) {
#ifdef _WIN32
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
#endif
    return name[0] == '/' || name[0] == '\\';
}

// An absolute name is the one file it names: joined to a search folder it would
// name another file (on Windows such a join names none). A name tried and
// missed (other picture formats, alpha files: several for every picture) is
// answered by its folder's listing, where a failed open walks the whole path
// again, component by component, for a case twin. When the folder itself is
// not there as written, the opener's own walk decides.
FILE* OpenAbsolute(const char* name, const char* mode, bool reading) {
    if (reading) {
        std::string path(name);
        std::replace(path.begin(), path.end(), '\\', '/');
        const size_t slash = path.find_last_of('/');
        const std::string folder = path.substr(0, slash + 1), leaf = path.substr(slash + 1);
        std::string match;
        if (!leaf.empty() && leaf != "." && leaf != "..") {
            switch (FindInFolder(folder, leaf, match, FolderCheck::kOnMiss)) {
                case FolderEntry::kFound:
                    if (FILE* file = FOpen(folder + match, mode)) return file;
                    break;  // gone since the folder was read: the plain way
                case FolderEntry::kMissing:
                    return nullptr;
                case FolderEntry::kNoFolder:
                    break;
            }
        }
    }
    return FOpen(name, mode);
}

}  // namespace

FILE* PakInterface::OpenReal(const char* name, const char* mode) {
    // Reads ask the current folder's and each search folder's index instead of
    // trying the name in every folder: most data files live in one search folder
    // and most names tried (other image formats, alpha files) exist in none.
    const bool reading = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    if (IsAbsoluteName(name)) return OpenAbsolute(name, mode, reading);
    std::string here;
    const FolderLookup inCurrent = reading ? LookUpInFolder("./", name, here) : FolderLookup::kNotIndexed;
    if (inCurrent == FolderLookup::kFound) {
        if (FILE* file = FOpen(here, mode)) return file;
    }
    if (inCurrent != FolderLookup::kMissing) {
        if (FILE* file = FOpen(name, mode)) return file;
    }
    for (const std::string& folder : mSearchFolders) {
        std::string real;
        const FolderLookup found = reading ? LookUpInFolder(folder, name, real) : FolderLookup::kNotIndexed;
        if (found == FolderLookup::kMissing) continue;
        if (found == FolderLookup::kFound) {
            if (FILE* file = FOpen(folder + real, mode)) return file;
        }
        // Not answered by the index, or gone since it was read: the plain way.
        if (FILE* file = FOpen(folder + name, mode)) return file;
    }
    return nullptr;
}

PakFileHandle* PakInterface::OpenFile(const char* name, const char* mode) {
    if (!name || !mode || !*name) return nullptr;
    if (CompareNoCase(mode, "r") == 0 || CompareNoCase(mode, "rb") == 0 || CompareNoCase(mode, "rt") == 0) {
        const auto it = mTable.find(NormalizePakPath(name));
        if (it != mTable.end()) {
            PakFileHandle* handle = new PakFileHandle;
            handle->mInArchive = true;
            handle->mEntry = it->second;
            return handle;
        }
    }
    FILE* file = OpenReal(name, mode);
    if (!file) return nullptr;
    PakFileHandle* handle = new PakFileHandle;
    handle->mFile = file;
    return handle;
}

int PakInterface::CloseFile(PakFileHandle* handle) {
    if (!handle) return 0;
    if (handle->mFile) {
        ScopedLock lock(mLock);
        std::fclose(handle->mFile);
    }
    delete handle;
    return 0;
}

int PakInterface::Seek(PakFileHandle* handle, int64_t offset, int origin) {
    if (!handle) return -1;
    if (!handle->mInArchive) return fseeko(handle->mFile, static_cast<off_t>(offset), origin);
    const int64_t size = handle->mEntry.mSize;
    int64_t position = handle->mPosition;
    if (origin == 0) position = offset;
    else if (origin == 1) position += offset;
    else if (origin == 2) position = size - offset;
    if (std::min(position, size) < 1) position = 0;
    else if (position >= size) position = size;
    handle->mPosition = position;
    return 0;
}

int64_t PakInterface::Tell(PakFileHandle* handle) {
    if (!handle) return -1;
    if (!handle->mInArchive) return ftello(handle->mFile);
    return handle->mPosition;
}

size_t PakInterface::Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) {
    if (!handle || !buffer || elementSize == 0 || count == 0) return 0;
    if (!handle->mInArchive) return std::fread(buffer, elementSize, count, handle->mFile);
    const PakEntry& entry = handle->mEntry;
    const size_t left = static_cast<size_t>(entry.mSize - handle->mPosition);
    const size_t wanted = count > std::numeric_limits<size_t>::max() / elementSize ? left : elementSize * count;
    const size_t n = std::min(wanted, left);
    size_t got = 0;
    {
        ScopedLock lock(mLock);
        if (fseeko(entry.mArchive->mFile, static_cast<off_t>(entry.mStart + handle->mPosition), SEEK_SET) == 0)
            got = std::fread(buffer, 1, n, entry.mArchive->mFile);
    }
    PakScramble(buffer, got);
    handle->mPosition += static_cast<int64_t>(got);
    return got / elementSize;
}

int PakInterface::ReadEntryByte(PakFileHandle* handle) {
    const PakEntry& entry = handle->mEntry;
    if (handle->mPosition >= entry.mSize) return -1;
    int c;
    {
        ScopedLock lock(mLock);
        c = fseeko(entry.mArchive->mFile, static_cast<off_t>(entry.mStart + handle->mPosition), SEEK_SET) == 0
                ? std::fgetc(entry.mArchive->mFile)
                : EOF;
    }
    if (c == EOF) return -1;
    ++handle->mPosition;
    return (c ^ kPakScrambleKey) & 0xFF;
}

int PakInterface::GetChar(PakFileHandle* handle) {
    if (!handle) return -1;
    if (!handle->mInArchive) return std::fgetc(handle->mFile);
    for (;;) {
        const int c = ReadEntryByte(handle);
        if (c != '\r') return c;
    }
}

int PakInterface::UngetChar(int character, PakFileHandle* handle) {
    if (!handle) return -1;
    if (!handle->mInArchive) return std::ungetc(character, handle->mFile);
    if (handle->mPosition > 0) --handle->mPosition;
    return character;
}

char* PakInterface::GetLine(char* buffer, int n, PakFileHandle* handle) {
    if (!handle || !buffer || n < 1) return nullptr;
    if (!handle->mInArchive) return std::fgets(buffer, n, handle->mFile);
    int stored = 0;
    while (stored < n - 1) {
        const int c = ReadEntryByte(handle);
        if (c < 0) {
            if (stored == 0) return nullptr;
            break;
        }
        if (c == '\r') continue;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[stored] = '\0';
    return buffer;
}

int PakInterface::IsEof(PakFileHandle* handle) {
    if (!handle) return 1;
    if (!handle->mInArchive) return std::feof(handle->mFile);
    return handle->mPosition >= handle->mEntry.mSize ? 1 : 0;
}

bool PakInterface::FileExists(const char* name) {
    if (!name || !*name) return false;
    if (mTable.count(NormalizePakPath(name))) return true;
    FILE* file = OpenReal(name, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// ---------------------------------------------------------------------------
// The process-wide layer

namespace {
// Made before the entry function runs and never destroyed: a loader thread may
// still read through it while static destructors run at exit.
PakInterface* const gProcessPakInterface = new PakInterface();

PakFileHandle* WrapRealFile(FILE* file) {
    if (!file) return nullptr;
    PakFileHandle* handle = new PakFileHandle;
    handle->mFile = file;
    return handle;
}
}  // namespace

PakInterface* GetPakInterface() { return gRegisteredPakInterface.load(); }

PakInterface* SetPakInterface(PakInterface* layer) { return gRegisteredPakInterface.exchange(layer); }

PakFileHandle* PakFOpen(const char* name, const char* mode) {
    if (PakInterface* layer = GetPakInterface()) return layer->OpenFile(name, mode);
    return (name && mode) ? WrapRealFile(FOpen(name, mode)) : nullptr;
}

PakFileHandle* PakFOpenWide(const wchar_t* name, const wchar_t* mode) {
    if (!name || !mode) return nullptr;
    if (PakInterface* layer = GetPakInterface())
        return layer->OpenFile(WideToUtf8(name).c_str(), NarrowString(mode).c_str());
    return WrapRealFile(FOpenWide(name, mode));
}

int PakFClose(PakFileHandle* handle) {
    if (PakInterface* layer = GetPakInterface()) return layer->CloseFile(handle);
    if (!handle) return 0;
    const int r = handle->mFile ? std::fclose(handle->mFile) : 0;
    delete handle;
    return r;
}

int PakFSeek(PakFileHandle* handle, int64_t offset, int origin) {
    if (PakInterface* layer = GetPakInterface()) return layer->Seek(handle, offset, origin);
    return (handle && handle->mFile) ? fseeko(handle->mFile, static_cast<off_t>(offset), origin) : -1;
}

int64_t PakFTell(PakFileHandle* handle) {
    if (PakInterface* layer = GetPakInterface()) return layer->Tell(handle);
    return (handle && handle->mFile) ? static_cast<int64_t>(ftello(handle->mFile)) : -1;
}

int64_t PakFSize(PakFileHandle* handle, bool* isFolder) {
    if (isFolder) *isFolder = false;
    if (!handle) return -1;
    if (handle->mInArchive) return handle->mEntry.mSize;
    return OpenFileSize(handle->mFile, isFolder);
}

size_t PakFRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) {
    if (PakInterface* layer = GetPakInterface()) return layer->Read(buffer, elementSize, count, handle);
    return (handle && handle->mFile) ? std::fread(buffer, elementSize, count, handle->mFile) : 0;
}

int PakFEof(PakFileHandle* handle) {
    if (PakInterface* layer = GetPakInterface()) return layer->IsEof(handle);
    return (handle && handle->mFile) ? std::feof(handle->mFile) : 1;
}

bool PakFileExists(const char* name) {
    if (PakInterface* layer = GetPakInterface()) return layer->FileExists(name);
    return false;
}

}  // namespace Kelm

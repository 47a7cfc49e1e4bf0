#pragma once
// Crash-safe replacement of a file the player owns.
//
// The new content goes to a temporary file beside the target (same folder, so the
// rename cannot cross file systems), is flushed and fsync'ed, and is renamed over
// the target; the folder is fsync'ed so the rename itself survives a power cut.
// Until the rename the old file is untouched, and every failure removes the
// temporary file: readers see either the complete old or the complete new file.
#include <cstddef>
#include <string>
#include <vector>

namespace Kelm {

// Streams the new content of one file. Paths must be absolute: nothing is ever
// written relative to the current folder.
//
//     AtomicFileWriter out(path);
//     ok = out.Write(a, n) && out.Write(b, m) && out.Commit();
//
// Dropping the writer without a successful Commit discards everything written.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::wstring& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the temporary file could not be made (or after a failure).
    bool IsOpen() const { return mFd >= 0; }
    // Appends the bytes; false on any write error (the writer is then closed).
    bool Write(const void* data, size_t size);
    // Flushes, fsyncs and renames the temporary file over the target. False on
    // any failure, with the old file left as it was.
    bool Commit();
    // Throws away what was written; the target stays as it was.
    void Discard();

    // The errno of the failure (0 while none): for a missing folder, what stands
    // in the way of making it (see MissingFolderCause).
    int GetError() const { return mError; }

    // The temporary file while one is open (empty otherwise); tests use it.
    const std::string& GetTempPath() const { return mTempPath; }

private:
    bool Fail(const char* what);

    std::string mTarget;    // UTF-8 path of the file to replace
    std::string mFolder;    // UTF-8 path of its folder
    std::string mTempPath;  // UTF-8 path of the temporary file
    int mFd = -1;
    int mError = 0;
};

// Replaces the file at the absolute path with the bytes: true only when the new
// content is safely on disk under that name. On failure error, when given, gets
// the writer's GetError().
bool WriteFileAtomically(const std::wstring& path, const std::string& bytes, int* error = nullptr);

// Removes, in the folder, the temporary files that writers of the named files
// (names without folder) left when they were killed before renaming: regular
// files named as the writer names them, untouched for a minute (so a save that
// another process is making right now is left alone). Returns their paths.
std::vector<std::string> RemoveStaleTemporaryFilesOf(const std::wstring& folder,
                                                     const std::vector<std::string>& fileNames);

}  // namespace Kelm

#pragma once
// Folders, file opening and the per-user data folder. Wide paths are UTF-16 and
// reach the file system as UTF-8; narrow paths are taken as bytes.
//
// The current folder is set once at start-up (the executable's folder) and never
// changed afterwards; user-data files are opened by absolute path.
#include <cstdint>
#include <cstdio>
#include <string>

namespace Kelm {

std::wstring GetWorkingDirectory();
bool ChangeDirectory(const std::wstring& path);
// MakeAbsolutePath(path, GetWorkingDirectory()).
std::wstring GetFullPath(const std::wstring& path);

// Folders are made private to the user (mode 0700); existing ones are left as
// they are.
bool MakeDirectory(const std::wstring& path);
// Makes every folder along the path; failures (the folder exists) are ignored.
void MakeDirectories(const std::wstring& path);
bool RemoveFile(const std::wstring& path);
bool FileExistsWide(const std::wstring& path);
// True when anything stands at the path: a file, a folder, a link (even a
// broken one) or anything else a new file could not be written over.
bool PathExistsWide(const std::wstring& path);
// True when the path names a folder.
bool IsFolderWide(const std::wstring& path);
// What stands at the path, a link followed: nothing, a regular file, a folder,
// a link that leads nowhere, or anything else (a pipe, a socket, a device),
// which a reader must not open: opening a pipe waits until someone writes.
enum class PathKind { kNothing, kFile, kFolder, kDanglingLink, kOther };
PathKind GetPathKindWide(const std::wstring& path);
// The length of an open regular file, in 64 bits; -1 for anything else (a
// folder, a pipe) or when it cannot be asked. isFolder, when given, tells a
// folder apart, so that readers can say what is wrong.
int64_t OpenFileSize(FILE* file, bool* isFolder = nullptr);

// The executable's full path; its file name without extension, and its folder without a final
// separator (from /proc/self/exe).
std::wstring GetExecutableFilePath();
std::wstring GetExecutableName();
std::wstring GetExecutableFolder();

// $XDG_DATA_HOME, else $HOME/.local/share; a relative value counts as unset.
// Empty when neither gives a folder.
std::wstring getAppDataFolder();

// Relative paths resolve against the working folder. Both go through the one
// real-file opener (engine/io/RealFile.h): "\" or "/" separators, names
// matched without regard to case, carriage returns dropped in text reads. No file
// on any failure.
FILE* FOpenWide(const std::wstring& path, const std::wstring& mode);
FILE* FOpen(const std::string& path, const std::string& mode);

// Stores the folder, appending a separator when it has none; empty stays empty.
void SetUserDataFolder(const std::wstring& path);
std::wstring GetUserDataFolder();

// Builds the user data folder at start-up: application-data folder, company,
// product; made with mode 0700 and stored with SetUserDataFolder. Without an
// application-data folder it reports on stderr, leaves the user data folder empty
// (saves then fail cleanly) and returns false. A folder that cannot be made (a
// parent read-only, or a file in its place) is stored all the same, so that every
// save fails naming it, and reported in one stderr line with the cause; false.
bool MakeUserDataFolder(const std::string& company, const std::string& product);

// Why a folder that does not exist cannot be made: the error that making a folder
// in the nearest existing folder above it meets (EACCES, EROFS; ENOTDIR when a
// file stands on the path), with that folder (or file) in where. ENOENT when
// nothing stands in the way (where is the folder above), or on Windows.
int MissingFolderCause(const std::wstring& folder, std::wstring& where);

}  // namespace Kelm

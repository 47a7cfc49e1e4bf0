#pragma once
// Writing archives in the format the file layer reads (engine/io/PakInterface.h),
// with the same byte transform. Used by the paktool program and by tests.
#include <string>
#include <vector>

namespace Kelm {

struct PakSourceFile {
    std::string mName;  // stored name: relative, "\" separators, at most 255 bytes
    std::string mPath;  // the real file to store
};

// The regular files under the folder (recursively), ordered by stored name.
bool CollectPakFolder(const std::string& folder, std::vector<PakSourceFile>& files, std::string& error);

// Writes the archive with the files in the given order. The archive is written to
// a temporary file beside it and renamed over it only when complete, so a failed
// run leaves an older archive as it was.
bool WritePakArchive(const std::string& archivePath, const std::vector<PakSourceFile>& files, std::string& error);

}  // namespace Kelm

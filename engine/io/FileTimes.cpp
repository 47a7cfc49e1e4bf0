#include "engine/io/FileTimes.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/io/RealFile.h"

namespace Kelm {

uint64_t GetRealFileTime(const std::string& name) {
    FILE* file = OpenRealFile(name, "rb");
    if (!file) return 0;
    struct stat info;
    const bool known = fstat(fileno(file), &info) == 0;
    std::fclose(file);
    if (!known || info.st_mtim.tv_sec < 0) return 0;
    return (static_cast<uint64_t>(info.st_mtim.tv_sec) + kFileTimeUnixEpochSeconds) * 10000000ull +
           static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100u;
}

}  // namespace Kelm

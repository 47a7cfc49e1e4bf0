#include "engine/io/FileTimes.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/io/RealFile.h"

namespace Kelm {

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
    if (seconds < -static_cast<int64_t>(kFileTimeUnixEpochSeconds)) return 0;
    return static_cast<uint64_t>(seconds + static_cast<int64_t>(kFileTimeUnixEpochSeconds)) * 10000000ull +
           static_cast<uint64_t>(nanoseconds) / 100u;
}

uint64_t GetRealFileTime(const std::string& name) {
    FILE* file = OpenRealFile(name, "rb");
    if (!file) return 0;
    struct stat info;
    const bool known = fstat(fileno(file), &info) == 0;
    std::fclose(file);
    if (!known || info.st_mtim.tv_sec < 0) return 0;
    return FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
}

}  // namespace Kelm

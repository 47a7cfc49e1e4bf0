/*
 * Turns the last-write time of a real file into 100-nanosecond ticks since 1601. Windows already
 * supplies such ticks; elsewhere the Unix time goes through FileTimeFromUnix. Zero doubles as the
 * failure answer.
 */
#include "engine/io/FileTimes.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cstdio>

#include "engine/io/RealFile.h"

namespace Kelm {

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
    // Keeps the sum below from going negative before it is cast to unsigned.
    if (seconds < -static_cast<int64_t>(kFileTimeUnixEpochSeconds)) return 0;
    // Unix time 0 gives 11644473600 * 10000000 = 116444736000000000, and 250 nanoseconds add 2
    // ticks, the remainder being dropped.
    return static_cast<uint64_t>(seconds + static_cast<int64_t>(kFileTimeUnixEpochSeconds)) * 10000000ull +
           static_cast<uint64_t>(nanoseconds) / 100u;
}

uint64_t GetRealFileTime(const std::string& name) {
    FILE* file = OpenRealFile(name, "rb");
    if (!file) return 0;
#ifdef _WIN32
    // Windows keeps the FILETIME itself: 100 ns ticks since 1601.
    FILETIME written;
    const bool known =
        ::GetFileTime(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file))), nullptr, nullptr, &written) != 0;
    std::fclose(file);
    return known ? (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime : 0;
#else
    struct stat info;
    const bool known = fstat(fileno(file), &info) == 0;
    std::fclose(file);
    if (!known || info.st_mtim.tv_sec < 0) return 0;
    return FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
#endif
}

}  // namespace Kelm

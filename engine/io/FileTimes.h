#pragma once
// File times in the form data files record them: Windows file times, 100-nanosecond
// units since 1601-01-01 (UTC).
#include <cstdint>
#include <string>

namespace Kelm {

// Seconds between 1601-01-01 and 1970-01-01.
const uint64_t kFileTimeUnixEpochSeconds = 11644473600ull;

// A Unix time (seconds and nanoseconds since 1970-01-01 UTC) as a file time; 0
// before 1601.
uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);

// The last-write time of a real file (not through the archives; "\" or "/" and
// any letter case, as the real-file opener takes them); 0 when it cannot be
// opened for reading.
uint64_t GetRealFileTime(const std::string& name);

}  // namespace Kelm

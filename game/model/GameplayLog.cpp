/*
 * Appends time-stamped gameplay messages to a text file and maps colour ids to colours and names
 * to ids. A message is formatted into one shared buffer, then written by a second function that
 * opens and closes the file for each line.
 */
#include "game/model/GameplayLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/OSServices.h"
#include "engine/core/Services.h"
#include "engine/io/Files.h"

namespace {

const size_t kMessageSize = 2048;
char gMessage[kMessageSize];
// The clock value at the run's first line; a flag of its own, so that a first
// line at clock value 0 still fixes the start.
bool gStarted = false;
uint32_t gStartTime = 0;

boost::function<uint32_t()>& LogClock() {
    static boost::function<uint32_t()> clock;
    return clock;
}

uint32_t Milliseconds() {
    if (LogClock()) return LogClock()();
    const boost::shared_ptr<Kelm::OSServices> services = Kelm::GetOSServices();
    return services ? services->GetMilliseconds() : 0;
}

}  // namespace

void SetGameplayLogClock(const boost::function<uint32_t()>& clock) {
    LogClock() = clock;
    gStarted = false;
}

void GameplayLog(const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gMessage, kMessageSize, format, args);
    va_end(args);
    WriteGameplayLog();
}

// Calling this directly writes the last formatted message again. A result of 0 also stands for a
// successful close.
int WriteGameplayLog() {
    const uint32_t now = Milliseconds();
    // Taken before the file is tried, so a line that cannot be written still fixes the start of
    // the run.
    if (!gStarted) {
        gStarted = true;
        gStartTime = now;
    }
    // Unsigned subtraction stays right across one wrap of the 32-bit clock. An elapsed 83,456 ms
    // prints as "[  1:23.45]".
    const uint32_t elapsed = now - gStartTime;
    const std::wstring folder = Kelm::GetUserDataFolder();
    if (folder.empty()) return 0;
    FILE* file = Kelm::FOpenWide(folder + L"GameplayLog.txt", L"a");
    if (file == nullptr) return 0;
    std::fprintf(file, "[%3u:%02u.%02u]:%s: %s\n", elapsed / 60000u, (elapsed / 1000u) % 60u, (elapsed / 10u) % 100u,
                 " ", gMessage);
    std::fflush(file);
    return std::fclose(file);
}

Kelm::Color ColorIdToColor(int colorId) {
    switch (colorId) {
        case 1: return Kelm::Color(220, 15, 0, 255);
        case 2: return Kelm::Color(25, 180, 0, 255);
        case 3: return Kelm::Color(0, 50, 190, 255);
        case 4: return Kelm::Color(255, 200, 0, 255);
        case 5: return Kelm::Color(0, 218, 255, 255);
        default: return Kelm::Color(255, 255, 255, 255);
    }
}

// The position in the list plus one is the id, so the order must match the cases of
// ColorIdToColor.
int ColorNameToId(const std::string& name) {
    const char* const names[] = {"red", "green", "blue", "yellow", "cyan"};
    for (int i = 0; i < 5; ++i)
        if (name == names[i]) return i + 1;
    return 0;
}

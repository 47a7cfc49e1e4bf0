/*
 * Keeps one record per tracked address and turns whatever is left into a text report. Track and
 * Untrack edit the map, FormatReportBody renders it, and WriteMemoryLeakReport adds a dated header
 * and sends both to a file and stderr. All of them work under mLock.
 */
#include "engine/io/MemoryTracker.h"

#include <cstdio>
#include <ctime>
#include <iostream>

#include "engine/io/Files.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

MemoryTracker::MemoryTracker() : mActive(true) {}

MemoryTracker::~MemoryTracker() {
    // Must precede the lines below: the report is skipped once mActive is false, and clearing
    // would empty it.
    if (mReportEnabled) WriteMemoryLeakReport();
    ScopedLock lock(mLock);
    mActive = false;
    mBlocks.clear();
}

void MemoryTracker::Track(uintptr_t address, int size, const char* file, int line) {
    ScopedLock lock(mLock);
    // A repeated address overwrites its record. Just the file pointer is kept, so its text must
    // outlive the record.
    mBlocks[address] = Block{size, file ? file : "", line};
}

void MemoryTracker::Untrack(uintptr_t address) {
    ScopedLock lock(mLock);
    mBlocks.erase(address);
}

std::string MemoryTracker::FormatReportBody() const {
    ScopedLock lock(mLock);
    std::string body;
    long long total = 0;
    for (const auto& entry : mBlocks) {
        const Block& b = entry.second;
        body += FormatStringAnyLength("%s(%d) : Leak %d byte%s\n", b.file, b.line, b.size, b.size > 1 ? "s" : "");
        total += b.size;
    }
    body += std::string(59, '-') + "\n";
    // Whole kilobytes, rounded down: 1536 bytes print as 1KB.
    body += FormatStringAnyLength("Total Unfreed: %lld bytes (%lldKB)\n\n", total, total / 1024);
    return body;
}

void MemoryTracker::WriteMemoryLeakReport() {
    ScopedLock lock(mLock);
    if (!mActive) return;
    const std::wstring path = GetExecutableFolder() + L"/mem_leaks.txt";
    FILE* file = FOpenWide(path, L"wt");
    // Without the file, the stderr echo is skipped too.
    if (!file) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[64];
#ifdef _WIN32
    // Windows' strftime has no %e; its asctime_s writes the same form.
    localtime_s(&local, &now);
    if (asctime_s(stamp, sizeof stamp, &local) != 0) stamp[0] = '\0';
#else
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &local);  // asctime's form
#endif
    // The stamp brings its own newline.
    const std::string header = FormatStringAnyLength("Memory Leak Report for %s", stamp);
    // Takes mLock again while it is held here, so the lock must be re-entrant.
    const std::string body = FormatReportBody();
    std::fputs(header.c_str(), file);
    std::fputs(body.c_str(), file);
    std::fclose(file);
    std::cerr << "\n" << header << body;
}

MemoryTracker& MemoryTracker::Global() {
    static MemoryTracker tracker;
    return tracker;
}

}  // namespace Kelm

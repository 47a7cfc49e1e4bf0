#pragma once
// A debugging table of live heap blocks and the leak report written at exit.
// The report switch is off in the product, so the tracker is made and destroyed
// but writes nothing; tests switch it on.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Threads.h"

namespace Kelm {

class MemoryTracker {
public:
    struct Block {
        int size = 0;
        const char* file = "";
        int line = 0;
    };

    MemoryTracker();
    ~MemoryTracker();
    MemoryTracker(const MemoryTracker&) = delete;
    MemoryTracker& operator=(const MemoryTracker&) = delete;

    void Track(uintptr_t address, int size, const char* file, int line);
    void Untrack(uintptr_t address);

    void SetReportEnabled(bool on) { mReportEnabled = on; }
    bool IsReportEnabled() const { return mReportEnabled; }

    // Writes "mem_leaks.txt" into the executable's folder and echoes it to stderr.
    void WriteMemoryLeakReport();
    // The report's text after its header line, for the given table.
    std::string FormatReportBody() const;

    static MemoryTracker& Global();

private:
    mutable CriticalSection mLock;
    std::map<uintptr_t, Block> mBlocks;
    bool mActive = false;
    bool mReportEnabled = false;
};

}  // namespace Kelm

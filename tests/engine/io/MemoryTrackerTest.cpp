/*
 * Checks the leak report twice: as text built on request by FormatReportBody, and as the file a
 * tracker with reporting switched on leaves beside the executable when it goes out of scope.
 */
#include "engine/io/MemoryTracker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/io/Files.h"
#include "engine/core/TextUtils.h"

namespace Kelm {
namespace {

TEST(MemoryTracker, ReportBodyWordsAndTotals) {
    MemoryTracker empty;
    EXPECT_EQ(empty.FormatReportBody(), std::string(59, '-') + "\nTotal Unfreed: 0 bytes (0KB)\n\n");

    MemoryTracker t;
    // Tracked in the reverse of the order expected below: the report does not follow the order of
    // the Track calls.
    t.Track(0x2000, 2047, "b.cpp", 9);
    t.Track(0x1000, 1, "a.cpp", 3);
    EXPECT_EQ(t.FormatReportBody(),
              "a.cpp(3) : Leak 1 byte\n"
              "b.cpp(9) : Leak 2047 bytes\n" +
                  std::string(59, '-') + "\nTotal Unfreed: 2048 bytes (2KB)\n\n");
    // Kilobytes are whole ones, rounded down: 2048 bytes give 2KB, the 2047 left here give 1KB.
    t.Untrack(0x1000);
    EXPECT_NE(t.FormatReportBody().find("Total Unfreed: 2047 bytes (1KB)"), std::string::npos);
}

TEST(MemoryTracker, WritesReportBesideExecutableOnlyWhenSwitchedOn) {
    const std::string path = WideToUtf8(GetExecutableFolder()) + "/mem_leaks.txt";
    // A report left by an earlier run would fail the check that none is written.
    std::remove(path.c_str());
    {
        MemoryTracker off;
        off.Track(0x10, 4, "x.cpp", 1);
    }
    EXPECT_FALSE(std::ifstream(path).good());
    {
        MemoryTracker on;
        on.SetReportEnabled(true);
        on.Track(0x10, 4, "x.cpp", 1);
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("Memory Leak Report for ", 0), 0u);
    EXPECT_NE(text.str().find("\nx.cpp(1) : Leak 4 bytes\n"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace Kelm

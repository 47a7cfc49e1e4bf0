#pragma once
// Folders of the game's in-process runs, named after the running test and this
// process: two runs of the same case on one build tree at once (rounds started
// side by side) would otherwise empty each other's folders under the running
// game. Removed when their owner goes, unless the test failed: then they are
// kept for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TestFiles.h"

namespace Kelm {
namespace testfiles {

class RunFolders {
public:
    RunFolders() = default;
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;
    ~RunFolders() {
        if (::testing::Test::HasFailure()) return;
        std::error_code ec;
        for (const fs::path& p : mMade) fs::remove_all(p, ec);
    }

    // An empty folder of that name for this test in this process (absolute path).
    fs::path Fresh(const std::string& name) {
        const fs::path p = FreshFolder(name + "." + std::to_string(::getpid()));
        mMade.push_back(p);
        return p;
    }

private:
    std::vector<fs::path> mMade;
};

}  // namespace testfiles
}  // namespace Kelm

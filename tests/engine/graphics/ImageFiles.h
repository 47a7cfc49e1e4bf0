#pragma once
// Image files made by the tests themselves, in a folder of the running test's own
// (ctest runs the cases of a suite in parallel processes sharing the work folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/imagegen/ImageWriters.h"

namespace Kelm {
namespace test {

namespace fs = std::filesystem;

// An empty folder named after the running test, under the work folder.
inline fs::path FreshImageFolder() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path p = fs::absolute(fs::path(KELM_TEST_WORK_DIR) /
                              (std::string(info->test_suite_name()) + "." + info->name()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

inline std::string Write(const fs::path& folder, const std::string& name, const KelmTools::Bytes& bytes) {
    EXPECT_FALSE(bytes.empty()) << name;
    const fs::path path = folder / name;
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(KelmTools::WriteFileBytes(path.string(), bytes)) << path;
    return path.string();
}

}  // namespace test
}  // namespace Kelm

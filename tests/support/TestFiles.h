#pragma once
// Small file helpers shared by the data-file tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Kelm {
namespace testfiles {

namespace fs = std::filesystem;

// A name of its own for the running test: ctest runs the cases of one suite in
// parallel processes that share the work folder.
inline std::string TestScoped(const std::string& name) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() + "." + name : name;
}

// An empty folder of that name, scoped to the running test, under the work folder
// (absolute path).
inline fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / TestScoped(name));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the current folder change for one scope and restores it.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const fs::path& folder) : mSaved(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCurrentFolder() { fs::current_path(mSaved); }

private:
    fs::path mSaved;
};

}  // namespace testfiles
}  // namespace Kelm

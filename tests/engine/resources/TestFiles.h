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

// An empty folder of that name under the test's work folder (absolute path).
inline fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / name);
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

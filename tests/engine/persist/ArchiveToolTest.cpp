// build/bin/archivetool on demo scenes and on damaged archives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

// The status stays -1 when no pipe could be opened or the run did not exit normally, so a crash
// cannot pass for the 0 and 1 the tests expect.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs the tool with stderr joined to stdout.
ToolRun Tool(const std::string& arguments) {
    // The tool is found relative to the work folder, four levels up and then in bin, so moving
    // either folder breaks these tests.
    const std::string tool = std::string(KELM_TEST_WORK_DIR) + "/../../../../bin/archivetool";
    ToolRun run;
    FILE* pipe = ::popen((tool + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) run.out.append(chunk, n);
    // pclose returns a wait status and not the exit code itself, hence the decoding on the next
    // line.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Source(const std::string& path) { return std::string(KELM_SOURCE_DIR) + "/" + path; }

TEST(ArchiveTool, SavedSceneLoadsToTheSceneFilesDumpAndWritesTheSameBytes) {
    const std::string first = testfiles::FreshFolder("archivetool").string() + "/first.arc";
    const std::string second = testfiles::FreshFolder("archivetool2").string() + "/second.arc";
    ASSERT_EQ(Tool("save " + Source("data/layouts/Layout.xml") + " " + first).status, 0);
    const ToolRun dump = Tool("dump " + Source("data/layouts/Layout.xml"));
    // The second path makes the tool write what it has loaded to a new archive, which is compared
    // with the first below.
    const ToolRun load = Tool("load " + first + " " + second);
    ASSERT_EQ(load.status, 0) << load.out;
    // The particle lines of the resource manager come first in both.
    EXPECT_EQ(load.out, dump.out);
    EXPECT_NE(dump.out.find("clip _root.Shade Kelm::TRectRenderable"), std::string::npos);
    // Equal bytes mean that a save, a load and another save lose and reorder nothing the archive
    // holds.
    EXPECT_EQ(testfiles::ReadBytes(first), testfiles::ReadBytes(second));
}

TEST(ArchiveTool, DamagedOrForeignArchivesEndWithOneLineNamingTheFile) {
    for (const char* name : {"bad_signature.arc", "bad_version.arc", "bad_garbage.arc", "bad_child_count.arc"}) {
        SCOPED_TRACE(name);
        const std::string path = Source("tests/corpus/archive/") + name;
        const ToolRun run = Tool("load " + path);
        EXPECT_EQ(run.status, 1);
        // The output must name the path exactly as it was passed, which tells a reported error
        // from another exit with status 1.
        EXPECT_NE(run.out.find("archivetool: " + path + ": "), std::string::npos) << run.out;
    }
    // The suffix turns the name of a corpus file into one that is expected not to exist.
    const ToolRun cut = Tool("load " + Source("tests/corpus/archive/ok_golden.arc") + "-missing");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(Tool("save " + Source("data/layouts/AnimatedLayout.xml") + " /tmp/never-written.arc").status, 1);
}

}  // namespace
}  // namespace Kelm

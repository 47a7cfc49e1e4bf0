#include "engine/platform/sdl/SdlSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/renderers/null/NullRenderer.h"
#include "engine/shell/KelmAppBase.h"

namespace Kelm {
namespace {

// Runs the program with the factory; the current folder is put back afterwards.
int RunWith(const ApplicationFactory& factory, const char* commandLine) {
    const std::filesystem::path here = std::filesystem::current_path();
    System::SetApplicationFactory(factory);
    const char* const args[] = {commandLine};
    const int code = RunSystemMain(1, args, 1);
    System::SetApplicationFactory(ApplicationFactory());
    std::filesystem::current_path(here);
    return code;
}

TEST(RunSystemMain, ErrorsThatEscapeStartupAreShownAndEndWithCodeOne) {
    const struct {
        const char* name;
        ApplicationFactory factory;
        const char* shown;
    } rows[] = {
        {"narrow string", [](boost::shared_ptr<KelmAppBase>&) { throw std::string("create back render target failed"); },
         "ERROR: The game had to stop: create back render target failed\n"},
        {"standard exception", [](boost::shared_ptr<KelmAppBase>&) { throw std::runtime_error("no display"); },
         "ERROR: The game had to stop: no display\n"},
        {"anything else", [](boost::shared_ptr<KelmAppBase>&) { throw 0; }, "ERROR: The game had to stop: unknown error\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunWith(r.factory, "-null_renderer"), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.shown);
        EXPECT_FALSE(GetSystemSingleton().mMainLoop);  // shut down
    }
}

TEST(RunSystemMain, NoApplicationEndsWithMinusOne) {
    EXPECT_EQ(RunWith([](boost::shared_ptr<KelmAppBase>&) {}, "-null_renderer"), -1);
    EXPECT_EQ(&GetSystemSingleton(), System::Instance());
    // The platform parts exist; the renderer is the one the command line chose.
    EXPECT_TRUE(dynamic_cast<NullRenderer*>(GetRenderer().get()));
}

}  // namespace
}  // namespace Kelm

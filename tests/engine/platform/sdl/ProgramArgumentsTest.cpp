/*
 * Checks row by row that JoinProgramArguments drops argv[0] and puts one blank between the
 * remaining arguments, so the empty last argument in the fourth row leaves a trailing blank.
 */
#include "engine/platform/sdl/ProgramArguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ProgramArguments, JoinedWithSingleBlanksAfterTheProgramName) {
    const struct {
        std::vector<const char*> argv;
        const char* line;
    } rows[] = {
        {{"game"}, ""},
        {{"game", "-null_renderer"}, "-null_renderer"},
        {{"game", "-gl", "level=3"}, "-gl level=3"},
        {{"game", "b=x y", ""}, "b=x y "},  // arguments are not quoted again
    };
    for (const auto& r : rows)
        EXPECT_EQ(Kelm::JoinProgramArguments(static_cast<int>(r.argv.size()), r.argv.data()), r.line);
}

}  // namespace

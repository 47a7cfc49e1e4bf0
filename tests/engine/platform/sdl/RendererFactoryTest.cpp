#include "engine/platform/sdl/RendererFactory.h"

#include <gtest/gtest.h>

#include "engine/renderers/null/NullRenderer.h"

namespace Kelm {
namespace {

TEST(RendererChoice, WordsOfTheCommandLine) {
    const struct {
        const char* line;
        RendererChoice choice;
    } rows[] = {
        {"-gl", kRendererGl},
        {"-gl -dx9", kRendererDx9},  // the last word wins
        {"-dx8 -gl", kRendererGl},
        {"-gl -dx8", kRendererDx8},
        {"-null_renderer", kRendererNull},
        {"level=3 -null_renderer -atlas_only", kRendererNull},
        {"-GL", kRendererAuto},  // case-sensitive
        {"--gl", kRendererAuto},
        {"x-gl", kRendererAuto},
        {"-gl\t", kRendererAuto},  // only blanks separate words
        {"", kRendererAuto},
        {"   ", kRendererAuto},
        {"a  -gl", kRendererGl},  // two blanks make an empty word, which matches nothing
        {"-gl  ", kRendererGl},
        {"-dx9 -nothing", kRendererDx9},
    };
    for (const auto& r : rows) EXPECT_EQ(ParseRendererChoice(r.line), r.choice) << "'" << r.line << "'";
}

TEST(RendererChoice, EveryChoiceGivesARenderer) {
    EXPECT_TRUE(dynamic_cast<NullRenderer*>(CreateRenderer(kRendererNull).get()));
    for (RendererChoice choice : {kRendererAuto, kRendererGl, kRendererDx9, kRendererDx8}) {
        testing::internal::CaptureStderr();
        const boost::shared_ptr<Renderer> renderer = CreateRenderer(choice);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(renderer) << choice;
        // Direct3D exists only on Windows: the automatic choice stands in, with a line.
        if (choice == kRendererDx9 || choice == kRendererDx8) {
            EXPECT_NE(said.find("RendererFactory: Direct3D does not exist on this system"), std::string::npos) << said;
        }
        // Whatever the automatic choice gives, it is never nothing.
        if (!CreateRendererGl()) {
            EXPECT_TRUE(dynamic_cast<NullRenderer*>(renderer.get())) << choice;
        }
    }
}

}  // namespace
}  // namespace Kelm

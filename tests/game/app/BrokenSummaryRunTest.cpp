// A level-end layout that does not parse: the hotel's shift ends on the real
// data of title 1 (one stage record made short and empty of guests, the
// summary layout cut off mid-element), the scene reader reports the file and
// line once, the summary panel stays empty and the game goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The source tree's data seen through links, with the given files replaced.
void LinkTree(const fs::path& from, const fs::path& to, const std::map<fs::path, std::string>& replaced) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        bool inside = false;
        for (const auto& r : replaced) {
            const fs::path rel = fs::relative(entry.path(), fs::path(KELM_SOURCE_DIR) / "dataQX");
            if (rel == r.first) {
                std::ofstream(target, std::ios::binary) << r.second;
                inside = true;
                break;
            }
            if (r.first.string().compare(0, rel.string().size() + 1, rel.string() + "/") == 0) inside = true;
        }
        if (!inside) fs::create_symlink(entry.path(), target);
        else if (entry.is_directory()) LinkTree(entry.path(), target, replaced);
    }
}

class BrokenSummaryRun : public gamerun::InProcessGame {};

TEST_F(BrokenSummaryRun, TheSceneErrorIsReportedThePanelStaysEmptyAndTheGameGoesOn) {
    const fs::path source = fs::path(KELM_SOURCE_DIR) / "dataQX";
    const std::string summary = ReadAll(source / "properties/menu/MenuSummary.xml");
    std::string stages = ReadAll(source / "properties/level/Level_00_Stages.xml");
    // Stage 0: a two-second shift without guests.
    stages = std::regex_replace(stages, std::regex("(name=\"Level00Cfg\" Time=\")\\d+"), "$012",
                                std::regex_constants::format_first_only);
    stages = std::regex_replace(stages, std::regex("Customers=\"[^\"]*\""), "Customers=\"\"",
                                std::regex_constants::format_first_only);
    ASSERT_NE(stages.find("Time=\"2\""), std::string::npos);
    dataSource = folders.Fresh("broken-summary-data");
    LinkTree(source, dataSource,
             {{"properties/menu/MenuSummary.xml", summary.substr(0, summary.size() / 2)},
              {"properties/level/Level_00_Stages.xml", stages}});

    StartGame("Quister Lodes", "dataQX", "screen=ID_HOTEL_GAME level=0 stage=0", 100, [this]() {
        app->SetTimeScale(2.5f);
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
        // Tutorials answered "no" (the first stage's tutorial is HotelTutorialRunTest's).
        app->GetCurrentGameProfile()->SetAllTutorialsState(true, true);
    });
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_BREIFING; }));
    Step();
    const boost::shared_ptr<TMenuBase> briefing = app->GetMenuManager()->GetTopScreen();
    const TButtonPtr close = briefing ? briefing->FindButton("CloseButton") : TButtonPtr();
    ASSERT_TRUE(close && close->mWidget);
    ClickAt(close->mWidget->GetX() + close->mWidget->GetWidth() / 2.0f,
            close->mWidget->GetY() + close->mWidget->GetHeight() / 2.0f);

    testing::internal::CaptureStderr();
    const bool ended = StepUntil([&] { return Top() == EMenuId::ID_SUMMARY; });
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Step());  // the game goes on
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_NE(err.find("MenuSummary.xml, line"), std::string::npos) << err;
    const boost::shared_ptr<TMenuBase> panel = app->GetMenuManager()->GetTopScreen();
    ASSERT_TRUE(panel);
    const boost::shared_ptr<Kelm::Clip> root = panel->GetLayoutScene()->GetRoot();
    EXPECT_TRUE(!root || root->GetChildCount() == 0);
    EXPECT_FALSE(panel->FindButton("ContinueButton"));
}

}  // namespace
